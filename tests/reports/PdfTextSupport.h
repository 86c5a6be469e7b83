#pragma once

// The text of a PDF as a reader sees it (poppler's pdftotext), so tests check what is printed
// rather than how the engine laid it out.

#include <QProcess>
#include <QString>
#include <QTest>

namespace PdfTextSupport {

// Whitespace runs become one space, so a test may look for "Strona 1 z 2" whatever the layout.
inline QString simplifiedText(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pdftotext failed on %s: %s", qPrintable(pdfPath), p.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Pages as pdftotext splits them (form feeds).
inline int pageCount(const QString &pdfPath)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {pdfPath, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const QByteArray out = p.readAllStandardOutput();
    int pages = int(out.count('\f'));
    return pages;
}

} // namespace PdfTextSupport
