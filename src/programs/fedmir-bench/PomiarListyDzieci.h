#pragma once

#include <QDate>
#include <QList>
#include <QString>

class FacilitySession;

// The children list as the office opens it on the bench's facility: the window opened and shown
// (the rows read and painted), then each filter switched on and off again. Times in seconds of
// wall clock, each step with the events it posts.
namespace PomiarListyDzieci {

struct Krok
{
    QString nazwa;
    double sekundy = 0;
    int wiersze = 0; // rows shown after the step
};

// `dzien`: the day the facility's data describe; the list is switched to it before the group filter.
QList<Krok> zmierz(FacilitySession &session, const QDate &dzien);

} // namespace PomiarListyDzieci
