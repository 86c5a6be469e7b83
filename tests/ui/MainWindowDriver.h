#pragma once

// The main window as window tests walk it: after a login, shown, closing without the question,
// its toolbar buttons clicked with the mouse as a user clicks them.
#include "shell/T_frmMain.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <memory>

inline std::unique_ptr<T_frmMain> openMainWindow()
{
    auto w = std::make_unique<T_frmMain>();
    w->setAskOnClose(false);
    w->afterLogin();
    w->show();
    return w;
}

// False when the toolbar has no button for the action.
inline bool clickToolButton(T_frmMain &w, const char *toolBar, const char *action)
{
    QToolBar *bar = w.toolBar(QString::fromLatin1(toolBar));
    QWidget *button = bar ? bar->widgetForAction(w.action(QString::fromLatin1(action))) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}
