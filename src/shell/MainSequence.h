#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class FacilitySession;
class QWidget;

class QApplication;

// The desktop program's start and stop: single copy, formats, splash, skin, data module and
// server check, the facility, the main window, the message loop.
int runMainSequence(QApplication &app, const QStringList &arguments);

// The folder after "--screenshots" (the window gallery), or empty.
QString screenshotsFolder(const QStringList &arguments);

// True when "/NOMUTEX" stands anywhere among the arguments (any letter case).
bool hasNoMutexSwitch(const QStringList &arguments);

// Windows of the subsystems for the gallery (`--screenshots`), registered by the program's main.
// Each is handed the session of the facility the gallery opened.
QList<std::function<QList<QWidget *>(FacilitySession &session)>> &galleryProviders();
