/*
 * Turns typed text into a birth date and sex. odczytaj() strips it with cyfry(), then checks
 * length, check digit, month and date in turn, and gives up at the first that fails.
 */
#include "Pesel.h"

#include <array>

namespace Pesel {

QString cyfry(const QString &tekst)
{
    QString wynik;
    for (const QChar c : tekst)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            wynik += c;
    return wynik;
}

std::optional<Dane> odczytaj(const QString &tekst)
{
    const QString d = cyfry(tekst);
    if (d.size() != 11 || d == QStringLiteral("00000000000"))
        return std::nullopt;
    const auto cyfra = [&d](int i) { return d[i].digitValue(); };

    // The weighted sum of the first ten digits must end in the eleventh: a sum of 169 needs a 9.
    static constexpr std::array<int, 10> wagi{9, 7, 3, 1, 9, 7, 3, 1, 9, 7};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += wagi[i] * cyfra(i);
    if (suma % 10 != cyfra(10))
        return std::nullopt;

    const int rokWStuleciu = cyfra(0) * 10 + cyfra(1);
    int miesiac = cyfra(2) * 10 + cyfra(3);
    const int dzien = cyfra(4) * 10 + cyfra(5);
    // The month carries the century: each block of 20 is one century, 1800s last.
    static constexpr std::array<int, 5> stulecia{1900, 2000, 2100, 2200, 1800};
    // Month 25 gives block 24 / 20 = 1 and month 5, so May of a 2000s year; month 13 stays in
    // block 0 and is refused.
    const int blok = (miesiac - 1) / 20;
    if (miesiac < 1 || blok > 4 || miesiac - blok * 20 > 12)
        return std::nullopt;
    miesiac -= blok * 20;
    const QDate data(stulecia[blok] + rokWStuleciu, miesiac, dzien);
    if (!data.isValid())
        return std::nullopt;
    return Dane{data, cyfra(9) % 2 == 1 ? Plec::Chlopiec : Plec::Dziewczynka};
}

} // namespace Pesel
