// Warehouse goods into the catalogue: products with their group paths,
// own and additional prices and suppliers; a second run adds nothing and
// duplicates no group, manufacturer or price name; the manufacturer switch;
// duplicate articles refused before any write; and a failure half-way
// with and without the one-transaction switch.

#include "orders/catalog/model/WarehouseIntake.h"

#include "client/IniStorage.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Takes seeded warehouse articles through Prepare and Run and compares the catalogue tables as
// joined text. SetUp installs the server procedures the intake relies on, then seeds three
// articles of the main warehouse, their additional prices and one partner. run() does a whole
// intake with the given switches, and the query helpers show products, groups, additional prices
// and suppliers apart. Tests change the articles or switches between runs to tell adding from
// updating.
class WarehouseIntakeTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        m_main = insertWarehouse("Главный");
        m_second = insertWarehouse("Второй");
        // The three articles cover different paths: А-1 has two group levels and a supplier, Б-2
        // three levels and no supplier, В-3 no group, manufacturer or supplier at all.
        article("А-1", m_main, "Свеча", {"Авто", "Зажигание"}, "BOSCH", "Поставщик Один", 10.5);
        article("Б-2", m_main, "Фильтр", {"Авто", "Фильтры", "Масляные"}, "MANN", "", 20);
        article("В-3", m_main, "Ведро", {}, "", "", 3);
        // The coefficient comes out as a percentage in the catalogue: А-1 at 10.5 with 0.9 gives
        // the price 9.45 and the ratio 90.
        db().exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, COEF_PRICE, RUB_PRICE, VALT_PRICE) VALUES"
                  " ('А-1', :w, 'ОПТ', 0.9, 9.45, 0), ('Б-2', :w, 'ОПТ', 0.8, 16, 0), ('Б-2', :w, 'ДИЛЕР', 0.7, 14, 0)",
                  {{"w", m_main}});
        // The partner's name has outer spaces and the article's note has none; the supplier is
        // found only if the match ignores them.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ1', ' Поставщик Один ', 'Т')");
    }
    void article(const QString &code, int warehouse, const QString &name, const QStringList &path, const QString &maker,
                 const QString &supplier, double price)
    {
        // Every article is marked for the price list here; the test of the PL switch unmarks one
        // itself.
        mrl::db::Params p{{"a", code}, {"w", warehouse}, {"n", name}, {"m", maker}, {"s", supplier}, {"p", price}, {"pl", true}};
        // QStringList::value gives an empty string past the end, so all six group parameters are
        // bound even for an empty path.
        for (int i = 0; i < 6; ++i)
            p.insert(QStringLiteral("g%1").arg(i), path.value(i));
        db().exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NGROUP_TVR, NGROUP_TV2, NGROUP_TV3, NGROUP_TV4,"
                  " NGROUP_TV5, NGROUP_TV6, DOP1_ARTIC, DOP2_ARTIC, CENA_ARTIC, PRICE_LIST, VES_EDINIC, TIP_TOVR)"
                  " VALUES (:a, :w, :n, :g0, :g1, :g2, :g3, :g4, :g5, :m, :s, :p, :pl, 1.5, 'ТОВАР')",
                  p);
    }
    TIntakeResult run(TIntakeSwitches s, QList<int> warehouses = {}, bool all = false)
    {
        // An empty list stands for the main warehouse alone. Prepare has to come first, since Run
        // takes the rows it has read.
        TWarehouseIntake intake(db(), warehouses.isEmpty() ? QList<int>{m_main} : warehouses, all, s);
        intake.Prepare();
        return intake.Run();
    }
    QString products()
    {
        // The left joins keep a product that lacks a group, manufacturer or price; a missing group
        // or manufacturer shows as "-".
        return rowsOf("SELECT p.pr_articul, p.pr_name, COALESCE(g.pg_groupname, '-'), COALESCE(m.MN_NAME, '-'), o.OU_PRICE"
                      " FROM CRM_PRODUCT p LEFT JOIN crm_productgroups g ON g.pg_groupid = p.PR_GROUPID"
                      " LEFT JOIN CRM_MANUFACTURE m ON m.MN_ID = p.PR_MN_ID LEFT JOIN crm_ourprice o ON o.OP_PR_ID = p.pr_id"
                      " ORDER BY p.pr_articul");
    }
    QString groups()
    {
        // Each group is shown with its parent, "-" at the top level. Sorting by the parent as well
        // keeps the text stable when two groups share a name.
        return rowsOf("SELECT g.pg_groupname, COALESCE(p.pg_groupname, '-') FROM crm_productgroups g"
                      " LEFT JOIN crm_productgroups p ON p.pg_groupid = g.pg_parent ORDER BY g.pg_groupname, 2");
    }
    QString extraPrices()
    {
        return rowsOf("SELECT p.pr_articul, n.PRN_NAME, d.ODC_PRICE, d.ODC_RATIO FROM CRM_OURDOPPRICE d"
                      " JOIN CRM_PRODUCT p ON p.pr_id = d.ODC_PR_ID JOIN SCM_PRICENAME n ON n.PRN_ID = d.ODC_PRN_ID"
                      " ORDER BY p.pr_articul, n.PRN_NAME");
    }
    QString suppliers()
    {
        return rowsOf("SELECT p.pr_articul, s.par_nuser, m.sam_artc, m.sam_name FROM scm_artcmap m JOIN CRM_PRODUCT p ON p.pr_id = m.sam_pr_id"
                      " JOIN scm_partner s ON s.par_id = m.sam_prv_id ORDER BY p.pr_articul");
    }
    int m_main = 0, m_second = 0;
};

TEST_P(WarehouseIntakeTest, GoodsComeWithGroupsPricesAndSuppliersAndASecondRunOnlyUpdates)
{
    TIntakeSwitches s;
    s.isManuf = s.AP = true;
    const TIntakeResult first = run(s);
    EXPECT_EQ(IntakeResultText(first.rows, first.added, first.updated),
              "Всего обработанно товаров : 3\n\rИз них добавленно : 3\n\rИзменено : 0");
    EXPECT_EQ(products(), "А-1 Свеча Зажигание BOSCH 10.5 | Б-2 Фильтр Масляные MANN 20 | В-3 Ведро - tmp 3");
    EXPECT_EQ(groups(), "Авто - | Зажигание Авто | Масляные Фильтры | Фильтры Авто");
    EXPECT_EQ(extraPrices(), "А-1 ОПТ 9.45 90 | Б-2 ДИЛЕР 14 70 | Б-2 ОПТ 16 80");
    // Only А-1 names a supplier, so with AP on it is the only article to get a supplier row.
    EXPECT_EQ(suppliers(), "А-1 ПОСТ1 А-1 Свеча");

    db().exec("UPDATE SCL_ARTC SET NAME_ARTIC = 'Свеча NGK', CENA_ARTIC = 11 WHERE COD_ARTIC = 'А-1'");
    const TIntakeResult second = run(s);
    EXPECT_EQ(second.added, 0);
    // All three count as updated, although only А-1 was changed in the warehouse.
    EXPECT_EQ(second.updated, 3);
    // With isManuf on, an empty manufacturer gives a new product "tmp" but clears it on an update,
    // so В-3 goes from "tmp" to "-".
    EXPECT_EQ(products(), "А-1 Свеча NGK Зажигание BOSCH 11 | Б-2 Фильтр Масляные MANN 20 | В-3 Ведро - - 3");
    EXPECT_EQ(groups(), "Авто - | Зажигание Авто | Масляные Фильтры | Фильтры Авто");
    // Three names and three rows: the second run duplicated none of them, and "tmp" stays in the
    // table though В-3 no longer refers to it.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MANUFACTURE WHERE MN_NAME IN ('BOSCH', 'MANN', 'tmp')"), "3");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCM_PRICENAME WHERE PRN_NAME IN ('ОПТ', 'ДИЛЕР')"), "2");
    EXPECT_EQ(suppliers(), "А-1 ПОСТ1 А-1 Свеча NGK");
}

TEST_P(WarehouseIntakeTest, TheManufacturerSwitchDecidesWhatAnExistingProductKeeps)
{
    struct Case {
        bool isManuf;
        const char *expected;
    };
    const Case cases[] = {
        {false, "А-1 Свеча Зажигание BOSCH 10.5"}, // kept
        {true, "А-1 Свеча Зажигание - 10.5"},      // the empty note clears it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isManuf);
        db().exec("UPDATE SCL_ARTC SET DOP1_ARTIC = 'BOSCH'");
        TIntakeSwitches on;
        on.isManuf = true;
        // Each round first runs with the switch on, which puts BOSCH on the product again whatever
        // the round before left there.
        run(on);
        db().exec("UPDATE SCL_ARTC SET DOP1_ARTIC = ''");
        TIntakeSwitches s;
        s.isManuf = c.isManuf;
        run(s);
        EXPECT_EQ(rowsOf("SELECT p.pr_articul, p.pr_name, g.pg_groupname, COALESCE(m.MN_NAME, '-'), o.OU_PRICE FROM CRM_PRODUCT p"
                         " JOIN crm_productgroups g ON g.pg_groupid = p.PR_GROUPID LEFT JOIN CRM_MANUFACTURE m ON m.MN_ID = p.PR_MN_ID"
                         " JOIN crm_ourprice o ON o.OP_PR_ID = p.pr_id WHERE p.pr_articul = 'А-1'"),
                  c.expected);
    }
}

TEST_P(WarehouseIntakeTest, AnArticleInTwoChosenWarehousesStopsTheRunBeforeAnyWrite)
{
    // The group and price differ from the main warehouse's А-1, so the refusal rests on the
    // article code alone.
    article("А-1", m_second, "Свеча", {"Другая"}, "", "", 1);
    TWarehouseIntake both(db(), {m_main, m_second}, false, {});
    try {
        both.Prepare();
        FAIL() << "the duplicate was taken";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), DuplicateArticlesText());
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PRODUCT"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM crm_productgroups"), "0");

    // Each warehouse alone is fine; every warehouse chosen names none, so
    // one added since the list was shown counts as well.
    TWarehouseIntake second(db(), {m_second}, false, {});
    // The second warehouse holds just its own А-1, so there is one row and nothing to clash with.
    EXPECT_EQ(second.Prepare(), 1);
    // Without this delete the two А-1 rows would be refused again when every warehouse is taken.
    db().exec("DELETE FROM SCL_ARTC WHERE ID_SCLAD = :w", {{"w", m_second}});
    const int later = insertWarehouse("Новый");
    article("Г-4", later, "Гвоздь", {}, "", "", 1);
    // The list names two warehouses, but with allChosen set it does not limit the rows: three
    // articles of the main one and Г-4 of the later one make 4.
    TWarehouseIntake all(db(), {m_main, m_second}, true, {});
    EXPECT_EQ(all.Prepare(), 4);
}

TEST_P(WarehouseIntakeTest, OnlyGoodsMarkedForThePriceListWhenAsked)
{
    db().exec("UPDATE SCL_ARTC SET PRICE_LIST = :f WHERE COD_ARTIC = 'Б-2'", {{"f", false}});
    TIntakeSwitches s;
    s.PL = true;
    // Of the three articles Б-2 is unmarked, so two rows are left.
    EXPECT_EQ(run(s).rows, 2);
    EXPECT_EQ(rowsOf("SELECT pr_articul FROM CRM_PRODUCT ORDER BY pr_articul"), "А-1 | В-3");
}

TEST_P(WarehouseIntakeTest, AFailureHalfWayKeepsWholeProductsOnlyWithoutOneTransaction)
{
    // The second product in group order (Б-2 of "Авто/Фильтры/Масляные")
    // cannot be written; its own groups and prices must not stay either.
    db().exec("UPDATE SCL_ARTC SET NGROUP_TVR = 'Я-последний' WHERE COD_ARTIC = 'В-3'");
    // Only Б-2 costs 20, so the insert of its own price is the one that fails.
    injectWriteFailure("intake_fails", "INSERT", "crm_ourprice", "NEW.OU_PRICE = 20");
    struct Case {
        bool TR;
        const char *products, *groups, *prices;
    };
    // With isManuf off a new product gets "tmp" and not BOSCH. Without TR, А-1 keeps its groups
    // "Авто" and "Зажигание", while "Фильтры" and "Масляные" vanish with Б-2; with TR nothing
    // stays.
    const Case cases[] = {
        {false, "А-1 Свеча Зажигание tmp 10.5", "Авто - | Зажигание Авто", "А-1 ОПТ 9.45 90"},
        {true, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.TR);
        TIntakeSwitches s;
        s.TR = c.TR;
        s.AP = true;
        EXPECT_THROW(run(s), std::exception);
        EXPECT_EQ(products(), c.products);
        EXPECT_EQ(groups(), c.groups);
        EXPECT_EQ(extraPrices(), c.prices);
        EXPECT_EQ(suppliers(), c.TR ? "" : "А-1 ПОСТ1 А-1 Свеча");
        EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_MANUFACTURE WHERE MN_NAME = 'MANN'"), "0");
        // The tables are emptied for the next case with referring rows first: supplier links and
        // prices, then products, then child groups before the top ones.
        db().exec("DELETE FROM scm_artcmap");
        db().exec("DELETE FROM CRM_OURDOPPRICE");
        db().exec("DELETE FROM crm_ourprice");
        db().exec("DELETE FROM CRM_PRODUCT");
        db().exec("DELETE FROM crm_productgroups WHERE pg_parent IS NOT NULL");
        db().exec("DELETE FROM crm_productgroups");
    }
}

TEST(WarehouseIntakeSwitches, AreKeptPerUser)
{
    tvrx::TValueStore store(QStringLiteral("mc.ini"));
    TIntakeSwitches s = LoadIntakeSwitches(store);
    // A store with nothing saved yet gives all four switches off.
    EXPECT_FALSE(s.isManuf || s.PL || s.AP || s.TR);
    s.AP = s.TR = true;
    SaveIntakeSwitches(store, s);
    // A second store object of the same name has to find what the first one saved.
    tvrx::TValueStore again(QStringLiteral("mc.ini"));
    const TIntakeSwitches read = LoadIntakeSwitches(again);
    EXPECT_TRUE(read.AP && read.TR && !read.isManuf && !read.PL);
}

MAREL_DB_ENGINES(WarehouseIntakeTest);

} // namespace
} // namespace orders
