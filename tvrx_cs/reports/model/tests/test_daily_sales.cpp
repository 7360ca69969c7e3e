// Average daily sales and stock cover on both engines, worked by hand over
// 2 to 15 March 2026 (Monday to Sunday, Sundays the 8th and the 15th): an
// article resting in stock, one short throughout, one sold down and
// received on a Sunday, one whose opening equals its receipt before the
// period, one lowered by a bill, one without an accounting price, a
// one-day period, the rate refusal and the refusal without a date filter.

#include "tvrx_cs/reports/model/DailySales.h"
#include "ReportTestSession.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace tvrx;

namespace {

class DailySalesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Склад 1"));
        w2 = insertWarehouse(QStringLiteral("Склад 2"));
        const struct {
            const char *code;
            int warehouse;
            double pack, opening, actual, free, booked, price;
        } goods[] = {
            {"A1", w1, 0, 10, 10, 9, 2, 200},  // rests in stock
            {"B1", w1, 0, 4, 4, 4, 1, 100},    // short of 5 throughout
            {"C1", w1, 0, 6, 8, 6, 1, 100},    // sold down on the 4th, received on Sunday the 8th
            {"D1", w1, 2, 1, 2, 2, 1, 100},    // opening 1 and a receipt of 1 before the period
            {"E1", w1, 0, 6, 6, 4, 1, 100},    // a bill of 2 on the 3rd
            {"F1", w1, 4, 8, 8, 8, 0, 100},    // no accounting price
            {"A1", w2, 0, 0, 0, 0, 2, 200},    // the same code in another warehouse
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, EDN_V_UPAK, NACH_KOLCH, KON_KOLCH,"
                      " REZ_KOLCH, UCHET_VALT, CENA_ARTIC) VALUES (:c, :w, :n, 'шт', :p, :o, :k, :r, :u, :z)",
                      {{"c", QString::fromLatin1(g.code)}, {"w", g.warehouse}, {"n", QStringLiteral("Товар ") + g.code},
                       {"p", g.pack}, {"o", g.opening}, {"k", g.actual}, {"r", g.free}, {"u", g.booked}, {"z", g.price}});
        const struct {
            const char *code, *kind;
            QDate day;
            double quantity;
        } lines[] = {{"C1", "Р", QDate(2026, 3, 4), 3}, {"C1", "П", QDate(2026, 3, 8), 5},
                     {"D1", "П", QDate(2026, 2, 20), 1}, {"E1", "С", QDate(2026, 3, 3), 2},
                     {"A1", "Р", QDate(2026, 3, 16), 1}};
        int id = 0;
        for (const auto &l : lines) {
            ++id;
            const QDateTime when(l.day, QTime(12, 0));
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, DATE_P_POR, ID_SCLAD) VALUES (:id, :k, 'K', :d, :w)",
                      {{"id", id}, {"k", QString::fromUtf8(l.kind)}, {"d", when}, {"w", w1}});
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ORG_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM) VALUES (:id, 1, :c, 'K', :w, :k, :d, :q)",
                      {{"id", id}, {"c", QString::fromLatin1(l.code)}, {"w", w1}, {"k", QString::fromUtf8(l.kind)},
                       {"d", when}, {"q", l.quantity}});
        }
        values.DateFrom = QDate(2026, 3, 2);
        values.DateTo = QDate(2026, 3, 15);
        menu.SetEnabled(QStringLiteral("N66"), true);
    }

    QList<TDailySalesRow> load(bool all = true)
    {
        return LoadDailySales(db(), tvrx::testing::ReportTestInputs(db(), menu, values, all, {QString::number(w1)}), 80);
    }

    TFilterMenuState menu;
    TOtborValues values;
    int w1 = 0, w2 = 0;
};

TEST_P(DailySalesTest, WorksTheDaysOnSaleAndTheCover)
{
    const QList<TDailySalesRow> rows = load(false);
    const struct {
        const char *code;
        int days, saleDays, daysLeft;
        double sold;
        const char *markup;
    } cases[] = {
        {"A1", 12, 0, 0, 0, "25.00"},  // 200 / 80 / 2
        {"B1", 0, 0, 0, 0, "25.00"},
        {"C1", 9, 1, 18, 3, "25.00"},  // the 2nd to the 4th, the 9th to the 14th; 6 / (3 / 9)
        {"D1", 12, 0, 0, 0, "25.00"},  // both rows of 1 are stock: a full package
        {"E1", 2, 0, 0, 0, "25.00"},   // the bill leaves 4 from the 4th
        {"F1", 12, 0, 0, 0, "Ошибка"},
    };
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const TDailySalesRow &r = rows[int(i)];
        SCOPED_TRACE(c.code);
        EXPECT_EQ(r.article, QString::fromLatin1(c.code));
        EXPECT_EQ(r.daysOnSale, c.days);
        EXPECT_EQ(r.saleDays, c.saleDays);
        EXPECT_EQ(r.daysLeft, c.daysLeft);
        EXPECT_DOUBLE_EQ(r.sold, c.sold);
        EXPECT_EQ(r.markup, QString::fromUtf8(c.markup));
        EXPECT_DOUBLE_EQ(r.usdRate, 80);
    }
    EXPECT_DOUBLE_EQ(rows[2].perDay, 3.0 / 9);
    // Package size 0: the package columns are the units.
    EXPECT_DOUBLE_EQ(rows[2].perDayPacks, 3.0 / 9);
    EXPECT_DOUBLE_EQ(rows[2].stockPacks, 8);
    // A package of 4.
    EXPECT_DOUBLE_EQ(rows[5].stockPacks, 2);
    EXPECT_DOUBLE_EQ(rows[5].freePacks, 2);
    EXPECT_EQ(rows[0].unit, QStringLiteral("шт"));

    // Every warehouse: the other row of A1 shares the code's history.
    const QList<TDailySalesRow> all = load(true);
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[1].article, QStringLiteral("A1"));
    EXPECT_EQ(all[1].daysOnSale, 12);
}

TEST_P(DailySalesTest, OneDayPeriods)
{
    const struct {
        int day;
        int a1, c1;
    } cases[] = {{4, 1, 1}, {5, 1, 0}, {8, 0, 0}, {9, 1, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        values.DateFrom = values.DateTo = QDate(2026, 3, c.day);
        const QList<TDailySalesRow> rows = load(false);
        ASSERT_EQ(rows.size(), 6);
        EXPECT_EQ(rows[0].daysOnSale, c.a1);
        EXPECT_EQ(rows[2].daysOnSale, c.c1);
    }
}

TEST_P(DailySalesTest, RefusesWithoutADateFilterOrARate)
{
    menu.SetEnabled(QStringLiteral("N66"), false);
    try {
        load();
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(DailySalesNoDatesText));
    }
    // USD is known but has no rate of today, and nobody can be asked.
    db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
    db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, 'USD', 0)",
              {{"d", QDate::currentDate().startOfDay()}});
    EXPECT_THROW(TodayUsdRate(db()), mrl::Error);
    // The rate dialog cancelled: the build stops, saying why.
    const TCurrencyPrompts saved = CurrencyPrompts();
    CurrencyPrompts().askRate = [](const QString &, QDate &, double &) { return false; };
    try {
        TodayUsdRate(db());
        ADD_FAILURE() << "no refusal";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(DailySalesNoRateText));
    }
    CurrencyPrompts() = saved;
    db().exec("UPDATE COTIRVAL SET VALCOTIR = 91.5");
    EXPECT_DOUBLE_EQ(TodayUsdRate(db()), 91.5);
}

TEST(DailySalesMarkup, ZeroPriceOrRate)
{
    EXPECT_EQ(DailySalesMarkup(100, 80, 0), QStringLiteral("Ошибка"));
    EXPECT_EQ(DailySalesMarkup(100, 80, 1), QStringLiteral("25.00"));
    EXPECT_EQ(DailySalesMarkup(40, 80, 1), QStringLiteral("-50.00"));
}

MAREL_DB_ENGINES(DailySalesTest);

} // namespace
