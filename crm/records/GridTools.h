#pragma once
// What the caller card's grids, the contact-notes grid and the bill
// editor's grids share: a title click sorts by the column (again: the other
// way round) and the newly sorted column stands out 16 pixels wider, the
// previous one back as it was; "Настройка видимых колонок" chooses and
// orders the columns; "Поиск по колонке..." drops down the columns shown
// now, each opening the field search in the grid's rows.

#include <QString>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace mrl::data {
class DataSet;
}
namespace mrl::ui {
class DataGrid;
}
namespace tvrx {
class TValueStore;
}

namespace crm {

// The sorted column stands out by this many pixels.
constexpr int kSortedColumnWider = 16;

// Grid sorts Rows on a title click, widening the sorted column. Rows and
// the grid stay for the grid's life.
void SortOnTitleClickWidened(mrl::ui::DataGrid *grid, mrl::data::DataSet &rows);

// "Настройка видимых колонок" on Bar for the grid's Rows (the action's
// object name Name + ".Columns").
QAction *AddColumnChooser(QToolBar *bar, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, const QString &name);

// "Поиск по колонке..." on Bar for the grid's Rows; the menu is returned
// (its object name Name + ".Search").
QMenu *AddColumnSearch(QToolBar *bar, tvrx::TValueStore &store, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                       const QString &name);

} // namespace crm
