#include "RecordEditorWindow.h"

#include "UserWrite.h"
#include "ui/windows/OkCancelRow.h"

#include "core/Messages.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

RecordEditorWindow::RecordEditorWindow(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_tr(std::make_unique<fdb::Transaction>(session.database())),
      m_content(new QVBoxLayout)
{
    m_tr->start();

    QHBoxLayout *przyciski = makeOkCancelRow(this);
    m_btnOK = findChild<QPushButton *>(QStringLiteral("btnOK"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addLayout(m_content, 1);
    layout->addLayout(przyciski);
}

RecordEditorWindow::~RecordEditorWindow()
{
    rollback();
}

void RecordEditorWindow::rollback() noexcept
{
    if (!m_tr->isActive())
        return;
    try {
        m_tr->rollback();
    } catch (const fdb::DbError &) {
        // The attachment is gone; the server has ended the transaction with it.
        m_tr->detach();
    }
}

void RecordEditorWindow::accept()
{
    const QString braki = Validate();
    if (!braki.isEmpty()) {
        Messages::info(braki);
        return;
    }
    const bool zapisano = WriteShowingRefusal([this] {
        m_tr->startIfNeeded();
        int key = 0;
        {
            fdb::TransactionGuard zapis(*m_tr);
            key = Save(*m_tr);
            zapis.commit();
        }
        m_tr->commit();
        m_savedKey = key;
    });
    if (!zapisano)
        return;
    TfrmBaseForm::accept();
}

void RecordEditorWindow::reject()
{
    rollback();
    TfrmBaseForm::reject();
}
