#include "core/platform/FirebirdEnvironment.h"
#include "core/ui/MainSequence.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareFirebirdEnvironment();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fedmir"));
    QApplication::setQuitOnLastWindowClosed(true);
    return runMainSequence(app, app.arguments().mid(1));
}
