#pragma once

#include <QStringList>

struct UpdaterSwitches
{
    QString scriptName;
    QString databaseName;
    QString stepNameStart;
    QString stepNameEnd;
    QString hwnd; // name of the caller's local socket
    QString logPath;
    QString libraryName; // accepted for the caller's sake; the client library is linked in
    bool autorun = false;
    bool silent = false;
    bool logMax = false;
};

// Parses the switches (names compared case-insensitively); false with an error text on a bad one.
bool parseUpdaterSwitches(const QStringList &args, UpdaterSwitches *out, QString *error);

int runUpdater(const QStringList &args);
