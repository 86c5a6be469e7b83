/*
 * Turns a flat model into a two-level tree: one top row per distinct value of the group column,
 * with the matching source rows below it. rebuild makes the group lists and m_position, which map
 * tree rows to source rows and back, and all reading and writing goes through these maps to the
 * source. Structural changes in the source become a full reset with a rebuild at its end, while
 * plain data changes outside the group column are passed on row by row. Group sums are computed on
 * first use and cached until marked stale.
 */
#include "GridGroupModel.h"

#include <QCollator>
#include <QFont>
#include <QLocale>
#include <QSortFilterProxyModel>
#include <algorithm>

namespace {
// Group rows carry 0 as internal id, data rows their group's number + 1.
constexpr quintptr kGroupRowId = 0;
} // namespace

GridGroupModel::GridGroupModel(QObject *parent) : QAbstractItemModel(parent)
{ }

void GridGroupModel::setSourceModel(QAbstractItemModel *flat)
{
    beginResetModel();
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = flat;
    if (flat) {
        // Inserts, removals, moves, layout changes and resets are all handled alike: the "about
        // to" signal opens a reset and its partner rebuilds and closes it. Both of a pair must
        // stay connected, or the reset would never end.
        auto begin = [this] { beginChange(); };
        auto end = [this] { endChange(); };
        using M = QAbstractItemModel;
        m_connections = {
            connect(flat, &M::modelAboutToBeReset, this, begin),
            connect(flat, &M::modelReset, this, end),
            connect(flat, &M::layoutAboutToBeChanged, this, begin),
            connect(flat, &M::layoutChanged, this, end),
            connect(flat, &M::rowsAboutToBeInserted, this, begin),
            connect(flat, &M::rowsInserted, this, end),
            connect(flat, &M::rowsAboutToBeRemoved, this, begin),
            connect(flat, &M::rowsRemoved, this, end),
            connect(flat, &M::rowsAboutToBeMoved, this, begin),
            connect(flat, &M::rowsMoved, this, end),
            connect(flat, &M::columnsAboutToBeInserted, this, begin),
            connect(flat, &M::columnsInserted, this, end),
            connect(flat, &M::columnsAboutToBeRemoved, this, begin),
            connect(flat, &M::columnsRemoved, this, end),
            connect(flat, &M::columnsAboutToBeMoved, this, begin),
            connect(flat, &M::columnsMoved, this, end),
            connect(flat, &M::dataChanged, this, &GridGroupModel::onSourceDataChanged),
            connect(flat, &M::headerDataChanged, this, &M::headerDataChanged),
        };
    }
    // The end of a change begun by the previous source can no longer arrive, so counting starts
    // afresh.
    m_changeDepth = 0;
    rebuild();
    endResetModel();
}

// The number is a column of the source. One outside its range, such as -1, leaves no groups, and
// the model is then empty rather than flat.
void GridGroupModel::setGroupColumn(int column)
{
    if (column == m_groupColumn)
        return;
    beginResetModel();
    m_groupColumn = column;
    rebuild();
    endResetModel();
}

// The grouping itself does not depend on the summaries, so the cached sums are only marked stale
// and the group rows announced as changed; no reset is needed.
void GridGroupModel::setSummaries(const QHash<int, GridSummaryItem> &summaries)
{
    m_summaries = summaries;
    for (const Group &g : std::as_const(m_groups))
        g.summed = false;
    if (!m_groups.isEmpty())
        Q_EMIT dataChanged(groupIndex(0),
                           groupIndex(int(m_groups.size()) - 1).siblingAtColumn(columnCount() - 1));
}

// Source signals can nest, so only the outermost pair resets: depths 0, 1, 2, 1, 0 give one
// beginResetModel and one endResetModel.
void GridGroupModel::beginChange()
{
    if (m_changeDepth++ == 0)
        beginResetModel();
}

void GridGroupModel::endChange()
{
    // An end without a counted begin is ignored, for example when the source was set in the middle
    // of its own change.
    if (m_changeDepth == 0)
        return;
    if (--m_changeDepth == 0) {
        rebuild();
        endResetModel();
    }
}

// Uses the kind declared in the header, else one derived from the first row's value, else Text.
// Without a declared kind, the answer can therefore depend on which row is first.
GridColumnKind GridGroupModel::columnKind(int column) const
{
    if (!m_source)
        return GridColumnKind::Text;
    const QVariant kind = m_source->headerData(column, Qt::Horizontal, GridRole::ColumnKind);
    if (kind.isValid())
        return GridColumnKind(kind.toInt());
    if (m_source->rowCount() > 0)
        return GridFormat::kindOf(m_source->index(0, column).data(Qt::EditRole));
    return GridColumnKind::Text;
}

// Must run between beginResetModel and endResetModel, because it invalidates every index handed
// out. Rows are visited in source order, so each group keeps the source's sorting inside it.
void GridGroupModel::rebuild()
{
    m_groups.clear();
    m_position.clear();
    if (!m_source || m_groupColumn < 0 || m_groupColumn >= m_source->columnCount())
        return;
    const int rows = m_source->rowCount();
    QHash<QString, int> byKey;
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m_source->index(r, m_groupColumn);
        const QVariant value = i.data(Qt::EditRole);
        // Rows are grouped by their displayed text, and empty values share the empty key. A value
        // that has no displayed text falls back to its own string form, which keeps it apart from
        // the empty ones.
        QString key = GridFormat::isEmpty(value) ? QString() : i.data(Qt::DisplayRole).toString();
        if (key.isEmpty() && !GridFormat::isEmpty(value))
            key = value.toString();
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, int(m_groups.size()));
            // The first row met supplies the group's value, which is later used for ordering and
            // returned as GroupValue.
            m_groups.append(Group{key, value, {}, {}, false});
        }
        m_groups[*it].rows.append(r);
    }
    const QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    bool descending = false;
    // Groups follow the proxy's direction only when it sorts by the group column; otherwise they
    // are ascending, whatever the order of the rows inside them.
    if (auto *proxy = qobject_cast<QSortFilterProxyModel *>(m_source.data()))
        descending = proxy->sortColumn() == m_groupColumn && proxy->sortOrder() == Qt::DescendingOrder;
    std::stable_sort(m_groups.begin(), m_groups.end(), [&](const Group &a, const Group &b) {
        const int c = GridFormat::compare(a.value, b.value, &collator);
        return descending ? c > 0 : c < 0;
    });
    // The reverse map, from source row to group and place in it. Keys A, B, A give A the rows 0
    // and 2 and B the row 1, so the entries are (0,0), (1,0) and (0,1).
    m_position.resize(rows, {-1, -1});
    for (int g = 0; g < m_groups.size(); ++g) {
        const QList<int> &groupRows = m_groups.at(g).rows;
        for (int i = 0; i < groupRows.size(); ++i)
            m_position[groupRows.at(i)] = {g, i};
    }
}

void GridGroupModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QList<int> &roles)
{
    // During a structural change the maps are out of date, and the rebuild at its end covers this
    // change anyway.
    if (m_changeDepth > 0 || m_groups.isEmpty())
        return;
    // A new value in the group column can move a row to another group or create one, so the tree
    // is rebuilt.
    if (m_groupColumn >= topLeft.column() && m_groupColumn <= bottomRight.column()) {
        beginResetModel();
        rebuild();
        endResetModel();
        return;
    }
    // Neighbouring source rows may lie in different groups, so each is announced separately. The
    // groups they touch are collected once each, and their sums are marked stale before their rows
    // are announced.
    QList<int> touched;
    for (int r = topLeft.row(); r <= bottomRight.row() && r < m_position.size(); ++r) {
        const auto [group, pos] = m_position.at(r);
        if (group < 0)
            continue;
        const QModelIndex parent = groupIndex(group);
        Q_EMIT dataChanged(index(pos, topLeft.column(), parent), index(pos, bottomRight.column(), parent),
                           roles);
        if (!touched.contains(group))
            touched.append(group);
    }
    for (int g : std::as_const(touched)) {
        m_groups.at(g).summed = false;
        const QModelIndex gi = groupIndex(g);
        Q_EMIT dataChanged(gi, gi.siblingAtColumn(columnCount() - 1));
    }
}

bool GridGroupModel::isGroupRow(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this && index.internalId() == kGroupRowId;
}

// Gives -1 for group rows, for indexes of another model and for ones outside the current groups.
// Internal id 3 with row 1 means the second row of group 2, as data rows carry their group's
// number plus one.
int GridGroupModel::flatRow(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == kGroupRowId)
        return -1;
    const int group = int(index.internalId() - 1);
    if (group >= m_groups.size() || index.row() >= m_groups.at(group).rows.size())
        return -1;
    return m_groups.at(group).rows.at(index.row());
}

// The inverse of flatRow, to find a source row again after a reset has moved it. The result is
// invalid when the row is out of range.
QModelIndex GridGroupModel::indexOfFlatRow(int flatRow, int column) const
{
    if (flatRow < 0 || flatRow >= m_position.size())
        return {};
    const auto [group, pos] = m_position.at(flatRow);
    if (group < 0)
        return {};
    return createIndex(pos, column, quintptr(group + 1));
}

QModelIndex GridGroupModel::groupIndex(int group) const
{
    if (group < 0 || group >= m_groups.size())
        return {};
    return createIndex(group, 0, kGroupRowId);
}

QString GridGroupModel::groupKey(int group) const
{
    return group >= 0 && group < m_groups.size() ? m_groups.at(group).key : QString();
}

// Fills the cache for all summarised columns at once, even though the group is passed as const.
// Code that changes a group's rows or their values must clear summed, or old sums stay visible. A
// column without a summary gives an invalid QVariant.
QVariant GridGroupModel::summary(const Group &group, int column) const
{
    if (!group.summed) {
        group.summaries.clear();
        for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it) {
            if (it.value().kind == GridSummaryKind::None || it.key() >= columnCount())
                continue;
            QList<QVariant> values;
            values.reserve(group.rows.size());
            for (int r : group.rows)
                values.append(m_source->index(r, it.key()).data(Qt::EditRole));
            group.summaries.insert(it.key(),
                                   GridSummary::compute(it.value().kind, columnKind(it.key()), values));
        }
        group.summed = true;
    }
    return group.summaries.value(column);
}

// Builds the caption shown on a group row: header "Grupa", key "Motylki" and 4 rows give "Grupa:
// Motylki (4)", followed by the sums if there are any.
QString GridGroupModel::groupText(int group) const
{
    if (group < 0 || group >= m_groups.size() || !m_source)
        return {};
    const Group &g = m_groups.at(group);
    const GridColumnKind kind = columnKind(m_groupColumn);
    QString value;
    if (GridFormat::isEmpty(g.value))
        value = QStringLiteral("(brak)");
    else if (kind == GridColumnKind::Flag)
        value = g.value.toInt() != 0 ? QStringLiteral("tak") : QStringLiteral("nie");
    else
        value = g.key;
    QString text = m_source->headerData(m_groupColumn, Qt::Horizontal).toString() + QStringLiteral(": ")
        + value + QStringLiteral(" (") + QString::number(g.rows.size()) + QLatin1Char(')');
    QStringList sums;
    for (int c = 0; c < columnCount(); ++c) {
        const GridSummaryKind k = m_summaries.value(c).kind;
        // A Count summary is left out because the number of rows already stands in the brackets.
        if (k == GridSummaryKind::None || k == GridSummaryKind::Count)
            continue;
        sums.append(m_source->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ")
                    + GridSummary::valueText(k, columnKind(c), summary(g, c)));
    }
    if (!sums.isEmpty())
        text += QStringLiteral(" — ") + sums.join(QStringLiteral(", "));
    return text;
}

// Top-level rows get the group id, and children carry their parent's row plus one, which is all
// parent() needs to find the way back. hasIndex relies on rowCount, so a data row cannot get
// children.
QModelIndex GridGroupModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kGroupRowId);
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex GridGroupModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kGroupRowId)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kGroupRowId);
}

int GridGroupModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_groups.size());
    // Only column 0 of a group row has children, as Qt expects of tree models; data rows have
    // none.
    if (parent.internalId() != kGroupRowId || parent.column() != 0 || parent.row() >= m_groups.size())
        return 0;
    return int(m_groups.at(parent.row()).rows.size());
}

int GridGroupModel::columnCount(const QModelIndex &) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool GridGroupModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

// Data rows answer from the source, except for IsGroupRow, which is settled here. Group rows
// answer from the group itself and give the same result in each column, apart from Summary, which
// depends on the column.
QVariant GridGroupModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    if (index.internalId() != kGroupRowId) {
        if (role == GridRole::IsGroupRow)
            return false;
        const int row = flatRow(index);
        return row < 0 ? QVariant() : m_source->index(row, index.column()).data(role);
    }
    if (index.row() >= m_groups.size())
        return {};
    const Group &g = m_groups.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return groupText(index.row());
    case Qt::FontRole: {
        QFont f;
        f.setBold(true);
        return f;
    }
    case GridRole::IsGroupRow:
        return true;
    case GridRole::GroupValue:
        return g.value;
    case GridRole::GroupCount:
        return int(g.rows.size());
    case GridRole::GroupKey:
        return g.key;
    case GridRole::Summary:
        return summary(g, index.column());
    default:
        return {};
    }
}

QVariant GridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GridGroupModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows can be selected but neither edited nor ticked.
    if (index.internalId() == kGroupRowId)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = flatRow(index);
    return row < 0 ? Qt::NoItemFlags : m_source->flags(m_source->index(row, index.column()));
}

// A group row has no source row and is refused. For a data row, the views learn of the change when
// the source's dataChanged comes back through onSourceDataChanged.
bool GridGroupModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = flatRow(index);
    return row >= 0 && m_source->setData(m_source->index(row, index.column()), value, role);
}

// Only the source is sorted. Its layout signals then trigger the rebuild, which picks up the new
// row order and, from a proxy, the direction for the groups.
void GridGroupModel::sort(int column, Qt::SortOrder order)
{
    if (m_source)
        m_source->sort(column, order);
}
