/*
 * Answers whether a date is a working day, finds the nearest one and fills SWIETA with a row per
 * date. The rule itself lies in WorkingWeek::dzienRoboczy, which is given the date and whether it
 * is a holiday. WorkingDayCalendar loads a range into a hash once and answers from memory; the
 * database versions of the next and previous search build such a calendar and ask it. The stored
 * DZIENROBOCZY is kept apart from the rule and does not influence it.
 */
#include "Kalendarz.h"

#include "core/db/Query.h"
#include "core/db/Transaction.h"

#include <algorithm>

bool DzienRoboczy(fdb::Transaction &tr, const QDate &data, const WorkingWeek &tydzien)
{
    tr.startIfNeeded();
    fdb::Query q(tr, QStringLiteral("SELECT COUNT(*) FROM SWIETA WHERE DATASWIETA=:DATASWIETA AND SWIETO=1"));
    q.param(QStringLiteral("DATASWIETA")).setDate(data);
    q.execute();
    const bool swieto = !q.eof() && q.field(0).asInt64() == 1;
    return tydzien.dzienRoboczy(data, swieto);
}

namespace {

// The database search for next/previous: one read of the range the search may cover.
QDate szukajWBazie(fdb::Transaction &tr, const WorkingWeek &tydzien, bool tenSamMiesiac, const QDate &data,
                   int krok)
{
    if (!data.isValid())
        return {};
    QDate od, do_;
    if (tenSamMiesiac) {
        od = QDate(data.year(), data.month(), 1);
        // The first of the next month less a day gives the last of this one: 1 March 2024 less a
        // day is 29 February.
        do_ = od.addMonths(1).addDays(-1);
    } else if (krok > 0) {
        od = data.addDays(1);
        do_ = data.addDays(KalendarzLimitDni);
    } else {
        od = data.addDays(-KalendarzLimitDni);
        do_ = data.addDays(-1);
    }
    const WorkingDayCalendar kalendarz(tr, std::min(od, data), std::max(do_, data), tydzien);
    const std::optional<QDate> wynik = krok > 0 ? kalendarz.NastepnyDzienRoboczy(tenSamMiesiac, data)
                                                : kalendarz.PoprzedniDzienRoboczy(tenSamMiesiac, data);
    return wynik.value_or(QDate());
}

} // namespace

QDate NastepnyDzienRoboczy(fdb::Transaction &tr, const WorkingWeek &tydzien, bool tenSamMiesiac,
                           const QDate &data)
{
    return szukajWBazie(tr, tydzien, tenSamMiesiac, data, 1);
}

QDate PoprzedniDzienRoboczy(fdb::Transaction &tr, const WorkingWeek &tydzien, bool tenSamMiesiac,
                            const QDate &data)
{
    return szukajWBazie(tr, tydzien, tenSamMiesiac, data, -1);
}

// --- WorkingDayCalendar ---

WorkingDayCalendar::WorkingDayCalendar(fdb::Transaction &tr, const QDate &od, const QDate &do_,
                                       const WorkingWeek &tydzien)
    : m_od(od), m_do(do_), m_tydzien(tydzien)
{
    if (!od.isValid() || !do_.isValid() || do_ < od)
        throw std::invalid_argument("WorkingDayCalendar: invalid date range");
    tr.startIfNeeded();
    fdb::Query q(tr,
                 QStringLiteral("SELECT DATASWIETA, SWIETO, DZIENROBOCZY, OPIS FROM SWIETA "
                                "WHERE DATASWIETA BETWEEN :DATAOD AND :DATADO"));
    q.param(QStringLiteral("DATAOD")).setDate(od);
    q.param(QStringLiteral("DATADO")).setDate(do_);
    q.execute();
    // daysTo leaves out one end: 1 to 31 January gives 30, hence the 1 added.
    m_dni.reserve(int(od.daysTo(do_)) + 1);
    for (; !q.eof(); q.next()) {
        Dzien d;
        d.swieto = q.field(1).asInt() == 1;
        d.dzienRoboczy = q.field(2).asInt() == 1;
        d.opis = q.field(3).asString();
        m_dni.insert(q.field(0).asDate(), d);
    }
}

WorkingDayCalendar::WorkingDayCalendar(const QDate &od, const QDate &do_, const QList<QDate> &swieta,
                                       const WorkingWeek &tydzien)
    : m_od(od), m_do(do_), m_tydzien(tydzien)
{
    if (!od.isValid() || !do_.isValid() || do_ < od)
        throw std::invalid_argument("WorkingDayCalendar: invalid date range");
    for (const QDate &s : swieta) {
        // A day off outside the range is dropped without an error, so a caller may pass a longer
        // list.
        if (!zawiera(s))
            continue;
        Dzien d;
        d.swieto = true;
        // Only the listed days off get an entry, so for an ordinary weekday
        // dzienRoboczyWKalendarzu gives false on a calendar built this way.
        d.dzienRoboczy = tydzien.pracujeWSwieta;
        m_dni.insert(s, d);
    }
}

void WorkingDayCalendar::sprawdzZakres(const QDate &data) const
{
    if (!zawiera(data))
        throw std::out_of_range("WorkingDayCalendar: " + data.toString(Qt::ISODate).toStdString()
                                + " outside " + m_od.toString(Qt::ISODate).toStdString() + " .. "
                                + m_do.toString(Qt::ISODate).toStdString());
}

bool WorkingDayCalendar::swieto(const QDate &data) const
{
    sprawdzZakres(data);
    const auto it = m_dni.constFind(data);
    return it != m_dni.cend() && it->swieto;
}

QString WorkingDayCalendar::opisSwieta(const QDate &data) const
{
    sprawdzZakres(data);
    const auto it = m_dni.constFind(data);
    // A row can keep its description after the day off is removed, so the text is given only while
    // SWIETO is 1.
    return it != m_dni.cend() && it->swieto ? it->opis : QString();
}

bool WorkingDayCalendar::DzienRoboczy(const QDate &data) const
{
    // swieto also checks the range, so a date outside it throws here too.
    return m_tydzien.dzienRoboczy(data, swieto(data));
}

bool WorkingDayCalendar::dzienRoboczyWKalendarzu(const QDate &data) const
{
    sprawdzZakres(data);
    const auto it = m_dni.constFind(data);
    return it != m_dni.cend() && it->dzienRoboczy;
}

QList<QDate> WorkingDayCalendar::dniRobocze(const QDate &od, const QDate &do_) const
{
    QList<QDate> dni;
    // Clipping to the range first means DzienRoboczy is not asked about a date it would throw for;
    // a reversed span or one wholly outside gives an empty list.
    for (QDate d = std::max(od, m_od); d <= std::min(do_, m_do); d = d.addDays(1))
        if (DzienRoboczy(d))
            dni << d;
    return dni;
}

int WorkingDayCalendar::liczbaDniRoboczych(const QDate &od, const QDate &do_) const
{
    int n = 0;
    for (QDate d = std::max(od, m_od); d <= std::min(do_, m_do); d = d.addDays(1))
        n += DzienRoboczy(d) ? 1 : 0;
    return n;
}

int WorkingDayCalendar::liczbaDniRoboczychWKalendarzu(const QDate &od, const QDate &do_) const
{
    int n = 0;
    for (QDate d = std::max(od, m_od); d <= std::min(do_, m_do); d = d.addDays(1))
        n += dzienRoboczyWKalendarzu(d) ? 1 : 0;
    return n;
}

std::optional<QDate> WorkingDayCalendar::NastepnyDzienRoboczy(bool tenSamMiesiac, const QDate &data) const
{
    if (!data.isValid())
        return std::nullopt;
    QDate koniec = m_do;
    if (tenSamMiesiac)
        koniec = std::min(koniec, QDate(data.year(), data.month(), data.daysInMonth()));
    // The search begins after `data`, or at the range's start when `data` lies before it. For 31
    // January with tenSamMiesiac the start is 1 February and the end 31 January, so nothing is
    // found.
    for (QDate d = std::max(data.addDays(1), m_od); d <= koniec; d = d.addDays(1))
        if (DzienRoboczy(d))
            return d;
    return std::nullopt;
}

std::optional<QDate> WorkingDayCalendar::PoprzedniDzienRoboczy(bool tenSamMiesiac, const QDate &data) const
{
    if (!data.isValid())
        return std::nullopt;
    QDate poczatek = m_od;
    if (tenSamMiesiac)
        poczatek = std::max(poczatek, QDate(data.year(), data.month(), 1));
    // The mirror case: a `data` after the range starts the search at m_do, and for the 1st of a
    // month with tenSamMiesiac the loop does not run.
    for (QDate d = std::min(data.addDays(-1), m_do); d >= poczatek; d = d.addDays(-1))
        if (DzienRoboczy(d))
            return d;
    return std::nullopt;
}

// --- yearly fill ---

QList<int> UzupelnijKalendarz(fdb::Transaction &tr, const WorkingWeek &tydzien,
                              const CalendarProgress &postep)
{
    tr.startIfNeeded();
    QList<int> lata;
    {
        // A year without a single row forms no group and so is not listed. A filled year has 365
        // or 366 rows, so the next run passes over it.
        fdb::Query q(tr,
                     QStringLiteral("SELECT EXTRACT (YEAR FROM DATASWIETA), COUNT(*) FROM SWIETA "
                                    "GROUP BY EXTRACT (YEAR FROM DATASWIETA) HAVING COUNT(*) < 300 "));
        q.execute();
        for (; !q.eof(); q.next())
            lata << q.field(0).asInt();
    }
    if (lata.isEmpty())
        return lata;

    if (postep)
        postep(QStringLiteral("Proszę czekać. Trwa jednorazowe uaktualnianie kalendarza dni roboczych."));
    fdb::Query zapis(
        tr,
        QStringLiteral(
            "UPDATE OR INSERT INTO SWIETA (DATASWIETA, DZIENROBOCZY) VALUES (:DATASWIETA, :DZIENROBOCZY) "
            "MATCHING (DATASWIETA)"));
    zapis.prepare();
    for (int rok : lata) {
        if (postep)
            postep(QStringLiteral("Przetwarzany rok: ") + QString::number(rok));
        const QDate od(rok, 1, 1), do_(rok, 12, 31);
        // The holidays of the year are read into memory before its rows are written, so the loop's
        // own writes do not change the answers.
        const WorkingDayCalendar kalendarz(tr, od, do_, tydzien);
        for (QDate d = od; d <= do_; d = d.addDays(1)) {
            zapis.param(QStringLiteral("DATASWIETA")).setDate(d);
            zapis.param(QStringLiteral("DZIENROBOCZY")).setInt(kalendarz.DzienRoboczy(d) ? 1 : 0);
            zapis.execute();
        }
    }
    // The fill names no SWIETO, so a row it inserts may hold NULL there. This runs over the whole
    // table, not just the years filled.
    fdb::Query(tr, QStringLiteral("UPDATE SWIETA SET SWIETO=0 WHERE SWIETO IS NULL")).execute();
    return lata;
}
