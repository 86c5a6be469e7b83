/*
 * Assembles the Polish texts of ledger entries and progress messages from names, month names,
 * counts and amounts. A base text names the child, the fee or activity and the month, and the
 * dopisz functions return suffixes, each starting with a space, that callers append to it. Numbers
 * are formatted by integer arithmetic on values in ten-thousandths, so no floating-point rounding
 * gets into a description.
 */
#include "OpisyPrzeliczenia.h"

#include "finance/CalculationMonth.h"

namespace {

const QString cudzyslow = QStringLiteral("\"");

} // namespace

QString OpisyPrzeliczenia::stawka(Money kwota)
{
    const qint64 raw = kwota.raw();
    // Adding 1 before negating and again afterwards avoids overflow for the lowest qint64, whose
    // absolute value does not fit in the signed type.
    const quint64 bezZnaku = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    QString tekst = QString::number(bezZnaku / quint64(Money::Scale));
    // The remainder is padded to four digits because its leading zeros carry the place value: raw
    // 5 gives "0005" and so "0,0005". Raw 125000 gives "12" and "5000", trimmed to "12,5"; for
    // 4000000 the fraction trims to nothing and the comma is left out, giving "400".
    QString ulamek = QStringLiteral("%1").arg(bezZnaku % quint64(Money::Scale), 4, 10, QLatin1Char('0'));
    while (ulamek.endsWith(QLatin1Char('0')))
        ulamek.chop(1);
    if (!ulamek.isEmpty())
        tekst += QLatin1Char(',') + ulamek;
    return raw < 0 ? QLatin1Char('-') + tekst : tekst;
}

QString OpisyPrzeliczenia::godziny(qint64 godzinyRaw)
{
    // Ten-thousandths become hundredths, with halves rounded away from zero: 157500 gives 1575 and
    // "15,75", while 50 gives 1 and "0,01".
    const qint64 setne = Money::divRound(godzinyRaw, 100, Money::Rounding::HalfAwayFromZero);
    const qint64 bezZnaku = setne < 0 ? -setne : setne;
    const QString tekst = QString::number(bezZnaku / 100) + QLatin1Char(',')
        + QStringLiteral("%1").arg(bezZnaku % 100, 2, 10, QLatin1Char('0'));
    // The sign follows the rounded value, so -40 rounds to 0 and reads "0,00" without a minus.
    return setne < 0 ? QLatin1Char('-') + tekst : tekst;
}

QString OpisyPrzeliczenia::dni(qint64 liczba)
{
    return liczba == 1 ? QStringLiteral("dzień") : QStringLiteral("dni");
}

QString OpisyPrzeliczenia::oplata(const QString &dziecko, const QString &nazwaTypu,
                                  const CalculationMonth &opisywany)
{
    return dziecko + QStringLiteral(" - ") + nazwaTypu + QStringLiteral(" za ") + opisywany.nazwa();
}

QString OpisyPrzeliczenia::dopiszDzienna(int dniRobocze, Money kwota)
{
    return QStringLiteral(" (") + QString::number(dniRobocze) + QStringLiteral(" dni * ") + stawka(kwota)
        + QStringLiteral(" zł/dzień)");
}

QString OpisyPrzeliczenia::dopiszGodzinowa(qint64 godzinyRaw, Money kwota)
{
    return QStringLiteral(" (") + godziny(godzinyRaw) + QStringLiteral(" godz. * ") + stawka(kwota)
        + QStringLiteral(" zł/godz.)");
}

QString OpisyPrzeliczenia::postepOplaty(const QString &dziecko, const QString &nazwaTypu,
                                        const CalculationMonth &opisywany)
{
    return dziecko + QStringLiteral(" - opłata ") + cudzyslow + nazwaTypu + cudzyslow + QStringLiteral(" za ")
        + opisywany.nazwa();
}

QString OpisyPrzeliczenia::zwrotOplaty(const QString &dziecko, const QString &nazwaZwrotu,
                                       const CalculationMonth &miesiac)
{
    return dziecko + QStringLiteral(" - ") + cudzyslow + nazwaZwrotu + cudzyslow + QStringLiteral(" za ")
        + miesiac.nazwa();
}

QString OpisyPrzeliczenia::dopiszDniZwrotu(qint64 liczba)
{
    // The noun agrees with the count through dni(): " (1 dzień)" but " (3 dni)".
    return QStringLiteral(" (") + QString::number(liczba) + QLatin1Char(' ') + dni(liczba) + QLatin1Char(')');
}

QString OpisyPrzeliczenia::dopiszDoplate()
{
    return QStringLiteral(" (dopłata)");
}

QString OpisyPrzeliczenia::zajecia(const QString &dziecko, const QString &nazwaZajec,
                                   const CalculationMonth &opisywany)
{
    return dziecko + QStringLiteral(" - zajęcia dodatkowe ") + cudzyslow + nazwaZajec + cudzyslow
        + QStringLiteral(" za ") + opisywany.nazwa();
}

QString OpisyPrzeliczenia::dopiszZajecia(int liczbaZajec, Money kwota)
{
    return QStringLiteral(" (") + QString::number(liczbaZajec) + QStringLiteral(" * ") + stawka(kwota)
        + QStringLiteral(" zł)");
}

QString OpisyPrzeliczenia::zwrotZajec(const QString &dziecko, const QString &nazwaZajec,
                                      const CalculationMonth &miesiac)
{
    return dziecko + QStringLiteral(" - zwrot za zajęcia dodatkowe ") + cudzyslow + nazwaZajec + cudzyslow
        + QStringLiteral(" za ") + miesiac.nazwa();
}

QString OpisyPrzeliczenia::rozliczenieZaliczka(const QString &opisNaleznosci)
{
    // The charge's text is kept whole, so any arithmetic already appended to it stays in front of
    // this suffix.
    return opisNaleznosci + QStringLiteral(" (rozliczono zaliczką)");
}

QString OpisyPrzeliczenia::przeniesienie(bool nadplata, const CalculationMonth &miesiac)
{
    // There is no wording for a zero balance; przenies() returns before asking for a text in that
    // case.
    return (nadplata ? QStringLiteral("Nadpłata za ") : QStringLiteral("Niedopłata za ")) + miesiac.nazwa();
}

QString OpisyPrzeliczenia::postepOpiekuna(const QString &nazwiskoOpiekuna)
{
    return QStringLiteral("Przeliczanie opłat miesięcznych dla opiekuna ") + nazwiskoOpiekuna;
}
