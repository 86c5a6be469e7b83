#pragma once

#include <QStringList>

class QApplication;

// The desktop program's start and stop: single copy, formats, splash, skin, data module and
// server check, the facility, the main window, the message loop.
int runMainSequence(QApplication &app, const QStringList &arguments);

// The folder after "--screenshots" (the window gallery), or empty.
QString screenshotsFolder(const QStringList &arguments);

// True when "/NOMUTEX" stands anywhere among the arguments (any letter case).
bool hasNoMutexSwitch(const QStringList &arguments);
