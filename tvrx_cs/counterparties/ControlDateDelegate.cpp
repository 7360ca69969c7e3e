#include "tvrx_cs/counterparties/ControlDateDelegate.h"

#include "tvrx_cs/counterparties/model/PayerPanel.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QDateTime>
#include <QPainter>

namespace tvrx {

void TControlDateDelegate::Install(mrl::ui::DataGrid *grid)
{
    grid->setItemDelegate(new TControlDateDelegate(grid, grid->itemDelegate()));
}

TControlDateDelegate::TControlDateDelegate(mrl::ui::DataGrid *grid, QAbstractItemDelegate *inner)
    : QStyledItemDelegate(grid), m_grid(grid), m_inner(inner)
{
    // Editors opened by the inner delegate report to the view through this one.
    connect(inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
    connect(inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
    connect(inner, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
}

bool TControlDateDelegate::overdue(const QModelIndex &index) const
{
    const mrl::data::Field *f = m_grid->fieldAt(index.column());
    return f && f->name().compare(QLatin1String("KNTRS_USER"), Qt::CaseInsensitive) == 0 &&
           IsControlDateOverdue(index.data(Qt::EditRole), QDateTime::currentDateTime());
}

void TControlDateDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!overdue(index)) {
        m_inner->paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem marked(option);
    const QColor back = index == m_grid->currentIndex() ? QColor(Qt::magenta).darker(130) : QColor(Qt::red);
    // The styled delegate takes its background from the model, so the cell is filled here.
    painter->fillRect(option.rect, back);
    marked.palette.setColor(QPalette::Highlight, back);
    marked.palette.setColor(QPalette::Text, Qt::white);
    marked.palette.setColor(QPalette::HighlightedText, Qt::white);
    m_inner->paint(painter, marked, index);
}

QSize TControlDateDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->sizeHint(option, index);
}

QWidget *TControlDateDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return m_inner->createEditor(parent, option, index);
}

void TControlDateDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    m_inner->setEditorData(editor, index);
}

void TControlDateDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    m_inner->setModelData(editor, model, index);
}

void TControlDateDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    m_inner->updateEditorGeometry(editor, option, index);
}

bool TControlDateDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    return m_inner->editorEvent(event, model, option, index);
}

} // namespace tvrx
