#include "TfrmBaseForm.h"

#include <QShowEvent>

TfrmBaseForm::TfrmBaseForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("_frmResizeableAncestor"));
}

int TfrmBaseForm::ShowModal()
{
    InitializeWindow();
    return exec();
}

void TfrmBaseForm::Show()
{
    InitializeWindow();
    show();
}

void TfrmBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        HandleShowEvent();
}

void TfrmBaseForm::done(int result)
{
    FinishWindow();
    QDialog::done(result);
}
