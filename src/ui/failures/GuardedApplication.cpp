/*
 * Wraps Qt's event delivery in a catch-all, so that an exception ends as a reported failure
 * instead of unwinding through the event loop.
 */
#include "GuardedApplication.h"

#include "FailureHandler.h"

#include <QWidget>

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{ }

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The window the event was for names what the user was doing.
        QString window;
        // Receivers that are not widgets, such as timers, leave the title empty and get the
        // general heading.
        if (auto *widget = qobject_cast<QWidget *>(receiver))
            window = widget->window()->windowTitle();
        const QString heading = window.isEmpty()
            ? QStringLiteral("Nie udało się wykonać czynności.")
            : QStringLiteral("Nie udało się wykonać czynności w oknie „%1”.").arg(window);
        showFailure(heading, std::current_exception());
        return false;
    }
}
