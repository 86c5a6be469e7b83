#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QVariantList>

// How one row is drawn (absent children in grey italics, the main person in bold ...).
struct GridRowStyle
{
    QColor foreground; // invalid: the view's colour
    QColor background; // invalid: the view's colour
    bool bold = false;
    bool italic = false;
    bool operator==(const GridRowStyle &) const = default;
};

// Rows of typed values under named columns: the usual source model of a Grid. A window fills it
// from a query and looks its rows up by key; the grid only reorders and filters views of it.
class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit GridTableModel(QObject *parent = nullptr);
    explicit GridTableModel(const QList<GridColumn> &columns, QObject *parent = nullptr);

    // Replaces the columns (and drops the rows).
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    // The column of that name (case-insensitive), -1 when there is none.
    int columnIndex(const QString &name) const;
    // The header's tool tip of a column (what a column shows when that depends on a filter).
    void setColumnHint(int column, const QString &hint);
    // The header text of a column whose caption names what it shows now ("Saldo marzec 2024").
    void setColumnCaption(int column, const QString &caption);

    // Replaces all rows at once (one reset). A row shorter than the columns gets nulls.
    void setRows(const QList<QVariantList> &rows);
    int appendRow(const QVariantList &values);
    void insertRowValues(int row, const QVariantList &values);
    void clear();

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &columnName) const;
    QVariantList rowValues(int row) const;
    void setValue(int row, int column, const QVariant &value);
    // The first row whose value in `column` equals `value` (a key), -1 when none does.
    int findRow(int column, const QVariant &value) const;

    void setRowStyle(int row, const GridRowStyle &style);
    GridRowStyle rowStyle(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

Q_SIGNALS:
    // The user changed a cell in place (not sent for setValue), so the window can post it.
    void cellEdited(int row, int column, const QVariant &oldValue);

private:
    struct Row
    {
        QVariantList values;
        GridRowStyle style;
    };
    Row makeRow(const QVariantList &values) const;

    QList<GridColumn> m_columns;
    QList<Row> m_rows;
};
