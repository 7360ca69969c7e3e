#pragma once
// A grid column edited through a list it may also be typed into (the pick
// list of a data-aware grid column).
//
//   auto *pick = new PickListDelegate(grid);
//   pick->items = {"USD", "EUR"};
//   grid->setItemDelegateForColumn(column, pick);

#include <QStringList>
#include <QStyledItemDelegate>

namespace mrl::ui {

class PickListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QStringList items;
    // What the editor shows for an empty value (empty: nothing).
    QString emptyText;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace mrl::ui
