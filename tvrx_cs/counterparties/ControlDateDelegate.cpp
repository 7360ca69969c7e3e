/*
 * Wraps a grid's existing item delegate and repaints overdue control dates. Install puts the
 * wrapper in place, paint asks overdue about the cell it is given, and the wrapped delegate draws
 * the content in both cases.
 */
#include "tvrx_cs/counterparties/ControlDateDelegate.h"

#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QDateTime>
#include <QPainter>

namespace tvrx {

void TControlDateDelegate::Install(mrl::ui::DataGrid *grid)
{
    // itemDelegate() is evaluated before the replacement, so the delegate set at this moment
    // becomes the inner one; a delegate set on the grid later would displace this wrapper.
    grid->setItemDelegate(new TControlDateDelegate(grid, grid->itemDelegate()));
}

TControlDateDelegate::TControlDateDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner)
    : FrontDelegate(grid, inner), m_grid(grid)
{
}

bool TControlDateDelegate::overdue(const QModelIndex &index) const
{
    const mrl::data::Field *f = m_grid->fieldAt(index.column());
    return f && f->name().compare(QLatin1String("KNTRS_USER"), Qt::CaseInsensitive) == 0 &&
           IsControlDateOverdue(index.data(Qt::EditRole), QDateTime::currentDateTime());
}

void TControlDateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!overdue(index)) {
        inner()->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem marked(option);
    const QColor back = index == m_grid->currentIndex() ? QColor(Qt::magenta).darker(130) : QColor(Qt::red);
    // The styled delegate takes its background from the model, so the cell is filled here.
    painter->fillRect(option.rect, back);
    // Highlight gets the same colour as the fill, so a selected overdue cell keeps its marking.
    marked.palette.setColor(QPalette::Highlight, back);
    marked.palette.setColor(QPalette::Text, Qt::white);
    marked.palette.setColor(QPalette::HighlightedText, Qt::white);
    inner()->paint(painter, marked, index);
}

} // namespace tvrx
