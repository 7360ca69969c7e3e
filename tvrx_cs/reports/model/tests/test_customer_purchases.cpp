// Customers' purchases on both engines: the first day's sum and count of a
// customer with two purchases that day, what is not a purchase, the
// warehouse choice and the creation-date filter, against the test's own
// sums over the documents.

#include "tvrx_cs/reports/model/CustomerPurchases.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class CustomerPurchasesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        w1 = insertWarehouse(QStringLiteral("Главный"));
        w2 = insertWarehouse(QStringLiteral("Второй"));
        const struct {
            const char *code;
            QDate created;
            int previous;
        } cards[] = {{"К1", {2026, 1, 10}, 3}, {"К2", {2026, 6, 1}, 0}, {"К3", {2026, 2, 1}, 1}};
        for (const auto &c : cards)
            db().exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, CP_1, CP_2, DATE1PRT, INDEX_USER)"
                                     " VALUES (:c, :n, 'опт', 'звонок', :d, :i)"),
                      {{"c", QString::fromUtf8(c.code)}, {"n", QStringLiteral("ООО ") + QString::fromUtf8(c.code)},
                       {"d", c.created.startOfDay()}, {"i", QString::number(c.previous)}});
        // К1: two purchases on its first day (the later one first in the
        // table), one later; a bill, a return and a kind without "!" do not count.
        const struct {
            const char *org, *kind, *op;
            bool returned;
            int warehouse;
            QDateTime at;
            double sum;
            const char *source, *seller;
        } docs[] = {
            {"К1", "Р", "!Продажа", false, w1, {{2026, 3, 2}, {15, 0}}, 200, "газета", "Петров"},
            {"К1", "Р", "!Продажа", false, w2, {{2026, 3, 2}, {9, 0}}, 100, "радио", "Иванов"},
            {"К1", "Р", "!Опт", false, w1, {{2026, 3, 5}, {10, 0}}, 50, "сайт", "Сидоров"},
            {"К1", "Р", "!Продажа", true, w1, {{2026, 3, 1}, {10, 0}}, 999, "x", "x"},
            {"К1", "Р", "Продажа", false, w1, {{2026, 3, 1}, {10, 0}}, 999, "x", "x"},
            {"К1", "С", "!Продажа", false, w1, {{2026, 3, 1}, {10, 0}}, 999, "x", "x"},
            {"К3", "Р", "!Продажа", false, w2, {{2026, 4, 1}, {10, 0}}, 70, "сайт", "Петров"},
        };
        int id = 0;
        for (const auto &d : docs) {
            ++id;
            db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, ID_SCLAD, BRIEFORG,"
                                     " ORGANIZNKL, VID_DOC, VOZVRAT_PR, SUM_POR, L_CP1_PLAT, FAMILY)"
                                     " VALUES (:id, :n, :d, :k, :w, :o, :o, :op, :r, :s, :src, :f)"),
                      {{"id", id}, {"n", QString::number(id)}, {"d", d.at}, {"k", QString::fromUtf8(d.kind)},
                       {"w", d.warehouse}, {"o", QString::fromUtf8(d.org)}, {"op", QString::fromUtf8(d.op)},
                       {"r", d.returned}, {"s", d.sum}, {"src", QString::fromUtf8(d.source)},
                       {"f", QString::fromUtf8(d.seller)}});
        }
    }

    // Rows as "code first-day first-sum count all-sum source seller", "-" for empty.
    QStringList report(const TCustomerPurchasesInputs &in)
    {
        QStringList out;
        for (const QVariantList &r : LoadCustomerPurchases(db(), in)) {
            QStringList cells;
            for (const int c : {0, 2, 3, 4, 5, 9, 10})
                cells << (r[c].isNull() ? QStringLiteral("-")
                          : c == 2     ? r[c].toDate().toString(Qt::ISODate)
                                       : r[c].toString());
            out << cells.join(' ');
        }
        return out;
    }

    int w1 = 0, w2 = 0;
};

TEST_P(CustomerPurchasesTest, FirstDayCountsAndFilters)
{
    const struct {
        const char *name;
        TCustomerPurchasesInputs in;
        QStringList rows;
    } cases[] = {
        {"all warehouses", {},
         {"К1 2026-03-02 300 2 350 газета Иванов", "К2 - - 0 - - -", "К3 2026-04-01 70 1 70 сайт Петров"}},
        {"the first warehouse", {false, {QString::number(w1)}},
         {"К1 2026-03-02 200 2 250 газета Петров", "К2 - - 0 - - -", "К3 - - 0 - - -"}},
        // Creation dates from 1 February to 1 June, both days whole.
        {"created in the range", {true, {}, true, QDate(2026, 2, 1), QDate(2026, 6, 1)},
         {"К2 - - 0 - - -", "К3 2026-04-01 70 1 70 сайт Петров"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(report(c.in), c.rows);
    }
    // The test's own sum of К1's purchases.
    EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT SUM(SUM_POR) FROM SCL_NAKL WHERE BRIEFORG = 'К1' AND TYPE_DOC = 'Р'"
                                                " AND VOZVRAT_PR = :f AND VID_DOC LIKE '!%'"),
                                 {{"f", false}})
                         .toDouble(),
                     350);
}

MAREL_DB_ENGINES(CustomerPurchasesTest);

} // namespace
