#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// One calendar month of the settlement: its days, its first and last moment, its neighbours.
class CalculationMonth
{
public:
    CalculationMonth() = default;
    CalculationMonth(int rok, int miesiac);
    // The month a date lies in.
    static CalculationMonth zDaty(const QDate &data) { return CalculationMonth(data.year(), data.month()); }

    bool isValid() const { return m_miesiac >= 1 && m_miesiac <= 12; }
    int rok() const { return m_rok; }
    int miesiac() const { return m_miesiac; }

    QDate pierwszyDzien() const { return QDate(m_rok, m_miesiac, 1); }
    QDate ostatniDzien() const;
    int liczbaDni() const { return pierwszyDzien().daysInMonth(); }
    // 00:00 of the first day and 23:59:59.999 of the last day.
    QDateTime poczatek() const;
    QDateTime koniec() const;
    bool zawiera(const QDate &data) const { return data.year() == m_rok && data.month() == m_miesiac; }

    CalculationMonth poprzedni() const;
    CalculationMonth nastepny() const;

    // The given day of this month; a day past the month's end falls on its last day and a day
    // below 1 on the first, so a due day 29-31 still gives a date in February.
    QDate dzien(int dzienMiesiaca) const;

    // The n-th (1-5) occurrence in this month of a weekday numbered as the activity terms number
    // them (1 = Sunday, 2 = Monday ... 7 = Saturday); a null date when it does not exist.
    QDate wystapienieDniaTygodnia(int dzienTygodnia, int n) const;

    // "styczeń 2024"
    QString nazwa() const;

    bool operator==(const CalculationMonth &) const = default;
    auto operator<=>(const CalculationMonth &o) const { return indeks() <=> o.indeks(); }
    int indeks() const { return m_rok * 12 + m_miesiac - 1; }

private:
    int m_rok = 0;
    int m_miesiac = 0;
};
