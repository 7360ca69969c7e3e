/*
 * Edits grid cells in an editable combo box, with either one list for the whole delegate or a list
 * per field. SetFieldPickList() finds or installs the grid's single per-field delegate and stores
 * the list there; at edit time listOf() leads from the model's column to its field and list.
 * Columns without a list go on to FrontDelegate.
 */
#include "platform/ui/PickListDelegate.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QCompleter>

namespace mrl::ui {

namespace {

// The box is editable, so a text outside the items can be shown and written back as well.
QComboBox *pickEditor(QWidget *parent, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->addItems(items);
    // Directories hold values differing only in case ("ЗАКРЫТ", "Закрыт"):
    // the text typed or picked is matched to its own item, not the first of
    // any case.
    if (QCompleter *c = combo->completer())
        c->setCaseSensitivity(Qt::CaseSensitive);
    return combo;
}

} // namespace

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    return pickEditor(parent, items);
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    // setModelData() writes back whatever the box shows, emptyText included.
    static_cast<QComboBox *>(editor)->setCurrentText(text.isEmpty() ? emptyText : text);
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

FieldPickListDelegate *FieldPickListDelegate::Of(DataGrid *grid)
{
    // Kept on the grid itself: other front delegates are children of it too.
    static const char kKey[] = "mrl_fieldPickLists";
    // A second call for the same grid must return the same delegate, or the lists set earlier
    // would be left behind in the first.
    if (auto *own = grid->property(kKey).value<QObject *>())
        return static_cast<FieldPickListDelegate *>(own);
    // The grid's current delegate is read here, before setItemDelegate() replaces it.
    auto *own = new FieldPickListDelegate(grid, grid->itemDelegate());
    grid->setItemDelegate(own);
    grid->setProperty(kKey, QVariant::fromValue<QObject *>(own));
    return own;
}

void FieldPickListDelegate::SetItems(const QString &field, const QStringList &items)
{
    // Upper case on storing and on both lookups makes field names match in any case; setting a
    // field again replaces its list.
    m_lists.insert(field.toUpper(), items);
}

QStringList FieldPickListDelegate::Items(const QString &field) const
{
    return m_lists.value(field.toUpper());
}

const QStringList *FieldPickListDelegate::listOf(const QModelIndex &index) const
{
    const auto *model = qobject_cast<const mrl::data::DataSetModel *>(index.model());
    const mrl::data::Field *field = model ? model->fieldAt(index.column()) : nullptr;
    if (!field)
        return nullptr;
    const auto it = m_lists.constFind(field->name().toUpper());
    // This points into m_lists, so it is for use at once, not for keeping across a SetItems().
    return it == m_lists.cend() ? nullptr : &*it;
}

QWidget *FieldPickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (const QStringList *items = listOf(index))
        return pickEditor(parent, *items);
    return FrontDelegate::createEditor(parent, option, index);
}

void FieldPickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cast rests on listOf() answering as it did in createEditor(): a field's list must not
    // appear or go while its editor is open.
    if (listOf(index))
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    else
        FrontDelegate::setEditorData(editor, index);
}

void FieldPickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (listOf(index))
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    else
        FrontDelegate::setModelData(editor, model, index);
}

void SetFieldPickList(DataGrid *grid, const QString &field, const QStringList &items)
{
    FieldPickListDelegate::Of(grid)->SetItems(field, items);
}

} // namespace mrl::ui
