#pragma once

#include "finance/fees/FeeTypeRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QLineEdit;
class QRadioButton;

// "Dodawanie/edycja kategorii opłat": the name and whether the category adds to the report's
// total or is subtracted from it.
class T_frmSlownikKategoriiOplatDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A new category (adding) when `idKategorii` is 0.
    T_frmSlownikKategoriiOplatDodaj(FacilitySession &session, int idKategorii, QWidget *owner = nullptr);

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    int m_idKategorii;
    FeeCategoryRecord m_kategoria;
    QLineEdit *edNazwaKategorii;
    QRadioButton *rbDodac;
    QRadioButton *rbOdjac;
};
