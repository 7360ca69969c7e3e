// The main menu's items by the user's security items, and the record checks
// built on the same rights.

#include "crm/shell/model/CrmMainMenu.h"
#include "crm/shell/model/CrmBooks.h"

#include "platform/base/Errors.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks which menu items and record actions a set of security items opens, with no database
// involved. holding() builds the rights of user 5 from item numbers, each granted without a
// parameter; the tests look up menu items by menu and caption and ask the rights functions about
// them. The number 5 matters in the record checks, where it separates the user's own records from
// those of others. The last test instead compares the menu with the lists of books, so that a book
// item cannot point at nothing.
tvrx::TSecurityRights holding(std::initializer_list<int> items)
{
    QHash<int, QVariant> grants;
    for (int i : items)
        grants.insert(i, QVariant());
    return tvrx::TSecurityRights::Granted(5, grants);
}

// Goes from the bare rights rule to whole top menus, and then to the enabled state, which also
// depends on whether the item has a window to open.
TEST(CrmMainMenu, ItemsFollowTheRightsTable)
{
    // Neighbouring numbers are tried on purpose: item 9 does not open the access rights window, 10
    // does. Under "Отчёты", "Товары", "КолЦентр" and "Программы" an entry needs the right of its
    // menu as well as its own: 38 alone is refused, 37 with 38 is allowed. Two rows hold nothing
    // and are still allowed, as those entries ask for no right.
    const struct {
        const char *menu, *caption;
        std::initializer_list<int> held;
        bool allowed;
    } cases[] = {
        {"Установки", "Настройка шаблонов писем", {21}, true},
        {"Установки", "Настройка шаблонов писем", {}, false},
        {"Установки", "Настройка прав доступа ...", {9}, false},
        {"Установки", "Настройка прав доступа ...", {10}, true},
        {"Установки", "Настройка модулей расширения ...", {23}, true},
        {"Установки", "Настройка действий программы ...", {24}, true},
        {"Установки", "Настройка действий программы ...", {23}, false},
        {"Установки", "Перенос данных в новую базу ...", {27}, false},
        {"Установки", "Настройка закладок ...", {27}, true},
        {"Установки", "Хранить закладки в (variraze.ini)", {}, true},
        {"Установки", "Настройка параметров расчета доставки", {63}, true},
        {"Установки", "Настройка отчетов", {37}, false},
        {"Установки", "Настройка отчетов", {64}, true},
        {"Отчёты", "Анализ основных экономических показателей продаж", {38}, false},
        {"Отчёты", "Анализ основных экономических показателей продаж", {37, 38}, true},
        {"Отчёты", "Количество контактов сотрудников ", {37, 47}, true},
        {"Товары", "Наш каталог товаров", {46}, false},
        {"Товары", "Каталог товаров поставщиков", {44, 45}, true},
        {"КолЦентр", "Отслеживание звонков", {51}, false},
        {"КолЦентр", "Запрашивать создание истории контакта", {50, 65}, true},
        {"Программы", "Марел CRM FTP", {49}, false},
        {"Программы", "Марел CRM FTP", {48, 49}, true},
        {"Отборы", "Снять все отборы", {}, true},
    };
    for (const auto &c : cases) {
        const TCrmMenuItem *item = FindCrmMenuItem(QString::fromUtf8(c.menu), QString::fromUtf8(c.caption));
        // A caption that is not found gives a null pointer, so the test stops here before the next
        // line follows it.
        ASSERT_TRUE(item) << c.caption;
        EXPECT_EQ(CrmRightsAllow(*item, holding(c.held)), c.allowed) << c.caption;
    }
    // These are the same numbers that the entries in the table above need besides their own.
    const struct {
        const char *menu;
        int right;
    } menus[] = {{"Отчёты", 37}, {"Товары", 44}, {"КолЦентр", 50}, {"Программы", 48}};
    for (const auto &m : menus) {
        EXPECT_FALSE(CrmTopMenuAllowed(QString::fromUtf8(m.menu), holding({})));
        EXPECT_TRUE(CrmTopMenuAllowed(QString::fromUtf8(m.menu), holding({m.right})));
    }
    // This menu asks for no right, so an empty set is enough.
    EXPECT_TRUE(CrmTopMenuAllowed(QStringLiteral("Клиенты"), holding({})));
    // A window of a later part stays disabled whatever the rights.
    const TCrmMenuItem *intake =
        FindCrmMenuItem(QStringLiteral("Товары"), QStringLiteral("Приём товаров из склада в каталог товаров CRM ..."));
    // Item 44 opens the menu "Товары", yet the entry stays off.
    EXPECT_FALSE(CrmMenuItemEnabled(*intake, holding({44})));
    const TCrmMenuItem *invoices = FindCrmMenuItem(QStringLiteral("Установки"), QStringLiteral("Настройка параметров счетов"));
    // For this entry and the ones below, the right alone decides: invoices follow item 62, letter
    // templates 21 and access rights 10. The last, which clears the filters, is on even with no
    // rights.
    EXPECT_TRUE(CrmMenuItemEnabled(*invoices, holding({62})));
    EXPECT_FALSE(CrmMenuItemEnabled(*invoices, holding({})));
    const TCrmMenuItem *letters = FindCrmMenuItem(QStringLiteral("Установки"), QStringLiteral("Настройка шаблонов писем"));
    EXPECT_TRUE(CrmMenuItemEnabled(*letters, holding({21})));
    EXPECT_FALSE(CrmMenuItemEnabled(*letters, holding({})));
    const TCrmMenuItem *rights = FindCrmMenuItem(QStringLiteral("Установки"), QStringLiteral("Настройка прав доступа ..."));
    EXPECT_TRUE(CrmMenuItemEnabled(*rights, holding({10})));
    EXPECT_FALSE(CrmMenuItemEnabled(*rights, holding({})));
    const TCrmMenuItem *reset = FindCrmMenuItem(QStringLiteral("Отборы"), QStringLiteral("Снять все отборы"));
    EXPECT_TRUE(CrmMenuItemEnabled(*reset, holding({})));
}

// The stored mode is a number, and each of 0, 1 and 2 stands for one menu item.
TEST(CrmMainMenu, SavePagesTicksOneStorageItemOrNone)
{
    EXPECT_EQ(SavePagesItem(0), CrmCommand::SavePagesFile);
    EXPECT_EQ(SavePagesItem(1), CrmCommand::SavePagesIni);
    EXPECT_EQ(SavePagesItem(2), CrmCommand::SavePagesBase);
    // A number outside 0 to 2 gives Later, which is none of the three storage items, so no tick
    // appears.
    EXPECT_EQ(SavePagesItem(7), CrmCommand::Later);
}

// The argument of the own-record checks is the id of the record's user. The rights belong to user
// 5, so 5 is his own record and 6 somebody else's.
TEST(CrmRecordChecks, AnotherUsersRecordNeedsItsItem)
{
    // Item 30 has no part in these checks; the set lacks both 7, for editing, and 8, for deleting.
    const tvrx::TSecurityRights plain = holding({30});
    EXPECT_NO_THROW(plain.CheckEditOwnRecord(5)); // his own: item 7 is not asked
    EXPECT_THROW(plain.CheckEditOwnRecord(6), mrl::Error);
    EXPECT_NO_THROW(holding({7}).CheckEditOwnRecord(6));
    EXPECT_THROW(plain.CheckDeleteOwnRecord(6), mrl::Error);
    EXPECT_NO_THROW(holding({8}).CheckDeleteOwnRecord(6));
    // The same rights give both outcomes, so the argument decides: with true the check throws,
    // with false it passes.
    EXPECT_THROW(plain.CheckDeleteRight(true), mrl::Error);
    EXPECT_NO_THROW(plain.CheckDeleteRight(false));
    // Each character becomes a quoted element of its own, joined by commas. An empty string gives
    // an empty list, not a pair of quotes.
    EXPECT_EQ(tvrx::QuotedCharList(QStringLiteral("AB")), "'A','B'");
    EXPECT_EQ(tvrx::QuotedCharList(QString()), "");
}

} // namespace
} // namespace crm

namespace crm {
namespace {

// A menu item names its book in one of two ways, and the lookup has to follow the one it uses.
TEST(CrmMainMenu, EveryBookItemOpensABookOfTheList)
{
    int books = 0;
    for (const TCrmMenuItem &i : CrmMainMenu())
        if (i.command == CrmCommand::Book) {
            ++books;
            // A non-zero bookMode is looked up among the special books; otherwise the item's book
            // is looked up in the ordinary list.
            EXPECT_TRUE(i.bookMode ? FindCrmSpecialBook(i.bookMode) != nullptr : FindCrmBook(i.book) != nullptr)
                << i.caption.toStdString();
        }
    // The loop would also pass over a menu with no book items, so their number is fixed. Adding or
    // removing a book item means changing it here.
    EXPECT_EQ(books, 23) << "each caption of the books' table is a menu item";
    // These two carry the command TwoLevelBook, so the loop above passed them by; their books are
    // in a separate list.
    for (const char *caption : {"Источник информации ...", "Отрасль ..."}) {
        const TCrmMenuItem *item = FindCrmMenuItem(QStringLiteral("Справочники"), QString::fromUtf8(caption));
        EXPECT_EQ(item->command, CrmCommand::TwoLevelBook);
        EXPECT_NE(FindTwoLevelBook(item->book), nullptr) << caption;
    }
}

} // namespace
} // namespace crm
