/*
 * Passes drawing, sizing and editing calls on to the inner delegate unchanged, and repeats that
 * delegate's signals as its own. A subclass overrides the calls it wants to change and leaves the
 * rest to this forwarding. The inner delegate is used without a null check, so it must exist and
 * outlive this object.
 */
#include "platform/ui/FrontDelegate.h"

namespace mrl::ui {

FrontDelegate::FrontDelegate(QObject *parent, QAbstractItemDelegate *inner) : QStyledItemDelegate(parent), m_inner(inner)
{
    // A view listens to the delegate set on it, so without these relays an editor opened by the
    // inner one could not commit or close.
    connect(inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(inner, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

void FrontDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_inner->paint(painter, option, index);
}

QSize FrontDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

QWidget *FrontDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->createEditor(parent, option, index);
}

void FrontDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    m_inner->setEditorData(editor, index);
}

void FrontDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    m_inner->setModelData(editor, model, index);
}

void FrontDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_inner->updateEditorGeometry(editor, option, index);
}

bool FrontDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // editorEvent is public in QAbstractItemDelegate but protected in QStyledItemDelegate, so this
    // call needs the base pointer type.
    return m_inner->editorEvent(event, model, option, index);
}

} // namespace mrl::ui
