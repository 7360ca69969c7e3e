// "Переименование колонок" as the user works it: a name is taken when the
// selection leaves its node, fixed table names cannot be edited, and
// "Сохранить" takes the name still being typed before storing.

#include "orders/frame/RenameColumns.h"

#include "testing/QStringPrinter.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Returns the node with exactly this caption, or null when there is none. findItems without the
// recursive flag looks at top-level nodes only, so this reaches tables but not their fields.
QTreeWidgetItem *tableNode(TRenameColumns &w, const QString &caption)
{
    const auto found = w.Tree()->findItems(caption, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

TEST(RenameColumns, NamesAreTakenWhenTheSelectionMovesAndStoredOnSave)
{
    TDataTableFieldMap map;
    map.AddDefaults();
    int saved = 0;
    QString savedName;
    // Runs only when names are stored. It records how often that happens and the name suo_id had
    // at that moment.
    TRenameColumns w(map, [&](const TDataTableFieldMap &m) {
        ++saved;
        savedName = FindFieldInfo(const_cast<TDataTableFieldMap &>(m).FindTable("su_orders"), "suo_id")->DisplayName;
    });

    QTreeWidgetItem *orders = tableNode(w, QStringLiteral("Заказ поставщику"));
    ASSERT_NE(orders, nullptr);
    w.Tree()->setCurrentItem(orders);
    EXPECT_EQ(w.Box()->title(), QStringLiteral("Таблица \"su_orders\""));
    // Only the editable part of the caption is offered. "Заказ " stays outside the edit, so typing
    // "изготовителю" gives "Заказ изготовителю" below.
    EXPECT_EQ(w.NameEdit()->text(), QStringLiteral("поставщику"));
    w.NameEdit()->setText(QStringLiteral("изготовителю"));

    QTreeWidgetItem *lines = tableNode(w, QStringLiteral("товары заказа"));
    ASSERT_NE(lines, nullptr);
    w.Tree()->setCurrentItem(lines);
    EXPECT_EQ(orders->text(0), QStringLiteral("Заказ изготовителю"));
    EXPECT_EQ(map.FindTable("su_orders")->DisplayName(), QStringLiteral("Заказ изготовителю"));
    // isHidden reports an explicit hide, so it works although the window is never shown.
    EXPECT_TRUE(w.NameEdit()->isHidden());
    EXPECT_EQ(w.NameEdit()->text(), QString());
    // The map already has the new table name here, but nothing has been stored.
    EXPECT_EQ(saved, 0);

    QTreeWidgetItem *number = orders->child(0);
    w.Tree()->setCurrentItem(number);
    EXPECT_EQ(w.Box()->title(), QStringLiteral("Поле \"suo_id\""));
    EXPECT_FALSE(w.NameEdit()->isHidden());
    w.NameEdit()->setText(QStringLiteral("Номер"));
    // The selection has not moved since the text was typed, so Save itself has to take the name.
    w.Save();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(savedName, QStringLiteral("Номер"));
    EXPECT_EQ(number->text(0), QStringLiteral("Номер"));
    EXPECT_EQ(map.FindTable("orders_products")->DisplayName(), QStringLiteral("товары заказа"));
}

} // namespace
} // namespace orders
