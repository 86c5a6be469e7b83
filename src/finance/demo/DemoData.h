#pragma once

#include "attendance/calendar/Kalendarz.h"

#include <QDate>
#include <QString>
#include <functional>
#include <stdexcept>

namespace fdb {
class Transaction;
}

// What the demo facility is made of.
struct DemoOptions
{
    int liczbaDzieci = 60;
    quint64 ziarno = 1; // the same seed and day give the same facility
    QDate dzien = QDate::currentDate(); // "today" of the demo: the journal ends the day before
    int miesiaceDziennika = 3; // journal months (1-12), the month of `dzien` included
    WorkingWeek tydzien; // the facility's working week (read before the run)
};

// What was written, table by table.
struct DemoResult
{
    int sale = 0, grupy = 0, wychowawcy = 0;
    int opiekunowie = 0, osobyOpiekunow = 0, dzieci = 0, uczestnictwa = 0;
    int kategorie = 0, typyOplat = 0, oplatyDzieci = 0;
    int zajecia = 0, terminy = 0, okienka = 0, zapisyNaZajecia = 0;
    int dniWolne = 0, wpisyDziennika = 0, nieobecnosci = 0, odliczenia = 0;
    int zaliczki = 0;
};

// A step of the work and how far it is (done of total, total 0 when not counted).
using DemoProgress = std::function<void(const QString &krok, int zrobione, int wszystkie)>;

// The facility cannot take demo data (it has children already, or the options are wrong).
class DemoDataError : public std::runtime_error
{
public:
    explicit DemoDataError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// True when the facility has no child record yet.
bool placowkaPusta(fdb::Transaction &tr);

// Fills an empty facility with a realistic kindergarten: rooms, groups with hours and teachers,
// guardian accounts with their persons, children in groups for the current (and, for the older
// ones, the previous) school year, fee types of every charging and refund method with the
// children's fees, additional activities with terms, enrolments and cancellations, the calendar
// with the statutory holidays, the attendance journal with absences for the last months, and
// advances. Everything goes into `tr`; the caller commits. Throws DemoDataError when the
// facility already has children, fdb::DbError when a statement fails.
DemoResult wypelnijDanymiDemo(fdb::Transaction &tr, const DemoOptions &opcje,
                              const DemoProgress &postep = {});
