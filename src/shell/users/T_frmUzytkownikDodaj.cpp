/*
 * Edits a copy of one operator's row: name, password, rights tree and the groups assigned to the
 * operator. AssignDatasetAndTransaction must be called first to load the row, its groups and the
 * tree; the controls then hold the edits until OK. The tree widget mirrors a RightsTree node by
 * node, and that model, not the widget, decides whether a tick is accepted. OK validates, saves
 * the groups in the caller's transaction, and only then writes the edits into the row that
 * record() returns. Cancel leaves that row as it was loaded.
 */
#include "T_frmUzytkownikDodaj.h"

#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "ui/messages/MessageBoxService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int NameLength = 40; // UZYTKOWNICY.NAZWISKO

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

T_frmUzytkownikDodaj::T_frmUzytkownikDodaj(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("T_frmUzytkownikDodaj"));
    setWindowTitle(QStringLiteral("Dodawanie / edycja danych operatora"));
    resize(560, 640);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtNazwisko = new QLineEdit(this);
    edtNazwisko->setObjectName(QStringLiteral("edtNazwisko"));
    // A longer name typed or pasted is cut at 40 characters, so the text fits the column.
    edtNazwisko->setMaxLength(NameLength);
    edtDotychczasoweHaslo = passwordEdit(this, "edtDotychczasoweHaslo");
    cbxZmianaHasla = new QCheckBox(QStringLiteral("Zmiana / ustawienie hasła:"), this);
    cbxZmianaHasla->setObjectName(QStringLiteral("cbxZmianaHasla"));
    edtNoweHaslo = passwordEdit(this, "edtNoweHaslo");
    edtPowtorzHaslo = passwordEdit(this, "edtPowtorzHaslo");
    form->addRow(QStringLiteral("Nazwisko / nazwa operatora:"), edtNazwisko);
    form->addRow(QStringLiteral("dotychczasowe hasło:"), edtDotychczasoweHaslo);
    form->addRow(cbxZmianaHasla);
    form->addRow(QStringLiteral("nowe hasło:"), edtNoweHaslo);
    form->addRow(QStringLiteral("powtórz nowe hasło:"), edtPowtorzHaslo);
    layout->addLayout(form);

    pcStrony = new QTabWidget(this);
    pcStrony->setObjectName(QStringLiteral("pcStrony"));
    tlPrawa = new QTreeWidget(pcStrony);
    tlPrawa->setObjectName(QStringLiteral("tlPrawa"));
    tlPrawa->setColumnCount(1);
    tlPrawa->setHeaderLabels({QStringLiteral("Uprawnienia operatora")});
    tlPrawa->header()->setStretchLastSection(true);
    pcStrony->addTab(tlPrawa, QStringLiteral("Uprawnienia"));

    pcGrupy = new QTabWidget(pcStrony);
    pcGrupy->setObjectName(QStringLiteral("pcGrupy"));
    lbGrupyAktywne = new QListWidget(pcGrupy);
    lbGrupyAktywne->setObjectName(QStringLiteral("lbGrupyAktywne"));
    lbGrupyArchiwalne = new QListWidget(pcGrupy);
    lbGrupyArchiwalne->setObjectName(QStringLiteral("lbGrupyArchiwalne"));
    pcGrupy->addTab(lbGrupyAktywne, QStringLiteral("Grupy aktywne"));
    pcGrupy->addTab(lbGrupyArchiwalne, QStringLiteral("Grupy archiwalne (usunięte)"));
    auto *groupsPage = new QWidget(pcStrony);
    auto *groupsLayout = new QVBoxLayout(groupsPage);
    groupsLayout->addWidget(
        new QLabel(QStringLiteral("Grupy dzieci, którymi operator zarządza (grupy własne):"), groupsPage));
    groupsLayout->addWidget(pcGrupy);
    pcStrony->addTab(groupsPage, QStringLiteral("Grupy własne"));
    layout->addWidget(pcStrony, 1);

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnAnuluj = buttons->addButton(QStringLiteral("&Anuluj"), QDialogButtonBox::RejectRole);
    btnAnuluj->setObjectName(QStringLiteral("btnAnuluj"));
    layout->addWidget(buttons);

    // Creation: who may change rights and groups, the first pages shown.
    const TUzytkownik &current = currentUser();
    // These are the rights of the logged-in operator, not of the one being edited, and they are
    // read once, when the window is built.
    tlPrawa->setEnabled(current.HaveRight(TRights::ur_ZmianaUprawnienUzytkownika));
    const bool groups = current.HaveRight(TRights::ur_ZmianaUpowaznionychDoGrupyPrzedszkolnej);
    lbGrupyAktywne->setEnabled(groups);
    // Both lists are switched together; btnOKClick relies on this when it tests just the active
    // list before saving the two.
    lbGrupyArchiwalne->setEnabled(groups);
    pcStrony->setCurrentIndex(0);
    pcGrupy->setCurrentIndex(0);
    // toggled fires on a change only, so the state matching the unticked box has to be set by
    // hand.
    edtNoweHaslo->setEnabled(false);
    edtPowtorzHaslo->setEnabled(false);

    connect(cbxZmianaHasla, &QCheckBox::toggled, this, [this](bool on) {
        edtNoweHaslo->setEnabled(on);
        edtPowtorzHaslo->setEnabled(on);
    });
    connect(btnOK, &QPushButton::clicked, this, &T_frmUzytkownikDodaj::btnOKClick);
    connect(btnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &T_frmUzytkownikDodaj::btnOKClick);
    // itemChanged also fires when code alters an item, so showTree and onItemChanged raise
    // m_syncing around their own changes.
    connect(tlPrawa, &QTreeWidget::itemChanged, this, &T_frmUzytkownikDodaj::onItemChanged);
}

// The row is copied, but the transaction is kept by pointer and used again on OK, so it must
// outlive its use by this window. The groups are read before the operator data is shown; if
// reading throws, GetUserData has not run.
void T_frmUzytkownikDodaj::AssignDatasetAndTransaction(const OperatorRecord &row, fdb::Transaction &tr)
{
    m_row = row;
    m_tr = &tr;
    OperatorRepository repo(tr);
    m_active = repo.groups(row.IDUZYTKOWNIKA, false);
    m_archived = repo.groups(row.IDUZYTKOWNIKA, true);
    fillGroups(lbGrupyAktywne, m_active);
    fillGroups(lbGrupyArchiwalne, m_archived);
    GetUserData();
}

// Item i must stay groups[i], because readGroups matches them by position. Sorting the list widget
// would assign ticks to the wrong groups.
void T_frmUzytkownikDodaj::fillGroups(QListWidget *list, const QList<GroupChoice> &groups)
{
    list->clear();
    for (const GroupChoice &g : groups) {
        auto *item = new QListWidgetItem(g.NAZWAGRUPY, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(g.Checked ? Qt::Checked : Qt::Unchecked);
    }
}

// Takes the list by value and returns that copy with the ticks from the widget, so m_active and
// m_archived keep what was loaded. The loop stops at the shorter of the two.
QList<GroupChoice> T_frmUzytkownikDodaj::readGroups(const QListWidget *list, QList<GroupChoice> groups)
{
    for (int i = 0; i < groups.size() && i < list->count(); ++i)
        groups[i].Checked = list->item(i)->checkState() == Qt::Checked;
    return groups;
}

// The tree model receives the address of fEditedUser, a member, so the pointer stays valid across
// reloads. Both operators have to be set before RightsToTree builds the nodes, and showTree can
// copy them only after that.
void T_frmUzytkownikDodaj::GetUserData()
{
    fEditedUser = TUzytkownik();
    fEditedUser.Assign(m_row.toUser());
    edtNazwisko->setText(m_row.NAZWISKO);
    m_tree.setEditedUser(&fEditedUser);
    m_tree.setLoggedUser(&currentUser());
    m_tree.RightsToTree();
    showTree();
    // Operator 1 gets a different heading here; whether a right can be ticked is decided by the
    // nodes' Enabled flag and by setChecked.
    tlPrawa->setHeaderLabels({m_row.IDUZYTKOWNIKA == 1
                                  ? QStringLiteral("Uprawnienia operatora głównego (nie można zmienić)")
                                  : QStringLiteral("Uprawnienia operatora")});
}

// Rebuilds the widget from the model, with m_items[i] as the item of node i. A parent must come
// before its children: a node with Parent 0 is attached to m_items.at(0), which has to be there
// already. Parent below 0 means a top-level item.
void T_frmUzytkownikDodaj::showTree()
{
    // Setting text, data, flags and ticks raises itemChanged, which would send half-built items
    // back into the model.
    m_syncing = true;
    tlPrawa->clear();
    m_items.clear();
    for (int i = 0; i < m_tree.count(); ++i) {
        const RightsTree::Node &n = m_tree.at(i);
        QTreeWidgetItem *item = n.Parent < 0 ? new QTreeWidgetItem(tlPrawa)
                                             : new QTreeWidgetItem(m_items.at(n.Parent));
        item->setText(0, n.Text);
        item->setData(0, Qt::UserRole, n.Right);
        Qt::ItemFlags flags = Qt::ItemIsSelectable;
        if (n.Enabled)
            flags |= Qt::ItemIsEnabled;
        // Group nodes get no check state, so they are drawn without a box and serve as headings.
        if (!n.isGroup()) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(0, n.Checked ? Qt::Checked : Qt::Unchecked);
        }
        item->setFlags(flags);
        m_items.append(item);
    }
    tlPrawa->expandAll();
    m_syncing = false;
}

// Passes a user's tick to the model. Changes made by the code itself, other columns, unknown items
// and group nodes are ignored.
void T_frmUzytkownikDodaj::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_syncing || column != 0)
        return;
    const int index = int(m_items.indexOf(item));
    if (index < 0 || m_tree.at(index).isGroup())
        return;
    const bool wanted = item->checkState(0) == Qt::Checked;
    if (!m_tree.setChecked(index, wanted)) {
        // The rules refuse the change: the item shows the state the operator keeps.
        m_syncing = true;
        item->setCheckState(0, m_tree.at(index).Checked ? Qt::Checked : Qt::Unchecked);
        m_syncing = false;
    }
}

// The bounds test also covers a call before the tree is shown, when m_items is still empty.
QTreeWidgetItem *T_frmUzytkownikDodaj::rightItem(TRights right) const
{
    const int index = m_tree.indexOf(right);
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Does no checking of its own, so btnOKClick must validate first; that is also why the current
// password is not filled in here. The name and password for fEditedUser are taken from the row
// after apply, so both objects agree on what was stored.
void T_frmUzytkownikDodaj::SetUserData()
{
    OperatorEditInput in;
    in.Name = edtNazwisko->text();
    in.ChangePassword = cbxZmianaHasla->isChecked();
    in.NewPassword = edtNoweHaslo->text();
    in.RepeatPassword = edtPowtorzHaslo->text();
    const QString rights = m_tree.TreeToRights();
    OperatorEdit::apply(m_row, in, rights);
    fEditedUser.setUserName(m_row.NAZWISKO);
    fEditedUser.setUserPassword(m_row.HASLO);
}

// The order matters: validation compares with the row's stored password, which SetUserData may
// replace, and the groups are saved before the row is touched.
void T_frmUzytkownikDodaj::btnOKClick()
{
    OperatorEditInput in;
    in.Name = edtNazwisko->text();
    in.ChangePassword = cbxZmianaHasla->isChecked();
    in.NewPassword = edtNoweHaslo->text();
    in.RepeatPassword = edtPowtorzHaslo->text();
    in.CurrentPassword = edtDotychczasoweHaslo->text();
    const QString message = OperatorEdit::Validate(in, m_row.HASLO, currentUser());
    if (!message.isEmpty()) {
        ShowInformation(message);
        return;
    }
    // Without a bound transaction the groups are skipped and the row alone is updated.
    if (m_tr) {
        try {
            // Active and archived groups go into one saveGroups call as a single joined list.
            OperatorRepository repo(*m_tr);
            // Lists the logged-in operator may not change keep what was read.
            if (lbGrupyAktywne->isEnabled())
                repo.saveGroups(readGroups(lbGrupyAktywne, m_active)
                                + readGroups(lbGrupyArchiwalne, m_archived));
        } catch (const fdb::DbError &e) {
            // The window stays open with the row unchanged, so the user can try again or cancel.
            // Nothing is rolled back here, since the transaction belongs to the caller.
            ShowInformation(QStringLiteral("Nie udało się zapisać grup operatora.\n") + e.message());
            return;
        }
    }
    // Runs before accept(), so record() already holds the edited row when the caller sees the
    // dialog accepted.
    SetUserData();
    accept();
}
