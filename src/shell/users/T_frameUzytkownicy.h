#pragma once

#include "core/users/OperatorRepository.h"

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>

class FacilitySession;
class QPushButton;
class QTableView;

namespace fdb {
class Transaction;
}

// The operators as the page lists them: one column, "Nazwisko / nazwa operatora".
class OperatorsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn = 0,
        ColumnCount
    };
    enum Role {
        IdRole = Qt::UserRole + 1
    };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<OperatorRecord> &rows);
    const QList<OperatorRecord> &rows() const { return m_rows; }
    const OperatorRecord *row(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<OperatorRecord> m_rows;
};

// The page "Użytkownicy" of the program settings window: the operators, with "Dodaj", "Edytuj"
// and "Usuń", as the session's operator may use them. Its changes are made in the settings
// window's transaction, which that window commits on its OK and rolls back on cancel. Without a
// transaction the page works in one of its own on the session's connection and commits each change
// at once.
class T_frameUzytkownicy : public QWidget
{
    Q_OBJECT

public:
    explicit T_frameUzytkownicy(FacilitySession &session, fdb::Transaction *tr = nullptr,
                                QWidget *parent = nullptr);
    ~T_frameUzytkownicy() override;

    // Reads the list again (the current row stays on the same operator when it is still there).
    void refresh();
    const OperatorRecord *currentRecord() const;
    bool selectOperator(int id);

    QTableView *grid = nullptr;
    QPushButton *btnDodaj = nullptr;
    QPushButton *btnEdytuj = nullptr;
    QPushButton *btnUsun = nullptr;
    OperatorsModel *model() const { return m_model; }

public Q_SLOTS:
    void actDodajExecute();
    void actEdytujExecute();
    void actUsunExecute();
    void updateActions();

private:
    void changed();
    // Opens "Dodawanie / edycja danych operatora" on *row; true on OK with the edited row in it.
    bool editOperator(OperatorRecord *row);

    FacilitySession &m_session;
    std::unique_ptr<fdb::Transaction> m_ownTr;
    fdb::Transaction *m_tr;
    OperatorsModel *m_model;
};
