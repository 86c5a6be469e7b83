#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The national identity number (PESEL) of a child: what the child window fills in from it.
namespace Pesel {

// PLEC as the children's table stores it.
enum class Plec {
    Chlopiec = 0,
    Dziewczynka = 1
};

struct Dane
{
    QDate dataUrodzenia;
    Plec plec = Plec::Chlopiec;
};

// The digits of a typed number, everything else (spaces, dashes) dropped.
QString cyfry(const QString &tekst);

// The birth date and sex a typed number carries, when its digits are exactly 11, not all zero,
// with the right check digit and a real date (months 1-12: 1900s, 21-32: 2000s, 41-52: 2100s,
// 61-72: 2200s, 81-92: 1800s). Anything else gives nothing; the caller then changes nothing.
std::optional<Dane> odczytaj(const QString &tekst);

} // namespace Pesel
