/*
 * Opens a dialog window modally or not, initialising its core before it appears; a show requested
 * by the program is passed to the core, and closing finishes the window before the dialog ends.
 */
#include "TfrmBaseForm.h"

#include <QShowEvent>

TfrmBaseForm::TfrmBaseForm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("_frmResizeableAncestor"));
}

int TfrmBaseForm::ShowModal()
{
    initializeWindow();
    return exec();
}

void TfrmBaseForm::Show()
{
    initializeWindow();
    show();
}

void TfrmBaseForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        handleShowEvent();
}

void TfrmBaseForm::done(int result)
{
    finishWindow();
    QDialog::done(result);
}
