#pragma once
// A grid column edited in a line with an input mask: the edit starts from
// the text the cell shows and hands back what was typed, which the column's
// field converts (or refuses with its own message).
//
//   grid->setItemDelegateForColumn(column, new MaskEditDelegate("99.99.9999 99:99:99;_", grid));

#include <QStyledItemDelegate>

namespace mrl::ui {

class MaskEditDelegate : public QStyledItemDelegate {
public:
    MaskEditDelegate(const QString &mask, QObject *parent) : QStyledItemDelegate(parent), m_mask(mask) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QString m_mask;
};

} // namespace mrl::ui
