#pragma once

#include "reports/engine/PreparedReport.h"

#include <QList>
#include <QString>

namespace report {

// The formats a prepared report can honestly be written to. Images write one file per page:
// "<base>.png" for a single page, "<base>-1.png", "<base>-2.png" ... otherwise.
enum class ExportFormat {
    Pdf,
    Png,
    Jpeg,
    Html,
    Text,
    Csv,
    Xlsx,
    Odt
};

struct ExportFormatInfo
{
    ExportFormat format;
    QString id; // "pdf", "png", "jpg", "html", "txt", "csv", "xlsx", "odt" (command line)
    QString caption; // menu text: "PDF", "PNG", "JPG", "HTML", "Prosty tekst", "CSV", "XLSX", "ODT"
    QString fileFilter; // "Dokument PDF (*.pdf)"
    QString suffix; // "pdf"
};

const QList<ExportFormatInfo> &exportFormats();
const ExportFormatInfo *exportFormatById(const QString &id); // nullptr when unknown

// Writes the report; false with a Polish *error when the file cannot be written. Never leaves
// a half-written file under the target name.
bool exportReport(const PreparedReport &report, ExportFormat format, const QString &path, QString *error);

// A prepared report saved to a file and read back (the preview's "Zapisz" and "Otwórz"). Both
// give a Polish *error naming the file; a failed load leaves *report as it was.
bool savePreparedReport(const PreparedReport &report, const QString &path, QString *error);
bool loadPreparedReport(const QString &path, PreparedReport *report, QString *error);

} // namespace report
