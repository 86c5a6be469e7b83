/*
 * Adds a fee to one child or a whole group in two phases. The fee window first runs in a
 * transaction on the session's database and leaves behind a BulkFeeOrder. A job with a progress
 * window then carries out that order on the database it is handed, and its result gives both the
 * summary message and the returned count.
 */
#include "BulkFeeAssignment.h"

#include "T_frmKartotekaDzieciDodajOplate.h"
#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/jobs/Job.h"
#include "ui/windows/JobProgressWindow.h"

#include <QLabel>
#include <memory>

int dodajOplateDzieckuLubGrupie(QWidget *parent, FacilitySession &session, int idTypuOplaty)
{
    BulkFeeOrder order;
    try {
        fdb::Transaction tr(session.database());
        tr.start();
        T_frmKartotekaDzieciDodajOplate window(session, tr, parent);
        if (!window.Load())
            return 0;
        window.setIdTypuOplaty(idTypuOplaty);
        window.ZablokujOplaty(false);
        window.setCel(CelOplaty::CalejGrupie);
        window.pokazTylkoNieposiadajacym(true);
        const int wynik = window.ShowModal();
        // Runs after a cancelled window too, so this transaction is finished before the job
        // starts.
        tr.commit();
        if (wynik != QDialog::Accepted)
            return 0;
        order = window.zlecenie();
    } catch (const fdb::DbError &e) {
        Messages::info(e.message());
        return 0;
    }

    // The list waits, disabled, while the job writes on an attachment of its own.
    auto wynik = std::make_shared<BulkFeeResult>();
    // The lambda owns the order by value and shares the result, which is read once the run has
    // ended.
    const JobRunResult run = runJobWithProgress(parent, session.database().params(),
                                                QStringLiteral("Dodawanie opłat"),
                                                QStringLiteral("Proszę czekać. Trwa dodawanie opłat."),
                                                [wynik, order](JobContext &ctx, fdb::Database &db) {
                                                    *wynik = runBulkFeeAssignment(ctx, db, order);
                                                });
    // A failure has been shown over the progress window already; the collected lines only when
    // there are any.
    if (run.outcome != JobOutcome::Failed) {
        const QString podsumowanie = bulkFeeSummary(*wynik);
        if (!podsumowanie.isEmpty())
            Messages::info(podsumowanie);
    }
    // If the assignment throws, *wynik is never overwritten and the count of a fresh BulkFeeResult
    // is returned.
    return wynik->dodane;
}
