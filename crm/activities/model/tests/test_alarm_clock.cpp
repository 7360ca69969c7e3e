// The alarm clock: what is due at which moment and for whom, the date range
// at both ends of its day, the page chosen, the settings held to their
// range, and a tick under an open editor that waits for it to close.

#include "crm/activities/model/AlarmClock.h"

#include "client/IniStorage.h"
#include "crm/shell/model/CrmFilterVars.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "crm/activities/model/Reminders.h"
#include "server/DemoCompany.h"
#include "server/crm/DemoActivities.h"
#include "server/crm/DemoContacts.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Adds to the base fixture an organisation link "A1", which the contacts refer to, and a second
// user whose rows must stay out of the first user's lists.
class AlarmClockTest : public testing::CrmModelTest {
protected:
    void SetUp() override
    {
        CrmModelTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function. Without
        // this check the inserts below would still run, on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('A1')");
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_NAME, US_ACTIVE) VALUES ('other', 'Другой', :a)", {{"a", true}});
        // The database assigns the id, so it is read back by login.
        other = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = 'other'").toInt();
    }
    // Stores a contact that is not done, with the same user as creator and corrector. Only the
    // date, the user and the reminder flag vary between the cases.
    void contact(const char *descr, const QDateTime &at, int who, bool alert = true)
    {
        db().exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_DESCR, CN_DATE, CN_CREATE_US_ID, CN_CORR_US_ID, CN_HISTORY, CN_ALERT)"
                  " VALUES ('A1', :d, :at, :u, :u, :h, :a)",
                  {{"d", descr}, {"at", at}, {"u", who}, {"h", false}, {"a", alert}});
    }
    QString names(mrl::data::DataSet &ds, const char *column)
    {
        // Joins the values in the set's own order, so one comparison checks which rows came and
        // how they were sorted.
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName(QLatin1String(column)).asString();
        return rows.join(" | ");
    }
    QTemporaryDir dir;
    int other = 0;
    TCrmOtbors otbors;
};

TEST_P(AlarmClockTest, ADueContactIsOneBeforeTheMomentWithinTheRangeAndTheUsersOwn)
{
    // A fixed moment instead of the real clock, so the seconds at the edges can be named exactly.
    const QDateTime now(QDate(2026, 5, 4), QTime(10, 0, 0));
    // The rows go in out of date order on purpose: the expected texts run by date, which shows
    // that the order is the query's work.
    contact("за секунду до", now.addSecs(-1), user);
    // The limit itself is outside: this row is missing with no hours ahead and appears once the
    // limit moves to 12:00:00.
    contact("в сам момент", now, user);
    // Falls at 11:59:59, the last second before the limit when two hours are looked ahead.
    contact("через два часа без секунды", now.addSecs(2 * 3600 - 1), user);
    contact("чужой", now.addSecs(-60), other);
    contact("без будильника", now.addSecs(-60), user, false);
    // Together with the next two rows this marks the edges of 3 May: its first second, the second
    // before it and its last second.
    contact("в полночь начала", QDateTime(QDate(2026, 5, 3), QTime(0, 0, 0)), user);
    contact("накануне в 23:59:59", QDateTime(QDate(2026, 5, 2), QTime(23, 59, 59)), user);
    contact("вчера в 23:59:59", QDateTime(QDate(2026, 5, 3), QTime(23, 59, 59)), user);

    const TAlarmRange all;
    // Start and end are the same day, which must mean the whole of it: 00:00:00 and 23:59:59 are
    // in, while 23:59:59 of 2 May and the rows of 4 May are out.
    const TAlarmRange may3{true, QDate(2026, 5, 3), QDate(2026, 5, 3)};
    const struct {
        const char *what;
        int ahead;
        TAlarmRange range;
        bool onlyMine;
        const char *due;
    } cases[] = {
        {"iBudDelta 0", 0, all, true, "накануне в 23:59:59 | в полночь начала | вчера в 23:59:59 | за секунду до"},
        {"iBudDelta 2", 2, all, true,
         "накануне в 23:59:59 | в полночь начала | вчера в 23:59:59 | за секунду до | в сам момент | через два часа без секунды"},
        {"all users", 0, all, false, "накануне в 23:59:59 | в полночь начала | вчера в 23:59:59 | чужой | за секунду до"},
        {"one day, its first and last second", 0, may3, true, "в полночь начала | вчера в 23:59:59"},
    };
    // One object serves all the cases, so each Open must replace the range and the user condition
    // of the one before.
    TAlarmQueries q(otbors, db(), rights, {}, QStringLiteral("СРЕДНИЙ"));
    TAlerter alerter;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        alerter.SetLookAheadHours(c.ahead);
        // DueMoment adds the hours ahead to now: 0 leaves 10:00:00, 2 gives 12:00:00.
        q.Open(alerter.DueMoment(now), c.range, c.onlyMine);
        EXPECT_EQ(names(q.Contacts(), "CN_DESCR"), QString::fromUtf8(c.due));
    }
}

TEST_P(AlarmClockTest, EachKindIsDueOnItsOwnPageAndTheFirstPageWithRowsIsChosen)
{
    const QDateTime now(QDate(2026, 5, 4), QTime(10, 0));
    TAlarmQueries q(otbors, db(), rights, {}, QStringLiteral("СРЕДНИЙ"));
    // The tables hold nothing due yet, so this also shows that Open copes with four empty pages.
    TAlarmQueries::TDue d = q.Open(now, {}, true);
    EXPECT_FALSE(d.Any()); // nothing due: no window

    // An event belongs to a stage and a stage to a contract, so both are made first; the
    // contract's id is checked again at the end of the chain.
    const int dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 7, QString(), QDate(2026, 4, 1)});
    const int st = srv::AddCrmStage(db(), dg, 1, QStringLiteral("Э1"));
    db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR, EV_DATE, EV_ALERT, EV_CREATE_US_ID) VALUES (:s, 'Отгрузка', :d, :a, :u)",
              {{"s", st}, {"d", now.addDays(-1)}, {"a", true}, {"u", user}});
    // Notes are the user's own whatever OnlyMine says.
    for (const int who : {user, other})
        db().exec("INSERT INTO CRM_SCHEDULER (SH_US_ID, SH_DATE, SH_NOTE) VALUES (:u, :d, :n)",
                  {{"u", who}, {"d", now.addSecs(-5)}, {"n", QStringLiteral("заметка %1").arg(who == user ? "моя" : "чужая")}});
    // OnlyMine is off here, so the other user's note could slip in if the notes followed that
    // flag.
    d = q.Open(now, {}, false);
    EXPECT_TRUE(d.Any());
    // A note is due as well, so this fixes the order of the two pages: events before notes.
    EXPECT_EQ(d.Selected(), kAlarmEvents);
    EXPECT_EQ(names(q.Notes(), "SH_NOTE"), "заметка моя");
    // Goes back from the event's stage to its contract, which must be the one made above.
    EXPECT_EQ(ContractOfStage(db(), q.Events().fieldByName("EV_ST_ID").asInteger()), dg);

    // A done task stays due while its reminder is on; the tasks page comes before events.
    db().exec("INSERT INTO CRM_TASKS (TSK_PR_VALUE, TSK_FOR_US_ID, TSK_CREATE_US_ID, TSK_DESCR, TSK_ALERT, TSK_HISTORY, TSK_DATE_ALERT)"
              " VALUES (NULL, :u, :u, 'сделана, но напоминает', :y, :y, :d)",
              {{"u", user}, {"y", true}, {"d", now.addSecs(-1)}});
    // Opened again on the same object, to show that rows stored since the last Open are found.
    d = q.Open(now, {}, true);
    EXPECT_EQ(d.Selected(), kAlarmTasks);
    EXPECT_EQ(names(q.Tasks(), "TSK_DESCR"), "сделана, но напоминает");
    contact("звонок", now.addSecs(-1), user);
    // All four pages now have rows and contacts win, which completes the order: contacts, tasks,
    // events, notes.
    EXPECT_EQ(q.Open(now, {}, true).Selected(), kAlarmContacts);
}

TEST_P(AlarmClockTest, ATickUnderAnOpenActionWaitsAndRunsOnceAfterIt)
{
    TAlerter alerter;
    int checks = 0;
    alerter.OnCheck = [&] { ++checks; };
    {
        // The hold lasts until the end of its block, so the braces decide when the waiting check
        // may run.
        TAlerter::THold editor(alerter);
        alerter.CheckAlarms();
        {
            TAlerter::THold nested(alerter); // the editor opened from a jump
            alerter.CheckAlarms();
        }
        // The inner hold has ended but the outer one has not, so the check still waits: only the
        // end of the last hold lets it go.
        EXPECT_EQ(checks, 0);
    }
    // Two ticks came while held, yet one check follows: the alerter remembers that a tick is owed,
    // not how many.
    EXPECT_EQ(checks, 1);
    {
        TAlerter::THold quiet(alerter);
    }
    EXPECT_EQ(checks, 1); // no tick meanwhile: none owed

    // Interval 0 stops the ticks; another switches them on again.
    alerter.Apply({true, true, 0, 0});
    EXPECT_FALSE(alerter.Ticking());
    alerter.Apply({true, true, 3, 0});
    EXPECT_TRUE(alerter.Ticking());
    // The interval is given in minutes: 3 * 60 * 1000 = 180000 milliseconds.
    EXPECT_EQ(alerter.IntervalMs(), 180000);
    // The interval is still 3 here, so being switched off must stop the ticks by itself.
    alerter.SetEnabled(false);
    EXPECT_FALSE(alerter.Ticking());
}

TEST_P(AlarmClockTest, StoredSettingsAndDatesAreHeldToWhatTheWindowAccepts)
{
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    // The rows cover a plain pair, text around or instead of digits, values above the range and
    // values below it. "x5" still gives 5 and a word without digits 0; 500 comes down to 100, 11
    // to 10, and both negatives come up to 0.
    const struct {
        const char *pouse, *delta;
        int interval, ahead;
    } cases[] = {
        {"7", "2", 7, 2}, {"x5", "два", 5, 0}, {"500", "11", 100, 10}, {"-3", "-1", 0, 0},
    };
    // Every round writes to the same two keys, so a case sees only its own values.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pouse);
        tvrx::TIniStorage ini(store, "Common");
        ini.WriteString("iBudPouse", QString::fromUtf8(c.pouse));
        ini.WriteString("iBudDelta", QString::fromUtf8(c.delta));
        const TAlarmSettings s = TAlarmSettings::Load(store);
        EXPECT_EQ(s.interval, c.interval);
        EXPECT_EQ(s.ahead, c.ahead);
    }
    const QDate today(2026, 5, 4);
    tvrx::TIniStorage ini(store, "TfBudilnic");
    // 31 February has the form of a date but is none, and the other text is just a word; both must
    // fall back to the day passed in.
    ini.WriteString("dStart", "31.02.2026");
    ini.WriteString("dEnd", "пусто");
    TAlarmRange r = LoadAlarmRange(store, today);
    EXPECT_EQ(r.start, today);
    EXPECT_EQ(r.end, today);
    EXPECT_FALSE(r.on);
    SaveAlarmRange(store, {true, QDate(2026, 5, 1), QDate(2026, 5, 3)});
    // Read back with the same today, which must not show now that valid dates are stored.
    r = LoadAlarmRange(store, today);
    EXPECT_EQ(r.start, QDate(2026, 5, 1));
    EXPECT_EQ(r.end, QDate(2026, 5, 3));
    EXPECT_TRUE(r.on);
}

// TEST_P bodies run only for the parameters given to their suite; this line supplies them.
MAREL_DB_ENGINES(AlarmClockTest);

} // namespace
} // namespace crm

namespace crm {
namespace {

// Starts from the company database fixture instead of the one above, so the test fills in the
// users, books, contacts and activities itself.
class DemoActivitiesTest : public marel::testing::CompanyDbTest {};

// The demo's first start: the alarm finds something on every page, the
// birthdays window has a colleague and a client, the register its tasks.
TEST_P(DemoActivitiesTest, TheDemoHasSomethingDueOnEveryPage)
{
    srv::installProcedures();
    mrl::db::Database company = db();
    const QDate today(2026, 5, 4);
    srv::FillDemoCompany(company, today);
    // The users come before the contacts and activities, since both fills take the ids returned
    // here. The same fixed day goes to each fill that dates its rows, so what is due does not
    // change with the calendar.
    const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(company, QStringLiteral("chief"), QStringLiteral("clerk"), today);
    srv::FillDemoCrmBooks(company);
    srv::FillDemoCrmContacts(company, users, today);
    srv::FillDemoCrmActivities(company, users, today);

    TCrmOtbors otbors;
    const tvrx::TSecurityRights admin = tvrx::TSecurityRights::Granted(users.admin, {});
    TAlarmQueries q(otbors, company, admin, {}, QStringLiteral("СРЕДНИЙ"));
    // Noon as the due moment takes in reminders set for the morning of the same day.
    const TAlarmQueries::TDue due = q.Open(QDateTime(today, QTime(12, 0)), {}, true);
    for (int page = 0; page < 4; ++page)
        EXPECT_FALSE(due.empty[page]) << page;
    EXPECT_EQ(q.Tasks().recordCount(), 3); // due now, done but reminding, the shared one

    const TBirthdays b = LoadBirthdays(company, users.admin, today);
    // The whole list is compared, so the seller must be the only colleague whose birthday is near;
    // the admin's own id could not appear here in any case.
    EXPECT_EQ(b.staffSoon, QList<int>{users.seller});
    EXPECT_EQ(b.clientsToday.size(), 1);

    TTaskRegister reg(otbors, company, admin, QStringLiteral("СРЕДНИЙ"));
    // The register starts with only the user's own tasks. Switching that off also brings in those
    // the admin set for others, and it must happen before Rebuild, which builds the condition.
    reg.SetOnlyMine(false);
    reg.Rebuild();
    EXPECT_EQ(reg.Rows().recordCount(), 2 + 5); // FillDemoCrmUsers' two and the five above
}

MAREL_DB_ENGINES(DemoActivitiesTest);

} // namespace
} // namespace crm
