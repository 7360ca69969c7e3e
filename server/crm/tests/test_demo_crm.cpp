// The demo company's CRM: the buyer's two contracts with their stages and
// goods, one goods the catalogue lacks under a two-level group, an invoice,
// a payment and a return linked to the first stage, an attached file, a
// second organisation's contract with goods, and the status a finished
// stage takes.

#include "server/DemoCompany.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>

namespace {

class DemoCrmTest : public marel::testing::CompanyDbTest {};

TEST_P(DemoCrmTest, TheBuyerHasTwoContractsAndLinkedRecordsAndAnotherOrganisationOne)
{
    mrl::db::Database company = db();
    srv::FillDemoCompany(company, QDate(2024, 3, 15));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_USERS"), "1");
    EXPECT_EQ(rowsOf("SELECT D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE, COUNT(DISTINCT S.ST_ID), COUNT(T.TV_ID)"
                     " FROM CRM_DOGOVORS D JOIN CRM_STAGE S ON S.ST_DG_ID = D.DG_ID LEFT JOIN CRM_TVR T ON T.TV_ST_ID = S.ST_ID"
                     " GROUP BY D.DG_NUMBER, D.DG_DOPNUMBER, D.DG_DATE ORDER BY 1"),
              "101  2024-01-15T00:00:00.000 2 2 | 102 А 2024-03-15T00:00:00.000 1 1 | 201  2024-02-15T00:00:00.000 1 2");
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT L.DL_PL_N_USER) FROM CRM_DOGOVOR_LINKS L"
                     " WHERE EXISTS (SELECT 1 FROM CRM_STAGE S WHERE S.ST_DG_ID = L.DL_DG_ID)"),
              "2");
    EXPECT_EQ(rowsOf("SELECT COUNT(DISTINCT L.DL_PL_N_USER) FROM CRM_DOGOVOR_LINKS L JOIN CRM_DOGOVORS D ON D.DG_ID = L.DL_DG_ID"
                     " WHERE D.DG_NUMBER IN (101, 201)"),
              "2")
        << "201 is another organisation's";
    // The stage goods of the first contract are catalogue articles; the second's is not.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_TVR T JOIN CRM_PRODUCT P ON P.PR_ID = T.TV_PR_ID"
                     " WHERE NOT EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = P.PR_ARTICUL)"),
              "1");
    EXPECT_EQ(rowsOf("SELECT G.pg_groupname, T.pg_groupname FROM CRM_PRODUCT P JOIN crm_productgroups G ON G.pg_groupid = P.PR_GROUPID"
                     " JOIN crm_productgroups T ON T.pg_groupid = G.pg_parent WHERE P.pr_articul = 'CRM-ТЕРМ-01' AND T.pg_parent IS NULL"),
              "Электроника Техника");
    // The invoice and the payment of the buyer and a return, all on the first stage of 101.
    EXPECT_EQ(rowsOf("SELECT L.DS_TYPE, L.DS_DG_NUMBER, S.ST_NUMBER FROM CRM_DOGOVOR_SCLDOC L JOIN CRM_STAGE S ON S.ST_ID = L.DS_ST_ID"
                     " ORDER BY 1"),
              "1 101 1 | 1 101 1 | 3 101 1");
    EXPECT_EQ(rowsOf("SELECT N.TYPE_DOC, N.VOZVRAT_PR FROM CRM_DOGOVOR_SCLDOC L JOIN SCL_NAKL N ON N.CREATEDATE = L.DS_CREATEDATE"
                     " AND N.FAMILY = L.DS_FAMILY WHERE L.DS_TYPE = 1 ORDER BY N.TYPE_DOC"),
              "П true | Р false");
    EXPECT_EQ(rowsOf("SELECT D.DG_NUMBER, F.DF_DESCR, F.DF_FILENAME FROM CRM_DOGOVOR_FILES F JOIN CRM_DOGOVORS D ON D.DG_ID = F.DF_DG_ID"),
              "101 Подписанный договор dogovor-101.txt");
    EXPECT_EQ(rowsOf("SELECT SD_VALUE FROM CRM_SPR_STATUS_DOGOVORA WHERE SD_VALUE = 'ВЫПОЛНЕННЫЙ'"), "ВЫПОЛНЕННЫЙ");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC L JOIN SCL_NAKL N ON N.CREATEDATE = L.DS_CREATEDATE"
                     " AND N.FAMILY = L.DS_FAMILY JOIN CRM_DOGOVOR_LINKS O ON O.DL_PL_N_USER = N.BRIEFORG WHERE L.DS_TYPE = 1"
                     " AND N.TYPE_DOC = 'Р'"),
              "2")
        << "the invoice is the buyer's";
}

MAREL_DB_ENGINES(DemoCrmTest);

} // namespace
