#pragma once

#include "GridColumn.h"
#include "GridSummary.h"
#include "ui/storage/GridLayoutStore.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QAbstractItemModel;
class QAction;
class QLabel;
class QTreeView;
class GridFilterProxy;
class GridFindBar;
class GridFooter;
class GridGroupModel;
class GridView;

// The grid every list window uses: a view over the window's model (usually a GridTableModel)
// with sorting by header click, a find panel (Ctrl+F), grouping by one column, footer summaries,
// a column chooser in the header's menu, incremental search and a stored layout.
//
// Rows are always named by their row in the window's model ("source row"), whatever the
// sorting, filtering and grouping; columns by their column in that model.
class Grid : public QWidget, public IStoredGridLayout
{
    Q_OBJECT

public:
    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // The model is not taken over; its columns should be set before it is given. Its header
    // answers GridRole::ColumnName/ColumnKind/ColumnShow/ColumnWidth where it can.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return m_source; }
    GridView *view() const { return m_view; }

    // --- columns ---
    int columnCount() const { return int(m_columns.size()); }
    QString columnName(int column) const;
    QString columnCaption(int column) const;
    GridColumnKind columnKind(int column) const;
    // The user's wish (what the column chooser shows); a column forbidden or internal stays hidden.
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // A column the operator has no right to see: hidden and left out of the column chooser.
    void setColumnAllowed(int column, bool allowed);
    bool isColumnAllowed(int column) const;
    // Whether the column may be shown, sorted on and grouped by at all.
    bool isColumnOffered(int column) const;
    void setColumnWidth(int column, int width);
    int columnWidth(int column) const;
    int visualIndex(int column) const;
    void moveColumn(int column, int visualIndex);
    // A caption over the columns given ("Godziny pracy" over "Od" and "Do"); the header gets a
    // second row. An empty list removes the band of that caption.
    void setColumnBand(const QString &caption, const QList<int> &columns);
    QString columnBand(int column) const;
    // Design order, widths and visibility; no sorting, no grouping.
    void restoreDefaultLayout();

    // --- sorting and grouping ---
    void sortByColumn(int column, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSorting() override;
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    // -1 ungroups; a column that is not offered is refused (ungroups).
    void setGroupColumn(int column);
    int groupColumn() const;
    void expandAllGroups();
    void collapseAllGroups();
    GridGroupModel *groupModel() const { return m_group; }

    // --- find panel ---
    void setFindPanelVisible(bool visible);
    bool isFindPanelVisible() const;
    void setFindText(const QString &text);
    QString findText() const;

    // --- footer ---
    void setSummary(int column, GridSummaryKind kind, const QString &format = {});
    GridSummaryItem summary(int column) const { return m_summaries.value(column); }
    // Over the rows the find text lets through.
    QVariant summaryValue(int column) const;
    QString summaryText(int column) const;

    // --- rows ---
    void setEmptyText(const QString &text);
    QString emptyText() const;
    void setIncrementalSearchColumn(int column);
    void setMultiSelection(bool multi);
    // After a reload or a filter change without a current row the first row becomes current,
    // as in a data-bound grid (on by default).
    void setAutoCurrentRow(bool on) { m_autoCurrent = on; }
    int currentSourceRow() const;
    bool setCurrentSourceRow(int sourceRow);
    QList<int> selectedSourceRows() const;
    void selectSourceRows(const QList<int> &sourceRows);
    // The rows shown (through the find text), in the order shown.
    QList<int> visibleSourceRows() const;
    int visibleRowCount() const;
    // Makes current the first shown row whose text in `column` begins with `text`, in any letter
    // case ("ż" finds "Żabki"); false (nothing changed) when none does or the text is empty.
    bool locateStartingWith(int column, const QString &text);
    int sourceRowOf(const QModelIndex &viewIndex) const;
    QModelIndex viewIndexOf(int sourceRow, int column = 0) const;
    // Commands of the rows' context menu (their shortcuts work while the grid has the focus).
    void addContextAction(QAction *action);

    // --- stored layout ---
    QByteArray saveLayout() const override;
    // False (and nothing changed) for bytes that are not a layout. Before the model is set the
    // layout waits for it.
    bool restoreLayout(const QByteArray &layout) override;

    QString layoutName() const override;

Q_SIGNALS:
    // -1 when no data row is current (an empty list, a group row).
    void currentRowChanged(int sourceRow);
    // Double click or Enter on a data row.
    void rowActivated(int sourceRow);
    void selectionChanged();

private:
    struct Column
    {
        QString name;
        QString caption;
        GridColumnKind kind = GridColumnKind::Text;
        GridColumnShow show = GridColumnShow::Visible;
        int designWidth = 100;
        bool userVisible = true;
        bool allowed = true;
        int hiddenWidth = 0;
    };

    void initColumns();
    void applyVisibility();
    void attachViewModel(QAbstractItemModel *model);
    void afterGroupsReset();
    void emitCurrentIfChanged();
    void ensureCurrent();
    void invalidateSummaries();
    void showHeaderMenu(const QPoint &pos);
    void updateGroupBar();
    void onSourceColumnsAboutToChange();
    void onSourceColumnsChanged();
    QStringList columnNames() const;

    GridFindBar *m_findBar;
    QWidget *m_groupBar;
    QLabel *m_groupLabel;
    GridView *m_view;
    GridFooter *m_footer;
    GridFilterProxy *m_filter;
    GridGroupModel *m_group;
    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    QList<QMetaObject::Connection> m_viewModelConnections;

    QList<Column> m_columns;
    QHash<int, GridSummaryItem> m_summaries;
    mutable QHash<int, QVariant> m_summaryCache;
    mutable bool m_summaryDirty = true;
    QByteArray m_pendingLayout;
    QByteArray m_layoutBeforeChange;
    QSet<QString> m_collapsedGroups;
    QList<int> m_selectionBeforeReset;
    int m_currentBeforeReset = -1;
    bool m_sourceResetting = false;
    bool m_autoCurrent = true;
    int m_lastCurrent = -2;
};
