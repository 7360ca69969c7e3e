// Prices recalculated from currency prices, for the price list and for
// whole warehouses: only the selected goods, at the rate of the day, and
// nothing without a rate.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

// A company database with the server's procedures.
class PriceProcedureTest : public marel::testing::CompanyDbTest {
protected:
    // False when the test does not run.
    bool start()
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, so it has
        // to be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return false;
        srv::installProcedures();
        return true;
    }
};

// One warehouse whose four goods differ in currency, stock, group, price list and currency mark,
// so that each selection picks a different set.
class CurrencyPriceTest : public PriceProcedureTest {
protected:
    void SetUp() override
    {
        if (!start())
            return;
        sclad = insertWarehouse(QStringLiteral("Основной"));
        for (const char *code : {"USD", "EUR"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", QString::fromLatin1(code)}});
        // USD has a rate from the 1st and a new one from the 5th, EUR none before the 4th. A call
        // for the 4th therefore takes the USD rate of the 1st, and one for the 2nd finds no EUR
        // rate.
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
        // The currency price fills both the cash and the cashless column, while both rouble prices
        // start at 1, so a price still at 1 was not recalculated.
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
        // The order by article code ties positions to goods: the first price is that of A1.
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
        // The cases below expect 0 for a finished recalculation and 1 when a currency has no rate.
        return mrl::db::callProcedure(db(), "dbo.B_ARTC_VRECALC", params).returnValue;
    }
    int sclad = 0;
};

TEST_P(CurrencyPriceTest, SelectedGoodsTakeTheRateOfTheDay)
{
    // On the 4th, group and price list leave A1 and A4, and A4 is not priced in currency: A1 = 10
    // * 90 = 900. On the 6th, stock above zero gives A1 = 10 * 92 = 920 and A3 = 1 * 100 = 100,
    // and stock equal to zero gives A2 = 20 * 92 = 1840. On the 2nd USD does have a rate, yet A1
    // stays at 1 because EUR has none.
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
        // The cases share one database, so each starts again from prices of 1.
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 1");
        EXPECT_EQ(recalc(c.day, c.selection), c.result);
        EXPECT_EQ(prices(), c.prices);
    }
    // A comparison sign cannot be bound as a value, so here odd text must raise an error, where
    // the odd group name above merely matches nothing.
    EXPECT_THROW(recalc(QDate(2024, 3, 6), {{"balance", 2}, {"op", "; DROP"}, {"value", 0}}), mrl::Error);
}

MAREL_DB_ENGINES(CurrencyPriceTest);

// Seven goods over three warehouses for the recalculation by a list of warehouses; unlike the test
// above, a rate counts only on its own day.
class WarehousePricesTest : public PriceProcedureTest {
protected:
    void SetUp() override
    {
        if (!start())
            return;
        // The goods below name their warehouse by position in w. The third one is in no call, so
        // its A4 must never change.
        for (const char *name : {"Первый", "Второй", "Чужой"})
            w << insertWarehouse(QString::fromUtf8(name));
        // JPY is quoted in dollars.
        for (const char *code : {"USD", "EUR", "JPY"})
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES (:c, :c, :r)",
                      {{"c", QString::fromLatin1(code)}, {"r", qstrcmp(code, "JPY") ? QVariant() : QVariant("USD")}});
        // Each day serves a case: on the 1st all three currencies have a rate, on the 5th the EUR
        // rate is nearly zero, and on the 6th JPY and EUR have one but the dollar, which JPY
        // needs, has none.
        const struct {
            const char *code;
            QDateTime when;
            double rate;
        } rates[] = {
            {"USD", QDateTime(QDate(2024, 3, 1), QTime(12, 30)), 90}, {"EUR", QDate(2024, 3, 1).startOfDay(), 100},
            {"JPY", QDate(2024, 3, 1).startOfDay(), 0.5},             {"USD", QDate(2024, 3, 5).startOfDay(), 92},
            {"EUR", QDate(2024, 3, 5).startOfDay(), 0.0001},          {"JPY", QDate(2024, 3, 6).startOfDay(), 0.6},
            {"EUR", QDate(2024, 3, 6).startOfDay(), 100},
        };
        for (const auto &r : rates)
            db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :r)",
                      {{"d", r.when}, {"c", QString::fromLatin1(r.code)}, {"r", r.rate}});
        // article, warehouse, priced in currency, currency, currency price, cashless currency price
        const struct {
            // A null currency is stored as NULL. A2 and A5 have a zero cashless price, to show
            // that zero leaves the rouble price alone.
            const char *article;
            int warehouse;
            bool inCurrency;
            const char *currency;
            double price, cashless;
        } goods[] = {
            {"A1", 0, true, "USD", 10, 20}, {"A2", 1, true, "EUR", 1, 0},   {"A3", 0, false, nullptr, 0, 0},
            {"A4", 2, true, "USD", 10, 10}, {"A5", 1, true, "JPY", 10, 0}, {"A6", 0, false, "USD", 10, 10},
            {"A7", 1, true, "", 10, 10}, // marked, but no currency named
        };
        for (const auto &g : goods)
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, PRIZN_VALT, COD_VALT, CENA_VALT, CENA_V_BZN, CENA_ARTIC,"
                      " CENA_BZNAL) VALUES (:a, :w, :v, :c, :p, :b, 1, 1)",
                      {{"a", QString::fromLatin1(g.article)}, {"w", w[g.warehouse]}, {"v", g.inCurrency},
                       {"c", g.currency ? QVariant(QString::fromLatin1(g.currency)) : QVariant()}, {"p", g.price},
                       {"b", g.cashless}});
    }
    // "price/cashless" of A1..A7.
    QStringList prices()
    {
        QStringList result;
        mrl::db::Query q(db(), "SELECT CENA_ARTIC, CENA_BZNAL FROM SCL_ARTC ORDER BY COD_ARTIC");
        q.exec();
        while (q.next())
            result << QString::number(q.value(0).toDouble()) + "/" + QString::number(q.value(1).toDouble());
        return result;
    }
    // The date is a variant so that a test can pass none, and the condition is null unless given.
    void recalc(const QVariant &when, const QString &warehouses, const QVariant &where = {})
    {
        mrl::db::callProcedure(db(), "dbo.B_ARTC_PRIC", {{"date_rc", when}, {"sID_SCLAD", warehouses}, {"SWHERE", where}});
    }
    QList<int> w;
};

TEST_P(WarehousePricesTest, CurrencyGoodsOfTheWarehousesTakeTheRoubleRateOfThatDay)
{
    const QString both = QString::number(w[0]) + "," + QString::number(w[1]);
    const QStringList untouched{"1/1", "1/1", "1/1", "1/1", "1/1", "1/1", "1/1"};
    // On the 1st A1 becomes 10 * 90 = 900 and 20 * 90 = 1800, A2 becomes 1 * 100 = 100 with its
    // cashless price left at 1, and A5 becomes 10 * 0.5 * 90 = 450. A3 and A6 are not marked as
    // priced in currency, A4 lies in the third warehouse, and A7 has no currency but causes no
    // refusal.
    struct Case {
        const char *name;
        QDateTime when;
        QString warehouses;
        const char *error; // the currency named by the refusal, or null
        QStringList prices;
    } cases[] = {
        // A rate stored at noon is the rate of the whole day; JPY goes through the dollar.
        {"both warehouses", QDateTime(QDate(2024, 3, 1), QTime(18, 0)), both, nullptr,
         {"900/1800", "100/1", "1/1", "1/1", "450/1", "1/1", "1/1"}},
        {"one warehouse", QDate(2024, 3, 1).startOfDay(), QString::number(w[1]), nullptr,
         {"1/1", "100/1", "1/1", "1/1", "450/1", "1/1", "1/1"}},
        {"no warehouse", QDate(2024, 3, 1).startOfDay(), QString(), nullptr, untouched},
        // The rate of the 1st is not carried forward to the 2nd.
        {"no rate that day", QDate(2024, 3, 2).startOfDay(), QString::number(w[0]), "USD", untouched},
        {"a rate too small to count", QDate(2024, 3, 5).startOfDay(), both, "EUR", untouched},
        {"the related currency without a rate", QDate(2024, 3, 6).startOfDay(), QString::number(w[1]), "USD", untouched},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back both prices, as an earlier case may have changed them.
        db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 1, CENA_BZNAL = 1");
        if (c.error) {
            try {
                recalc(c.when, c.warehouses);
                ADD_FAILURE() << "no refusal";
            } catch (const mrl::Error &e) {
                // Only the currency code is looked for, so the wording of the message may change.
                // For JPY on the 6th the code named is that of the missing dollar.
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.error))) << e.message().toStdString();
            }
        } else {
            EXPECT_NO_THROW(recalc(c.when, c.warehouses));
        }
        // Checked after a refusal too, which shows that nothing was written in part: on the 5th
        // USD has a rate of 92, yet A1 stays at 1.
        EXPECT_EQ(prices(), c.prices);
    }
}

TEST_P(WarehousePricesTest, TakesNoConditionTextAndNoWordForAWarehouse)
{
    const QDateTime day = QDate(2024, 3, 1).startOfDay();
    // A condition of blanks counts as none, so this call does recalculate A1.
    EXPECT_NO_THROW(recalc(day, QString::number(w[0]), QString("  ")));
    // Undoes that recalculation; without it the last check would see 900/1800 whatever the refused
    // calls did.
    db().exec("UPDATE SCL_ARTC SET CENA_ARTIC = 1, CENA_BZNAL = 1");
    EXPECT_THROW(recalc(day, QString::number(w[0]), QString("1=1")), mrl::Error);
    // The list begins with a valid warehouse, so the refusal must cover the whole list and not
    // just drop the bad part.
    EXPECT_THROW(recalc(day, QString::number(w[0]) + ",0) OR (1=1"), mrl::Error);
    EXPECT_THROW(recalc(QVariant(), QString::number(w[0])), mrl::Error);
    // A1 is in the warehouse named and has a rate that day, so it would show a refused call that
    // still wrote prices.
    EXPECT_EQ(prices().first(), "1/1");
}

MAREL_DB_ENGINES(WarehousePricesTest);

} // namespace
