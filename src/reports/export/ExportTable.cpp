// The spreadsheet exports: the data bands as rows (CSV and XLSX).

#include "ExportSupport.h"
#include "core/Money.h"
#include "reports/engine/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace report::exportdetail {

// Positions within 0.01 mm count as the same x, which absorbs rounding. A cell's column is its
// rank in this order, not its x, so a band with fewer text items has its later cells further left.
// Empty texts stay in the row and hold their column.
TableRow bandCells(const PreparedBand &band)
{
    QList<const PreparedItem *> items;
    for (const PreparedItem &it : band.items)
        if (it.kind == PreparedItem::Text)
            items.append(&it);
    std::stable_sort(items.begin(), items.end(), [](const PreparedItem *a, const PreparedItem *b) {
        if (qAbs(a->rect.x() - b->rect.x()) > 0.01)
            return a->rect.x() < b->rect.x();
        return a->rect.y() < b->rect.y();
    });
    TableRow row;
    for (const PreparedItem *it : items)
        row.append(TableCell{it->text, it->value});
    return row;
}

TableRows tableRows(const PreparedReport &report)
{
    TableRows out;
    for (const PreparedPage &page : report.pages) {
        for (const PreparedBand &band : page.bands) {
            // The header is put in front even when data bands came before it, so with hasHeader
            // set it is row 0, which the XLSX writer relies on. Later headers, and those marked as
            // repeated, are dropped.
            if (band.kind == BandKind::ColumnHeader && !out.hasHeader && !band.repeated) {
                out.rows.prepend(bandCells(band));
                out.hasHeader = true;
            } else if (band.kind == BandKind::MasterData || band.kind == BandKind::DetailData) {
                // A data band without text items still adds a row, which is empty.
                out.rows.append(bandCells(band));
            }
        }
    }
    return out;
}

namespace {

// Only a text with a separator, a quote or a line break is quoted. Inner quotes are doubled before
// the outer ones are added, so the outer pair stays single: a"b;c becomes "a""b;c".
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace

// Semicolons separate the fields (the decimal comma of Polish numbers would otherwise split
// them), quoting as RFC 4180, CRLF line ends, UTF-8 with a byte-order mark for spreadsheets.
bool writeCsv(const PreparedReport &report, QIODevice &out, QString *error)
{
    const TableRows table = tableRows(report);
    QByteArray data("\xEF\xBB\xBF");
    for (const TableRow &row : table.rows) {
        QStringList fields;
        for (const TableCell &c : row)
            fields.append(csvField(c.text));
        data += fields.join(QLatin1Char(';')).toUtf8();
        data += "\r\n";
    }
    // The table is assembled in memory and written in one call, so one size comparison catches a
    // short write.
    if (out.write(data) != data.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

namespace {

bool isDateValue(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

lxw_datetime toLxw(const QVariant &v)
{
    // A plain date has no time and is taken at the start of its day. Fractions of a second are not
    // carried over.
    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    d.sec = dt.time().second();
    return d;
}

} // namespace

// libxlsxwriter writes the file itself, so it writes a temporary file beside the target,
// which then replaces the target in one rename.
bool writeXlsx(const PreparedReport &report, const QString &path, QString *error)
{
    const QFileInfo target(path);
    // The file is written beside the target and renamed over it, which a folder would only
    // refuse at the very end with a vaguer message.
    if (target.isDir()) {
        if (error)
            *error = saveError(path, openFailure(path, QString()));
        return false;
    }
    // Sharing the target's folder keeps both names on one file system, which a plain rename needs.
    // Qt replaces the X characters to make the name unique.
    QTemporaryFile tmp(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!tmp.open()) {
        if (error)
            *error = saveError(path, openFailure(path, tmp.errorString()));
        return false;
    }
    // Opening created the file and fixed its name; it is closed so that the library can write to
    // that name itself.
    tmp.close();
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());

    lxw_workbook *wb = workbook_new(tmpName.constData());
    if (!wb) {
        if (error)
            *error = saveError(path, QStringLiteral("nie można utworzyć arkusza."));
        return false;
    }
    lxw_worksheet *ws = workbook_add_worksheet(wb, "Raport");
    // Number formats are stored in the file's own notation; a Polish spreadsheet shows
    // "#,##0.00" as "1 234,50".
    lxw_format *moneyFormat = workbook_add_format(wb);
    format_set_num_format(moneyFormat, "#,##0.00");
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd.mm.yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(wb);
    format_set_num_format(dateTimeFormat, "dd.mm.yyyy hh:mm");
    lxw_format *headerFormat = workbook_add_format(wb);
    format_set_bold(headerFormat);

    const TableRows table = tableRows(report);
    QList<int> widths;
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const TableRow &row = table.rows.at(r);
        for (qsizetype c = 0; c < row.size(); ++c) {
            const TableCell &cell = row.at(c);
            const lxw_row_t rr = lxw_row_t(r);
            const lxw_col_t cc = lxw_col_t(c);
            // Header cells skip the typed branches below and are written as bold text.
            const bool header = table.hasHeader && r == 0;
            const QVariant &v = cell.value;
            // The typed value decides the kind of cell and the printed text is the fallback, so
            // amounts and dates stay usable in formulas. An invalid date falls through to its
            // text, and a cell with neither is not written.
            if (!header && isMoney(v)) {
                worksheet_write_number(ws, rr, cc, v.value<Money>().toDouble(), moneyFormat);
            } else if (!header && isDateValue(v) && v.toDateTime().isValid()) {
                lxw_datetime d = toLxw(v);
                // A date with time at 00:00 is shown as a date alone; one at 14:30 gets the format
                // with hours and minutes.
                const bool withTime = v.typeId() == QMetaType::QDateTime
                    && v.toDateTime().time() != QTime(0, 0);
                worksheet_write_datetime(ws, rr, cc, &d, withTime ? dateTimeFormat : dateFormat);
            } else if (!header
                       && (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                           || v.typeId() == QMetaType::Short || v.typeId() == QMetaType::UInt)) {
                worksheet_write_number(ws, rr, cc, v.toDouble(), nullptr);
            } else if (!header && v.typeId() == QMetaType::Double) {
                // Floating-point values share the two-decimal format of money, whereas the
                // integers above keep the default one.
                worksheet_write_number(ws, rr, cc, v.toDouble(), moneyFormat);
            } else if (!cell.text.isEmpty()) {
                // An XLSX cell holds at most 32767 characters and the library refuses longer
                // strings, so the text is cut below that.
                const QByteArray utf8 = cell.text.left(32000).toUtf8();
                worksheet_write_string(ws, rr, cc, utf8.constData(), header ? headerFormat : nullptr);
            }
            // Rows may differ in length, so the list grows as columns turn up, with 8 as the
            // smallest width.
            while (widths.size() <= c)
                widths.append(8);
            // The lower bound is the width so far, so a column only widens, up to 60: a text of 20
            // characters asks for 22, one of 100 gets 60. The printed text is measured for numbers
            // and dates too.
            widths[c] = qBound(widths.at(c), int(cell.text.size()) + 2, 60);
        }
    }
    for (qsizetype c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.at(c), nullptr);

    // The file is actually written here, so this must come before the rename. It also frees the
    // workbook, even on an error, so wb, ws and the formats must not be used afterwards.
    const lxw_error result = workbook_close(wb);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = saveError(path, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // QTemporaryFile creates its file for the owner alone, and a rename keeps permissions. Without
    // this, other users could not read the finished report.
    QFile::setPermissions(tmp.fileName(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        if (error)
            *error = saveError(path, QStringLiteral("nie można zastąpić pliku."));
        return false;
    }
    // The temporary name is gone after the rename, so the object has nothing left to delete when
    // it is destroyed.
    tmp.setAutoRemove(false);
    return true;
}

} // namespace report::exportdetail
