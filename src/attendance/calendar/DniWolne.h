#pragma once

#include "Kalendarz.h"

#include <QDate>
#include <QList>
#include <QString>

namespace fdb {
class Transaction;
}

// A day off of the calendar (SWIETA row with SWIETO = 1).
struct DayOff
{
    QDate data;
    QString opis;
    bool operator==(const DayOff &) const = default;
};

// The days off, ordered by date; with `rok` > 0 only those of that year.
QList<DayOff> listaDniWolnych(fdb::Transaction &tr, int rok = 0);

// What the dialog "Dodawanie/edycja dnia wolnego" hands over on OK.
struct DayOffInput
{
    QDate poprzedniaData; // the edited row's date before the edit; null when adding
    QDate data;
    QString opis;
    bool usunZDziennika = true; // "Usuń dzień wolny/święto z dziennika "
};

// Saves a day off (adding or editing). When editing, the old date becomes an ordinary day by
// its weekday. With `usunZDziennika` the journal entries and refund marks of the date are
// deleted, but only when the facility does not work on days off: on a day it still works the
// journal keeps them. Returns the number of journal rows (DZIENNIKOBECNOSC) deleted.
// The caller commits.
int zapiszDzienWolny(fdb::Transaction &tr, const WorkingWeek &tydzien, const DayOffInput &zapis);

// Removes a day off: the row stays with SWIETO = 0 and DZIENROBOCZY by its weekday. No journal
// entry is created. The caller commits.
void usunDzienWolny(fdb::Transaction &tr, const WorkingWeek &tydzien, const QDate &data);

// The statutory public holidays of Poland in a year, in date order, with their Polish names:
// the fixed dates, Easter Sunday and Monday, Pentecost and Corpus Christi; 24 December from 2025.
QList<DayOff> swietaPanstwowe(int rok);
// Easter Sunday of a year (Gregorian calendar).
QDate wielkanoc(int rok);

// Writes confirmed days off as the dialog does for each. Dates that already are days off keep
// their description and are not counted. Returns the number of days off added.
int wpiszDniWolne(fdb::Transaction &tr, const WorkingWeek &tydzien, const QList<DayOff> &dni,
                  bool usunZDziennika);
