#pragma once
// Rows that run out or have ended, in the certificate and reminder lists:
// red text while a row runs out, teal once it has ended; a selected cell
// of such a row takes the colour as its background with the window colour
// as its text. The grid's own delegate does the rest.

#include "tvrx_cs/catalogue/model/Certificates.h"

#include <QStyledItemDelegate>

#include <functional>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

// The colour of a state (invalid for None).
QColor ExpiryColour(ExpiryState state);

class TExpiryRowDelegate : public QStyledItemDelegate {
public:
    using StateOfRow = std::function<ExpiryState(int row)>;
    // Installs itself on Grid in front of the grid's delegate.
    static TExpiryRowDelegate *Install(mrl::ui::DataGrid *grid, StateOfRow state);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    TExpiryRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner, StateOfRow state);

    QAbstractItemDelegate *m_inner;
    StateOfRow m_state;
};

} // namespace tvrx
