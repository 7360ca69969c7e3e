// The supplier price lists' data: which products a list of the tree shows,
// a supplier row of an organisation the orders side does not know yet, the
// refusals that keep further prices with their supplier row, and what a
// pick hands on.

#include "client/ForeignPrice.h"

#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"

#include "client/ProductGroups.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Each test starts from a two-level tree with four products: T1 and its dependent T1-2 in the
// parent group, D1 in the child group and N1 with no group. Both partners are in _PARTNER, but
// only ИЗВ gets a row in scm_partner; the supplier test relies on НОВ lacking one.
class ForeignPriceTest : public marel::testing::CompanyDbTest {
protected:
    // Rows go in parents first, because each insert hands back the key that a later one stores:
    // tools becomes the pg_parent of drills, both become a pr_groupid, and the key of T1 becomes
    // the pr_id_main of T1-2.
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        // Tools / Drills, a product in each, one without a group.
        tools = insert("crm_productgroups", {{"pg_groupname", "Инструмент"}}, "pg_groupid").toInt();
        drills = insert("crm_productgroups", {{"pg_groupname", "Дрели"}, {"pg_parent", tools}}, "pg_groupid").toInt();
        // Group 0 is turned into a null QVariant, so N1 is stored with a NULL group instead of a
        // reference to a group 0. The list without a group is expected to show exactly this
        // product.
        for (const auto &[article, group] : {std::pair{"T1", tools}, {"D1", drills}, {"N1", 0}})
            product[article] = insert("CRM_PRODUCT", {{"pr_articul", article}, {"pr_name", QStringLiteral("Товар ") + article},
                                                      {"pr_groupid", group ? QVariant(group) : QVariant()}},
                                      "pr_id")
                                   .toInt();
        // A dependent of T1 is listed too.
        insert("CRM_PRODUCT", {{"pr_articul", "T1-2"}, {"pr_name", "T1-2"}, {"pr_groupid", tools}, {"pr_id_main", product["T1"]}});
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ИЗВ', 'Известный', 'Т'), ('НОВ', 'Новый', 'Т')");
        known = insert("scm_partner", {{"par_nuser", "ИЗВ"}}, "par_id").toInt();
        priceName = insert("SCM_PRICENAME", {{"PRN_NAME", "Опт"}}, "PRN_ID").toInt();
    }
    // The id argument names the column whose value comes back; callers that have no use for the
    // new key leave it out and ignore the result.
    QVariant insert(const QString &table, const srv::DemoRow &row, const QString &id = {})
    {
        mrl::db::Database d = db();
        return srv::InsertDemoRow(d, table, row, id);
    }
    // Joins the articles in the data set's own row order, so comparing the string checks which
    // products are listed and in what sequence.
    QString articles(TForeignPriceDM &dm)
    {
        QStringList list;
        for (int row = 0; row < dm.Products().rowCount(); ++row)
            list << dm.Products().rowValue(row, dm.Products().fieldByName("PR_ARTICUL").slot()).toString();
        return list.join(' ');
    }
    // Returns void because ASSERT_TRUE needs a void function. It moves the product list's current
    // row, which decides the product that supplier rows, prices and a pick belong to.
    void gotoProduct(TForeignPriceDM &dm, const char *article)
    {
        ASSERT_TRUE(dm.Products().locate("PR_ARTICUL", QString::fromUtf8(article)));
    }
    QMap<QString, int> product;
    int tools = 0, drills = 0, known = 0, priceName = 0;
};

TEST_P(ForeignPriceTest, AListShowsItsGroupThenItsSubgroupsDependentsIncluded)
{
    TForeignPriceDM dm(db());
    const struct {
        const char *name;
        // 0 stands for the tools group, whose key is known only after SetUp has run and is put in
        // at the call. The special lists are passed by their own constants, which the loop
        // recognises as negative.
        int group;
        bool withSubgroups;
        const char *articles;
    } cases[] = {
        {"the group alone", 0, false, "T1 T1-2"},
        {"with its subgroup, the group's own first", 0, true, "T1 T1-2 D1"},
        {"without a group", tvrx::kProductsWithoutGroup, false, "N1"},
        {"with a group", tvrx::kProductsWithGroup, false, "D1 T1 T1-2"},
        {"all", tvrx::kAllProducts, false, "D1 N1 T1 T1-2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dm.ShowGroup(c.group ? c.group : tools, c.withSubgroups);
        // Only the special lists are sorted before the comparison, so their expected strings do
        // not depend on the order they arrive in. A real group's list stays as delivered because
        // its order is under test: sorted by article, the second case would read "D1 T1 T1-2" and
        // no longer show that the group's own products come first.
        if (c.group < 0)
            dm.Products().setSort({{"PR_ARTICUL", false}});
        EXPECT_EQ(articles(dm), c.articles);
    }
}

// A special list's constant is not the key of a group, so a product added there must not store it
// as pr_groupid, while one added in a real group's list must take that group.
TEST_P(ForeignPriceTest, ANewProductOfASpecialListHasNoGroup)
{
    TForeignPriceDM dm(db());
    for (const auto &[group, article, stored] : {std::tuple{tvrx::kAllProducts, "NEW1", ""}, {drills, "NEW2", "Дрели"}}) {
        dm.ShowGroup(group, false);
        dm.Products().append();
        dm.Products().fieldByName("PR_ARTICUL").setValue(QString::fromUtf8(article));
        dm.Products().fieldByName("PR_NAME").setValue(QString::fromUtf8(article));
        dm.Products().post();
        // The LEFT JOIN keeps a product that has no group, and COALESCE turns its missing group
        // name into an empty text. The columns are joined by spaces, hence the expected " 1 0 0"
        // with a leading space. Coefficient 1, type 0 and weight 0 are never set by the test, so
        // they are the values a new product starts with.
        EXPECT_EQ(rowsOf("SELECT COALESCE(pg_groupname, ''), pr_coef1, pr_type, pr_weight FROM CRM_PRODUCT"
                         " LEFT JOIN crm_productgroups ON pg_groupid = pr_groupid WHERE pr_articul = :a",
                         {{"a", QString::fromUtf8(article)}}),
                  QString::fromUtf8(stored).isEmpty() ? QStringLiteral(" 1 0 0") : QStringLiteral("Дрели 1 0 0"));
        // The key given by the database must be back in the current row after the post.
        EXPECT_GT(dm.Products().fieldByName("SAM_PR_ID").value().toInt(), 0);
    }
}

// Follows one product through its states in order: no supplier row, a supplier row for an
// organisation without a scm_partner row, a further price under it, and a refused deletion. Each
// step needs what the one before it stored.
TEST_P(ForeignPriceTest, ASupplierRowOfANewOrganisationMakesItsRowAndPricesFollowIt)
{
    TForeignPriceDM dm(db());
    dm.ShowGroup(tools, false);
    gotoProduct(dm, "T1");
    // No supplier rows: a pick offers no supplier, a further price is not begun.
    auto bare = dm.Pick();
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->supplier, "");
    EXPECT_EQ(bare->price, mrl::Fixed4());
    // Checking the exception alone is not enough: the state is read afterwards to see that the
    // refused append left no half-begun row behind.
    EXPECT_THROW(dm.Prices().append(), mrl::Abort);
    EXPECT_NE(dm.Prices().state(), mrl::data::DataSetState::Insert) << "a further price begun without a supplier row";

    tvrx::TUpdatedADOQuery &rows = dm.Providers();
    rows.append();
    // A new supplier row starts with a generated article of lower-case hexadecimal digits, which
    // the test later replaces with NEW-T1.
    const QString provisional = rows.fieldByName("SAM_ARTC").asString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]+$").match(provisional).hasMatch()) << provisional.toStdString();
    EXPECT_EQ(rows.fieldByName("SAM_PIECEPERPACK").value().toInt(), 1);
    EXPECT_EQ(rows.fieldByName("SAM_MINPARTIA").value().toInt(), 1);
    // The supplier is given by its name through setText, not by a key. No key exists yet for this
    // organisation; it is made during the post, and so it is looked up only after it.
    rows.fieldByName("SAM_PRV_ID").setText("Новый");
    rows.fieldByName("SAM_ARTC").setValue("NEW-T1");
    rows.fieldByName("SAM_PRICE").setValue(12.5);
    rows.post();
    const int made = db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'НОВ'").toInt();
    ASSERT_GT(made, 0);
    EXPECT_EQ(rows.fieldByName("SAM_PRV_ID").value().toInt(), made);
    // The query has no WHERE, so a one-line result also proves that a single supplier row was
    // stored. The '-' stands for a NULL sam_codval, which an empty text would not give.
    EXPECT_EQ(rowsOf("SELECT sam_prv_id, sam_artc, sam_price, sam_pieceperpack, COALESCE(sam_codval, '-') FROM scm_artcmap"),
              QStringLiteral("%1 NEW-T1 12.5 1 -").arg(made));

    dm.Prices().append();
    dm.Prices().fieldByName("FP_PRN_ID").setText("Опт");
    dm.Prices().fieldByName("FP_PRICE").setValue(11.25);
    dm.Prices().post();
    auto offered = dm.Pick();
    EXPECT_EQ(offered->supplier, "Новый");
    // The pick offers the further price of 11.25, not the supplier row's own 12.5. Both numbers
    // are exact in binary, so the comparison with the parsed fixed-point value does not suffer
    // from rounding.
    EXPECT_EQ(offered->price, *mrl::Fixed4::parse(u"11.25"));
    EXPECT_EQ(offered->productId, product["T1"]);

    // The row keeps its supplier while the price hangs on it.
    try {
        // A try block is used because the message itself is compared. ADD_FAILURE reports the case
        // where the deletion goes through without an exception.
        rows.deleteRecord();
        ADD_FAILURE() << "deleted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "У поставщика этого товара существуют дополнительные цены");
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_artcmap"), "1");
}

MAREL_DB_ENGINES(ForeignPriceTest);

// Server-cursor mode: the list read a page at a time on its own connection
// gives the rows of the whole read in the same order, ties and empty sort
// values included, and the product card still edits the current row.
class ForeignPricePagedTest : public ForeignPriceTest {
protected:
    void SetUp() override
    {
        ForeignPriceTest::SetUp();
        // Repeated names and prices, and products without a price row.
        const struct {
            const char *article, *name;
            // A negative price means that the product gets no crm_ourprice row, so its price in
            // the list is empty; 0 is a real price with a row of its own, as for P02. Together
            // with the four products of the base fixture, seven of the twelve have no price, which
            // gives the sort by OU_PRICE a long run of empty values.
            double price;
        } more[] = {{"P01", "Болт", 5}, {"P02", "Гайка", 0}, {"P03", "Болт", 7}, {"P04", "Шайба", 5},
                    {"P05", "Гайка", -1}, {"P06", "Болт", -1}, {"P07", "Винт", 5}, {"P08", "Шайба", -1}};
        for (const auto &m : more) {
            const QVariant id = insert("CRM_PRODUCT", {{"pr_articul", m.article}, {"pr_name", QString::fromUtf8(m.name)}}, "pr_id");
            if (m.price >= 0)
                insert("crm_ourprice", {{"OP_PR_ID", id}, {"OU_PRICE", m.price}, {"OP_PRVAL", false}, {"OP_VALPRICE", 0}});
        }
    }
    // The list's own connection, as the program opens it beside its own.
    mrl::db::Database cursorDb()
    {
        // The counter is static, so the clones made throughout the run have different names:
        // cnnServerCursor1, cnnServerCursor2 and so on.
        static int made = 0;
        return db().clone(QStringLiteral("cnnServerCursor%1").arg(++made));
    }
    // Covers only the rows read so far, since rowCount does not count pages still to come. Fetch
    // the remaining pages before comparing with a whole list.
    static QList<int> keys(TPagedRows &rows)
    {
        QList<int> list;
        for (int row = 0; row < rows.rowCount(); ++row)
            list << rows.value(row, "SAM_PR_ID").toInt();
        return list;
    }
};

TEST_P(ForeignPricePagedTest, PagesGiveTheWholeListInItsOrder)
{
    TForeignPriceDM whole(db());
    whole.ShowGroup(tvrx::kAllProducts, false);
    const int n = whole.Products().rowCount();
    ASSERT_EQ(n, 12);
    for (const char *sort : {"", "PR_ARTICUL", "PR_NAME", "OU_PRICE"}) {
        QList<mrl::data::SortField> order;
        if (*sort)
            order << mrl::data::SortField{QString::fromUtf8(sort)};
        // The key is added as the last sort field to settle ties. "Болт" is the name of P01, P03
        // and P06, and without the key their order would be open and could differ from the paged
        // list. With an empty sort name the key is the only field.
        order << mrl::data::SortField{"SAM_PR_ID"};
        whole.Products().setSort(order);
        QList<int> expected;
        for (int row = 0; row < n; ++row)
            expected << whole.Products().rowValue(row, whole.Products().fieldByName("SAM_PR_ID").slot()).toInt();
        // The sizes cover the edges of paging twelve rows: one row a page, an even split by 2, a
        // short last page by 5 (5 + 5 + 2), exactly one full page, and a page larger than the
        // list.
        for (const int page : {1, 2, 5, n, n + 1}) {
            SCOPED_TRACE(QStringLiteral("sorted by '%1', pages of %2").arg(QString::fromUtf8(sort)).arg(page).toStdString());
            TForeignPriceDM dm(db());
            // The cursor is chosen before the group is shown and the sort is set after it; the
            // other paged tests keep the same order of calls.
            dm.UseServerCursor(cursorDb(), page);
            dm.ShowGroup(tvrx::kAllProducts, false);
            dm.SortServerList(QString::fromUtf8(sort));
            TPagedRows &rows = *dm.PagedProducts();
            EXPECT_EQ(rows.rowCount(), std::min(page, n)) << "only the first page is read at first";
            int pages = 1;
            // When the list ends exactly on a page boundary, a last fetch may bring no rows. The
            // loop stops on that and does not count it as a page.
            while (rows.canFetchMore() && rows.fetchMore() > 0)
                ++pages;
            EXPECT_FALSE(rows.canFetchMore());
            EXPECT_EQ(keys(rows), expected);
            // For pages of 5 the limit is 12 / 5 + 1 = 3, exactly what is needed; for pages of 2
            // it is 7, one more than the six full pages.
            EXPECT_LE(pages, n / page + 1);
        }
    }
}

TEST_P(ForeignPricePagedTest, TheCardEditsACopyOfTheCurrentRowAndTheListFollowsAfterwards)
{
    TForeignPriceDM dm(db());
    dm.UseServerCursor(cursorDb(), 2);
    dm.ShowGroup(tvrx::kAllProducts, false);
    dm.SortServerList("PR_ARTICUL");
    dm.SetCurrentRow(2); // the first row of the second page, read on the way
    TPagedRows &rows = *dm.PagedProducts();
    // Row 2 lies on the second page, so two pages of two have been read. By article the list
    // begins D1, N1, P01, P02, which makes P01, named "Болт", the row edited below.
    ASSERT_EQ(rows.rowCount(), 4);
    const QString article = rows.value(2, "PR_ARTICUL").toString();
    const int id = rows.value(2, "SAM_PR_ID").toInt();
    EXPECT_FALSE(dm.Products().isActive()) << "the editable copy exists only while a product is edited";

    // A card cancelled writes nothing.
    dm.BeginEditCurrent();
    dm.Products().fieldByName("PR_NAME").setValue(QStringLiteral("Не сохранять"));
    // Ending the edit without a post drops the changed name.
    dm.EndEdit();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_PRODUCT WHERE pr_name = 'Не сохранять'"), "0");

    dm.BeginEditCurrent();
    ASSERT_EQ(dm.Products().state(), mrl::data::DataSetState::Edit);
    EXPECT_EQ(dm.Products().fieldByName("PR_ARTICUL").asString(), article);
    dm.Products().fieldByName("PR_NAME").setValue(QStringLiteral("Правлено"));
    // The price lives in crm_ourprice, not in CRM_PRODUCT, so this single post has to write two
    // tables. P01 already has a price row of 5; the joined query further down would return two
    // lines if a second one were added.
    dm.Products().fieldByName("OU_PRICE").setValue(42.5);
    dm.Products().post();
    EXPECT_EQ(rows.value(2, "PR_NAME").toString(), "Болт") << "the server list changes only when read again";
    dm.EndEdit();
    EXPECT_FALSE(dm.Products().isActive());
    EXPECT_EQ(rowsOf("SELECT pr_articul, pr_name, ou_price FROM CRM_PRODUCT JOIN crm_ourprice ON op_pr_id = pr_id WHERE pr_id = :id",
                     {{"id", id}}),
              article + QStringLiteral(" Правлено 42.5"));
    EXPECT_EQ(rows.value(2, "PR_NAME").toString(), "Правлено");
    // Reading the list again keeps the place: the same product is still at row 2, and as many rows
    // are loaded as before.
    EXPECT_EQ(rows.value(2, "SAM_PR_ID").toInt(), id);
    EXPECT_EQ(rows.rowCount(), 4);

    // The supplier rows follow the current row: one added belongs to it.
    dm.Providers().append();
    EXPECT_EQ(dm.Providers().fieldByName("SAM_PR_ID").value().toInt(), id);
    dm.Providers().cancel();
    EXPECT_EQ(dm.Pick()->productId, id);
}

// The field search runs on the server over the whole list and reads the
// pages up to the row found; the typed text is a value, its "%" and "_"
// only characters.
TEST_P(ForeignPricePagedTest, TheFieldSearchFindsRowsOnLaterPagesInTheListsOrder)
{
    // Ordered by article, XA1 and "Скоба 505" come before what a "_" or a
    // "%" taken as a wildcard would find first.
    insert("CRM_PRODUCT", {{"pr_articul", "XA1"}, {"pr_name", "Скоба 505"}});
    insert("CRM_PRODUCT", {{"pr_articul", "X_1"}, {"pr_name", "Скоба 50%"}});
    const struct {
        const char *sort, *field, *text;
        // Without contains, the text must stand at the start of the value; in both modes letter
        // case is ignored, Cyrillic included. Backward with no starting row searches from the end,
        // so "скоба 50" gives X_1, the last match, instead of XA1.
        bool contains, backward;
        const char *from; // the current article for "След. поиск", or none
        const char *found; // empty: not found, the current row kept
    } cases[] = {
        {"PR_ARTICUL", "PR_ARTICUL", "p05", false, false, nullptr, "P05"},
        {"PR_ARTICUL", "PR_ARTICUL", "x_", false, false, nullptr, "X_1"},
        {"PR_ARTICUL", "PR_NAME", "50%", true, false, nullptr, "X_1"},
        {"PR_ARTICUL", "PR_NAME", "скоба 50", false, true, nullptr, "X_1"},
        {"PR_ARTICUL", "PR_NAME", "шайба", false, false, nullptr, "P04"},
        {"PR_ARTICUL", "PR_NAME", "шайба", false, false, "P04", "P08"},
        {"PR_ARTICUL", "PR_NAME", "шайба", false, true, "P08", "P04"},
        {"PR_ARTICUL", "PR_NAME", "шайба", false, false, "P08", ""},
        {"PR_ARTICUL", "PR_NAME", "ША", true, false, "P04", "P08"},
        {"PR_ARTICUL", "PR_ARTICUL", "Z", false, false, nullptr, ""},
        // Equal names are ordered by their key, and so followed.
        {"PR_NAME", "PR_NAME", "болт", false, false, nullptr, "P01"},
        {"PR_NAME", "PR_NAME", "болт", false, false, "P01", "P03"},
        {"PR_NAME", "PR_NAME", "болт", false, false, "P06", ""},
        {"PR_NAME", "PR_NAME", "болт", false, true, "P06", "P03"},
        // Products without a price come first, ordered by their key.
        {"OU_PRICE", "PR_ARTICUL", "P0", false, false, nullptr, "P05"},
        {"OU_PRICE", "PR_ARTICUL", "P0", false, false, "P05", "P06"},
        {"OU_PRICE", "PR_ARTICUL", "P0", false, false, "P08", "P02"},
        {"OU_PRICE", "PR_ARTICUL", "P0", false, true, "P02", "P08"},
        {"OU_PRICE", "PR_ARTICUL", "P0", false, true, "P05", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("by %1: %2 '%3' from %4").arg(c.sort, c.field, QString::fromUtf8(c.text), c.from ? c.from : "-").toStdString());
        TForeignPriceDM dm(db());
        dm.UseServerCursor(cursorDb(), 2);
        dm.ShowGroup(tvrx::kAllProducts, false);
        dm.SortServerList(c.sort);
        TPagedRows &rows = *dm.PagedProducts();
        if (c.from) {
            // The starting article may be on any page, so the whole list is read before looking
            // for it. Its row number depends on the sort of the case and cannot be written in the
            // table.
            while (rows.canFetchMore())
                rows.fetchMore();
            int row = 0;
            while (row < rows.rowCount() && rows.value(row, "PR_ARTICUL").toString() != c.from)
                ++row;
            ASSERT_LT(row, rows.rowCount());
            dm.SetCurrentRow(row);
        }
        const int before = dm.CurrentRow();
        // The last argument continues from the current row and leaves that row out: "шайба" from
        // P04 gives P08, and from P08 it gives nothing, as the search does not wrap around. With
        // the price sort, going forward from P08 must cross from empty prices to the 0 of P02.
        const bool found = dm.FindServerRow(c.field, QString::fromUtf8(c.text), c.contains, c.backward, c.from != nullptr);
        ASSERT_EQ(found, *c.found != 0);
        if (!found) {
            EXPECT_EQ(dm.CurrentRow(), before);
            continue;
        }
        EXPECT_EQ(rows.value(dm.CurrentRow(), "PR_ARTICUL").toString(), c.found);
        if (!c.from) {
            // The limit is the end of the page that holds the found row. By article, P05 is row 6,
            // so (6 / 2 + 1) * 2 = 8 rows may be loaded. Cases with a starting article are left
            // out because they have already read everything.
            EXPECT_LE(rows.rowCount(), (dm.CurrentRow() / 2 + 1) * 2) << "pages read past the row found";
        }
        // The supplier rows are the found product's.
        dm.Providers().append();
        EXPECT_EQ(dm.Providers().fieldByName("SAM_PR_ID").value(), rows.value(dm.CurrentRow(), "SAM_PR_ID"));
        dm.Providers().cancel();
    }
}

// The derived fixture needs an instantiation of its own; the one for the base fixture does not
// cover its TEST_P tests.
MAREL_DB_ENGINES(ForeignPricePagedTest);

} // namespace
} // namespace tvrx
