#pragma once
// A delegate put in front of a view's own one to draw some cells its own
// way: whatever it does not override goes to the delegate behind it (the
// drawing, the size, the editors and the editor events), and the editors
// that one opens report to the view through this one.
//
//   class Overdue : public mrl::ui::FrontDelegate {
//       void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;
//   };
//   grid->setItemDelegate(new Overdue(grid, grid->itemDelegate()));

#include <QStyledItemDelegate>

namespace mrl::ui {

class FrontDelegate : public QStyledItemDelegate {
public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // Owned by Parent; Inner stays the view's.
    FrontDelegate(QObject *parent, QAbstractItemDelegate *inner);
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    QAbstractItemDelegate *inner() const { return m_inner; }

private:
    QAbstractItemDelegate *m_inner;
};

} // namespace mrl::ui
