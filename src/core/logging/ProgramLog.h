#pragma once

#include <QString>

// The program's log file. Every message of Qt's logging (qCWarning, qCCritical … by category)
// still goes to the handler that was there before (standard error); from warnings up it is also
// appended to "fedmir.log" in the log folder, one entry per message with the time, the level and
// the category. A log grown past 4 MB is kept as "fedmir.log.1" and a new one begun when the log
// is opened. Safe to call from any thread once installed.
namespace ProgramLog {

// Opens the file in `folder` (made when missing) and installs the handler; false when the file
// cannot be opened (the messages then go to standard error only).
bool install(const QString &folder, const QString &fileName = QStringLiteral("fedmir.log"));
// Puts the handler before it back and closes the file.
void uninstall();
// The file written now; empty when none.
QString filePath();

} // namespace ProgramLog
