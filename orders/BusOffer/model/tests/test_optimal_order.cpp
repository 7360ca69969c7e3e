// The optimal order: the sales forecast's cases as a table, the economic
// order quantity against a Python brute force over each offer's cost, and
// the whole calculation on a company database: movements on the period's
// first and last day, offers in roubles at the latest quote, a currency
// without one named, and drafts saved as supplier orders once, all or none.

#include "orders/BusOffer/model/OptimalOrder.h"

#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace orders {
namespace {

// The movement kinds as stored in the database, Cyrillic letters given by code point because two
// of them look just like Latin P and C. In the cases below P brings stock in, while R and C take
// it out and both count as sales.
const QChar P(0x41F), R(0x420), C(0x421);
// Both ends belong to the period: ten days, or nine once the Sunday is left out.
const QDate Dec1(2026, 12, 1), Dec10(2026, 12, 10); // Tuesday to Thursday, Sunday the 6th

TEST(OptimalForecast, DaysInSaleRatesAndQuantitiesFollowTheWalk)
{
    struct Case {
        const char *what;
        // Stock at the start of the period. It is separate from the present stock, which is 1 in
        // all cases, and only steers the walk through the days.
        double opening;
        std::vector<TMovement> moves;
        // With always set, an empty stock does not shorten the days on sale: opening 0 still gives
        // 9. With sunday set, the Sunday counts as a day like the others.
        bool always, sunday;
        QDate from, to;
        // Days of the period less those without stock, Sundays left out of both. Stock gone on the
        // 3rd and back on the 8th is 5 days with one Sunday, so 4 are lost and 9 - 4 = 5 remain.
        int daysInSale;
        // tempSales is what was sold per day on sale, and toBuy is tempSales x 9 forecast days +
        // minimum 3 - stock 1. Sold 2 in 5 days: 0.4 x 9 + 3 - 1 = 5.6. Without sales the last two
        // terms leave 2.
        double tempSales, toBuy;
    };
    // Stock 1, nothing expected, minimum stock 3, forecast of 9 days.
    const Case cases[] = {
        {"no movement, stock enough", 5, {}, false, false, Dec1, Dec10, 9, 0, 2},
        {"no movement, out of stock", 0, {}, false, false, Dec1, Dec10, 0, 0, 2},
        {"always on sale: issues and invoices", 0, {{QDate(2026, 12, 3), R, 4}, {QDate(2026, 12, 5), C, 2}}, true, false, Dec1,
         Dec10, 9, 6.0 / 9, 8},
        {"out at the start, first movement on the start day", 0, {{Dec1, P, 10}, {QDate(2026, 12, 4), R, 2}}, false, false, Dec1,
         Dec10, 8, 0.25, 4.25},
        {"the same with Sunday a trading day", 0, {{Dec1, P, 10}, {QDate(2026, 12, 4), R, 2}}, false, true, Dec1, Dec10, 9,
         2.0 / 9, 4},
        {"out of stock over a Sunday", 2, {{QDate(2026, 12, 3), R, 2}, {QDate(2026, 12, 8), P, 5}}, false, false, Dec1, Dec10, 5,
         0.4, 5.6},
        {"out from the last movement to the end", 1, {{QDate(2026, 12, 9), R, 1}}, false, false, Dec1, Dec10, 8, 0.125, 3.125},
        {"a period ending before it starts", 5, {}, false, false, Dec10, Dec1, 0, 0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh input for each case; the expected quantity is not set and keeps its default.
        TForecastInput in;
        in.from = c.from;
        in.to = c.to;
        in.opening = c.opening;
        in.moves = c.moves;
        in.always = c.always;
        in.sundayTrading = c.sunday;
        in.stock = 1;
        in.minStock = 3;
        in.forecastDays = 9;
        const TForecast f = ForecastProduct(in);
        EXPECT_EQ(f.daysInSale, c.daysInSale);
        EXPECT_NEAR(f.tempSales, c.tempSales, 1e-12);
        EXPECT_NEAR(f.toBuy, c.toBuy, 1e-12);
        // A rate of 0.25 a day gives 4 days of cover; without sales the cover is 0, so there is no
        // division by zero.
        EXPECT_NEAR(f.coverDays, c.tempSales != 0 ? 1 / c.tempSales : 0, 1e-9);
        // The same input run again with the other method, so the difference comes from this flag
        // alone.
        in.eoq = true;
        EXPECT_EQ(ForecastProduct(in).planned, 0) << "the economic method plans no use";
    }
}

// Each offer's cost minimised over Q >= M by a grid, refined, in Python's
// standard library; Hu = 0 and D = 0 keep their conventions (Q = D, Q = 0).
const char *const kBruteForce = R"PY(
import sys, math
def cost(D, S, Hu, R, P, i, Q):
    return D*P + (D*S/Q if Q != 0 else D*S) + Hu*Q/2 + R*P*i
for line in sys.stdin.read().strip().split('\n'):
    f = [float(x) for x in line.split()]
    D, S, H, i, c, R = f[:6]
    offers = [(f[k], f[k+1]) for k in range(6, len(f), 2)]
    out = []
    best = -1
    for n, (P, M) in enumerate(offers):
        Hu = c*H + P*i
        if D == 0:
            Q = 0.0
        elif Hu == 0:
            Q = max(D, M)
        else:
            lo, hi = max(M, 1e-9), max(M, 1e-9) + 100*math.sqrt(2*S*D/Hu) + 100
            for _ in range(8):
                steps = 2000
                grid = [lo + (hi - lo)*k/steps for k in range(steps + 1)]
                Q = min(grid, key=lambda q: cost(D, S, Hu, R, P, i, q))
                width = (hi - lo)/steps
                lo, hi = max(max(M, 1e-9), Q - width), Q + width
        C = cost(D, S, Hu, R, P, i, Q)
        out.append((Q, C))
        if C > 0 and (best < 0 or C < out[best][1] - 1e-9):
            best = n
    if best < 0 and offers:
        best = 0
    print(best, ' '.join('%.12f %.12f' % q for q in out))
)PY";

TEST(OptimalOrderSize, AgreesWithABruteForceOverEachOffersCost)
{
    // The comparison needs the interpreter at this exact path; without it the test is reported as
    // skipped, not as passed.
    if (!QFile::exists("/usr/bin/python3"))
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    struct Case {
        const char *what;
        // The six numbers go to the script in this order, and it reads them by position, so a
        // change here needs the same change in the script's unpacking.
        double d, s, h, i, c, r;
        std::vector<TEoqOffer> offers;
    };
    // The minimum lot case by hand: the free optimum is sqrt(2 x 20 x 100 / 4) = 31.6, below the
    // lot of 80, so the size is 80 and the cost 500 + 25 + 160 = 685. With Hu = 0 the sizes are
    // 120 and 200 at costs 1250 and 1110, so the second offer wins.
    const Case cases[] = {
        {"holding costs nothing: Hu = 0", 120, 50, 0, 0, 1, 0, {{10, 0}, {9, 200}}},
        {"a minimum lot above Q*", 100, 20, 4, 0, 1, 0, {{5, 80}}},
        {"no use in the year", 0, 20, 4, 0.1, 1, 3, {{5, 10}, {6, 0}}},
        {"equal costs: the first stays", 200, 30, 2, 0, 1, 5, {{7, 0}, {7, 0}}},
        {"a dollar offer at its rouble price", 365, 400, 12, 0.15, 1, 10, {{92.5318 * 1.2, 0}, {115, 0}}},
        {"two storage units per product unit", 500, 250, 3, 0.2, 2, 20, {{40, 0}, {38, 150}, {41, 10}}},
    };
    QStringList lines;
    for (const Case &c : cases) {
        // 17 significant digits carry a double through text without loss, so both sides compute
        // from the same numbers.
        QStringList f{QString::number(c.d, 'g', 17), QString::number(c.s, 'g', 17), QString::number(c.h, 'g', 17),
                      QString::number(c.i, 'g', 17), QString::number(c.c, 'g', 17), QString::number(c.r, 'g', 17)};
        // Offers follow the six fixed numbers as pairs of price and minimum lot, as many as the
        // case has; the script takes pairs up to the end of the line.
        for (const TEoqOffer &o : c.offers)
            f << QString::number(o.price, 'g', 17) << QString::number(o.minLot, 'g', 17);
        lines << f.join(' ');
    }
    QProcess py;
    // The script is passed as an argument, which leaves standard input free for the cases.
    py.start("/usr/bin/python3", {"-c", kBruteForce});
    py.write(lines.join('\n').toUtf8());
    // The script reads its input to the end before computing, so without this it would wait for
    // more and the run would end in the timeout.
    py.closeWriteChannel();
    // Two minutes, since the script evaluates some two thousand points eight times over for an
    // offer it has to search.
    ASSERT_TRUE(py.waitForFinished(120000));
    const QStringList theirs = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split('\n');
    // One output line per case. A script that failed prints fewer, and stopping here keeps the
    // indexing below in range and shows Python's own error text.
    ASSERT_EQ(theirs.size(), int(std::size(cases))) << py.readAllStandardError().toStdString();
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const Case &c = cases[n];
        SCOPED_TRACE(c.what);
        const QStringList t = theirs[n].split(' ');
        std::vector<TEoqResult> ours;
        for (const TEoqOffer &o : c.offers)
            ours.push_back(EconomicOrder(c.d, c.s, c.h, c.i, c.c, c.r, o));
        // The first number is the index of the best offer. On equal costs the script keeps the
        // earlier one, and BestEoqOffer must do the same.
        EXPECT_EQ(BestEoqOffer(ours), t[0].toInt());
        for (int k = 0; k < int(ours.size()); ++k) {
            // After the index come pairs of size and cost, hence 1 + 2k and 2 + 2k. The tolerance
            // is relative above 1 and absolute below it. The grid can only approach the minimum,
            // and near it the cost hardly changes with the size, so an exact comparison would
            // fail.
            EXPECT_NEAR(ours[k].size, t[1 + 2 * k].toDouble(), 1e-6 * std::max(1.0, ours[k].size)) << k;
            EXPECT_NEAR(ours[k].cost, t[2 + 2 * k].toDouble(), 1e-6 * std::max(1.0, ours[k].cost)) << k;
        }
    }
    // What the window shows as "Оптим.размер заказа" stays the unconstrained size.
    EXPECT_DOUBLE_EQ(EconomicOrder(100, 20, 4, 0, 1, 0, {5, 80}).optimal, std::sqrt(1000.0));
}

class OptimalOrderTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        m_main = insertWarehouse("Главный");
        m_other = insertWarehouse("Дальний");
        // The last two values, 0.1 and 2, return as arguments of EconomicOrder in the economic
        // method's test, so the two places have to change together.
        db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, PR_DISCOUNT, PR_COEF1) VALUES (1, 'Л-1', 'Лампа', 0.1, 2)");
        // The columns hold different numbers so that a mix-up shows: the forecast test expects
        // stock 2 and minimum 4, not the 3 beside them. The 100 of the second warehouse would
        // stand out if a dropped warehouse were still counted.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, REZ_KOLCH, KON_KOLCH, MIN_TVRZAP) VALUES"
                  " ('Л-1', :m, 'Лампа', 0, 2, 3, 4), ('Л-1', :o, 'Лампа', 0, 100, 100, 0)",
                  {{"m", m_main}, {"o", m_other}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('СВЕТ', 'Свет', 'Т'), ('ЛАМП', 'Ламп Инк', 'Т')");
        // These ids are the supplier numbers used later: SetRecommended(1, 2, 7) means product 1
        // from supplier 2.
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'СВЕТ'), (2, 'ЛАМП')");
        // 100 roubles, or 1.2 dollars at 92.5 (111 roubles): the dollar offer is dearer in roubles though its number is lower.
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_minpartia, SAM_CODVAL) VALUES"
                  " (1, 1, 'С-1', 'Лампа свет', 100, 0, NULL), (1, 2, 'LP-1', 'Lamp', 1.2, 5, 'USD')");
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        // Two quotes, so that taking the latest can be told from taking some other: 1.2 x 92.5 =
        // 111 roubles, against 108 at the older one.
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:a, 'USD', 90), (:b, 'USD', 92.5)",
                  {{"a", QDate(2026, 11, 1)}, {"b", QDate(2026, 11, 20)}});
    }
    // Writes one movement with a document header of its own. Warehouse 0 stands for the main one,
    // and the price and sum are fixed at 10 whatever the amount, so tests should not rely on them.
    void move(const QDate &day, QChar kind, double amount, int warehouse = 0)
    {
        // One number serves as the header's key and the movement's key. The counter belongs to the
        // fixture, which is new for each test, so numbers start again at 1.
        const int recno = ++m_recno;
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD) VALUES (:r, :r, :d, :t, :w)",
                  {{"r", recno}, {"w", warehouse ? warehouse : m_main}, {"t", QString(kind)}, {"d", day}});
        db().exec("INSERT INTO SCL_MOVE (RECNO, UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, KOLC_PREDM,"
                  " CENA_PREDM, SUM_PREDM) VALUES (:r, :r, 1, 'Л-1', :w, :t, :d, :q, 10, 10)",
                  {{"r", recno}, {"w", warehouse ? warehouse : m_main}, {"t", QString(kind)}, {"d", day}, {"q", amount}});
    }
    // A fresh copy for each call, so a test can change its settings freely. The placement and
    // holding costs matter to the economic method and return as 500 and 3 in its test.
    TOptimalSettings settings(TOptimalMethod method = TOptimalMethod::Forecast)
    {
        TOptimalSettings s;
        s.from = Dec1;
        s.to = Dec10;
        s.forecastDays = 10;
        s.method = method;
        s.placementCost = 500;
        s.holdingCost = 3;
        return s;
    }
    int m_main = 0, m_other = 0, m_recno = 0;
    // A fixed day right after the period instead of the clock, so the last year's use and the
    // latest quote do not change with the day the tests run.
    const QDate today{2026, 12, 11};
};

TEST_P(OptimalOrderTest, TheForecastTakesMovementsOfTheFirstAndLastDayOfTheChosenWarehouses)
{
    move(Dec1, R, 3);
    move(Dec10, R, 6);
    move(QDate(2026, 11, 30), P, 50); // the day before: the opening stock
    move(QDate(2026, 12, 11), R, 50); // the day after
    move(Dec10, R, 70, m_other);      // not chosen
    TOptimalOrder calc(db(), today);
    // All warehouses are chosen from the start, so a test drops the one it does not want. This
    // comes before Rebuild, which does the calculation.
    calc.DropWarehouse(m_other);
    calc.Rebuild(settings());
    ASSERT_EQ(calc.Products().size(), 1u);
    const TOptimalProduct &p = calc.Products()[0];
    EXPECT_DOUBLE_EQ(p.stock, 2);
    EXPECT_DOUBLE_EQ(p.minStock, 4);
    // Never out of stock: 9 days on sale (a Sunday off), 9 sold in them.
    EXPECT_EQ(p.forecast.daysInSale, 9);
    // Both edge days count: 3 + 6 = 9 sold in 9 days. Losing either day would give 6 or 3 over the
    // same days.
    EXPECT_DOUBLE_EQ(p.forecast.tempSales, 1.0);
    // The year's use has its own window, which reaches to today: 3 + 6 + 50 from the 11th = 59.
    // The receipt of 50 is no use, and the 70 belong to the dropped warehouse.
    EXPECT_DOUBLE_EQ(p.yearUse, 59);
    // Rouble comparison: the 100-rouble offer is preferred over 1.2 USD (111 roubles).
    const std::vector<TOptimalOffer> offers = calc.OffersOf(1);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].supplierCode, "СВЕТ");
    EXPECT_TRUE(offers[0].preferred);
    EXPECT_DOUBLE_EQ(offers[1].rubPrice, 1.2 * 92.5);
}

TEST_P(OptimalOrderTest, NoWarehouseAndACurrencyWithoutAQuoteAreRefusedByName)
{
    TOptimalOrder calc(db(), today);
    calc.DropAllWarehouses();
    try {
        calc.Rebuild(settings());
        // Reached only if Rebuild did not throw; without it a missing refusal would pass
        // unnoticed.
        FAIL() << "no warehouse";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Не выбран(ы) склад(ы)");
    }
    calc.ChooseAllWarehouses();
    // All are chosen again by the line above, so choosing one of them a second time is an error.
    EXPECT_THROW(calc.ChooseWarehouse(m_main), mrl::Error);
    // Only USD has quotes, so moving the second supplier's offer to EUR leaves it without a rate.
    // One such offer is enough to refuse the whole calculation.
    db().exec("UPDATE scm_artcmap SET SAM_CODVAL = 'EUR' WHERE sam_prv_id = 2");
    try {
        calc.Rebuild(settings());
        FAIL() << "a currency without a quote was taken as 1";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нет котировки валюты EUR");
    }
}

TEST_P(OptimalOrderTest, TheEconomicMethodProposesTheCheapestOfferInRoubles)
{
    // Days 1, 4, ... 298 back make 100 issues of 2 each, all within a year of today.
    for (int day = 1; day <= 300; day += 3)
        move(today.addDays(-day), R, 2); // 200 in the last year
    TOptimalOrder calc(db(), today);
    calc.Rebuild(settings(TOptimalMethod::Eoq));
    const TOptimalProduct &p = calc.Products()[0];
    ASSERT_DOUBLE_EQ(p.yearUse, 200);
    std::vector<TEoqResult> expected;
    // The same inputs taken by hand from the fixture: both warehouses stay chosen, so the minimum
    // stocks add up as 4 + 0, and the dollar offer enters at its rouble price with its lot of 5.
    // For the first offer Hu = 2 x 3 + 100 x 0.1 = 16 and the size is sqrt(2 x 500 x 200 / 16),
    // about 111.8.
    for (const double price : {100.0, 1.2 * 92.5})
        expected.push_back(EconomicOrder(200, 500, 3, 0.1, 2, 4 + 0, {price, price == 100.0 ? 0.0 : 5.0}));
    const std::vector<TOptimalOffer> offers = calc.OffersOf(1);
    const int best = BestEoqOffer(expected);
    ASSERT_EQ(best, 0);
    EXPECT_NEAR(offers[0].recommended, expected[0].size, 1e-9);
    EXPECT_NEAR(offers[0].cost, expected[0].cost, 1e-9);
    // The best offer alone gets a quantity, and the product's own quantity to buy below is that
    // same size.
    EXPECT_EQ(offers[1].recommended, 0);
    EXPECT_NEAR(p.forecast.toBuy, expected[0].size, 1e-9);
}

TEST_P(OptimalOrderTest, DraftsOfTwoCurrenciesSaveTogetherOnceAndFollowTheirHeadersCurrency)
{
    // An issue within the period gives the product a demand, so the preferred rouble supplier
    // receives a quantity without being set by hand.
    move(Dec1, R, 30);
    TOptimalOrder calc(db(), today);
    calc.DropWarehouse(m_other);
    calc.Rebuild(settings());
    calc.SetRecommended(1, 2, 7); // the dollar supplier too
    calc.FormOrders();
    // One draft for each supplier with a quantity. The next lines index both, so a wrong count has
    // to stop the test here.
    ASSERT_EQ(calc.Drafts().size(), 2u);
    EXPECT_EQ(calc.Drafts()[1].currency, "USD");
    // The first draft moved to dollars: its lines go with it.
    calc.SetDraftCurrency(calc.Drafts()[0].id, "USD");
    const QStringList ids = calc.SaveSelectedOrders();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(SavedOrdersText(ids), "Сформированы заказы № " + ids.join(", "));
    // The left join keeps an order that lost its lines in the result with a count of 0, where an
    // inner join would drop it from view.
    EXPECT_EQ(rowsOf("SELECT o.suo_supplier, o.suo_cod_valut, COUNT(l.sop_pr_id) FROM SCM_supplier_order o"
                     " LEFT JOIN scm_so_products l ON l.sop_suo_id = o.suo_id GROUP BY o.suo_id, o.suo_supplier, o.suo_cod_valut"
                     " ORDER BY o.suo_id"),
              "1 USD 1 | 2 USD 1");
    // The dollar order in units of 1/10000: 7 pieces are 70000, 7 x 1.2 = 8.40 dollars are 84000,
    // and 8.40 x 92.5 = 777.00 roubles are 7770000.
    EXPECT_EQ(rowsOf("SELECT sop_amount, sop_sum_valut, sop_sum FROM scm_so_products WHERE sop_suo_id = :s", {{"s", ids[1]}}),
              "70000 84000 7770000");
    EXPECT_TRUE(calc.SaveSelectedOrders().isEmpty()) << "saved drafts are unmarked";
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "2");
    EXPECT_EQ(SavedOrdersText({}), "Ничего не удалось сформировать");
}

TEST_P(OptimalOrderTest, ARefusedOrderLeavesNoneOfTheSelectedSaved)
{
    move(Dec1, R, 30);
    TOptimalOrder calc(db(), today);
    calc.DropWarehouse(m_other);
    calc.Rebuild(settings());
    calc.SetRecommended(1, 2, 7);
    calc.FormOrders();
    // The condition matches the line with 7 pieces, which belongs to the dollar supplier's order,
    // the second draft. The first order has then been written already, so the count of 0 below
    // shows that it was rolled back and not merely never begun.
    injectWriteFailure("optimal_fails", "INSERT", "scm_so_products", "NEW.sop_amount = 70000");
    EXPECT_THROW(calc.SaveSelectedOrders(), std::exception);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_supplier_order"), "0");
    // The marks must survive the failure, since they decide what a repeated save would take.
    EXPECT_TRUE(calc.Drafts()[0].marked && calc.Drafts()[1].marked) << "nothing saved, nothing unmarked";
}

TEST_P(OptimalOrderTest, TheGroupTreeChoosesTheListedProducts)
{
    db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (10, 'Свет', NULL)");
    db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (11, 'Лампы', 10)");
    // Gives a small tree: product 2 sits directly in group 10, product 1 in its subgroup 11, and
    // product 3 in no group.
    db().exec("UPDATE CRM_PRODUCT SET PR_GROUPID = 11 WHERE pr_id = 1");
    db().exec("INSERT INTO CRM_PRODUCT (pr_id, pr_articul, pr_name, PR_GROUPID) VALUES (2, 'С-2', 'Светильник', 10), (3, 'Б-3', 'Без группы', NULL)");
    TOptimalOrder calc(db(), today);
    // Calculated once; the filter below works on the finished products, so changing it needs no
    // new Rebuild.
    calc.Rebuild(settings());
    struct Case {
        // A positive number is a group's id. Of the negative ones, -1 and -2 list all products
        // here, and -3 lists those that have a group, which leaves out product 3.
        int list;
        // For group 10 this decides whether product 1 from subgroup 11 is listed beside product 2;
        // for the negative lists it is false throughout the table.
        bool subgroups;
        const char *listed;
    };
    const Case cases[] = {
        {-1, false, "3 2 1"}, {-2, false, "3 2 1"}, {-3, false, "2 1"}, {10, false, "2"}, {10, true, "2 1"}, {11, true, "1"},
    };
    for (const Case &c : cases) {
        calc.SetGroupFilter(c.list, c.subgroups);
        QStringList listed;
        // Products() still holds all products whatever the filter says. IsListed decides for each
        // one, so code that shows the list has to ask it, and the order stays that of the
        // calculation.
        for (const TOptimalProduct &p : calc.Products())
            if (calc.IsListed(p))
                listed << QString::number(p.id);
        EXPECT_EQ(listed.join(' '), c.listed) << c.list << " " << c.subgroups;
    }
}

MAREL_DB_ENGINES(OptimalOrderTest);

} // namespace
} // namespace orders
