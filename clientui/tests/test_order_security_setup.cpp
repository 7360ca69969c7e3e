// MarelOrder's "Настройка прав доступа": its own items as the tree's roots,
// a group granted with its items, and the shown employee's changes saved
// without a question when another is chosen.

#include "clientui/SecuritySetup.h"

#include "clientui/MessageDlg.h"
#include "clientui/StaffWindow.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "server/orders/OrderSecurity.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the rights window over a company database and checks the grants it leaves in
// CRM_USERS_SECURITY. Users are inserted straight into CRM_USERS, the window is opened on one of
// them, and ticks in its tree are compared with rows read back through the fixture. Moving the
// staff grid to another user is what triggers the save, so the grid has to stand on the right user
// before a box is ticked.
class OrderSecuritySetupTest : public marel::testing::CompanyDbTest {
protected:
    int addUser(const char *login)
    {
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES (:l, :l, :a)",
                  {{"l", QString::fromUtf8(login)}, {"a", true}});
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", QString::fromUtf8(login)}}).toInt();
    }
    // Joins the user's item ids from 100000 up into one string. The sort by id makes two calls
    // comparable and puts neighbouring ids side by side.
    QString grantsOf(int user)
    {
        return rowsOf("SELECT USC_SC_ID FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u AND USC_SC_ID >= 100000"
                      " ORDER BY USC_SC_ID",
                      {{"u", user}});
    }
};

TEST_P(OrderSecuritySetupTest, TopItemsAreRootsAndMovingOnSavesWithoutAQuestion)
{
    const int first = addUser("aaa");
    const int second = addUser("bbb");
    srv::RegisterSecurityItemsIfAllowed(db(), srv::OrderSecurityItems());
    // Takes the group 100004 to 100008 away from the first user, so that its box starts unchecked
    // and the grants found at the end can only come from the window.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u AND USC_SC_ID BETWEEN 100004 AND 100008", {{"u", first}});
    // Taken after the items are registered, so a later difference can only come from the window.
    const QString secondBefore = grantsOf(second);

    QStringList asked;
    // Answers No to whatever is asked: a save that depended on a question would be refused, and
    // its text would show up in asked.
    const auto previous = tvrx::SetMessageResponder([&](const tvrx::TMessageRequest &r) {
        asked << r.text;
        return QMessageBox::No;
    });
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.path() + QStringLiteral("/mc.ini"));
    {
        tvrx::TfSecuritySetup setup(db(), tvrx::TSecurityRights::Load(db(), first), store, tvrx::OrderSecuritySetup());
        QTreeWidget *view = setup.TreeView();
        QStringList roots;
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            roots << view->topLevelItem(i)->text(0);
        EXPECT_EQ(roots, (QStringList{"Записи других пользователей", "Настройка прав доступа", "Управление пользователями",
                                      "Удаление документов", "Одобрение", "Вход в цепочку поставок",
                                      "Административное редактирование реестров"}));
        mrl::data::DataSet *staff = setup.Users()->Grid()->dataSet();
        ASSERT_TRUE(staff->locate(QStringLiteral("US_ID"), first));
        crm::TSecurityTree &tree = setup.Tree();
        const int group = tree.NodeOfItem(srv::orderitem::DeleteDocuments);
        EXPECT_EQ(setup.ItemOf(group)->checkState(0), Qt::Unchecked);
        setup.ItemOf(group)->setCheckState(0, Qt::Checked); // a click on the group's box
        EXPECT_EQ(setup.ItemOf(tree.NodeOfItem(srv::orderitem::DeleteParcel))->checkState(0), Qt::Checked);
        // Leaving the first user's row saves the ticks made above; no button is pressed.
        ASSERT_TRUE(staff->locate(QStringLiteral("US_ID"), second));
        EXPECT_EQ(asked, QStringList{});
    }
    tvrx::SetMessageResponder(previous);
    // A substring is enough, since the first user may hold other items too.
    EXPECT_TRUE(grantsOf(first).contains(u"100004 | 100005 | 100006 | 100007 | 100008"));
    EXPECT_EQ(grantsOf(second), secondBefore);
}

TEST_P(OrderSecuritySetupTest, TheItemsTreeGetsItsShareOfTheWindowBesideTheStaffList)
{
    const int first = addUser("aaa");
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.path() + QStringLiteral("/mc.ini"));
    tvrx::TfSecuritySetup setup(db(), tvrx::TSecurityRights::Load(db(), first), store, tvrx::OrderSecuritySetup());
    setup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
    // At least a quarter of the window: at 800 pixels wide the tree needs 200.
    EXPECT_GE(setup.TreeView()->width() * 4, setup.width()) << setup.TreeView()->width() << " of " << setup.width();
    EXPECT_GT(setup.Users()->width(), setup.TreeView()->width());
}

MAREL_DB_ENGINES(OrderSecuritySetupTest);

} // namespace
