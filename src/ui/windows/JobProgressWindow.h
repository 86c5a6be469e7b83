#pragma once

#include "core/jobs/Job.h"

#include <QString>
#include <functional>

class QWidget;
class T_frmAnimatedProgress;

namespace fdb {
class Database;
struct ConnectParams;
} // namespace fdb

// Shows a job in the progress window: the header, the status (with the detail on a line under
// it) and the overall bar follow the job's reports; "Przerwij" and the window button ask the job to stop; the
// window hides when the job has finished. A job that failed leaves its failure in the window's
// header and status; with `failureHeading` the failure is also shown in an error box over the
// window (the heading, the failure, its details under "Szczegóły") before it hides. The caller
// shows the window and keeps both alive while the job runs.
void showJobProgress(Job &job, T_frmAnimatedProgress &window, const QString &failureHeading = {});

// How a job run through RunJobWithProgress ended.
struct JobRunResult
{
    JobOutcome outcome = JobOutcome::Done;
    QString failure; // the message when it failed
    QString failureDetails; // its technical part
};

// Runs `work` as a job on an attachment of its own (opened with `params`, those of the session's
// connection) and shows it in the progress window with `title` and `header`; `owner` is disabled
// meanwhile and the window thread keeps serving events. Returns when the job has finished. A
// failure of the work (whatever it threw) is shown over the progress window before it closes:
// "<title> nie powiodło się.", the failure in Polish and its details under "Szczegóły"; the
// caller gets JobOutcome::Failed and need not show it again.
JobRunResult runJobWithProgress(QWidget *owner, const fdb::ConnectParams &params, const QString &title,
                                const QString &header,
                                std::function<void(JobContext &, fdb::Database &)> work);
