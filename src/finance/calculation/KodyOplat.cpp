/*
 * Turns raw integer codes from the database into enumerations, or throws an error whose text names
 * the offending row. The four enumeration decoders share one range check and differ only in their
 * last valid value and in the wording of the refusal. The flag decoder stands apart because it
 * keeps null as a third state.
 */
#include "KodyOplat.h"

namespace KodyOplat {

namespace {

// The code as its enumeration when it is one of 0 .. ostatni; a null is 0.
template<typename E>
E dekoduj(std::optional<int> kod, E ostatni, const QString &pole, const QString &czego)
{
    const int k = kod.value_or(0);
    // The check must come before the cast, and it relies on the enumerators running from 0 without
    // gaps. With Zwrot (2) as the last value, 2 passes and 3 throws; an enumerator added at the
    // end needs the decoder's bound moved too.
    if (k < 0 || k > int(ostatni))
        throw NieznanyKodError(QStringLiteral("Nieznany %1: %2 (%3).").arg(pole).arg(k).arg(czego));
    return E(k);
}

} // namespace

RodzajOplaty rodzajOplaty(std::optional<int> kod, const QString &czego)
{
    return dekoduj(kod, RodzajOplaty::Zwrot, QStringLiteral("rodzaj opłaty"), czego);
}

SposobNaliczania sposobNaliczania(std::optional<int> kod, const QString &czego)
{
    return dekoduj(kod, SposobNaliczania::Godzinowy, QStringLiteral("sposób naliczania"), czego);
}

SposobZwrotu sposobZwrotu(std::optional<int> kod, const QString &czego)
{
    return dekoduj(kod, SposobZwrotu::Godzinowy, QStringLiteral("sposób zwrotu"), czego);
}

SposobNaliczaniaZajec sposobNaliczaniaZajec(std::optional<int> kod, const QString &czego)
{
    return dekoduj(kod, SposobNaliczaniaZajec::ZaZajecia, QStringLiteral("sposób naliczania"), czego);
}

std::optional<bool> flaga(std::optional<int> kod, const QString &kolumna, const QString &czego)
{
    // Null stays distinct from 0 because callers compare the result with both true and false, and
    // an empty optional equals neither.
    if (!kod)
        return std::nullopt;
    if (*kod != 0 && *kod != 1)
        throw NieznanyKodError(
            QStringLiteral("Nieznana wartość %1 w kolumnie %2 (%3).").arg(*kod).arg(kolumna, czego));
    return *kod == 1;
}

QString typOplaty(const QString &nazwa, int id)
{
    return QStringLiteral("typ opłaty \"%1\", klucz %2").arg(nazwa).arg(id);
}

QString zajecia(const QString &nazwa, int id)
{
    return QStringLiteral("zajęcia dodatkowe \"%1\", klucz %2").arg(nazwa).arg(id);
}

} // namespace KodyOplat
