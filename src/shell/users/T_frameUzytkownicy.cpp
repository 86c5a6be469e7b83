/*
 * Lists the operators of a facility and lets one be added, edited or deleted. The model holds a
 * copy of the rows, and the page reloads it through OperatorRepository after each change.
 * Everything runs in one transaction, either the caller's or one the page owns; the page commits
 * and rolls back only its own. Editing works on a copied record that is written after the dialog
 * is accepted. The rules in OperatorsPage set the buttons and are checked again when an action
 * runs.
 */
#include "T_frameUzytkownicy.h"

#include "T_frmUzytkownikDodaj.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/facility/FacilitySession.h"
#include "core/settings/ContextUser.h"
#include "ui/messages/MessageBoxService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// --- the list ----------------------------------------------------------------------------------

void OperatorsModel::setRows(const QList<OperatorRecord> &rows)
{
    // The reset tells the view to drop its current index and selection, which is why refresh
    // remembers the operator's id beforehand.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// Null for a row outside the list. The pointer leads into m_rows and is good only until the next
// setRows.
const OperatorRecord *OperatorsModel::row(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_rows.at(row) : nullptr;
}

int OperatorsModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows exist only under the invalid root index, and a cell has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int OperatorsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OperatorsModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which row() gives null, so it ends as an empty value.
    const OperatorRecord *r = row(index.row());
    if (!r || index.column() != NameColumn)
        return {};
    if (role == Qt::DisplayRole)
        return r->NAZWISKO;
    if (role == IdRole)
        return r->IDUZYTKOWNIKA;
    return {};
}

QVariant OperatorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section == NameColumn)
        return QStringLiteral("Nazwisko / nazwa operatora");
    return {};
}

// --- the page ----------------------------------------------------------------------------------

T_frameUzytkownicy::T_frameUzytkownicy(FacilitySession &session, fdb::Transaction *tr, QWidget *parent)
    : QWidget(parent), m_session(session), m_tr(tr), m_model(new OperatorsModel(this))
{
    setObjectName(QStringLiteral("T_frameUzytkownicy"));
    setWindowTitle(QStringLiteral("Użytkownicy"));
    // m_ownTr stays null when the caller brought a transaction. The other methods test it to know
    // whether committing is their job.
    if (!m_tr) {
        m_ownTr = std::make_unique<fdb::Transaction>(session.database());
        m_tr = m_ownTr.get();
    }

    auto *layout = new QHBoxLayout(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->hide();
    layout->addWidget(grid, 1);

    auto *buttons = new QVBoxLayout;
    btnDodaj = new QPushButton(QStringLiteral("Dodaj"), this);
    btnDodaj->setObjectName(QStringLiteral("btnDodaj"));
    btnEdytuj = new QPushButton(QStringLiteral("Edytuj"), this);
    btnEdytuj->setObjectName(QStringLiteral("btnEdytuj"));
    btnUsun = new QPushButton(QStringLiteral("Usuń"), this);
    btnUsun->setObjectName(QStringLiteral("btnUsun"));
    for (QPushButton *b : {btnDodaj, btnEdytuj, btnUsun})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(btnDodaj, &QPushButton::clicked, this, &T_frameUzytkownicy::actDodajExecute);
    connect(btnEdytuj, &QPushButton::clicked, this, &T_frameUzytkownicy::actEdytujExecute);
    connect(btnUsun, &QPushButton::clicked, this, &T_frameUzytkownicy::actUsunExecute);
    // A double click reaches the edit even when the button is disabled, so actEdytujExecute checks
    // the rule itself.
    connect(grid, &QTableView::doubleClicked, this, &T_frameUzytkownicy::actEdytujExecute);
    // setModel creates the selection model, so this connection has to come after it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &T_frameUzytkownicy::updateActions);
    // Last, because it sets the selection and the state of buttons created above.
    refresh();
}

T_frameUzytkownicy::~T_frameUzytkownicy()
{
    // Drops whatever is still open in the page's own transaction. The error is swallowed because
    // an exception must not leave a destructor.
    if (m_ownTr && m_ownTr->isActive()) {
        try {
            m_ownTr->rollback();
        } catch (const fdb::DbError &) {
        }
    }
}

// The dialog gets its own copy of the record; *row is overwritten only on acceptance, so a
// cancelled edit leaves it as it was.
bool T_frameUzytkownicy::editOperator(OperatorRecord *row)
{
    T_frmUzytkownikDodaj window(this);
    window.AssignDatasetAndTransaction(*row, *m_tr);
    if (window.ShowModal() != QDialog::Accepted)
        return false;
    *row = window.record();
    return true;
}

const OperatorRecord *T_frameUzytkownicy::currentRecord() const
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? m_model->row(current.row()) : nullptr;
}

bool T_frameUzytkownicy::selectOperator(int id)
{
    for (int i = 0; i < m_model->rows().size(); ++i) {
        if (m_model->rows().at(i).IDUZYTKOWNIKA == id) {
            grid->setCurrentIndex(m_model->index(i, OperatorsModel::NameColumn));
            // Called directly because currentRowChanged is not sent when the row was already
            // current.
            updateActions();
            return true;
        }
    }
    return false;
}

void T_frameUzytkownicy::refresh()
{
    // The id is taken before the reload, since setRows replaces the record this pointer leads to.
    const OperatorRecord *current = currentRecord();
    const int id = current ? current->IDUZYTKOWNIKA : 0;
    try {
        m_model->setRows(OperatorRepository(*m_tr).list());
        // Ends the page's own transaction after the read, so it is not held open while the list is
        // merely shown.
        if (m_ownTr)
            m_ownTr->commit();
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się odczytać listy operatorów.\n") + e.message());
    }
    // When the earlier operator is no longer listed, or none was selected, the first row becomes
    // current. An empty list has no current row.
    if (!selectOperator(id) && m_model->rowCount() > 0)
        grid->setCurrentIndex(m_model->index(0, OperatorsModel::NameColumn));
    updateActions();
}

// The row may be null when nothing is selected. Deleting also depends on how many operators are
// listed.
void T_frameUzytkownicy::updateActions()
{
    const TUzytkownik &user = m_session.currentOperator();
    const OperatorRecord *row = currentRecord();
    btnDodaj->setEnabled(OperatorsPage::canAdd(user));
    btnEdytuj->setEnabled(OperatorsPage::canEdit(row, user));
    btnUsun->setEnabled(OperatorsPage::canDelete(row, m_model->rowCount(), user));
}

// In a caller's transaction the change stays pending until the caller commits it.
void T_frameUzytkownicy::changed()
{
    if (m_ownTr && m_ownTr->isActive())
        m_ownTr->commit();
}

void T_frameUzytkownicy::actDodajExecute()
{
    if (!OperatorsPage::canAdd(m_session.currentOperator()))
        return;
    try {
        OperatorRepository repo(*m_tr);
        // Starts the new record from the rights of the logged-in operator; insert writes it only
        // after the dialog is accepted.
        OperatorRecord row = repo.append(m_session.currentOperator().Rights());
        if (!editOperator(&row)) {
            // Cancelling undoes what was done so far in the page's own transaction; a caller's is
            // left untouched.
            if (m_ownTr)
                m_ownTr->rollback();
            return;
        }
        repo.insert(row);
        changed();
        refresh();
        // refresh returns to the operator selected before, so the new one has to be selected
        // afterwards.
        selectOperator(row.IDUZYTKOWNIKA);
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się dodać operatora.\n") + e.message());
    }
}

void T_frameUzytkownicy::actEdytujExecute()
{
    const OperatorRecord *current = currentRecord();
    if (!OperatorsPage::canEdit(current, m_session.currentOperator()))
        return;
    // A copy, because refresh replaces the rows that current points into.
    OperatorRecord row = *current;
    try {
        if (!editOperator(&row)) {
            if (m_ownTr)
                m_ownTr->rollback();
            return;
        }
        OperatorRepository(*m_tr).update(row);
        changed();
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się zapisać danych operatora.\n") + e.message());
        // After a failed write neither the logged-in operator nor the list is touched.
        return;
    }
    if (row.IDUZYTKOWNIKA == m_session.currentOperator().UserID()) {
        // The logged-in operator edited themselves: the program works with the new data at once.
        m_session.currentOperator().Assign(row.toUser());
    }
    // Runs after the logged-in operator was updated, so the buttons are set by the new rights.
    refresh();
}

void T_frameUzytkownicy::actUsunExecute()
{
    const OperatorRecord *current = currentRecord();
    if (!current)
        return;
    // Tested before canDelete, so the operator reads why the last entry stays instead of getting
    // no answer.
    if (m_model->rowCount() == 1) {
        ShowInformation(OperatorsPage::onlyOperatorMessage());
        return;
    }
    if (!OperatorsPage::canDelete(current, m_model->rowCount(), m_session.currentOperator()))
        return;
    // Copied before the question, because the id is still needed after the dialog has run.
    const OperatorRecord row = *current;
    // Has to be set before the dialog that is to carry this caption.
    messageBoxes().setCaptionOverride(OperatorsPage::deleteCaption());
    if (ShowMessageDialog(OperatorsPage::deleteQuestion(row.NAZWISKO), MsgDlgType::mtConfirmation,
                          {mbYes, mbNo})
        != mrYes)
        return;
    try {
        OperatorRepository(*m_tr).markDeleted(row.IDUZYTKOWNIKA);
        changed();
    } catch (const fdb::DbError &e) {
        ShowInformation(QStringLiteral("Nie udało się usunąć operatora.\n") + e.message());
        return;
    }
    // If the deleted id is no longer listed, the selection moves to the first row.
    refresh();
}
