// The staff of the customer-relations programs: the rights checks of the
// list and the card, an employee's row and grants written together, the
// delete refused for an employee whose records stay, and the password of
// his login on the server.

#include "client/CrmUsers.h"

#include "platform/base/Errors.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

// Turns a refusal into text that a table of cases can compare. Other exception types pass through
// and fail the test, and "(none)" stands for a run without an error.
QString messageOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const mrl::Error &e) {
        return e.message();
    }
    return QStringLiteral("(none)");
}

// Builds rights in memory, without a database. The presence of an item's key is what grants it
// here; the values stay null.
TSecurityRights rightsOf(int userId, const QList<int> &items)
{
    QHash<int, QVariant> grants;
    for (int i : items)
        grants.insert(i, QVariant());
    return TSecurityRights::Granted(userId, grants);
}

TEST(CrmUserChecks, RefusalsAsATable)
{
    using namespace staffitem;
    // Both sets belong to user 5, so deleting 5 means deleting oneself and deleting 6 means
    // deleting another.
    const TSecurityRights all = rightsOf(5, {AddBookRow, EditBookRow, DeleteBookRow, ChangeDepartment, ChangePosition});
    const TSecurityRights none = rightsOf(5, {});
    // The lambdas hold the two rights objects by reference, which is sound because both outlive
    // the table. In the case of deleting oneself the user also lacks the delete right; getting the
    // message about oneself shows which check comes first.
    const struct Case {
        const char *name;
        std::function<void()> run;
        QString message;
    } cases[] = {
        {"insert allowed", [&] { CheckUserInsert(all); }, "(none)"},
        {"insert refused", [&] { CheckUserInsert(none); }, "Вам запрещено добавление записей справочников."},
        {"edit refused", [&] { CheckUserEdit(none); }, "Вам запрещена коррекция записей справочников."},
        {"delete another", [&] { CheckUserDelete(all, 6); }, "(none)"},
        {"delete oneself, before any right", [&] { CheckUserDelete(none, 5); }, "Нельзя удалять самого себя"},
        {"delete refused", [&] { CheckUserDelete(none, 6); }, "Вам запрещено удаление записей справочников."},
        {"department refused", [&] { CheckUserFieldChange(none, "US_DEP", "Склад", "Офис"); }, "Вам запрещено менять отдел."},
        {"department unchanged", [&] { CheckUserFieldChange(none, "US_DEP", "Склад", "Склад"); }, "(none)"},
        {"position refused", [&] { CheckUserFieldChange(none, "US_POSITION", {}, "Кассир"); }, "Вам запрещено менять должность."},
        {"position allowed", [&] { CheckUserFieldChange(all, "US_POSITION", {}, "Кассир"); }, "(none)"},
        {"another column needs none", [&] { CheckUserFieldChange(none, "US_NOTE", {}, "x"); }, "(none)"},
        {"login outside the pattern", [] { CheckUserLogin("иванов"); }, "(pattern)"},
        {"empty login", [] { CheckUserLogin(""); }, "Поле < Логин > должно быть не пустым."},
    };
    for (const Case &c : cases) {
        const QString got = messageOf(c.run);
        // For this marker the test asks just for some refusal and leaves its wording open.
        if (c.message == "(pattern)")
            EXPECT_NE(got, "(none)") << c.name;
        else
            EXPECT_EQ(got, c.message) << c.name;
    }
}

TEST(CrmUserChecks, ADateOfTheCard)
{
    EXPECT_TRUE(UserDateFromText("  .  .    ").isNull()) << "the empty mask";
    EXPECT_TRUE(UserDateFromText("").isNull());
    EXPECT_EQ(UserDateFromText("29.02.2024").toDate(), QDate(2024, 2, 29));
    // A two-digit year is accepted, and 99 means 1999.
    EXPECT_EQ(UserDateFromText("01.03.99").toDate(), QDate(1999, 3, 1));
    // 2023 is no leap year, so the day does not exist. Such a date raises an error and is not
    // shifted to 1 March; the same goes for month 13.
    EXPECT_THROW(UserDateFromText("29.02.2023"), mrl::Error);
    EXPECT_THROW(UserDateFromText("31.13.2004"), mrl::Error);
}

// Fills the list of rights that a new employee is given, and offers helpers for an employee, an
// organisation and the grants stored for an id.
class CrmUsersTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // Two MarelCRM items and one of MarelOrder's, and one of MarelOrder's granted by hand alone.
        for (int item : {10, 34, 100012})
            db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_ALLOWED) VALUES (:i, 'п', 1)", {{"i", item}});
        // SC_ALLOWED is 0 here and 1 for the three items above; that is the difference by which a
        // new employee does not get this item.
        db().exec("INSERT INTO CRM_SECURITY (SC_ID, SC_DESCR, SC_ALLOWED) VALUES (100013, 'п', 0)");
    }
    // Makes a card in memory with no id set. A test that updates has to put in the id that
    // InsertCrmUser returned.
    TCrmUser user(const QString &login, const QString &name = QStringLiteral("Иванов"))
    {
        TCrmUser u;
        u.values.insert("US_LOGIN", login);
        u.values.insert("US_NAME", name);
        u.values.insert("US_DEP", "Склад");
        u.values.insert("US_DATEIN", QDate(2026, 1, 31));
        return u;
    }
    // The contacts and cards inserted by the tests refer to the organisation by this code, so the
    // counterparty and its CRM link have to be there first.
    void addOrganisation()
    {
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ОРГ1', 'Ромашка')");
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('ОРГ1')");
    }
    // The ORDER BY makes the text comparable, for example "10 | 34 | 100012".
    QString grantsOf(int id)
    {
        return rowsOf("SELECT USC_SC_ID FROM CRM_USERS_SECURITY WHERE USC_US_ID = :u ORDER BY USC_SC_ID", {{"u", id}});
    }
};

TEST_P(CrmUsersTest, ANewEmployeeGetsEveryItemInTheSameTransaction)
{
    const int id = InsertCrmUser(db(), user("ivanov"));
    // The card set neither flag, so both true values come from the insert and its defaults.
    EXPECT_EQ(rowsOf("SELECT US_LOGIN, US_NAME, US_DEP, US_ACTIVE, US_NEW_SECUR_ACTIVE FROM CRM_USERS WHERE US_ID = :u", {{"u", id}}),
              "ivanov Иванов Склад true true");
    EXPECT_EQ(grantsOf(id), "10 | 34 | 100012") << "MarelOrder's items too, but the one granted by hand";

    // A repeated login: the message names it, and neither row nor grants stay.
    EXPECT_EQ(messageOf([&] { InsertCrmUser(db(), user("ivanov", "Другой")); }),
              "Сотрудник <ivanov>  уже существует. Измените логин.");
    EXPECT_EQ(messageOf([&] { InsertCrmUser(db(), user("")); }), "Поле < Логин > должно быть не пустым.");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS"), "1");
    // Three grants for one employee: the refused inserts left none behind.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS_SECURITY"), "3");
    // A refusal must also end the transaction it began, or the next command would run inside it.
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(CrmUsersTest, AnEditWritesEveryColumnAndAClearedDateIsNull)
{
    TCrmUser u = user("petrov");
    // The update finds its row by this id.
    u.id = InsertCrmUser(db(), u);
    // The blank mask of the date field gives a null value, which has to reach the column as NULL
    // in place of 31 January.
    u.values.insert("US_DATEIN", UserDateFromText("  .  .    "));
    u.values.insert("US_NOTE", "на складе");
    u.active = false;
    UpdateCrmUser(db(), u);
    // The CASE turns NULL into a visible word, so that a missing value cannot be mistaken for an
    // empty text.
    EXPECT_EQ(rowsOf("SELECT US_NOTE, US_ACTIVE, CASE WHEN US_DATEIN IS NULL THEN 'нет' END FROM CRM_USERS WHERE US_ID = :u", {{"u", u.id}}),
              "на складе false нет");
    // Another employee's login taken by an edit.
    const int other = InsertCrmUser(db(), user("sidorov"));
    TCrmUser clash = user("petrov");
    // The card carries the id of sidorov but the login of petrov, so the update runs into the
    // other employee's row.
    clash.id = other;
    EXPECT_EQ(messageOf([&] { UpdateCrmUser(db(), clash); }), "Сотрудник <petrov>  уже существует. Измените логин.");
    EXPECT_EQ(rowsOf("SELECT US_LOGIN FROM CRM_USERS WHERE US_ID = :u", {{"u", other}}), "sidorov");
}

TEST_P(CrmUsersTest, AnEmployeeWhoseRecordsStayIsNotDeleted)
{
    const int author = InsertCrmUser(db(), user("author"));
    const int idle = InsertCrmUser(db(), user("idle"));
    addOrganisation();
    // Each table of the CRM that keeps its creator or corrector, by the kind of the refusal.
    const struct Case {
        // A case holds one statement that ties a record to the employee and one that removes it
        // again.
        const char *name;
        const char *insert;
        const char *cleanup;
    } cases[] = {
        {"contact's creator", "INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CREATE_US_ID) VALUES ('ОРГ1', :u)", "DELETE FROM CRM_CONTACTS"},
        {"contact's corrector", "INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CORR_US_ID) VALUES ('ОРГ1', :u)", "DELETE FROM CRM_CONTACTS"},
        {"organisation card's creator", "INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, PI_CREATE_US_ID) VALUES ('ОРГ1', :u)",
         "DELETE FROM CRM_PARTNER_INFO"},
    };
    for (const Case &c : cases) {
        db().exec(QString::fromUtf8(c.insert), {{"u", author}});
        EXPECT_EQ(messageOf([&] { DeleteCrmUser(db(), author); }),
                  "Нельзя удалять сотрудника.\n\rЕсть записи которые он создал или корректировал.")
            << c.name;
        // Grants deleted before the refusal must come back with it, or the employee would stay
        // without rights.
        EXPECT_EQ(grantsOf(author), "10 | 34 | 100012") << c.name << ": the grants stay with the row";
        // Clearing the table lets the next case be refused for its own record, and lets the author
        // be deleted at the end.
        db().exec(QString::fromUtf8(c.cleanup));
    }
    // Without records of their own both can be deleted, and their grants go with them, so both
    // tables end up empty.
    DeleteCrmUser(db(), idle);
    DeleteCrmUser(db(), author);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS_SECURITY"), "0");
}

TEST_P(CrmUsersTest, TheEmployeesOfAContactAreReplaced)
{
    const int a = InsertCrmUser(db(), user("a_user"));
    const int b = InsertCrmUser(db(), user("b_user"));
    addOrganisation();
    db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER) VALUES ('ОРГ1')");
    // The id is assigned by the database; the highest one belongs to the contact just inserted.
    const int contact = db().scalar("SELECT MAX(CN_ID) FROM CRM_CONTACTS").toInt();
    SaveContactUsers(db(), {a, b}, contact);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_USERS WHERE CU_CN_ID = :c", {{"c", contact}}), "2");
    // The list passed in is the whole new state, not an addition: after {a, b}, saving {b} removes
    // a, and an empty list removes everybody.
    SaveContactUsers(db(), {b}, contact);
    EXPECT_EQ(rowsOf("SELECT CU_US_ID FROM CRM_CONTACT_USERS WHERE CU_CN_ID = :c", {{"c", contact}}), QString::number(b));
    SaveContactUsers(db(), {}, contact);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_CONTACT_USERS"), "0");
}

TEST_P(CrmUsersTest, ThePasswordIsTheLogins)
{
    installLogins();
    // The helper returns the name to connect with, so the test uses that and not the literal
    // "clerk".
    const QString login = addLogin("clerk", "old-pw");
    // The employee's own connection, on which he changes his password with no more than his own
    // rights.
    mrl::db::Database own = connectAs(login, "old-pw");
    // The order counts. The first three are refused and must leave old-pw valid, because the last
    // one gives it as the current password.
    const struct Case {
        const char *name;
        QString current, password, confirm;
        QString message;
    } cases[] = {
        {"wrong current", "nope", "new-pw", "new-pw", "Введен неверный текущий пароль!"},
        {"confirmation differs", "old-pw", "new-pw", "new-px", "Новый пароль и его подтверждение не совпадают!"},
        {"empty new", "old-pw", "", "", "(refused)"},
        {"changed", "old-pw", "new-pw", "new-pw", "(none)"},
    };
    for (const Case &c : cases) {
        // The last member is true when the employee changes his own password and gives the current
        // one. The calls further down pass false and leave the current password empty.
        const QString got = messageOf([&] { ChangeUserPassword(own, {login, c.current, c.password, c.confirm, true}); });
        if (c.message == "(refused)")
            EXPECT_NE(got, "(none)") << c.name;
        else
            EXPECT_EQ(got, c.message) << c.name;
    }
    // New connections show that the server itself took the change: the new password is accepted
    // and the old one is refused.
    EXPECT_NO_THROW(connectAs(login, "new-pw"));
    EXPECT_THROW(connectAs(login, "old-pw"), mrl::db::SqlError);

    // A plain login may not set another's password: the server refuses.
    const QString other = addLogin("other", "other-pw");
    // The flag skips no rule of the server here: the connection still belongs to the plain login,
    // so the other's password stays as it was.
    EXPECT_NE(messageOf([&] { ChangeUserPassword(own, {other, {}, "x-pw", "x-pw", false}); }), "(none)");
    EXPECT_NO_THROW(connectAs(other, "other-pw"));

    // An administrator makes a login for a new employee.
    const QString fresh = newRoleName("fresh");
    // The same call over the fixture's own connection creates the login, since this name did not
    // exist before.
    ChangeUserPassword(db(), {fresh, {}, "fresh-pw", "fresh-pw", false});
    EXPECT_NO_THROW(connectAs(fresh, "fresh-pw"));
}

// Has to follow the fixture, whose TEST_P bodies run once for each engine it is instantiated with.
MAREL_DB_ENGINES(CrmUsersTest);

} // namespace
} // namespace tvrx
