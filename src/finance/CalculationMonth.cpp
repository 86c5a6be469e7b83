/*
 * Derives every date from a stored year and month number. The constructor does not check them, so
 * callers with doubtful input ask isValid first; stepping to a neighbour carries the year over at
 * January and December.
 */
#include "CalculationMonth.h"

#include "core/settings/TkxLocales.h"

#include <QTime>

CalculationMonth::CalculationMonth(int rok, int miesiac) : m_rok(rok), m_miesiac(miesiac)
{ }

QDate CalculationMonth::ostatniDzien() const
{
    return QDate(m_rok, m_miesiac, liczbaDni());
}

QDateTime CalculationMonth::poczatek() const
{
    return QDateTime(pierwszyDzien(), QTime(0, 0));
}

QDateTime CalculationMonth::koniec() const
{
    return QDateTime(ostatniDzien(), QTime(23, 59, 59, 999));
}

CalculationMonth CalculationMonth::poprzedni() const
{
    return m_miesiac == 1 ? CalculationMonth(m_rok - 1, 12) : CalculationMonth(m_rok, m_miesiac - 1);
}

CalculationMonth CalculationMonth::nastepny() const
{
    return m_miesiac == 12 ? CalculationMonth(m_rok + 1, 1) : CalculationMonth(m_rok, m_miesiac + 1);
}

QDate CalculationMonth::dzien(int dzienMiesiaca) const
{
    return QDate(m_rok, m_miesiac, qBound(1, dzienMiesiaca, liczbaDni()));
}

QDate CalculationMonth::wystapienieDniaTygodnia(int dzienTygodnia, int n) const
{
    if (dzienTygodnia < 1 || dzienTygodnia > 7 || n < 1)
        return {};
    // Qt numbers Monday 1 ... Sunday 7.
    const int qtDzien = dzienTygodnia == 1 ? 7 : dzienTygodnia - 1;
    const QDate pierwszy = pierwszyDzien();
    // Days from the 1st to the first such weekday, 0 to 6. February 2024 starts on a Thursday (4),
    // so for Monday (1) this is 4: the first Monday is day 5, the fourth day 26, and a fifth would
    // be day 33, giving a null date.
    const int przesuniecie = (qtDzien - pierwszy.dayOfWeek() + 7) % 7;
    const int dzienMiesiaca = 1 + przesuniecie + 7 * (n - 1);
    if (dzienMiesiaca > liczbaDni())
        return {};
    return QDate(m_rok, m_miesiac, dzienMiesiaca);
}

QString CalculationMonth::nazwa() const
{
    return TkxLocales::MonthName(m_miesiac) + QLatin1Char(' ') + QString::number(m_rok);
}
