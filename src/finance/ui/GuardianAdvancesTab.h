#pragma once

#include "finance/payments/Zaliczki.h"
#include "records/ui/GuardianWindowTabs.h"
#include "ui/grid/RecordTableModel.h"

class MonthRangeFilter;
class QCheckBox;
class QPushButton;

// The account window's "Zaliczki (F4)" tab: the guardian's advances (received in a range of months,
// settled ones hidden on demand) with their sums, adding, editing and deleting an advance, returning
// its rest and the window of its issues. Written in the window's ledger transaction, committed
// (kept open) after each change.
class GuardianAdvancesTab : public GuardianWindowTab
{
    Q_OBJECT

public:
    GuardianAdvancesTab(FacilitySession &session, const GuardianWindowContext &context,
                        QWidget *parent = nullptr);

    void reload() override;
    void setDateRange(const QDate &from, const QDate &to) override;
    Grid *grid() const override { return m_grid; }

    void actDodajZaliczkeExecute();
    void actEdytujZaliczkeExecute();
    void actUsunZaliczkeExecute();
    void actZwrocZaliczkeExecute();
    void actPokazWydaniaExecute();

private:
    std::optional<AdvanceRecord> current() const;
    void reloadAndLocate(int key);
    void updateActions();
    void edit(const TZaliczka &z, int idZaliczki);
    void afterChange(int key);

    RecordTableModel<AdvanceRecord> *m_model;
    Grid *m_grid;
    MonthRangeFilter *m_zakres;
    QCheckBox *cbUkryjRozliczone;
    QPushButton *btnDodajZaliczke;
    QPushButton *btnEdytujZaliczke;
    QPushButton *btnUsunZaliczke;
    QPushButton *btnZwrocZaliczke;
    QPushButton *btnPokazWydania;
    QPushButton *btnDrukuj;
};
