/*
 * Sends a prepared report to a QPrinter and derives a file name from its title. Setting up gives
 * the printer a title, the first page's paper and a page range; printing then reads the range back
 * from the printer, so a choice made in between is honoured. Each page gets its own paper layout
 * before it is started, and a failure ends the job with a message.
 */
#include "ReportPrinting.h"

#include "reports/engine/PageRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

namespace preview {

namespace {

QPageLayout layoutFor(const report::PreparedPage &page)
{
    const QSizeF mm = page.sizeMm;
    const bool landscape = mm.width() > mm.height();
    // QPageLayout turns the sheet itself for Landscape, so the size must be given upright: a 297 x
    // 210 page goes in as 210 x 297 plus Landscape. A square page counts as portrait.
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

} // namespace

void setUpPrinter(QPrinter &printer, const report::PreparedReport &report)
{
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("Podgląd wydruku") : report.title);
    printer.setFullPage(true);
    if (!report.pages.isEmpty())
        printer.setPageLayout(layoutFor(report.pages.first()));
    // An empty report still gets the range 1 to 1, since a zero in setFromTo means that no range
    // is set.
    printer.setFromTo(1, qMax(1, int(report.pages.size())));
}

bool printReport(QPrinter &printer, const report::PreparedReport &report, QString *error)
{
    const int count = int(report.pages.size());
    int first = 1;
    int last = count;
    // Page numbers count from 1 and are cut to the report: 2 to 9 of 4 pages prints 2 to 4, while
    // 6 to 9 leaves first above last and is refused, as is an empty report.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(1, printer.fromPage());
        last = qMin(count, printer.toPage() > 0 ? printer.toPage() : count);
    }
    if (first > last) {
        if (error)
            *error = QStringLiteral("W wybranym zakresie nie ma żadnej strony raportu.");
        return false;
    }

    printer.setFullPage(true);
    // The first sheet starts with begin(), so its layout has to be set before that.
    printer.setPageLayout(layoutFor(report.pages[first - 1]));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Nie udało się rozpocząć drukowania na drukarce „%1”.")
                         .arg(printer.printerName());
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (int p = first; p <= last; ++p) {
        const report::PreparedPage &page = report.pages[p - 1];
        if (p > first) {
            // A new layout takes effect with the next newPage(), hence this order.
            printer.setPageLayout(layoutFor(page));
            if (!printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("Drukarka „%1” nie przyjęła strony %2.")
                                 .arg(printer.printerName())
                                 .arg(p);
                return false;
            }
        }
        // Measured again for each page, because paper size may change within the job.
        const QRectF sheet = printer.paperRect(QPrinter::DevicePixel);
        report::renderPage(painter, page, QRectF(QPointF(0, 0), sheet.size()));
    }
    // Some failures show only when the job is closed, so both the end and the printer state count.
    if (!painter.end() || printer.printerState() == QPrinter::Error) {
        if (error)
            *error =
                QStringLiteral("Drukowanie na drukarce „%1” nie powiodło się.").arg(printer.printerName());
        return false;
    }
    return true;
}

QString reportFileBaseName(const report::PreparedReport &report)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = report.title;
    // Forbidden characters become spaces before runs are collapsed: "Raport 1/2: maj" gives
    // "Raport 1 2 maj".
    name.replace(forbidden, QStringLiteral(" "));
    name = name.simplified();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // The cut may fall just after a word, so the trailing space is trimmed.
    if (name.size() > 120)
        name = name.left(120).trimmed();
    return name.isEmpty() ? QStringLiteral("raport") : name;
}

} // namespace preview
