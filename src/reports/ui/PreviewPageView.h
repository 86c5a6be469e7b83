#pragma once

#include "reports/engine/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>

class QVariantAnimation;

// The pages of a prepared report, one under another on a grey ground with a shadow, painted at
// the current zoom. The wheel scrolls smoothly, Ctrl+wheel zooms about the pointer, Page Up/Down,
// Home and End move by pages. The report is not owned and must outlive its use here.
class PreviewPageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class ZoomMode {
        Custom,
        PageWidth,
        WholePage
    };

    explicit PreviewPageView(QWidget *parent = nullptr);

    // nullptr shows nothing. Goes to the first page.
    void setReport(const report::PreparedReport *report);
    const report::PreparedReport *report() const { return m_report; }
    // Call after the report's pages changed in place.
    void reportChanged();

    int pageCount() const;
    // 0-based; -1 without pages.
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    qreal zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }
    void setZoom(qreal zoom); // a fixed zoom, 1 = natural size
    void setZoomMode(ZoomMode mode); // page width and whole page follow the window's size

    // Marks a rectangle (page millimetres) of one page, and brings it into view; a page < 0
    // removes the mark.
    void setHighlight(int page, const QRectF &rectMm);
    int highlightPage() const { return m_highlightPage; }

    // The page's place in content pixels.
    QRect pageRect(int page) const;

public Q_SLOTS:
    void firstPage() { setCurrentPage(0); }
    void priorPage() { setCurrentPage(m_current - 1); }
    void nextPage() { setCurrentPage(m_current + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }

Q_SIGNALS:
    void currentPageChanged(int page);
    void zoomChanged(qreal zoom);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    qreal pixelsPerMm() const;
    qreal fittingZoom(ZoomMode mode) const;
    // Page places and scroll ranges for the current zoom.
    void relayout();
    void applyZoom(qreal zoom, const QPoint &anchor);
    void updateCurrentFromScroll();
    void setCurrent(int page);
    QPixmap pagePixmap(int page, const QSize &size);
    void scrollSmoothlyBy(int pixels);

    const report::PreparedReport *m_report = nullptr;
    ZoomMode m_mode = ZoomMode::PageWidth;
    qreal m_zoom = 1.0;
    int m_current = -1;
    QList<QRect> m_pages; // content pixels
    QSize m_contentSize;
    bool m_scrollingToPage = false;
    int m_highlightPage = -1;
    QRectF m_highlight;
    QHash<int, QPixmap> m_cache; // pages rendered at the current zoom
    QVariantAnimation *m_scroll = nullptr;
    int m_scrollTarget = 0;
};
