// The purge of non-accounted documents: what goes, what stays, and the
// stock recomputed from the lines that remain.

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

namespace {

// Builds documents and payments with and without the accounting mark, so that one purge call can
// be checked by row counts and by stock figures.
class PurgeProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        // The ids are appended after the leading 0 of w, so the warehouses are numbered from 1 in
        // the tests.
        for (const char *name : {"Основной", "Розница"})            w << insertWarehouse(QString::fromUtf8(name));
    }
    // A goods document and its lines: (article, kind, quantity), with its accounting mark.
    void document(int id, int warehouse, bool accounted,
                  std::initializer_list<std::tuple<const char *, const char *, double>> lines)
    {
        db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD, STND_UCHET) VALUES (:u, :w, :a)",
                  {{"u", id}, {"w", w[warehouse]}, {"a", accounted}});
        db().exec("INSERT INTO SCL_ADDN (UNICUM_NUM) VALUES (:u)", {{"u", id}});
        for (const auto &[article, kind, quantity] : lines)
            db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, STND_UCHET)"
                      " VALUES (:u, :a, :w, :k, :q, :s)",
                      {{"u", id}, {"a", QString::fromLatin1(article)}, {"w", w[warehouse]},
                       {"k", QString::fromUtf8(kind)}, {"q", quantity}, {"s", accounted}});
    }
    // The payment's single line carries the payment's own mark, not that of the document it pays.
    // This makes an accounted line pointing at a non-accounted document possible.
    void payment(int id, bool accounted, int document)
    {
        db().exec("INSERT INTO SCL_PLAT (UNICUM_PLT, STND_UCHET) VALUES (:p, :a)", {{"p", id}, {"a", accounted}});
        db().exec("INSERT INTO SCL_ADDP (UNICUM_PLT) VALUES (:p)", {{"p", id}});
        db().exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, STND_UCHET) VALUES (:p, :n, :a)",
                  {{"p", id}, {"n", document}, {"a", accounted}});
    }
    int count(const char *table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    }

    QList<int> w{0}; // w[1], w[2]: the two warehouses
};

TEST_P(PurgeProceduresTest, NonAccountedDocumentsGoAndStockFollowsTheRemainingLines)
{
    // Both stock columns start at 99, which no expected result equals, so a row the purge failed
    // to recompute would show.
    for (const auto &[article, warehouse, opening] : {std::tuple{"A1", 1, 10.0}, std::tuple{"A1", 2, 0.0},
                                                      std::tuple{"B2", 1, 4.0}, std::tuple{"C3", 1, 7.0}})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH) VALUES (:a, :w, :n, 99, 99)",
                  {{"a", QString::fromLatin1(article)}, {"w", w[warehouse]}, {"n", opening}});
    document(1, 1, true, {{"A1", "П", 5}, {"B2", "П", 2}});
    document(2, 1, true, {{"A1", "Р", 3}, {"B2", "С", 1}});
    document(3, 1, false, {{"A1", "Р", 100}, {"B2", "П", 50}}); // not accounted: goes
    document(4, 2, false, {{"A1", "П", 8}});
    document(5, 2, true, {{"A1", "П", 6}, {"A1", "С", 2}});
    payment(10, true, 1);
    payment(11, false, 2); // goes, with its line
    payment(12, true, 3);  // stays, but its line for the purged document goes

    const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "MRL_PURGE_NONACCOUNTED");
    // Documents 3 and 4 go. Of the nine lines, two belong to document 3 and one to document 4,
    // which leaves six.
    EXPECT_EQ(r.output("DOCS").toInt(), 2);
    EXPECT_EQ(r.output("PAYMENTS").toInt(), 1);
    EXPECT_EQ(count("SCL_NAKL"), 3);
    EXPECT_EQ(count("SCL_ADDN"), 3);
    EXPECT_EQ(count("SCL_MOVE"), 6);
    EXPECT_EQ(count("SCL_PLAT"), 2);
    EXPECT_EQ(count("SCL_ADDP"), 2);
    // Of three payment lines only that of payment 10 remains: 11 goes as a whole, and 12 loses its
    // line for document 3 but keeps its header.
    EXPECT_EQ(count("SCL_PMOV"), 1);

    // Both figures start from the opening quantity. Lines of kind П add to both and Р take from
    // both, while С lower only REZ_KOLCH. For A1 in the second warehouse, 0 + 6 gives 6 in
    // KON_KOLCH, and the С line of 2 brings REZ_KOLCH to 4. The purged 100, 50 and 8 must not show
    // anywhere.
    struct Stock {
        const char *article;
        int warehouse;
        double kon, rez;
    } expected[] = {
        {"A1", 1, 10 + 5 - 3, 10 + 5 - 3},
        {"A1", 2, 0 + 6, 0 + 6 - 2},
        {"B2", 1, 4 + 2, 4 + 2 - 1},
        {"C3", 1, 7, 7}, // no lines at all
    };
    for (const Stock &s : expected) {
        mrl::db::Query q(db(), "SELECT KON_KOLCH, REZ_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w");
        q.bind("a", QString::fromLatin1(s.article));
        q.bind("w", w[s.warehouse]);
        q.exec();
        // Reading a value needs a current row, so a missing article ends the test here.
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), s.kon) << s.article << " " << s.warehouse;
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), s.rez) << s.article << " " << s.warehouse;
    }

    // Nothing left to purge: nothing goes, the stock is recomputed all the same.
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 0");
    // C3 has no lines, so its 7 can come back only from the opening quantity, which shows that the
    // recomputation does not depend on a purge having found something.
    const mrl::db::ProcResult again = mrl::db::callProcedure(db(), "MRL_PURGE_NONACCOUNTED");
    EXPECT_EQ(again.output("DOCS").toInt(), 0);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT KON_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w",
                                 {{"a", "C3"}, {"w", w[1]}})
                         .toDouble(),
                     7);
}

MAREL_DB_ENGINES(PurgeProceduresTest);

} // namespace
