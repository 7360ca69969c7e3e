// MarelOrder's main menu: what shows and what is enabled by the switches,
// the user's rights and the windows this build carries.

#include "orders/frame/model/OrderMainMenu.h"

#include "server/orders/OrderSecurity.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

namespace orders {
namespace {

using namespace srv::orderitem;

tvrx::TSecurityRights holding(const QList<int> &items)
{
    QHash<int, QVariant> grants;
    for (int i : items)
        grants.insert(i, QVariant());
    return tvrx::TSecurityRights::Granted(7, grants);
}

TEST(OrderMainMenu, ItemsShowByDesignAndSwitchesAndOpenOnlyWhenTheirWindowIsThere)
{
    const tvrx::TSecurityRights all = holding({RightsSetup, Users, Entry});
    const tvrx::TSecurityRights plain = holding({Entry});
    const struct Case {
        const char *name;
        const tvrx::TSecurityRights &rights;
        bool admin;
        bool reports;
        bool visible;
        bool enabled;
    } cases[] = {
        {"N1", plain, false, false, true, true},    // "Выход" always works
        {"N44", all, false, false, true, false},    // a window to come: shown, disabled
        {"N19", plain, false, false, true, true},   // "Настройка действий программы"
        {"N71", plain, false, false, true, true},   // "Счета поставщиков"
        {"N9", plain, false, false, true, true},    // the registers check their rights themselves
        {"N68", plain, false, false, true, true},
        {"N37", all, false, false, true, true},     // "Пользователи" with its right
        {"N37", plain, false, false, true, false},
        {"N38", all, false, false, true, true},     // "Права доступа" with its right
        {"N38", plain, false, false, true, false},
        {"N30", plain, false, false, true, true},   // "Параметры": the server decides who saves
        {"N31", all, false, false, true, true},     // the catalogue: shown, its only way in for now
        {"N77", all, true, true, false, false},     // hidden by design whatever the switches
        {"N40", all, false, false, false, false},   // "Контрагенты" only with "ADMIN"
        {"N40", all, true, false, true, true},      // its window is there
        {"N59", all, true, false, true, false},
        {"FR", all, false, false, false, false},    // only where the stored reports' table is
        {"FR", all, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.admin ? " ADMIN" : "") + (c.reports ? " FR_MENU" : ""));
        const TOrderMenuItem *item = FindOrderMenuItem(QString::fromLatin1(c.name));
        ASSERT_NE(item, nullptr);
        const TOrderMenuState s = OrderMenuItemState(*item, c.rights, c.admin, c.reports);
        EXPECT_EQ(s.visible, c.visible);
        EXPECT_EQ(s.enabled, c.enabled);
    }
}

TEST(OrderMainMenu, TheUsersAndRightsItemsNeedTheirRights)
{
    // Each follows its own right alone.
    EXPECT_TRUE(OrderMenuItemState(*FindOrderMenuItem("N37"), holding({Users}), false, false).enabled);
    EXPECT_FALSE(OrderMenuItemState(*FindOrderMenuItem("N37"), holding({RightsSetup}), false, false).enabled);
    EXPECT_TRUE(OrderMenuItemState(*FindOrderMenuItem("N38"), holding({RightsSetup}), false, false).enabled);
    EXPECT_FALSE(OrderMenuItemState(*FindOrderMenuItem("N38"), holding({Users}), false, false).enabled);
    EXPECT_EQ(FindOrderMenuItem("N37")->right, Users);
    EXPECT_EQ(FindOrderMenuItem("N38")->right, RightsSetup);
}

TEST(OrderMainMenu, EveryItemHasItsOwnNameAndATopMenu)
{
    QSet<QString> names;
    for (const TOrderMenuItem &i : OrderMainMenu()) {
        SCOPED_TRACE(i.name.toStdString());
        EXPECT_FALSE(names.contains(i.name));
        names.insert(i.name);
        EXPECT_TRUE(OrderTopMenus().contains(i.menu.isEmpty() ? i.caption : i.menu));
        EXPECT_FALSE(i.caption.contains(QStringLiteral("не доступ"), Qt::CaseInsensitive));
    }
}

TEST(OrderMainMenu, SwitchesTakeAnyPrefixAndCase)
{
    const struct {
        QStringList args;
        bool admin;
    } cases[] = {
        {{"/admin"}, true},
        {{"-ADMIN"}, true},
        {{"\\Admin", "SERVER NAME=x"}, true},
        {{"ADMIN"}, false},
        {{"-ADMINS"}, false},
        {{"SERVER NAME=-ADMIN"}, false},
        {{}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(HasOrderSwitch(c.args, QStringLiteral("ADMIN")), c.admin);
    }
}

} // namespace
} // namespace orders
