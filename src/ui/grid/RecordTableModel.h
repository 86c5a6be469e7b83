#pragma once

#include "GridTableModel.h"

#include <QList>
#include <functional>
#include <optional>

// A grid model over records of one kind: the window names its columns (an enum of the subclass
// in the order of `columns`) and says how a record becomes a row and what its key is. The
// records stay with the model, so the window reads the record of a row instead of its cells,
// and a changed record replaces its own row only.
//
//     class RoomModel : public RecordTableModel<RoomRecord> {
//     public:
//         enum Column { NazwaSali, IdSali };
//         ...
//     };
template<typename Record>
class RecordTableModel : public TGridTableModel
{
public:
    using RowOf = std::function<QVariantList(const Record &)>;
    using KeyOf = std::function<int(const Record &)>;

    RecordTableModel(const QList<TGridColumn> &columns, RowOf rowOf, KeyOf keyOf, QObject *parent = nullptr)
        : TGridTableModel(columns, parent), m_rowOf(std::move(rowOf)), m_keyOf(std::move(keyOf))
    { }

    void setRecords(const QList<Record> &records)
    {
        m_records = records;
        QList<QVariantList> rows;
        rows.reserve(records.size());
        for (const Record &r : records)
            rows.append(m_rowOf(r));
        setRows(rows);
    }
    const QList<Record> &records() const { return m_records; }
    const Record &record(int row) const { return m_records.at(row); }
    int keyOfRow(int row) const
    {
        return row >= 0 && row < m_records.size() ? m_keyOf(m_records.at(row)) : 0;
    }
    int rowOfKey(int key) const
    {
        for (int i = 0; i < m_records.size(); ++i)
            if (m_keyOf(m_records.at(i)) == key)
                return i;
        return -1;
    }

    // The record's row gets its new values; a record not listed yet is appended. Returns its row.
    int putRecord(const Record &r)
    {
        const int row = rowOfKey(m_keyOf(r));
        const QVariantList values = m_rowOf(r);
        if (row < 0) {
            m_records.append(r);
            return appendRow(values);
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
    RowOf m_rowOf;
    KeyOf m_keyOf;
    QList<Record> m_records;
};
