#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What fedmir-updater tells the program while it works, over the local socket named after
// "/HWND" on its command line. One message per line, in UTF-8:
//   STEP <name of the script step being run>
//   PROGRESS <wParam> <lParam>   wParam = step * 65535 + number of steps, lParam = percent of the step
//   FINISH <result code>
namespace UpdaterProtocol {

struct Message
{
    enum Kind {
        Step,
        Progress,
        Finish,
        Invalid
    } kind = Invalid;
    QString text; // Step
    quint32 wParam = 0;
    int lParam = 0; // Progress: percent; Finish: result code
};

QByteArray encodeStep(const QString &name);
QByteArray encodeProgress(int step, int steps, int percent);
QByteArray encodeFinish(int code);
Message decode(const QByteArray &line);

// The status line shown for a step message: at most 299 characters of the name, line breaks
// removed, inside "Trwa wykonywanie skryptów [...]".
QString stepStatusLine(const QString &payload);

// Overall progress from a progress message; nothing when the message is to be ignored
// (wParam 0xFFFFFFFF, or no steps).
std::optional<int> overallProgress(quint32 wParam, int percent);

} // namespace UpdaterProtocol
