// The catalogue's product lists and their writes on both engines: which
// products each list of the group tree shows, a saved product with its own
// price, dependents following their main product, the delete taking
// everything that hangs on a product or nothing, and the user's message for
// each refused save with nothing written.

#include "client/ProductCatalog.h"
#include "client/CatalogPick.h"

#include "client/ProductGroups.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Query.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Starts each test with a group, a group below it, one manufacturer, one currency and one price
// kind. Products are put in by plain SQL and the catalogue's own writes are checked by reading the
// tables back, so an error in the data module cannot hide behind its own reads.
class ProductCatalogTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the rows below are written through db().
        CompanyDbTest::SetUp();
        TProductGroups tree(db());
        top = tree.AddGroup(kProductsWithGroup, "Верх");
        sub = tree.AddGroup(top, "Низ");
        db().exec("INSERT INTO CRM_MANUFACTURE (MN_NAME) VALUES ('Завод')");
        // Has no WHERE: it counts on the manufacturer just inserted being the only one. The price
        // kind's id further down is read the same way.
        maker = db().scalar("SELECT MN_ID FROM CRM_MANUFACTURE").toInt();
        db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')");
        db().exec("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('Опт')");
        opt = db().scalar("SELECT PRN_ID FROM SCM_PRICENAME").toInt();
    }
    // Inserts past the catalogue, with the article doubling as the name, type "Т" and an own price
    // of 10. An invalid QVariant is stored as null: no group, or no main product.
    int product(const QString &article, const QVariant &group, const QVariant &main = {})
    {
        mrl::db::Query q(db(), "INSERT INTO crm_product (pr_articul, pr_name, PR_GROUPID, PR_ID_MAIN, PR_TIP_TOVR)"
                               " VALUES (:a, :a, :g, :m, 'Т')");
        // Names the column whose new value lastInsertId() reports, so it has to be set before
        // exec().
        q.returnId("pr_id");
        q.bind("a", article);
        q.bind("g", group);
        q.bind("m", main);
        q.exec();
        const int id = q.lastInsertId().toInt();
        db().exec("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE) VALUES (:p, 10)", {{"p", id}});
        return id;
    }
    // Sets Values on the current record (appended when Insert) and posts.
    static void save(mrl::data::DataSet &ds, bool insert, const QList<QPair<const char *, QVariant>> &values)
    {
        // An edit works on the current record, so the caller has to locate it first.
        insert ? ds.append() : ds.edit();
        for (const auto &v : values)
            ds.fieldByName(QLatin1String(v.first)).setValue(v.second);
        // When the post is refused the error goes up to the caller with the record still being
        // edited; the caller then has to cancel().
        ds.post();
    }
    // Reads rows by index, which leaves the current record alone. The articles come in list order,
    // so comparing the string checks the sorting too.
    QString articles(mrl::data::DataSet &ds)
    {
        QStringList list;
        for (int row = 0; row < ds.rowCount(); ++row)
            list << ds.rowValue(row, ds.fieldByName("PR_ARTICUL").slot()).toString();
        return list.join(' ');
    }
    int top = 0, sub = 0, maker = 0, opt = 0;
};

// The products go in as В1, Н1, Б1 but are expected by article, so the order must come from the
// list.
TEST_P(ProductCatalogTest, EachListShowsItsMainProducts)
{
    const int inTop = product("В1", top);
    product("Н1", sub);
    product("Б1", QVariant());
    product("В2-зав", top, inTop); // a dependent: never listed

    TOurPriceViewDM dm(db());
    const struct {
        // The groups' ids are known only at run time: 0 stands for the upper group and 1 for the
        // lower one, swapped in by the loop. This works as long as the named list constants are
        // neither 0 nor 1.
        int list;
        bool withSubgroups;
        const char *articles;
    } lists[] = {
        {kAllProducts, false, "Б1 В1 Н1"},       {kProductsWithoutGroup, false, "Б1"}, {kProductsWithGroup, false, "В1 Н1"},
        {0, false, "В1"},   // the top group alone
        {0, true, "В1 Н1"}, // with the group below it
        {1, true, "Н1"},    // the lowest group
    };
    for (const auto &l : lists) {
        const int list = l.list == 0 ? top : l.list == 1 ? sub : l.list;
        SCOPED_TRACE(testing::Message() << l.list << " " << l.withSubgroups);
        dm.OpenProducts(list, l.withSubgroups);
        EXPECT_EQ(articles(dm.Products()), l.articles);
        EXPECT_EQ(dm.ListId(), list);
    }
    // An empty group shows an empty list.
    dm.OpenProducts(TProductGroups(db()).AddGroup(kProductsWithGroup, "Пусто"), true);
    EXPECT_EQ(dm.Products().rowCount(), 0);
    // While a parcel's supplier is asked for, only his mapped articles.
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('П1', 'Поставщик')");
    // Partner 7 has an article mapped only for В1, so his list shrinks to that product. Partner 8
    // has none and gets an empty list; -1 means no supplier and gives the full list.
    db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (7, 'П1')");
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (:p, 7, 'X-1')", {{"p", inTop}});
    for (const auto &[supplier, list] : {std::pair{qint64(7), "В1"}, {qint64(8), ""}, {qint64(-1), "Б1 В1 Н1"}}) {
        // The init-capture gives the lambda its own copy; a structured binding cannot be captured
        // directly before C++20.
        tvrx::SetCatalogSupplierSource([supplier = supplier] { return supplier; });
        dm.OpenProducts(kAllProducts, false);
        EXPECT_EQ(articles(dm.Products()), list) << supplier;
    }
    // The source is set through a free function, not on dm, so it would outlast this test and
    // filter the lists of later ones.
    tvrx::SetCatalogSupplierSource({});
}

TEST_P(ProductCatalogTest, ANewProductTakesItsIdAndItsListsGroup)
{
    TOurPriceViewDM dm(db());
    // Only the first is a real group, whose id the new product takes; the other two lists must
    // store a null group.
    for (const int list : {sub, kAllProducts, kProductsWithoutGroup}) {
        SCOPED_TRACE(list);
        dm.OpenProducts(list, false);
        const QString article = QStringLiteral("Н-%1").arg(list);
        save(dm.Products(), true, {{"PR_ARTICUL", article}, {"PR_NAME", "Новый"}, {"OU_PRICE", 12.5}, {"OP_CODVAL", "USD"},
                                   {"PR_MN_ID", maker}});
        // Read straight after the post, without reopening the list, so the new id must already be
        // in the current record.
        const QVariant id = dm.Products().fieldByName("PR_ID").value();
        // PR_COEF1 was not set by the save, so the 1 is a default filled in on the way. The same
        // goes for OP_PRVAL and OP_VALPRICE in the price row below.
        EXPECT_EQ(rowsOf("SELECT PR_ID, PR_GROUPID, PR_COEF1, PR_MN_ID FROM crm_product WHERE PR_ARTICUL = :a", {{"a", article}}),
                  QStringLiteral("%1 %2 1 %3").arg(id.toString(), list > 0 ? QString::number(list) : "").arg(maker));
        EXPECT_EQ(rowsOf("SELECT OU_PRICE, OP_PRVAL, OP_CODVAL, OP_VALPRICE FROM crm_ourprice WHERE OP_PR_ID = :p", {{"p", id}}),
                  "12.5 false USD 0");
        EXPECT_EQ(dm.Products().fieldByName("OP_PR_ID").value(), id);
    }
}

// Saving the main product rewrites name, group, manufacturer and weight of its dependents.
// Article, type and own price stay theirs: the dependent keeps "Г-2", "Т" and 10 while the main
// one gets "У" and 7. "Чужой" shares the group but not the main product and must not change.
TEST_P(ProductCatalogTest, DependentsFollowTheirMainProductButKeepArticleAndType)
{
    const int main = product("Г", top);
    const int dependent = product("Г-2", top, main);
    product("Чужой", top);
    TOurPriceViewDM dm(db());
    dm.OpenProducts(top, false);
    ASSERT_TRUE(dm.Products().locate("PR_ID", main));
    save(dm.Products(), false, {{"PR_NAME", "Новое имя"}, {"PR_GROUPID", sub}, {"PR_MN_ID", maker}, {"PR_WEIGHT", 2.5},
                                {"PR_TIP_TOVR", "У"}, {"OU_PRICE", 7}});
    EXPECT_EQ(rowsOf("SELECT PR_ARTICUL, PR_NAME, PR_GROUPID, PR_MN_ID, PR_WEIGHT, PR_TIP_TOVR FROM crm_product"
                     " WHERE PR_ID IN (:m, :d) ORDER BY PR_ID",
                     {{"m", main}, {"d", dependent}}),
              QStringLiteral("Г Новое имя %1 %2 2.5 У | Г-2 Новое имя %1 %2 2.5 Т").arg(sub).arg(maker));
    EXPECT_EQ(rowsOf("SELECT PR_NAME FROM crm_product WHERE PR_ARTICUL = 'Чужой'"), "Чужой");
    EXPECT_EQ(rowsOf("SELECT OU_PRICE FROM crm_ourprice ORDER BY OP_PR_ID"), "7 | 10 | 10");

    // A product saved without an own-price row gets one.
    db().exec("DELETE FROM crm_ourprice WHERE OP_PR_ID = :m", {{"m", main}});
    // No locate() here: the product has just moved to the lower group while the upper group's list
    // is open, and it has to remain the current record.
    save(dm.Products(), false, {{"OU_PRICE", 8}});
    EXPECT_EQ(rowsOf("SELECT OU_PRICE FROM crm_ourprice WHERE OP_PR_ID = :m", {{"m", main}}), "8");
}

TEST_P(ProductCatalogTest, ADeleteTakesEverythingOfTheProductOrNothing)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик')");
    db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'ПОСТ')");
    const int main = product("Г", top);
    const int dependent = product("Г-2", top, main);
    const int other = product("Д", top);
    // One row per product in each of three more tables, so with the product and its own price the
    // five counts start at 3.
    for (const int p : {main, dependent, other}) {
        db().exec("INSERT INTO CRM_OURDOPPRICE (ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_VALPRICE) VALUES (:p, :k, 1, 1)",
                  {{"p", p}, {"k", opt}});
        db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (:p, 1, :a)",
                  {{"p", p}, {"a", QString::number(p)}});
        db().exec("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE) VALUES (:k, :p, 1, 3)",
                  {{"p", p}, {"k", opt}});
    }
    const auto left = [&] {
        return rowsOf("SELECT (SELECT COUNT(*) FROM crm_product), (SELECT COUNT(*) FROM crm_ourprice),"
                      " (SELECT COUNT(*) FROM CRM_OURDOPPRICE), (SELECT COUNT(*) FROM scm_artcmap),"
                      " (SELECT COUNT(*) FROM CRM_FOREIGNPRICE)");
    };
    TOurPriceViewDM dm(db());
    dm.OpenProducts(top, false);

    // Another table still names the product: nothing goes.
    db().exec("INSERT INTO scm_business_offer (bof_id, bof_person, bof_date) VALUES (1, 1, :d)", {{"d", QDate(2026, 12, 1)}});
    // This reference makes the database refuse the delete. The dependent and the rows already
    // handled must then come back, so the five counts have to stay at 3.
    db().exec("INSERT INTO scm_bp_delivery (bpd_bof_id, bpd_pr_id, bpd_amount) VALUES (1, :p, 10000)", {{"p", main}});
    ASSERT_TRUE(dm.Products().locate("PR_ID", main));
    try {
        dm.Products().deleteRecord();
        ADD_FAILURE() << "deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Нельзя удалить товар.\n\rВозможно он использутся в договорах.");
    }
    EXPECT_EQ(left(), "3 3 3 3 3");
    // Two, not three, because the dependent is not listed.
    EXPECT_EQ(dm.Products().rowCount(), 2);

    db().exec("DELETE FROM scm_bp_delivery");
    // The refused delete left the product current, so it is deleted again without a new locate().
    // Its dependent goes with it, and one row per table remains, all of "Д".
    dm.Products().deleteRecord();
    EXPECT_EQ(left(), "1 1 1 1 1");
    EXPECT_EQ(rowsOf("SELECT PR_ARTICUL FROM crm_product"), "Д");
    EXPECT_EQ(articles(dm.Products()), "Д");
}

TEST_P(ProductCatalogTest, ARefusedSaveTellsWhyAndWritesNothing)
{
    product("Есть", top);
    const int edited = product("Другой", top);
    // Each case runs as a new record and as an edit of "Другой". The missing currency belongs to
    // the price table, so there the product's own row must not be left written either; the price
    // of 99 would show in the comparison.
    const struct {
        const char *what;
        QList<QPair<const char *, QVariant>> values;
        const char *message;
    } cases[] = {
        {"a duplicate article", {{"PR_ARTICUL", "Есть"}}, "Товар с таким артикулом уже есть. Измените артикул."},
        {"no article", {{"PR_ARTICUL", QVariant()}}, "Поле < Артикул > должно быть не пустым."},
        {"a missing manufacturer",
         {{"PR_ARTICUL", "Н"}, {"PR_MN_ID", 999}},
         "Поле < Производитель > должно содержать значение существующее в справочнике."},
        {"a missing currency",
         {{"PR_ARTICUL", "Н"}, {"OP_CODVAL", "ZZZ"}, {"OU_PRICE", 99}},
         "Поле < Валюта > должно содержать значение существующее в справочнике."},
    };
    const auto stored = [&] {
        return rowsOf("SELECT PR_ID, PR_ARTICUL, PR_MN_ID FROM crm_product ORDER BY PR_ID") + " / "
            + rowsOf("SELECT OP_PR_ID, OU_PRICE, OP_CODVAL FROM crm_ourprice ORDER BY OP_PR_ID");
    };
    // Taken once for all eight runs: as no refused save may write, the same text has to hold after
    // each of them.
    const QString before = stored();
    TOurPriceViewDM dm(db());
    for (const bool insert : {true, false}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (insert ? " (new)" : " (edit)"));
            dm.OpenProducts(top, false);
            ASSERT_TRUE(dm.Products().locate("PR_ID", edited));
            try {
                save(dm.Products(), insert, c.values);
                ADD_FAILURE() << "saved";
            } catch (const mrl::Error &e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
            // Drops the refused record, which is still being edited, before the next case reopens
            // the list.
            dm.Products().cancel();
            EXPECT_EQ(stored(), before);
        }
    }
}

TEST_P(ProductCatalogTest, ExtraPricesNeedTheOwnPriceAndOneRowAKind)
{
    const int priced = product("Ц", top);
    const int bare = product("Б", top);
    // product() always adds an own price, so it has to be removed to get a product without one.
    db().exec("DELETE FROM crm_ourprice WHERE OP_PR_ID = :p", {{"p", bare}});
    TOurPriceViewDM dm(db());
    dm.OpenProducts(top, false);

    ASSERT_TRUE(dm.Products().locate("PR_ID", bare));
    try {
        // The refusal comes from append() itself, before a field is set, so no half-filled row
        // needs cancelling here.
        dm.DopPrices().append();
        ADD_FAILURE() << "appended";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "У выбранного товара нет отпускной цены,\n\rДобавление дополнительной цены невозможно!");
    }

    ASSERT_TRUE(dm.Products().locate("PR_ID", priced));
    // ODC_PR_ID is not given: the new row takes it from the product that is current in the main
    // list.
    save(dm.DopPrices(), true, {{"ODC_PRN_ID", opt}, {"ODC_PRICE", 5}, {"ODC_VALPRICE", 1}, {"ODC_RATIO", 110}});
    EXPECT_EQ(rowsOf("SELECT ODC_PR_ID, ODC_PRN_ID, ODC_PRICE, ODC_RATIO FROM CRM_OURDOPPRICE"),
              QStringLiteral("%1 %2 5 110").arg(priced).arg(opt));
    try {
        save(dm.DopPrices(), true, {{"ODC_PRN_ID", opt}, {"ODC_PRICE", 6}, {"ODC_VALPRICE", 1}});
        ADD_FAILURE() << "saved twice";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Такая цена уже есть, измените название.");
    }
    // Gives up the refused second row and returns to the stored one, which the next save then
    // edits.
    dm.DopPrices().cancel();
    save(dm.DopPrices(), false, {{"ODC_PRICE", 6}});
    EXPECT_EQ(rowsOf("SELECT ODC_PRICE FROM CRM_OURDOPPRICE"), "6");
    // The list follows the current product.
    ASSERT_TRUE(dm.Products().locate("PR_ID", bare));
    EXPECT_EQ(dm.DopPrices().rowCount(), 0);
}

// TEST_P bodies run only when instantiated; this line does it for the database engines.
MAREL_DB_ENGINES(ProductCatalogTest);

} // namespace
} // namespace tvrx
