/*
 * Gives a main window the same opening and closing steps as a dialog, with modal waiting built on
 * a local event loop, since QMainWindow has no exec().
 */
#include "TfrmBaseMainForm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QShowEvent>

TfrmBaseMainForm::TfrmBaseMainForm(QWidget *owner) : QMainWindow(owner)
{ }

int TfrmBaseMainForm::ShowModal()
{
    initializeWindow();
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    QPointer<QWidget> self(this);
    // WaitForMoreEvents sleeps between events; the QPointer turns null if the window is deleted
    // meanwhile, which ends the loop before isVisible() is called on it.
    while (self && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return 0;
}

void TfrmBaseMainForm::Show()
{
    initializeWindow();
    show();
}

void TfrmBaseMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        handleShowEvent();
}

void TfrmBaseMainForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        finishWindow();
}
