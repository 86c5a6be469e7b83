#pragma once

#include "core/users/OperatorRepository.h"
#include "core/users/RightsTree.h"
#include "core/users/TUzytkownik.h"
#include "ui/windows/TfrmBaseForm.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace fdb {
class Transaction;
}

// "Dodawanie / edycja danych operatora": name, password, rights and the operator's own groups.
// It edits a copy of one operator row; on OK the group assignments are written in the given
// transaction and record() holds the edited row for the caller to store. Nothing is committed
// here: the settings window commits or rolls back.
class T_frmUzytkownikDodaj : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmUzytkownikDodaj(QWidget *owner = nullptr);

    // Binds the window to a row and its transaction and loads everything (groups, operator, tree).
    // Throws fdb::DbError when the groups cannot be read.
    void AssignDatasetAndTransaction(const OperatorRecord &row, fdb::Transaction &tr);

    // The row as OK left it.
    const OperatorRecord &record() const { return m_row; }
    const TUzytkownik &EditedUser() const { return fEditedUser; }

    // The controls, for tests and the window gallery.
    QLineEdit *edtNazwisko = nullptr;
    QLineEdit *edtDotychczasoweHaslo = nullptr;
    QCheckBox *cbxZmianaHasla = nullptr;
    QLineEdit *edtNoweHaslo = nullptr;
    QLineEdit *edtPowtorzHaslo = nullptr;
    QTabWidget *pcStrony = nullptr;
    QTabWidget *pcGrupy = nullptr;
    QTreeWidget *tlPrawa = nullptr;
    QListWidget *lbGrupyAktywne = nullptr;
    QListWidget *lbGrupyArchiwalne = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnAnuluj = nullptr;

    // The tree item of a right (null when it is not in the tree).
    QTreeWidgetItem *rightItem(TRights right) const;

public Q_SLOTS:
    void btnOKClick();

private:
    void GetUserData();
    void SetUserData();
    void showTree();
    void onItemChanged(QTreeWidgetItem *item, int column);
    static void fillGroups(QListWidget *list, const QList<GroupChoice> &groups);
    static QList<GroupChoice> readGroups(const QListWidget *list, QList<GroupChoice> groups);

    TUzytkownik fEditedUser;
    RightsTree m_tree;
    QList<QTreeWidgetItem *> m_items; // by tree node index
    OperatorRecord m_row;
    fdb::Transaction *m_tr = nullptr;
    QList<GroupChoice> m_active;
    QList<GroupChoice> m_archived;
    bool m_syncing = false;
};
