// The supplier price lists' writes: a product deleted with everything that
// is its own in one transaction, or kept whole with the request message; a
// supplier row kept while further prices hang on it; a further price only
// for a supplier that sells the product. Same messages on both engines,
// whether or not the engine names the constraint.

#include "server/DemoRows.h"
#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/ProcedureClient.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

class SupplierPriceProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        priceName = insert("SCM_PRICENAME", {{"PRN_NAME", "Опт"}}, "PRN_ID").toInt();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик Один', 'Т'),"
                  " ('ВТОР', 'Поставщик Два', 'Т')");
        supplier = insert("scm_partner", {{"par_nuser", "ПОСТ"}}, "par_id").toInt();
        other = insert("scm_partner", {{"par_nuser", "ВТОР"}}, "par_id").toInt();
        for (const char *article : {"P1", "P2"}) {
            const int id = insert("CRM_PRODUCT", {{"pr_articul", article}, {"pr_name", article}}, "pr_id").toInt();
            product[article] = id;
            insert("crm_ourprice", {{"OP_PR_ID", id}, {"OU_PRICE", 10}});
            insert("CRM_OURDOPPRICE", {{"ODC_PR_ID", id}, {"ODC_PRN_ID", priceName}, {"ODC_PRICE", 9}});
            insert("scm_artcmap", {{"sam_pr_id", id}, {"sam_prv_id", supplier}, {"sam_artc", QStringLiteral("S-") + article}});
            insert("CRM_FOREIGNPRICE", {{"FP_PRN_ID", priceName}, {"FP_PR_ID", id}, {"FP_PAR_ID", supplier}, {"FP_PRICE", 8}});
        }
        // P1 has a dependent of its own with a supplier row, and an analogue P2.
        product["P1-2"] = insert("CRM_PRODUCT", {{"pr_articul", "P1-2"}, {"pr_name", "P1-2"}, {"pr_id_main", product["P1"]}}, "pr_id").toInt();
        insert("scm_artcmap", {{"sam_pr_id", product["P1-2"]}, {"sam_prv_id", other}, {"sam_artc", "O-1"}});
        insert("crm_product_analog", {{"cpa_pr_id", product["P2"]}, {"cpa_pr_id_analog", product["P1"]}});
        // A request line as the orders' tables refer to products.
        db().exec("CREATE TABLE TEST_REQUEST_LINES (TRL_ID INTEGER, TRL_PR_ID INTEGER,"
                  " CONSTRAINT FK_TEST_REQUEST_LINES_PRODUCT FOREIGN KEY (TRL_PR_ID) REFERENCES CRM_PRODUCT (pr_id))");
    }
    QVariant insert(const QString &table, const srv::DemoRow &row, const QString &id = {})
    {
        mrl::db::Database d = db();
        return srv::InsertDemoRow(d, table, row, id);
    }
    QString call(const QString &name, const mrl::db::Params &params)
    {
        try {
            mrl::db::callProcedure(db(), name, params);
            return "ok";
        } catch (const mrl::Error &e) {
            return e.message();
        }
    }
    QString catalogue()
    {
        return rowsOf("SELECT pr_articul FROM CRM_PRODUCT ORDER BY pr_articul") + " / "
             + rowsOf("SELECT (SELECT COUNT(*) FROM crm_ourprice), (SELECT COUNT(*) FROM CRM_OURDOPPRICE),"
                      " (SELECT COUNT(*) FROM scm_artcmap), (SELECT COUNT(*) FROM CRM_FOREIGNPRICE),"
                      " (SELECT COUNT(*) FROM crm_product_analog)");
    }
    QMap<QString, int> product;
    int priceName = 0, supplier = 0, other = 0;
};

TEST_P(SupplierPriceProceduresTest, AProductGoesWithItsOwnRowsOrStaysWholeWhenARequestNamesIt)
{
    // One after the other on the same catalogue: the refusals change nothing.
    const struct {
        const char *name;
        const char *deleted;
        const char *requestNames; // a request line's product, or nullptr
        const char *message;
        const char *after;
    } cases[] = {
        {"a request names the product", "P1", "P1", "Нельзя удалить товар, участвующий в заявках", "P1 | P1-2 | P2 / 2 2 3 2 1"},
        {"a request names its dependent", "P1", "P1-2", "Нельзя удалить товар, участвующий в заявках", "P1 | P1-2 | P2 / 2 2 3 2 1"},
        {"a product with an analogue", "P2", nullptr, "ok", "P1 | P1-2 / 1 1 2 1 0"},
        {"a product with its dependent", "P1", nullptr, "ok", " / 0 0 0 0 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM TEST_REQUEST_LINES");
        if (c.requestNames)
            db().exec("INSERT INTO TEST_REQUEST_LINES (TRL_ID, TRL_PR_ID) VALUES (1, :p)", {{"p", product[c.requestNames]}});
        EXPECT_EQ(call("SCM_PRODUCT_DELETE", {{"pr_id", product[c.deleted]}}), c.message);
        EXPECT_EQ(catalogue(), c.after);
    }
}

TEST_P(SupplierPriceProceduresTest, FurtherPricesNeedTheirSupplierRow)
{
    const QString furtherExist = "У поставщика этого товара существуют дополнительные цены";
    // The supplier row of P1 holds a further price; P1-2's row of ВТОР none.
    EXPECT_EQ(call("SCM_ARTCMAP_DELETE", {{"sam_pr_id", product["P1"]}, {"sam_prv_id", supplier}}), furtherExist);
    EXPECT_EQ(call("SCM_ARTCMAP_SAVE", {{"sam_pr_id", product["P1"]}, {"sam_prv_id", other}, {"old_prv_id", supplier}, {"sam_artc", "X"}}),
              furtherExist);
    EXPECT_EQ(call("SCM_FOREIGNPRICE_SAVE", {{"fp_prn_id", priceName}, {"fp_pr_id", product["P2"]}, {"fp_par_id", other}, {"fp_price", "5"}}),
              "Поставщик \"Поставщик Два\" не продает этот товар");
    EXPECT_EQ(rowsOf("SELECT sam_pr_id, sam_prv_id, sam_artc FROM scm_artcmap WHERE sam_pr_id = :p", {{"p", product["P1"]}}),
              QStringLiteral("%1 %2 S-P1").arg(product["P1"]).arg(supplier));

    // What may be done: a row of P2 for ВТОР, its further price, then a move of
    // P1-2's bare row and its delete.
    EXPECT_EQ(call("SCM_ARTCMAP_SAVE", {{"sam_pr_id", product["P2"]}, {"sam_prv_id", other}, {"old_prv_id", QVariant()},
                                         {"sam_artc", "O-2"}, {"sam_price", 7.5}}),
              "ok");
    EXPECT_EQ(call("SCM_FOREIGNPRICE_SAVE", {{"fp_prn_id", priceName}, {"fp_pr_id", product["P2"]}, {"fp_par_id", other}, {"fp_price", "5.25"}}),
              "ok");
    EXPECT_EQ(call("SCM_ARTCMAP_SAVE", {{"sam_pr_id", product["P1-2"]}, {"sam_prv_id", supplier}, {"old_prv_id", other}, {"sam_artc", "S-12"}}),
              "ok");
    EXPECT_EQ(rowsOf("SELECT sam_prv_id, sam_artc, sam_price, CASE WHEN sam_updatedate IS NULL THEN 0 ELSE 1 END FROM scm_artcmap"
                     " WHERE sam_pr_id IN (:a, :b) ORDER BY sam_artc",
                     {{"a", product["P2"]}, {"b", product["P1-2"]}}),
              QStringLiteral("%1 O-2 7.5 1 | %2 S-12 1 1 | %2 S-P2 1 0").arg(other).arg(supplier));
    EXPECT_EQ(rowsOf("SELECT FP_PRICE FROM CRM_FOREIGNPRICE WHERE FP_PAR_ID = :s", {{"s", other}}), "5.25");
    EXPECT_EQ(call("SCM_ARTCMAP_DELETE", {{"sam_pr_id", product["P1-2"]}, {"sam_prv_id", supplier}}), "ok");
}

MAREL_DB_ENGINES(SupplierPriceProceduresTest);

} // namespace
