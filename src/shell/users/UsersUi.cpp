#include "UsersUi.h"

#include "T_frameUzytkownicy.h"
#include "T_frmLogowanie.h"
#include "T_frmUzytkownikDodaj.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/facility/TDM.h"
#include "core/users/ActivityLog.h"
#include "ui/messages/MessageBoxService.h"

#include <QDialog>
#include <memory>

bool runLogin(QWidget *parent, const std::function<void()> &onReady)
{
    T_frmLogowanie window(parent);
    window.setOnReady(onReady);
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    try {
        TDM *dm = TDM::instance();
        if (!dm)
            throw fdb::DbError(QStringLiteral("Moduł danych nie został utworzony."));
        ActivityLog::write(ActivityLog::Zalogowanie, QString(), dm->DB(), currentUser().UserID());
    } catch (const fdb::DbError &e) {
        // The operator is logged in all the same; the user learns the entry is missing.
        ShowInformation(QStringLiteral("Nie udało się zapisać zalogowania w dzienniku aktywności.\n")
                        + e.message());
    }
    return true;
}

bool runLogout(fdb::Database &db)
{
    return ActivityLog::writeLogout(db, currentUser().UserID());
}

QList<QWidget *> usersGalleryWindows(FacilitySession *session, QWidget *parent)
{
    QList<QWidget *> windows;
    TDM *dm = TDM::instance();
    if (!dm)
        return windows;
    const bool wasConnected = dm->polaczony();

    // The login window lists the operators through a connection it closes again.
    auto *login = new T_frmLogowanie(parent);
    login->setWindowFlag(Qt::Window);
    login->initializeWindow();
    windows << login;
    if (wasConnected && !dm->polaczony())
        dm->PrzywrocPolaczenieDoPoprzedniejBazyDanych();
    if (!dm->polaczony() || !session)
        return windows;

    try {
        // The window keeps its transaction for OK, so the transaction lives as long as the window.
        auto tr = std::make_shared<fdb::Transaction>(session->database());
        const QList<OperatorRecord> rows = OperatorRepository(*tr).list();
        // A new operator as "Dodaj" would start it, without drawing a key from the generator.
        OperatorRecord sample;
        for (const OperatorRecord &r : rows)
            sample.IDUZYTKOWNIKA = qMax(sample.IDUZYTKOWNIKA, r.IDUZYTKOWNIKA + 1);
        sample.IDUZYTKOWNIKA = qMax(sample.IDUZYTKOWNIKA, 2);
        sample.NAZWISKO = QStringLiteral("Anna Kowalska");
        sample.PRAWA = session->currentOperator().Rights();
        auto edit = std::make_unique<T_frmUzytkownikDodaj>(parent);
        edit->setWindowFlag(Qt::Window);
        edit->AssignDatasetAndTransaction(sample, *tr);
        edit->initializeWindow();
        tr->commit();
        // The connection holds the transaction until the window goes away.
        QObject::connect(edit.get(), &QObject::destroyed, [tr] {});
        windows << edit.release();
    } catch (const fdb::DbError &) {
    }

    auto *page = new T_frameUzytkownicy(*session, nullptr, parent);
    page->setWindowFlag(Qt::Window);
    page->resize(520, 320);
    windows << page;
    return windows;
}
