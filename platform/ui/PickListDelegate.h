#pragma once
// A grid column edited through a list it may also be typed into (the pick
// list of a data-aware grid column).
//
//   auto *pick = new PickListDelegate(grid);
//   pick->items = {"USD", "EUR"};
//   grid->setItemDelegateForColumn(column, pick);
//
// On a DataGrid, whose columns the user moves and whose model is made again
// at each open, the lists follow the fields instead:
//
//   SetFieldPickList(grid, "CP_MAIL_GROUP", groups);   // again: replaced

#include "platform/ui/FrontDelegate.h"

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

namespace mrl::ui {

class DataGrid;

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

// The pick lists of a grid's fields by field name (case-insensitive), in
// front of the grid's own delegate; other cells are left to that one.
class FieldPickListDelegate : public FrontDelegate {
public:
    // Puts one in front of Grid's delegate the first time; later calls
    // give the same one.
    static FieldPickListDelegate *Of(DataGrid *grid);
    void SetItems(const QString &field, const QStringList &items);
    // The list of Field; empty when it has none.
    QStringList Items(const QString &field) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    FieldPickListDelegate(QObject *parent, QAbstractItemDelegate *inner) : FrontDelegate(parent, inner) {}
    const QStringList *listOf(const QModelIndex &index) const;
    QHash<QString, QStringList> m_lists; // by upper-case field name
};

// The cells of Field in Grid picked from Items (an earlier list replaced).
void SetFieldPickList(DataGrid *grid, const QString &field, const QStringList &items);

} // namespace mrl::ui
