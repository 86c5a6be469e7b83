#pragma once

#include "GridSummary.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPointer>

// Groups the rows of a flat model (the grid's sorted and filtered rows) by the value of one
// column: one header row per value, with the value, the number of rows and the summaries of the
// summed columns, and the rows of that value under it in the flat model's order. Groups follow
// the value's order (reversed while the flat model is sorted descending on the group column).
// Any change of the flat rows rebuilds the groups (one reset). No widgets.
class GridGroupModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit GridGroupModel(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *flat);
    QAbstractItemModel *sourceModel() const { return m_source; }
    // -1 leaves no groups.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    void setSummaries(const QHash<int, GridSummaryItem> &summaries);

    int groupCount() const { return int(m_groups.size()); }
    bool isGroupRow(const QModelIndex &index) const;
    // The flat model's row under `index`, -1 for a group row.
    int flatRow(const QModelIndex &index) const;
    QModelIndex indexOfFlatRow(int flatRow, int column = 0) const;
    QModelIndex groupIndex(int group) const;
    // The text of a group row: "Grupa: Motylki (5) — Kwota: 1 234,50".
    QString groupText(int group) const;
    QString groupKey(int group) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Group
    {
        QString key;
        QVariant value;
        QList<int> rows; // flat rows
        mutable QHash<int, QVariant> summaries;
        mutable bool summed = false;
    };

    void beginChange();
    void endChange();
    void rebuild();
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QList<int> &roles);
    GridColumnKind columnKind(int column) const;
    QVariant summary(const Group &group, int column) const;

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_groupColumn = -1;
    QHash<int, GridSummaryItem> m_summaries;
    QList<Group> m_groups;
    QList<QPair<int, int>> m_position; // flat row -> (group, row in group)
    int m_changeDepth = 0;
};
