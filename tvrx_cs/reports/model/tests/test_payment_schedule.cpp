// The schedule of expected payments and receipts on both engines: rests of
// incoming, outgoing and bill lines on control dates around New Year, an
// organisation with an overdue rest only, a rest below a kopeck, and the
// limit of 366 period columns.

#include "tvrx_cs/reports/model/PaymentSchedule.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Tests store lines with addLine() and read the schedule through build(), which passes on the
// fixture's filter and the chosen period and kinds. What counts is the rest of a line, sum less
// paid, placed by its control date: before the range it is overdue, inside it falls into a period
// column, after it the line is left out.
class PaymentScheduleTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        // Only "A" has an organisation row from the start; a test that needs another name adds it
        // itself.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('A', 'Альфа', 'К')");
        menu.SetEnabled(QStringLiteral("N66"), false);
        // The schedule needs the control-date item to be on. The start of the range, 1 December
        // 2020, is also the border below which a rest counts as overdue.
        menu.SetChecked(QStringLiteral("Nkontrdate"), true);
        values.ControlDateFrom = QDate(2020, 12, 1);
        values.ControlDateTo = QDate(2027, 12, 31);
    }

    // Adds a document with a single line. The counter gives both a number of their own, so a test
    // can call this any number of times. The document date is the same for all and plays no part;
    // the control date is set at 18:00, so the columns have to go by the day and not the moment.
    void addLine(const char *org, const char *kind, const QDate &due, double sum, double paid = 0)
    {
        ++doc;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, CONTRLDATE) VALUES (:n, :k, :o, :d, :c)",
                  {{"n", doc}, {"k", QString::fromUtf8(kind)}, {"o", QString::fromUtf8(org)},
                   {"d", QDateTime(QDate(2020, 1, 1), QTime(9, 0))}, {"c", QDateTime(due, QTime(18, 0))}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, TYPDOCM_PR, DATE_PREDM, SUM_PREDM, SUM_OPL)"
                  " VALUES (:n, :line, 'X', :o, :k, :d, :s, :p)",
                  {{"n", doc}, {"line", doc}, {"o", QString::fromUtf8(org)}, {"k", QString::fromUtf8(kind)},
                   {"d", QDateTime(QDate(2020, 1, 1), QTime(9, 0))}, {"s", sum}, {"p", paid}});
    }

    // Reads the filter anew on each call, so a change to menu or values between two calls shows in
    // the second.
    TScheduleReport build(SchedulePeriod period, bool incoming = true, bool outgoing = true, bool bills = true)
    {
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        TScheduleOptions o;
        o.period = period;
        o.incoming = incoming;
        o.outgoing = outgoing;
        o.bills = bills;
        return BuildPaymentSchedule(db(), in, o);
    }

    TFilterMenuState menu;
    TOtborValues values;
    int doc = 0;
};

QStringList scheduleCaptions(const TScheduleReport &r)
{
    QStringList out;
    for (const TScheduleColumn &c : r.columns)
        out << c.caption;
    return out;
}

// Layout of the text: organisation, overdue, one cell per column, total. "Альфа|0|3|4|8|16|31"
// therefore has four columns.
QString scheduleLine(const TScheduleRow &row)
{
    QStringList cells{row.org, QString::number(row.overdue)};
    for (double v : row.cells)
        cells << QString::number(v);
    cells << QString::number(row.total);
    return cells.join(QLatin1Char('|'));
}

TEST_P(PaymentScheduleTest, PeriodsOfDifferentYearsNeverShareAColumn)
{
    // The sums are powers of two, so each cell tells exactly which lines it holds: 3 is 1 + 2, the
    // two days of week 53, and 6 is 2 + 4, the two days of January 2021.
    addLine("A", "Р", QDate(2020, 12, 31), 1);
    addLine("A", "Р", QDate(2021, 1, 3), 2);
    addLine("A", "Р", QDate(2021, 1, 4), 4);
    addLine("A", "Р", QDate(2024, 12, 30), 8);
    addLine("A", "Р", QDate(2025, 1, 15), 16);
    // Periods without a line get no column: nothing stands between January 2021 and December 2024.
    const struct {
        SchedulePeriod period;
        QStringList captions;
        QString row;
    } cases[] = {
        // ISO weeks: the last days of 2020 and 3 January 2021 are week 53
        // of 2020; 30 December 2024 is week 1 of 2025.
        {SchedulePeriod::Weeks, {"53 нед.2020", "1 нед.2021", "1 нед.2025", "3 нед.2025"}, "Альфа|0|3|4|8|16|31"},
        {SchedulePeriod::Months, {"12.2020", "01.2021", "12.2024", "01.2025"}, "Альфа|0|1|6|8|16|31"},
        {SchedulePeriod::Quarters, {"4 кв.2020", "1 кв.2021", "4 кв.2024", "1 кв.2025"}, "Альфа|0|1|6|8|16|31"},
        {SchedulePeriod::Years, {"2020", "2021", "2024", "2025"}, "Альфа|0|1|6|8|16|31"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.captions.join(' ').toStdString());
        const TScheduleReport r = build(c.period);
        ASSERT_EQ(r.status, ScheduleStatus::Ok);
        EXPECT_EQ(scheduleCaptions(r), c.captions);
        // Guards the access to the first row below.
        ASSERT_EQ(r.rows.size(), 1);
        EXPECT_EQ(scheduleLine(r.rows[0]), c.row);
    }
}

TEST_P(PaymentScheduleTest, KindsSignsOverdueRestsAndTotals)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('B', 'Бета', 'Т')");
    // Outgoing "Р" and bills "С" come in with a plus, incoming "П" with a minus. On 1 March "A"
    // has 60 + 10 = 70, on 2 March -5, in all 65. The rest of 20 - 19.995 = 0.005 gives no column
    // for 3 March, and the line of 2028 appears nowhere.
    addLine("A", "Р", QDate(2021, 3, 1), 100, 40);  // 60 to receive
    addLine("A", "С", QDate(2021, 3, 1), 10);
    addLine("A", "П", QDate(2021, 3, 2), 5);        // 5 to pay
    addLine("B", "П", QDate(2020, 11, 1), 30);      // overdue only
    addLine("C", "Р", QDate(2021, 3, 2), 7);        // no organisation row: its code
    addLine("A", "Р", QDate(2021, 3, 3), 20, 19.995); // below a kopeck
    addLine("A", "Р", QDate(2028, 1, 1), 99);       // after the range
    // The columns depend on the chosen kinds: with incoming alone 1 March disappears and one
    // column is left. "B" has no cell filled but keeps its row for the overdue -30.
    const struct {
        const char *what;
        bool in, out, bills;
        QStringList rows;
    } cases[] = {
        {"all", true, true, true, {"Альфа|0|70|-5|65", "Бета|-30|0|0|-30", "C|0|0|7|7", "ИТОГО|-30|70|2|42"}},
        {"incoming alone: only negative sums", true, false, false, {"Альфа|0|-5|-5", "Бета|-30|0|-30", "ИТОГО|-30|-5|-35"}},
        {"outgoing and bills", false, true, true, {"Альфа|0|70|0|70", "C|0|0|7|7", "ИТОГО|0|70|7|77"}},
        {"incoming and bills", true, false, true, {"Альфа|0|10|-5|5", "Бета|-30|0|0|-30", "ИТОГО|-30|10|-5|-25"}},
        {"bills alone", false, false, true, {"Альфа|0|10|10", "ИТОГО|0|10|10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TScheduleReport r = build(SchedulePeriod::Days, c.in, c.out, c.bills);
        ASSERT_EQ(r.status, ScheduleStatus::Ok);
        QStringList rows;
        for (const TScheduleRow &row : r.rows)
            rows << scheduleLine(row);
        // The totals are held apart from the rows; adding them as the last line lets one
        // comparison cover both. For all kinds that is 65 - 30 + 7 = 42.
        rows << scheduleLine(r.totals);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_P(PaymentScheduleTest, RefusalsAndTheColumnLimit)
{
    // No documents are stored yet. The two refusals that follow are still told apart from an empty
    // result, so they do not depend on any data being found.
    EXPECT_EQ(build(SchedulePeriod::Days).status, ScheduleStatus::Empty);
    EXPECT_EQ(build(SchedulePeriod::Days, false, false, false).status, ScheduleStatus::NoDocumentKinds);
    menu.SetChecked(QStringLiteral("Nkontrdate"), false);
    EXPECT_EQ(build(SchedulePeriod::Days).status, ScheduleStatus::NoControlDate);
    menu.SetChecked(QStringLiteral("Nkontrdate"), true);

    // One write transaction for all 732 inserts, committed before the schedule is read.
    mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
    // 2021 has 365 days, so the last of these dates is 1 January 2022.
    for (int i = 0; i < 366; ++i)
        addLine("A", "Р", QDate(2021, 1, 1).addDays(i), 1);
    tx.commit();
    TScheduleReport r = build(SchedulePeriod::Days);
    EXPECT_EQ(r.status, ScheduleStatus::Ok);
    EXPECT_EQ(r.columns.size(), 366);
    // A new day makes the 367th column, one above the limit.
    addLine("A", "Р", QDate(2022, 6, 1), 1);
    EXPECT_EQ(build(SchedulePeriod::Days).status, ScheduleStatus::TooManyPeriods);
    // The limit counts columns and not lines: the same data by months needs only twelve for 2021,
    // plus January and June 2022.
    EXPECT_EQ(build(SchedulePeriod::Months).columns.size(), 14);
}

MAREL_DB_ENGINES(PaymentScheduleTest);

} // namespace
