#pragma once

#include "PreparedReport.h"

#include <QList>
#include <QRectF>

class QPainter;

namespace report {

// Paints one prepared page into target (device coordinates of the painter), scaled to fit
// its width. Text stays text (selectable in a PDF). highlights: rects in page mm to mark
// (the preview's find).
void renderPage(QPainter &painter, const PreparedPage &page, const QRectF &target,
                const QList<QRectF> &highlights = {});

// A page as an image at the given resolution (dots per inch), white background.
QImage renderPageImage(const PreparedPage &page, int dpi);

} // namespace report
