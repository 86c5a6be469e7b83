/*
 * Calendar arithmetic on one month held as a year and a month number; each result is worked out
 * from those two values when asked.
 */
#include "TMiesiac.h"

#include "core/settings/TkxLocales.h"

#include <QTime>

TMiesiac::TMiesiac(int rok, int miesiac) : m_rok(rok), m_miesiac(miesiac)
{ }

QDate TMiesiac::ostatniDzien() const
{
    return QDate(m_rok, m_miesiac, liczbaDni());
}

QDateTime TMiesiac::poczatek() const
{
    return QDateTime(pierwszyDzien(), QTime(0, 0));
}

QDateTime TMiesiac::koniec() const
{
    return QDateTime(ostatniDzien(), QTime(23, 59, 59, 999));
}

TMiesiac TMiesiac::poprzedni() const
{
    return m_miesiac == 1 ? TMiesiac(m_rok - 1, 12) : TMiesiac(m_rok, m_miesiac - 1);
}

TMiesiac TMiesiac::nastepny() const
{
    return m_miesiac == 12 ? TMiesiac(m_rok + 1, 1) : TMiesiac(m_rok, m_miesiac + 1);
}

QDate TMiesiac::dzien(int dzienMiesiaca) const
{
    // A day outside the month is clamped rather than giving an invalid date: 31 in a 30-day month
    // becomes 30, and 0 becomes 1.
    return QDate(m_rok, m_miesiac, qBound(1, dzienMiesiaca, liczbaDni()));
}

QDate TMiesiac::wystapienieDniaTygodnia(int dzienTygodnia, int n) const
{
    if (dzienTygodnia < 1 || dzienTygodnia > 7 || n < 1)
        return {};
    // Qt numbers Monday 1 ... Sunday 7.
    const int qtDzien = dzienTygodnia == 1 ? 7 : dzienTygodnia - 1;
    const QDate pierwszy = pierwszyDzien();
    // Adding 7 keeps the remainder from going negative. For Monday (code 2, Qt 1) in a month
    // starting on Wednesday (3) the offset is 5: the first Monday is day 6, and a fifth would be
    // day 34, so the result is a null date.
    const int przesuniecie = (qtDzien - pierwszy.dayOfWeek() + 7) % 7;
    const int dzienMiesiaca = 1 + przesuniecie + 7 * (n - 1);
    if (dzienMiesiaca > liczbaDni())
        return {};
    return QDate(m_rok, m_miesiac, dzienMiesiaca);
}

QString TMiesiac::nazwa() const
{
    return TkxLocales::MonthName(m_miesiac) + QLatin1Char(' ') + QString::number(m_rok);
}
