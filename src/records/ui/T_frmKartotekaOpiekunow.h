#pragma once

#include "records/guardians/GuardianRepository.h"
#include "ui/records/RecordListWindow.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;
class T_frmKartotekaOpiekunowDodaj;

// "Opiekunowie": the guardian accounts with their persons, children and balances, the balance
// filters, the archive with restoring and the permanent removal; also the guardian picker
// (pickGuardian) and the add-and-save mode the child window uses to give a child a new guardian.
// Without ur_KartotekaOpiekunow_FinansePrzegladanie the balances are neither shown nor offered (nor
// filtered on), whatever layout the operator stored.
class T_frmKartotekaOpiekunow : public RecordList<GuardianListItem>
{
    Q_OBJECT

public:
    explicit T_frmKartotekaOpiekunow(FacilitySession &session, QWidget *owner = nullptr);

    // The account to make current at the next load (the window then keeps no stored range).
    void locateOnNextLoad(int idOpiekuna) { fIdOpiekunaToLocate = idOpiekuna; }
    // The current account, 0 without one.
    int IdOpiekuna() const { return currentKey(); }
    void setIdOpiekuna(int idOpiekuna);
    // The account window opened from here does not change the account's children.
    void ZablokujEdycjeDzieci(bool on = true) { m_zablokujEdycjeDzieci = on; }
    // Add-and-save: a new account in the account window, which opens its person dialog at once;
    // the new account's key when it was saved, nothing otherwise. The list need not be shown.
    std::optional<int> DodajIZapisz();

public Q_SLOTS:
    void actPrzeniesDoArchiwumExecute();
    void actPrzywrocExecute();
    void actDodajWplateExecute();
    void actUsunBezpowrotnieExecute();

protected:
    void DeclareStoredComponents() override;
    void LoadControlsState() override;
    void SaveControlsState() override;
    void loadRows() override;
    void afterUpdateActions() override;

private:
    static RecordListDeclaration<GuardianListItem> declaration(T_frmKartotekaOpiekunow *list);
    bool archiwum() const;
    GuardianListFilter filter() const;
    std::unique_ptr<T_frmKartotekaOpiekunowDodaj> accountWindow(int idOpiekuna);
    void applyColumnRights();
    void updateCaptions();
    void mark(bool zArchiwum, TRights right, const QString &question, const QString &caption,
              void (GuardianRepository::*write)(int));

    QCheckBox *cbPokazTylko;
    QComboBox *cbxZnakSalda;
    QComboBox *cbxRodzajSalda;
    QCheckBox *cbZakresSalda;
    QComboBox *cbxMiesiacPoczatkowy;
    QSpinBox *seRokNaleznosciPoczatkowy;
    QComboBox *cbxMiesiacKoncowy;
    QSpinBox *seRokNaleznosciKoncowy;
    QToolButton *btnOkresSalda;
    QPushButton *btnDodajWplate;
    QPushButton *btnKartaRodzica;
    QPushButton *btnWyslijMaila;
    int fIdOpiekunaToLocate = 0;
    bool m_zablokujEdycjeDzieci = false;
    bool m_dodajIZapisz = false;
    bool m_stateRestored = false;
};

// The guardian picker: the list as a picker positioned on `current`; the chosen account's key.
// `zablokujEdycjeDzieci`: the account window opened from the picker leaves the children alone.
std::optional<int> pickGuardian(QWidget *parent, FacilitySession &session, std::optional<int> current = {},
                                bool zablokujEdycjeDzieci = false);
