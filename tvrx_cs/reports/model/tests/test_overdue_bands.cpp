// Buyers' debts by overdue bands on both engines: invoices 7, 8, 365 and
// 366 whole days past their control date, one due earlier today and one
// later today, a partly paid one; an organisation that paid in advance and
// one whose balance is exactly zero. Each band's drill-down sums to its cell.

#include "tvrx_cs/reports/model/OverdueBands.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// A fixed noon passed to the loaders in place of the clock, so that eight in the morning is
// already past and six in the evening still to come on the same day.
const QDateTime kBandsNow(QDate(2026, 6, 15), QTime(12, 0));

// Seeds three organisations with one-line documents and two payments. The inputs point at this
// fixture's menu and values, so a test changes the filters there without rebuilding them.
class OverdueBandsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        for (const char *code : {"A1", "B2", "C3"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES (:c, :n, 'К')",
                      {{"c", QString::fromLatin1(code)}, {"n", QStringLiteral("Орг ") + QString::fromLatin1(code)}});
        const QDateTime today8(kBandsNow.date(), QTime(8, 0)), today18(kBandsNow.date(), QTime(18, 0));
        // Nine in the morning is before the fixed noon, so each such invoice is n days and three
        // hours past its date, which counts as n whole days.
        auto daysAgo = [](int n) { return QDateTime(kBandsNow.date().addDays(-n), QTime(9, 0)); };
        const struct {
            const char *kind, *org;
            QDateTime control;
            // The paid part reduces what is unpaid on the invoice, 100 - 30 = 70 for the first
            // one, but is not a payment document and leaves the balance alone.
            double sum, paid;
        } docs[] = {
            {"Р", "A1", daysAgo(7), 100, 30}, {"Р", "A1", daysAgo(8), 200, 0},   {"Р", "A1", daysAgo(365), 300, 0},
            {"Р", "A1", daysAgo(366), 400, 0}, {"Р", "A1", today8, 50, 0},       {"Р", "A1", today18, 60, 0},
            {"П", "A1", daysAgo(30), 10, 0},   {"Р", "B2", daysAgo(20), 100, 0}, {"Р", "C3", daysAgo(40), 100, 0},
        };
        int id = 0;
        // Ids follow the table's order and serve as the document numbers that the drill-down test
        // expects.
        for (const auto &d : docs) {
            ++id;
            // The document date is ten days before the control date, so ordering by either gives
            // the same sequence.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, N_PLAT_POR, DOPN_SCHET, SUM_POR,"
                      " CONTRLDATE, ID_SCLAD, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :k, :o, :d, :id, 'а', :s, :c, 1, :b, :b, :b, :b, :b, :b, :b)",
                      {{"id", id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromLatin1(d.org)},
                       {"d", d.control.addDays(-10)}, {"s", d.sum}, {"c", d.control}, {"b", false}});
            // The paid amount is stored on the movement line, while the header has the full sum
            // alone.
            db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NAME_PREDM, TYPDOCM_PR, ORG_PREDM, SUM_PREDM, SUM_OPL, ID_SCLAD,"
                      " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                      " VALUES (:id, :id, 'A', :k, :o, :s, :p, 1, :b, :b, :b, :b, :b, :b)",
                      {{"id", id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromLatin1(d.org)}, {"s", d.sum},
                       {"p", d.paid}, {"b", false}});
        }
        const struct {
            const char *org;
            double sum;
        } payments[] = {{"B2", 150}, {"C3", 100}};
        // Ids run on from the documents. B2 pays 150 against an invoice of 100, which leaves -50;
        // C3 pays exactly its 100, which leaves zero.
        for (const auto &p : payments) {
            ++id;
            db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, ORG_PREDM, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL,"
                      " STND_UCHET, UCHET_MOVE, OTMETKA, SUM_POR, ID_SCLAD)"
                      " VALUES (:id, :id, :o, :d, :t, :f, :f, :f, :f, :f, :s, 1)",
                      {{"id", id}, {"o", QString::fromLatin1(p.org)}, {"d", kBandsNow.addDays(-1)}, {"t", true},
                       {"f", false}, {"s", p.sum}});
        }
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
    }

    TFilterMenuState menu;
    TOtborValues values;
    TJournalFilterInputs in;
};

TEST(OverdueBandFields, TheColumnNameCarriesTheBand)
{
    const struct {
        const char *field;
        bool valid;
        // -1 means no limit on that side. OLD_DEBT and CUR_DEBT both give -1 and -1, so the valid
        // flag alone tells the band of all overdue debt from a column that is no band.
        int low, high;
    } cases[] = {{"OLD_DEBT", true, -1, -1},     {"OLD_DEBT_1_7", true, 1, 7},    {"OLD_DEBT_8_14", true, 8, 14},
                 {"OLD_DEBT_91_365", true, 91, 365}, {"OLD_DEBT_365_UP", true, 365, -1}, {"CUR_DEBT", false, -1, -1},
                 {"N_USER", false, -1, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const TOverdueBand b = OverdueBandOfField(QString::fromLatin1(c.field));
        EXPECT_EQ(b.valid, c.valid);
        EXPECT_EQ(b.low, c.low);
        EXPECT_EQ(b.high, c.high);
    }
}

TEST_P(OverdueBandsTest, BandsCountWholeDaysAndTheDrillDownSumsToEachCell)
{
    const QList<TOverdueBandRow> rows = LoadOverdueBands(db(), in, kBandsNow);
    // C3's balance is exactly zero: not listed; B2 paid in advance and is.
    ASSERT_EQ(rows.size(), 2);
    // Indexing relies on the size check above, which ends the test if it fails.
    const TOverdueBandRow &a = rows[0], &b = rows[1];
    EXPECT_EQ(a.code.toStdString(), "A1");
    EXPECT_EQ(b.code.toStdString(), "B2");
    // Every invoice and the receipt are in the balance, the one due later
    // today too; the one due this morning is overdue but in no band.
    EXPECT_DOUBLE_EQ(a.current, 1100);
    // The first cell is all overdue debt: 70 + 200 + 300 + 400 + 50 = 1020. The bands add up to
    // 970, as the 50 due this morning is not yet a whole day late. The invoice of exactly 365 days
    // is in the sixth cell and the one of 366 in the seventh. The balance of 1100 is invoices of
    // 1110 less the receipt of 10.
    const std::array<double, 7> bandsA{1020, 70, 200, 0, 0, 300, 400};
    EXPECT_EQ(a.overdue, bandsA);
    EXPECT_DOUBLE_EQ(b.current, -50);
    // The payment lowers the balance but not the overdue debt: the invoice of 20 days stays in its
    // band at the full 100.
    const std::array<double, 7> bandsB{100, 0, 0, 100, 0, 0, 0};
    EXPECT_EQ(b.overdue, bandsB);

    // The names must be in the same order as the cells of overdue, since one index is used for
    // both.
    const QStringList fields = OverdueBandFields();
    for (const TOverdueBandRow &r : rows)
        for (qsizetype i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE((r.code + QLatin1Char(' ') + fields[i]).toStdString());
            double sum = 0;
            // Gets the same moment as the bands did; with another one an invoice near a limit
            // could move to a different band and the sums would part.
            for (const TOverdueInvoice &inv : LoadOverdueInvoices(db(), in, r.code, OverdueBandOfField(fields[i]), kBandsNow))
                sum += inv.unpaid;
            EXPECT_DOUBLE_EQ(sum, r.overdue[i]);
        }
    // "Долг просроч." lists every unpaid invoice whose control date has
    // passed, oldest document first.
    const QList<TOverdueInvoice> all = LoadOverdueInvoices(db(), in, QStringLiteral("A1"), OverdueBandOfField("OLD_DEBT"), kBandsNow);
    QStringList numbers;
    for (const TOverdueInvoice &inv : all)
        numbers << inv.number + inv.extra;
    // Document 4 has the oldest date and 5 the newest. Number 6 is missing because it is due this
    // evening, and 7 because it is a receipt.
    EXPECT_EQ(numbers.join(QLatin1Char(' ')).toStdString(), "4а 3а 2а 1а 5а");
}

TEST_P(OverdueBandsTest, OrganisationFiltersAndQuotedValuesAreBound)
{
    const struct {
        const char *what, *code;
        bool exact;
        // The exact case finds A1 from a lower-case a1, so letter case is ignored. The percent
        // sign and underscore find nothing, though as wildcards they would match every code.
        int rows;
    } cases[] = {{"exact", "a1", true, 1}, {"contains", "2", false, 1}, {"a quote", "A'1", false, 0},
                 {"a percent sign", "%", false, 0}, {"an underscore", "_", false, 0}};
    // Turns on the organisation filter, without which the values set below would not narrow the
    // list.
    menu.SetChecked(QStringLiteral("N38"), true);
    values.OrgShortName = true; // the code alone
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        values.OrgCode = QString::fromUtf8(c.code);
        values.OrgExact = c.exact;
        EXPECT_EQ(LoadOverdueBands(db(), in, kBandsNow).size(), c.rows);
        // The drill-down takes a whole code in its stored case, so even a1 and 2, which do find a
        // row in the bands, list no invoices here.
        EXPECT_TRUE(LoadOverdueInvoices(db(), in, values.OrgCode, OverdueBandOfField("OLD_DEBT"), kBandsNow).isEmpty());
    }
    EXPECT_EQ(OverdueInvoicesCaption(QStringLiteral("A1"), QStringLiteral("Менее недели")).toStdString(),
              "Накладные, организ. \"A1\", Менее недели");
}

MAREL_DB_ENGINES(OverdueBandsTest);

} // namespace
