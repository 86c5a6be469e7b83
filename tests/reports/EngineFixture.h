#pragma once

// Helpers of the report engine's tests: templates written inside a test, prepared pages read
// back as their texts, and a PDF read back through pdftotext (what a reader sees).

#include "reports/engine/PreparedReport.h"
#include "reports/engine/ReportEngine.h"
#include "reports/engine/ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace EngineFixture {

// A template of an A4 page (margins 10 mm) around the given elements.
QByteArray reportXml(const QString &body, const QString &reportAttributes = {});

// Parses a template; on failure warns with the message and returns nothing.
std::shared_ptr<const report::ReportTemplate> parse(const QByteArray &xml);

// The texts of all text items of a page (or of every page for -1), in band order.
QStringList pageTexts(const report::PreparedReport &r, int page = -1);
// The texts of the items of one name, page after page.
QStringList itemTexts(const report::PreparedReport &r, const QString &name);
// The pages on which a text item with exactly this text stands (1-based).
QList<int> pagesWith(const report::PreparedReport &r, const QString &text);

// Writes the report as PDF into the test's folder and returns pdftotext's text of each page
// (layout mode); empty on failure.
QStringList pdfPages(const report::PreparedReport &r, const QString &name);

// Runs pdftotext on a file.
QString pdfToText(const QString &path);
// A file's bytes; empty when it cannot be read.
QByteArray readAll(const QString &path);
// A member of a zip file (XLSX, ODT), through unzip; empty when missing.
QByteArray zipMember(const QString &zip, const QString &member);

} // namespace EngineFixture
