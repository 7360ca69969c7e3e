/*
 * Exercises the main procedures, partly without a company database (list parsing, registered
 * names, a call on a scratch database) and partly by calling them on one. For the database tests
 * SetUp fills the registry, fillStock writes opening figures, document lines and deliberately
 * wrong closing figures, and the test then calls a procedure by name and reads the columns back.
 * The wrong figures (99, 77 and 50) differ from the expected results, so a value read back tells
 * whether its row was recounted or left alone. fillStock must therefore run before such a call,
 * and it also sets w1 and w2.
 */
#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDate>

using mrl::db::Database;
using mrl::db::Query;

namespace {

TEST(MainProcedures, WarehouseListsAreParsedStrictly)
{
    struct Case {
        const char *list;
        QList<int> ids;
        bool valid;
    };
    // An empty or blank list is valid and gives no ids, but an empty item between commas is an
    // error. A repeated id is kept once, and 99999999999 is refused because it does not fit the
    // int the result holds.
    const Case cases[] = {
        {"", {}, true},
        {"  ", {}, true},
        {"7", {7}, true},
        {"1,3, 12 ", {1, 3, 12}, true},
        {"3,3", {3}, true},
        {"1,,2", {}, false},
        {"1;2", {}, false},
        {"1,2 OR 1=1", {}, false},
        {"1.5", {}, false},
        {"99999999999", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        if (c.valid)
            EXPECT_EQ(srv::ParseWarehouseIds(c.list), c.ids);
        else
            EXPECT_THROW(srv::ParseWarehouseIds(c.list), mrl::Error);
    }
}

TEST(MainProcedures, RegistersTheModulesProcedures)
{
    srv::ProcedureRegistry registry;
    srv::RegisterMainProcedures(registry);
    // The comparison is exact and in sorted order, so a procedure added to the module has to be
    // added here too.
    EXPECT_EQ(registry.names(), QStringList({"A_UPDATE_STAT", "B_ALL_CALC_ARTIC", "B_CHECK_SCLAD", "B_LOGINTOUSER",
                                             "B_PARENT", "B_RECALC_PARTIA", "B_ROZN", "B_SEC_GROUP",
                                             "B_VIEW_SCLAD_USER", "COPYFUNCGROUP"}));
}

TEST(MainProcedures, CheckWithoutWarehouseTableFails)
{
    srv::ProcedureRegistry registry;
    srv::RegisterMainProcedures(registry);
    // Nothing here creates SCLAD_R, so the failure has to arrive as an exception and not as a
    // return value.
    mrl::dbtest::ScratchDatabase empty(mrl::db::Engine::SQLite);
    EXPECT_THROW(registry.call(empty.db(), "dbo.B_CHECK_SCLAD", {{"NAME_SCLAD", QStringLiteral("ВАШ СКЛАД")}}),
                 mrl::db::SqlError);
}

class MainProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before going on.
        if (IsSkipped())
            return;
        srv::RegisterMainProcedures(registry);
    }

    int addWarehouse(const QString &name)
    {
        Query q(db(), "INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:name)");
        // The key column is named before exec, so that the id the database gave can be read after
        // it.
        q.returnId("ID_SCLAD");
        q.bind("name", name);
        q.exec();
        return q.lastInsertId().toInt();
    }
    // The stale figure goes into both KON_KOLCH and REZ_KOLCH, so a recount has to replace the two
    // of them.
    void addArticle(const QString &code, int warehouse, double opening, double stale)
    {
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                  " VALUES (:code, :w, :opening, :stale, :stale)",
                  {{"code", code}, {"w", warehouse}, {"opening", opening}, {"stale", stale}});
    }
    // The opening figure is stored in OSTATOK_NEWPERIOD and the stale one in OSTATOK, the column a
    // recount rewrites. A null lot and expiry make the row for goods kept without a lot.
    void addLot(const QString &article, int warehouse, const QVariant &lot, const QVariant &expiry, double opening,
                double stale)
    {
        db().exec("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                  " VALUES (:a, :w, :lot, :expiry, :stale, :opening)",
                  {{"a", article}, {"w", warehouse}, {"lot", lot}, {"expiry", expiry}, {"stale", stale},
                   {"opening", opening}});
    }
    void addLine(int doc, const QString &article, int warehouse, const QString &kind, double qty, bool held,
                 const QVariant &lot = QVariant(), const QVariant &expiry = QVariant())
    {
        // Only the first line of a document creates its header; later lines with the same number
        // reuse it, whatever warehouse or kind they give.
        if (!db().scalar("SELECT COUNT(*) FROM SCL_NAKL WHERE UNICUM_NUM = :doc", {{"doc", doc}}).toInt())
            db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, ID_SCLAD, TYPE_DOC) VALUES (:doc, :w, :kind)",
                      {{"doc", doc}, {"w", warehouse}, {"kind", kind}});
        db().exec("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, STND_UCHET,"
                  " PARTIA, SROK) VALUES (:doc, :a, :w, :kind, :qty, :held, :lot, :expiry)",
                  {{"doc", doc}, {"a", article}, {"w", warehouse}, {"kind", kind}, {"qty", qty}, {"held", held},
                   {"lot", lot}, {"expiry", expiry}});
    }
    double articleValue(const QString &column, const QString &code, int warehouse)
    {
        // A column name cannot be bound as a parameter, so it is joined into the text, while the
        // values are bound.
        return db().scalar("SELECT " + column + " FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :w",
                           {{"code", code}, {"w", warehouse}})
            .toDouble();
    }
    // The condition has to single out one lot, since only one value is read.
    double lotBalance(const QString &where, const mrl::db::Params &params)
    {
        return db().scalar("SELECT OSTATOK FROM SCL_SROK WHERE " + where, params).toDouble();
    }

    // Two warehouses; W1 has documents, W2 only stale figures.
    void fillStock()
    {
        w1 = addWarehouse(QStringLiteral("Основной"));
        w2 = addWarehouse(QStringLiteral("Второй"));
        addArticle("A1", w1, 10, 99);
        addArticle("A2", w1, 5, 99); // no lines at all
        addArticle("A1", w2, 100, 77);
        addLot("A1", w1, "P1", expiry, 2, 50);
        addLot("A1", w1, QVariant(), QVariant(), 1, 50);
        addLot("A1", w1, "P2", expiry, 0, 50); // no lines
        addLot("A1", w2, "P1", expiry, 0, 77);
        addLine(1, "A1", w1, QStringLiteral("П"), 7, true, "P1", expiry);
        addLine(1, "A1", w1, QStringLiteral("П"), 2, true);
        addLine(2, "A1", w1, QStringLiteral("Р"), 3, true, "P1", expiry);
        // This line and the next differ in the held flag: 2 is counted as reserved and 4 is not.
        addLine(3, "A1", w1, QStringLiteral("С"), 2, true, "P1", expiry);
        addLine(4, "A1", w1, QStringLiteral("С"), 4, false, "P1", expiry);
        // The quantity is large enough to show at once if a recount of W1 took in lines of W2.
        addLine(5, "A1", w2, QStringLiteral("Р"), 1000, true, "P1", expiry); // another warehouse
    }

    srv::ProcedureRegistry registry;
    int w1 = 0;
    int w2 = 0;
    // Lots and their lines share this one date, so they agree in expiry as well as in lot.
    const QDate expiry{2027, 1, 31};
};

TEST_P(MainProceduresTest, CheckScladAddsTheWarehouseOnlyWhenAsked)
{
    const QString name = QStringLiteral("ВАШ СКЛАД");
    // The return value is 0 whether or not a row was added, so the tests rely on this count.
    auto count = [&] {
        return db().scalar("SELECT COUNT(*) FROM SCLAD_R WHERE NAME_SCLAD = :n", {{"n", name}}).toInt();
    };
    EXPECT_EQ(registry.call(db(), "dbo.B_CHECK_SCLAD", {{"NAME_SCLAD", name}, {"BNEW", false}}).returnValue, 0);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(registry.call(db(), "dbo.B_CHECK_SCLAD", {{"NAME_SCLAD", name}, {"BNEW", true}}).returnValue, 0);
    EXPECT_EQ(count(), 1);
    // Asking again for a name that exists must not add a second row.
    EXPECT_EQ(registry.call(db(), "dbo.B_CHECK_SCLAD", {{"NAME_SCLAD", name}, {"BNEW", true}}).returnValue, 0);
    EXPECT_EQ(count(), 1);
}

TEST_P(MainProceduresTest, AllCalcArticRecountsGoodsOfTheListedWarehouses)
{
    fillStock();
    EXPECT_EQ(registry.call(db(), "dbo.B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString::number(w1)}}).returnValue, 0);
    // incoming 9, outgoing 3, bills held 2 (the one outside the accounting not counted)
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A1", w1), 16);
    // The closing figure is 10 + 9 - 3 = 16, and the counted bill of 2 lowers only this one, to
    // 14.
    EXPECT_DOUBLE_EQ(articleValue("REZ_KOLCH", "A1", w1), 14);
    // An article without lines still falls back to its opening 5, so the recount cannot start from
    // the lines alone.
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A2", w1), 5);
    EXPECT_DOUBLE_EQ(articleValue("REZ_KOLCH", "A2", w1), 5);
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A1", w2), 77);

    // W1 is recounted a second time and stays at 16, because the sum starts from the opening
    // figure and not from the last result. W2 becomes 100 - 1000 = -900; a negative balance is
    // kept.
    registry.call(db(), "dbo.B_ALL_CALC_ARTIC", {{"sID_SCLAD", QString("%1,%2").arg(w1).arg(w2)}});
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A1", w1), 16);
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A1", w2), -900);
}

TEST_P(MainProceduresTest, RecalcPartiaRecountsLotsOfTheListedWarehouses)
{
    fillStock();
    registry.call(db(), "dbo.B_RECALC_PARTIA", {{"SID_SCLAD", QString::number(w1)}});
    // The bills for this lot do not lower its balance, not even the held one of 2.
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w AND PARTIA = :p", {{"w", w1}, {"p", "P1"}}), 2 + 7 - 3);
    // Lines without a lot count towards the row whose PARTIA is null, which a plain SQL equality
    // would not match.
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w AND PARTIA IS NULL", {{"w", w1}}), 1 + 2);
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w AND PARTIA = :p", {{"w", w1}, {"p", "P2"}}), 0);
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w", {{"w", w2}}), 77);
}

TEST_P(MainProceduresTest, BadWarehouseListChangesNothing)
{
    fillStock();
    for (const char *procedure : {"B_ALL_CALC_ARTIC", "B_RECALC_PARTIA", "B_ROZN"}) {
        SCOPED_TRACE(procedure);
        // With w1 = 1 the text is "1,0) OR (1=1", which inside an IN list would close the bracket
        // early and match every row.
        const QString list = QString("%1,0) OR (1=1").arg(w1);
        EXPECT_THROW(registry.call(db(), procedure, {{"SID_SCLAD", list}}), mrl::Error);
    }
    EXPECT_DOUBLE_EQ(articleValue("KON_KOLCH", "A1", w1), 99);
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w AND PARTIA = :p", {{"w", w1}, {"p", "P1"}}), 50);
}

TEST_P(MainProceduresTest, TrivialProceduresAnswerWhatCallersRelyOn)
{
    fillStock();
    // B_ROZN reports success and leaves the lot at its stale 50.
    EXPECT_EQ(registry.call(db(), "dbo.B_ROZN", {{"sID_SCLAD", QString::number(w1)}}).returnValue, 0);
    EXPECT_DOUBLE_EQ(lotBalance("ID_SCLAD = :w AND PARTIA = :p", {{"w", w1}, {"p", "P1"}}), 50);
    EXPECT_EQ(registry.call(db(), "dbo.A_UPDATE_STAT").returnValue, 0);
}

MAREL_DB_ENGINES(MainProceduresTest);

} // namespace
