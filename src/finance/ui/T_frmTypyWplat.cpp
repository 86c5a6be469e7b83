/*
 * Shows the payment titles in a grid and lets the operator add, edit and delete them inside one
 * long transaction. Load() starts that transaction and fills the model; the editor and the delete
 * write through the same m_tr, and reload() reads the pending state back. Nothing is final before
 * accept() commits, and reject() rolls it back. Adding, editing and deleting each require the
 * operator's right, and the buttons follow the selected row through updateActions().
 */
#include "T_frmTypyWplat.h"

#include "FinanceUi.h"
#include "T_frmTypyWplatDodaj.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/users/TUzytkownik.h"
#include "ui/grid/Grid.h"
#include "ui/records/UserWrite.h"
#include "ui/windows/OkCancelRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The transaction object is created here but not started; Load() does that, and its active state
// then tells Load(), accept() and reject() whether there is anything open.
T_frmTypyWplat::T_frmTypyWplat(FacilitySession &session, QWidget *owner)
    : TfrmBaseForm(owner), m_session(session), m_tr(std::make_unique<fdb::Transaction>(session.database())),
      m_model(new RecordTableModel<PaymentTypeRecord>(
          {{QStringLiteral("NAZWATYPUWPLATY"), QStringLiteral("Opis"), GridColumnKind::Text, 360,
            &PaymentTypeRecord::nazwaTypuWplaty}},
          {QStringLiteral("IDTYPUWPLATY"), &PaymentTypeRecord::idTypuWplaty}, this))
{
    setObjectName(QStringLiteral("frmTypyWplat"));
    setWindowTitle(QStringLiteral("Słownik typów wpłat"));
    m_model->setOrder({QStringLiteral("NAZWATYPUWPLATY")});
    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("grdTypyWplat"));
    m_grid->setModel(m_model);
    m_grid->setEmptyText(QStringLiteral("<Nie zdefiniowano typów wpłat>"));
    btnDodaj = commandButton(this, "btnDodaj", "&Dodaj typ wpłaty");
    btnEdytuj = commandButton(this, "btnEdytuj", "&Edytuj typ wpłaty");
    btnUsun = commandButton(this, "btnUsun", "&Usuń typ wpłaty");
    auto *komendy = new QVBoxLayout;
    for (QPushButton *b : {btnDodaj, btnEdytuj, btnUsun})
        komendy->addWidget(b);
    komendy->addStretch(1);
    auto *srodek = new QHBoxLayout;
    srodek->addWidget(m_grid, 1);
    srodek->addLayout(komendy);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(srodek, 1);
    layout->addLayout(makeOkCancelRow(this, false));
    connect(btnDodaj, &QPushButton::clicked, this, &T_frmTypyWplat::actDodajExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &T_frmTypyWplat::actEdytujExecute);
    connect(btnUsun, &QPushButton::clicked, this, &T_frmTypyWplat::actUsunExecute);
    connect(m_grid, &Grid::rowActivated, this, [this] { actEdytujExecute(); });
    connect(m_grid, &Grid::currentRowChanged, this, [this] { updateActions(); });
    resize(560, 380);
    updateActions();
}

// Defined here, where fdb::Transaction is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete it.
T_frmTypyWplat::~T_frmTypyWplat() = default;

// An active transaction counts as loaded, so repeated calls neither restart it nor read again.
bool T_frmTypyWplat::Load()
{
    if (m_tr->isActive())
        return true;
    return readShowingFailure(QStringLiteral("Nie udało się otworzyć słownika typów wpłat."), [this] {
        m_tr->start();
        reload(0);
    });
}

int T_frmTypyWplat::ShowModal()
{
    if (!Load())
        return QDialog::Rejected;
    return TfrmBaseForm::ShowModal();
}

void T_frmTypyWplat::reload(int key)
{
    // The current key has to be taken before setRecords() replaces the rows it is looked up in.
    const int biezacy = key > 0 ? key : m_model->keyOfRow(m_grid->currentSourceRow());
    m_model->setRecords(PaymentTypeRepository(*m_tr).list());
    const int row = m_model->rowOfKey(biezacy);
    // A key that is no longer listed, such as one just deleted, falls back to the first row.
    m_grid->setCurrentSourceRow(row >= 0 ? row : 0);
    updateActions();
}

void T_frmTypyWplat::updateActions()
{
    const bool wiersz = m_model->keyOfRow(m_grid->currentSourceRow()) > 0;
    btnEdytuj->setEnabled(wiersz);
    btnUsun->setEnabled(wiersz);
}

void T_frmTypyWplat::edit(int key)
{
    T_frmTypyWplatDodaj okno(m_session, *m_tr, key, this);
    // The editor writes in the borrowed m_tr; an empty result means nothing was saved, so the list
    // is left alone.
    if (const std::optional<int> zapisany = runEditor(okno))
        readShowingFailure(QStringLiteral("Nie udało się odczytać typów wpłat."), [&] { reload(*zapisany); });
}

void T_frmTypyWplat::actDodajExecute()
{
    // Load() repeats the opening if it failed before, since the editor needs a started
    // transaction.
    if (requireRight(m_session.currentOperator(), TRights::ur_TypyWplat_Dodawanie) && Load())
        edit(0);
}

void T_frmTypyWplat::actEdytujExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    if (key > 0 && requireRight(m_session.currentOperator(), TRights::ur_TypyWplat_Edycja))
        edit(key);
}

void T_frmTypyWplat::actUsunExecute()
{
    const int key = m_model->keyOfRow(m_grid->currentSourceRow());
    const std::optional<PaymentTypeRecord> r = m_model->recordOfKey(key);
    // No record means no row is selected; the question below also needs the name from it.
    if (!r || !requireRight(m_session.currentOperator(), TRights::ur_TypyWplat_Usuwanie))
        return;
    if (!askYesNo(QStringLiteral("Usuwanie typu wpłaty"),
                  QStringLiteral("Na pewno usunąć typ wpłaty %1?").arg(r->nazwaTypuWplaty)))
        return;
    if (writeShowingRefusal([&] { PaymentTypeRepository(*m_tr).remove(key); }))
        readShowingFailure(QStringLiteral("Nie udało się odczytać typów wpłat."), [&] { reload(0); });
}

void T_frmTypyWplat::accept()
{
    // Committed with retaining: the window keeps reading in it until it closes.
    if (m_tr->isActive() && !writeShowingRefusal([this] { m_tr->commitRetaining(); }))
        return;
    // A refused commit has returned above, so the window stays open and the operator can still
    // correct or cancel.
    TfrmBaseForm::accept();
}

void T_frmTypyWplat::reject()
{
    if (m_tr->isActive()) {
        try {
            m_tr->rollback();
        } catch (const fdb::DbError &) {
            // A lost connection took the transaction with it: nothing stands either way.
        }
    }
    TfrmBaseForm::reject();
}
