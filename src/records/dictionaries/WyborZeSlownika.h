#pragma once

#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// One row of a dictionary offered for ticking: its key, the text shown and an optional second text.
struct DictionaryItem
{
    qint64 klucz = 0;
    QString opis;
    QString opis2;
    bool zaznaczona = false;
};

// What "Zaznacz odpowiednie wartości" holds, without the window: the dictionary's rows in the
// order of its query and which of them are ticked. The window binds a check list to it; the
// windows that offer a multiple choice (card permissions, children for a fee, report filters,
// mail recipients) read the choice back through pobierz().
class WyborZeSlownika
{
public:
    struct Wynik
    {
        QString wartosci; // the keys, separated by one space ("3 7")
        QString opis; // the texts, joined by ", "
        QString sql; // "<pole>=3 OR <pole>=7" with the given field and conjunction
        QString opis2; // the second texts, joined by ", " (when the rows have them)
        QList<qint64> klucze; // the same keys, typed
    };

    // The rows of the dictionary query in its order; `drugiePole`: the rows carry a second text.
    void ustawPozycje(QList<DictionaryItem> pozycje, bool drugiePole = false);
    const QList<DictionaryItem> &pozycje() const { return m_pozycje; }
    int liczba() const { return int(m_pozycje.size()); }

    // Ticks exactly the rows whose keys are among `klucze`, whatever their order (a choice stored
    // before survives a renamed or re-sorted dictionary); keys no row has are ignored.
    void zaznacz(const QList<qint64> &klucze);
    // The same from a stored space-separated list ("7 3"); what is not a number is ignored.
    void zaznacz(const QString &wartosci);
    void zaznaczWszystkie(bool zaznaczone);
    void ustawZaznaczenie(int wiersz, bool zaznaczona);
    int liczbaZaznaczonych() const;

    // The text a row shows: its text, or "text (second text)".
    QString tekst(int wiersz) const;

    // The ticked rows in the dictionary's order. `pole` names the key in the condition (e.g.
    // "G.IDGRUPY"); `spojnik` joins the condition's terms ("OR"). Nothing ticked: empty texts.
    // The keys are numbers, so the condition holds nothing a user typed.
    Wynik pobierz(const QString &pole, const QString &spojnik = QStringLiteral("OR")) const;

private:
    QList<DictionaryItem> m_pozycje;
    bool m_drugiePole = false;
};

// A dictionary a window offers for ticking: its query and the fields it reads. The queries live
// here, beside the choice's rule; a window names the dictionary it offers.
struct SlownikWyboru
{
    QString klucz; // the key field; a table prefix ("G.IDGRUPY") names it in the choice's condition
    QString opis; // the field shown
    QString sql;
    QString opis2; // an optional second field, shown as "opis (opis2)"
};

namespace SlownikiWyboru {

// The active children by name: key D.IDDZIECKA, text NAZWISKOIMIE (the children for a fee).
SlownikWyboru dzieci();
// The active groups by name: key G.IDGRUPY, text NAZWAGRUPY.
SlownikWyboru grupy();

// The rows of a dictionary query in its order, read in `tr` (fdb::DbError): the key from the short
// form of `klucz` (the part after the first "."), the texts from `opis` and, when given, `opis2`.
QList<DictionaryItem> czytaj(fdb::Transaction &tr, const QString &sql, const QString &klucz,
                             const QString &opis, const QString &opis2 = {});

} // namespace SlownikiWyboru
