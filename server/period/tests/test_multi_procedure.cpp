// B_MULTI's helpers on their own: the recount of the touched goods and lots
// gives what the whole recounts give, and leaves the others alone; a list
// of ids from the counters is fresh and above what is stored.

#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include "platform/db/Procedure.h"

#include <QDate>
#include <QSet>

#include <gtest/gtest.h>

namespace srv {
namespace {

class MultiHelpersTest : public marel::testing::CompanyDbTest {};

TEST_P(MultiHelpersTest, TheTouchedGoodsAndLotsAreRecountedAsTheWholeRecountsDo)
{
    installProcedures();
    const int w = insertWarehouse(QStringLiteral("Склад"));
    // A recount starts from the opening stock 10. The 99 matches no recounted result below, so a
    // balance that was not written can be told from one that was.
    for (const char *a : {"A", "B", "C"})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH) VALUES (:a, :w, 10, 99, 99)",
                  {{"a", a}, {"w", w}});
    // A lot with a lot code, one without, and one of the same code with an expiry date.
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD) VALUES"
              " ('A', :w, 'L1', NULL, 99, 5), ('A', :w, NULL, NULL, 99, 1), ('A', :w, 'L1', :s, 99, 2),"
              " ('C', :w, NULL, NULL, 99, 0)",
              {{"w", w}, {"s", QDate(2027, 1, 1)}});
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2026, 12, 1)}});
    int n = 0;
    // The first element names std::tuple to give the list its type, and the bare braces after it
    // convert to that. The last value goes into STND_UCHET; B's second line has it false and must
    // count for nothing.
    for (const auto &[a, kind, q, lot, expiry, held] :
         {std::tuple{"A", "П", 4.0, QVariant("L1"), QVariant(), true}, {"A", "Р", 1.0, QVariant("L1"), QVariant(), true},
          {"A", "Р", 2.0, QVariant(), QVariant(), true}, {"A", "П", 3.0, QVariant("L1"), QVariant(QDate(2027, 1, 1)), true},
          {"A", "С", 5.0, QVariant(), QVariant(), true}, {"B", "П", 7.0, QVariant(), QVariant(), true},
          {"B", "С", 2.0, QVariant(), QVariant(), false}})
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, PARTIA, SROK,"
                  " STND_UCHET) VALUES (1, :n, :a, :w, :k, :q, :l, :s, :h)",
                  {{"n", ++n}, {"a", a}, {"w", w}, {"k", kind}, {"q", q}, {"l", lot}, {"s", expiry}, {"h", held}});

    mrl::db::Database conn = db();
    RecountStockOfArticles(conn, QStringLiteral("SELECT ID_SCLAD, COD_ARTIC FROM SCL_ARTC WHERE COD_ARTIC IN ('A', 'B')"));
    const QString goods = "SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC";
    const QString lots = "SELECT ARTICUL, PARTIA, OSTATOK FROM SCL_SROK ORDER BY ARTICUL, COALESCE(PARTIA, ''), OSTATOK";
    // Goods in numbers: A closes at 10 + 4 - 1 - 2 + 3 = 14, and the 5 of kind С come off
    // REZ_KOLCH alone, 14 - 5 = 9. B gives 10 + 7 = 17 in both, as its line of kind С is not held.
    const QString touched = rowsOf(goods), touchedLots = rowsOf(lots);
    // C, not listed, keeps its (wrong) balances.
    EXPECT_EQ(touched, "A 14 9 | B 17 17 | C 99 99");
    // Lots start from OSTATOK_NEWPERIOD and are told apart by code and expiry together: without a
    // code 1 - 2 = -1, L1 with the expiry date 2 + 3 = 5, L1 without one 5 + 4 - 1 = 8. The line
    // of kind С does not lower a lot, and a rest below zero is stored as it is.
    EXPECT_EQ(touchedLots, "A  -1 | A L1 5 | A L1 8 | C  99");
    RecountStock(conn, {w});
    mrl::db::callProcedure(db(), "B_RECALC_PARTIA", {{"sID_SCLAD", QString::number(w)}});
    // The whole recounts take the warehouse and not the picked goods, so C is left out of the
    // comparison. It sorts last in both texts: sections 0 to 1 are the goods A and B, sections 0
    // to 2 the three lots of A.
    EXPECT_EQ(rowsOf(goods).section(" | ", 0, 1), touched.section(" | ", 0, 1));
    EXPECT_EQ(rowsOf(lots).section(" | ", 0, 2), touchedLots.section(" | ", 0, 2));
}

// A recount writes the goods and lots whose stock moved only: a row it
// would leave as it is refuses to be written here.
TEST_P(MultiHelpersTest, TheRecountWritesOnlyTheGoodsAndLotsWhoseStockMoved)
{
    installProcedures();
    const int w = insertWarehouse(QStringLiteral("Склад"));
    for (const char *a : {"A", "B"})
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH) VALUES (:a, :w, 10, 99, 99)",
                  {{"a", a}, {"w", w}});
    db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, OSTATOK, OSTATOK_NEWPERIOD) VALUES"
              " ('A', :w, 'L1', 99, 5), ('A', :w, NULL, 99, 1)",
              {{"w", w}});
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', :d)", {{"d", QDate(2026, 12, 1)}});
    const auto addLine = [&](int n, const char *a, double q, const QVariant &lot) {
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, PARTIA,"
                  " STND_UCHET) VALUES (1, :n, :a, :w, 'П', :q, :l, :h)",
                  {{"n", n}, {"a", a}, {"w", w}, {"q", q}, {"l", lot}, {"h", true}});
    };
    addLine(1, "A", 4, QVariant("L1"));
    addLine(2, "B", 7, QVariant());
    mrl::db::Database conn = db();
    const QString both = QStringLiteral("SELECT ID_SCLAD, COD_ARTIC FROM SCL_ARTC");
    // This has to run before the triggers exist, since it writes B and L1 itself. It leaves A at
    // 14, B at 17, lot L1 at 5 + 4 = 9 and the lot without a code at 1.
    RecountStockOfArticles(conn, both);
    // B and A's lot L1 hold their stock now; only A's lot without code moves.
    if (isPostgres()) {
        // PostgreSQL needs a function behind a trigger, and one serves both tables; the other
        // branch raises in the trigger body. The triggers also fire on an UPDATE that sets the
        // values a row already has, which comparing balances could not reveal.
        db().exec("CREATE FUNCTION multi_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'written'; END $$"
                  " LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER multi_refuse_goods BEFORE UPDATE ON SCL_ARTC FOR EACH ROW WHEN (NEW.COD_ARTIC = 'B')"
                  " EXECUTE FUNCTION multi_refuse()");
        db().exec("CREATE TRIGGER multi_refuse_lots BEFORE UPDATE ON SCL_SROK FOR EACH ROW WHEN (NEW.PARTIA = 'L1')"
                  " EXECUTE FUNCTION multi_refuse()");
    } else {
        db().exec("CREATE TRIGGER multi_refuse_goods BEFORE UPDATE ON SCL_ARTC WHEN NEW.COD_ARTIC = 'B'"
                  " BEGIN SELECT RAISE(ABORT, 'written'); END");
        db().exec("CREATE TRIGGER multi_refuse_lots BEFORE UPDATE ON SCL_SROK WHEN NEW.PARTIA = 'L1'"
                  " BEGIN SELECT RAISE(ABORT, 'written'); END");
    }
    addLine(3, "A", 2, QVariant());
    // A goes from 14 to 16 and its lot without a code from 1 to 3. B and L1 are within the query's
    // reach but come out at 17 and 9 as stored, so the call passes if it leaves them unwritten.
    EXPECT_NO_THROW(RecountStockOfArticles(conn, both));
    EXPECT_EQ(rowsOf("SELECT COD_ARTIC, KON_KOLCH, REZ_KOLCH FROM SCL_ARTC ORDER BY COD_ARTIC"), "A 16 16 | B 17 17");
    EXPECT_EQ(rowsOf("SELECT COALESCE(PARTIA, '-'), OSTATOK FROM SCL_SROK ORDER BY 1"), "- 3 | L1 9");
    // A change the refused rows would get still reaches them.
    addLine(4, "B", 1, QVariant());
    // B would go from 17 to 18, so its write is tried and refused. This proves the triggers live;
    // with triggers that do not fire, the check for no exception above would pass as well.
    EXPECT_ANY_THROW(RecountStockOfArticles(conn, both));
}

TEST_P(MultiHelpersTest, AListOfIdsIsFreshAndAboveTheStoredOnes)
{
    installProcedures();
    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC) VALUES (40, 'П')");
    // Both takes share one transaction: the single id is drawn while the 250 are not yet
    // committed, and still must not repeat one of them.
    mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
    const QList<int> first = TakeIdList(db(), "SCL_NAKL.UNICUM_NUM", {"SCL_NAKL", "SCL_ARCN"}, 250, "UNICUM_NUM");
    const QList<int> next = TakeIds(db(), "SCL_NAKL.UNICUM_NUM", {"SCL_NAKL", "SCL_ARCN"}, 1, "UNICUM_NUM");
    tx.commit();
    // Fatal, because min_element of an empty list returns its end, which the check below would
    // then read.
    ASSERT_EQ(first.size(), 250);
    const QSet<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 250);
    EXPECT_GT(*std::min_element(first.begin(), first.end()), 40);
    EXPECT_FALSE(distinct.contains(next.front()));
    // Asking for no ids is allowed and gives an empty list.
    EXPECT_TRUE(TakeIdList(db(), "SCL_NAKL.UNICUM_NUM", {"SCL_NAKL"}, 0, "UNICUM_NUM").isEmpty());
}

MAREL_DB_ENGINES(MultiHelpersTest);

} // namespace
} // namespace srv
