#pragma once

#include "ui/windows/TfrmBaseForm.h"

class QLineEdit;

// "Dodawanie / edycja rachunku bankowego opiekuna": the number of a guardian's bank account. "&OK"
// closes only with a number typed; whether it may be stored is the caller's (a number is stored
// once over all guardians).
class T_frmDodawanieRachunkuBankowego : public TfrmBaseForm
{
    Q_OBJECT

public:
    explicit T_frmDodawanieRachunkuBankowego(QWidget *owner = nullptr);

    QString NrKonta() const;
    void setNrKonta(const QString &nr);
    // The number normalised as the database keeps it (RAWIBAN).
    QString RAWIBAN() const;
    // False, with the message shown and the focus in the field, when no number is typed.
    bool Validate();

public Q_SLOTS:
    void accept() override;

private:
    QLineEdit *edtNrKonta;
};
