#pragma once
// The grid of a cell table (model/CellTable.h): the row captions down the
// left, a two-line header whose upper line spans each section with its
// caption and whose lower line names the properties. Editable properties
// take typed text when the user presses Enter or moves to another cell;
// Esc drops it. In the upper line a border inside a section does not move:
// a section is sized by its last column's border, or in the lower line.

#include "orders/frame/model/CellTable.h"

#include <QTableView>

#include <memory>

namespace orders {

class TECellModel;

class TEGrid : public QTableView {
    Q_OBJECT

public:
    explicit TEGrid(QWidget *parent = nullptr);
    ~TEGrid() override;

    TETable *Table() const { return m_table.get(); }
    // Model's grid index of a table cell.
    QModelIndex IndexOf(int column, int row) const;

private:
    friend void SetGridTable(TEGrid &grid, std::unique_ptr<TETable> table);
    friend void PostGridTable(TEGrid &grid);

    std::unique_ptr<TETable> m_table;
    TECellModel *m_model = nullptr;
};

// Writes the grid's table back (PostGridTable), frees it and shows Table:
// rows and columns as it lays them out, each column as wide as its
// property asks or its caption needs (and never narrower than its values),
// plus 10 pixels.
void SetGridTable(TEGrid &grid, std::unique_ptr<TETable> table);
// The grid's table written back to its sources (TETable::PostAll).
void PostGridTable(TEGrid &grid);

} // namespace orders
