/*
 * Carries a record editor from loading through saving or undoing, keeping what the window writes
 * inside one transaction, its own or a borrowed one. Load() begins that work and sets m_state;
 * ShowModal(), Show() and accept() go on only in the Loaded state. accept() validates, saves under
 * an inner savepoint and then commits, while reject() and the destructor both go through undo().
 * m_tr points at the transaction in use, and m_ownTr is set only when the window owns it.
 */
#include "RecordEditorWindow.h"

#include "UserWrite.h"
#include "ui/windows/FieldFocus.h"
#include "ui/windows/OkCancelRow.h"

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecordEditorWindow::RecordEditorWindow(FacilitySession &session, QWidget *owner)
    : RecordEditorWindow(session, nullptr, owner)
{ }

RecordEditorWindow::RecordEditorWindow(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner)
    : RecordEditorWindow(session, &borrowed, owner)
{ }

RecordEditorWindow::RecordEditorWindow(FacilitySession &session, fdb::Transaction *borrowed, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_tr(borrowed), m_content(new QVBoxLayout)
{
    if (!m_tr) {
        // Made here, started by the load step.
        m_ownTr = std::make_unique<fdb::Transaction>(session.database());
        m_tr = m_ownTr.get();
    }
    m_buttons = makeOkCancelRow(this);
    m_btnOK = findChild<QPushButton *>(QStringLiteral("btnOK"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(m_content, 1);
    layout->addLayout(m_buttons);
}

RecordEditorWindow::~RecordEditorWindow()
{
    undo();
}

bool RecordEditorWindow::Load()
{
    if (m_state == State::Loaded)
        return true;
    const QString lead = QStringLiteral("Nie udało się otworzyć okna \"%1\": odczyt danych nie powiódł się.")
                             .arg(windowTitle());
    const bool loaded = readShowingFailure(lead, [this] {
        if (m_ownTr) {
            m_ownTr->startIfNeeded();
        } else {
            // The owner's work stays as it is; the window's own goes under a savepoint.
            m_tr->startIfNeeded();
            m_borrowedWork = std::make_unique<fdb::TransactionGuard>(*m_tr);
        }
        loadRecord(*m_tr);
    });
    if (!loaded)
        undo();
    // A failed load is remembered, so a later ShowModal() or Show() returns without reading again.
    // A direct Load() does try again, because only Loaded ends it early.
    m_state = loaded ? State::Loaded : State::Failed;
    return loaded;
}

int RecordEditorWindow::ShowModal()
{
    if (m_state == State::NotLoaded)
        Load();
    if (m_state != State::Loaded)
        return QDialog::Rejected;
    return TfrmBaseForm::ShowModal();
}

void RecordEditorWindow::Show()
{
    if (m_state == State::NotLoaded)
        Load();
    if (m_state == State::Loaded)
        TfrmBaseForm::Show();
}

// Runs from the destructor too, so a DbError must not get out. After a successful OK there is no
// guard and no open work left, and it does nothing.
void RecordEditorWindow::undo() noexcept
{
    if (m_borrowedWork) {
        // Rolls back to the window's savepoint (or nothing, when the owner ended the transaction).
        m_borrowedWork.reset();
        return;
    }
    if (!m_ownTr || !m_ownTr->isActive())
        return;
    try {
        m_ownTr->rollback();
    } catch (const fdb::DbError &) {
        // The attachment is gone; the server has ended the transaction with it.
        m_ownTr->detach();
    }
}

void RecordEditorWindow::accept()
{
    if (m_state != State::Loaded)
        return;
    // missingField() keeps the first field it is given, so one left from an earlier OK would win
    // over this attempt's.
    m_missingField = nullptr;
    const QString braki = Validate();
    if (!braki.isEmpty()) {
        // The user reads what is missing on the tab where it is to be filled in.
        showAndFocus(m_missingField);
        Messages::info(braki);
        showAndFocus(m_missingField);
        m_missingField = nullptr;
        return;
    }
    const bool zapisano = writeShowingRefusal([this] {
        m_tr->startIfNeeded();
        int key = 0;
        {
            // The guard covers this attempt alone: when Save() throws, it goes out of scope
            // uncommitted and takes back the half-written record, while what the window wrote
            // earlier stays for another try. Its block closes before the outer commit below.
            fdb::TransactionGuard zapis(*m_tr);
            key = Save(*m_tr);
            zapis.commit();
        }
        if (m_borrowedWork) {
            m_borrowedWork->commit();
            m_borrowedWork.reset();
        } else {
            m_tr->commit();
        }
        // Set after the commit, so a refused write leaves the earlier key.
        m_savedKey = key;
    });
    if (!zapisano)
        return;
    TfrmBaseForm::accept();
}

void RecordEditorWindow::reject()
{
    undo();
    TfrmBaseForm::reject();
}

std::optional<int> runEditor(RecordEditorWindow &editor)
{
    if (editor.ShowModal() != QDialog::Accepted)
        return std::nullopt;
    return editor.savedKey();
}
