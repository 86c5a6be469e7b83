#include "BulkAdmission.h"

#include "T_frmZbioroweDodawanieUczestnictwaWGrupie.h"
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/facility/FacilitySession.h"
#include "core/jobs/Job.h"
#include "core/users/TUzytkownik.h"
#include "records/admission/BulkAdmissionJob.h"
#include "ui/windows/JobProgressWindow.h"

#include <QLabel>
#include <memory>

bool przyjmijDzieciNaKolejnyOkres(QWidget *parent, FacilitySession &session, const QList<int> &children)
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
        order.rows = window.rows();
    }
    order.op = op;
    order.dzis = QDate::currentDate();
    order.tydzien = session.workingWeek();

    // The list waits, disabled, while the job writes on an attachment of its own.
    auto wynik = std::make_shared<BulkAdmissionResult>();
    const JobRunResult run = runJobWithProgress(
        parent, session.database().params(), QStringLiteral("Zbiorowe dodawanie uczestnictwa"),
        QStringLiteral("Proszę czekać. Trwa dodawanie uczestnictwa."),
        [wynik, order](JobContext &ctx, fdb::Database &db) { *wynik = runBulkAdmission(ctx, db, order); });
    // A failure has been shown over the progress window already.
    if (run.outcome != JobOutcome::Failed)
        Messages::info(bulkAdmissionSummary(*wynik));
    return wynik->przyjete > 0;
}
