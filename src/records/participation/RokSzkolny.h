#pragma once

#include <QDate>
#include <QList>
#include <QString>

class IConfiguration;

// A range of whole months, as the period menus and the month pickers give it (months 1-12).
struct TWybranyZakresDat
{
    int OdMiesiaca = 1;
    int DoMiesiaca = 1;
    int OdRoku = 0;
    int DoRoku = 0;

    // The first day of the "from" month and the last day of the "to" month.
    QDate pierwszyDzien() const { return QDate(OdRoku, OdMiesiaca, 1); }
    QDate ostatniDzien() const
    {
        const QDate p(DoRoku, DoMiesiaca, 1);
        return p.addDays(p.daysInMonth() - 1);
    }
    bool operator==(const TWybranyZakresDat &) const = default;
};

// The school year of the facility, bounded by the settings "Rok szkolny od miesiąca" and
// "Rok szkolny do miesiąca". A school year is named by the year it starts in. When the first
// month is not after the last one (a nursery that works by the calendar year, 1-12) the school
// year is that calendar year; otherwise it runs from the first month of one year to the last
// month of the next.
class RokSzkolny
{
public:
    explicit RokSzkolny(int odMiesiaca = 9, int doMiesiaca = 6);
    // From the facility's settings (defaults 9 and 6; a value outside 1-12 counts as its default).
    static RokSzkolny zUstawien(IConfiguration &konfiguracja);

    int odMiesiaca() const { return m_od; }
    int doMiesiaca() const { return m_do; }
    bool kalendarzowy() const { return m_od <= m_do; }

    // The starting year of the school year a month of a year lies in.
    int rokSzkolny(int miesiac, int rok) const;
    // The whole school year starting in `rokPoczatkowy`.
    TWybranyZakresDat zakres(int rokPoczatkowy) const;
    // "2023/2024"; a calendar school year is named by its one year.
    QString nazwa(int rokPoczatkowy) const;

private:
    int m_od;
    int m_do;
};

// The whole school year of the settlement month (the settings' current month and year): the
// period an admission proposes.
TWybranyZakresDat rokSzkolnyMiesiacaRozliczeniowego(IConfiguration &konfiguracja);

// One item of the school-year period menu: a caption and the range it sets, or a separator.
struct PeriodMenuItem
{
    QString tytul; // "-" for the separator
    int tag = 0; // a school year's starting year (>= 101), or 1-5 for the fixed ranges
    TWybranyZakresDat zakres;
    bool separator() const { return tytul == QLatin1String("-"); }
};

// The school-year period menu for the school year of a settlement month: the current, previous
// and next school years, a separator, then five fixed ranges (September, September-June,
// October-June, the coming and the past summer holidays) whose months do not follow the settings.
QList<PeriodMenuItem> okresyRokuSzkolnego(const RokSzkolny &rokSzkolny, int miesiac, int rok);
