#pragma once

#include <QList>
#include <QString>

// Polish names and places of the demo facility.
namespace DemoNazwy {

struct Nazwisko
{
    QString meskie;
    QString zenskie;
};

const QList<Nazwisko> &nazwiska();
const QList<QString> &imionaDziewczynek();
const QList<QString> &imionaChlopcow();
const QList<QString> &imionaKobiet();
const QList<QString> &imionaMezczyzn();
const QList<QString> &imionaBabc();
const QList<QString> &imionaDziadkow();
const QList<QString> &ulice();

struct Miejscowosc
{
    QString nazwa;
    QString kodPocztowy;
    int typMiejscowosci; // TYPYMIEJSCOWOSCI: 1 miasto, 2 wieś
};
const QList<Miejscowosc> &miejscowosci();

// Letters without Polish diacritics, lower case: for e-mail addresses.
QString bezOgonkow(const QString &tekst);

} // namespace DemoNazwy
