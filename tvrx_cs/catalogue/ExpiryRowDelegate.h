#pragma once
// Rows that run out or have ended, in the certificate and reminder lists:
// red text while a row runs out, teal once it has ended; a selected cell
// of such a row takes the colour as its background with the window colour
// as its text. The grid's own delegate does the rest.

#include "tvrx_cs/catalogue/model/Certificates.h"

#include "platform/ui/FrontDelegate.h"

#include <functional>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// The colour of a state (invalid for None).
QColor ExpiryColour(ExpiryState state);

class TExpiryRowDelegate : public mrl::ui::FrontDelegate {
public:
    using StateOfRow = std::function<ExpiryState(int row)>;
    // Installs itself on Grid in front of the grid's delegate.
    static TExpiryRowDelegate *Install(mrl::ui::DataGrid *grid, StateOfRow state);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TExpiryRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner, StateOfRow state);

    StateOfRow m_state;
};

} // namespace tvrx
