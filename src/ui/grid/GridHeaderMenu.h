#pragma once

class QMenu;
class QWidget;
class Grid;

// The menu of a grid's header: sorting, grouping by the column, the column chooser ("Wybór
// kolumn", a tick per column the operator may see), hiding and fitting the column, the find
// panel and "Przywróć układ domyślny".
namespace TGridHeaderMenu {
// `column` is the logical column under the mouse (-1: none). The caller owns the menu.
QMenu *create(Grid *grid, int column, QWidget *parent);
} // namespace TGridHeaderMenu
