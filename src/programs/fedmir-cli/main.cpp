#include "CliApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

int main(int argc, char *argv[])
{
    CliApplication cli;
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Reports lay out text with fonts and paint pages, which needs the GUI side of Qt; with no
    // display at hand the offscreen platform does, unless the caller chose another one.
    std::unique_ptr<QCoreApplication> app;
    if (cli.needsGuiApplication(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    return cli.run(app->arguments().mid(1));
}
