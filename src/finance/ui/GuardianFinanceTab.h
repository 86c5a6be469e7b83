#pragma once

#include "core/users/TRights.h"
#include "finance/payments/LedgerRepository.h"
#include "finance/payments/OstatnieWybory.h"
#include "finance/payments/Wplaty.h"
#include "records/ui/GuardianWindowTabs.h"
#include "ui/grid/RecordTableModel.h"

class MonthRangeFilter;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class T_frmWplataDodaj;

// The account window's "Finanse (F3)" tab: the guardian's ledger (filtered by a range of months by
// settlement or operation date, carry-overs hidden by default), the sum of its amounts and the
// guardian's undisposed advances, with payments, refunds, "Zapłać zaliczką", edits and deletes of
// hand-made entries, blocking and unblocking, the advance issues of a settlement and "Przelicz
// miesiąc" for this guardian. Everything is written in the window's ledger transaction, committed
// (kept open) after each change.
class GuardianFinanceTab : public GuardianWindowTab
{
    Q_OBJECT

public:
    GuardianFinanceTab(FacilitySession &session, const GuardianWindowContext &context,
                       QWidget *parent = nullptr);

    void reload() override;
    void setDateRange(const QDate &from, const QDate &to) override;
    Grid *grid() const override { return m_grid; }

    void actDodajWplateExecute();
    void actEdytujExecute();
    void actUsunExecute();
    void actZaplacZaliczkaExecute();
    void actZwrocSrodkiExecute();
    void actZablokujExecute();
    void actOdblokujExecute();
    void actPrzeliczMiesiacExecute();
    void actPokazZuzyteZaliczkiExecute();

private:
    std::optional<LedgerRow> current() const;
    void reloadAndLocate(int key);
    void updateActions();
    // A new entry of `typ` with the proposed description and amount, edited in the payment dialog.
    void addEntry(int typ, const QString &opis, Money kwota, Money maxKwota);
    void addWithRight(TRights prawo, int typ, OstatnieWybory::Rodzaj opis);
    // The dialog on `okno`'s entry; after OK the change is committed and its row shown.
    void runDialog(T_frmWplataDodaj &okno);
    bool commitLedger();
    LedgerAuthor author() const;

    RecordTableModel<LedgerRow> *m_model;
    Grid *m_grid;
    MonthRangeFilter *m_zakres;
    QComboBox *cbxWgDaty;
    QCheckBox *cbIgnorujSalda;
    QLabel *lblZaliczki;
    Money m_zaliczki;
    QPushButton *btnDodajWplate;
    QPushButton *btnEdytuj;
    QPushButton *btnUsun;
    QPushButton *btnZaplacZaliczka;
    QPushButton *btnZwrocSrodki;
    QPushButton *btnPokazZuzyteZaliczki;
    QPushButton *btnPrzeliczMiesiac;
    QPushButton *btnDrukujListe;
    QPushButton *btnRozliczenie;
    QAction *actZablokuj;
    QAction *actOdblokuj;
};

// Registers the "Finanse" and "Zaliczki" tabs for the guardian account window.
void registerGuardianFinanceTabs();
