#pragma once

#include "finance/payments/PaymentTypeRepository.h"
#include "ui/records/RecordEditorWindow.h"

class QLineEdit;

// "Dodawanie/edycja typu wpłaty": the payment title, in the dictionary window's transaction.
class T_frmTypyWplatDodaj : public RecordEditorWindow
{
    Q_OBJECT

public:
    // A new title when `idTypuWplaty` is 0.
    T_frmTypyWplatDodaj(FacilitySession &session, fdb::Transaction &borrowed, int idTypuWplaty,
                        QWidget *owner = nullptr);

protected:
    void loadRecord(fdb::Transaction &tr) override;
    QString Validate() override;
    int Save(fdb::Transaction &tr) override;

private:
    PaymentTypeRecord m_typ;
    QLineEdit *edTytulWplaty;
};
