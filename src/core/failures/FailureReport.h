#pragma once

#include <QString>
#include <exception>

// What the user is told about a failure that nothing on its way up handled (a command of the
// main window, a window's action, a job's worker). `message` is the Polish text of the box;
// `details` the technical part shown under "Szczegóły" and written to the program log: the
// database's message, its SQL code and error codes, the statement, the kind of error. A refusal
// of the rules (RecordError) is shown as its own text, without details.
struct FailureReport
{
    QString message;
    QString details;
};

// Describes the exception `error` holds, of any kind (also one that is no std::exception).
FailureReport describeFailure(std::exception_ptr error);

// Writes the failure to the program log (category "fedmir.failure"); `context` says what was
// being done when it happened.
void logFailure(const QString &context, const FailureReport &report);
