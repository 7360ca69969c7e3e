// The customer-relations programs' security items: their registration at a
// start or an upgrade, and the server's refusal of a plain login that tries
// to grant itself items or to change the users' rows.

#include "server/crm/CrmSecurity.h"
#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Checks how the list from CrmSecurityItems() reaches the CRM_SECURITY table and the users'
// grants. RegisterSecurityItems returns how many items it wrote, so a first run gives 65 and a
// repeated one 0, and the tests compare that figure with the rows it left. Other tests call
// RegisterCrmSecurityItemsIfAllowed or send direct SQL through a second, plain login, for which
// installLogins() and addLogin() have to run before connectAs().
class CrmSecurityTest : public marel::testing::CompanyDbTest {
protected:
    int addUser(const QString &login, bool newItems)
    {
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE, US_NEW_SECUR_ACTIVE) VALUES (:l, :a, :n)",
                  {{"l", login}, {"a", true}, {"n", newItems}});
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    }
    // Gives all grants beside the distinct items. Equal figures, as in "65 65", mean that no item
    // was granted twice.
    QString grantsOf(int user)
    {
        return rowsOf("SELECT COUNT(*), COUNT(DISTINCT USC_SC_ID) FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u", {{"u", user}});
    }
};

TEST_P(CrmSecurityTest, NewItemsAreGrantedOnceToTheUsersWhoTakeThemAndChangedCaptionsOverwrite)
{
    // The flag US_NEW_SECUR_ACTIVE decides who receives an item when it is first registered: boss
    // takes all of them, clerk none.
    const int takes = addUser(QStringLiteral("boss"), true);
    const int keeps = addUser(QStringLiteral("clerk"), false);
    const QList<srv::TRECSecurity> &items = srv::CrmSecurityItems();
    ASSERT_EQ(items.size(), 65);

    EXPECT_EQ(srv::RegisterSecurityItems(db(), items), 65);
    EXPECT_EQ(grantsOf(takes), "65 65");
    EXPECT_EQ(grantsOf(keeps), "0 0");
    EXPECT_EQ(rowsOf("SELECT SC_DESCR, SC_PARENT_ID, SC_PARAM_TYPE FROM CRM_SECURITY WHERE SC_ID IN (11, 19) ORDER BY SC_ID"),
              "Доступ к закладкам -1 2 | Сохранение организации без \"Типа контактов\" 1 0");
    // A second start has nothing to write and grants nothing twice.
    EXPECT_EQ(srv::RegisterSecurityItems(db(), items), 0);
    EXPECT_EQ(grantsOf(takes), "65 65");

    // An older database: item 64 missing, item 1's caption another; the
    // clerk was given item 1 by hand.
    db().exec("DELETE FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 64");
    // The grants of item 64 are deleted before the item itself, so that no grant is left pointing
    // at a missing row.
    db().exec("DELETE FROM CRM_SECURITY WHERE SC_ID = 64");
    db().exec("UPDATE CRM_SECURITY SET SC_DESCR = 'старое' WHERE SC_ID = 1");
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (1, :u)", {{"u", keeps}});
    // Two writes are expected: item 64 is inserted again and the caption of item 1 is overwritten.
    // Only the insert brings new grants.
    EXPECT_EQ(srv::RegisterSecurityItems(db(), items), 2);
    EXPECT_EQ(rowsOf("SELECT SC_DESCR FROM CRM_SECURITY WHERE SC_ID IN (1, 64) ORDER BY SC_ID"),
              "Коррекция организации  | Настройка отчетов");
    EXPECT_EQ(rowsOf("SELECT USC_US_ID FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 64"), QString::number(takes));
    // Rewriting a caption does not touch grants, so the clerk keeps the one given by hand and
    // receives nothing for item 64.
    EXPECT_EQ(rowsOf("SELECT USC_SC_ID FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u", {{"u", keeps}}), "1");
}

TEST_P(CrmSecurityTest, RegistrationRefusesAnOpenTransaction)
{
    // Registration refuses to start while the caller holds a transaction. The rollback afterwards
    // ends it, and the count of 0 shows that nothing was written before the refusal.
    db().begin(mrl::db::TxMode::Write);
    try {
        srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
        ADD_FAILURE() << "registered inside an open transaction";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Всё очень плохо!!!\n\rОбратитесь к разработчикам.");
    }
    db().rollback();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SECURITY"), "0");
}

TEST_P(CrmSecurityTest, APlainLoginsStartWritesNothingAnAdministratorsRegisters)
{
    installLogins();
    const QString clerk = addLogin(QStringLiteral("crmclerk"), QStringLiteral("p-1"));
    mrl::db::Database plain = connectAs(clerk, QStringLiteral("p-1"));
    // For a login without the rights the call returns 0 instead of throwing, so a plain user's
    // start carries on with the table still empty.
    EXPECT_EQ(srv::RegisterCrmSecurityItemsIfAllowed(plain), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_SECURITY"), "0");
    EXPECT_EQ(srv::RegisterCrmSecurityItemsIfAllowed(db()), 65);
    EXPECT_EQ(srv::RegisterCrmSecurityItemsIfAllowed(plain), 0);
}

TEST_P(CrmSecurityTest, TheServerRefusesASellerWhoGrantsHimselfOrChangesTheUsers)
{
    installLogins();
    const QString seller = addLogin(QStringLiteral("crmseller"), QStringLiteral("p-1"));
    for (const char *code : {"A1", "A2", "A3", "A4", "A5"})
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
    const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(db(), QStringLiteral("chief"), seller, QDate(2026, 5, 4));
    EXPECT_EQ(grantsOf(users.admin), "65 65");
    EXPECT_EQ(grantsOf(users.seller), QStringLiteral("%1 %1").arg(srv::DemoCrmSellerItems().size()));
    // The seller lacks items 9 and 10 from the start. The attempt below to insert item 10 is
    // therefore not a repeated grant, and a refusal cannot come from a duplicate.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u AND USC_SC_ID IN (9, 10)", {{"u", users.seller}}),
              "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*), SUM(CASE WHEN CN_HISTORY = :yes THEN 1 ELSE 0 END) FROM CRM_CONTACTS WHERE CN_CREATE_US_ID = :u", {{"u", users.seller}, {"yes", true}}), "4 2");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TASKS WHERE TSK_FOR_US_ID = :u", {{"u", users.seller}}), "2");
    if (!isPostgres())
        return; // whoever writes the file bypasses the server's rights
    mrl::db::Database plain = connectAs(seller, QStringLiteral("p-1"));
    // Besides a direct grant, the list covers the seller's own flag for new items, which would
    // bring him grants at the next registration, the administrator's login name and the item
    // captions.
    const QString refused[] = {
        QStringLiteral("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (10, %1)").arg(users.seller),
        QStringLiteral("UPDATE CRM_USERS SET US_NEW_SECUR_ACTIVE = 1 WHERE US_ID = %1").arg(users.seller),
        QStringLiteral("UPDATE CRM_USERS SET US_LOGIN = 'mine' WHERE US_ID = %1").arg(users.admin),
        QStringLiteral("UPDATE CRM_SECURITY SET SC_DESCR = 'x'"),
    };
    for (const QString &sql : refused)
        EXPECT_THROW(plain.exec(sql), mrl::db::SqlError) << sql.toStdString();
    // Counts again over the administrator's connection, to confirm that the refused statements
    // left the seller's grants as they were.
    EXPECT_EQ(grantsOf(users.seller), QStringLiteral("%1 %1").arg(srv::DemoCrmSellerItems().size()));
    // His contacts are his to write.
    EXPECT_EQ(plain.exec("UPDATE CRM_CONTACTS SET CN_NOTE = 'перезвонить' WHERE CN_CREATE_US_ID = :u", {{"u", users.seller}}), 4);
}

MAREL_DB_ENGINES(CrmSecurityTest);

} // namespace
