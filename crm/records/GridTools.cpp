/*
 * Adds sorting, column choice and column search to a data grid, each wired to the grid and its
 * data set. The handlers keep references to the data set, so it must outlive the connections.
 * Widths set on screen are stored before the column dialog or the search menu works with the
 * columns.
 */
#include "crm/records/GridTools.h"

#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DualList.h"

#include <QAction>

#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace crm {

void SortOnTitleClickWidened(mrl::ui::DataGrid *grid, mrl::data::DataSet &rows)
{
    // The direction shows at the title's right end.
    grid->setSortOnTitleClick(true);
    // The field widened last, shared across clicks; it starts empty, so the first sort widens one
    // column and narrows none.
    auto sorted = std::make_shared<QString>();
    // Connected after the grid's own sort, so the rows are sorted already.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid, [grid, &rows, sorted] {
        const QList<mrl::data::SortField> &sort = rows.sort();
        const QString now = sort.isEmpty() ? QString() : sort.first().name;
        // A click that only turns the direction keeps the same field, and widening again would
        // make the column grow with each click.
        if (now.compare(*sorted, Qt::CaseInsensitive) == 0)
            return;
        const auto widen = [&](const QString &field, int by) {
            const int column = field.isEmpty() ? -1 : grid->dataModel()->columnOf(rows.findField(field));
            // The width never drops below 1, so narrowing cannot make a column vanish.
            if (column >= 0)
                grid->setColumnWidth(column, std::max(1, grid->columnWidth(column) + by));
        };
        // Going from field A to field B, B gains the extra width and A gives the same amount back.
        widen(now, kSortedColumnWider);
        widen(*sorted, -kSortedColumnWider);
        *sorted = now;
        grid->storeColumnWidths();
    });
}

QAction *AddColumnChooser(QToolBar *bar, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows, const QString &name)
{
    QAction *columns = bar->addAction(QStringLiteral("Настройка видимых колонок"), grid, [grid, &rows] {
        grid->storeColumnWidths();
        mrl::ui::TDualListDlg dialog(grid->window());
        dialog.SetColumnMode(rows);
        // The grid is given the data set again only after the dialog is accepted; on cancel it is
        // left alone.
        if (tvrx::ExecModal(dialog) == QDialog::Accepted)
            grid->setDataSet(&rows);
    });
    columns->setObjectName(name + QStringLiteral(".Columns"));
    return columns;
}

// The button belongs to the bar and the menu to the button, so the returned menu lives no longer
// than the bar. The store is held by reference and must last as long as the menu.
QMenu *AddColumnSearch(QToolBar *bar, tvrx::TValueStore &store, mrl::ui::DataGrid *grid, mrl::data::DataSet &rows,
                       const QString &name)
{
    auto *button = new QToolButton(bar);
    button->setText(QStringLiteral("Поиск по колонке..."));
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(name + QStringLiteral(".Search"));
    button->setMenu(menu);
    bar->addWidget(button);
    // The menu lists the grid's columns as they are shown now.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&store, menu, grid, &rows] {
        // Emptied at each opening, or the entries would pile up.
        menu->clear();
        grid->storeColumnWidths();
        tvrx::FillFieldSearchPopup(*menu, rows, [&store, &rows](mrl::data::Field &f) { tvrx::ShowFieldSearch(store, f, rows, true); });
    });
    return menu;
}

} // namespace crm
