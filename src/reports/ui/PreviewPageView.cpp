/*
 * Shows a report as a scrollable column of pages. relayout() turns page sizes and zoom into
 * rectangles in content pixels and sets the scroll ranges; paintEvent() shifts those rectangles by
 * the scroll position and draws the pages in view from cached pictures or straight through the
 * renderer. Scroll bar changes come back through scrollContentsBy(), which updates the current
 * page unless m_scrollingToPage says the caller sets it. Cached pictures are keyed by page number
 * alone, so a change of zoom, contents or mark must drop them before the next painting.
 */
#include "PreviewPageView.h"

#include "PreviewCommands.h"
#include "reports/engine/PageRenderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QtMath>

namespace {

constexpr int Margin = 16; // around the pages and between them
constexpr int ShadowOffset = 4;
// Once this many pictures are held, adding another empties the whole cache first.
constexpr int CachedPages = 8;
// Pages larger than this (in device pixels) are not kept as pictures; about 64 MB each.
constexpr qreal MaxCachedPixels = 16.0 * 1024 * 1024;
const QColor Ground(0x80, 0x80, 0x80);
const QColor ShadowColour(0x4a, 0x4a, 0x4a);

} // namespace

PreviewPageView::PreviewPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Always there, so fitting the page width cannot make it come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent() fills the ground itself.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(160);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    // The animation moves the scroll bar, not the pages, so its steps reach scrollContentsBy()
    // like other scrolling.
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { verticalScrollBar()->setValue(v.toInt()); });
}

void PreviewPageView::setReport(const report::PreparedReport *report)
{
    m_report = report;
    // The mark's page number and rectangle refer to the report being replaced.
    m_highlightPage = -1;
    m_current = -1;
    reportChanged();
}

void PreviewPageView::reportChanged()
{
    // Pictures and a running scroll target both belong to the old pages.
    m_cache.clear();
    m_scroll->stop();
    if (m_highlightPage >= pageCount())
        m_highlightPage = -1;
    relayout();
    if (m_current >= pageCount() || m_current < 0) {
        verticalScrollBar()->setValue(0);
        setCurrent(pageCount() > 0 ? 0 : -1);
    }
    viewport()->update();
}

int PreviewPageView::pageCount() const
{
    return m_report ? int(m_report->pages.size()) : 0;
}

qreal PreviewPageView::pixelsPerMm() const
{
    // At 96 dpi and zoom 1 this is about 3.78 pixels per millimetre, so a page 210 mm wide takes
    // 794 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

qreal PreviewPageView::fittingZoom(ZoomMode mode) const
{
    // Width and height grow separately, so the largest size may match no single page: 210 x 297
    // and 297 x 210 together give 297 x 297. One zoom then fits them all.
    QSizeF largest;
    for (int i = 0; i < pageCount(); ++i)
        largest = largest.expandedTo(m_report->pages[i].sizeMm);
    if (largest.isEmpty())
        largest = QSizeF(210, 297);
    const qreal mmToPx = logicalDpiX() / 25.4;
    // The margins and the shadow do not scale, so they come off before dividing: a viewport 830
    // pixels wide leaves 794, about zoom 1 for a 210 mm page at 96 dpi. A tiny window can make
    // this negative; qBound lifts it to MinZoom.
    const qreal byWidth = (viewport()->width() - 2 * Margin - ShadowOffset) / (largest.width() * mmToPx);
    if (mode == ZoomMode::WholePage) {
        const qreal byHeight = (viewport()->height() - 2 * Margin - ShadowOffset)
            / (largest.height() * mmToPx);
        return qBound(preview::MinZoom, qMin(byWidth, byHeight), preview::MaxZoom);
    }
    return qBound(preview::MinZoom, byWidth, preview::MaxZoom);
}

void PreviewPageView::relayout()
{
    if (m_mode != ZoomMode::Custom) {
        const qreal z = fittingZoom(m_mode);
        // An unchanged fit keeps the cached pictures and sends no signal.
        if (!qFuzzyCompare(z, m_zoom)) {
            m_zoom = z;
            m_cache.clear();
            Q_EMIT zoomChanged(m_zoom);
        }
    }
    const qreal ppm = pixelsPerMm();
    m_pages.clear();
    int width = 0;
    for (int i = 0; i < pageCount(); ++i) {
        const QSizeF mm = m_report->pages[i].sizeMm;
        // At least one pixel each way, so that a page never gets an empty rectangle.
        m_pages << QRect(0, 0, qMax(1, qRound(mm.width() * ppm)), qMax(1, qRound(mm.height() * ppm)));
        width = qMax(width, m_pages.last().width());
    }
    // Never narrower than the viewport, which centres narrow pages in the window.
    const int contentWidth = qMax(width + 2 * Margin + ShadowOffset, viewport()->width());
    // With pages 1123 pixels high the first starts at 16 and the second at 16 + 1123 + 16 = 1155.
    int y = Margin;
    for (QRect &r : m_pages) {
        r.moveTo((contentWidth - r.width()) / 2, y);
        y += r.height() + Margin;
    }
    m_contentSize = QSize(contentWidth, y + ShadowOffset);

    // Setting a range can clamp the scroll value and so run scrollContentsBy(), which may change
    // m_current. m_pages must therefore be complete by now, and callers that want to keep their
    // page save it before relayout().
    horizontalScrollBar()->setRange(0, qMax(0, m_contentSize.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, qMax(0, m_contentSize.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QRect PreviewPageView::pageRect(int page) const
{
    return page >= 0 && page < m_pages.size() ? m_pages[page] : QRect();
}

void PreviewPageView::setCurrent(int page)
{
    if (page == m_current)
        return;
    m_current = page;
    Q_EMIT currentPageChanged(page);
}

void PreviewPageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    m_scroll->stop();
    // Without the flag, scrollContentsBy() would first announce the page it finds from the scroll
    // position, which near the end of the report can differ from the one asked for.
    m_scrollingToPage = true;
    verticalScrollBar()->setValue(m_pages[page].top() - Margin);
    m_scrollingToPage = false;
    setCurrent(page);
}

void PreviewPageView::setZoom(qreal zoom)
{
    // The mode has to change first; in a fitting mode relayout() would replace the new zoom with
    // its own.
    m_mode = ZoomMode::Custom;
    applyZoom(qBound(preview::MinZoom, zoom, preview::MaxZoom), viewport()->rect().center());
}

void PreviewPageView::setZoomMode(ZoomMode mode)
{
    // Custom just freezes the zoom now in use; nothing needs laying out again.
    if (mode == ZoomMode::Custom) {
        m_mode = mode;
        return;
    }
    const int page = m_current;
    m_mode = mode;
    m_cache.clear();
    relayout();
    viewport()->update();
    if (page >= 0)
        setCurrentPage(page);
    // Sent even when the zoom number stays the same, so a change of mode alone is announced too.
    Q_EMIT zoomChanged(m_zoom);
}

void PreviewPageView::applyZoom(qreal zoom, const QPoint &anchor)
{
    // The point under `anchor` stays where it is.
    const QSizeF before = m_contentSize;
    // Read before relayout(), which may clamp the scroll values and replaces m_contentSize. If the
    // content grows from 2000 to 4000 pixels, a point at scroll 500 + anchor 100 = 600 moves to
    // 1200, so the new scroll value is 1100.
    const QPointF at(horizontalScrollBar()->value() + anchor.x(), verticalScrollBar()->value() + anchor.y());
    const bool changed = !qFuzzyCompare(zoom, m_zoom);
    m_zoom = zoom;
    m_cache.clear();
    m_scroll->stop();
    relayout();
    if (before.width() > 0 && before.height() > 0) {
        horizontalScrollBar()->setValue(qRound(at.x() * m_contentSize.width() / before.width()) - anchor.x());
        verticalScrollBar()->setValue(qRound(at.y() * m_contentSize.height() / before.height()) - anchor.y());
    }
    viewport()->update();
    if (changed)
        Q_EMIT zoomChanged(m_zoom);
}

void PreviewPageView::setHighlight(int page, const QRectF &rectMm)
{
    // The mark is painted into the page's picture, so the page losing it and the page gaining it
    // must both be rendered again.
    if (m_highlightPage >= 0)
        m_cache.remove(m_highlightPage);
    m_highlightPage = page >= 0 && page < pageCount() ? page : -1;
    m_highlight = rectMm;
    if (m_highlightPage >= 0) {
        m_cache.remove(m_highlightPage);
        // Into view: the page when the mark is not visible, then the mark itself.
        const qreal ppm = pixelsPerMm();
        // From page millimetres to content pixels, the same coordinates as the scroll values
        // compared below.
        const QRect r = QRectF(rectMm.topLeft() * ppm, rectMm.size() * ppm)
                            .toAlignedRect()
                            .translated(m_pages[m_highlightPage].topLeft());
        m_scroll->stop();
        m_scrollingToPage = true;
        const int top = verticalScrollBar()->value();
        if (r.top() < top || r.bottom() > top + viewport()->height())
            verticalScrollBar()->setValue(r.center().y() - viewport()->height() / 2);
        const int left = horizontalScrollBar()->value();
        if (r.left() < left || r.right() > left + viewport()->width())
            horizontalScrollBar()->setValue(r.center().x() - viewport()->width() / 2);
        m_scrollingToPage = false;
        // The marked page becomes current even if the scroll position alone would pick its
        // neighbour.
        setCurrent(m_highlightPage);
    }
    viewport()->update();
}

QPixmap PreviewPageView::pagePixmap(int page, const QSize &size)
{
    const auto it = m_cache.constFind(page);
    if (it != m_cache.cend())
        return *it;
    const qreal dpr = devicePixelRatioF();
    // `size` is in logical pixels: a page 794 wide at ratio 1.5 gets a picture 1191 wide, which
    // the ratio set below makes draw as 794 again.
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::white);
    {
        // The inner block ends the painter before the picture is copied into the cache.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QList<QRectF> marks;
        if (page == m_highlightPage)
            marks << m_highlight;
        report::renderPage(p, m_report->pages[page], QRectF(QPointF(0, 0), QSizeF(size)), marks);
    }
    if (m_cache.size() >= CachedPages)
        m_cache.clear();
    m_cache.insert(page, pixmap);
    return pixmap;
}

void PreviewPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), Ground);
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect visible = viewport()->rect().translated(offset);
    for (int i = 0; i < m_pages.size(); ++i) {
        const QRect r = m_pages[i];
        // The shadow counts as part of the page, or it would vanish while the page itself is just
        // out of view.
        if (!r.adjusted(0, 0, ShadowOffset, ShadowOffset).intersects(visible))
            continue;
        const QRect on = r.translated(-offset);
        p.fillRect(on.translated(ShadowOffset, ShadowOffset), ShadowColour);
        const qreal dpr = devicePixelRatioF();
        // Counted in device pixels: at 96 dpi, ratio 1 and zoom 5, a 210 x 297 mm page is 3969 x
        // 5613, about 22 million, over the limit of some 16.8 million.
        if (qreal(r.width()) * r.height() * dpr * dpr <= MaxCachedPixels) {
            p.drawPixmap(on.topLeft(), pagePixmap(i, r.size()));
            continue;
        }
        // A page this large at this zoom would take hundreds of megabytes as one picture:
        // paint only the part in view, straight into the window.
        p.save();
        // restore() lifts this clip again before the next page is painted.
        p.setClipRect(on.intersected(viewport()->rect()));
        p.fillRect(on, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QList<QRectF> marks;
        if (i == m_highlightPage)
            marks << m_highlight;
        report::renderPage(p, m_report->pages[i], QRectF(on), marks);
        p.restore();
    }
}

void PreviewPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = m_current;
    const ZoomMode mode = m_mode;
    relayout();
    // In a fitting mode the page sizes follow the window, so the old scroll value may point at
    // another page; the saved page is brought back to the top. A fixed zoom keeps its scroll
    // position.
    if (mode != ZoomMode::Custom && page >= 0 && !m_scrollingToPage)
        setCurrentPage(page);
}

void PreviewPageView::scrollSmoothlyBy(int pixels)
{
    QScrollBar *bar = verticalScrollBar();
    const int from = bar->value();
    // Quick wheel notches add up: with a target of 120 and the bar only at 50, another 120 aims at
    // 240, not 170.
    const int base = m_scroll->state() == QAbstractAnimation::Running ? m_scrollTarget : from;
    m_scrollTarget = qBound(bar->minimum(), base + pixels, bar->maximum());
    m_scroll->stop();
    m_scroll->setStartValue(from);
    m_scroll->setEndValue(m_scrollTarget);
    m_scroll->start();
}

void PreviewPageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y();
        if (steps != 0 && pageCount() > 0) {
            m_mode = ZoomMode::Custom;
            // A notch of 120 multiplies the zoom by 1.15 and one of -120 divides it by the same,
            // so the two cancel out within the bounds.
            const qreal factor = qPow(1.15, steps / 120.0);
            applyZoom(qBound(preview::MinZoom, m_zoom * factor, preview::MaxZoom),
                      event->position().toPoint());
        }
        event->accept();
        return;
    }
    if (!event->pixelDelta().isNull()) {
        // Touchpads already move smoothly.
        m_scroll->stop();
        verticalScrollBar()->setValue(verticalScrollBar()->value() - event->pixelDelta().y());
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - event->pixelDelta().x());
    } else if (event->angleDelta().y() != 0) {
        // A notch of 120 scrolls three single steps: 120 * 3 * 40 / 120 = 120 pixels, upwards for
        // a positive angle.
        scrollSmoothlyBy(-event->angleDelta().y() * 3 * verticalScrollBar()->singleStep() / 120);
    } else {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - event->angleDelta().x());
    }
    event->accept();
}

void PreviewPageView::keyPressEvent(QKeyEvent *event)
{
    // Stepping past either end needs no check here, as setCurrentPage() bounds the number.
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        priorPage();
        break;
    case Qt::Key_Home:
        firstPage();
        break;
    case Qt::Key_End:
        lastPage();
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PreviewPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClicked();
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void PreviewPageView::scrollContentsBy(int, int)
{
    // The whole viewport is repainted at the new offset; no pixels are shifted.
    viewport()->update();
    if (!m_scrollingToPage)
        updateCurrentFromScroll();
}

void PreviewPageView::updateCurrentFromScroll()
{
    if (m_pages.isEmpty())
        return;
    // The page across the upper third of the view is the one being read.
    const int y = verticalScrollBar()->value() + viewport()->height() / 3;
    // Tops increase down the list, so the last one at or above y wins. In a view 900 high with the
    // second page at 1155, scroll 700 gives y = 1000 and the first page; scroll 850 gives 1150,
    // past 1139, and the second.
    int page = 0;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].top() - Margin <= y)
            page = i;
    }
    // At the very end the last page counts, however short it is.
    if (verticalScrollBar()->value() >= verticalScrollBar()->maximum() && verticalScrollBar()->maximum() > 0)
        page = int(m_pages.size()) - 1;
    setCurrent(page);
}
