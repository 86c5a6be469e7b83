/*
 * Paints a horizontal header whose sections may share a caption strip above their own captions.
 * setBand changes the list of bands and makes the view lay itself out again; sizeHint then asks
 * for one more row, and paintSection splits each banded section into strip and remainder. The
 * strip's height comes from bandRowHeight in all these places, so the room asked for and the room
 * painted agree.
 */
#include "GridHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeaderView::GridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // What QTreeView gives its own header.
    setSectionsMovable(true);
    setStretchLastSection(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A band's caption runs over its neighbours: theirs must be drawn again when one moves.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (!m_bands.isEmpty())
            viewport()->update();
    });
    connect(this, &QHeaderView::sectionMoved, this, [this] {
        if (!m_bands.isEmpty())
            viewport()->update();
    });
}

void GridHeaderView::setBand(const QString &caption, const QList<int> &sections)
{
    // Dropping the old band of this caption first makes a second call replace it rather than add
    // to it.
    m_bands.removeIf([&](const Band &b) { return b.caption == caption; });
    if (!sections.isEmpty())
        m_bands.append(Band{caption, sections});
    // The view lays itself out again for the header's new height.
    updateGeometry();
    Q_EMIT geometriesChanged();
    viewport()->update();
}

QString GridHeaderView::bandOf(int logicalIndex) const
{
    const Band *band = findBand(logicalIndex);
    return band ? band->caption : QString();
}

const GridHeaderView::Band *GridHeaderView::findBand(int logicalIndex) const
{
    // The first band holding the section wins, in the order they were set. The pointer leads into
    // m_bands, so it must not be kept across a setBand call.
    for (const Band &b : m_bands)
        if (b.sections.contains(logicalIndex))
            return &b;
    return nullptr;
}

int GridHeaderView::bandRowHeight() const
{
    return fontMetrics().height() + 8;
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (!m_bands.isEmpty())
        size.setHeight(size.height() + bandRowHeight());
    return size;
}

QRect GridHeaderView::bandRect(const Band &band, int section, const QRect &sectionRect) const
{
    // Walks outwards from the section in visual order. A hidden column of the band is stepped over
    // without ending the run, while a column outside the band ends it, hidden or not. Two
    // neighbours 100 and 60 pixels wide, starting at 0, both get a strip from 0 to 160, so their
    // painted parts join into one caption.
    auto inBand = [&](int visual) { return band.sections.contains(logicalIndex(visual)); };
    const int own = visualIndex(section);
    int first = own;
    int last = own;
    for (int v = own - 1; v >= 0 && inBand(v); --v)
        if (!isSectionHidden(logicalIndex(v)))
            first = v;
    for (int v = own + 1; v < count() && inBand(v); ++v)
        if (!isSectionHidden(logicalIndex(v)))
            last = v;
    const int left = sectionViewportPosition(logicalIndex(first));
    const int right = sectionViewportPosition(logicalIndex(last)) + sectionSize(logicalIndex(last));
    return QRect(left, sectionRect.top(), right - left, bandRowHeight());
}

void GridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const Band *band = findBand(logicalIndex);
    if (!band) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    const int bandHeight = bandRowHeight();
    const QRect ownTop(rect.left(), rect.top(), rect.width(), bandHeight);

    // The band's caption is drawn over the whole band, each section painting its own part.
    painter->save();
    // Without this clip each section would paint the whole caption over its neighbours;
    // intersecting keeps the clip the painter already had.
    painter->setClipRect(ownTop, Qt::IntersectClip);
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = bandRect(*band, logicalIndex, rect);
    opt.text = band->caption;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.section = logicalIndex;
    opt.state |= QStyle::State_Enabled;
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    // The base class gets only the part below the strip, after restore() has lifted the clip that
    // would have hidden it.
    QHeaderView::paintSection(painter, rect.adjusted(0, bandHeight, 0, 0), logicalIndex);
}
