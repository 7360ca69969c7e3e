// The walk through new supplier articles on both engines: what each button
// writes (the link with the article's values, a new product, the ignore
// row) together with the article's delete, the refusals that keep the
// article, a failing delete that leaves it listed and unlinked, and the
// window's product lists.

#include "client/UnhandledArticles.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace tvrx {
namespace {

// Three new articles wait in each test, two from the first supplier and one from the second,
// beside three products of our own: one in the upper group, its dependent in the lower group and
// one in no group.
class UnhandledArticlesTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The second partner has an empty name, which makes the walk fall back to the code.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'Химбыт'), ('БЕЗИМ', '')");
        db().exec("INSERT INTO scm_partner (par_id, par_nuser) VALUES (1, 'ХИМБЫТ'), (2, 'БЕЗИМ')");
        // Only the first article has all its values filled in, so linking it shows whether each
        // column is carried over; the other two cover the NULLs.
        db().exec("INSERT INTO scm_artcmap_new (san_prv_id, san_artc, san_name, san_price, san_codval, san_available,"
                  " san_deliverydelay, san_minpartia, san_pieceperpack, san_chaindelay, san_extra1)"
                  " VALUES (1, 'А-1', 'Гель', 12.5, 'USD', 'много', 3, 2, 6, 4, 'доп'), (1, 'А-2', 'Порошок', 7, NULL, NULL,"
                  " NULL, NULL, NULL, NULL, NULL), (2, 'Б-1', 'Мыло', 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
        const auto add = [&](const char *article, const QVariant &group, const QVariant &main = {}) {
            // The article is used as the name too, and the id is read back by the article, so each
            // article may be added only once.
            db().exec("INSERT INTO crm_product (pr_articul, pr_name, pr_groupid, PR_ID_MAIN) VALUES (:a, :a, :g, :m)",
                      {{"a", article}, {"g", group}, {"m", main}});
            return db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = :a", {{"a", article}}).toInt();
        };
        TProductGroups tree(db());
        // With this constant as the parent the group goes to the top of the tree. The ids are kept
        // because the products and the lists refer to them.
        top = tree.AddGroup(kProductsWithGroup, "Верх");
        sub = tree.AddGroup(top, "Низ");
        ours = add("НАШ", top);
        add("НАШ-2", sub, ours); // a dependent
        add("ОДИН", QVariant());
    }
    // One text for all that a button may touch: the waiting articles, the links, the ignored
    // articles and the number of products. Comparing it before and after a failed press shows any
    // part that was not rolled back, including a product created just before the failure.
    QString left()
    {
        return rowsOf("SELECT san_artc FROM scm_artcmap_new ORDER BY san_artc") + " / "
            + rowsOf("SELECT sam_pr_id, sam_artc FROM scm_artcmap ORDER BY sam_artc") + " / "
            + rowsOf("SELECT sai_artc FROM scm_artcmap_Ignore") + " / " + rowsOf("SELECT COUNT(*) FROM crm_product");
    }
    int top = 0, sub = 0, ours = 0;
};

TEST_P(UnhandledArticlesTest, EachButtonWritesWithTheArticlesDeleteAndTheWalkEndsPastTheLast)
{
    TUnhandledArticles walk(db());
    ASSERT_EQ(walk.Count(), 3);
    const TNewArticle &first = walk.Current();
    EXPECT_EQ(first.article, "А-1");
    EXPECT_EQ(first.supplierName, "Химбыт");
    EXPECT_EQ(first.currency.toString(), "USD");

    walk.Link(ours);
    // The table holds just this one link, so no condition is needed. The first column is our
    // product and the rest comes from the article.
    EXPECT_EQ(rowsOf("SELECT sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, SAM_CODVAL, sam_available, sam_deliverydelay,"
                     " sam_minpartia, sam_pieceperpack, sam_chaindelay, sam_extra1 FROM scm_artcmap"),
              QStringLiteral("%1 1 А-1 Гель 12.5 USD много 3 2 6 4 доп").arg(ours));
    EXPECT_EQ(walk.Current().article, "А-2"); // the next one is current
    // Skipping only moves the walk on and writes nothing, so А-2 is still waiting at the end.
    walk.Skip();
    EXPECT_EQ(walk.Current().article, "Б-1");
    EXPECT_EQ(walk.Current().supplierName, "БЕЗИМ"); // no name: the code
    walk.Ignore();
    EXPECT_TRUE(walk.AtEnd());
    EXPECT_EQ(rowsOf("SELECT sai_prv_id, sai_artc, sai_name, sai_price FROM scm_artcmap_Ignore"), "2 Б-1 Мыло 1");
    // The skipped one waits for the next walk.
    EXPECT_EQ(left(), QStringLiteral("А-2 / %1 А-1 / Б-1 / 3").arg(ours));
    // A new walk reads the table again. А-1 was linked and Б-1 ignored, and both were deleted,
    // which leaves the skipped one.
    EXPECT_EQ(TUnhandledArticles(db()).Count(), 1);
}

TEST_P(UnhandledArticlesTest, RefusalsAndAFailingDeleteLeaveTheArticleListedAndUnlinked)
{
    // Our product already has an article of the first supplier, which is what makes the first case
    // a refusal.
    db().exec("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (:p, 1, 'СТАРЫЙ')", {{"p", ours}});
    // Only the delete of А-2 fails. The refusal cases stay on А-1 and never meet it, while the
    // others skip one article to get there.
    injectWriteFailure("fail_delete", "DELETE", "scm_artcmap_new", "OLD.san_artc = 'А-2'");
    const QString before = left();
    // This product has no link yet, so Link gets past its own check and fails only at the delete.
    const int free = db().scalar("SELECT pr_id FROM crm_product WHERE pr_articul = 'ОДИН'").toInt();
    // The first three cases are refused by the walk's own checks, with a text for the user. In the
    // last three the write comes first and is undone when the delete fails.
    const struct {
        const char *what;
        int skip; // articles skipped first
        std::function<void(TUnhandledArticles &)> press;
        const char *message; // empty: the database's own failure
    } cases[] = {
        {"a product the supplier maps already", 0, [&](TUnhandledArticles &w) { w.Link(ours); },
         "Невозможно связать. У нашего товара НАШ уже есть товар поставщика Химбыт"},
        {"a new product with a taken article", 0,
         [](TUnhandledArticles &w) { w.LinkNew({"Другое", "ОДИН", 0, QVariant()}); },
         "Товар с таким артикулом уже есть. Измените артикул."},
        {"a new product without article", 0, [](TUnhandledArticles &w) { w.LinkNew({"Другое", " ", 0, QVariant()}); },
         "Поле < Артикул > должно быть не пустым."},
        {"link, the delete failing", 1, [&](TUnhandledArticles &w) { w.Link(free); }, ""},
        {"new, the delete failing", 1, [](TUnhandledArticles &w) { w.LinkNew({"Новый", "НОВ", 0, QVariant()}); }, ""},
        {"ignore, the delete failing", 1, [](TUnhandledArticles &w) { w.Ignore(); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a new walk over the same data, which works because the case before
        // it left everything unchanged.
        TUnhandledArticles walk(db());
        for (int i = 0; i < c.skip; ++i)
            walk.Skip();
        const QString article = walk.Current().article;
        try {
            c.press(walk);
            ADD_FAILURE() << "pressed";
        } catch (const mrl::Error &e) {
            // The text of a database failure differs between engines, so it is not compared.
            if (*c.message) {
                EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            }
        }
        // After a failure the walk has not moved on, so the user can press another button for the
        // same article.
        EXPECT_EQ(walk.Current().article, article);
        EXPECT_EQ(walk.Count(), 3);
        EXPECT_EQ(left(), before);
    }
}

TEST_P(UnhandledArticlesTest, IgnoringAnIgnoredArticleTakesItOffAndANewProductIsLinked)
{
    db().exec("INSERT INTO scm_artcmap_Ignore (sai_prv_id, sai_artc, sai_name) VALUES (1, 'А-1', 'Прежнее')");
    TUnhandledArticles walk(db());
    walk.Ignore();
    // The row that was already there keeps its old name: a second ignore neither adds a row nor
    // overwrites it, but the article still leaves the list.
    EXPECT_EQ(rowsOf("SELECT sai_artc, sai_name FROM scm_artcmap_Ignore"), "А-1 Прежнее");
    EXPECT_EQ(walk.Current().article, "А-2");

    // "Новый" starts with the supplier's article and name, in the list's group.
    const struct {
        int list;
        QVariant group;
    } lists[] = {{sub, sub}, {kAllProducts, {}}, {kProductsWithoutGroup, {}}};
    // Asking for the defaults writes nothing and leaves А-2 current. The two lists that are not a
    // group give a null group.
    for (const auto &l : lists) {
        const TNewProduct p = walk.NewProductDefaults(l.list);
        EXPECT_EQ(p.article, "А-2");
        EXPECT_EQ(p.name, "Порошок");
        EXPECT_EQ(p.type, 0);
        EXPECT_EQ(p.group, l.group);
    }
    // The product takes the values passed in, here its own article П-2, while the link keeps the
    // supplier's А-2 and its price 7.
    const int id = walk.LinkNew({"Порошок стиральный", "П-2", 3, sub});
    EXPECT_EQ(rowsOf("SELECT pr_articul, pr_name, pr_type, pr_groupid, sam_artc, sam_price FROM crm_product"
                     " JOIN scm_artcmap ON sam_pr_id = pr_id WHERE pr_id = :p",
                     {{"p", id}}),
              QStringLiteral("П-2 Порошок стиральный 3 %1 А-2 7").arg(sub));
    EXPECT_EQ(walk.Current().article, "Б-1");
}

TEST_P(UnhandledArticlesTest, TheProductListsShowDependentsToo)
{
    TUnhandledArticles walk(db());
    // The ids of the groups are known only at run time, so 0 stands for the upper group and 1 for
    // the lower one. The upper group also shows the products of the group below it, hence НАШ-2 in
    // both.
    const struct {
        int list;
        const char *articles;
    } lists[] = {{kAllProducts, "НАШ НАШ-2 ОДИН"}, {kProductsWithoutGroup, "ОДИН"}, {kProductsWithGroup, "НАШ НАШ-2"},
                 {0, "НАШ НАШ-2"}, {1, "НАШ-2"}};
    for (const auto &l : lists) {
        const int list = l.list == 0 ? top : l.list == 1 ? sub : l.list;
        SCOPED_TRACE(list);
        walk.ShowProducts(list);
        QStringList articles;
        for (int row = 0; row < walk.Products().rowCount(); ++row)
            articles << walk.Products().rowValue(row, walk.Products().fieldByName("pr_articul").slot()).toString();
        // Rows are joined as they come, so their order by article is checked as well.
        EXPECT_EQ(articles.join(' '), l.articles);
    }
}

MAREL_DB_ENGINES(UnhandledArticlesTest);

} // namespace
} // namespace tvrx
