// Goods taken from the CRM: the group levels of a product's CRM group, the
// chosen rows, and the goods made where the catalogue lacks them, all or
// nothing.

#include "tvrx_cs/goodscard/model/CrmGoods.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"

#include "server/crm/DemoCrm.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Covers the way from goods in a CRM contract to articles in the warehouse catalogue. Goods are
// read for a contract stage, gathered in a TCrmGoodsTable with one row per article, and then
// created in the target warehouses where they are missing. The CRM group of a product supplies the
// group levels of the new article, so the walk up the group tree is tested separately on damaged
// data. The fixture supplies two warehouses, a customer and helpers that add groups and stages.
class CrmGoodsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The base class may have skipped or failed, and its return does not stop this method.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        w1 = insertWarehouse("Первый");
        w2 = insertWarehouse("Второй");
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОКУП', 'Покупатель')");
    }
    // A group under Parent (NULL for a top group), with an id of its own.
    int group(const char *name, const QVariant &parent)
    {
        mrl::db::Query q(db(), "INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)");
        // Names the key column so that the generated id is available after the insert on either
        // database engine.
        q.returnId("pg_groupid");
        q.bind("n", QString::fromUtf8(name));
        q.bind("p", parent);
        q.exec();
        return q.lastInsertId().toInt();
    }
    // The goods of a new contract's stage, open as the dialog lists them.
    void stageGoods(mrl::data::SqlDataSet &goods, int kind)
    {
        // Every call makes a new contract under the next number, so the same product can be met in
        // two stages.
        const int stage = srv::AddCrmStage(db(), srv::AddCrmContract(db(), {"ПОКУП", ++contracts, "", QDate(2026, 1, 1)}), 1, "Э1");
        // B1 is an outgoing item with a two-level group; B2 in the next line is incoming, has no
        // group and costs nothing.
        srv::AddCrmGoods(db(), stage, srv::EnsureCrmProduct(db(), "B1", "Монитор", 100, {"Техника", "Электроника"}), 2, 100, false);
        srv::AddCrmGoods(db(), stage, srv::EnsureCrmProduct(db(), "B2", "Кабель", 0), 5, 0, true);
        goods.setDatabase(db());
        // Kind 0 lists both directions, 1 the incoming goods and 2 the outgoing ones.
        goods.setSql(tvrx::CrmStageGoodsSql(kind));
        goods.setParam("ST_ID", stage);
        goods.setParam("yes", true);
        goods.setParam("no", false);
        goods.open();
    }
    int w1 = 0, w2 = 0, contracts = 0;
};

// The walk from a group to its top must end on any data: at a parent that is NULL, 0 or missing,
// at a group already visited, or at the limit of levels.
TEST_P(CrmGoodsTest, GroupWalksEndAtTheTopALoopOrSixLevels)
{
    // Top groups are NULL; old data may carry 0.
    const int top = group("Техника", QVariant());
    const int mid = group("Электроника", top);
    db().exec("UPDATE crm_productgroups SET pg_parent = NULL WHERE pg_groupid = :g", {{"g", top}});
    const int zeroTop = group("Прочее", QVariant());
    // Created as a top group and moved afterwards, since its parent has to receive its 0 first.
    const int underZero = group("Разное", QVariant());
    // A zero parent refers to no row: the key must not stand in the way.
    db().exec(isPostgres() ? "ALTER TABLE crm_productgroups DROP CONSTRAINT FK_CRM_PRODUCTGROUPS_CRM_PRODUCTGROUPS"
                           : "PRAGMA foreign_keys = OFF");
    db().exec("UPDATE crm_productgroups SET pg_parent = 0 WHERE pg_groupid = :g", {{"g", zeroTop}});
    db().exec("UPDATE crm_productgroups SET pg_parent = :p WHERE pg_groupid = :g", {{"p", zeroTop}, {"g", underZero}});
    const int loopA = group("Петля А", QVariant());
    // The loop needs two steps: Б is created under А, and then А is put under Б once the trigger
    // that refuses loops is gone.
    const int loopB = group("Петля Б", loopA);
    // Data older than the database's own refusal of loops.
    db().exec(isPostgres() ? "DROP TRIGGER TRG_CRM_GROUPSREL ON crm_productgroups" : "DROP TRIGGER TRG_CRM_GROUPSREL_U");
    db().exec("UPDATE crm_productgroups SET pg_parent = :b WHERE pg_groupid = :a", {{"a", loopA}, {"b", loopB}});
    QVariant parent;
    int deepest = 0;
    // Each new group becomes the parent of the next. The first gets an empty parent and so is a
    // top group; deepest ends as the seventh.
    for (const char *name : {"У1", "У2", "У3", "У4", "У5", "У6", "У7"})
        parent = deepest = group(name, parent);
    // Paths run from the top down. Starting at Б, the walk goes to А, meets Б again and stops,
    // giving both names once. With seven levels the limit drops the lowest one, which is the very
    // group that was asked for.
    const struct {
        const char *what;
        QVariant group;
        const char *path;
    } cases[] = {
        {"no group", QVariant(), ""},
        {"a NULL top", mid, "Техника/Электроника"},
        {"a 0 top", underZero, "Прочее/Разное"},
        {"a loop", loopB, "Петля А/Петля Б"},
        {"seven levels keep the top six", deepest, "У1/У2/У3/У4/У5/У6"},
        {"a missing group", 999999, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(tvrx::CrmGroupPath(db(), c.group).join('/'), QString::fromUtf8(c.path)) << c.what;
}

// Gathers goods from several stages into one table, where the article code decides what is a
// duplicate.
TEST_P(CrmGoodsTest, ChosenRowsAreOnePerArticleOfTheKind)
{
    mrl::data::SqlDataSet goods;
    stageGoods(goods, 2);
    EXPECT_EQ(goods.rowCount(), 1) << "outgoing goods only";
    tvrx::TCrmGoodsTable taken;
    EXPECT_EQ(taken.AddAll(goods), 1);
    // A stage holds a product once; another contract's stage has it again.
    mrl::data::SqlDataSet again;
    // A second contract brings B1 again, and the result 0 shows that AddAll counts the rows really
    // added.
    stageGoods(again, 2);
    EXPECT_EQ(taken.AddAll(again), 0) << "the same article twice keeps one row";
    ASSERT_EQ(taken.rows().rowCount(), 1);
    const mrl::data::DataSet &rows = taken.rows();
    EXPECT_EQ(rows.fieldByName("NAME_PREDM").asString(), "B1");
    EXPECT_NEAR(rows.fieldByName("NACENKA").asFloat(), 5, 1e-9);
    EXPECT_EQ(rows.fieldByName("NAME_TVR").asString(), "Монитор");

    mrl::data::SqlDataSet incoming;
    stageGoods(incoming, 1);
    ASSERT_EQ(incoming.rowCount(), 1);
    // Add takes the current row of the dataset, and the table is then positioned on the row it has
    // just received.
    EXPECT_TRUE(taken.Add(incoming));
    EXPECT_EQ(taken.rows().fieldByName("NACENKA").asFloat(), 0) << "a zero price gives no discount";
    taken.Clear();
    EXPECT_EQ(taken.rows().rowCount(), 0);
    // A price of zero must give a zero discount instead of being used as a divisor.
    EXPECT_EQ(tvrx::CrmGoodsDiscount(0, 10), 0);
}

// Creation is a single unit: whatever stops it, the catalogue is as before. Articles already
// present keep their own names and prices.
TEST_P(CrmGoodsTest, GoodsAreMadeOnlyWhereMissingAndAllOrNothing)
{
    mrl::data::SqlDataSet goods;
    stageGoods(goods, 0);
    tvrx::TCrmGoodsTable taken;
    taken.AddAll(goods);
    ASSERT_EQ(taken.rows().rowCount(), 2);
    // B1 exists in the first warehouse with a different name and price, so it can be seen whether
    // creation overwrites it.
    db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, CENA_ARTIC) VALUES ('B1', :w, 'Свой монитор', 90)",
              {{"w", w1}});
    // NULL groups are shown as '-' to keep them apart from empty strings, and the order is fixed
    // so that snapshots can be compared.
    const QString articles = "SELECT COD_ARTIC, ID_SCLAD, NAME_ARTIC, COALESCE(NGROUP_TVR, '-'), COALESCE(NGROUP_TV2, '-'),"
                             " CENA_ARTIC FROM SCL_ARTC ORDER BY 1, 2";
    const QString before = rowsOf(articles);

    // A failure at the second goods makes none of them.
    if (isPostgres()) {
        // Rejects B2 alone. B1 for the second warehouse can be inserted before that, so an
        // unchanged catalogue proves the rollback.
        db().exec("CREATE FUNCTION mrl_crm_goods_fail() RETURNS trigger AS $$ BEGIN IF NEW.cod_artic = 'B2' THEN"
                  " RAISE EXCEPTION 'injected'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        db().exec("CREATE TRIGGER mrl_crm_goods_fail BEFORE INSERT ON SCL_ARTC FOR EACH ROW EXECUTE FUNCTION mrl_crm_goods_fail()");
    } else {
        db().exec("CREATE TRIGGER mrl_crm_goods_fail BEFORE INSERT ON SCL_ARTC WHEN NEW.COD_ARTIC = 'B2'"
                  " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    }
    EXPECT_ANY_THROW(tvrx::CreateMissingCrmGoods(db(), taken.rows(), {w1, w2}, {w1, w2}));
    EXPECT_EQ(rowsOf(articles), before);
    // A login refused the price right makes none, a warehouse that is none makes none.
    EXPECT_THROW(tvrx::CreateMissingCrmGoods(connectDenied("CorrPriceSpr"), taken.rows(), {w1, w2}, {w1, w2}), mrl::Error);
    // One of the two target warehouses is real, yet it gets nothing either.
    EXPECT_THROW(tvrx::CreateMissingCrmGoods(db(), taken.rows(), {w1, w2}, {w1, 999999}), mrl::Error);
    EXPECT_EQ(rowsOf(articles), before);
    // Removed so that the creation below can succeed. PostgreSQL needs the table named here, while
    // SQLite's syntax has no ON part.
    db().exec(isPostgres() ? "DROP TRIGGER mrl_crm_goods_fail ON SCL_ARTC" : "DROP TRIGGER mrl_crm_goods_fail");

    // Two articles in two warehouses make four, less the B1 already in the first: three are
    // created, and the existing one keeps its name and the price of 90.
    EXPECT_EQ(tvrx::CreateMissingCrmGoods(db(), taken.rows(), {w1, w2}, {w1, w2}), 3);
    EXPECT_EQ(rowsOf(articles), QStringLiteral("B1 %1 Свой монитор - - 90 | B1 %2 Монитор Техника Электроника 100"
                                               " | B2 %1 Кабель - - 0 | B2 %2 Кабель - - 0")
                                    .arg(w1)
                                    .arg(w2));
    // Nothing missing, nothing made.
    EXPECT_EQ(tvrx::CreateMissingCrmGoods(db(), taken.rows(), {w1, w2}, {w1, w2}), 0);
    // With the second flag set, the targets are both warehouses although one was passed; with
    // neither flag, just the one given.
    EXPECT_EQ(tvrx::CrmGoodsTargetWarehouses(db(), false, true, {w1}), (QList<int>{w1, w2}));
    EXPECT_EQ(tvrx::CrmGoodsTargetWarehouses(db(), false, false, {w2}), QList<int>{w2});
}

MAREL_DB_ENGINES(CrmGoodsTest);

} // namespace
