// The demo company's MarelOrder parameters: each one the orders windows ask
// for is there, pointing at rows the company has.

#include "server/orders/DemoOrderParameters.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "platform/db/testing/TestDatabases.h"

#include <gtest/gtest.h>

namespace {

// Each test seeds a few partners, warehouses or products, runs a demo filler and compares the
// resulting tables as text. FillDemoOrderParameters writes the parameters and their choices;
// FillDemoOrderDirectories writes the partners, urgencies, phrases and analogues. The seeds
// include rows the filler must pass over, so one that takes everything fails too.
class DemoOrderParametersTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoOrderParametersTest, EveryParameterIsSetWithItsChoices)
{
    // id_sclad must name the first of the two warehouses. Its id is generated, so it is filled
    // into the expected text.
    const int warehouse = insertWarehouse(QStringLiteral("Основной"));
    insertWarehouse(QStringLiteral("Второй"));
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('МЫ', 'ООО «Мы»', 'Я'), ('ОНИ', 'ООО «Они»', ' ')");
    srv::FillDemoOrderParameters(db());
    // LOWER makes the order independent of case: by character code id_sclad would come last.
    EXPECT_EQ(rowsOf("SELECT INSIDE_NAME_NASTR, VALUE_NASTR, TYPE_NASTR FROM scm_parametrs ORDER BY LOWER(INSIDE_NAME_NASTR)"),
              QStringLiteral("id_sclad %1 0 | MyOrgCons МЫ 0 | NDS 20 1 | NSP 0 1 | USE_DOPREGN_SCL False 0 | VIBOR 1 1")
                  .arg(warehouse));
    // A listed parameter's value is among its choices.
    EXPECT_EQ(rowsOf("SELECT P.INSIDE_NAME_NASTR, V.COMMENT FROM scm_parametrs P JOIN scm_values V"
                     " ON V.INSIDE_NAME_NASTR = P.INSIDE_NAME_NASTR AND V.VALUE_NAME_NASTR = P.VALUE_NASTR"
                     " ORDER BY LOWER(P.INSIDE_NAME_NASTR)"),
              "NDS НДС 20% | NSP без НСП | VIBOR по наименьшей цене");
}

TEST_P(DemoOrderParametersTest, SuppliersAndBuyersButOneAreKnownToTheOrdersProgram)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('МЫ', 'Мы', 'Я'), ('ПОСТ', 'Пост', 'Т'),"
              " ('ПОКУП', 'Покуп', 'К'), ('ДОЛЖНИК', 'Должник', 'К'), ('ЕСТЬ', 'Есть', 'Т')");
    db().exec("INSERT INTO scm_partner (par_nuser) VALUES ('ЕСТЬ')");
    const QVariant kept = db().scalar("SELECT par_id FROM scm_partner");
    srv::FillDemoOrderDirectories(db());
    // МЫ and the buyer ДОЛЖНИК stay out, and ЕСТЬ, known beforehand, is neither doubled nor given
    // a new par_id.
    EXPECT_EQ(rowsOf("SELECT par_nuser FROM scm_partner ORDER BY par_nuser"), "ЕСТЬ | ПОКУП | ПОСТ");
    EXPECT_EQ(db().scalar("SELECT par_id FROM scm_partner WHERE par_nuser = 'ЕСТЬ'"), kept);
    EXPECT_EQ(rowsOf("SELECT Priority, Name FROM SCM_Library_Urgency ORDER BY Priority"), "1 Срочно | 2 Обычно | 3 Не срочно");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM scm_phrases WHERE sph_catalog_id = 1").toInt(), 4);
}

TEST_P(DemoOrderParametersTest, TheFirstProductHasTwoAnaloguesFromItsGroup)
{
    db().exec("INSERT INTO crm_productgroups (pg_groupname) VALUES ('Г1'), ('Г2')");
    db().exec("INSERT INTO CRM_PRODUCT (pr_articul, pr_name, pr_groupid) SELECT a.x, a.x, g.pg_groupid FROM crm_productgroups g"
              " JOIN (SELECT 'A1' AS x, 'Г1' AS g UNION ALL SELECT 'A2', 'Г2' UNION ALL SELECT 'A3', 'Г1' UNION ALL SELECT 'A4', 'Г1'"
              " UNION ALL SELECT 'A5', 'Г1') a ON a.g = g.pg_groupname");
    srv::FillDemoOrderDirectories(db());
    // A2 is passed over because it is in the other group, and A5 because A3 and A4 already make
    // two.
    EXPECT_EQ(rowsOf("SELECT m.pr_articul, a.pr_articul, cpa_an_priority FROM crm_product_analog"
                     " JOIN CRM_PRODUCT m ON m.pr_id = cpa_pr_id JOIN CRM_PRODUCT a ON a.pr_id = cpa_pr_id_analog ORDER BY 3"),
              "A1 A3 1 | A1 A4 2");
}

MAREL_DB_ENGINES(DemoOrderParametersTest);

} // namespace
