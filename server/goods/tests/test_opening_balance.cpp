// The opening balance of the stock card: the goods rows' opening quantity
// and the receipts less the issues before the date, over one, several or
// every warehouse, and under the batch and expiry conditions.

#include "server/ProcedureRegistry.h"
#include "server/goods/OpeningBalance.h"
#include "server/security/UserIdentity.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

namespace {

// SetUp builds one fixed stock picture for article A1 over four warehouses, and the tests vary
// nothing but the parameters of the balance call.
class OpeningBalanceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A return inside the base SetUp does not stop this one, so a skipped or failed setup must
        // be caught here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        w3 = insertWarehouse(QStringLiteral("Третий"));
        w4 = insertWarehouse(QStringLiteral("Четвёртый"));
        // The A1 openings double from warehouse to warehouse, so each set of warehouses has its
        // own total: 10 + 20 + 40 = 70 for the first three, 150 for all four. The 5 of B1 would
        // show up in a sum that ignored the article.
        for (const auto &[w, art, opening] :
             {std::tuple{w1, "A1", 10.0}, {w2, "A1", 20.0}, {w3, "A1", 40.0}, {w4, "A1", 80.0}, {w1, "B1", 5.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH) VALUES (:a, :s, 'Чай', :q)",
                      {{"a", art}, {"s", w}, {"q", opening}});
        // The lots' openings carried over by the period closing.
        for (const auto &[w, lot, expiry, opening] : {std::tuple{w1, "L1", QDate(2025, 1, 1), 5.0},
                                                     {w3, "L2", QDate(2025, 6, 1), 6.0},
                                                     {w4, "L1", QDate(2025, 1, 1), 100.0}})
            db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                      " VALUES ('A1', :s, :p, :e, :q, :q)",
                      {{"s", w}, {"p", lot}, {"e", expiry}, {"q", opening}});
        // All movement lines hang on this one receipt header. The issues below are still
        // subtracted, so the kind and time on the line decide, not those of the header.
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2024, 3, 1)}});
        int n = 0;
        // Adds one line to document 1. The counter n gives each line its own number, and a batch
        // or expiry left out is stored as null, which makes a line without a lot.
        const auto move = [&](const char *art, int w, const char *kind, double q, const QDateTime &at,
                              const QVariant &batch = {}, const QVariant &expiry = {}) {
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, PARTIA, SROK) VALUES (1, :n, :a, :s, :k, :dt, :q, :p, :e)",
                      {{"n", ++n}, {"a", art}, {"s", w}, {"k", QString::fromUtf8(kind)}, {"dt", at}, {"q", q},
                       {"p", batch}, {"e", expiry}});
        };
        const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2024, 3, day), QTime(hour, minute)); };
        move("A1", w1, "П", 7, at(1, 10), "L1", QDate(2025, 1, 1));
        move("A1", w1, "С", 100, at(2, 12), "L1", QDate(2025, 1, 1)); // a bill moves nothing
        // Warehouse 4 is in none of the shorter lists, so this issue of 8 counts only in the sum
        // over all: 150 + 7 - 8 - 2 - 3 = 144.
        move("A1", w4, "Р", 8, at(2, 15), "L1", QDate(2025, 1, 1));
        move("A1", w3, "Р", 2, at(3, 8));
        // One minute before 5 March still counts as before the date. Lot L2 has no opening in
        // warehouse 1, so its balance there falls to -3.
        move("A1", w1, "Р", 3, at(4, 23, 59), "L2", QDate(2025, 6, 1));
        move("A1", w2, "П", 4, at(5, 0)); // on the date itself: not before it
        // Together with the receipt at midnight on the 5th this checks the upper bound: neither
        // the 4 nor the 1 enters a balance taken on 5 March.
        move("A1", w1, "П", 1, at(6, 9));
        move("B1", w1, "П", 50, at(1, 9)); // another article
    }

    // Calls the procedure with defaults that the caller may override. An insert under an existing
    // key replaces its value, so passing a null date removes the default date instead of adding a
    // second one.
    double balance(const mrl::db::Params &extra)
    {
        // With no extra parameters this asks for A1 before 5 March over all warehouses, with the
        // batch condition b_p and the expiry condition b_s switched off.
        mrl::db::Params p{{"cod_artic", "A1"}, {"date", "05.03.2024"}, {"b_p", false}, {"b_s", false}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return mrl::db::callProcedure(db(), "I_GET_NACH_OST", p).output("ost").toDouble();
    }

    int w1 = 0, w2 = 0, w3 = 0, w4 = 0;
};

TEST_P(OpeningBalanceTest, OpeningQuantityAndTheLinesBeforeTheDate)
{
    const mrl::db::Params batchL1{{"b_p", true}, {"partia", "L1"}};
    const mrl::db::Params batchL2{{"b_p", true}, {"partia", "L2"}};
    // A lone non-breaking space as the batch asks for the lines that have no batch.
    const mrl::db::Params noBatch{{"b_p", true}, {"partia", "\u00A0"}};
    // The range ends on the very day L1 expires, so the expected figures hold only if the last day
    // is included.
    const mrl::db::Params expiry{{"b_s", true}, {"srok1", "01.12.2024"}, {"srok2", "01.01.2025"}};
    const struct {
        const char *what;
        mrl::db::Params warehouses;
        // The expected balances: without a condition, for L1, for L2, for no batch, and for the
        // expiry range.
        double plain, l1, l2, none, january;
    } cases[] = {
        // catalogue 10 + 7 - 3; lot L1 5 + 7; L2 -3 (its lot is elsewhere); no lot: nothing before the date
        {"one warehouse", {{"S_ID", w1}}, 14, 12, -3, 0, 12},
        // 70 + 7 - 2 - 3; L2 6 - 3; no lot: the issue of warehouse 3
        {"three warehouses", {{"str_id", QStringLiteral(",%1,%2,%3,").arg(w1).arg(w2).arg(w3)}}, 72, 12, 3, -2, 12},
        // 150 + 7 - 8 - 2 - 3; L1 105 + 7 - 8
        {"all warehouses", {}, 144, 104, 3, -2, 104},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Works on a copy of the case's warehouses, so the filter of one check does not leak into
        // the next.
        const auto with = [&](const mrl::db::Params &filter) {
            mrl::db::Params p = c.warehouses;
            for (auto it = filter.cbegin(); it != filter.cend(); ++it)
                p.insert(it.key(), it.value());
            return balance(p);
        };
        EXPECT_DOUBLE_EQ(with({}), c.plain);
        EXPECT_DOUBLE_EQ(with(batchL1), c.l1);
        EXPECT_DOUBLE_EQ(with(batchL2), c.l2);
        EXPECT_DOUBLE_EQ(with(noBatch), c.none);
        // These figures equal those of L1, because L2 expires in June 2025 and lies outside the
        // range.
        EXPECT_DOUBLE_EQ(with(expiry), c.january);
    }
    // Without a date the openings alone.
    EXPECT_DOUBLE_EQ(balance({{"date", QVariant()}}), 150);
    // An empty text counts as no date too. The L1 lines of 7 and 8 are then left out, and the lot
    // openings 5 + 100 remain.
    EXPECT_DOUBLE_EQ(balance({{"date", ""}, {"b_p", true}, {"partia", "L1"}}), 105);
    // A date value as well as its text.
    EXPECT_DOUBLE_EQ(balance({{"date", QDate(2024, 3, 5)}, {"S_ID", w1}}), 14);
}

TEST_P(OpeningBalanceTest, MalformedWarehouseListsAndDatesAreRefused)
{
    // Each case lays one bad value, or one incomplete pair, over the valid defaults of balance(),
    // so the refusal can be traced to it. 31.02.2024 and 01.13.2024 have the accepted layout but
    // name no real day, while 2024/03/05 is a real day in another layout.
    const struct {
        const char *what;
        mrl::db::Params params;
    } cases[] = {
        {"text in the list", {{"str_id", QStringLiteral(",1,3) OR (1=1,")}}},
        {"another separator", {{"str_id", QStringLiteral(",1;3,")}}},
        {"an empty item", {{"str_id", QStringLiteral(",1,,3,")}}},
        {"a list value", {{"str_id", QVariantList{w1, w3}}}},
        {"a warehouse that is no number", {{"S_ID", QStringLiteral("1 OR 1=1")}}},
        {"no such day", {{"date", "31.02.2024"}}},
        {"another date format", {{"date", "2024/03/05"}}},
        {"a word for a date", {{"date", "вчера"}}},
        {"a bad expiry date", {{"b_s", true}, {"srok1", "01.13.2024"}, {"srok2", "01.01.2025"}}},
        {"an expiry range without its end", {{"b_s", true}, {"srok1", "01.12.2024"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(balance(c.params), mrl::Error);
    }
}

TEST_P(OpeningBalanceTest, TheLoginsOwnWarehousesBoundTheSum)
{
    mrl::db::Database connection = db();
    const int user = srv::CurrentUserId(connection);
    // The restriction below is stored under this id, so the test stops here if the login has no
    // user row.
    ASSERT_GT(user, 0);
    // The other tests run without such a row and see all four warehouses. This single row narrows
    // the login to warehouse 3.
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", w3}});
    // Whatever the caller names, warehouse 1 is not the login's.
    EXPECT_DOUBLE_EQ(balance({}), 40 - 2);
    // The list asked for and the login's own warehouses are intersected: of 1 and 3 only 3
    // remains, with its opening 40 less the 2 issued on 3 March.
    EXPECT_DOUBLE_EQ(balance({{"str_id", QStringLiteral(",%1,%2,").arg(w1).arg(w3)}}), 40 - 2);
    // A warehouse outside the login's own gives a balance of 0, not an error.
    EXPECT_DOUBLE_EQ(balance({{"S_ID", w1}}), 0);
}

MAREL_DB_ENGINES(OpeningBalanceTest);

} // namespace
