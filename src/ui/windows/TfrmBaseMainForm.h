#pragma once

#include "BaseWindowCore.h"

#include <QMainWindow>

// The same life as TfrmBaseForm for a window with menus, toolbars and a status bar (the main
// window). Closing it (an accepted close event) saves its state and tells its observers; a
// window that asks before closing ignores the event instead of passing it on.
class TfrmBaseMainForm : public QMainWindow, public BaseWindowCore
{
    Q_OBJECT

public:
    explicit TfrmBaseMainForm(QWidget *owner = nullptr);

    // Shows the window and waits until it is hidden; returns 0.
    int ShowModal() override;
    void Show() override;
    QWidget *widget() override { return this; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};
