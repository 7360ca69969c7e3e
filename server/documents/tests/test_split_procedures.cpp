// i_multi2mono: a saved document over two warehouses becomes one document
// per warehouse, each with its own lines, sums, requisites and a number of
// its warehouse's counter; a document of one warehouse stays as it is.

#include "server/documents/tests/DocumentsDb.h"

namespace {

using namespace docs_testing;

class SplitProceduresTest : public DocumentsDbTest {
protected:
    mrl::db::ResultTable split(int id)
    {
        // The procedure may answer with no result set at all. That becomes an empty table here, so
        // a caller can test rowCount() for 0 in both cases.
        const mrl::db::ProcResult r = mrl::db::callProcedure(db(), "i_multi2mono", {{"unicum_num", id}});
        return r.resultSets.empty() ? mrl::db::ResultTable{} : r.resultSet();
    }
};

TEST_P(SplitProceduresTest, EachWarehouseBecomesADocumentNumberedByTheServer)
{
    // The second warehouse starts from 50 while the first holds 100, so the balances checked at
    // the end tell the two apart.
    db().exec("UPDATE SCL_ARTC SET KON_KOLCH = 50, REZ_KOLCH = 50, NACH_KOLCH = 50 WHERE ID_SCLAD = :s", {{"s", sclad[1]}});
    // the warehouses' own documents already hold numbers 1 (first) and 1, 2 (second)
    for (const int w : {sclad[0], sclad[1], sclad[1]})
        ASSERT_EQ(save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 1, w)}, {{"sclad", w}}).returnValue, 0);
    // The warehouses alternate over the lines: 1 and 3 belong to the first, 2 to the second. Each
    // part has to pick its own lines out of the mixture.
    const mrl::db::ProcResult saved =
        save(db(), srv::KindOutgoing,
             {goodsLine(1, "A1", 2, sclad[0]), goodsLine(2, "A1", 3, sclad[1]), goodsLine(3, "A2", 4, sclad[0])},
             {{"PLATEL_POR", "Альфа"}, {"osnovanie", "Договор 7"}});
    ASSERT_EQ(saved.returnValue, 0);
    const int id = saved.output("unicum_num").toInt();
    const mrl::db::ResultTable parts = split(id);
    ASSERT_EQ(parts.rowCount(), 2);
    EXPECT_FALSE(db().scalar("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", id}}).isValid());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int part = parts.value(i, "UNICUM_NUM").toInt();
        EXPECT_GT(part, id);
        // At 10 a unit the first part holds 2 + 4 units for 60 and the second 3 units for 30.
        // Numbers 2 and 3 continue the counters that the earlier saves left at 1 and 2.
        EXPECT_EQ(rowsOf("SELECT ID_SCLAD, N_PLAT_POR, SUM_POR, OSNOVANIE FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", part}}),
                  i == 0 ? QStringLiteral("%1 2 60 Договор 7").arg(sclad[0]) : QStringLiteral("%1 3 30 Договор 7").arg(sclad[1]));
        EXPECT_EQ(parts.value(i, "N_PLAT_POR").toInt(), i == 0 ? 2 : 3);
        EXPECT_EQ(rowsOf("SELECT NAME_PREDM, KOLC_PREDM, NUMDOCM_PR FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT",
                         {{"u", part}}),
                  QString::fromLatin1(i == 0 ? "A1 2 2 | A2 4 2" : "A1 3 3"));
        EXPECT_EQ(rowsOf("SELECT ID_SCLAD, PLATEL_POR FROM SCL_ADDN WHERE UNICUM_NUM = :u", {{"u", part}}),
                  QStringLiteral("%1 Альфа").arg(sclad[i]));
    }
    // the goods never moved twice: only the saves moved them
    EXPECT_EQ(stock("A1"), "97 97");
    EXPECT_EQ(stock("A1", true), "45 45");
    expectLedgerEqualsBalances();
}

TEST_P(SplitProceduresTest, ADocumentOfOneWarehouseOrNoneIsLeftAlone)
{
    const mrl::db::ProcResult saved = save(db(), srv::KindOutgoing, {goodsLine(1, "A1", 2, sclad[0]), goodsLine(2, "A2", 1, sclad[0])});
    ASSERT_EQ(saved.returnValue, 0);
    const int id = saved.output("unicum_num").toInt();
    // The whole list of documents and numbers is kept, so a renumbered, added or removed document
    // would show as a difference.
    const QString documents = rowsOf("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1");
    EXPECT_EQ(split(id).rowCount(), 0);
    EXPECT_EQ(rowsOf("SELECT UNICUM_NUM, N_PLAT_POR FROM SCL_NAKL ORDER BY 1"), documents);
    // An unknown document raises an error, unlike a document with nothing to split, which answers
    // with no rows.
    EXPECT_THROW(split(id + 100), mrl::Error);
}

MAREL_DB_ENGINES(SplitProceduresTest);

} // namespace
