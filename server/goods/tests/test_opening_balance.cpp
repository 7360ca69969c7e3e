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

class OpeningBalanceTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse(QStringLiteral("Основной"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        w3 = insertWarehouse(QStringLiteral("Третий"));
        for (const auto &[w, art, opening] : {std::tuple{w1, "A1", 10.0}, {w2, "A1", 20.0}, {w3, "A1", 40.0}, {w1, "B1", 5.0}})
            db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH) VALUES (:a, :s, 'Чай', :q)",
                      {{"a", art}, {"s", w}, {"q", opening}});
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2024, 3, 1)}});
        int n = 0;
        const auto move = [&](const char *art, int w, const char *kind, double q, const QDateTime &at,
                              const QVariant &batch = {}, const QVariant &expiry = {}) {
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                      " KOLC_PREDM, PARTIA, SROK) VALUES (1, :n, :a, :s, :k, :dt, :q, :p, :e)",
                      {{"n", ++n}, {"a", art}, {"s", w}, {"k", QString::fromUtf8(kind)}, {"dt", at}, {"q", q},
                       {"p", batch}, {"e", expiry}});
        };
        const auto at = [](int day, int hour, int minute = 0) { return QDateTime(QDate(2024, 3, day), QTime(hour, minute)); };
        move("A1", w1, "П", 7, at(1, 10), "L1", QDate(2025, 1, 1));
        move("A1", w1, "С", 100, at(2, 12)); // a bill moves nothing
        move("A1", w3, "Р", 2, at(3, 8));
        move("A1", w1, "Р", 3, at(4, 23, 59), "L2", QDate(2025, 6, 1));
        move("A1", w2, "П", 4, at(5, 0)); // on the date itself: not before it
        move("A1", w1, "П", 1, at(6, 9));
        move("B1", w1, "П", 50, at(1, 9)); // another article
    }

    double balance(const mrl::db::Params &extra)
    {
        mrl::db::Params p{{"cod_artic", "A1"}, {"date", "05.03.2024"}, {"b_p", false}, {"b_s", false}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            p.insert(it.key(), it.value());
        return mrl::db::callProcedure(db(), "I_GET_NACH_OST", p).output("ost").toDouble();
    }

    int w1 = 0, w2 = 0, w3 = 0;
};

TEST_P(OpeningBalanceTest, OpeningQuantityAndTheLinesBeforeTheDate)
{
    const struct {
        const char *what;
        mrl::db::Params params;
        double expected;
    } cases[] = {
        {"warehouse 1", {{"S_ID", w1}}, 10 + 7 - 3},
        {"warehouse 3", {{"S_ID", w3}}, 40 - 2},
        {"all warehouses", {}, 70 + 7 - 3 - 2},
        {"warehouses 1 and 3", {{"str_id", QVariantList{w1, w3}}}, 14 + 38},
        {"no date: the opening quantity", {{"date", QVariant()}}, 70},
        {"batch L1", {{"S_ID", w1}, {"b_p", true}, {"partia", "L1"}}, 7},
        {"batch L2", {{"b_p", true}, {"partia", "L2"}}, -3},
        {"expiry in January 2025", {{"b_s", true}, {"srok1", "01.12.2024"}, {"srok2", "01.01.2025"}}, 7},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(balance(c.params), c.expected) << c.what;
}

TEST_P(OpeningBalanceTest, AWarehouseListIsNumbersNeverText)
{
    EXPECT_THROW(balance({{"str_id", QStringLiteral(",1,3,")}}), mrl::Error);
    EXPECT_THROW(balance({{"str_id", QVariantList{w1, "1) OR (1=1"}}}), mrl::Error);
}

TEST_P(OpeningBalanceTest, TheLoginsOwnWarehousesBoundTheSum)
{
    mrl::db::Database connection = db();
    const int user = srv::CurrentUserId(connection);
    ASSERT_GT(user, 0);
    db().exec("INSERT INTO SEC_SCLAD (ptrUSER_ID, ptrID_SCLAD) VALUES (:u, :w)", {{"u", user}, {"w", w3}});
    // Whatever the caller names, warehouse 1 is not the login's.
    EXPECT_DOUBLE_EQ(balance({}), 40 - 2);
    EXPECT_DOUBLE_EQ(balance({{"str_id", QVariantList{w1, w3}}}), 40 - 2);
    EXPECT_DOUBLE_EQ(balance({{"S_ID", w1}}), 0);
}

MAREL_DB_ENGINES(OpeningBalanceTest);

} // namespace
