/*
 * Converts the integer codes stored in the database into enumerations and lists the values of
 * those enumerations. The public decoders differ only in the last permitted value and the label
 * they hand to one shared template, which throws NieznanyKodError for a code out of range. The
 * lists run to the same last values, so an enumerator added at the end must be named in both
 * places.
 */
#include "KodyOplat.h"

#include "core/db/Query.h"

namespace KodyOplat {

namespace {

// The code as its enumeration when it is one of 0 .. ostatni; a null is 0.
template<typename E>
E dekoduj(std::optional<int> wartosc, E ostatni, const QString &pole, const QString &czego)
{
    // A null column therefore means the first value of the enumeration.
    const int k = wartosc.value_or(0);
    // Checked before the cast, as a cast alone would let through a value that no switch handles.
    if (k < 0 || k > KodyOplat::kod(ostatni))
        throw NieznanyKodError(QStringLiteral("Nieznany %1: %2 (%3).").arg(pole).arg(k).arg(czego));
    return E(k);
}

// The codes 0 .. ostatni of an enumeration numbered without gaps.
template<typename E>
QList<E> wszystkie(E ostatni)
{
    QList<E> kody;
    for (int k = 0; k <= KodyOplat::kod(ostatni); ++k)
        kody << E(k);
    return kody;
}

} // namespace

std::optional<int> wartosc(const fdb::Field &kolumna)
{
    if (kolumna.isNull())
        return std::nullopt;
    return kolumna.asInt();
}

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

// Unlike the decoders above, a null stays empty and is not read as 0. So 0 gives false, 1 gives
// true and 2 throws.
std::optional<bool> flaga(std::optional<int> kod, const QString &kolumna, const QString &czego)
{
    if (!kod)
        return std::nullopt;
    if (*kod != 0 && *kod != 1)
        throw NieznanyKodError(
            QStringLiteral("Nieznana wartość %1 w kolumnie %2 (%3).").arg(*kod).arg(kolumna, czego));
    return *kod == 1;
}

QList<RodzajOplaty> wszystkieRodzaje()
{
    return wszystkie(RodzajOplaty::Zwrot);
}

QList<SposobNaliczania> wszystkieSposobyNaliczania()
{
    return wszystkie(SposobNaliczania::Godzinowy);
}

QList<SposobZwrotu> wszystkieSposobyZwrotu()
{
    return wszystkie(SposobZwrotu::Godzinowy);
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
