/*
 * Adds to a tree view what a grid of rows and groups needs: search by typing, group rows painted
 * across the full width, tips for cut cells and a text for an empty list. Typed keys gather in
 * m_typed and m_typedTimer decides how long they count, so both searching and Backspace read them
 * through incrementalSearchText() and restart the timer. Painting and mouse presses take a group's
 * arrow from the same groupBranchRect(), which keeps the drawn arrow and the clickable one
 * together.
 */
#include "GridView.h"

#include "GridColumn.h"
#include "GridHeaderView.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

GridView::GridView(QWidget *parent) : QTreeView(parent)
{
    setHeader(new GridHeaderView(this));
}

void GridView::setEmptyText(const QString &text)
{
    m_emptyText = text;
    viewport()->update();
}

QString GridView::incrementalSearchText() const
{
    // The timer is invalid until the first key. After the pause the old text stays in m_typed but
    // no longer counts.
    if (!m_typedTimer.isValid() || m_typedTimer.elapsed() > QApplication::keyboardInputInterval())
        return {};
    return m_typed;
}

int GridView::effectiveSearchColumn() const
{
    // A column set by the window is taken even when hidden; the fallbacks below skip hidden ones,
    // down to the first shown column.
    if (m_searchColumn >= 0)
        return m_searchColumn;
    const int sorted = header()->isSortIndicatorShown() ? header()->sortIndicatorSection() : -1;
    if (sorted >= 0 && !header()->isSectionHidden(sorted))
        return sorted;
    if (currentIndex().isValid() && !header()->isSectionHidden(currentIndex().column()))
        return currentIndex().column();
    for (int v = 0; v < header()->count(); ++v) {
        const int logical = header()->logicalIndex(v);
        if (!header()->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

QModelIndex GridView::findStartingWith(const QString &text, int column) const
{
    const QAbstractItemModel *m = model();
    if (!m || column < 0 || column >= m->columnCount())
        return {};
    // Rows in the order shown; in a grouped grid the rows of every group, collapsed or not.
    auto matches = [&](const QModelIndex &i) {
        return !i.data(GridRole::IsGroupRow).toBool()
            && i.data(Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive);
    };
    // Each search starts again at the top row, not at the current one. Children hang under column
    // 0 of their parent whatever column is searched, and only one level of groups is walked.
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex top = m->index(r, column);
        if (matches(top))
            return top;
        const QModelIndex parent = m->index(r, 0);
        for (int c = 0; c < m->rowCount(parent); ++c) {
            const QModelIndex child = m->index(c, column, parent);
            if (matches(child))
                return child;
        }
    }
    return {};
}

void GridView::keyboardSearch(const QString &search)
{
    if (search.isEmpty())
        return;
    // The old text is read before the timer restarts, or expired text would count again. After
    // "ko", a "w" in time searches "kow"; after the pause it searches "w" alone.
    const QString typed = incrementalSearchText() + search;
    m_typedTimer.start();
    const QModelIndex found = findStartingWith(typed, effectiveSearchColumn());
    if (!found.isValid()) {
        // A key that matches nothing is dropped, the text typed before it stays.
        m_typed = typed.chopped(search.size());
        return;
    }
    m_typed = typed;
    if (found.parent().isValid())
        expand(found.parent());
    selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(found);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Find)) {
        Q_EMIT findRequested();
        event->accept();
        return;
    }
    // Backspace takes back one typed character without moving the current row, and the user gets a
    // full pause to go on typing. With no live text the key goes to the base class.
    if (event->key() == Qt::Key_Backspace && !incrementalSearchText().isEmpty()) {
        m_typed.chop(1);
        m_typedTimer.start();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void GridView::updateTreePosition()
{
    // Visual order decides: with column 0 hidden and column 2 moved to the front, the tree goes to
    // 2. When all columns are hidden it stays where it was.
    for (int v = 0; v < header()->count(); ++v) {
        const int logical = header()->logicalIndex(v);
        if (!header()->isSectionHidden(logical)) {
            if (treePosition() != logical)
                setTreePosition(logical);
            return;
        }
    }
}

QRect GridView::groupBranchRect(int y, int height) const
{
    // The header offset makes the arrow scroll sideways with the columns: at offset 30 it starts
    // at x = -28.
    return QRect(-header()->offset() + 2, y, indentation(), height);
}

void GridView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.data(GridRole::IsGroupRow).toBool()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    painter->save();
    const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const QPalette &pal = option.palette;
    painter->fillRect(row, selected ? pal.highlight() : pal.button());
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    QStyleOption branch;
    branch.initFrom(this);
    branch.rect = groupBranchRect(row.y(), row.height());
    branch.state = QStyle::State_Item | QStyle::State_Children | QStyle::State_Enabled;
    if (isExpanded(index))
        branch.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);

    QFont font = painter->font();
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    const QRect text = row.adjusted(branch.rect.right() + 4, 0, -4, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
    painter->restore();
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.data(GridRole::IsGroupRow).toBool()) {
        const QRect r = visualRect(index);
        if (groupBranchRect(r.y(), r.height()).contains(event->position().toPoint())) {
            // Expansion belongs to the index in column 0, while the press may hit another column.
            // The base class does not see this press, so toggling leaves the selection alone.
            setExpanded(index.siblingAtColumn(0), !isExpanded(index.siblingAtColumn(0)));
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

bool GridView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && !index.data(Qt::ToolTipRole).isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            const QRect cell = visualRect(index);
            // A text 95 pixels wide in a 100 pixel cell counts as cut, as 95 + 8 > 100. Cells with
            // a tip of their own from the model are left to the base class.
            if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + 8 > cell.width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), cell);
                return true;
            }
            QToolTip::hideText();
        }
    }
    return QTreeView::viewportEvent(event);
}

void GridView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
    // Only top-level rows are counted, so a grid whose groups are all collapsed is not empty.
    if (m_emptyText.isEmpty() || !model() || model()->rowCount() > 0)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    p.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_emptyText);
}
