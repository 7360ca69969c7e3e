#pragma once
// Control dates in the counterparty grids: a KNTRS_USER cell whose date has
// passed is painted white on red, on purple while it is the current cell.
// Everything else is left to the grid's own delegate.

#include "platform/ui/FrontDelegate.h"

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TControlDateDelegate : public mrl::ui::FrontDelegate {
public:
    // Installs itself on Grid in front of the grid's delegate.
    static void Install(mrl::ui::DataGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TControlDateDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner);
    bool overdue(const QModelIndex &index) const;

    mrl::ui::DataGrid *m_grid;
};

} // namespace tvrx
