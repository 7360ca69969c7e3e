#pragma once
// Control dates in the counterparty grids: a KNTRS_USER cell whose date has
// passed is painted white on red, on purple while it is the current cell.
// Everything else is left to the grid's own delegate.

#include <QStyledItemDelegate>

namespace mrl::ui {
class DataGrid;
}

namespace tvrx {

class TControlDateDelegate : public QStyledItemDelegate {
public:
    // Installs itself on Grid in front of the grid's delegate.
    static void Install(mrl::ui::DataGrid *grid);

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
    TControlDateDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner);
    bool overdue(const QModelIndex &index) const;

    mrl::ui::DataGrid *m_grid;
    QAbstractItemDelegate *m_inner;
};

} // namespace tvrx
