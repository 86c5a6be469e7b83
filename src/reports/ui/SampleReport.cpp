/*
 * Builds a finished report directly from page, band and item structures, with no template or data
 * set involved. Each page is filled from top to bottom with a running y in millimetres: title on
 * the first page only, column header, up to 30 rows, and a footer at a fixed height. Band and item
 * rectangles are both measured from the page's corner, so an item must be given the y of its band
 * as well.
 */
#include "SampleReport.h"

#include "reports/engine/ReportTemplate.h"

#include <QDate>

namespace {

// On the first page rows start at 15 + 16 + 7 = 38 and 30 of them, 7 high, end at 248, clear of
// the footer at 280. Up to 34 would fit there; 35 would reach 283.
constexpr int RowsPerPage = 30;
constexpr qreal Left = 15;
// With Left this spans 15 to 195, leaving equal side margins on A4 paper 210 wide.
constexpr qreal Width = 180;

report::PreparedItem text(const QString &name, const QRectF &rect, const QString &value, qreal size = 9,
                          bool bold = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    report::PreparedItem item;
    item.kind = report::PreparedItem::Text;
    item.name = name;
    item.rect = rect;
    // Text and value get the same string, as there is no separate raw value behind a sample item.
    item.text = value;
    item.value = value;
    item.style.fontSizePt = size;
    item.style.bold = bold;
    item.style.alignment = alignment;
    return item;
}

} // namespace

report::PreparedReport sampleReport(int rows, const QString &title)
{
    report::PreparedReport r;
    r.title = title;
    r.previewButtons = report::ReportTemplate::defaultPreviewButtons();
    // Rounds up: 42 rows give 71 / 30 = 2 pages. Zero rows still give one page, with title, header
    // and footer.
    const int pages = qMax(1, (rows + RowsPerPage - 1) / RowsPerPage);
    const QDate day = QDate::currentDate();
    for (int p = 0; p < pages; ++p) {
        report::PreparedPage page;
        qreal y = 15;
        if (p == 0) {
            report::PreparedBand band;
            band.name = QStringLiteral("Tytul");
            band.kind = report::BandKind::ReportTitle;
            band.rect = QRectF(Left, y, Width, 14);
            band.items << text(QStringLiteral("TytulRaportu"), QRectF(Left, y, Width, 8), title, 14, true);
            band.items << text(
                QStringLiteral("Data"), QRectF(Left, y + 8, Width, 5),
                QStringLiteral("Sporządzono dnia ") + day.toString(QStringLiteral("dd.MM.yyyy")), 8);
            page.bands << band;
            // The title band is 14 high, so this leaves a gap of 2 before the header.
            y += 16;
        }
        report::PreparedBand header;
        header.name = QStringLiteral("Naglowek");
        header.kind = report::BandKind::ColumnHeader;
        // Only the headers after the first page are marked as repeats.
        header.repeated = p > 0;
        header.rect = QRectF(Left, y, Width, 7);
        report::PreparedItem shade;
        shade.kind = report::PreparedItem::Rect;
        shade.rect = header.rect;
        shade.fill = QColor(0xdd, 0xe6, 0xf0);
        shade.lineWidthMm = 0.2;
        // The shade fills the whole header and goes into the list ahead of the captions that lie
        // on it.
        header.items << shade;
        header.items << text(QStringLiteral("NaglowekLp"), QRectF(Left + 2, y, 12, 7), QStringLiteral("Lp."),
                             9, true);
        header.items << text(QStringLiteral("NaglowekOpis"), QRectF(Left + 16, y, 110, 7),
                             QStringLiteral("Opis"), 9, true);
        header.items << text(QStringLiteral("NaglowekKwota"), QRectF(Left + 130, y, 48, 7),
                             QStringLiteral("Kwota"), 9, true, Qt::AlignRight | Qt::AlignVCenter);
        page.bands << header;
        y += 7;

        const int first = p * RowsPerPage;
        // For 42 rows the second page runs from index 30 to 41, so it holds 12 rows.
        const int last = qMin(rows, first + RowsPerPage);
        for (int i = first; i < last; ++i) {
            report::PreparedBand row;
            row.name = QStringLiteral("Dane");
            row.kind = report::BandKind::MasterData;
            row.dataset = QStringLiteral("Pozycje");
            row.rect = QRectF(Left, y, Width, 7);
            row.items << text(QStringLiteral("Lp"), QRectF(Left + 2, y, 12, 7), QString::number(i + 1));
            row.items << text(QStringLiteral("Opis"), QRectF(Left + 16, y, 110, 7),
                              QStringLiteral("Pozycja %1").arg(i + 1));
            row.items << text(
                QStringLiteral("Kwota"), QRectF(Left + 130, y, 48, 7),
                QStringLiteral("%1,%2 zł").arg(100 + i * 7).arg((i * 13) % 100, 2, 10, QLatin1Char('0')), 9,
                false, Qt::AlignRight | Qt::AlignVCenter);
            report::PreparedItem line;
            line.kind = report::PreparedItem::Line;
            // Both points share one y, so the rectangle has no height and stands for a horizontal
            // rule under the row.
            line.rect = QRectF(QPointF(Left, y + 7), QPointF(Left + Width, y + 7));
            line.lineWidthMm = 0.1;
            row.items << line;
            page.bands << row;
            y += 7;
        }

        report::PreparedBand footer;
        footer.name = QStringLiteral("Stopka");
        footer.kind = report::BandKind::PageFooter;
        footer.rect = QRectF(Left, 280, Width, 6);
        footer.items << text(QStringLiteral("NumerStrony"), footer.rect,
                             QStringLiteral("Strona %1 z %2").arg(p + 1).arg(pages), 8, false,
                             Qt::AlignRight | Qt::AlignVCenter);
        page.bands << footer;
        r.pages << page;
    }
    return r;
}
