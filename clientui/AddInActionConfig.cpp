/*
 * Edits the pairs of program action and add-in module held in m_config. The three lists are plain
 * views of that object: choosing an action refills the modules, adding or removing refills the
 * registered pairs, and row numbers serve directly as indexes into it. Nothing is stored while the
 * window is open; ConfigureAddInActions writes the result after the window is accepted.
 */
#include "clientui/AddInActionConfig.h"

#include "clientui/MessageDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace tvrx {

namespace {

// The list has no parent yet; the dialog takes ownership when the grid layout receives it.
QTreeWidget *rowList(const QStringList &columns)
{
    auto *list = new QTreeWidget;
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    return list;
}

} // namespace

// Works on its own copy of the configuration, so changes reach the outside through Config() alone.
TfAddinConfigAction::TfAddinConfigAction(TAddInActionConfig config, QWidget *parent)
    : QDialog(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("fAddinConfigAction"));
    setWindowTitle(QStringLiteral("Регистрация действий программы"));
    lb1 = new QListWidget;
    lb1->setObjectName(QStringLiteral("lb1"));
    lv1 = rowList({QStringLiteral("Название"), QStringLiteral("Тип")});
    lv1->setObjectName(QStringLiteral("lv1"));
    lv2 = rowList({QStringLiteral("Действие"), QStringLiteral("Модуль расширения"), QStringLiteral("Тип модуля")});
    lv2->setObjectName(QStringLiteral("lv2"));
    AddButton = new QToolButton;
    AddButton->setText(QStringLiteral("+"));
    AddButton->setToolTip(QStringLiteral("Добавить"));
    DeleteButton = new QToolButton;
    DeleteButton->setText(QStringLiteral("−"));
    DeleteButton->setToolTip(QStringLiteral("Удалить"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Действия программы")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Модули расширения")), 0, 1);
    grid->addWidget(lb1, 1, 0);
    grid->addWidget(lv1, 1, 1);
    auto *tools = new QHBoxLayout;
    tools->addWidget(AddButton);
    tools->addWidget(DeleteButton);
    tools->addStretch();
    grid->addLayout(tools, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Зарегистрированные действия программы")), 3, 0, 1, 2);
    grid->addWidget(lv2, 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);
    resize(720, 480);

    lb1->addItems(m_config.ActionNames());
    // Chosen before the signal is connected, so SelectAction is not called for it; the first fill
    // shows whatever m_config has selected itself.
    if (lb1->count() > 0)
        lb1->setCurrentRow(0);
    fillModules();
    fillConfigured();
    connect(lb1, &QListWidget::currentRowChanged, this, [this](int row) {
        m_config.SelectAction(row);
        fillModules();
    });
    connect(AddButton, &QToolButton::clicked, this, &TfAddinConfigAction::AddClick);
    connect(DeleteButton, &QToolButton::clicked, this, &TfAddinConfigAction::DeleteClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Keeps the order of Modules() because AddClick passes the row number back as the index.
void TfAddinConfigAction::fillModules()
{
    lv1->clear();
    for (const TAddInActionConfig::TRow &r : m_config.Modules())
        lv1->addTopLevelItem(new QTreeWidgetItem({r.module, r.type}));
}

void TfAddinConfigAction::fillConfigured()
{
    lv2->clear();
    for (const TAddInActionConfig::TRow &r : m_config.Configured())
        lv2->addTopLevelItem(new QTreeWidgetItem({r.action, r.module, r.type}));
}

void TfAddinConfigAction::AddClick()
{
    QTreeWidgetItem *module = lv1->currentItem();
    // Without a chosen module -1 is passed on, and m_config decides on the answer. An empty
    // message means the pair was added; other text is shown and the lists stay as they are.
    const QString message = m_config.Add(module ? lv1->indexOfTopLevelItem(module) : -1);
    if (!message.isEmpty()) {
        ShowInfo(message);
        return;
    }
    fillConfigured();
}

void TfAddinConfigAction::DeleteClick()
{
    QTreeWidgetItem *row = lv2->currentItem();
    if (!row)
        return;
    // The row number is the index in Configured(). The refill shifts the later rows to their new
    // indexes and clears the current row, so another click removes nothing until a row is current
    // again.
    m_config.Remove(lv2->indexOfTopLevelItem(row));
    fillConfigured();
}

bool ConfigureAddInActions(TAddInActionConfig config, const TAddInConfigStore &store, const QString &description,
                           QWidget *parent)
{
    TfAddinConfigAction window(std::move(config), parent);
    if (ExecModal(window) != QDialog::Accepted)
        return false;
    // Read while the window still exists, since Config() returns a reference to its member.
    window.Config().Actions().SaveToConfig(store, description);
    return true;
}

} // namespace tvrx
