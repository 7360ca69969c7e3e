#pragma once
// The grids of MarelOrder's read-only reports: a table of rows shown as it
// came (numbers to the right, the cells' own values kept for the workbook),
// column layouts kept in columns.ini under the window's class name and a
// word per grid, and the grid menu's "Искать по полю <…>" and
// "Сортировать по полю <…>" on the column under the mouse and "Настроить
// колонки" (the columns the program keeps to itself are not offered).

#include "orders/reports/model/ReportTable.h"

#include <QTableWidget>

class QMenu;

namespace orders {

class TReportGrid : public QTableWidget {
    Q_OBJECT

public:
    // Section: the columns.ini section of the layout ("TfProductReportza").
    TReportGrid(QString section, QWidget *parent = nullptr);
    ~TReportGrid() override;

    // Rows and columns of Table; the stored layout is put back the first time.
    void Show(const TReportTable &table);
    const TReportTable &Table() const { return m_table; }
    // The row of a data row of the table (sorting moves them); -1 when none.
    int TableRow(int gridRow) const;

    // Selects the first row from the current one on whose Column text
    // begins with Text, without regard to case; false when none.
    bool FindText(int column, const QString &text);
    // Sorts by Column, the other way round at a second call.
    void SortByColumn(int column);
    // The layout into columns.ini.
    void StoreLayout();
    // "Настроить колонки": true when the user confirmed the dialog.
    bool EditColumns();
    // The grid menu's items for Column (-1: none under the mouse).
    void FillMenu(QMenu &menu, int column);

    // The fields the menu searches (and sorts) by; every field when empty.
    QStringList MenuFields;
    bool MenuSorts = true;
    // Colour of a data row's text; none by default.
    std::function<QColor(const QVariantList &row)> RowColour;

private:
    void showMenu(const QPoint &at);

    QString m_section;
    TReportTable m_table;
    bool m_layoutRestored = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace orders
