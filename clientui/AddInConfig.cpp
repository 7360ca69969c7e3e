/*
 * Registers add-in modules by moving entries from a scanned collection to a configured one. The
 * constructor scans the libraries, loads the stored configuration and fills both lists. After that
 * each click changes m_configured first and then the lower list, so that a row number stays equal
 * to the item's filtered index.
 */
#include "clientui/AddInConfig.h"

#include "clientui/MessageDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tvrx {

// Both parts must match to count as a duplicate: "Print" and "PRINT" of one type clash, while the
// same description under two types gives two entries.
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

// The collections are built from m_source and not from the parameter, which has been moved from by
// then. This relies on m_source being declared before them, and on types not being null.
TfAddInConfig::TfAddInConfig(TAddInConfigSource source, QWidget *parent)
    : QDialog(parent), m_source(std::move(source)), m_offered(*m_source.types), m_configured(*m_source.types)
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

    // The scan must be set, as calling an empty std::function throws. Failures are collected for
    // LoadReports() and do not stop the window from opening.
    m_source.scan(m_offered, [this](const QString &m) { m_reports << m; });
    m_configured.LoadFromConfig(m_source.store, m_source.description);
    fillList(lv1, m_offered);
    fillList(lv2, m_configured);
}

// Stops at the first null from GetFilteredItem, which marks the end. Row i shows filtered item i;
// both click handlers depend on that.
void TfAddInConfig::fillList(QTreeWidget *list, const TAddInCollection &collection)
{
    list->clear();
    for (int i = 0; const TAddInCollectionItem *item = collection.GetFilteredItem(i); ++i)
        new QTreeWidgetItem(list, {item->description, m_source.types->NameOf(item->type)});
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
    // The item was appended last in m_configured, so one row at the bottom is enough and no refill
    // is needed.
    new QTreeWidgetItem(lv2, {item->description, m_source.types->NameOf(item->type)});
}

void TfAddInConfig::DeleteClick()
{
    if (!lv2->currentItem())
        return;
    // Deletes by filtered index, then refills so that the rows below the gap take their new
    // indexes.
    m_configured.DeleteFilteredItem(lv2->indexOfTopLevelItem(lv2->currentItem()));
    fillList(lv2, m_configured);
}

// The save button merely accepts the dialog and does not come here; storing takes this separate
// call.
void TfAddInConfig::SaveConfiguration()
{
    m_configured.SaveToConfig(m_source.store, m_source.description);
}

} // namespace tvrx
