#include "BulkAdmission.h"

#include "T_frmZbioroweDodawanieUczestnictwaWGrupie.h"
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/facility/FacilitySession.h"
#include "core/jobs/Job.h"
#include "core/users/TUzytkownik.h"
#include "records/admission/BulkAdmissionJob.h"
#include "ui/windows/JobProgressWindow.h"
#include "ui/windows/T_frmAnimatedProgress.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <memory>

bool PrzyjmijDzieciNaKolejnyOkres(QWidget *parent, FacilitySession &session, const QList<int> &children)
{
    const TUzytkownik &op = session.currentOperator();
    // Either right will do: each child is checked against its own one in the run.
    if (op.HaveNoRight(TRights::ur_KartotekaDzieci_WlasneUczeszczaniePrzyjecieDoGrupyPlacowki)
        && op.HaveNoRight(TRights::ur_KartotekaDzieci_ObceUczeszczaniePrzyjecieDoGrupyPlacowki)) {
        Messages::info(
            QStringLiteral("Nie posiadasz prawa do dodawania dzieci do placówki. Jeśli uważasz, że prawo "
                           "to jest Ci potrzebne, skontaktuj się z administratorem programu."));
        return false;
    }

    BulkAdmissionOrder order;
    {
        T_frmZbioroweDodawanieUczestnictwaWGrupie window(session, parent);
        for (const int id : children)
            window.AddChild(id);
        window.ShowData();
        if (window.ShowModal() != QDialog::Accepted)
            return false;
        order.rows = window.Rows();
    }
    order.op = op;
    order.dzis = QDate::currentDate();
    order.tydzien = session.workingWeek();

    // The list waits, disabled, while the job writes on an attachment of its own.
    QPointer<QWidget> lista(parent);
    if (lista)
        lista->setEnabled(false);
    T_frmAnimatedProgress postep;
    postep.setWindowTitle(QStringLiteral("Zbiorowe dodawanie uczestnictwa"));
    postep.lblHeader->setText(QStringLiteral("Proszę czekać. Trwa dodawanie uczestnictwa."));
    postep.lblStatus->clear();
    Job job;
    ShowJobProgress(job, postep);
    auto wynik = std::make_shared<BulkAdmissionResult>();
    QEventLoop petla;
    QObject::connect(&job, &Job::finished, &petla, &QEventLoop::quit);
    postep.Show();
    job.start(
        withOwnAttachment(session.database().params(), [wynik, order](JobContext &ctx, fdb::Database &db) {
            *wynik = runBulkAdmission(ctx, db, order);
        }));
    if (job.isRunning())
        petla.exec();
    postep.hide();
    if (lista)
        lista->setEnabled(true);

    if (job.outcome() == JobOutcome::Failed)
        Messages::info(QStringLiteral("Dodawanie uczestnictwa nie powiodło się.\n") + job.failure());
    else
        Messages::info(bulkAdmissionSummary(*wynik));
    return wynik->przyjete > 0;
}
