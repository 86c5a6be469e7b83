#pragma once

// Shared by the export writers; not part of the reports' public interface.

#include "reports/engine/PreparedReport.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QIODevice;

namespace report::exportdetail {

// "Nie można zapisać pliku „path”: reason" in Polish; reason from the device when given.
QString saveError(const QString &path, const QString &reason);

// Why a file could not be created: a missing folder, no rights, or the device's own words.
QString openFailure(const QString &path, const QString &deviceError);

// Writes a file through QSaveFile: write() fills the device; on any failure nothing is left
// under the target name and *error says why.
bool writeAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                     QString *error);

// One row of a table export: the texts (and typed values) of a band's text items, left to right.
struct TableCell
{
    QString text;
    QVariant value;
};
using TableRow = QList<TableCell>;

// The rows a spreadsheet gets: the first column header's texts once, then one row per data band.
struct TableRows
{
    bool hasHeader = false;
    QList<TableRow> rows;
};
TableRows tableRows(const PreparedReport &report);
// A band's text items as cells ordered by x (then y).
TableRow bandCells(const PreparedBand &band);

bool writeCsv(const PreparedReport &report, QIODevice &out, QString *error);
bool writeXlsx(const PreparedReport &report, const QString &path, QString *error);
bool writeHtml(const PreparedReport &report, QIODevice &out, QString *error);
bool writeText(const PreparedReport &report, QIODevice &out, QString *error);
bool writeOdt(const PreparedReport &report, QIODevice &out, QString *error);
bool writePdf(const PreparedReport &report, QIODevice &out, QString *error);

} // namespace report::exportdetail
