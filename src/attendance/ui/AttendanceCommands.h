#pragma once

#include <QList>

class FacilitySession;
class QWidget;

// Puts the attendance windows into the main window: "actKalendarzDniWolnych" opens the days-off
// calendar after the right ur_KalendarzDniWolnych_Przegladanie.
void registerAttendanceWindows();

// The attendance windows for the window gallery, built without user input on the session's
// facility: the days-off calendar and the day-off dialog. The caller owns them.
QList<QWidget *> attendanceGalleryWindows(FacilitySession &session, QWidget *parent = nullptr);
