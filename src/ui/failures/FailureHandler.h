#pragma once

#include "core/failures/FailureReport.h"

#include <QString>
#include <exception>
#include <functional>

// The one place where a failure that nothing else handled ends: a command of the main window, a
// window's action (through GuardedApplication), a job's worker (through the progress window).
// The user gets an error box: `heading` (what did not succeed, in the user's words: "Nie udało
// się wykonać polecenia „Dzieci”."), then what failed in Polish (describeFailure), and the
// technical part (the database's message, its SQL code, the statement) under "Szczegóły". The
// failure is written to the program log. The program goes on.
void showFailure(const QString &heading, std::exception_ptr error);
// Only the box, for a failure described and logged already (a job's, by the job).
void showFailureReport(const QString &heading, const FailureReport &report);

// Runs `work`; whatever it throws is shown and logged as above, and false returned. A window
// that `work` made on its stack is gone by then: the failed window closes, the rest stays.
bool runGuarded(const QString &heading, const std::function<void()> &work);
