/*
 * Turns what the report engine takes and gives into plain values a test can compare: XML text
 * becomes a template, a prepared report becomes lists of texts or page numbers, and exported files
 * are read back through command-line tools. The readers of a prepared report walk pages, bands and
 * items in stored order, so their lists keep that order. For a PDF the report is exported first
 * and pdftotext then runs on the written file. Failures come back as a null or empty value, so a
 * caller has to check the result before relying on it.
 */
#include "EngineFixture.h"

#include "reports/export/ReportExport.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace EngineFixture {

QByteArray reportXml(const QString &body, const QString &reportAttributes)
{
    // Both values go in through one arg() call, so a "%1" inside the body is left alone. Neither
    // is escaped: they must already be valid XML.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<report version=\"1\" %1>\n"
                          "  <page size=\"A4\" margins=\"10\"/>\n"
                          "%2\n"
                          "</report>\n")
        .arg(reportAttributes, body)
        .toUtf8();
}

std::shared_ptr<const report::ReportTemplate> parse(const QByteArray &xml)
{
    QString error;
    auto tpl = report::parseTemplate(xml, &error);
    if (!tpl)
        qWarning("template not parsed: %s", qPrintable(error));
    return tpl;
}

QStringList pageTexts(const report::PreparedReport &r, int page)
{
    QStringList out;
    for (int i = 0; i < r.pages.size(); ++i) {
        // The index is 0-based, while pagesWith gives 1-based numbers: a text on page index 1 is
        // reported there as page 2.
        if (page >= 0 && i != page)
            continue;
        for (const report::PreparedBand &b : r.pages.at(i).bands)
            for (const report::PreparedItem &it : b.items)
                if (it.kind == report::PreparedItem::Text)
                    out << it.text;
    }
    return out;
}

QStringList itemTexts(const report::PreparedReport &r, const QString &name)
{
    // Unlike pageTexts this does not look at the item's kind, only at its name.
    QStringList out;
    for (const report::PreparedPage &p : r.pages)
        for (const report::PreparedBand &b : p.bands)
            for (const report::PreparedItem &it : b.items)
                if (it.name == name)
                    out << it.text;
    return out;
}

QList<int> pagesWith(const report::PreparedReport &r, const QString &text)
{
    QList<int> out;
    for (int i = 0; i < r.pages.size(); ++i)
        if (pageTexts(r, i).contains(text))
            out << i + 1;
    return out;
}

QString pdfToText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("pdftotext failed on %s: %s", qPrintable(path), p.readAllStandardError().constData());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList pdfPages(const report::PreparedReport &r, const QString &name)
{
    const QString path = QDir(TestDb::workDir()).filePath(name + QStringLiteral(".pdf"));
    QString error;
    if (!report::exportReport(r, report::ExportFormat::Pdf, path, &error)) {
        qWarning("PDF not written: %s", qPrintable(error));
        return {};
    }
    // pdftotext ends each page with a form feed, so two pages split into three parts and the blank
    // last one is dropped. An empty text from a failed run splits into one blank part and so ends
    // as an empty list.
    QStringList pages = pdfToText(path).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray zipMember(const QString &zip, const QString &member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

} // namespace EngineFixture
