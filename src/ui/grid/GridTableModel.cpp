/*
 * Keeps a table in memory, each row a list of values with a style, and serves it to views through
 * the Qt model interface. Every row holds exactly as many values as there are columns: makeRow
 * sees to it on the way in and setColumns drops the rows when the columns change, so the other
 * methods check only the column number before reading a cell. Code writes through setValue, which
 * stores what it gets; the operator's edits come through setData, which converts, may refuse, and
 * also emits cellEdited.
 */
#include "GridTableModel.h"

#include <QFont>

GridTableModel::GridTableModel(QObject *parent) : QAbstractTableModel(parent)
{ }

GridTableModel::GridTableModel(const QList<GridColumn> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns)
{ }

void GridTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    // The old rows were cut to the old columns, so they go in the same reset; rows have to be
    // loaded after the columns are set.
    m_rows.clear();
    endResetModel();
}

// Returns the first column of that name, or -1, which the cell methods taking a column number
// treat as out of range.
int GridTableModel::columnIndex(const QString &name) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

GridTableModel::Row GridTableModel::makeRow(const QVariantList &values) const
{
    Row row;
    // With three columns, two values get an invalid third and of four values the last is dropped.
    row.values = values.mid(0, m_columns.size());
    while (row.values.size() < m_columns.size())
        row.values.append(QVariant());
    return row;
}

void GridTableModel::setRows(const QList<QVariantList> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (const QVariantList &values : rows)
        m_rows.append(makeRow(values));
    endResetModel();
}

int GridTableModel::appendRow(const QVariantList &values)
{
    const int row = int(m_rows.size());
    insertRowValues(row, values);
    return row;
}

void GridTableModel::insertRowValues(int row, const QVariantList &values)
{
    // Clamped before beginInsertRows, because views must be told the place really used: in a table
    // of three rows, -1 becomes 0 and 9 becomes 3.
    row = qBound(0, row, int(m_rows.size()));
    beginInsertRows({}, row, row);
    m_rows.insert(row, makeRow(values));
    endInsertRows();
}

void GridTableModel::clear()
{
    // A reset makes views drop their selection and current cell, so an empty table sends none.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QVariant GridTableModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).values.at(column);
}

QVariant GridTableModel::value(int row, const QString &columnName) const
{
    // An unknown name becomes -1, for which the other overload returns an invalid value.
    return value(row, columnIndex(columnName));
}

QVariantList GridTableModel::rowValues(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).values : QVariantList();
}

void GridTableModel::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return;
    // Stored as given: no conversion, no look at `editable` and no cellEdited. dataChanged goes
    // out even when the value is the same.
    m_rows[row].values[column] = value;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

int GridTableModel::findRow(int column, const QVariant &value) const
{
    if (column < 0 || column >= m_columns.size())
        return -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).values.at(column);
        // Empty cells match any empty value, whatever form each has; the rest are compared as
        // variants, so a search should use the type the column stores.
        if (GridFormat::isEmpty(v) ? GridFormat::isEmpty(value) : v == value)
            return r;
    }
    return -1;
}

void GridTableModel::setRowStyle(int row, const GridRowStyle &style)
{
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).style == style)
        return;
    m_rows[row].style = style;
    // One signal covers the whole row, limited to the three roles that data() derives from the
    // style.
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1),
                       {Qt::FontRole, Qt::ForegroundRole, Qt::BackgroundRole});
}

GridRowStyle GridTableModel::rowStyle(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).style : GridRowStyle();
}

int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model and those out of range before at(), which
    // does no checking in release builds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GridColumn &col = m_columns.at(index.column());
    const Row &row = m_rows.at(index.row());
    const QVariant &v = row.values.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return GridFormat::displayText(col.kind, v, col.suffix);
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        // Any number but 0 counts as ticked. Other kinds return nothing for this role, so views
        // draw no box for them.
        if (col.kind == GridColumnKind::Flag)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return int(GridFormat::alignment(col.kind));
    case Qt::FontRole:
        if (row.style.bold || row.style.italic) {
            // Only the attributes set here are fixed; the standard delegate takes family and size
            // from the view's font.
            QFont f;
            if (row.style.bold)
                f.setBold(true);
            if (row.style.italic)
                f.setItalic(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        return row.style.foreground.isValid() ? QVariant(row.style.foreground) : QVariant();
    case Qt::BackgroundRole:
        return row.style.background.isValid() ? QVariant(row.style.background) : QVariant();
    default:
        return {};
    }
}

void GridTableModel::setColumnHint(int column, const QString &hint)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).hint == hint)
        return;
    m_columns[column].hint = hint;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void GridTableModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).caption == caption)
        return;
    m_columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections out of range go to the base class, which numbers from 1: section 0
    // shows 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn &col = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return col.caption;
    case GridRole::ColumnName:
        return col.name;
    case GridRole::ColumnKind:
        // The enums leave as plain int, so a reader has to cast them back to their type.
        return int(col.kind);
    case GridRole::ColumnShow:
        return int(col.show);
    case GridRole::ColumnWidth:
        return col.width;
    case Qt::ToolTipRole:
        return col.hint.isEmpty() ? QVariant() : QVariant(col.hint);
    default:
        return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return f;
    f |= Qt::ItemNeverHasChildren;
    const GridColumn &col = m_columns.at(index.column());
    // An editable flag gets a tick box instead of a text editor; a column gets one or the other,
    // not both.
    if (col.editable)
        f |= col.kind == GridColumnKind::Flag ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool GridTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const GridColumn &col = m_columns.at(index.column());
    // A flag takes its new value under either role, from a click on the box or from code using the
    // edit role; other kinds take the edit role only.
    const bool checkRole = col.kind == GridColumnKind::Flag && role == Qt::CheckStateRole;
    if (!col.editable || (role != Qt::EditRole && !checkRole))
        return false;
    // No result means the input does not fit the column's kind; the cell keeps its value and false
    // tells the view so.
    const std::optional<QVariant> converted = GridFormat::fromEdit(col.kind, value);
    if (!converted)
        return false;
    QVariant &stored = m_rows[index.row()].values[index.column()];
    // An unchanged value is a success without signals, so closing an editor untouched does not
    // count as an edit. One empty form replacing another is no change either.
    if (GridFormat::isEmpty(stored) ? GridFormat::isEmpty(*converted) : stored == *converted)
        return true;
    // `stored` is a reference into the row, so the old value must be copied before it is
    // overwritten.
    const QVariant old = stored;
    stored = *converted;
    // Both signals go out after the new value is in place, views first, then whoever handles the
    // edit. `stored` must not be used from here on, since a slot may change the rows.
    Q_EMIT dataChanged(index, index);
    Q_EMIT cellEdited(index.row(), index.column(), old);
    return true;
}

bool GridTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // The whole range must fit or nothing is removed: of three rows, two from row 2 on are
    // refused, as 2 + 2 is more than 3.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    // Qt expects the last row here, not a count: two rows from row 1 are 1 to 2.
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}
