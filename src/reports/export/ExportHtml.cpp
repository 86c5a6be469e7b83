// HTML: each page a box of its paper size, each item a box placed in millimetres. Text is
// escaped; images go inline as PNG data.

#include "ExportSupport.h"

#include <QBuffer>
#include <QIODevice>
#include <QImage>

namespace report::exportdetail {

namespace {

// QString::number ignores the locale and writes a decimal point, which CSS requires; a comma would
// make the length invalid.
QString mm(qreal v)
{
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Opaque colours take the short #rrggbb form. Others need rgba(), whose alpha runs from 0 to 1: an
// alpha of 128 becomes 0.502.
QString css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

QString box(const QRectF &r)
{
    // CSS drops a declaration with a negative length, so negative sizes become 0; the position
    // stays as given.
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.x()), mm(r.y()), mm(qMax<qreal>(r.width(), 0)), mm(qMax<qreal>(r.height(), 0)));
}

// Gives a border declaration for the sides that are switched on, and an empty string when none is,
// so callers can append the result unconditionally.
QString frameCss(const PreparedFrame &f)
{
    if (!f.any())
        return {};
    const QString border = QStringLiteral("%1 solid %2").arg(mm(f.widthMm), css(f.color));
    QString s;
    if (f.left)
        s += QStringLiteral("border-left:%1;").arg(border);
    if (f.top)
        s += QStringLiteral("border-top:%1;").arg(border);
    if (f.right)
        s += QStringLiteral("border-right:%1;").arg(border);
    if (f.bottom)
        s += QStringLiteral("border-bottom:%1;").arg(border);
    return s;
}

QString textItem(const PreparedItem &it)
{
    const PreparedTextStyle &st = it.style;
    QString style = box(it.rect) + frameCss(it.frame);
    // The family name stands in single quotes inside a double-quoted attribute. Both kinds of
    // quote are removed from it and the rest is escaped, so the name cannot end either one early.
    style +=
        QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;")
            .arg(QString(st.fontFamily).remove(QLatin1Char('\'')).remove(QLatin1Char('"')).toHtmlEscaped())
            .arg(st.fontSizePt, 0, 'f', 1);
    if (st.bold)
        style += QStringLiteral("font-weight:bold;");
    if (st.italic)
        style += QStringLiteral("font-style:italic;");
    if (st.underline)
        style += QStringLiteral("text-decoration:underline;");
    if (st.color.isValid() && st.color != QColor(Qt::black))
        style += QStringLiteral("color:%1;").arg(css(st.color));
    if (it.fill.isValid())
        style += QStringLiteral("background:%1;").arg(css(it.fill));
    const Qt::Alignment h = st.alignment & Qt::AlignHorizontal_Mask;
    // Left alignment is the browser's default and needs no declaration.
    if (h & Qt::AlignHCenter)
        style += QStringLiteral("text-align:center;");
    else if (h & Qt::AlignRight)
        style += QStringLiteral("text-align:right;");
    else if (h & Qt::AlignJustify)
        style += QStringLiteral("text-align:justify;");
    const Qt::Alignment v = st.alignment & Qt::AlignVertical_Mask;
    // In a flex column justify-content acts along the vertical axis, which moves the text down
    // inside its fixed-height box. Top alignment needs none of this.
    if (v & (Qt::AlignVCenter | Qt::AlignBottom))
        style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                     .arg(v & Qt::AlignVCenter ? QStringLiteral("center") : QStringLiteral("flex-end"));
    // Both values keep line breaks and runs of spaces; only pre-wrap also breaks lines at the
    // box's width.
    style += st.wordWrap ? QStringLiteral("white-space:pre-wrap;") : QStringLiteral("white-space:pre;");
    QString text = it.text.toHtmlEscaped();
    // The span makes the whole text a single flex item, which the column then moves as one.
    if (v & (Qt::AlignVCenter | Qt::AlignBottom))
        text = QStringLiteral("<span>%1</span>").arg(text);
    // Both strings go into one arg() call, which substitutes in a single pass. With chained calls
    // a "%2" in the item's own text would be taken for a placeholder.
    return QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, text);
}

QString lineItem(const PreparedItem &it)
{
    // The box comes from the normalized rectangle, the end points from the original one, so the
    // line keeps its slope. A rectangle at (10, 20) with width 30 and height -5 gives a box at
    // (10, 15) and a line from (0, 5) to (30, 0).
    const QRectF r = it.rect.normalized();
    // A horizontal or vertical line has a side of zero, and an SVG whose viewBox has a zero side
    // is not drawn. Both sides are therefore at least the line's width.
    const qreal w = qMax(r.width(), it.lineWidthMm), h = qMax(r.height(), it.lineWidthMm);
    // The viewBox has the box's size in millimetres, so one SVG unit is one millimetre. Each
    // further arg() fills the lowest number left, so the calls must stay in the order of the
    // placeholders. Half of the stroke may fall outside the box, which shows because class g sets
    // overflow to visible.
    return QStringLiteral(
               "<svg class=\"g\" style=\"left:%1;top:%2;width:%3;height:%4\" viewBox=\"0 0 %5 %6\">"
               "<line x1=\"%7\" y1=\"%8\" x2=\"%9\" y2=\"%10\" stroke=\"%11\" stroke-width=\"%12\"/></svg>\n")
        .arg(mm(r.x()), mm(r.y()), mm(w), mm(h))
        .arg(w, 0, 'f', 2)
        .arg(h, 0, 'f', 2)
        .arg(it.rect.left() - r.x(), 0, 'f', 2)
        .arg(it.rect.top() - r.y(), 0, 'f', 2)
        .arg(it.rect.right() - r.x(), 0, 'f', 2)
        .arg(it.rect.bottom() - r.y(), 0, 'f', 2)
        .arg(css(it.frame.color))
        .arg(it.lineWidthMm, 0, 'f', 2);
}

QString imageItem(const PreparedItem &it)
{
    // The PNG is encoded into memory and embedded as base64, so the page needs no file beside it.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    it.image.save(&buf, "PNG");
    return QStringLiteral("<img class=\"g\" style=\"%1\" alt=\"%2\" src=\"data:image/png;base64,%3\">\n")
        .arg(box(it.rect), it.name.toHtmlEscaped(), QString::fromLatin1(png.toBase64()));
}

} // namespace

bool writeHtml(const PreparedReport &report, QIODevice &out, QString *error)
{
    QString html;
    html += QStringLiteral(
                "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
                .arg(report.title.toHtmlEscaped());
    // The padding of class t repeats kTextPaddingTopMm and kTextPaddingMm from the text layout and
    // must change together with them. With border-box sizing, padding and borders stay inside the
    // width and height that box() writes.
    html += QStringLiteral(
        "<style>\n"
        "body{background:#888;margin:0;padding:8mm 0}\n"
        ".p{position:relative;background:#fff;margin:0 auto 8mm auto;overflow:hidden;box-shadow:0 0 3mm "
        "#444}\n"
        ".t{position:absolute;box-sizing:border-box;padding:0.3mm 0.5mm;overflow:hidden;line-height:1.17}\n"
        ".g{position:absolute;overflow:visible}\n"
        ".r{position:absolute;box-sizing:border-box}\n"
        "@media print{body{background:none;padding:0}.p{box-shadow:none;margin:0;page-break-after:always}}\n"
        "</style>\n</head>\n<body>\n");
    for (qsizetype i = 0; i < report.pages.size(); ++i) {
        const PreparedPage &page = report.pages.at(i);
        html += QStringLiteral("<div class=\"p\" id=\"strona-%1\" style=\"width:%2;height:%3\">\n")
                    .arg(i + 1)
                    .arg(mm(page.sizeMm.width()), mm(page.sizeMm.height()));
        // Item positions are written as they stand, relative to the page's box. Items have no
        // z-index, so a later one covers an earlier one where they overlap.
        for (const PreparedBand &band : page.bands) {
            for (const PreparedItem &it : band.items) {
                switch (it.kind) {
                case PreparedItem::Text:
                    html += textItem(it);
                    break;
                case PreparedItem::Line:
                    html += lineItem(it);
                    break;
                case PreparedItem::Rect:
                    html += QStringLiteral("<div class=\"r\" style=\"%1%2%3\"></div>\n")
                                .arg(box(it.rect), frameCss(it.frame),
                                     it.fill.isValid() ? QStringLiteral("background:%1;").arg(css(it.fill))
                                                       : QString());
                    break;
                case PreparedItem::Image:
                    if (!it.image.isNull())
                        html += imageItem(it);
                    break;
                }
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    const QByteArray data = html.toUtf8();
    // A short write counts as a failure too, not just a negative result.
    if (out.write(data) != data.size()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace report::exportdetail
