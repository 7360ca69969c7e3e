// Liquid assets on both engines over a small company: an organisation the
// firm owes in two CRM groups, debtors by documents and by the card debt, a
// balance of zero, goods with receipts and shipments, goods with bills
// only, goods of a kind whose stock is not shown and a value that rounds
// to nothing; each figure against the test's own arithmetic.

#include "tvrx_cs/reports/model/LiquidAssets.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Compares debts, stock and the resulting liquid assets with sums done by hand for the ends of
// February, March and April 2026. The fixture books the documents and goods once; the tests then
// move the report date, and the expected figures differ by just what was booked in between. Debts
// and stock are checked first, as lists and as totals, because the monthly figure is built from
// them: stock plus what is owed to the firm less what the firm owes. The growth in percent also
// has a test that needs no database.
QDateTime assetsAt(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(11, 0));
}

class LiquidAssetsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        // The last figure is the debt on the partner's card. For O3 it cancels the receipt of 200,
        // so O3 must show up on neither side; O4 has no documents and owes by its card alone.
        const struct {
            const char *code, *name;
            double card;
        } partners[] = {{"O1", "Поставщик", 0}, {"O2", "Покупатель", 0}, {"O3", "Ноль", 200}, {"O4", "Карта", 300}};
        for (const auto &p : partners)
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ, DOLG) VALUES (:c, :n, 'К', :d)",
                      {{"c", QString::fromUtf8(p.code)}, {"n", QString::fromUtf8(p.name)}, {"d", p.card}});
        // O1 is the one partner with CRM groups; the others are listed with an empty group.
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('O1')");
        // The link takes the highest group number, so it has to follow the insert of its own group
        // directly.
        for (const char *group : {"Опт", "Сеть"}) {
            db().exec("INSERT INTO CRM_GROUPS (GR_PARENT_ID, GR_DESCR) VALUES (-1, :g)", {{"g", QString::fromUtf8(group)}});
            db().exec("INSERT INTO CRM_GROUP_LINKS (GL_PL_N_USER, GL_GR_ID) VALUES ('O1', (SELECT MAX(GR_ID) FROM CRM_GROUPS))");
        }
        // The documents carry a time of 11:00. Number 5 therefore counts on 31 March only if that
        // day is taken whole and not up to midnight at its start.
        const struct {
            int id;
            const char *kind, *org;
            QDateTime date;
            double sum;
        } docs[] = {{1, "П", "O1", assetsAt(2026, 2, 10), 1000},
                    {2, "Р", "O2", assetsAt(2026, 2, 12), 1500},
                    {3, "П", "O3", assetsAt(2026, 2, 14), 200},
                    {4, "С", "O2", assetsAt(2026, 2, 15), 999}, // a bill owes nothing
                    {5, "Р", "O2", assetsAt(2026, 3, 31), 100}, // the report date's last day
                    {6, "Р", "O2", assetsAt(2026, 4, 1), 7000}}; // after it
        for (const auto &d : docs)
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, SUM_POR, ID_SCLAD)"
                      " VALUES (:id, :k, :o, :d, :s, :w)",
                      {{"id", d.id}, {"k", QString::fromUtf8(d.kind)}, {"o", QString::fromUtf8(d.org)}, {"d", d.date},
                       {"s", d.sum}, {"w", w1}});
        // Paid out to O1 on 5 March, it brings the firm's debt down from 1000 to 400, which sets
        // the February figure apart from the March one.
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, DATE_P_POR, TYPE_POR, ORG_PREDM, SUM_POR, ID_SCLAD)"
                  " VALUES (1, :d, :t, 'O1', 600, :w)",
                  {{"d", assetsAt(2026, 3, 5)}, {"t", false}, {"w", w1}});

        // Goods of this kind keep no visible stock; A3 uses it, and its opening 100 and receipt of
        // 40 must not appear in the results.
        db().exec("INSERT INTO TIP_TOVR (SIGNIFIC, SHOW_OSTATOK) VALUES ('УСЛ', :f)", {{"f", false}});
        const struct {
            const char *code;
            int warehouse;
            const char *group, *kind;
            double opening, price;
        } goods[] = {{"A1", w1, "Бакалея", nullptr, 10, 5},  // 50 at the start
                     {"A2", w1, "Бакалея", nullptr, 2, 10},  // bills only: its 20 stays
                     {"A3", w1, "Бакалея", "УСЛ", 100, 1},   // a service: no stock
                     {"A4", w2, "Напитки", nullptr, 0, 0},   // 0.004 in all
                     {"A5", w2, "Бакалея", nullptr, 1, 7}};
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, TIP_TOVR, NACH_KOLCH, UCHET_0_C)"
                      " VALUES (:c, :w, :nm, :g, :t, :o, :p)",
                      {{"c", QString::fromUtf8(g.code)}, {"nm", QString::fromUtf8(g.code)}, {"w", g.warehouse}, {"g", QString::fromUtf8(g.group)},
                       {"t", g.kind ? QVariant(QString::fromUtf8(g.kind)) : QVariant()}, {"o", g.opening}, {"p", g.price}});
        // Dates on both sides of 31 March let one set of lines serve several report dates: the
        // receipt of 1000 on 2 April counts without a date but not at the end of March.
        const struct {
            const char *code;
            int warehouse;
            const char *kind;
            QDateTime date;
            double sum;
        } lines[] = {{"A1", w1, "П", assetsAt(2026, 2, 10), 100}, {"A1", w1, "Р", assetsAt(2026, 3, 12), 30},
                     {"A1", w1, "П", assetsAt(2026, 4, 2), 1000},  {"A2", w1, "С", assetsAt(2026, 2, 15), 500},
                     {"A3", w1, "П", assetsAt(2026, 2, 1), 40},    {"A4", w2, "П", assetsAt(2026, 2, 1), 0.004}};
        // Starts above the documents 1 to 6, so that the numbers from 101 on do not clash with
        // them.
        int no = 100;
        for (const auto &l : lines) {
            // The header is entered as a bill without an organisation, so it adds no debt; the
            // kind that moves the stock stands on the line.
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR, ID_SCLAD) VALUES (:n, 'С', :d, :w)",
                      {{"n", no + 1}, {"d", l.date}, {"w", l.warehouse}});
            // Values in braces are evaluated from left to right, so the number goes up first and
            // the line number after it gets the same new value, 101 for the first line.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, SUM_UCHET)"
                      " VALUES (:n, :line, :c, :w, :k, :d, :s)",
                      {{"n", ++no}, {"line", no}, {"c", QString::fromUtf8(l.code)}, {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)},
                       {"d", l.date}, {"s", l.sum}});
        }
        values.DateFrom = QDate(2026, 3, 1);
        values.DateTo = QDate(2026, 3, 31);
    }

    // The result holds pointers to the menu and the values of the fixture. A later change to them
    // is therefore seen through inputs made earlier, but the date switch is set at the moment of
    // this call.
    TJournalFilterInputs inputs(bool dateFilter)
    {
        menu.SetEnabled(QStringLiteral("N66"), dateFilter);
        TJournalFilterInputs in;
        in.dialect = &db().dialect();
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        return in;
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

QStringList assetDebtLines(const QList<TAssetDebtRow> &rows)
{
    QStringList out;
    for (const TAssetDebtRow &r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.code, r.group, QString::number(r.sum, 'f', 2));
    return out;
}

QStringList assetStockLines(const QList<TAssetStockRow> &rows)
{
    QStringList out;
    for (const TAssetStockRow &r : rows)
        out << QStringLiteral("%1|%2|%3").arg(r.warehouse, r.group, QString::number(r.sum, 'f', 2));
    return out;
}

TEST_P(LiquidAssetsTest, DebtTabsListEachSideByGroupAndCountEachOrganisationOnceInTotals)
{
    // O1: receipts 1000 less 600 paid out; O2: 1500 shipped (+100 by the
    // end of March, +7000 after it); O3: 200 received less its card 200;
    // O4: the card debt alone.
    const std::optional<QDate> march = QDate(2026, 3, 31), february = QDate(2026, 2, 28);
    // Without a date O2 owes 1500 + 100 + 7000 = 8600; at the end of March the 7000 of 1 April
    // drops out and 1600 remains. The order follows the names, Карта before Покупатель, and not
    // the codes.
    const struct {
        const char *what;
        bool ours;
        std::optional<QDate> date;
        QStringList rows;
        double total;
    } cases[] = {
        {"our debts, no date: once per CRM group", true, std::nullopt, {"O1|Опт|400.00", "O1|Сеть|400.00"}, 400},
        {"organisations' debts, no date", false, std::nullopt, {"O4||300.00", "O2||8600.00"}, 8900},
        {"organisations' debts at the end of March", false, march, {"O4||300.00", "O2||1600.00"}, 1900},
        {"our debts before the payment", true, february, {"O1|Опт|1000.00", "O1|Сеть|1000.00"}, 1000},
    };
    // The date filter stays off, so the date given in the case is the sole limit.
    const TJournalFilterInputs in = inputs(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assetDebtLines(LoadAssetDebts(db(), in, c.ours, c.date, 2)), c.rows);
        // The list shows O1 once in each of its two groups, 400 and 400, but the total must be 400
        // and not 800.
        EXPECT_DOUBLE_EQ(AssetDebtTotal(db(), in, c.ours, c.date, 2), c.total);
    }
}

TEST_P(LiquidAssetsTest, StockKeepsOpeningsOfGoodsWithoutCountedLinesAndLeavesHiddenKindsOut)
{
    const TJournalFilterInputs in = inputs(false);
    // A1 50 + 100 - 30 (+1000 after March), A2 20, A5 7; A3 is a service
    // and A4's 0.004 rounds to nothing but counts in the total.
    EXPECT_EQ(assetStockLines(LoadAssetStock(db(), in, QDate(2026, 3, 31), 2)),
              (QStringList{"Склад 1|Бакалея|140.00", "Склад 2|Бакалея|7.00"}));
    EXPECT_EQ(assetStockLines(LoadAssetStock(db(), in, std::nullopt, 2)),
              (QStringList{"Склад 1|Бакалея|1140.00", "Склад 2|Бакалея|7.00"}));
    // The shipment of 30 in March has not happened yet at this date, so A1 stands at 150. With 3
    // as the last argument the 0.004 is kept.
    EXPECT_NEAR(AssetStockTotal(db(), in, QDate(2026, 2, 28), 3), 50 + 100 + 20 + 7 + 0.004, 1e-9);

    // One warehouse chosen; the group filter.
    TJournalFilterInputs one = in;
    // Changes a copy, so the inputs for all warehouses can be used again below.
    one.allWarehouses = false;
    one.warehouseIds = {QString::number(w2)};
    EXPECT_EQ(assetStockLines(LoadAssetStock(db(), one, std::nullopt, 2)), (QStringList{"Склад 2|Бакалея|7.00"}));
    // Works on inputs made before this line, because they point to the menu and the values.
    menu.SetChecked(QStringLiteral("N44"), true);
    values.GoodsGroup = QStringLiteral("Напитки");
    values.GoodsGroupExact = true;
    // A4 is the one article in this group and its 0.004 rounds away, so the list is empty while
    // the total still holds it.
    EXPECT_TRUE(LoadAssetStock(db(), in, std::nullopt, 2).isEmpty());
    EXPECT_NEAR(AssetStockTotal(db(), in, std::nullopt, 3), 0.004, 1e-9);
}

TEST_P(LiquidAssetsTest, LiquidAssetsCompareThePreviousMonthsEndWithTheReportDate)
{
    // End of February: stock 177 + debtors 1500 + 300 - ours 1000 = 977.
    // End of March: stock 147 + debtors 1600 + 300 - ours 400 = 1647.
    const QList<TLiquidAssetsMonth> months = CalcLiquidAssets(db(), inputs(true), 2, QDate(2030, 1, 1));
    // Stops the test here if the count is wrong, since the lines below reach into the list by
    // position.
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0].month, QStringLiteral("Февраль"));
    EXPECT_DOUBLE_EQ(months[0].sum, 977);
    // The first month has nothing before it to be compared with, so its growth is empty and not
    // zero.
    EXPECT_TRUE(months[0].percent.isNull());
    EXPECT_EQ(months[1].month, QStringLiteral("Март"));
    // The report date comes from the end of the filter, 31 March; the day in 2030 passed as today
    // has no effect while the filter is on.
    EXPECT_DOUBLE_EQ(months[1].sum, 1647);
    EXPECT_DOUBLE_EQ(months[1].percent.toDouble(), 68.58); // 670 / 977 = 68.577...

    // Without a date filter: today against the end of the month before.
    const QList<TLiquidAssetsMonth> now = CalcLiquidAssets(db(), inputs(false), 2, QDate(2026, 4, 15));
    EXPECT_EQ(now[0].month, QStringLiteral("Март"));
    EXPECT_DOUBLE_EQ(now[0].sum, 1647);
    EXPECT_EQ(now[1].month, QStringLiteral("Апрель"));
    // The receipt of 1000 on 2 April raises the stock and the shipment of 7000 on 1 April the
    // debtors, which makes 9647.
    EXPECT_DOUBLE_EQ(now[1].sum, 1647 + 1000 + 7000);
}

TEST(LiquidAssetsGrowthTest, RoundsHalfUpToHundredthsAndLeavesZeroBaseEmpty)
{
    // From 8 to 9.00036 is 12.5045 percent, which goes down to 12.5; from 3 to 4 is 33.333, so
    // 33.33. A base of zero would mean a division by zero and gives an empty value instead.
    const struct {
        double before, after;
        QVariant expected;
    } cases[] = {{0, 100, QVariant()}, {200, 300, 50.0}, {3, 4, 33.33}, {8, 9.00036, 12.5}, {100, 50, -50.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        const QVariant got = LiquidAssetsGrowth(c.before, c.after);
        // Checked apart from the number, because an empty value turned into a number reads as 0
        // and would look like no growth.
        EXPECT_EQ(got.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_NEAR(got.toDouble(), c.expected.toDouble(), 1e-9);
        }
    }
}

MAREL_DB_ENGINES(LiquidAssetsTest);

} // namespace
