/*
 * Colours the payment list cell by cell: paint reads the row's mark and kind from the grid's data
 * set, PaymentRowColours picks the colour pair, the user's rules may change it, and shared helpers
 * draw the cell through the grid's former delegate. The fields and the setting are looked up anew
 * at each paint, so a changed mark shows at the next repaint.
 */
#include "tvrx_cs/registers/PaymentRowDelegate.h"

#include "client/ProgramSettings.h"
#include "tvrx_cs/registers/RegisterList.h"

#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"


namespace tvrx {

TCellColours PaymentRowColours(bool marked, bool receipt, bool selected, bool showMarks)
{
    TCellColours c;
    // The values are RRGGBB: a marked receipt gets 0x800000 on 0x00FFFF, and once selected
    // 0x00FFFF on 0x800000.
    c.background = marked && showMarks ? 0x00FFFF : 0xFFFFFF;
    c.font = receipt ? 0x800000 : 0x000000;
    if (selected)
        std::swap(c.font, c.background);
    return c;
}

TPaymentRowDelegate *TPaymentRowDelegate::Install(mrl::ui::DataGrid *grid)
{
    // The grid's delegate is read before it is replaced. Qt does not delete a replaced delegate,
    // so it stays usable as the inner one.
    auto *d = new TPaymentRowDelegate(grid, grid->itemDelegate());
    grid->setItemDelegate(d);
    return d;
}

TPaymentRowDelegate::TPaymentRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner)
    : QStyledItemDelegate(grid), m_grid(grid), m_inner(inner)
{
}

void TPaymentRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    mrl::data::DataSet *rows = m_grid->dataSet();
    const mrl::data::Field *mark = rows ? rows->findField(QStringLiteral("OTMETKA")) : nullptr;
    const mrl::data::Field *kind = rows ? rows->findField(QStringLiteral("TYPE_POR")) : nullptr;
    // Without either field, or for a row past the data set's end, the cell is drawn as the inner
    // delegate would. A found field also proves that rows is not null.
    if (!mark || !kind || index.row() >= rows->rowCount()) {
        m_inner->paint(painter, option, index);
        return;
    }
    const TCellColours c = PaymentRowColours(rows->rowValue(index.row(), mark->slot()).toBool(),
                                             rows->rowValue(index.row(), kind->slot()).toBool(),
                                             option.state & QStyle::State_Selected, ProgramSettings().common.pokazotmet);
    const mrl::data::Field *field = m_grid->fieldAt(index.column());
    QFont font = option.font;
    QColor text = QColor::fromRgb(c.font), back = QColor::fromRgb(c.background);
    // Apply starts from the row's own font and colours; when it returns false the cell is painted
    // from c instead.
    if (rules && field
        && rules->Apply(index.row(), field->name(), option.state & QStyle::State_Selected, font, text, back)) {
        PaintCellStyled(painter, option, index, m_inner, font, text, back);
        return;
    }
    PaintCellInColours(painter, option, index, m_inner, c);
}

QSize TPaymentRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

} // namespace tvrx
