#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <optional>

// One column as the operator left it.
struct GridLayoutColumn
{
    QString name; // the column's name (GridRole::ColumnName), else its caption
    int position = 0; // visual position when saved
    int width = 0; // pixels; 0 or less: the design width
    bool visible = true;
};

// What a grid keeps per operator: column order, widths, visibility, sorting and grouping.
// Stored as a small versioned JSON document; reading accepts anything and rejects what it
// cannot use, so a damaged or foreign blob never reaches the grid. No widgets.
class GridLayout
{
public:
    static constexpr int Version = 1;

    QList<GridLayoutColumn> columns;
    QString sortColumn; // empty: not sorted
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QString groupColumn; // empty: not grouped

    QByteArray toBytes() const;
    // Nothing when the bytes are not a grid layout; a newer version is read for what it shares.
    static std::optional<GridLayout> fromBytes(const QByteArray &bytes);

    // The visual order (logical column numbers, left to right) of a grid whose columns are
    // named `names` (in logical order) and whose design order is `designOrder`: the stored
    // columns in their stored order, every column the layout does not know (added or renamed
    // since) at its design place. Unknown and repeated names and any positions are tolerated.
    QList<int> visualOrder(const QStringList &names, const QList<int> &designOrder) const;
    // The stored entry of that name (case-insensitive), or null.
    const GridLayoutColumn *find(const QString &name) const;
};
