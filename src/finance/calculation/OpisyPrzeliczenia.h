#pragma once

#include "core/Money.h"

#include <QString>

class CalculationMonth;

// The texts the monthly calculation writes into descriptions and shows as progress.
class OpisyPrzeliczenia
{
public:
    // A rate with as many decimals as it has and a decimal comma: "12,5", "400", "0,0001".
    static QString stawka(Money kwota);
    // Hours (kept in ten-thousandths) with exactly two decimals: "15,75".
    static QString godziny(qint64 godzinyRaw);
    // "dzień" for 1, "dni" for any other count.
    static QString dni(qint64 liczba);

    // "Ola - Wyżywienie za styczeń 2024"
    static QString oplata(const QString &dziecko, const QString &nazwaTypu,
                          const CalculationMonth &opisywany);
    // + " (21 dni * 12,5 zł/dzień)"
    static QString dopiszDzienna(int dniRobocze, Money stawka);
    // + " (15,75 godz. * 5 zł/godz.)"
    static QString dopiszGodzinowa(qint64 godzinyRaw, Money stawka);
    // Progress of a fee charge: "Ola - opłata "Wyżywienie" za styczeń 2024"
    static QString postepOplaty(const QString &dziecko, const QString &nazwaTypu,
                                const CalculationMonth &opisywany);

    // "Ola - "Zwrot za wyżywienie" za styczeń 2024"
    static QString zwrotOplaty(const QString &dziecko, const QString &nazwaZwrotu,
                               const CalculationMonth &miesiac);
    // + " (3 dni)"
    static QString dopiszDniZwrotu(qint64 liczba);
    // + " (dopłata)"
    static QString dopiszDoplate();

    // "Ola - zajęcia dodatkowe "Rytmika" za styczeń 2024"
    static QString zajecia(const QString &dziecko, const QString &nazwaZajec,
                           const CalculationMonth &opisywany);
    // + " (4 * 20 zł)"
    static QString dopiszZajecia(int liczbaZajec, Money stawka);
    // "Ola - zwrot za zajęcia dodatkowe "Rytmika" za grudzień 2023"
    static QString zwrotZajec(const QString &dziecko, const QString &nazwaZajec,
                              const CalculationMonth &miesiac);

    // The settlement of a charge from advances: the charge's description + " (rozliczono zaliczką)".
    static QString rozliczenieZaliczka(const QString &opisNaleznosci);
    // "Nadpłata za styczeń 2024" / "Niedopłata za styczeń 2024"
    static QString przeniesienie(bool nadplata, const CalculationMonth &miesiac);

    // "Przeliczanie opłat miesięcznych dla opiekuna " + surname
    static QString postepOpiekuna(const QString &nazwiskoOpiekuna);
    static QString wszyscyOpiekunowie() { return QStringLiteral("Wszyscy opiekunowie"); }
    static QString zakonczone() { return QStringLiteral("Przeliczanie miesiąca zakończone"); }
};
