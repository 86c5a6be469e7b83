#pragma once

#include <QCollator>
#include <QList>
#include <QSortFilterProxyModel>
#include <QStringList>

// The sorting and find-panel filter of a grid. Rows sort on their typed values (money, numbers,
// dates by value, texts in Polish order); the find text keeps the rows where every word of it
// occurs in the shown text of some searched column (case-insensitive; "ł" does not match "l").
class GridFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit GridFilterProxy(QObject *parent = nullptr);

    void setFindText(const QString &text);
    QString findText() const { return m_findText; }
    // Source columns the find text looks in; empty: every column.
    void setSearchColumns(const QList<int> &columns);
    const QCollator &collator() const { return m_collator; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    QString m_findText;
    QStringList m_words;
    QList<int> m_searchColumns;
    QCollator m_collator;
};
