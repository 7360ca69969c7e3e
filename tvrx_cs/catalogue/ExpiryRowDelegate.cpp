#include "tvrx_cs/catalogue/ExpiryRowDelegate.h"

#include "platform/ui/DataGrid.h"

#include <QPainter>

namespace tvrx {

QColor ExpiryColour(ExpiryState state)
{
    switch (state) {
    case ExpiryState::Ending: return QColor(255, 0, 0);
    case ExpiryState::Ended: return QColor(0, 128, 128);
    case ExpiryState::None: break;
    }
    return {};
}

TExpiryRowDelegate *TExpiryRowDelegate::Install(mrl::ui::DataGrid *grid, StateOfRow state)
{
    auto *d = new TExpiryRowDelegate(grid, grid->itemDelegate(), std::move(state));
    grid->setItemDelegate(d);
    return d;
}

TExpiryRowDelegate::TExpiryRowDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner, StateOfRow state)
    : QStyledItemDelegate(grid), m_inner(inner), m_state(std::move(state))
{
    // Editors opened by the inner delegate report to the view through this one.
    connect(inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(inner, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

void TExpiryRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QColor colour = ExpiryColour(m_state ? m_state(index.row()) : ExpiryState::None);
    if (!colour.isValid()) {
        m_inner->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem o(option);
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, colour);
        o.palette.setColor(QPalette::Highlight, colour);
        o.palette.setColor(QPalette::HighlightedText, option.palette.color(QPalette::Base));
    } else {
        o.palette.setColor(QPalette::Text, colour);
    }
    m_inner->paint(painter, o, index);
}

QSize TExpiryRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

QWidget *TExpiryRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->createEditor(parent, option, index);
}

void TExpiryRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    m_inner->setEditorData(editor, index);
}

void TExpiryRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    m_inner->setModelData(editor, model, index);
}

void TExpiryRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                              const QModelIndex &index) const
{
    m_inner->updateEditorGeometry(editor, option, index);
}

bool TExpiryRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    return m_inner->editorEvent(event, model, option, index);
}

} // namespace tvrx
