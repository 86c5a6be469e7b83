#pragma once

#include "finance/payments/Zaliczki.h"
#include "ui/grid/RecordTableModel.h"
#include "ui/windows/TfrmBaseForm.h"

#include <memory>

class FacilitySession;
class Grid;
class QLabel;
class QPushButton;

namespace fdb {
class Transaction;
}

// "Rozdysponowane zaliczki": the issues that paid one ledger entry (payment mode), or the issues
// of one advance (advance mode), with their total. "U&suń" deletes the current issue after the
// question; the database gives its amount back to the advance and lowers (or deletes) the entry
// it paid. The window works in the transaction it is given (the account window's ledger
// transaction, committed by the opener) or in one of its own, committed when it closes.
class T_frmZuzyteZaliczki : public TfrmBaseForm
{
    Q_OBJECT

public:
    T_frmZuzyteZaliczki(FacilitySession &session, QWidget *owner = nullptr);
    ~T_frmZuzyteZaliczki() override;

    // The transaction to work in; none: one of the window's own.
    void setTransaction(fdb::Transaction *tr) { m_borrowed = tr; }
    // Payment mode: the issues that paid the ledger entry `aIdWplaty`.
    void SetIdWplaty(int aIdWplaty, const QString &aOpis, const QDate &aDataWplaty);
    // Advance mode: the issues of the advance `aIdZaliczki`.
    void SetIdZaliczki(int aIdZaliczki, const QString &aCel, const QDate &aDataZaliczki);
    // Something was deleted: the opener reloads its ledger and advances.
    bool zmieniono() const { return m_zmieniono; }

    void actUsunExecute();

public Q_SLOTS:
    void done(int result) override;

private:
    fdb::Transaction &tr();
    void reload();
    // The header ("Wpłata z dnia: " and the date), the description and the mode's columns (the
    // others of the four hidden; "Kwota" always shows).
    void pokaz(const QString &naglowek, const QDate &data, const QString &opis, const QList<int> &kolumny);

    FacilitySession &m_session;
    fdb::Transaction *m_borrowed = nullptr;
    std::unique_ptr<fdb::Transaction> m_own;
    int m_idWplaty = 0;
    int m_idZaliczki = 0;
    bool m_zmieniono = false;
    RecordTableModel<AdvanceIssueRecord> *m_model;
    QLabel *lblNaglowek;
    QLabel *lblOpis;
    Grid *m_grid;
    QPushButton *btnUsun;
    QPushButton *btnOK;
};
