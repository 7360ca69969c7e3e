// Stock, requests and deliveries on both engines, worked by hand over 2 to
// 15 March 2026 (Sundays the 8th and the 15th): two sales with expiry
// dates, a receipt, an article with a bill only, two bills on the first
// request day of the requests warehouse and two receipts on the last
// delivery day of the in-transit warehouse, the threshold modes, a
// warehouse that is not chosen, and the refusal without a date filter.

#include "tvrx_cs/reports/model/StockRequests.h"
#include "ReportTestSession.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

// Only the first warehouse is chosen for the report. The other two are named in the settings and
// supply the request and delivery columns.
class StockRequestsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        requests = insertWarehouse(QStringLiteral("Заявки"));
        transit = insertWarehouse(QStringLiteral("В пути"));
        // A1's figures are kept apart to show which one a result uses: 8 is the stock behind the
        // days left, 9 the actual stock, 7 the delivery days. B1 has no delivery days, so its
        // column must stay empty.
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, REZ_KOLCH, KON_KOLCH, UCHET_CENA,"
                  " EDN_V_UPAK, DEPARTAM) VALUES ('A1', :w, 'Яблоки', 10, 8, 9, 6, 0, 7), ('B1', :w, 'Бананы', 0, 2, 2, 1, 0, NULL)",
                  {{"w", w1}});
        // A1's movements keep its stock well above one unit throughout: 10 - 4 + 5 - 2 = 9, with 6
        // as the lowest point. The request of the 9th and the delivery of the 3rd are decoys, as
        // only the first request day and the last delivery day count.
        const struct {
            const char *code, *kind;
            int warehouse, day;
            double quantity, sum, booked;
            QDate expiry;
        } lines[] = {
            {"A1", "Р", w1, 4, 4, 80, 0, QDate(2026, 2, 22)},
            {"A1", "Р", w1, 10, 2, 50, 0, QDate(2026, 3, 5)},
            {"A1", "П", w1, 6, 5, 0, 30, QDate()},
            {"B1", "С", w1, 5, 1, 10, 0, QDate()},
            {"A1", "С", requests, 7, 3, 0, 0, QDate()},
            {"A1", "С", requests, 7, 2, 0, 0, QDate()},
            {"A1", "С", requests, 9, 9, 0, 0, QDate()},
            {"A1", "П", transit, 3, 1, 0, 0, QDate()},
            {"A1", "П", transit, 12, 4, 0, 0, QDate()},
            {"A1", "П", transit, 12, 6, 0, 0, QDate()},
        };
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            // The hour changes with the id, so two documents of one day differ in time and must
            // still be added up by day. The receipts of the 12th come at 13:00 and then at 9:00,
            // against the order of their ids.
            const QDateTime when(QDate(2026, 3, l.day), QTime(9 + id % 5, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, 'K', :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"w", l.warehouse}});
            // A missing expiry date is bound as a null of type QDateTime, so the parameter keeps
            // its type without a value.
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, SUM_PREDM, SUM_UCHET, SROK) VALUES (:id, 1, :c, 'K', :w, :k, :d, :q, :s, :u, :e)",
                      {{"id", id}, {"c", QString::fromLatin1(l.code)}, {"w", l.warehouse}, {"k", QString::fromUtf8(l.kind)},
                       {"d", when}, {"q", l.quantity}, {"s", l.sum}, {"u", l.booked},
                       {"e", l.expiry.isValid() ? QVariant(l.expiry.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime))}});
        }
        values.DateFrom = QDate(2026, 3, 2);
        values.DateTo = QDate(2026, 3, 15);
        menu.SetEnabled(QStringLiteral("N66"), true);
        settings.sales.mode = TTradingThreshold::OneUnit;
        settings.requestsWarehouse = requests;
        settings.transitWarehouse = transit;
    }

    // Passes the first warehouse as the only chosen one, and reads the settings as they stand at
    // the moment of the call, so a test changes them first and then loads.
    QList<TStockRequestsRow> load()
    {
        return LoadStockRequests(db(), tvrx::testing::ReportTestInputs(db(), menu, values, false, {QString::number(w1)}),
                                 settings);
    }

    TFilterMenuState menu;
    TOtborValues values;
    TStockRequestsSettings settings;
    int w1 = 0, requests = 0, transit = 0;
};

TEST_P(StockRequestsTest, WorksTheStockRequestsAndDeliveries)
{
    const QList<TStockRequestsRow> rows = load();
    ASSERT_EQ(rows.size(), 2);
    // A1 is in stock every day but the two Sundays: 12 trading days of 14;
    // 6 sold.
    const TStockRequestsRow &a = rows[0];
    EXPECT_EQ(a.article, "A1");
    EXPECT_EQ(a.warehouse, w1);
    // Days from the line's SROK date to the sale, weighted by quantity: 22 February to 4 March is
    // 10 days for 4 units, 5 to 10 March is 5 days for 2, so 50 / 6.
    EXPECT_DOUBLE_EQ(a.storageDays.toDouble(), (10.0 * 4 + 5 * 2) / 6);
    // 6 sold over 12 trading days.
    EXPECT_DOUBLE_EQ(a.perDay.toDouble(), 0.5);
    // The daily sale over all 14 days, then scaled by the share of trading days: 8 / (6 / 14) * 12
    // / 14 = 16.
    EXPECT_DOUBLE_EQ(a.daysLeft.toDouble(), 8 / (6.0 / 14) * 12 / 14);
    EXPECT_EQ(a.delivery.toInt(), 7);
    EXPECT_EQ(a.requestDate, QDate(2026, 3, 7));
    // Both bills of the 7th, 3 + 2; the 9 requested on the 9th are not added.
    EXPECT_DOUBLE_EQ(a.requestQuantity.toDouble(), 5);
    EXPECT_EQ(a.deliveryDate, QDate(2026, 3, 12));
    EXPECT_DOUBLE_EQ(a.deliveryQuantity.toDouble(), 10);
    // The daily sale over the whole period times the 7 delivery days, which makes 3 units, worth
    // 18 at a price of 6.
    EXPECT_DOUBLE_EQ(a.minStock, 6.0 / 14 * 7);
    EXPECT_DOUBLE_EQ(a.minStockValue, 6.0 / 14 * 7 * 6);
    // The actual stock of 9 at 6 each, not the 8 used for the days left.
    EXPECT_DOUBLE_EQ(a.actualValue, 54);
    EXPECT_DOUBLE_EQ(a.receiptPrice.toDouble(), 6);
    EXPECT_DOUBLE_EQ(a.salePrice.toDouble(), 130.0 / 6);
    // B1 has a bill only: no sales, so no cover, no prices, no storage time.
    const TStockRequestsRow &b = rows[1];
    EXPECT_EQ(b.article, "B1");
    // A real 0 and not a null: there were trading days but no sales. The values that would need a
    // sale or a receipt to divide by are null.
    EXPECT_DOUBLE_EQ(b.perDay.toDouble(), 0);
    EXPECT_TRUE(b.daysLeft.isNull());
    EXPECT_TRUE(b.storageDays.isNull());
    EXPECT_TRUE(b.receiptPrice.isNull());
    EXPECT_TRUE(b.salePrice.isNull());
    EXPECT_TRUE(b.delivery.isNull());
    EXPECT_FALSE(b.requestDate.isValid());
}

TEST_P(StockRequestsTest, TheThresholdModesAndTheAuxiliaryWarehouses)
{
    // With every day counted, or Sundays trading, all 14 days are trading days and the share drops
    // out: 8 / (6 / 14). The actual stock puts 9 in place of 8 and gives 18. In the pack case A1
    // peaks at 11, below the typed 20, so there are no trading days and both figures are 0.
    const struct {
        const char *name;
        TTradingThreshold mode;
        bool sundays, actual;
        const char *typed;
        double perDay, daysLeft;
    } cases[] = {
        {"every day", TTradingThreshold::AllDays, false, false, "0", 6.0 / 14, 8 / (6.0 / 14)},
        {"Sundays trade too", TTradingThreshold::OneUnit, true, false, "0", 6.0 / 14, 8 / (6.0 / 14)},
        {"the actual stock", TTradingThreshold::OneUnit, false, true, "0", 0.5, 9 / (6.0 / 14) * 12 / 14},
        // No pack size: the typed 20 is never reached.
        {"pack size 0 falls back to the typed minimum", TTradingThreshold::Pack, false, false, " 020", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive each pass, so every case sets all four and nothing carries over
        // from the one before.
        settings.sales.mode = c.mode;
        settings.sales.sundayTrading = c.sundays;
        settings.sales.actualStock = c.actual;
        settings.sales.typedMinimum = QString::fromLatin1(c.typed);
        const QList<TStockRequestsRow> rows = load();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_DOUBLE_EQ(rows[0].perDay.toDouble(), c.perDay);
        EXPECT_DOUBLE_EQ(rows[0].daysLeft.toDouble(), c.daysLeft);
    }
    // A warehouse name not in the list comes as 0: its columns stay empty.
    settings.requestsWarehouse = 0;
    settings.transitWarehouse = 0;
    // The pack mode of the last case still holds here. The article rows do not depend on it, so
    // both are still listed.
    const QList<TStockRequestsRow> rows = load();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].requestDate.isValid());
    EXPECT_TRUE(rows[0].requestQuantity.isNull());
    EXPECT_FALSE(rows[0].deliveryDate.isValid());
    EXPECT_TRUE(rows[0].deliveryQuantity.isNull());

    menu.SetEnabled(QStringLiteral("N66"), false);
    try {
        load();
        // Reached only when load returns without throwing; otherwise the test would pass with no
        // refusal at all.
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        // The refusal uses the same text as the sales and stock report.
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(SalesStockNoDatesText));
    }
}

MAREL_DB_ENGINES(StockRequestsTest);

} // namespace
