/*
 * Keeps a dictionary's rows with their ticks and turns the ticked ones into keys, texts and an SQL
 * condition. czytaj() reads the rows of a SlownikWyboru, ustawPozycje() takes them over, the
 * zaznacz functions set the ticks, and pobierz() collects the result. The ticks live in the rows
 * themselves, so new rows have to be set before ticking.
 */
#include "WyborZeSlownika.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <QStringList>
#include <algorithm>

namespace {

// "G.IDGRUPY" is read from the query's row as IDGRUPY.
QString shortName(const QString &field)
{
    // A name without a dot comes back unchanged.
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    return dot >= 0 ? field.mid(dot + 1) : field;
}

} // namespace

void WyborZeSlownika::ustawPozycje(QList<DictionaryItem> pozycje, bool drugiePole)
{
    m_pozycje = std::move(pozycje);
    m_drugiePole = drugiePole;
}

// Overwrites the tick of every row, so keys ticked earlier but missing from `klucze` are cleared;
// an empty list clears all.
void WyborZeSlownika::zaznacz(const QList<qint64> &klucze)
{
    for (DictionaryItem &p : m_pozycje)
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
    for (DictionaryItem &p : m_pozycje)
        p.zaznaczona = zaznaczone;
}

void WyborZeSlownika::ustawZaznaczenie(int wiersz, bool zaznaczona)
{
    // A row number outside the list is ignored, whereas tekst() needs a valid one.
    if (wiersz >= 0 && wiersz < m_pozycje.size())
        m_pozycje[wiersz].zaznaczona = zaznaczona;
}

int WyborZeSlownika::liczbaZaznaczonych() const
{
    return int(std::count_if(m_pozycje.cbegin(), m_pozycje.cend(),
                             [](const DictionaryItem &p) { return p.zaznaczona; }));
}

QString WyborZeSlownika::tekst(int wiersz) const
{
    const DictionaryItem &p = m_pozycje.at(wiersz);
    return m_drugiePole ? p.opis + QStringLiteral(" (") + p.opis2 + QLatin1Char(')') : p.opis;
}

// With keys 3 and 7 ticked and "G.IDGRUPY" as the field, `sql` is "G.IDGRUPY=3 OR G.IDGRUPY=7". It
// has no parentheses around it, so a caller joining it to other conditions with AND has to add
// them.
WyborZeSlownika::Wynik WyborZeSlownika::pobierz(const QString &pole, const QString &spojnik) const
{
    Wynik w;
    QStringList wartosci, opisy, warunki, opisy2;
    for (const DictionaryItem &p : m_pozycje) {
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

namespace SlownikiWyboru {

// The query has no alias D: the prefix is meant for the condition pobierz() builds, and czytaj()
// drops it to find the field in the row.
SlownikWyboru dzieci()
{
    return {
        QStringLiteral("D.IDDZIECKA"), QStringLiteral("NAZWISKOIMIE"),
        QStringLiteral("SELECT IDDZIECKA, NAZWISKOIMIE FROM DZIECI WHERE USUNIETY = 0 ORDER BY NAZWISKOIMIE"),
        QString()};
}

SlownikWyboru grupy()
{
    return {QStringLiteral("G.IDGRUPY"), QStringLiteral("NAZWAGRUPY"),
            QStringLiteral(
                "SELECT G.IDGRUPY, G.NAZWAGRUPY FROM GRUPY G WHERE G.USUNIETA = 0 ORDER BY G.NAZWAGRUPY"),
            QString()};
}

QList<DictionaryItem> czytaj(fdb::Transaction &tr, const QString &sql, const QString &klucz,
                             const QString &opis, const QString &opis2)
{
    const QString poleKlucza = shortName(klucz);
    const QString poleOpisu = shortName(opis);
    const QString poleOpisu2 = shortName(opis2);
    fdb::Query q(tr, sql);
    QList<DictionaryItem> wiersze;
    for (q.execute(); !q.eof(); q.next()) {
        DictionaryItem p;
        p.klucz = q.field(poleKlucza).asInt64();
        p.opis = q.field(poleOpisu).asString();
        // The second text is read only when a field was named, since the row has no such field
        // otherwise.
        if (!opis2.isEmpty())
            p.opis2 = q.field(poleOpisu2).asString();
        wiersze.append(p);
    }
    return wiersze;
}

} // namespace SlownikiWyboru
