#include "Composition.h"
#include "core/platform/FirebirdEnvironment.h"
#include "shell/MainSequence.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    QApplication app(argc, argv);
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
    return runMainSequence(app, app.arguments().mid(1));
}
