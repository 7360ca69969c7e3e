#pragma once
// The grid kit of MarelOrder's plain tables (QTableWidget): each grid's
// column layout in columns.ini under its section, named by the captions the
// window gave its columns (restored as the grid is kept, stored when the
// window goes), and the grid's menu: "Настроить колонки", "Искать по полю
// <...>" over the current column's texts and, where the window can follow
// a new order of its rows, "Сортировать по полю <...>".
//
//   m_layouts->Keep(m_list, "TViewPaymentsPaymentsHeaders",
//                   [this](const QList<int> &order) { m_rows = PermutedRows(m_rows, order); });
//
// The kit also paints a grid's selected row on a colour of the window's
// choice and gives a column's cell editor the "..." button of a chooser.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QTableWidget;

namespace orders {

// The rows of Grid in the order of Column's texts, stable: numbers and days
// by their values, other texts alphabetically.
QList<int> SortedGridRows(const QTableWidget *grid, int column, bool descending);

// The grid's rows again in the order of its last sort by the menu (rows
// read anew after a correction): the order (row i: the old Order[i]) for
// the window's rows to follow, empty when the grid was not sorted since
// it was created or ForgetGridSort.
QList<int> ResortGrid(QTableWidget *grid);
void ForgetGridSort(QTableWidget *grid);

// The field search over Column's texts from the current row: the grid
// moves to the row found.
void SearchGridColumn(QTableWidget *grid, int column);

// Rows taken in Order (row i: the old Order[i]).
template <typename T>
QList<T> PermutedRows(const QList<T> &rows, const QList<int> &order)
{
    QList<T> result;
    for (int i : order)
        if (i >= 0 && i < rows.size())
            result << rows[i];
    return result;
}

// The menu's search and, with Reorder (as Keep takes it), its sort, on a
// grid whose layout is not kept.
void AddGridSearchSort(QTableWidget *grid, std::function<void(const QList<int> &order)> reorder = {});

// A new last row of empty cells, editable in the Typed columns alone,
// without cellChanged; the current cell goes to its first typed column.
int AddTypedRow(QTableWidget *grid, const std::function<bool(int column)> &typed);

// The grid typed into (a double click, F2 or any key); Insert calls OnInsert
// and, given OnDelete, Ctrl+Delete calls it with the current row, both as the
// grid's own shortcuts ("Добавить", "Удалить").
void MakeGridRowsEditable(QTableWidget *grid, std::function<void()> onInsert, std::function<void(int row)> onDelete = {});

// The texts of Row's first Count cells (a missing cell reads empty), or
// nothing while a column Required names is still blank: a typed row is
// written once every column it needs is filled in.
std::optional<QStringList> TypedRowTexts(const QTableWidget *grid, int row, int count, const std::function<bool(int column)> &required);

// The selected row of Grid on Background(row), with the highlight text;
// an invalid colour keeps the highlight. Rows are the grid's own.
void SetSelectedRowColour(QTableWidget *grid, std::function<QColor(int row)> background);

// The cell editor of Column: the text as typed with a "..." button
// ("ellipsisButton") that ends the edit and calls Choose with the row.
void SetEllipsisColumn(QTableWidget *grid, int column, std::function<void(int row)> choose);

class TKeptGridLayouts {
public:
    TKeptGridLayouts() = default;
    TKeptGridLayouts(const TKeptGridLayouts &) = delete;
    TKeptGridLayouts &operator=(const TKeptGridLayouts &) = delete;
    ~TKeptGridLayouts();
    // Reorder, when given, offers the sort: the window's rows take the order
    // the grid's rows are given (row i: the old Order[i]); it is called once
    // the grid's rows moved, before the current row is set again.
    // Fields name the columns in columns.ini; their captions when empty.
    void Keep(QTableWidget *grid, const QString &section, std::function<void(const QList<int> &order)> reorder = {},
              QStringList fields = {});
    // "Настроить колонки" of a kept grid, from elsewhere than its menu (a
    // tool bar's item); true when the user confirmed.
    bool EditColumns(QTableWidget *grid) const;

private:
    struct TKept {
        QPointer<QTableWidget> grid;
        QString section;
        QStringList fields;
    };
    QList<TKept> m_grids;
};

} // namespace orders
