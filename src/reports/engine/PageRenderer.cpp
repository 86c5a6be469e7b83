/*
 * Draws laid-out pages, measured in millimetres, with QPainter. renderPage() sets one transform
 * from page to target, then paints bands and items in their stored order, so later ones cover
 * earlier ones; renderPageImage() runs the same painting on a bitmap. Under that transform one
 * millimetre is kUnitsPerMm painter units, so every length must be multiplied by it before
 * drawing.
 */
#include "PageRenderer.h"

#include "TextLayout.h"

#include <QPainter>
#include <QPen>

namespace report {

namespace {

QPen penMm(const QColor &color, qreal widthMm)
{
    QPen pen(color.isValid() ? color : QColor(Qt::black));
    // The minimum width matters because Qt draws a zero-width pen one pixel wide at any scale.
    // Square caps reach half a width past each end, which closes the corner where two separately
    // drawn frame sides meet.
    pen.setWidthF(qMax<qreal>(widthMm, 0.05) * kUnitsPerMm);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF units(const QRectF &mm)
{
    return QRectF(mm.x() * kUnitsPerMm, mm.y() * kUnitsPerMm, mm.width() * kUnitsPerMm,
                  mm.height() * kUnitsPerMm);
}

void paintFrame(QPainter &p, const QRectF &r, const PreparedFrame &f)
{
    // A width of zero hides the frame; without this test penMm() would raise it to its minimum and
    // draw it.
    if (!f.any() || f.widthMm <= 0)
        return;
    p.setPen(penMm(f.color, f.widthMm));
    p.setBrush(Qt::NoBrush);
    if (f.left && f.top && f.right && f.bottom) {
        p.drawRect(r);
        return;
    }
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintText(QPainter &p, const PreparedItem &it)
{
    const QRectF r = units(it.rect);
    if (it.fill.isValid() && it.fill.alpha() > 0)
        p.fillRect(r, it.fill);
    if (!it.text.isEmpty()) {
        // Lines are laid out from the style and the box in millimetres, with nothing of the target
        // passed in, so zoom plays no part in the arguments.
        const LaidOutText lt = layoutText(it.text, it.style, it.rect.width(), it.rect.height());
        p.setFont(layoutFont(it.style));
        p.setPen(it.style.color.isValid() ? it.style.color : QColor(Qt::black));
        for (const LaidOutLine &line : lt.lines) {
            // drawText() takes the baseline, hence the ascent added to the line's own offset.
            const QPointF base((it.rect.x() + line.xMm) * kUnitsPerMm,
                               (it.rect.y() + line.yMm + lt.ascentMm) * kUnitsPerMm);
            p.drawText(base, line.text);
        }
    }
    paintFrame(p, r, it.frame);
}

} // namespace

void renderPage(QPainter &painter, const PreparedPage &page, const QRectF &target,
                const QList<QRectF> &highlights)
{
    if (page.sizeMm.width() <= 0 || page.sizeMm.height() <= 0 || target.width() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The width alone sets the scale for both axes, so proportions hold and a target of another
    // shape is not filled exactly. A 210 mm page on a target 1050 wide gives 5 device units per
    // millimetre; the division by kUnitsPerMm below cancels the factor put into every length.
    const qreal scale = target.width() / page.sizeMm.width();
    painter.translate(target.topLeft());
    painter.scale(scale / kUnitsPerMm, scale / kUnitsPerMm);
    const QRectF pageRect(0, 0, page.sizeMm.width() * kUnitsPerMm, page.sizeMm.height() * kUnitsPerMm);
    painter.fillRect(pageRect, Qt::white);

    for (const PreparedBand &band : page.bands) {
        for (const PreparedItem &it : band.items) {
            switch (it.kind) {
            case PreparedItem::Text:
                paintText(painter, it);
                break;
            case PreparedItem::Line:
                painter.setPen(penMm(it.frame.color, it.lineWidthMm));
                // QRectF's right and bottom are x + width and y + height, so a negative width or
                // height simply draws the line leftwards or upwards.
                painter.drawLine(QPointF(it.rect.left(), it.rect.top()) * kUnitsPerMm,
                                 QPointF(it.rect.right(), it.rect.bottom()) * kUnitsPerMm);
                break;
            case PreparedItem::Rect: {
                const QRectF r = units(it.rect);
                if (it.fill.isValid() && it.fill.alpha() > 0)
                    painter.fillRect(r, it.fill);
                paintFrame(painter, r, it.frame);
                break;
            }
            case PreparedItem::Image:
                if (!it.image.isNull())
                    painter.drawImage(units(it.rect), it.image);
                break;
            }
        }
    }
    // Painted last and half transparent, so the marked text shows through.
    for (const QRectF &h : highlights)
        painter.fillRect(units(h), QColor(255, 210, 0, 110));
    painter.restore();
}

QImage renderPageImage(const PreparedPage &page, int dpi)
{
    dpi = qBound(10, dpi, 1200);
    // At 96 dpi a 210 x 297 mm page becomes 794 x 1123 pixels. At least one pixel each way keeps
    // the image valid for a tiny page.
    const QSize size(qMax(1, qRound(page.sizeMm.width() / 25.4 * dpi)),
                     qMax(1, qRound(page.sizeMm.height() / 25.4 * dpi)));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&img);
    renderPage(p, page, QRectF(0, 0, size.width(), size.height()));
    p.end();
    return img;
}

} // namespace report
