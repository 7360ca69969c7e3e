/*
 * Lists the holders of rights on one menu item and lets the user allow or deny the item to the
 * current one. LoadHolders() fills the list, and each line carries its holder's id and denied flag
 * as item data. The two commands go through setDenied(), which writes to the catalogue first and
 * then redraws the line. updateCommands() reads the flag back to decide which command is open, so
 * it has to run after each change of line or flag.
 */
#include "clientui/MenuItemRights.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

namespace tvrx {

namespace {

// Data roles of column 0: the id passed to the catalogue, and the flag from which the commands are
// enabled, so nothing depends on the text shown.
constexpr int kHolderRole = Qt::UserRole;
constexpr int kDeniedRole = Qt::UserRole + 1;

} // namespace

// Builds an empty list; LoadHolders() fills it. The catalogue object is held by reference and must
// outlive the form.
TFRMenuRightsForm::TFRMenuRightsForm(TReportCatalogueEdit &edit, int item, const QString &caption, QWidget *parent)
    : QDialog(parent), m_edit(edit), m_item(item)
{
    setObjectName(QStringLiteral("FRMenuRightsForm"));
    setWindowTitle(QStringLiteral("Права на пункт меню"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(420, 360);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(caption, this);
    m_label->setObjectName(QStringLiteral("MenuLabel"));
    layout->addWidget(m_label);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("RightsToolBar"));
    m_enable = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Разрешить доступ"), this);
    m_enable->setObjectName(QStringLiteral("EnableItem"));
    m_disable = new QAction(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Запретить доступ"), this);
    m_disable->setObjectName(QStringLiteral("DisableItem"));
    tools->addAction(m_enable);
    tools->addAction(m_disable);
    layout->addWidget(tools);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("GroupListView"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({edit.setup().holdersAreUsers ? QStringLiteral("Пользователь") : QStringLiteral("Группа"),
                             QStringLiteral("Доступ")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_list, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBitBtn"));
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // There is nothing to confirm or take back on closing, since each command has already written
    // its change.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_enable, &QAction::triggered, this, &TFRMenuRightsForm::EnableItemClick);
    connect(m_disable, &QAction::triggered, this, &TFRMenuRightsForm::DisableItemClick);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TFRMenuRightsForm::updateCommands);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The popup holds the same two actions as the toolbar, so their enabled state applies in
        // both places.
        updateCommands();
        QMenu popup(this);
        popup.setObjectName(QStringLiteral("ListPopupMenu"));
        popup.addAction(m_enable);
        popup.addAction(m_disable);
        // The position comes in the coordinates of the list's viewport, below the header, so it is
        // the viewport that maps it to the screen.
        popup.exec(m_list->viewport()->mapToGlobal(at));
    });
}

void TFRMenuRightsForm::LoadHolders()
{
    m_list->clear();
    for (const TRightsHolder &h : m_edit.Holders(m_item)) {
        // Constructing the item with the list as parent appends it at once, which is why its row
        // can be looked up two lines further on.
        auto *line = new QTreeWidgetItem(m_list, {h.name, QString()});
        line->setData(0, kHolderRole, h.id);
        showState(m_list->indexOfTopLevelItem(line), h.denied);
    }
    if (m_list->topLevelItemCount() > 0) {
        // Done after the lines have their flags, because the change of current line triggers
        // updateCommands(), which reads them.
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->scrollToItem(m_list->topLevelItem(0));
    }
    // Needed for an empty list too: with no current line both commands are switched off.
    updateCommands();
}

void TFRMenuRightsForm::showState(int row, bool denied)
{
    QTreeWidgetItem *line = m_list->topLevelItem(row);
    line->setData(0, kDeniedRole, denied);
    line->setIcon(0, style()->standardIcon(denied ? QStyle::SP_DialogCancelButton : QStyle::SP_DialogApplyButton));
    line->setText(1, denied ? QStringLiteral("Запрещен") : QStringLiteral("Разрешен"));
}

void TFRMenuRightsForm::updateCommands()
{
    // Exactly one command is open for a current line: a denied holder can be allowed, an allowed
    // one denied.
    QTreeWidgetItem *line = m_list->currentItem();
    const bool denied = line && line->data(0, kDeniedRole).toBool();
    m_enable->setEnabled(line && denied);
    m_disable->setEnabled(line && !denied);
}

void TFRMenuRightsForm::setDenied(bool denied)
{
    QTreeWidgetItem *line = m_list->currentItem();
    if (!line)
        return;
    // The write comes before the redraw. If it throws, the icon, text and flag stay as they were
    // and the commands still match them.
    m_edit.SetDenied(m_item, line->data(0, kHolderRole).toInt(), denied);
    showState(m_list->indexOfTopLevelItem(line), denied);
    updateCommands();
}

void TFRMenuRightsForm::EnableItemClick()
{
    setDenied(false);
}

void TFRMenuRightsForm::DisableItemClick()
{
    setDenied(true);
}

void ShowMenuItemRights(TReportCatalogueEdit &edit, int item, const QString &caption)
{
    TFRMenuRightsForm form(edit, item, caption);
    // Runs before the dialog is shown, so an error in reading the holders leaves this function
    // without opening a window.
    form.LoadHolders();
    ExecModal(form);
}

} // namespace tvrx
