#pragma once

#include "PreparedReport.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

namespace report {

// The one place text is measured and broken into lines, so the engine's heights and the
// painted pages agree. Painting coordinates are hundredths of a millimetre (fonts get their
// size in that unit, which keeps measuring independent of any screen's resolution).

constexpr qreal kUnitsPerMm = 100.0;
constexpr qreal kTextPaddingMm = 0.5; // left and right inside a text item
constexpr qreal kTextPaddingTopMm = 0.3; // top and bottom

// The style's font with its size in hundredths of a millimetre.
QFont layoutFont(const PreparedTextStyle &style);

struct LaidOutLine
{
    QString text;
    qreal xMm = 0; // offset of the line's start from the item's left edge (alignment)
    qreal yMm = 0; // of the line's top from the item's top edge
    qreal widthMm = 0;
};

struct LaidOutText
{
    QList<LaidOutLine> lines;
    qreal lineHeightMm = 0;
    qreal ascentMm = 0;
    qreal contentHeightMm = 0; // all lines plus the top and bottom padding
};

// Breaks text into the lines it takes in a box of width widthMm (wrapping when the style says
// so; explicit line breaks always), aligned inside a box of height heightMm (0: top).
LaidOutText layoutText(const QString &text, const PreparedTextStyle &style, qreal widthMm,
                       qreal heightMm = 0);

// The height a text needs in a box of this width, padding included.
qreal textHeightMm(const QString &text, const PreparedTextStyle &style, qreal widthMm);

} // namespace report
