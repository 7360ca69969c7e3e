// Supplier articles on both engines: the product, its group path and the
// supplier entry made on the first insert and reused after, in the insert's
// transaction, and the messages of the two keys of the map.

#include "tvrx_cs/catalogue/model/SupplierArticles.h"
#include "tvrx_cs/catalogue/model/tests/GoodsExtrasFixture.h"

#include "platform/base/Errors.h"

namespace {

// Inserting a supplier article can touch four tables, so the helpers read them together:
// everything() counts their rows and groupPaths() shows how products hang in their groups.
class SupplierArticlesTest : public goodstest::GoodsExtrasDbTest {
protected:
    void fill() override
    {
        // Two suppliers are known by code; "НЕТ", used further down, is left out on purpose of the
        // refusal it must cause.
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОСТ', 'Поставщик 1'), ('ОПТ', 'Оптовик')");
        // A group path with a blank level between two names.
        db().exec("UPDATE SCL_ARTC SET NGROUP_TV2 = '', NGROUP_TV3 = 'Ручки' WHERE COD_ARTIC = 'C1'");
    }
    tvrx::SupplierArticle row(const char *article, const char *supplier, const char *code)
    {
        // The number 255 only feeds the default supplier article, which is overwritten two lines
        // below.
        tvrx::SupplierArticle r = tvrx::NewSupplierArticle(QString::fromLatin1(article), 255);
        r.supplier = QString::fromUtf8(supplier);
        r.supplierArticle = QString::fromUtf8(code);
        return r;
    }
    QString everything()
    {
        // The counts stand in the order map, products, groups, partners; two equal texts mean that
        // no table gained or lost rows.
        return rowsOf("SELECT COUNT(*) FROM scm_artcmap") + u' ' + rowsOf("SELECT COUNT(*) FROM CRM_PRODUCT") + u' '
               + rowsOf("SELECT COUNT(*) FROM crm_productgroups") + u' ' + rowsOf("SELECT COUNT(*) FROM scm_partner");
    }
    QString groupPaths()
    {
        // The group is joined firmly, so a product without one would be missing from the text. Its
        // parent is optional and shows as "-" for a top-level group.
        return rowsOf("SELECT p.pr_articul, p.pr_name, g.pg_groupname, COALESCE(u.pg_groupname, '-')"
                      " FROM CRM_PRODUCT p JOIN crm_productgroups g ON g.pg_groupid = p.PR_GROUPID"
                      " LEFT JOIN crm_productgroups u ON u.pg_groupid = g.pg_parent ORDER BY p.pr_articul");
    }
};

TEST_P(SupplierArticlesTest, TheFirstInsertMakesProductGroupsAndSupplier)
{
    // The returned row carries what the insert found or made: the supplier's name and both ids,
    // which later updates and deletes need.
    const tvrx::SupplierArticle a1 = tvrx::InsertSupplierArticle(db(), row("A1", "ПОСТ", "S-100"));
    EXPECT_EQ(a1.supplierName, "Поставщик 1");
    EXPECT_GT(a1.productId, 0);
    EXPECT_GT(a1.partnerId, 0);
    const tvrx::SupplierArticle a2 = tvrx::InsertSupplierArticle(db(), row("A2", "ПОСТ", "S-200"));
    // The second article reuses the partner entry but gets a product of its own.
    EXPECT_EQ(a2.partnerId, a1.partnerId);
    EXPECT_NE(a2.productId, a1.productId);
    // S-100 is already taken by the other supplier, which is allowed: a supplier's article must be
    // unique only within that supplier.
    tvrx::InsertSupplierArticle(db(), row("C1", "ОПТ", "S-100"));
    tvrx::InsertSupplierArticle(db(), row("B1", "ОПТ", "У-1"));
    // The blank level of C1 is skipped, so "Ручки" hangs directly under "Канцтовары".
    EXPECT_EQ(groupPaths(), "A1 Сахар Бакалея Продукты | A2 Соль Бакалея Продукты | B1 Доставка Услуги - |"
                            " C1 Ручка 'синяя' 100% Ручки Канцтовары");
    // Four map rows and four products, but five groups, as A1 and A2 share "Бакалея" and
    // "Продукты", and two suppliers.
    EXPECT_EQ(everything(), "4 4 5 2");
    const QList<tvrx::SupplierArticle> rows = tvrx::LoadSupplierArticles(db(), "A1");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].supplier, "ПОСТ");
    EXPECT_EQ(rows[0].supplierName, "Поставщик 1");
    EXPECT_EQ(rows[0].supplierArticle, "S-100");
    EXPECT_EQ(rows[0].price, 1);
    EXPECT_EQ(rows[0].piecesPerPack, 1);
    EXPECT_EQ(rows[0].minLot, 1);
    EXPECT_EQ(rows[0].chainDelay, 1);
    EXPECT_EQ(rows[0].deliveryDelay, 0);
}

// Some refusals come only after new entries would be needed: C1 has no product yet, and "ОПТ" has
// no partner entry. Whatever was made for them must be undone with the failed insert.
TEST_P(SupplierArticlesTest, ARefusedInsertWritesNothing)
{
    tvrx::InsertSupplierArticle(db(), row("A1", "ПОСТ", "S-100"));
    const QString before = everything();
    struct Case {
        const char *what;
        const char *article, *supplier, *code;
        const char *message;
    } cases[] = {
        {"the supplier of this product again", "A1", "ПОСТ", "S-999", "Поставщик этого товара уже заведен"},
        {"the supplier's article for a new product", "C1", "ПОСТ", "S-100",
         "Этот поставщик уже поставляет другой товар с таким артикулом"},
        {"a new supplier and an unknown article", "Z9", "ОПТ", "S-1",
         "Товар «Z9» не найден в справочнике товаров"},
        {"an unknown supplier", "A2", "НЕТ", "S-1", "Не найден поставщик с кодом «НЕТ»"},
        {"no supplier article", "A2", "ОПТ", "", "Не задан артикул поставщика"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            tvrx::InsertSupplierArticle(db(), row(c.article, c.supplier, c.code));
            // Reached only when the insert did not throw; the counts are compared either way.
            ADD_FAILURE() << "inserted";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(everything(), before);
    }
}

TEST_P(SupplierArticlesTest, RowsAreChangedAndRemovedByTheirKeys)
{
    tvrx::SupplierArticle a1 = tvrx::InsertSupplierArticle(db(), row("A1", "ПОСТ", "S-100"));
    tvrx::InsertSupplierArticle(db(), row("A2", "ПОСТ", "S-200"));
    a1.price = 42.5;
    // The array counts from 0 and the columns from 1, so extra[7] is stored in sam_extra8.
    a1.extra[7] = "восьмое";
    tvrx::UpdateSupplierArticle(db(), a1);
    EXPECT_EQ(rowsOf("SELECT sam_artc, sam_price, sam_extra8 FROM scm_artcmap WHERE sam_pr_id = :p",
                     {{"p", a1.productId}}),
              "S-100 42.5 восьмое");
    // S-200 belongs to A2 of the same supplier, so the change breaks the same rule as an insert
    // would.
    a1.supplierArticle = "S-200";
    try {
        tvrx::UpdateSupplierArticle(db(), a1);
        ADD_FAILURE() << "changed";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Этот поставщик уже поставляет другой товар с таким артикулом");
    }
    // The row is found by product and partner id, so the refused S-200 still held in a1 does no
    // harm, and the row of A2 stays.
    EXPECT_EQ(tvrx::DeleteSupplierArticle(db(), a1.productId, a1.partnerId), 1);
    EXPECT_EQ(rowsOf("SELECT sam_artc FROM scm_artcmap"), "S-200");
}

// The number becomes the supplier article as lowercase hex without a prefix: 0xBEEF gives "beef".
TEST(SupplierArticleDefaults, ANewRowStartsWithTheTermsOfOne)
{
    const tvrx::SupplierArticle r = tvrx::NewSupplierArticle("A1", 0xBEEF);
    EXPECT_EQ(r.article, "A1");
    EXPECT_EQ(r.supplierArticle, "beef");
    EXPECT_EQ(r.price, 1);
    EXPECT_EQ(r.piecesPerPack, 1);
    EXPECT_EQ(r.minLot, 1);
    EXPECT_EQ(r.chainDelay, 1);
    EXPECT_EQ(r.deliveryDelay, 0);
}

MAREL_DB_ENGINES(SupplierArticlesTest);

} // namespace
