/*
 * Exports a prepared report to the chosen format, and saves or loads the prepared report itself.
 * exportReport first rejects what cannot work (no pages, no folder, no graphics support), then
 * picks the writer by format. Most writers get an open device from writeAtomically, which replaces
 * the target only after the writer returns true. Images go through writeImages with one temporary
 * file for each page, and XLSX gets the path directly. Writers run by writeAtomically report a
 * bare reason, and saveError turns it into the full message with the file name.
 */
#include "ReportExport.h"

#include "ExportSupport.h"
#include "reports/engine/PageRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace report {

namespace exportdetail {

// Both values go into one arg() call, so a "%1" or "%2" inside the path is not taken for a
// placeholder.
QString saveError(const QString &path, const QString &reason)
{
    return QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(QDir::toNativeSeparators(path), reason);
}

// Called after a failed open to find a clearer reason than the device's own text, which is the
// last resort. The folder is tested first, since the checks on the file and on permissions mean
// little when it does not exist.
QString openFailure(const QString &path, const QString &deviceError)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    if (!dir.exists())
        return QStringLiteral("folder „%1” nie istnieje.").arg(QDir::toNativeSeparators(dir.absolutePath()));
    if (info.isDir())
        return QStringLiteral("pod tą nazwą jest folder.");
    if (!QFileInfo(dir.absolutePath()).isWritable() || (info.exists() && !info.isWritable()))
        return QStringLiteral("brak uprawnień do zapisu.");
    return deviceError;
}

// The callback writes to a temporary file that takes the target's name only on commit(), so an
// existing file survives a failed write. The callback must leave the device open and give just the
// reason in its string, because the path is added here.
bool writeAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                     QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = saveError(path, openFailure(path, f.errorString()));
        return false;
    }
    QString why;
    if (!write(f, &why)) {
        f.cancelWriting();
        if (error)
            *error = saveError(path, why.isEmpty() ? f.errorString() : why);
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = saveError(path, f.errorString());
        return false;
    }
    return true;
}

// Needs at least one page, because the first one sets the layout before painting starts;
// exportReport turns an empty report away earlier.
bool writePdf(const PreparedReport &report, QIODevice &out, QString *error)
{
    QPdfWriter writer(&out);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Fedmir"));
    writer.setResolution(600);
    auto layoutFor = [](const PreparedPage &page) {
        const QSizeF s = page.sizeMm;
        const bool landscape = s.width() > s.height();
        // QPageLayout expects the size in portrait form and turns it by the orientation. A page of
        // 297 x 210 mm is therefore passed as 210 x 297 with Landscape; without the transposing it
        // would be turned the wrong way.
        const QPageSize size(landscape ? s.transposed() : s, QPageSize::Millimeter);
        return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    writer.setPageLayout(layoutFor(report.pages.first()));
    // Declared after the writer so that it is destroyed first on an early return; a painter must
    // not outlive its device.
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("nie można utworzyć dokumentu PDF.");
        return false;
    }
    // At 600 dots to the inch this is about 23.6 dots per mm, so a page 210 mm wide is painted
    // about 4961 dots wide.
    const qreal dotsPerMm = writer.resolution() / 25.4;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages.at(i);
        // begin() has already opened the first page. For later ones the layout is set before
        // newPage(), as it applies from the next page on; this lets one document mix sizes and
        // orientations.
        if (i > 0) {
            writer.setPageLayout(layoutFor(page));
            if (!writer.newPage()) {
                if (error)
                    *error = QStringLiteral("błąd zapisu dokumentu PDF.");
                return false;
            }
        }
        renderPage(painter, page,
                   QRectF(0, 0, page.sizeMm.width() * dotsPerMm, page.sizeMm.height() * dotsPerMm));
    }
    // Ending the painter completes the document, which must happen while the device is open and
    // before writeAtomically commits it.
    return painter.end();
}

} // namespace exportdetail

using namespace exportdetail;

// The table is static, so the pointers and references that the lookups return stay valid while the
// program runs. A new ExportFormat value needs a row here, or info() falls back to the first one.
const QList<ExportFormatInfo> &exportFormats()
{
    static const QList<ExportFormatInfo> formats = {
        {ExportFormat::Pdf, QStringLiteral("pdf"), QStringLiteral("PDF"),
         QStringLiteral("Dokument PDF (*.pdf)"), QStringLiteral("pdf")},
        {ExportFormat::Png, QStringLiteral("png"), QStringLiteral("PNG"), QStringLiteral("Obraz PNG (*.png)"),
         QStringLiteral("png")},
        {ExportFormat::Jpeg, QStringLiteral("jpg"), QStringLiteral("JPG"),
         QStringLiteral("Obraz JPEG (*.jpg *.jpeg)"), QStringLiteral("jpg")},
        {ExportFormat::Html, QStringLiteral("html"), QStringLiteral("HTML"),
         QStringLiteral("Strona HTML (*.html *.htm)"), QStringLiteral("html")},
        {ExportFormat::Text, QStringLiteral("txt"), QStringLiteral("Prosty tekst"),
         QStringLiteral("Plik tekstowy (*.txt)"), QStringLiteral("txt")},
        {ExportFormat::Csv, QStringLiteral("csv"), QStringLiteral("CSV"), QStringLiteral("Plik CSV (*.csv)"),
         QStringLiteral("csv")},
        {ExportFormat::Xlsx, QStringLiteral("xlsx"), QStringLiteral("XLSX"),
         QStringLiteral("Arkusz Excel (*.xlsx)"), QStringLiteral("xlsx")},
        {ExportFormat::Odt, QStringLiteral("odt"), QStringLiteral("ODT"),
         QStringLiteral("Dokument OpenDocument (*.odt)"), QStringLiteral("odt")},
    };
    return formats;
}

// Accepts the id or the suffix, ignoring case and outer spaces, so " PDF " finds the PDF row.
const ExportFormatInfo *exportFormatById(const QString &id)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (f.id.compare(id.trimmed(), Qt::CaseInsensitive) == 0
            || f.suffix.compare(id.trimmed(), Qt::CaseInsensitive) == 0)
            return &f;
    // The table knows only "jpg", so "jpeg" is looked up again under that id; the second call
    // finds its row and goes no deeper.
    if (id.trimmed().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return exportFormatById(QStringLiteral("jpg"));
    return nullptr;
}

namespace {

const ExportFormatInfo &info(ExportFormat format)
{
    for (const ExportFormatInfo &f : exportFormats())
        if (f.format == format)
            return f;
    return exportFormats().first();
}

// Images: one file a page. All pages are written before any file is replaced, so a failure
// on a later page leaves every earlier file as it was.
bool writeImages(const PreparedReport &report, ExportFormat format, const QString &path, QString *error)
{
    const QString suffix = info(format).suffix;
    const QFileInfo fi(path);
    // Only the last suffix is removed: "raport.maj.png" gives the base "raport.maj".
    const QString base = fi.suffix().isEmpty() ? path : fi.dir().filePath(fi.completeBaseName());
    const char *type = format == ExportFormat::Png ? "PNG" : "JPEG";
    // Holds the written but uncommitted files. Returning early destroys them, and QSaveFile then
    // drops its temporary files without touching the targets.
    std::vector<std::unique_ptr<QSaveFile>> files;
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        // A single page keeps the given path, with a suffix added if it has none. Three pages for
        // "out.jpeg" become "out-1.jpeg", "out-2.jpeg" and "out-3.jpeg", so the caller's own
        // spelling of the suffix is kept.
        const QString name = report.pages.size() == 1
            ? (fi.suffix().isEmpty() ? base + QLatin1Char('.') + suffix : path)
            : QStringLiteral("%1-%2.%3")
                  .arg(base)
                  .arg(i + 1)
                  .arg(fi.suffix().isEmpty() ? suffix : fi.suffix());
        auto file = std::make_unique<QSaveFile>(name);
        if (!file->open(QIODevice::WriteOnly)) {
            if (error)
                *error = saveError(name, openFailure(name, file->errorString()));
            return false;
        }
        QImageWriter w(file.get(), type);
        if (format == ExportFormat::Jpeg)
            w.setQuality(90);
        if (!w.write(renderPageImage(report.pages.at(i), 150))) {
            if (error)
                *error = saveError(name, w.errorString());
            return false;
        }
        files.push_back(std::move(file));
    }
    for (auto &f : files) {
        if (!f->commit()) {
            if (error)
                *error = saveError(f->fileName(), f->errorString());
            return false;
        }
    }
    return true;
}

} // namespace

bool exportReport(const PreparedReport &report, ExportFormat format, const QString &path, QString *error)
{
    if (report.isEmpty()) {
        if (error)
            *error = saveError(path, QStringLiteral("raport nie ma żadnej strony."));
        return false;
    }
    // Checked here once for all formats, before any writer starts.
    const QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.exists()) {
        if (error)
            *error = saveError(path,
                               QStringLiteral("folder „%1” nie istnieje.")
                                   .arg(QDir::toNativeSeparators(folder.absolutePath())));
        return false;
    }
    // These formats are refused without a QGuiApplication, which Qt needs for fonts and painting.
    // The others are let through in a console program that has only a QCoreApplication.
    const bool painted = format == ExportFormat::Pdf || format == ExportFormat::Png
        || format == ExportFormat::Jpeg || format == ExportFormat::Odt;
    if (painted && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (error)
            *error = saveError(
                path, QStringLiteral("ten format wymaga programu z obsługą grafiki (QGuiApplication)."));
        return false;
    }
    switch (format) {
    case ExportFormat::Png:
    case ExportFormat::Jpeg:
        return writeImages(report, format, path, error);
    // Gets the path and the caller's error string directly, not a device from writeAtomically.
    case ExportFormat::Xlsx:
        return writeXlsx(report, path, error);
    case ExportFormat::Pdf:
        return writeAtomically(
            path, [&](QIODevice &out, QString *why) { return writePdf(report, out, why); }, error);
    case ExportFormat::Html:
        return writeAtomically(
            path, [&](QIODevice &out, QString *why) { return writeHtml(report, out, why); }, error);
    case ExportFormat::Text:
        return writeAtomically(
            path, [&](QIODevice &out, QString *why) { return writeText(report, out, why); }, error);
    case ExportFormat::Csv:
        return writeAtomically(
            path, [&](QIODevice &out, QString *why) { return writeCsv(report, out, why); }, error);
    case ExportFormat::Odt:
        return writeAtomically(
            path, [&](QIODevice &out, QString *why) { return writeOdt(report, out, why); }, error);
    }
    // Reached only with a value outside the enum. The switch has no default, so a compiler can
    // warn when a new format is not handled.
    return false;
}

// Goes through writeAtomically, so a failed save keeps the earlier file.
bool savePreparedReport(const PreparedReport &report, const QString &path, QString *error)
{
    return exportdetail::writeAtomically(
        path, [&report](QIODevice &out, QString *why) { return report.save(out, why); }, error);
}

bool loadPreparedReport(const QString &path, PreparedReport *report, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Nie można otworzyć pliku „%1”: %2")
                         .arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    const QFileInfo info(path);
    // These checks come before opening to give a plainer reason than the system's error text.
    if (!info.exists())
        return fail(QStringLiteral("plik nie istnieje."));
    if (info.isDir())
        return fail(QStringLiteral("pod tą nazwą jest folder."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(info.isReadable() ? file.errorString() : QStringLiteral("brak uprawnień do odczytu."));
    // Read into a local object and moved to the caller's report only after load() succeeds, so a
    // damaged file cannot leave it half filled. The report pointer must not be null.
    PreparedReport loaded;
    QString why;
    if (!loaded.load(file, &why))
        return fail(why.isEmpty() ? QStringLiteral("plik nie zawiera zapisanego raportu.") : why);
    *report = std::move(loaded);
    return true;
}

} // namespace report
