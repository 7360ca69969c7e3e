#include "tvrx_cs/shell/AddInConfig.h"

#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/AddInHost.h"

#include "client/AddInTypes.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

bool AddConfiguredAddIn(TAddInCollection &configured, const TAddInCollectionItem &item)
{
    for (const TAddInCollectionItem &c : configured.AddIns)
        if (c.type == item.type && c.description.compare(item.description, Qt::CaseInsensitive) == 0)
            return false;
    configured.AddIns.append(item);
    return true;
}

namespace {

QTreeWidget *addInList()
{
    auto *list = new QTreeWidget;
    list->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Тип")});
    list->setColumnWidth(0, 350);
    list->setColumnWidth(1, 230);
    list->setRootIsDecorated(false);
    return list;
}

} // namespace

TfAddInConfig::TfAddInConfig(QWidget *parent)
    : QDialog(parent), m_offered(AddInTypeRegistry()), m_configured(AddInTypeRegistry())
{
    setObjectName(QStringLiteral("fAddInConfig"));
    setWindowTitle(QStringLiteral("Регистрация модулей расширения"));
    lv1 = addInList();
    lv1->setObjectName(QStringLiteral("lv1"));
    lv2 = addInList();
    lv2->setObjectName(QStringLiteral("lv2"));
    AddButton = new QPushButton(QStringLiteral("Добавить"));
    AddButton->setToolTip(QStringLiteral("Зарегистрировать выбранный модуль"));
    DeleteButton = new QPushButton(QStringLiteral("Удалить"));
    DeleteButton->setToolTip(QStringLiteral("Удалить регистрацию выбранного модуля"));
    SaveButton = new QPushButton(QStringLiteral("Сохранить"));
    SaveButton->setDefault(true);
    CloseButton = new QPushButton(QStringLiteral("Закрыть"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral(" Все модули расширения")));
    layout->addWidget(lv1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(AddButton);
    middle->addWidget(DeleteButton);
    middle->addStretch();
    layout->addLayout(middle);
    layout->addWidget(new QLabel(QStringLiteral(" Зарегистрированные модули расширения")));
    layout->addWidget(lv2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SaveButton);
    bottom->addWidget(CloseButton);
    layout->addLayout(bottom);

    connect(AddButton, &QPushButton::clicked, this, &TfAddInConfig::AddClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TfAddInConfig::DeleteClick);
    connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    ScanAddInFolder(m_offered, [this](const QString &m) { m_reports << m; });
    m_configured.LoadFromConfig(ProgramAddInStore(), kAddInConfigDescription);
    fillList(lv1, m_offered);
    fillList(lv2, m_configured);
}

void TfAddInConfig::fillList(QTreeWidget *list, const TAddInCollection &collection)
{
    list->clear();
    for (int i = 0; const TAddInCollectionItem *item = collection.GetFilteredItem(i); ++i)
        new QTreeWidgetItem(list, {item->description, GetAddInTypeName(item->type)});
}

void TfAddInConfig::AddClick()
{
    const int row = lv1->currentItem() ? lv1->indexOfTopLevelItem(lv1->currentItem()) : -1;
    const TAddInCollectionItem *item = row < 0 ? nullptr : m_offered.GetFilteredItem(row);
    if (!item)
        return;
    if (!AddConfiguredAddIn(m_configured, *item)) {
        MessageDlg(QStringLiteral("Модуль с таким именем и типом зарегистрирован."), TMsgKind::Information,
                   QMessageBox::Ok);
        return;
    }
    new QTreeWidgetItem(lv2, {item->description, GetAddInTypeName(item->type)});
}

void TfAddInConfig::DeleteClick()
{
    if (!lv2->currentItem())
        return;
    m_configured.DeleteFilteredItem(lv2->indexOfTopLevelItem(lv2->currentItem()));
    fillList(lv2, m_configured);
}

void TfAddInConfig::SaveConfiguration()
{
    m_configured.SaveToConfig(ProgramAddInStore(), kAddInConfigDescription);
}

void ConfigureAddIns(QWidget *parent)
{
    TfAddInConfig window(parent);
    if (ExecModal(window) == QDialog::Accepted)
        window.SaveConfiguration();
}

int AddInCount(const QUuid &type)
{
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    return manager.Count();
}

TAddInCollectionItem ConfiguredAddIn(const QUuid &type, int index)
{
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    const TAddInCollectionItem *item = manager.Item(index);
    if (!item)
        throw mrl::Error(QStringLiteral("Модуль расширения больше не зарегистрирован"));
    return *item;
}

void FillAddInMenu(TForm512 *f, QMenu *menu, const QUuid &type)
{
    if (!menu)
        return;
    TAddInsManager &manager = GetAddInsManager();
    manager.SetTypeFilter(type);
    const QString operation =
        type == kClientBankAddInType ? QStringLiteral("RunClientBankImport") : QStringLiteral("RunSimpleAddIn");
    for (int i = 0; i < manager.Count(); ++i) {
        QAction *action = menu->addAction(manager.Item(i)->description);
        action->setObjectName(QStringLiteral("AddIn%1").arg(i));
        QObject::connect(action, &QAction::triggered, menu, [f, action, operation, i] {
            try {
                RunMenuOperation(operation, {f, action, {i}});
            } catch (...) {
                if (f)
                    f->HandleException(std::current_exception());
            }
        });
    }
    menu->menuAction()->setVisible(manager.Count() > 0);
}

void InstallAddInHost()
{
    RegisterProgramAddInsManager();
    RegisterMenuOperation(QStringLiteral("ConfigureAddIns"), [](const TMenuCall &call) {
        ConfigureAddIns(call.form);
        return QVariant();
    });
}

} // namespace tvrx
