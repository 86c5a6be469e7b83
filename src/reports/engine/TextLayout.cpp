/*
 * Breaks a text into positioned lines for a box given in millimetres. The font is built with its
 * pixel size in hundredths of a millimetre, so metrics taken with it turn into millimetres when
 * divided by kUnitsPerMm. Lines get their x from the horizontal alignment while they are
 * collected, and their final y in a last pass, once the total height is known. The height query
 * runs the same layout without a box height.
 */
#include "TextLayout.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace report {

namespace {

constexpr qreal kPointMm = 25.4 / 72.0;

} // namespace

QFont layoutFont(const PreparedTextStyle &style)
{
    QFont f(style.fontFamily);
    // 10 pt is 10 * 25.4 / 72 = 3.53 mm, which gives a pixel size of 353. The lower bound of 1 is
    // there because QFont refuses a pixel size of zero or less.
    f.setPixelSize(qMax(1, qRound(style.fontSizePt * kPointMm * kUnitsPerMm)));
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

LaidOutText layoutText(const QString &text, const PreparedTextStyle &style, qreal widthMm, qreal heightMm)
{
    LaidOutText out;
    const QFont font = layoutFont(style);
    const QFontMetricsF fm(font);
    out.lineHeightMm = fm.lineSpacing() / kUnitsPerMm;
    out.ascentMm = fm.ascent() / kUnitsPerMm;
    // A 50 mm box leaves 49 mm, or 4900 units, for wrapping. The 0.1 mm floor keeps the line width
    // positive in boxes narrower than their padding.
    const qreal innerWidth = qMax<qreal>(0.1, widthMm - 2 * kTextPaddingMm) * kUnitsPerMm;
    const Qt::Alignment h = style.alignment & Qt::AlignHorizontal_Mask;

    QString normalized = text;
    // The pair must go first: replacing lone carriage returns before it would turn one CRLF into
    // two line breaks.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    qreal y = 0;
    for (const QString &para : paragraphs) {
        QList<QString> pieces;
        // An empty paragraph skips the layout and still adds one empty line, so blank lines keep
        // their height.
        if (style.wordWrap && !para.isEmpty()) {
            QTextLayout layout(para, font);
            QTextOption opt;
            opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid())
                    break;
                line.setLineWidth(innerWidth);
                pieces.append(para.mid(line.textStart(), line.textLength()));
            }
            layout.endLayout();
        } else {
            pieces.append(para);
        }
        for (QString piece : pieces) {
            // A wrapped line keeps its trailing space in the layout; it must not shift alignment.
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            LaidOutLine l;
            l.text = piece;
            l.widthMm = fm.horizontalAdvance(piece) / kUnitsPerMm;
            l.yMm = y;
            if (h & Qt::AlignHCenter)
                l.xMm = (widthMm - l.widthMm) / 2;
            else if (h & Qt::AlignRight)
                l.xMm = widthMm - kTextPaddingMm - l.widthMm;
            else
                l.xMm = kTextPaddingMm;
            out.lines.append(l);
            y += out.lineHeightMm;
        }
    }
    out.contentHeightMm = y + 2 * kTextPaddingTopMm;
    // Vertical alignment inside the box.
    qreal top = kTextPaddingTopMm;
    const Qt::Alignment v = style.alignment & Qt::AlignVertical_Mask;
    // With a box 10 mm high and 8 mm of lines, centring puts the first line at 1 mm and bottom
    // alignment at 10 - 0.3 - 8 = 1.7 mm. Lines taller than the box give a negative top when
    // centred, so they stick out equally at both ends.
    if (heightMm > 0) {
        if (v & Qt::AlignVCenter)
            top = (heightMm - y) / 2;
        else if (v & Qt::AlignBottom)
            top = heightMm - kTextPaddingTopMm - y;
    }
    for (LaidOutLine &l : out.lines)
        l.yMm += top;
    return out;
}

qreal textHeightMm(const QString &text, const PreparedTextStyle &style, qreal widthMm)
{
    return layoutText(text, style, widthMm).contentHeightMm;
}

} // namespace report
