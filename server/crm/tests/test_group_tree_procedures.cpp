// Deleting a product group takes its whole subtree with the products and
// every row that is theirs alone, in one transaction; a product a document
// line refers to keeps everything, naming the reference.

#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {


// Builds a small product catalogue and deletes one branch of it through the scm_delete_GroupTree
// procedure. SetUp lays out the groups, the products with their prices and supplier codes, and
// references that cross between the branches. catalogue() condenses all of it into one string, and
// the tests compare that string before and after deleteTree(), once for a delete that succeeds and
// once for one that is refused.
class GroupTreeProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        // A/B/C three deep beside D; a product in each, one without a group.
        const int a = group("A", {}), b = group("B", a), c = group("C", b), d = group("D", {});
        const int priceName = insert("SCM_PRICENAME", {{"PRN_NAME", "Опт"}}, "PRN_ID").toInt();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик', 'Т')");
        const int supplier = insert("scm_partner", {{"par_nuser", "ПОСТ"}}, "par_id").toInt();
        // One product per group plus P0, whose group 0 is turned into NULL. Each gets one row in
        // four dependent tables, which gives the four fives in the expected string.
        for (const auto &[article, groupId] : {std::pair{"PA", a}, {"PB", b}, {"PC", c}, {"PD", d}, {"P0", 0}}) {
            const int id = insert("CRM_PRODUCT",
                                         {{"pr_articul", article}, {"pr_name", article},
                                          {"pr_groupid", groupId ? QVariant(groupId) : QVariant()}},
                                         "pr_id")
                               .toInt();
            product[article] = id;
            insert("crm_ourprice", {{"OP_PR_ID", id}, {"OU_PRICE", 10}});
            insert("CRM_OURDOPPRICE", {{"ODC_PR_ID", id}, {"ODC_PRN_ID", priceName}, {"ODC_PRICE", 9}});
            insert("scm_artcmap", {{"sam_pr_id", id}, {"sam_prv_id", supplier}, {"sam_artc", QStringLiteral("S-") + article}});
            insert("CRM_FOREIGNPRICE", {{"FP_PRN_ID", priceName}, {"FP_PR_ID", id}, {"FP_PAR_ID", supplier}, {"FP_PRICE", 8}});
        }
        // A dependent of PB kept in D, analogues both ways across the trees.
        insert("CRM_PRODUCT", {{"pr_articul", "PB-2"}, {"pr_name", "PB-2"}, {"pr_groupid", d}, {"pr_id_main", product["PB"]}});
        // The three pairs cover each position relative to the deleted branch: PC to PD starts
        // inside it, PD to PA ends inside it, and PD to P0 lies wholly outside and has to survive.
        insert("crm_product_analog", {{"cpa_pr_id", product["PC"]}, {"cpa_pr_id_analog", product["PD"]}});
        insert("crm_product_analog", {{"cpa_pr_id", product["PD"]}, {"cpa_pr_id_analog", product["PA"]}});
        insert("crm_product_analog", {{"cpa_pr_id", product["PD"]}, {"cpa_pr_id_analog", product["P0"]}});
        groups["A"] = a;
    }
    // Returns the value of the column named in id, for callers that need the new key; with the
    // default empty name the result is not used.
    QVariant insert(const QString &table, const srv::DemoRow &row, const QString &id = {})
    {
        mrl::db::Database d = db();
        return srv::InsertDemoRow(d, table, row, id);
    }
    int group(const char *name, const QVariant &parent)
    {
        return insert("crm_productgroups", {{"pg_groupname", name}, {"pg_parent", parent}}, "pg_groupid").toInt();
    }
    // What the catalogue holds: products with their rows, groups, closure pairs.
    QString catalogue()
    {
        // The last part lists row counts in the order own prices, additional prices, supplier
        // codes, foreign prices, analogues and group pairs.
        return rowsOf("SELECT pr_articul FROM CRM_PRODUCT ORDER BY pr_articul") + " / "
             + rowsOf("SELECT pg_groupname FROM crm_productgroups ORDER BY pg_groupname") + " / "
             + rowsOf("SELECT (SELECT COUNT(*) FROM crm_ourprice), (SELECT COUNT(*) FROM CRM_OURDOPPRICE),"
                      " (SELECT COUNT(*) FROM scm_artcmap), (SELECT COUNT(*) FROM CRM_FOREIGNPRICE),"
                      " (SELECT COUNT(*) FROM crm_product_analog), (SELECT COUNT(*) FROM CRM_GROUPSREL)");
    }
    void deleteTree(int id) { mrl::db::callProcedure(db(), "scm_delete_GroupTree", {{"pg_groupid", id}}); }
    QMap<QString, int> product, groups;
};

TEST_P(GroupTreeProceduresTest, AGroupGoesWithItsSubtreeAndWhatIsItsProductsAlone)
{
    // The 7 group pairs include each group paired with itself: A, B and C give 3 such pairs plus
    // A-B, A-C and B-C, and D adds one. PB-2 has no price rows, so six products still give 5 in
    // each price table.
    EXPECT_EQ(catalogue(), "P0 | PA | PB | PB-2 | PC | PD / A | B | C | D / 5 5 5 5 3 7");
    deleteTree(groups["A"]);
    // PB-2 goes although its group D stays, because its pr_id_main points to the deleted PB. PD
    // and P0 remain with 2 rows in each price table, one analogue and the single pair of D with
    // itself.
    EXPECT_EQ(catalogue(), "P0 | PD / D / 2 2 2 2 1 1");
    EXPECT_EQ(rowsOf("SELECT a.pr_articul, b.pr_articul FROM crm_product_analog JOIN CRM_PRODUCT a ON a.pr_id = cpa_pr_id"
                     " JOIN CRM_PRODUCT b ON b.pr_id = cpa_pr_id_analog"),
              "PD P0");
}

TEST_P(GroupTreeProceduresTest, AProductADocumentUsesKeepsTheWholeTree)
{
    // A document's lines of its own, referring to the products as document tables do.
    db().exec("CREATE TABLE TEST_DOC_LINES (TDL_ID INTEGER, TDL_PR_ID INTEGER,"
              " CONSTRAINT FK_TEST_DOC_LINES_PRODUCT FOREIGN KEY (TDL_PR_ID) REFERENCES CRM_PRODUCT (pr_id))");
    // The line refers to PC, in the deepest group, so the refusal must also protect the groups and
    // products above it, which nothing refers to.
    db().exec("INSERT INTO TEST_DOC_LINES (TDL_ID, TDL_PR_ID) VALUES (1, :p)", {{"p", product["PC"]}});
    const QString before = catalogue();
    try {
        deleteTree(groups["A"]);
        ADD_FAILURE() << "deleted";
    } catch (const mrl::Error &e) {
        // Both sides are put in lower case because the message contains the constraint name, and
        // PostgreSQL folds unquoted names to lower case.
        EXPECT_EQ(e.message().toLower(), QStringLiteral("Товары используются в документах. Удаление невозможно\r\n"
                                                        "(FK_TEST_DOC_LINES_PRODUCT)")
                                             .toLower());
    }
    // The comparison covers dependent rows and group pairs too, so a delete that stopped halfway
    // without being rolled back would show here.
    EXPECT_EQ(catalogue(), before);
}

MAREL_DB_ENGINES(GroupTreeProceduresTest);

} // namespace
