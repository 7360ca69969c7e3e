/*
 * Edits a cell in a masked QLineEdit, filled from the display text and written back as edit-role
 * text; both casts rely on createEditor() having made that line edit.
 */
#include "platform/ui/MaskEditDelegate.h"

#include <QLineEdit>

namespace mrl::ui {

QWidget *MaskEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setInputMask(m_mask);
    return edit;
}

void MaskEditDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QLineEdit *>(editor)->setText(index.data(Qt::DisplayRole).toString());
}

void MaskEditDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

} // namespace mrl::ui
