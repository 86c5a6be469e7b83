/*
 * Converts an activity's refund tiers between their stored text and a list. A tier's number is its
 * place in the list, so both directions keep the order.
 */
#include "ListaZwrotowZajec.h"

#include <QStringList>

QList<TZajeciaDodatkoweZwrot> ListaZwrotowZajec::zTekstu(const QString &tekst)
{
    QList<TZajeciaDodatkoweZwrot> wynik;
    const QStringList wpisy = tekst.split(QLatin1Char(';'));
    for (const QString &wpis : wpisy) {
        if (wpis.trimmed().isEmpty())
            continue;
        // An entry without "^" is taken as an amount alone; its type stays empty, which makes it a
        // fixed sum and not a percentage.
        const qsizetype daszek = wpis.indexOf(QLatin1Char('^'));
        const QString kwota = (daszek < 0 ? wpis : wpis.left(daszek)).trimmed();
        // The amount keeps its default when the text has a comma or cannot be parsed, yet the tier
        // is still appended so that later tiers keep their places.
        TZajeciaDodatkoweZwrot zwrot;
        // Only "." is the decimal separator of the stored form; Money::parse would also take ",".
        if (!kwota.contains(QLatin1Char(',')))
            zwrot.WartoscZwrotu = Money::parse(kwota).value_or(Money());
        zwrot.SposobZwrotu = daszek < 0 ? QString() : wpis.mid(daszek + 1).trimmed();
        wynik.append(zwrot);
    }
    return wynik;
}

QString ListaZwrotowZajec::naTekst(const QList<TZajeciaDodatkoweZwrot> &zwroty)
{
    QStringList wpisy;
    for (const TZajeciaDodatkoweZwrot &z : zwroty) {
        const qint64 setne = z.WartoscZwrotu.toScaled(2);
        // The sign is handled apart from the digits because whole units of a small negative amount
        // divide to 0: -5 hundredths gives "0.05" and then "-0.05".
        const qint64 bezZnaku = setne < 0 ? -setne : setne;
        QString kwota = QString::number(bezZnaku / 100) + QLatin1Char('.')
            + QStringLiteral("%1").arg(bezZnaku % 100, 2, 10, QLatin1Char('0'));
        if (setne < 0)
            kwota.prepend(QLatin1Char('-'));
        wpisy << kwota + QLatin1Char('^') + z.SposobZwrotu;
    }
    return wpisy.join(QLatin1Char(';'));
}
