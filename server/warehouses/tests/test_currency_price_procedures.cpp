// Prices recalculated from currency prices for the price list: only the
// selected goods, at the rate of the day, and nothing without a rate.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

class CurrencyPriceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        mrl::db::Query q(db(), "INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)");
        q.returnId("ID_SCLAD");
        q.bind("n", QStringLiteral("Основной"));
        q.exec();
        sclad = q.lastInsertId().toInt();
        for (const char *code : {"USD", "EUR"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
        rate("USD", QDate(2024, 3, 1), 90);
        rate("USD", QDate(2024, 3, 5), 92);
        rate("EUR", QDate(2024, 3, 4), 100);
        // article, currency, currency price, actual stock, group, on the price list
        const struct {
            const char *article, *currency;
            double price, stock;
            const char *group;
            bool priceList, inCurrency;
        } goods[] = {
            {"A1", "USD", 10, 5, "Чай", true, true},
            {"A2", "USD", 20, 0, "Чай", false, true},
            {"A3", "EUR", 1, 3, "Кофе", true, true},
            {"A4", "USD", 10, 5, "Чай", true, false}, // priced in roubles: untouched
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, COD_VALT, CENA_VALT, CENA_V_BZN, KON_KOLCH, NGROUP_TVR,"
                      " PRICE_LIST, PRIZN_VALT, CENA_ARTIC, CENA_BZNAL) VALUES (:a, :w, :c, :p, :p, :s, :g, :l, :v, 1, 1)",
                      {{"a", QString::fromLatin1(g.article)}, {"w", sclad}, {"c", QString::fromLatin1(g.currency)},
                       {"p", g.price}, {"s", g.stock}, {"g", QString::fromUtf8(g.group)}, {"l", g.priceList},
                       {"v", g.inCurrency}});
    }
    void rate(const char *code, const QDate &day, double value)
    {
        db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :r)",
                  {{"d", day.startOfDay()}, {"c", QString::fromLatin1(code)}, {"r", value}});
    }
    QList<double> prices()
    {
        QList<double> result;
        mrl::db::Query q(db(), "SELECT CENA_ARTIC FROM SCL_ARTC ORDER BY COD_ARTIC");
        q.exec();
        while (q.next())
            result << q.value(0).toDouble();
        return result;
    }
    int recalc(const QDate &day, const mrl::db::Params &selection)
    {
        mrl::db::Params params = selection;
        params.insert("date_rc", day);
        params.insert("ID_SCLAD", sclad);
        return mrl::db::callProcedure(db(), "dbo.B_ARTC_VRECALC", params).returnValue;
    }
    int sclad = 0;
};

TEST_P(CurrencyPriceTest, SelectedGoodsTakeTheRateOfTheDay)
{
    struct Case {
        const char *name;
        QDate day;
        mrl::db::Params selection;
        int result;
        QList<double> prices; // A1..A4 after the call, from 1 each
    } cases[] = {
        {"a group and the price list", QDate(2024, 3, 4), {{"group", "Чай"}, {"price_list_only", true}}, 0, {900, 1, 1, 1}},
        {"a stock above zero", QDate(2024, 3, 6), {{"balance", 1}, {"op", ">"}, {"value", 0}}, 0, {920, 1, 100, 1}},
        {"the stock equal to zero", QDate(2024, 3, 6), {{"balance", 1}, {"op", "="}, {"value", 0}}, 0, {1, 1840, 1, 1}},
        // EUR has no rate before the 4th: nothing at all changes.
        {"a currency without a rate", QDate(2024, 3, 2), {}, 1, {1, 1, 1, 1}},
        // A name that tries to be SQL is only a value.
        {"a group that is no group", QDate(2024, 3, 6), {{"group", "' OR 1=1 --"}}, 0, {1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 1");
        EXPECT_EQ(recalc(c.day, c.selection), c.result);
        EXPECT_EQ(prices(), c.prices);
    }
    EXPECT_THROW(recalc(QDate(2024, 3, 6), {{"balance", 2}, {"op", "; DROP"}, {"value", 0}}), mrl::Error);
}

MAREL_DB_ENGINES(CurrencyPriceTest);

} // namespace
