#pragma once

#include "GridTableModel.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

// One column of a list of records, declared once: the name stored layouts use, the header, the
// kind, the design width and the value a record shows in it. A column cannot drift from its value.
template<typename Record>
struct RecordColumn
{
    RecordColumn(QString name, QString caption, GridColumnKind kind, int width,
                 std::function<QVariant(const Record &)> value, GridColumnShow show = GridColumnShow::Visible)
        : name(std::move(name)), caption(std::move(caption)), kind(kind), width(width),
          value(std::move(value)), show(show)
    { }

    QString name;
    QString caption;
    GridColumnKind kind = GridColumnKind::Text;
    int width = 0;
    std::function<QVariant(const Record &)> value;
    GridColumnShow show = GridColumnShow::Visible;
};

// The key of a record and the name of its (internal) column: `{"IDSALI", &RoomRecord::idSali}`.
template<typename Record>
struct RecordKey
{
    QString name;
    std::function<int(const Record &)> of;
};

// A grid model over records of one kind, made from its declared columns (the key column is added,
// internal, last). The records stay with the model, so a window reads the record of a row instead
// of its cells, and a record read again replaces its own row only.
//
// With an order (column names, compared as the grid sorts: Polish letters, dates and numbers by
// value, ties by key) the rows are kept in it: the list as read, and every record put back, which
// goes to its place instead of the end.
template<typename Record>
class RecordTableModel : public GridTableModel
{
public:
    RecordTableModel(const QList<RecordColumn<Record>> &columns, RecordKey<Record> key,
                     QObject *parent = nullptr)
        : GridTableModel(gridColumns(columns, key), parent), m_columns(columns), m_key(std::move(key))
    { }

    void setOrder(const QStringList &columnNames)
    {
        m_order.clear();
        for (const QString &name : columnNames)
            if (const int c = columnIndex(name); c >= 0)
                m_order.append(c);
    }

    void setRecords(QList<Record> records)
    {
        if (!m_order.isEmpty())
            std::stable_sort(records.begin(), records.end(),
                             [this](const Record &a, const Record &b) { return before(a, b); });
        m_records = records;
        QList<QVariantList> rows;
        rows.reserve(records.size());
        for (const Record &r : std::as_const(m_records))
            rows.append(rowOf(r));
        setRows(rows);
    }
    const QList<Record> &records() const { return m_records; }
    const Record &record(int row) const { return m_records.at(row); }
    // The record of `key`; nothing when it is not listed.
    std::optional<Record> recordOfKey(int key) const
    {
        const int row = rowOfKey(key);
        return row >= 0 ? std::optional<Record>(m_records.at(row)) : std::nullopt;
    }
    int keyOfRow(int row) const
    {
        return row >= 0 && row < m_records.size() ? m_key.of(m_records.at(row)) : 0;
    }
    int rowOfKey(int key) const
    {
        for (int i = 0; i < m_records.size(); ++i)
            if (m_key.of(m_records.at(i)) == key)
                return i;
        return -1;
    }

    // The record's row gets its new values, at its place in the order (a new record is inserted
    // there, at the end without an order). Returns its row.
    int putRecord(const Record &r)
    {
        int row = rowOfKey(m_key.of(r));
        const QVariantList values = rowOf(r);
        if (row >= 0 && !m_order.isEmpty() && !inPlace(row, r)) {
            m_records.removeAt(row);
            removeRows(row, 1);
            row = -1;
        }
        if (row < 0) {
            row = placeOf(r);
            m_records.insert(row, r);
            insertRowValues(row, values);
            return row;
        }
        m_records[row] = r;
        for (int c = 0; c < values.size() && c < columnCount(); ++c)
            setValue(row, c, values.at(c));
        return row;
    }
    // The record of `key` as read again: its row replaced, or removed when it is no longer listed.
    void putOrRemove(int key, const std::optional<Record> &r)
    {
        if (r)
            putRecord(*r);
        else
            removeKey(key);
    }
    // The row of `key` leaves the list (a deleted or archived record).
    void removeKey(int key)
    {
        const int row = rowOfKey(key);
        if (row < 0)
            return;
        m_records.removeAt(row);
        removeRows(row, 1);
    }

private:
    static QList<GridColumn> gridColumns(const QList<RecordColumn<Record>> &columns,
                                         const RecordKey<Record> &key)
    {
        QList<GridColumn> grid;
        for (const RecordColumn<Record> &c : columns)
            grid.append(GridColumn(c.name, c.caption, c.kind, c.show, c.width));
        grid.append(
            GridColumn(key.name, QStringLiteral("ID"), GridColumnKind::Integer, GridColumnShow::Internal));
        return grid;
    }

    QVariantList rowOf(const Record &r) const
    {
        QVariantList values;
        values.reserve(m_columns.size() + 1);
        for (const RecordColumn<Record> &c : m_columns)
            values.append(c.value(r));
        values.append(m_key.of(r));
        return values;
    }

    QVariant valueOf(const Record &r, int column) const
    {
        return column < m_columns.size() ? m_columns.at(column).value(r) : QVariant(m_key.of(r));
    }

    bool before(const Record &a, const Record &b) const
    {
        for (const int c : m_order) {
            if (const int d = GridFormat::compare(valueOf(a, c), valueOf(b, c), &collator()))
                return d < 0;
        }
        return m_key.of(a) < m_key.of(b);
    }

    // The row a record not listed goes to: after every row that comes before it.
    int placeOf(const Record &r) const
    {
        if (m_order.isEmpty())
            return int(m_records.size());
        const auto it = std::partition_point(m_records.cbegin(), m_records.cend(),
                                             [&](const Record &listed) { return before(listed, r); });
        return int(it - m_records.cbegin());
    }

    // Whether `r` may stay at `row` (a changed name may move it).
    bool inPlace(int row, const Record &r) const
    {
        return (row == 0 || before(m_records.at(row - 1), r))
            && (row + 1 >= m_records.size() || before(r, m_records.at(row + 1)));
    }

    static const QCollator &collator()
    {
        static const QCollator polish(QLocale(QLocale::Polish, QLocale::Poland));
        return polish;
    }

    QList<RecordColumn<Record>> m_columns;
    RecordKey<Record> m_key;
    QList<int> m_order;
    QList<Record> m_records;
};
