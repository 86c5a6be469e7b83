/*
 * Draws a strip of summary cells aligned with the columns of a tree view. Geometry is read from
 * the view's header at each paint or tool tip, so nothing has to be kept in step; cellRect turns a
 * logical column into footer coordinates for both uses. The signals connected in the constructor
 * cover layout and scrolling only, so a change in the provided texts needs an update() from
 * whoever makes it.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

GridFooter::GridFooter(QTreeView *view, Provider provider, QWidget *parent)
    : QWidget(parent), m_view(view), m_provider(std::move(provider))
{
    QHeaderView *header = view->header();
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    // The 8 extra pixels are the 3 pixels left free above and below each box plus one for each of
    // its border lines.
    return {100, fontMetrics().height() + 8};
}

// Returns an invalid rectangle for a hidden column, which callers must test. The view and the
// footer have to share one window, since both are mapped to it. With the viewport at x 21 and the
// footer at 20 in the window, a section at 100 starts at 101 here.
QRect GridFooter::cellRect(int logical) const
{
    const QHeaderView *header = m_view->header();
    if (header->isSectionHidden(logical))
        return {};
    // The header's positions are relative to the view's viewport, which lies inside its frame.
    const int origin = m_view->viewport()->mapTo(m_view->window(), QPoint()).x()
        - mapTo(window(), QPoint()).x();
    const int x = origin + header->sectionViewportPosition(logical);
    return QRect(x, 0, header->sectionSize(logical), height());
}

int GridFooter::columnAt(int x) const
{
    const QHeaderView *header = m_view->header();
    for (int logical = 0; logical < header->count(); ++logical) {
        const QRect r = cellRect(logical);
        if (r.isValid() && x >= r.left() && x <= r.right())
            return logical;
    }
    return -1;
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.window());
    p.setPen(pal.color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());

    const QRect viewportArea(m_view->viewport()->mapTo(m_view->window(), QPoint()).x()
                                 - mapTo(window(), QPoint()).x(),
                             0, m_view->viewport()->width(), height());
    // Columns scrolled partly out of view would otherwise be painted beyond the viewport's edges.
    p.setClipRect(viewportArea);
    const QHeaderView *header = m_view->header();
    for (int logical = 0; logical < header->count(); ++logical) {
        const QString text = m_provider.text ? m_provider.text(logical) : QString();
        if (text.isEmpty())
            continue;
        const QRect cell = cellRect(logical);
        if (!cell.isValid())
            continue;
        const QRect box = cell.adjusted(2, 3, -2, -3);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(pal.base());
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, so both are reduced to stay inside the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        const Qt::Alignment align = m_provider.alignment ? m_provider.alignment(logical) : Qt::AlignLeft;
        // A 100-pixel column leaves a 96-pixel box and 88 pixels for text; longer text is cut with
        // an ellipsis.
        const QRect textRect = box.adjusted(4, 0, -4, 0);
        const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, textRect.width());
        p.drawText(textRect, int((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), shown);
    }
}

bool GridFooter::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_provider.toolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int column = columnAt(help->pos().x());
        const QString tip = column >= 0 ? m_provider.toolTip(column) : QString();
        // Moving to a column without a tip hides the one still showing for the previous column.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
