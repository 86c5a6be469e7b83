/*
 * Sorts and filters the rows between a source model and a grid. setFindText splits the text into
 * words once, and filterAcceptsRow then tests each source row against that list; lessThan compares
 * edit values with the shared Polish collator.
 */
#include "GridFilterProxy.h"

#include "GridColumn.h"

#include <QLocale>
#include <algorithm>

GridFilterProxy::GridFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale(QLocale::Polish, QLocale::Poland))
{
    setDynamicSortFilter(true);
}

void GridFilterProxy::setFindText(const QString &text)
{
    if (text == m_findText)
        return;
    m_findText = text;
    // Runs of whitespace collapse first: "  jan   nowak " gives the two words "jan" and "nowak".
    m_words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    invalidateFilter();
}

void GridFilterProxy::setSearchColumns(const QList<int> &columns)
{
    if (columns == m_searchColumns)
        return;
    m_searchColumns = columns;
    // Without words every row passes, so a new column list cannot change the result and filtering
    // again is skipped.
    if (!m_words.isEmpty())
        invalidateFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_words.isEmpty())
        return true;
    const QAbstractItemModel *model = sourceModel();
    QList<int> columns = m_searchColumns;
    if (columns.isEmpty()) {
        for (int c = 0; c < model->columnCount(sourceParent); ++c)
            columns.append(c);
    }
    // The texts are read once per row, then searched for every word. The words may be found in
    // different columns, so a name and a group can be combined in one search.
    QStringList texts;
    texts.reserve(columns.size());
    for (int c : std::as_const(columns))
        texts.append(model->index(sourceRow, c, sourceParent).data(Qt::DisplayRole).toString());
    for (const QString &word : m_words) {
        const bool found = std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) {
            return t.contains(word, Qt::CaseInsensitive);
        });
        if (!found)
            return false;
    }
    return true;
}

bool GridFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const int c = GridFormat::compare(left.data(Qt::EditRole), right.data(Qt::EditRole), &m_collator);
    // Equal values keep the model's order, whatever was sorted before.
    return c != 0 ? c < 0 : left.row() < right.row();
}
