#include "JobProgressWindow.h"

#include "T_frmAnimatedProgress.h"
#include "core/jobs/Job.h"
#include "ui/failures/FailureHandler.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <memory>

void showJobProgress(Job &job, T_frmAnimatedProgress &window, const QString &failureHeading)
{
    QLabel *header = window.lblHeader;
    QLabel *status = window.lblStatus;
    QProgressBar *bar = window.pbProgressAll;
    // The status comes back when a new unit clears the detail under it.
    auto unit = std::make_shared<QString>();

    QObject::connect(&job, &Job::headerChanged, header, &QLabel::setText);
    QObject::connect(&job, &Job::statusChanged, status, [status, unit](const QString &text) {
        *unit = text;
        status->setText(text);
    });
    // The detail goes under the unit it belongs to, so the unit stays named (the guardian of
    // the entry being computed).
    QObject::connect(&job, &Job::detailChanged, status, [status, unit](const QString &text) {
        if (text.isEmpty() || unit->isEmpty())
            status->setText(text.isEmpty() ? *unit : text);
        else
            status->setText(*unit + QLatin1Char('\n') + text);
    });
    QObject::connect(&job, &Job::progressChanged, &window, [&window, bar](int done, int total) {
        if (total <= 0)
            return;
        if (bar->isHidden())
            window.showOverallProgress(total);
        // A job may count in finer units as it learns more (the guardians of a month): the bar
        // takes the new scale without going back to zero on the way.
        bar->setRange(0, total);
        bar->setValue(done);
    });
    QObject::connect(&window, &T_frmAnimatedProgress::abortRequested, &job, &Job::cancel);
    QObject::connect(
        &job, &Job::finished, &window,
        [&job, &window, header, status, bar, failureHeading](JobOutcome outcome, const QString &message) {
            if (outcome == JobOutcome::Failed) {
                header->setText(QStringLiteral("Praca została przerwana przez błąd."));
                status->setText(message);
                bar->hide();
                if (!failureHeading.isEmpty())
                    showFailureReport(failureHeading, {message, job.failureDetails()});
            }
            window.hide();
        });
}

JobRunResult runJobWithProgress(QWidget *owner, const fdb::ConnectParams &params, const QString &title,
                                const QString &header,
                                std::function<void(JobContext &, fdb::Database &)> work)
{
    QPointer<QWidget> okno(owner);
    if (okno)
        okno->setEnabled(false);
    T_frmAnimatedProgress postep;
    postep.setWindowTitle(title);
    postep.lblHeader->setText(header);
    postep.lblStatus->clear();
    Job job;
    showJobProgress(job, postep, title + QStringLiteral(" nie powiodło się."));
    QEventLoop petla;
    QObject::connect(&job, &Job::finished, &petla, &QEventLoop::quit);
    postep.Show();
    job.start(withOwnAttachment(params, std::move(work)));
    if (job.isRunning())
        petla.exec();
    postep.hide();
    if (okno)
        okno->setEnabled(true);
    return {job.outcome(), job.failure(), job.failureDetails()};
}
