/*
 * Dialog for typing one bank account number, read back as typed through NrKonta or normalised
 * through RAWIBAN. accept runs Validate first, so a blank field keeps the dialog open; the
 * number's form is not checked here.
 */
#include "T_frmDodawanieRachunkuBankowego.h"

#include "core/Messages.h"
#include "records/guardians/GuardianRepository.h"
#include "ui/windows/OkCancelRow.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

T_frmDodawanieRachunkuBankowego::T_frmDodawanieRachunkuBankowego(QWidget *owner) : TfrmBaseForm(owner)
{
    setObjectName(QStringLiteral("frmDodawanieRachunkuBankowego"));
    setWindowTitle(QStringLiteral("Dodawanie / edycja rachunku bankowego opiekuna"));
    edtNrKonta = new QLineEdit(this);
    edtNrKonta->setObjectName(QStringLiteral("edtNrKonta"));
    // The same limit cuts the text in setNrKonta, so typed and preset numbers are equally long at
    // most.
    edtNrKonta->setMaxLength(GuardianBankNumbers::MaxLength);
    edtNrKonta->setMinimumWidth(330);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Numer rachunku (IBAN):"), edtNrKonta);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(makeOkCancelRow(this));
}

QString T_frmDodawanieRachunkuBankowego::NrKonta() const
{
    return edtNrKonta->text();
}

void T_frmDodawanieRachunkuBankowego::setNrKonta(const QString &nr)
{
    edtNrKonta->setText(nr.left(GuardianBankNumbers::MaxLength));
}

QString T_frmDodawanieRachunkuBankowego::RAWIBAN() const
{
    // Computed from the field on each call, so it follows later edits.
    return GuardianBankNumbers::normalized(NrKonta());
}

bool T_frmDodawanieRachunkuBankowego::Validate()
{
    // Spaces alone count as no number. Trimming serves this test only: NrKonta still returns the
    // text with its outer spaces.
    if (!edtNrKonta->text().trimmed().isEmpty())
        return true;
    Messages::info(QStringLiteral("Podaj numer konta bankowego (IBAN)"));
    edtNrKonta->setFocus();
    return false;
}

void T_frmDodawanieRachunkuBankowego::accept()
{
    // Without the base call the dialog stays open with the focus in the field.
    if (Validate())
        TfrmBaseForm::accept();
}
