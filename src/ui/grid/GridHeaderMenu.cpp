/*
 * Builds the menu once from the grid's state at the moment of the call; ticks and greyed entries
 * are worked out here and nothing refreshes them later, so each opening needs a new menu. Choosing
 * an entry calls back into the grid through a lambda with the grid as its context object, so Qt
 * drops the connection when the grid is destroyed. The column number is captured by value and
 * stays a logical one, whatever the operator moves meanwhile.
 */
#include "GridHeaderMenu.h"

#include "Grid.h"
#include "GridView.h"

#include <QHeaderView>
#include <QMenu>

namespace TGridHeaderMenu {

QMenu *create(Grid *grid, int column, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    // Asked even when `column` is -1, so isColumnOffered has to answer for that value too; the
    // entries that act on one column all hang on the result.
    const bool onColumn = grid->isColumnOffered(column);

    QAction *asc = menu->addAction(QStringLiteral("Sortuj rosnąco"), grid,
                                   [grid, column] { grid->sortByColumn(column, Qt::AscendingOrder); });
    QAction *desc = menu->addAction(QStringLiteral("Sortuj malejąco"), grid,
                                    [grid, column] { grid->sortByColumn(column, Qt::DescendingOrder); });
    QAction *unsort = menu->addAction(QStringLiteral("Wyczyść sortowanie"), grid,
                                      [grid] { grid->clearSorting(); });
    asc->setEnabled(onColumn);
    desc->setEnabled(onColumn);
    unsort->setEnabled(grid->sortColumn() >= 0);
    menu->addSeparator();

    QAction *group = menu->addAction(QStringLiteral("Grupuj według tej kolumny"), grid,
                                     [grid, column] { grid->setGroupColumn(column); });
    group->setEnabled(onColumn && grid->groupColumn() != column);
    QAction *ungroup = menu->addAction(QStringLiteral("Rozgrupuj"), grid,
                                       [grid] { grid->setGroupColumn(-1); });
    ungroup->setEnabled(grid->groupColumn() >= 0);
    if (grid->groupColumn() >= 0) {
        menu->addAction(QStringLiteral("Rozwiń wszystkie grupy"), grid, [grid] { grid->expandAllGroups(); });
        menu->addAction(QStringLiteral("Zwiń wszystkie grupy"), grid, [grid] { grid->collapseAllGroups(); });
    }
    menu->addSeparator();

    QMenu *chooser = menu->addMenu(QStringLiteral("Wybór kolumn"));
    int shown = 0;
    // The total has to be known before the chooser is filled, because each tick's enabled state
    // depends on it.
    for (int c = 0; c < grid->columnCount(); ++c)
        shown += grid->isColumnVisible(c) ? 1 : 0;
    // In the order the columns stand.
    QHeaderView *header = grid->view()->header();
    for (int v = 0; v < header->count(); ++v) {
        // `v` is a place on the screen; the grid's own calls take the logical number, so it is
        // translated before any of them.
        const int c = header->logicalIndex(v);
        if (!grid->isColumnOffered(c))
            continue;
        // A caption may hold line breaks or runs of spaces; simplified() makes it one menu line,
        // and a blank one gives way to the column's name.
        QString caption = grid->columnCaption(c).simplified();
        if (caption.isEmpty())
            caption = grid->columnName(c);
        QAction *a = chooser->addAction(caption);
        a->setCheckable(true);
        a->setChecked(grid->isColumnVisible(c));
        // The last visible column cannot be unticked: with two shown both ticks work, with one
        // shown that tick is greyed. "Ukryj tę kolumnę" below keeps the same rule.
        a->setEnabled(!(a->isChecked() && shown <= 1));
        // Connected after setChecked, so setting the initial tick does not call setColumnVisible.
        QObject::connect(a, &QAction::toggled, grid, [grid, c](bool on) { grid->setColumnVisible(c, on); });
    }
    QAction *hide = menu->addAction(QStringLiteral("Ukryj tę kolumnę"), grid,
                                    [grid, column] { grid->setColumnVisible(column, false); });
    hide->setEnabled(onColumn && grid->isColumnVisible(column) && shown > 1);
    QAction *fit = menu->addAction(QStringLiteral("Dopasuj szerokość kolumny"), grid,
                                   [grid, column] { grid->view()->resizeColumnToContents(column); });
    fit->setEnabled(onColumn && grid->isColumnVisible(column));
    menu->addSeparator();

    // The lambda gets the action's checked state after the click, which is why the entry must be
    // checkable.
    QAction *find = menu->addAction(QStringLiteral("Panel wyszukiwania"), grid,
                                    [grid](bool on) { grid->setFindPanelVisible(on); });
    find->setCheckable(true);
    find->setChecked(grid->isFindPanelVisible());
    find->setShortcut(QKeySequence::Find);
    menu->addAction(QStringLiteral("Przywróć układ domyślny"), grid,
                    [grid] { grid->restoreDefaultLayout(); });
    return menu;
}

} // namespace TGridHeaderMenu
