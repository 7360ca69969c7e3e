#pragma once
// The payment register's row colours: a marked payment on aqua (while
// marked documents are shown in colour), receipts in maroon and payments in
// black, the two swapped on the selected row.

#include "tvrx_cs/registers/model/DocRegister.h"

#include "clientui/RowRules.h"

#include <QStyledItemDelegate>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

TCellColours PaymentRowColours(bool marked, bool receipt, bool selected, bool showMarks);

class TPaymentRowDelegate : public QStyledItemDelegate {
public:
    // Installs itself on Grid in front of the grid's own delegate.
    static TPaymentRowDelegate *Install(mrl::ui::DataGrid *grid);
    // The user's colouring rules, applied over the row's colours.
    TGridRowRules *rules = nullptr;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TPaymentRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner);
    mrl::ui::DataGrid *m_grid;
    QAbstractItemDelegate *m_inner;
};

} // namespace tvrx
