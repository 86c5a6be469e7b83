#pragma once

#include <QApplication>

// The desktop program's application object: an exception that escapes an event handler or a
// slot (a button's action in an open window, a timer, a queued call) is caught where Qt hands the
// event over, shown and logged by showFailure, and the event loop goes on with the window as it
// was. The program and the window tests make one instead of a plain QApplication.
class GuardedApplication : public QApplication
{
    Q_OBJECT

public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
