// fedmir-updater: creates a facility database or steps it up to the current data version.
// Takes the switches the program passes (/ScriptName, /DatabaseName, /StepNameStart, /HWND …),
// reports its steps and progress over the local socket named by /HWND, and exits with the
// result code (0 success … 8).

#include "UpdaterRun.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runUpdater(app.arguments().mid(1));
}
