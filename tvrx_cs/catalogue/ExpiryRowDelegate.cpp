/*
 * Colours the cells of rows that are expiring or expired, then leaves the drawing to the delegate
 * the grid had before. Install puts it in front of that delegate; paint asks the StateOfRow
 * callback for each cell drawn, so the callback should be quick.
 */
#include "tvrx_cs/catalogue/ExpiryRowDelegate.h"

#include "platform/ui/DataGrid.h"

#include <QPainter>

namespace tvrx {

QColor ExpiryColour(ExpiryState state)
{
    switch (state) {
    case ExpiryState::Ending: return QColor(255, 0, 0);
    case ExpiryState::Ended: return QColor(0, 128, 128);
    case ExpiryState::None: break;
    }
    return {};
}

TExpiryRowDelegate *TExpiryRowDelegate::Install(mrl::ui::DataGrid *grid, StateOfRow state)
{
    // The grid's current delegate is read before setItemDelegate replaces it, and becomes the
    // inner one.
    auto *d = new TExpiryRowDelegate(grid, grid->itemDelegate(), std::move(state));
    grid->setItemDelegate(d);
    return d;
}

TExpiryRowDelegate::TExpiryRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner, StateOfRow state)
    : FrontDelegate(grid, inner), m_state(std::move(state))
{
}

void TExpiryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QColor colour = ExpiryColour(m_state ? m_state(index.row()) : ExpiryState::None);
    // An invalid colour means no marking: the cell is drawn with its options unchanged.
    if (!colour.isValid()) {
        inner()->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem o(option);
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, colour);
        o.palette.setColor(QPalette::Highlight, colour);
        o.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Base));
    } else {
        o.palette.setColor(QPalette::Text, colour);
    }
    inner()->paint(painter, o, index);
}

} // namespace tvrx
