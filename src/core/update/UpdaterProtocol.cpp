/*
 * Turns progress reports into one-line UTF-8 messages and back, and derives the status text and
 * the overall percentage from them. What the encoders write is read by decode(), whose fields then
 * feed stepStatusLine() or overallProgress(), depending on the kind.
 */
#include "UpdaterProtocol.h"

#include <QList>
#include <cmath>

namespace UpdaterProtocol {

QByteArray encodeStep(const QString &name)
{
    QString flat = name;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return "STEP " + flat.toUtf8() + '\n';
}

QByteArray encodeProgress(int step, int steps, int percent)
{
    // Step 2 of 4 packs to 2 * 65535 + 4 = 131074. The number of steps must stay within 1 to
    // 65534, or the division in overallProgress() gives back other numbers.
    const quint32 w = quint32(step) * 65535u + quint32(steps);
    return "PROGRESS " + QByteArray::number(w) + ' ' + QByteArray::number(percent) + '\n';
}

QByteArray encodeFinish(int code)
{
    return "FINISH " + QByteArray::number(code) + '\n';
}

Message decode(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\n'))
        line.chop(1);
    Message m;
    if (line.startsWith("STEP ")) {
        m.kind = Message::Step;
        m.text = QString::fromUtf8(line.mid(5));
    } else if (line.startsWith("PROGRESS ")) {
        const QList<QByteArray> parts = line.mid(9).split(' ');
        bool ok1 = false, ok2 = false;
        if (parts.size() == 2) {
            m.wParam = parts[0].toUInt(&ok1);
            m.lParam = parts[1].toInt(&ok2);
        }
        // Both numbers must parse; otherwise the kind stays Invalid, even though a field may
        // already be filled.
        if (ok1 && ok2)
            m.kind = Message::Progress;
    } else if (line.startsWith("FINISH ")) {
        bool ok = false;
        m.lParam = line.mid(7).toInt(&ok);
        if (ok)
            m.kind = Message::Finish;
    }
    return m;
}

QString stepStatusLine(const QString &payload)
{
    QString text = payload;
    const int zero = int(text.indexOf(QChar(0)));
    if (zero >= 0)
        text.truncate(zero);
    text.truncate(299);
    text.remove(QStringLiteral("\r\n"));
    return QStringLiteral("Trwa wykonywanie skryptów [") + text + QStringLiteral("]");
}

std::optional<int> overallProgress(quint32 wParam, int percent)
{
    if (wParam == 0xFFFFFFFFu)
        return std::nullopt;
    const quint32 q = wParam / 65535u;
    const quint32 r = wParam % 65535u;
    if (r == 0)
        return std::nullopt;
    // The current step is not finished yet, hence the - 100: step 2 of 4 at 50 percent gives 150 /
    // 400, that is 37.5, rounded to 38.
    const double value = (double(q) * 100.0 + percent - 100.0) / (double(r) * 100.0) * 100.0;
    // Halves go to the even neighbour.
    return int(std::nearbyint(value));
}

} // namespace UpdaterProtocol
