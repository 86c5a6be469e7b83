/*
 * Joins a source model, a filtering and sorting proxy, a group model and a tree view into one
 * table with a find bar, a group bar and a footer. Rows pass from the source through m_filter and,
 * when grouped, through m_group to the view; callers speak in source row numbers, which
 * sourceRowOf and viewIndexOf translate. m_columns keeps what is wanted of each column, and
 * applyVisibility carries it over to the header. Model swaps and regroupings both end in
 * afterGroupsReset, which puts back expansion, selection and current row. A layout that arrives
 * before the columns do waits in m_pendingLayout.
 */
#include "Grid.h"

#include "GridDelegate.h"
#include "GridFilterProxy.h"
#include "GridFindBar.h"
#include "GridFooter.h"
#include "GridGroupModel.h"
#include "GridHeaderMenu.h"
#include "GridHeaderView.h"
#include "GridLayout.h"
#include "GridView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
// The upper limit for widths set in code or read from a stored layout; both pass through
// setColumnWidth.
constexpr int kMaxStoredWidth = 4000;

// What names a column in stored layouts: its name, else its caption, else its number.
QString headerName(const QAbstractItemModel *model, int column)
{
    QString name = model->headerData(column, Qt::Horizontal, GridRole::ColumnName).toString();
    if (name.isEmpty())
        name = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Column 3 without name and caption is stored as "#3", so its settings follow the number and
    // not the content.
    return name.isEmpty() ? QStringLiteral("#%1").arg(column) : name;
}
} // namespace

Grid::Grid(QWidget *parent)
    : QWidget(parent), m_findBar(new GridFindBar(this)), m_groupBar(new QWidget(this)),
      m_groupLabel(new QLabel(m_groupBar)), m_view(new GridView(this)), m_filter(new GridFilterProxy(this)),
      m_group(new GridGroupModel(this))
{
    // The group model stays on top of the filter even while the view shows the filter directly. It
    // therefore groups rows already filtered and sorted, and grouping is switched by swapping the
    // view's model only.
    m_group->setSourceModel(m_filter);
    // The footer gets callbacks instead of values, so what it shows comes from the grid's current
    // summaries and column kinds and needs no copying when they change.
    m_footer = new GridFooter(m_view,
                              {[this](int c) { return summaryText(c); },
                               [this](int c) { return GridSummary::kindName(m_summaries.value(c).kind); },
                               [this](int c) { return GridFormat::alignment(columnKind(c)); }},
                              this);
    m_footer->hide();

    auto *ungroup = new QPushButton(QStringLiteral("Rozgrupuj"), m_groupBar);
    // Without this, Enter in a dialog that holds the grid could press the button and drop the
    // grouping.
    ungroup->setAutoDefault(false);
    auto *groupLayout = new QHBoxLayout(m_groupBar);
    groupLayout->setContentsMargins(6, 3, 4, 3);
    groupLayout->addWidget(m_groupLabel, 1);
    groupLayout->addWidget(ungroup);
    m_groupBar->hide();
    m_findBar->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_findBar);
    layout->addWidget(m_groupBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);

    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_view->setUniformRowHeights(true);
    m_view->setAlternatingRowColors(true);
    m_view->setAllColumnsShowFocus(true);
    // Flat rows have nothing to expand; attachViewModel turns the decoration on while the view
    // shows groups.
    m_view->setRootIsDecorated(false);
    m_view->setIndentation(16);
    m_view->setEmptyText(QStringLiteral("<Brak danych do wyświetlenia>"));
    setFocusProxy(m_view);

    QHeaderView *header = m_view->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(24);
    // Lets a further click on the sorted header remove the sorting, which brings back the source
    // order.
    header->setSortIndicatorClearable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Enabling sorting sorts at once by the indicator's column: start with none.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The model goes in before sorting is enabled, since enabling sorts whatever model the view
    // has. The header settings made above survive the swap because attachViewModel saves and
    // restores the header state.
    attachViewModel(m_filter);
    m_view->setSortingEnabled(true);

    connect(header, &QHeaderView::customContextMenuRequested, this, &Grid::showHeaderMenu);
    connect(header, &QHeaderView::sectionMoved, m_view, &GridView::updateTreePosition);
    connect(m_view, &GridView::findRequested, this, [this] { setFindPanelVisible(true); });
    // Activating a row that stands for no source row, such as a group's heading, gives -1 here and
    // is not reported.
    connect(m_view, &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        const int row = sourceRowOf(index);
        if (row >= 0)
            Q_EMIT rowActivated(row);
    });
    // Collapsed groups are remembered by key, because a regrouping resets the model and makes
    // every index invalid. afterGroupsReset reads the set to bring the same groups back collapsed.
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex &index) {
        m_collapsedGroups.remove(index.data(GridRole::GroupKey).toString());
    });
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex &index) {
        m_collapsedGroups.insert(index.data(GridRole::GroupKey).toString());
    });
    // The new text may filter out the current row; ensureCurrent then moves to the first row left,
    // or reports that there is none.
    connect(m_findBar, &GridFindBar::textChanged, this, [this](const QString &text) {
        m_filter->setFindText(text);
        ensureCurrent();
    });
    connect(m_findBar, &GridFindBar::closeRequested, this, [this] {
        setFindPanelVisible(false);
        m_view->setFocus();
    });
    connect(m_findBar, &GridFindBar::leaveDownRequested, this, [this] { m_view->setFocus(); });
    connect(ungroup, &QPushButton::clicked, this, [this] { setGroupColumn(-1); });

    using M = QAbstractItemModel;
    // Summaries are computed over the filtered rows, so the filter's signals, not the source's,
    // decide when they are out of date.
    for (auto signal : {&M::rowsInserted, &M::rowsRemoved})
        connect(m_filter, signal, this, &Grid::invalidateSummaries);
    connect(m_filter, &M::modelReset, this, &Grid::invalidateSummaries);
    connect(m_filter, &M::layoutChanged, this, &Grid::invalidateSummaries);
    connect(m_filter, &M::dataChanged, this, &Grid::invalidateSummaries);

    // The group model is rebuilt on every change of the rows; keep the rows the user had.
    connect(m_group, &M::modelAboutToBeReset, this, [this] {
        // While the grid is not grouped the view does not show this model, and its resets must not
        // overwrite what is kept for the view. Otherwise the row numbers have to be taken now,
        // before the reset invalidates the indexes.
        if (m_view->model() != m_group)
            return;
        m_selectionBeforeReset = selectedSourceRows();
        m_currentBeforeReset = currentSourceRow();
    });
}

Grid::~Grid()
{
    // The children outlive this part of the object while QWidget deletes them; nothing they
    // signal then may reach the grid.
    if (m_source)
        m_source->disconnect(this);
    // The search goes through all levels, so it also reaches the button inside the group bar. The
    // source model need not be a child of the grid and is disconnected separately above.
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
}

// --- model and columns ----------------------------------------------------------------------------

void Grid::setModel(QAbstractItemModel *model)
{
    // Only the connections made by this method are cut, by their handles; the proxy's own
    // connections to the model are left to the proxy.
    for (const QMetaObject::Connection &c : std::as_const(m_sourceConnections))
        disconnect(c);
    m_sourceConnections.clear();
    // Set before the proxy gets the model, because the proxy's reset already calls handlers that
    // translate rows through m_source.
    m_source = model;
    // currentSourceRow gives -1 or a real row, so -2 differs from both and makes the next
    // emitCurrentIfChanged signal in either case.
    m_lastCurrent = -2;
    m_filter->setSourceModel(model);
    m_collapsedGroups.clear();
    // The proxy must have the model by now: the columns are read from the source, but
    // restoreDefaultLayout works on the header sections, which exist only once the model has
    // reached the view.
    initColumns();
    restoreDefaultLayout();
    // A layout handed over before there were columns is applied now, on top of the default one,
    // and is no longer pending.
    if (!m_pendingLayout.isEmpty() && !m_columns.isEmpty()) {
        const QByteArray pending = m_pendingLayout;
        m_pendingLayout.clear();
        restoreLayout(pending);
    }
    // Connected after the proxy has taken the model. Qt calls slots in the order of connection, so
    // the proxy is already up to date when these handlers ask it for rows.
    if (model) {
        using M = QAbstractItemModel;
        m_sourceConnections = {
            connect(model, &M::modelAboutToBeReset, this,
                    [this] {
                        // While this is set, afterGroupsReset drops the saved selection: row
                        // numbers from before a reload may mean other records afterwards.
                        m_sourceResetting = true;
                        onSourceColumnsAboutToChange();
                    }),
            connect(model, &M::modelReset, this,
                    [this] {
                        m_sourceResetting = false;
                        onSourceColumnsChanged();
                        // The rows are new: tell the window even about the same row number.
                        m_lastCurrent = -2;
                        ensureCurrent();
                    }),
            connect(model, &M::columnsAboutToBeInserted, this, &Grid::onSourceColumnsAboutToChange),
            connect(model, &M::columnsAboutToBeRemoved, this, &Grid::onSourceColumnsAboutToChange),
            connect(model, &M::columnsInserted, this, &Grid::onSourceColumnsChanged),
            connect(model, &M::columnsRemoved, this, &Grid::onSourceColumnsChanged),
            connect(model, &M::rowsInserted, this, &Grid::ensureCurrent),
        };
    }
    ensureCurrent();
}

// Rebuilds m_columns with the source column number as the index. The kind comes from the header
// data, or else from the first row's edit value; with no rows either, it stays at the default of
// Column.
void Grid::initColumns()
{
    m_columns.clear();
    const int n = m_source ? m_source->columnCount() : 0;
    const QFontMetrics fm(m_view->header()->font());
    for (int c = 0; c < n; ++c) {
        Column col;
        col.caption = m_source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        col.name = headerName(m_source, c);
        const QVariant kind = m_source->headerData(c, Qt::Horizontal, GridRole::ColumnKind);
        if (kind.isValid())
            col.kind = GridColumnKind(kind.toInt());
        else if (m_source->rowCount() > 0)
            col.kind = GridFormat::kindOf(m_source->index(0, c).data(Qt::EditRole));
        const QVariant show = m_source->headerData(c, Qt::Horizontal, GridRole::ColumnShow);
        if (show.isValid())
            col.show = GridColumnShow(show.toInt());
        const int width = m_source->headerData(c, Qt::Horizontal, GridRole::ColumnWidth).toInt();
        const int captionWidth = fm.horizontalAdvance(col.caption.section(QLatin1Char('\n'), 0, 0)) + 28;
        // An explicit width wins. Otherwise the wider of the kind's default and the caption
        // counts: a first caption line of 100 pixels gives 128, which beats a default of 80.
        // Further caption lines are not measured.
        col.designWidth = width > 0 ? width : std::max(GridFormat::defaultWidth(col.kind), captionWidth);
        col.userVisible = col.show == GridColumnShow::Visible;
        col.hiddenWidth = col.designWidth;
        m_columns.append(col);
    }
    // Drops the summaries of columns that are gone: with n = 5 the entries for columns 5 and up
    // are removed. The group model then gets the same set as the footer.
    m_summaries.removeIf([n](const QHash<int, GridSummaryItem>::iterator &it) { return it.key() >= n; });
    m_group->setSummaries(m_summaries);
}

QStringList Grid::columnNames() const
{
    QStringList names;
    for (const Column &c : m_columns)
        names.append(c.name);
    return names;
}

// Has to run before the columns change, while m_columns and the header sections still describe the
// same columns. When there are none yet, the layout still waiting is carried over instead.
void Grid::onSourceColumnsAboutToChange()
{
    m_layoutBeforeChange = m_columns.isEmpty() ? m_pendingLayout : saveLayout();
}

void Grid::onSourceColumnsChanged()
{
    QStringList names;
    const int n = m_source ? m_source->columnCount() : 0;
    for (int c = 0; c < n; ++c)
        names.append(headerName(m_source, c));
    // The same names in the same order mean that only rows were reloaded, so the columns and the
    // operator's layout are left alone.
    if (names == columnNames())
        return;
    // Other columns: start from their design and put back what the operator had.
    const QByteArray layout = m_layoutBeforeChange;
    m_pendingLayout.clear();
    initColumns();
    restoreDefaultLayout();
    if (!layout.isEmpty()) {
        // A reset may leave the model without columns for a while. The layout then goes back to
        // waiting and is applied once a later change brings columns.
        if (m_columns.isEmpty())
            m_pendingLayout = layout;
        else
            restoreLayout(layout);
    }
}

QString Grid::columnName(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).name : QString();
}

QString Grid::columnCaption(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).caption : QString();
}

// An unknown column counts as text, so callers asking for alignment or summaries need no range
// check of their own.
GridColumnKind Grid::columnKind(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).kind : GridColumnKind::Text;
}

bool Grid::isColumnOffered(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).allowed
        && m_columns.at(column).show != GridColumnShow::Internal;
}

// Being shown takes both the program's permission and the user's wish. The wish is kept apart, so
// a column forbidden and later allowed again returns the way the user had left it.
bool Grid::isColumnVisible(int column) const
{
    return isColumnOffered(column) && m_columns.at(column).userVisible;
}

void Grid::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).userVisible == visible)
        return;
    // The check concerns only columns really on screen; for a forbidden or internal one just the
    // wish is recorded. With two columns shown the first can be hidden, and the attempt on the
    // second finds a count of 1 and changes nothing.
    if (!visible && isColumnVisible(column)) {
        // The last shown column stays: a grid without columns cannot be brought back.
        int shown = 0;
        for (int c = 0; c < m_columns.size(); ++c)
            shown += isColumnVisible(c) ? 1 : 0;
        if (shown <= 1)
            return;
    }
    m_columns[column].userVisible = visible;
    applyVisibility();
}

void Grid::setColumnAllowed(int column, bool allowed)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).allowed == allowed)
        return;
    m_columns[column].allowed = allowed;
    // Order and group headings would still reflect the values of a forbidden column, so grouping
    // and sorting by it end with the permission. The user's own wish for visibility is not
    // touched.
    if (!allowed) {
        if (groupColumn() == column)
            setGroupColumn(-1);
        if (sortColumn() == column)
            clearSorting();
    }
    applyVisibility();
}

bool Grid::isColumnAllowed(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns.at(column).allowed;
}

void Grid::applyVisibility()
{
    QHeaderView *header = m_view->header();
    QList<int> searched;
    for (int c = 0; c < m_columns.size() && c < header->count(); ++c) {
        Column &col = m_columns[c];
        const bool visible = isColumnVisible(c);
        if (visible)
            searched.append(c);
        // Visible and hidden are opposites, so unequal values mean the section is already in the
        // wanted state. Skipping it keeps the width the user gave to a column that stays shown.
        if (visible != header->isSectionHidden(c))
            continue;
        if (visible) {
            header->showSection(c);
            header->resizeSection(c, col.hiddenWidth > 0 ? col.hiddenWidth : col.designWidth);
        } else {
            // The width is read before hiding, because a hidden section reports size 0; showing
            // the column again uses this value.
            if (header->sectionSize(c) > 0)
                col.hiddenWidth = header->sectionSize(c);
            header->hideSection(c);
        }
    }
    // Nothing shown (every column forbidden): search nowhere rather than in hidden values.
    m_filter->setSearchColumns(searched.isEmpty() ? QList<int>{-1} : searched);
    m_view->updateTreePosition();
    m_footer->update();
}

void Grid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns.size() || width <= 0)
        return;
    QHeaderView *header = m_view->header();
    // With the minimum of 24 set in the constructor, a width of 10 becomes 24 and one of 9000
    // becomes 4000.
    width = std::clamp(width, header->minimumSectionSize(), kMaxStoredWidth);
    // Stored for hidden columns too: columnWidth reports it meanwhile, and applyVisibility uses it
    // when the column is shown.
    m_columns[column].hiddenWidth = width;
    if (!header->isSectionHidden(column))
        header->resizeSection(column, width);
}

int Grid::columnWidth(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return 0;
    const QHeaderView *header = m_view->header();
    return header->isSectionHidden(column) ? m_columns.at(column).hiddenWidth : header->sectionSize(column);
}

int Grid::visualIndex(int column) const
{
    return m_view->header()->visualIndex(column);
}

void Grid::moveColumn(int column, int visualIndex)
{
    QHeaderView *header = m_view->header();
    if (column < 0 || column >= header->count())
        return;
    // The column is a logical number and the target a place on screen. A place outside the range
    // is moved to the nearest end: 99 in a grid of five columns means 4.
    header->moveSection(header->visualIndex(column), std::clamp(visualIndex, 0, header->count() - 1));
}

void Grid::setColumnBand(const QString &caption, const QList<int> &columns)
{
    if (auto *header = qobject_cast<GridHeaderView *>(m_view->header()))
        header->setBand(caption, columns);
}

QString Grid::columnBand(int column) const
{
    const auto *header = qobject_cast<const GridHeaderView *>(m_view->header());
    return header ? header->bandOf(column) : QString();
}

void Grid::restoreDefaultLayout()
{
    QHeaderView *header = m_view->header();
    // Going from left to right, each move leaves the places already filled alone. From the order
    // 2, 0, 1 the first move gives 0, 2, 1 and the second 0, 1, 2.
    for (int c = 0; c < header->count(); ++c)
        header->moveSection(header->visualIndex(c), c);
    for (Column &col : m_columns) {
        col.userVisible = col.show == GridColumnShow::Visible;
        col.hiddenWidth = col.designWidth;
    }
    applyVisibility();
    // applyVisibility resizes only columns it has just shown, so those that stayed visible need
    // their design width set here.
    for (int c = 0; c < m_columns.size(); ++c)
        setColumnWidth(c, m_columns.at(c).designWidth);
    setGroupColumn(-1);
    clearSorting();
}

// --- sorting and grouping -------------------------------------------------------------------------

void Grid::sortByColumn(int column, Qt::SortOrder order)
{
    // A request for a column that is not offered removes the present sorting instead of leaving it
    // in place.
    if (!isColumnOffered(column)) {
        clearSorting();
        return;
    }
    m_view->sortByColumn(column, order);
}

void Grid::clearSorting()
{
    // Column -1 makes the proxy return to the source order, and going through the view keeps the
    // header's indicator in step.
    m_view->sortByColumn(-1, Qt::AscendingOrder);
}

int Grid::sortColumn() const
{
    return m_filter->sortColumn();
}

Qt::SortOrder Grid::sortOrder() const
{
    return m_filter->sortOrder();
}

int Grid::groupColumn() const
{
    return m_group->groupColumn();
}

// A column that is not offered, like -1, ends the grouping. The model is attached even when the
// column stays the same; attachViewModel then skips the swap and only refreshes expansion and
// current row.
void Grid::setGroupColumn(int column)
{
    if (!isColumnOffered(column))
        column = -1;
    if (column != m_group->groupColumn()) {
        // The keys came from the values of the former column and could match groups of the new one
        // by chance.
        m_collapsedGroups.clear();
        m_group->setGroupColumn(column);
    }
    attachViewModel(column >= 0 ? static_cast<QAbstractItemModel *>(m_group) : m_filter);
    updateGroupBar();
}

void Grid::updateGroupBar()
{
    const int column = groupColumn();
    m_groupBar->setVisible(column >= 0);
    if (column >= 0)
        m_groupLabel->setText(QStringLiteral("Grupowanie według kolumny: „") + columnCaption(column)
                              + QStringLiteral("”"));
}

void Grid::expandAllGroups()
{
    m_collapsedGroups.clear();
    if (m_view->model() == m_group)
        m_view->expandAll();
}

void Grid::collapseAllGroups()
{
    if (m_view->model() != m_group)
        return;
    // The keys are written to the set directly, so the next regrouping finds all groups collapsed
    // whatever signals collapseAll sends.
    for (int g = 0; g < m_group->groupCount(); ++g)
        m_collapsedGroups.insert(m_group->groupKey(g));
    m_view->collapseAll();
}

void Grid::attachViewModel(QAbstractItemModel *model)
{
    if (m_view->model() != model) {
        // Taken as source row numbers before the swap, since setModel replaces the selection model
        // and the old indexes mean nothing in the new model.
        const QList<int> selected = m_view->model() ? selectedSourceRows() : QList<int>();
        const int current = m_view->model() ? currentSourceRow() : -1;
        for (const QMetaObject::Connection &c : std::as_const(m_viewModelConnections))
            disconnect(c);
        // Putting another model into the view sets up the header afresh. Both models present the
        // same columns, so widths, order, hidden sections and sort indicator can be carried across
        // as one state.
        const QByteArray headerState = m_view->header()->saveState();
        m_view->setModel(model);
        m_view->header()->restoreState(headerState);
        m_view->setRootIsDecorated(model == m_group);
        // The view makes a new selection model with each setModel, so these connections have to be
        // made again after every swap.
        QItemSelectionModel *selection = m_view->selectionModel();
        // Connected after the view's own handlers, so they see the view already reset.
        m_viewModelConnections = {
            connect(selection, &QItemSelectionModel::currentRowChanged, this, &Grid::emitCurrentIfChanged),
            connect(selection, &QItemSelectionModel::selectionChanged, this, &Grid::selectionChanged),
            connect(model, &QAbstractItemModel::modelReset, this, &Grid::afterGroupsReset),
        };
        // From here a swap looks like a regrouping: the same two fields carry the rows to
        // afterGroupsReset.
        m_selectionBeforeReset = selected;
        m_currentBeforeReset = current;
    }
    afterGroupsReset();
}

void Grid::afterGroupsReset()
{
    if (m_view->model() == m_group) {
        for (int g = 0; g < m_group->groupCount(); ++g) {
            m_view->setExpanded(m_group->groupIndex(g), !m_collapsedGroups.contains(m_group->groupKey(g)));
        }
    }
    // The saved rows are taken out and cleared in one step, so a later call without a preceding
    // reset cannot bring back an old selection.
    const QList<int> selected = std::exchange(m_selectionBeforeReset, {});
    const int current = std::exchange(m_currentBeforeReset, -1);
    // After a reload of the rows the window's own model reset handler picks the current row.
    if (m_sourceResetting)
        return;
    if (!selected.isEmpty())
        selectSourceRows(selected);
    const QModelIndex index = viewIndexOf(current);
    if (index.isValid()) {
        // A current row within the selection is only made current, so a selection of 2 and 5 with
        // 5 current stays whole. A current row outside it becomes the only selected one: with 2
        // selected and 5 current, just 5 remains.
        const auto flags = selected.contains(current)
            ? QItemSelectionModel::NoUpdate
            : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        m_view->selectionModel()->setCurrentIndex(index, flags);
    }
    ensureCurrent();
}

// --- find panel -------------------------------------------------------------------------------------

void Grid::setFindPanelVisible(bool visible)
{
    if (visible) {
        m_findBar->activate();
        return;
    }
    // A closed panel filters nothing: hidden filters confuse.
    m_findBar->setText(QString());
    m_findBar->hide();
}

bool Grid::isFindPanelVisible() const
{
    return !m_findBar->isHidden();
}

void Grid::setFindText(const QString &text)
{
    // Text set from code opens the panel, so the user can see why rows are missing. Empty text
    // leaves the panel open or closed as it was.
    if (!text.isEmpty())
        m_findBar->show();
    m_findBar->setText(text);
}

QString Grid::findText() const
{
    return m_filter->findText();
}

// --- footer -------------------------------------------------------------------------------------------

void Grid::setSummary(int column, GridSummaryKind kind, const QString &format)
{
    if (column < 0)
        return;
    // Kind None takes the column's summary away. The footer is shown as long as at least one
    // summary is left.
    if (kind == GridSummaryKind::None)
        m_summaries.remove(column);
    else
        m_summaries.insert(column, GridSummaryItem{kind, format});
    m_group->setSummaries(m_summaries);
    m_footer->setVisible(!m_summaries.isEmpty());
    invalidateSummaries();
}

void Grid::invalidateSummaries()
{
    // Nothing is computed here, so a burst of row changes costs one computation, at the next
    // summaryValue.
    m_summaryDirty = true;
    m_footer->update();
}

QVariant Grid::summaryValue(int column) const
{
    // Fills the cache for all summarised columns at once, from the rows that pass the filter. A
    // column without a summary has no entry and gives an invalid QVariant.
    if (m_summaryDirty) {
        m_summaryCache.clear();
        for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it) {
            m_summaryCache.insert(it.key(),
                                  GridSummary::compute(it.value().kind, columnKind(it.key()),
                                                       GridSummary::columnValues(m_filter, it.key(), {})));
        }
        m_summaryDirty = false;
    }
    return m_summaryCache.value(column);
}

QString Grid::summaryText(int column) const
{
    const GridSummaryItem s = m_summaries.value(column);
    if (s.kind == GridSummaryKind::None)
        return {};
    return GridSummary::footerText(s, columnKind(column), summaryValue(column));
}

// --- rows -----------------------------------------------------------------------------------------------

void Grid::setEmptyText(const QString &text)
{
    m_view->setEmptyText(text);
}

QString Grid::emptyText() const
{
    return m_view->emptyText();
}

void Grid::setIncrementalSearchColumn(int column)
{
    m_view->setIncrementalSearchColumn(column);
}

void Grid::setMultiSelection(bool multi)
{
    m_view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
}

// Goes back from the view to the source in two steps: a grouped index first becomes a row number
// of the filter, which the filter then maps. Anything that is not a data row of the present models
// gives -1.
int Grid::sourceRowOf(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid() || !m_source)
        return -1;
    int flat = -1;
    if (viewIndex.model() == m_group)
        flat = m_group->flatRow(viewIndex);
    else if (viewIndex.model() == m_filter)
        flat = viewIndex.row();
    if (flat < 0 || flat >= m_filter->rowCount())
        return -1;
    return m_filter->mapToSource(m_filter->index(flat, 0)).row();
}

// The reverse of sourceRowOf. A row that the filter hides gives an invalid index, which callers
// have to test before use.
QModelIndex Grid::viewIndexOf(int sourceRow, int column) const
{
    if (!m_source || sourceRow < 0 || sourceRow >= m_source->rowCount())
        return {};
    const QModelIndex flat = m_filter->mapFromSource(m_source->index(sourceRow, 0));
    if (!flat.isValid())
        return {};
    if (m_view->model() == m_group)
        return m_group->indexOfFlatRow(flat.row(), column);
    return m_filter->index(flat.row(), column);
}

int Grid::currentSourceRow() const
{
    return sourceRowOf(m_view->currentIndex());
}

bool Grid::setCurrentSourceRow(int sourceRow)
{
    const QModelIndex index = viewIndexOf(sourceRow);
    if (!index.isValid())
        return false;
    // The row may lie in a collapsed group, which has to be open before the view can scroll to it.
    // Expanding also takes the group out of m_collapsedGroups through the expanded signal.
    if (index.parent().isValid())
        m_view->expand(index.parent());
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
    // When the row was current already the selection model stays silent, yet after a reload
    // m_lastCurrent is -2 and the row must be reported. When it did signal, the comparison there
    // prevents a second report.
    emitCurrentIfChanged();
    return true;
}

QList<int> Grid::selectedSourceRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows();
    for (const QModelIndex &i : selected) {
        const int row = sourceRowOf(i);
        if (row >= 0)
            rows.append(row);
    }
    // The result is in ascending source order without duplicates, whatever the order on screen;
    // afterGroupsReset and other callers get plain row numbers.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void Grid::selectSourceRows(const QList<int> &sourceRows)
{
    // The rows are gathered first and applied in one call, which replaces the selection as a
    // whole. Rows that are filtered out are skipped, and an empty list clears the selection.
    QItemSelection selection;
    for (int row : sourceRows) {
        const QModelIndex index = viewIndexOf(row);
        if (index.isValid())
            selection.select(index, index);
    }
    m_view->selectionModel()->select(selection,
                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> Grid::visibleSourceRows() const
{
    QList<int> rows;
    // Gives the rows in screen order, group by group, and includes those in collapsed groups.
    // "Visible" here means passing the filter.
    if (m_view->model() == m_group) {
        for (int g = 0; g < m_group->groupCount(); ++g) {
            const QModelIndex parent = m_group->groupIndex(g);
            for (int r = 0; r < m_group->rowCount(parent); ++r)
                rows.append(sourceRowOf(m_group->index(r, 0, parent)));
        }
        return rows;
    }
    for (int r = 0; r < m_filter->rowCount(); ++r)
        rows.append(m_filter->mapToSource(m_filter->index(r, 0)).row());
    return rows;
}

bool Grid::locateStartingWith(int column, const QString &text)
{
    if (text.isEmpty() || !m_source || column < 0 || column >= m_source->columnCount())
        return false;
    // Starts at the top of the screen order on each call and takes the first match, ignoring
    // letter case. A match in a collapsed group is found too, and setCurrentSourceRow opens the
    // group.
    for (int row : visibleSourceRows()) {
        if (m_source->index(row, column)
                .data(Qt::DisplayRole)
                .toString()
                .startsWith(text, Qt::CaseInsensitive))
            return setCurrentSourceRow(row);
    }
    return false;
}

int Grid::visibleRowCount() const
{
    return m_filter->rowCount();
}

void Grid::ensureCurrent()
{
    // Steps in only when the view has no current index at all, so a group heading the user stands
    // on stays current and is reported as -1. setCurrentSourceRow does its own reporting, hence
    // the early return.
    if (m_autoCurrent && !m_view->currentIndex().isValid()) {
        const QList<int> rows = visibleSourceRows();
        if (!rows.isEmpty()) {
            setCurrentSourceRow(rows.first());
            return;
        }
    }
    emitCurrentIfChanged();
}

void Grid::emitCurrentIfChanged()
{
    const int row = currentSourceRow();
    // Several paths lead here for one change, such as the selection model's signal and
    // ensureCurrent; comparing with the last reported row keeps it to one signal.
    if (row == m_lastCurrent)
        return;
    m_lastCurrent = row;
    Q_EMIT currentRowChanged(row);
}

void Grid::addContextAction(QAction *action)
{
    // The shortcut works only while the focus is in the view or its children, so two grids in a
    // window can use the same key.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_view->addAction(action);
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Grid::showHeaderMenu(const QPoint &pos)
{
    QHeaderView *header = m_view->header();
    QMenu *menu = TGridHeaderMenu::create(this, header->logicalIndexAt(pos), this);
    // popup returns at once, so the menu has to outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(header->viewport()->mapToGlobal(pos));
}

// --- stored layout ------------------------------------------------------------------------------------

QString Grid::layoutName() const
{
    // Grids without an object name share the name "grid", so those whose layouts must be kept
    // apart need names of their own.
    return objectName().isEmpty() ? QStringLiteral("grid") : objectName();
}

QByteArray Grid::saveLayout() const
{
    // Without columns there is nothing to describe yet; returning the waiting layout unchanged
    // keeps a save at this moment from replacing it with an empty one.
    if (m_columns.isEmpty() && !m_pendingLayout.isEmpty())
        return m_pendingLayout;
    GridLayout layout;
    for (int c = 0; c < m_columns.size(); ++c) {
        const Column &col = m_columns.at(c);
        // Internal columns too: their places keep the positions of the others exact.
        layout.columns.append({col.name, visualIndex(c), columnWidth(c), col.userVisible});
    }
    // Sorting and grouping are stored by column name, so they still fit when the model's columns
    // get other numbers.
    if (sortColumn() >= 0) {
        layout.sortColumn = columnName(sortColumn());
        layout.sortOrder = sortOrder();
    }
    if (groupColumn() >= 0)
        layout.groupColumn = columnName(groupColumn());
    return layout.toBytes();
}

// Returns false only for bytes that cannot be read, and then changes nothing. A layout put aside
// for later counts as accepted.
bool Grid::restoreLayout(const QByteArray &bytes)
{
    const std::optional<GridLayout> layout = GridLayout::fromBytes(bytes);
    if (!layout)
        return false;
    if (m_columns.isEmpty()) {
        m_pendingLayout = bytes;
        return true;
    }
    const QStringList names = columnNames();
    QList<int> design;
    for (int c = 0; c < m_columns.size(); ++c)
        design.append(c);
    const QList<int> order = layout->visualOrder(names, design);
    QHeaderView *header = m_view->header();
    // The order lists the column for each place from the left, so filling the places in turn does
    // not disturb those already set.
    for (int v = 0; v < order.size(); ++v)
        header->moveSection(header->visualIndex(order.at(v)), v);

    // The widths are collected first and set at the end, because applyVisibility overwrites
    // hiddenWidth with the present size of each column it hides.
    QList<int> widths;
    for (int c = 0; c < m_columns.size(); ++c) {
        Column &col = m_columns[c];
        // Internal columns keep their design whatever the layout says, and so does a column that
        // the layout does not know.
        const GridLayoutColumn *stored = col.show == GridColumnShow::Internal ? nullptr
                                                                              : layout->find(col.name);
        col.userVisible = stored ? stored->visible : col.show == GridColumnShow::Visible;
        widths.append(stored && stored->width > 0 ? stored->width : col.designWidth);
    }
    bool anyShown = false;
    for (int c = 0; c < m_columns.size(); ++c)
        anyShown = anyShown || isColumnVisible(c);
    // Stored wishes and present permissions together may leave nothing on screen; the design
    // visibility then replaces the stored one for all columns.
    if (!anyShown) {
        for (Column &col : m_columns)
            col.userVisible = col.show == GridColumnShow::Visible;
    }
    applyVisibility();
    for (int c = 0; c < m_columns.size(); ++c)
        setColumnWidth(c, widths.at(c));

    // A stored name that no longer exists gives -1, which ends in clearSorting. For grouping,
    // setGroupColumn makes the same checks itself.
    const int sortAt = layout->sortColumn.isEmpty() ? -1 : int(names.indexOf(layout->sortColumn));
    if (sortAt >= 0 && isColumnOffered(sortAt))
        sortByColumn(sortAt, layout->sortOrder);
    else
        clearSorting();
    const int groupAt = layout->groupColumn.isEmpty() ? -1 : int(names.indexOf(layout->groupColumn));
    setGroupColumn(groupAt);
    return true;
}
