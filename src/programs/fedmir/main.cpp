#include "Composition.h"
#include "core/platform/FirebirdEnvironment.h"
#include "shell/MainSequence.h"
#include "ui/failures/FailureHandler.h"
#include "ui/failures/GuardedApplication.h"

#include <QIcon>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    // No failure of a window's action ends the program: the application object shows it.
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fedmir"));
    QApplication::setQuitOnLastWindowClosed(true);
    // Toolbar pictures come from the desktop's icon theme; Breeze has every one the program names.
    if (QIcon::themeName().isEmpty() || QIcon::fromTheme(QStringLiteral("document-print")).isNull()) {
        QStringList paths = QIcon::themeSearchPaths();
        paths += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                           QStandardPaths::LocateDirectory);
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("breeze"));
    }
    registerMainWindowHooks();
    // What fails outside the event loop (the start-up before the main window, the steps after
    // it closes) is shown too, and the program ends in order instead of being torn down.
    int code = 1;
    runGuarded(QStringLiteral("Program Fedmir nie może kontynuować pracy."),
               [&] { code = runMainSequence(app, app.arguments().mid(1)); });
    return code;
}
