#include "WyborZeSlownika.h"

#include <QStringList>
#include <algorithm>

void WyborZeSlownika::ustawPozycje(QList<TPozycjaSlownika> pozycje, bool drugiePole)
{
    m_pozycje = std::move(pozycje);
    m_drugiePole = drugiePole;
}

void WyborZeSlownika::zaznacz(const QList<qint64> &klucze)
{
    for (TPozycjaSlownika &p : m_pozycje)
        p.zaznaczona = klucze.contains(p.klucz);
}

void WyborZeSlownika::zaznacz(const QString &wartosci)
{
    QList<qint64> klucze;
    for (const QString &s : wartosci.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 k = s.toLongLong(&ok);
        if (ok)
            klucze << k;
    }
    zaznacz(klucze);
}

void WyborZeSlownika::zaznaczWszystkie(bool zaznaczone)
{
    for (TPozycjaSlownika &p : m_pozycje)
        p.zaznaczona = zaznaczone;
}

void WyborZeSlownika::ustawZaznaczenie(int wiersz, bool zaznaczona)
{
    if (wiersz >= 0 && wiersz < m_pozycje.size())
        m_pozycje[wiersz].zaznaczona = zaznaczona;
}

int WyborZeSlownika::liczbaZaznaczonych() const
{
    return int(std::count_if(m_pozycje.cbegin(), m_pozycje.cend(),
                             [](const TPozycjaSlownika &p) { return p.zaznaczona; }));
}

QString WyborZeSlownika::tekst(int wiersz) const
{
    const TPozycjaSlownika &p = m_pozycje.at(wiersz);
    return m_drugiePole ? p.opis + QStringLiteral(" (") + p.opis2 + QLatin1Char(')') : p.opis;
}

WyborZeSlownika::Wynik WyborZeSlownika::pobierz(const QString &pole, const QString &spojnik) const
{
    Wynik w;
    QStringList wartosci, opisy, warunki, opisy2;
    for (const TPozycjaSlownika &p : m_pozycje) {
        if (!p.zaznaczona)
            continue;
        w.klucze << p.klucz;
        wartosci << QString::number(p.klucz);
        opisy << p.opis;
        warunki << pole + QLatin1Char('=') + QString::number(p.klucz);
        if (m_drugiePole)
            opisy2 << p.opis2;
    }
    w.wartosci = wartosci.join(QLatin1Char(' '));
    w.opis = opisy.join(QStringLiteral(", "));
    w.sql = warunki.join(QLatin1Char(' ') + spojnik + QLatin1Char(' '));
    w.opis2 = opisy2.join(QStringLiteral(", "));
    return w;
}
