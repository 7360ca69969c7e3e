// Birthdays by day of the current year, 29 February in other years, dates
// that are none, the user's own greeting; the notebook holds the user's own
// notes dated by the workstation.

#include "crm/activities/model/Reminders.h"

#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks how a birth date is judged against a given day, then how the birthday lists and the
// user's notebook are read from the database. A birthday is moved into the current year and counts
// as soon when it is one or two days ahead: on 4 May the 6th is soon and the 7th is not.
// LoadBirthdays sorts staff and clients into lists of ids by that rule and keeps the user's own
// birthday apart, and the SQL builders turn such lists into the rows to show. The day is passed in
// as an argument, so the birthday results do not depend on when the tests run.
TEST(BirthdayOfTest, ByDayOfTheCurrentYear)
{
    const struct {
        QVariant birth;
        QDate today;
        TBirthday kind;
    } cases[] = {
        {QDate(1980, 5, 4), QDate(2026, 5, 4), TBirthday::Today},
        {QDate(1980, 5, 6), QDate(2026, 5, 4), TBirthday::Soon},
        {QDate(1980, 5, 7), QDate(2026, 5, 4), TBirthday::None},
        {QDate(1980, 5, 3), QDate(2026, 5, 4), TBirthday::None}, // yesterday
        // 29 February counts on 28 February in a common year, on itself in a leap year.
        {QDate(1984, 2, 29), QDate(2026, 2, 28), TBirthday::Today},
        {QDate(1984, 2, 29), QDate(2026, 2, 27), TBirthday::Soon},
        {QDate(1984, 2, 29), QDate(2026, 3, 1), TBirthday::None},
        {QDate(1984, 2, 29), QDate(2028, 2, 28), TBirthday::Soon},
        {QDate(1984, 2, 29), QDate(2028, 2, 29), TBirthday::Today},
        // The comparison stays inside one year.
        {QDate(1990, 1, 1), QDate(2026, 12, 30), TBirthday::None},
        {QDate(1990, 1, 1), QDate(2026, 12, 31), TBirthday::None},
        {QDate(1990, 12, 31), QDate(2026, 12, 30), TBirthday::Soon},
        {QDate(1990, 1, 2), QDate(2026, 1, 1), TBirthday::Soon},
        // None at all, or no date.
        {QVariant(), QDate(2026, 5, 4), TBirthday::None},
        {QVariant(QStringLiteral("31.02.1980")), QDate(2026, 5, 4), TBirthday::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.birth.toString() + " " + c.today.toString(Qt::ISODate)).toStdString());
        EXPECT_EQ(BirthdayOf(c.birth, c.today), c.kind);
    }
}

class RemindersTest : public marel::testing::CompanyDbTest {};

TEST_P(RemindersTest, TheUserIsGreetedNotListedAndBadDatesAreSkipped)
{
    const int me = srv::EnsureCrmDirectories(db());
    // A common year, so someone born on 29 February has the birthday on this very day. 2 March is
    // two days ahead and counts as soon; 3 March is three days ahead and is left out.
    const QDate today(2026, 2, 28);
    // Adds an active user whose name equals the login and returns the id. The birth date comes as
    // a date, a date with time or null, and all three must be read properly.
    const auto user = [&](const char *login, const QVariant &birth) {
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE, US_DATEBRD) VALUES (:l, :l, :a, :b)",
                  {{"l", login}, {"a", true}, {"b", birth}});
        return db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
    };
    // The user's own birthday is today as well, yet it must show in ownToday and not in
    // staffToday.
    db().exec("UPDATE CRM_USERS SET US_DATEBRD = :b WHERE US_ID = :u", {{"b", QDateTime(QDate(1984, 2, 28), QTime(0, 0))}, {"u", me}});
    const int leap = user("leap", QDate(1988, 2, 29));
    const int soon = user("soon", QDateTime(QDate(1990, 3, 2), QTime(0, 0)));
    user("none", QVariant());
    user("later", QDate(1990, 3, 3));
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
    db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('A1')");
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME, CP_DATEBRD) VALUES ('A1', 'Клиентов', :b)", {{"b", QDate(1970, 2, 28)}});
    // A contact person without a birth date must be skipped without disturbing the others.
    db().exec("INSERT INTO CRM_CONTACT_PEOPLE (CP_PL_N_USER, CP_NAME) VALUES ('A1', 'Безданных')");

    const TBirthdays b = LoadBirthdays(db(), me, today);
    EXPECT_TRUE(b.ownToday);
    EXPECT_EQ(b.ownName, "Менеджер CRM");
    EXPECT_EQ(b.staffToday, QList<int>{leap});
    EXPECT_EQ(b.staffSoon, QList<int>{soon});
    // Clients are counted and not compared by id, since the insert above does not fetch the id;
    // the name is checked further down.
    EXPECT_EQ(b.clientsToday.size(), 1);
    EXPECT_TRUE(b.clientsSoon.isEmpty());
    // Swaps the column list for the login alone to keep the expected text short. The text replaced
    // must match the builder's list exactly, so a change to those columns has to be repeated here
    // and in the clients' check below.
    EXPECT_EQ(rowsOf(BirthdayStaffSql(b.staffToday + b.staffSoon).replace("US_NAME, US_DEP, US_POSITION, US_PHONEINSIDE, US_DATEBRD, US_ID", "US_LOGIN")),
              "leap | soon");
    EXPECT_EQ(rowsOf(BirthdayClientsSql(b.clientsToday).replace("CP_PL_N_USER, CP_NAME, CP_NAME1, CP_NAME2, CP_POSITION, CP_DEP, CP_PHONE,"
                                                                " CP_EMAIL, CP_DESCR, CP_DATEBRD, CP_DATE, CP_ID",
                                                                "CP_NAME")),
              "Клиентов");
    // With nobody to list there is no window.
    EXPECT_FALSE(LoadBirthdays(db(), me, QDate(2026, 6, 1)).Any());
}

TEST_P(RemindersTest, TheNotebookIsTheUsersOwn)
{
    const int me = srv::EnsureCrmDirectories(db());
    db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES ('other', :a)", {{"a", true}});
    const int other = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'other'").toInt();
    // A note of another user, stored before the set is opened, so an empty set afterwards proves
    // the restriction to the user's own notes.
    db().exec("INSERT INTO CRM_SCHEDULER (SH_US_ID, SH_DATE, SH_NOTE) VALUES (:u, :d, 'чужая')", {{"u", other}, {"d", QDate(2026, 1, 1)}});
    TSchedulerQuery notes(db(), me);
    notes.open();
    EXPECT_TRUE(notes.isEmpty());
    // Goes back one second, so that the check still holds if the stored time has lost its fraction
    // of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    notes.append();
    // Only the text is set. The user and the date have to be filled in by the data set itself, as
    // the checks below require.
    notes.fieldByName("SH_NOTE").setValue("купить бумагу");
    notes.post();
    // Reads the rows again, so that the checks see what was stored and not what the set still had
    // in memory.
    notes.Reopen();
    ASSERT_EQ(notes.recordCount(), 1);
    EXPECT_GE(notes.fieldByName("SH_DATE").asDateTime(), before);
    // Ordered by id, the other user's note comes first; it is unchanged, and the new note belongs
    // to the user the set was opened for.
    EXPECT_EQ(rowsOf("SELECT SH_US_ID, SH_NOTE FROM CRM_SCHEDULER ORDER BY SH_ID"),
              QStringLiteral("%1 чужая | %2 купить бумагу").arg(other).arg(me));
}

// Instantiates the database tests for the engines; the BirthdayOf test needs no database and runs
// once.
MAREL_DB_ENGINES(RemindersTest);

} // namespace
} // namespace crm
