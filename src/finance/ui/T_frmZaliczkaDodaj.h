#pragma once

#include "finance/payments/Zaliczki.h"
#include "ui/records/RecordEditorWindow.h"

class GuardianChoice;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;

// "Dodawanie / edycja zaliczki od opiekuna": the amount, purpose and date of an advance and the
// guardian who paid it. OK checks as the advance rules do (all texts together) and saves the
// advance; the purpose is remembered as the next one proposed.
class T_frmZaliczkaDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    explicit T_frmZaliczkaDodaj(FacilitySession &session, QWidget *owner = nullptr);
    // In the account window's ledger transaction, which its owner commits.
    T_frmZaliczkaDodaj(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner = nullptr);

    // Fills the fields and selects ParentID; with ParentID above 0 the guardian is fixed.
    // `idZaliczki` above 0: the stored advance being edited.
    void SetZaliczka(const TZaliczka &zaliczka, int idZaliczki = 0);
    // The chosen guardian, the amount, purpose and date; AmountLeft and AmountSpent as given.
    TZaliczka GetZaliczka() const;

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    void init();

    TZaliczka m_zaliczka;
    int m_idZaliczki = 0;
    GuardianChoice *m_opiekun;
    QDoubleSpinBox *seKwotaZaliczki;
    QLineEdit *edCelZaliczki;
    QDateEdit *deDataWplaty;
};
