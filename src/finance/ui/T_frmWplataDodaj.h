#pragma once

#include "core/Money.h"
#include "finance/payments/Wplaty.h"
#include "ui/records/RecordEditorWindow.h"

class GuardianChoice;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

// The payment dialog: a payment from a guardian (type 1), a settlement of a liability from the
// guardian's advances (type 9, "Zapłać zaliczką") or a refund to the guardian (type 10, entered
// positive and stored negative). It is given the entry it edits (a new one with its proposed
// values, or a stored hand-made one) and writes it through the payment writer on OK, with the
// activity-log entry of its kind; the checks of its OK are the writer's, shown together.
class T_frmWplataDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // With a transaction of its own (the main window's "Dodaj wpłatę").
    explicit T_frmWplataDodaj(FacilitySession &session, QWidget *owner = nullptr);
    // In the account window's ledger transaction, which its owner commits.
    T_frmWplataDodaj(FacilitySession &session, fdb::Transaction &borrowed, QWidget *owner = nullptr);

    // A value above 0 fixes the guardian (its choice and picker disabled); 0 leaves it free.
    void setIdOpiekuna(int idOpiekuna);
    int IdOpiekuna() const;
    // The chosen guardian's name; empty when none is chosen.
    QString NazwiskoOpiekuna() const;
    // Above 0 it limits the amount and shows "(maksymalnie 120,00 zł)"; 0 or less hides it.
    void setMaxKwota(Money maxKwota);
    Money MaxKwota() const { return fMaxKwota; }
    // Relabels the dialog and reloads the description suggestions.
    void setTypOperacji(int typOperacji);
    int TypOperacji() const { return fTypOperacji; }
    // The entry to edit: `w` as stored (a refund negative); `idFinanse` 0 for a new entry.
    // Sets the type and the guardian too.
    void setWpis(const ManualEntry &w, int idFinanse = 0);
    // What the dialog holds now, with the amount as it will be stored.
    ManualEntry wpis() const;

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    void init();
    void fillDescriptions(fdb::Transaction &tr);

    int fIdOpiekuna = 0;
    Money fMaxKwota;
    QString fNazwaOperacji;
    int fTypOperacji = 1;
    int m_idFinanse = 0;
    QString m_opis;

    GuardianChoice *m_opiekun;
    QLabel *lblKwota;
    QDoubleSpinBox *seKwota;
    QLabel *lblMaxKwota;
    QLabel *lblOpis;
    QComboBox *cbxOpis;
    QLabel *lblDataOperacji;
    QDateEdit *deDataOperacji;
    QLabel *lblDataRozliczenia;
    QDateEdit *deDataRozliczenia;
};
