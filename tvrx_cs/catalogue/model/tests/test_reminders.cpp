// Goods reminders: the list by mode, the writes of a merged group as a
// whole, the copy to the marked articles, the warning of yesterday's ends
// and the highlight.

#include "tvrx_cs/catalogue/model/Reminders.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "platform/db/Query.h"

#include <gtest/gtest.h>

namespace {

using tvrx::ExpiryState;
using tvrx::ReminderRow;
using tvrx::RmndListState;
using tvrx::RmndMode;

// Passed as today wherever a function needs the date, so the results do not depend on the clock.
const QDate kDay(2026, 3, 10);

class RemindersTest : public goodstest::GoodsExtrasDbTest {
protected:
    // InsertReminder writes the new id back into the row, which is why it is read after the call.
    // The default warehouses are the same for all reminders, so they never keep two of them from
    // merging.
    int addReminder(const QString &article, const QString &text, const QDate &first, const QDate &last,
                    const QString &warehouses = QStringLiteral("1,2"))
    {
        ReminderRow r{{}, article, first, last, text, warehouses};
        tvrx::InsertReminder(db(), r);
        return r.id.toInt();
    }
    // Responses go straight into their table and are tied to a reminder by its id alone.
    void addResponse(int reminder, const QString &text)
    {
        goodstest::insertInto(db(), "SCL_RM_COMM", {{"ID_RMND", reminder}, {"C_DATE", kDay}, {"COMM_TEXT", text}});
    }
    // The built statement runs as a subquery, so only article and text are compared. No order is
    // asked for, so a caller expecting several rows has to sort them.
    QString listed(const RmndListState &s, const QString &where = {}, const mrl::db::Params &params = {})
    {
        const tvrx::RmndStatement st = tvrx::BuildReminderQuery(db().dialect(), s, kDay, where, params, {});
        return rowsOf(QStringLiteral("SELECT ARTIC, RM_TEXT FROM (") + st.sql + QStringLiteral(") x"), st.params);
    }
};

// With today at 10 March, "ended" has its last day on the 9th and drops out of the active list,
// "today" ends on the 10th and stays, and "open" has no last day and stays too.
TEST_P(RemindersTest, TheListShowsItsModeAndKeepsTodaysRemindersActive)
{
    addReminder(QStringLiteral("A1"), QStringLiteral("ended"), kDay.addDays(-10), kDay.addDays(-1));
    addReminder(QStringLiteral("A1"), QStringLiteral("today"), kDay.addDays(-10), kDay);
    addReminder(QStringLiteral("A1"), QStringLiteral("open"), kDay.addDays(-10), QDate());
    addReminder(QStringLiteral("A2"), QStringLiteral("later"), kDay.addDays(-5), kDay.addDays(5));
    addReminder(QStringLiteral("C1"), QStringLiteral("later"), kDay.addDays(-5), kDay.addDays(5));
    // The third article holds a quote and matches no row: it must neither break the statement nor
    // change the result.
    const QStringList marked = {QStringLiteral("A2"), QStringLiteral("C1"), QStringLiteral("x'y")};
    const struct {
        // The second field of the state adds ended reminders to the list. An empty list of marked
        // articles gives no rows, not all rows. In merged mode the article is replaced by a count:
        // "later" of A2 and C1 share text, days and warehouses and become "<2>", while a single
        // reminder shows "<1>".
        RmndListState state;
        const char *rows;
    } cases[] = {
        {{RmndMode::Article, true, QStringLiteral("A1"), {}}, "A1 ended | A1 open | A1 today"},
        {{RmndMode::Article, false, QStringLiteral("A1"), {}}, "A1 open | A1 today"},
        {{RmndMode::Marked, false, QStringLiteral("A1"), marked}, "A2 later | C1 later"},
        {{RmndMode::Marked, true, QStringLiteral("A1"), {}}, ""},
        {{RmndMode::Merged, false, {}, {}}, "<1> open | <1> today | <2> later"},
    };
    for (const auto &c : cases) {
        // Empty parts are skipped so that a result without rows gives an empty list. Sorting makes
        // the comparison independent of the order the engine returns.
        QStringList rows = listed(c.state).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
        rows.sort();
        EXPECT_EQ(rows.join(QStringLiteral(" | ")), QString::fromUtf8(c.rows)) << tvrx::ReminderListCaption(c.state).toStdString();
    }
    // The caller's own condition and parameter are applied on top of the mode, here leaving one of
    // five reminders.
    EXPECT_EQ(listed({RmndMode::All, true, {}, {}}, QStringLiteral("RM_TEXT = :rm_art"), {{"rm_art", QStringLiteral("ended")}}),
              QStringLiteral("A1 ended"));
}

TEST_P(RemindersTest, AMergedReminderIsCorrectedAndDeletedForEveryArticle)
{
    const int a = addReminder(QStringLiteral("A1"), QStringLiteral("Акция"), kDay, kDay.addDays(7));
    const int b = addReminder(QStringLiteral("A2"), QStringLiteral("Акция"), kDay, kDay.addDays(7));
    // Same text and first day, but the last day is one later, which keeps this reminder out of the
    // group. It is the control row for every step below.
    const int other = addReminder(QStringLiteral("C1"), QStringLiteral("Акция"), kDay, kDay.addDays(8));
    addResponse(a, QStringLiteral("звонил"));
    addResponse(b, QStringLiteral("писал"));
    addResponse(other, QStringLiteral("чужой"));
    // A merged row has no id, and its article is only the count, so the group is found by its
    // days, text and warehouses. These must match what is stored exactly.
    const ReminderRow group{{}, QStringLiteral("<2>"), kDay, kDay.addDays(7), QStringLiteral("Акция"), QStringLiteral("1,2")};
    // The responses of both members are gathered, so the count is 2; the one on the C1 reminder is
    // left out.
    const tvrx::RmndStatement responses = tvrx::BuildResponsesQuery(group, true);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM (") + responses.sql + QStringLiteral(") x"), responses.params),
              QStringLiteral("2"));
    ReminderRow now = group;
    now.text = QStringLiteral("Акция до конца месяца");
    // The old row finds the members and the new one gives the values; the result is the number of
    // reminders changed.
    EXPECT_EQ(tvrx::UpdateReminder(db(), group, now, true), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC, RM_TEXT FROM SCL_RMND ORDER BY ARTIC")),
              QStringLiteral("A1 Акция до конца месяца | A2 Акция до конца месяца | C1 Акция"));
    // Deleting takes the corrected row, because the stored text has changed and the old one would
    // match nothing.
    EXPECT_EQ(tvrx::DeleteReminder(db(), now, true), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC FROM SCL_RMND")), QStringLiteral("C1"));
    // Responses go together with their reminders; the one left belongs to C1.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COMM_TEXT FROM SCL_RM_COMM")), QStringLiteral("чужой"));
    // A group that is already gone is no error: the count is just 0.
    EXPECT_EQ(tvrx::DeleteReminder(db(), now, true), 0);
}

// Both reminders agree in everything but the article, so they would merge. With the last argument
// false only the row with the given id may change.
TEST_P(RemindersTest, OneReminderIsCorrectedAndDeletedAlone)
{
    const int a = addReminder(QStringLiteral("A1"), QStringLiteral("t"), kDay, kDay);
    addReminder(QStringLiteral("A2"), QStringLiteral("t"), kDay, kDay);
    addResponse(a, QStringLiteral("r"));
    const ReminderRow old{a, QStringLiteral("A1"), kDay, kDay, QStringLiteral("t"), QStringLiteral("1,2")};
    ReminderRow now = old;
    // A null last day is written as NULL, which makes the reminder open-ended.
    now.lastDay = QVariant();
    EXPECT_EQ(tvrx::UpdateReminder(db(), old, now, false), 1);
    // Only the start of the text is compared: "A1 - " shows the cleared date, and the date of A2
    // that follows has a text form that depends on the engine.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC, COALESCE(CAST(L_DATE AS VARCHAR(30)), '-') FROM SCL_RMND ORDER BY ARTIC"))
                  .left(5),
              QStringLiteral("A1 - "));
    EXPECT_EQ(tvrx::DeleteReminder(db(), now, false), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC FROM SCL_RMND")), QStringLiteral("A2"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT COUNT(*) FROM SCL_RM_COMM")), QStringLiteral("0"));
}

// Of the five articles given, A1 is the reminder's own, ZZ is unknown and C1 comes twice, which
// leaves C1 and A2 and a count of 2.
TEST_P(RemindersTest, ACopyGoesToEachMarkedArticleOfTheCatalogueButItsOwn)
{
    ReminderRow r{{}, QStringLiteral("A1"), kDay, QVariant(), QStringLiteral("Проверить срок"), QStringLiteral("1")};
    tvrx::InsertReminder(db(), r);
    // A1 stands in two warehouses, so does nothing more than once; ZZ is no article.
    EXPECT_EQ(tvrx::CopyReminderToArticles(db(), r,
                                           {QStringLiteral("A1"), QStringLiteral("C1"), QStringLiteral("ZZ"),
                                            QStringLiteral("C1"), QStringLiteral("A2")}),
              2);
    // The filter on L_DATE also shows that the open end was copied; the three rows are the
    // original and its two copies.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT ARTIC, RM_TEXT, SCL_IDS FROM SCL_RMND WHERE L_DATE IS NULL ORDER BY ARTIC")),
              QStringLiteral("A1 Проверить срок 1 | A2 Проверить срок 1 | C1 Проверить срок 1"));
}

// Only a last day of exactly yesterday counts: 9 March is named, while 10 March and 8 March are
// not. The articles come out sorted, although A2 was added first.
TEST_P(RemindersTest, FullAccessUsersAreWarnedOfYesterdaysEnds)
{
    addReminder(QStringLiteral("A2"), QStringLiteral("y"), kDay.addDays(-9), kDay.addDays(-1));
    addReminder(QStringLiteral("A1"), QStringLiteral("y"), kDay.addDays(-9), kDay.addDays(-1));
    addReminder(QStringLiteral("C1"), QStringLiteral("today"), kDay.addDays(-9), kDay);
    addReminder(QStringLiteral("C2"), QStringLiteral("before"), kDay.addDays(-9), kDay.addDays(-2));
    EXPECT_EQ(tvrx::EndedRemindersWarning(db(), kDay), QStringLiteral("Закончилось действие напоминаний для арт. A1, A2"));
    // Asked on 5 March, the warning looks for ends on the 4th, and there are none.
    EXPECT_TRUE(tvrx::EndedRemindersWarning(db(), kDay.addDays(-5)).isEmpty());
    // Sixty more articles, B000 to B059, take about six characters each with their separators,
    // well past the limit, so the text must be cut to 255 characters.
    for (int i = 0; i < 60; ++i)
        addReminder(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("y"), kDay, kDay.addDays(-1));
    EXPECT_EQ(tvrx::EndedRemindersWarning(db(), kDay).size(), 255);
    EXPECT_TRUE(tvrx::ScladRmndExists(db()));
    EXPECT_TRUE(tvrx::IsFullAccessUser(db())); // the test's connection owns the database
}

MAREL_DB_ENGINES(RemindersTest);

// The last day itself counts as ending and not yet ended. A time of day is ignored, so 18:00 on
// that day gives the same answer, and a reminder without a last day has no state.
TEST(ReminderRules, ColoursAndCaptions)
{
    EXPECT_EQ(tvrx::ReminderExpiryOf(kDay, kDay), ExpiryState::Ending);
    EXPECT_EQ(tvrx::ReminderExpiryOf(QDateTime(kDay, QTime(18, 0)), kDay), ExpiryState::Ending);
    EXPECT_EQ(tvrx::ReminderExpiryOf(kDay.addDays(-1), kDay), ExpiryState::Ended);
    EXPECT_EQ(tvrx::ReminderExpiryOf(kDay.addDays(1), kDay), ExpiryState::None);
    EXPECT_EQ(tvrx::ReminderExpiryOf(QVariant(), kDay), ExpiryState::None);
    // The suffix "(акт.)" appears when ended reminders are left out; merged mode is marked
    // "(разные)".
    const struct {
        RmndListState state;
        const char *caption;
    } cases[] = {
        {{RmndMode::Article, true, QStringLiteral("10001"), {}}, "Напоминания арт.10001"},
        {{RmndMode::Marked, false, {}, {}}, "Напоминания отмеченных товаров (акт.)"},
        {{RmndMode::All, false, {}, {}}, "Напоминания всех товаров (акт.)"},
        {{RmndMode::Merged, true, {}, {}}, "Напоминания всех товаров (разные)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::ReminderListCaption(c.state), QString::fromUtf8(c.caption));
}

} // namespace
