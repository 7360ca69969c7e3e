// "Партнеры": a row posted on a tab becomes a party of its kind with its
// orders row, an edit changes the party's fields but not its code, a delete
// takes both rows; each tab lists its own kind only.

#include "orders/directories/model/Partners.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

class PartnersListTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ВЕЗУ', 'ООО Везу', 'Ъ'), ('ПОСТ', 'ООО Пост', 'Т')");
    }
    static QString codes(mrl::data::DataSet &ds)
    {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName("N_USER").asString().trimmed();
        return out.join(',');
    }
};

TEST_P(PartnersListTest, RowsBecomePartiesOfTheirTab)
{
    TPartnersList partners(db());
    partners.ShowKind(2);
    EXPECT_EQ(codes(partners.List()), "ВЕЗУ");
    partners.ShowKind(0);
    EXPECT_EQ(codes(partners.List()), "ПОСТ");
    mrl::data::DataSet &list = partners.List();
    list.append();
    list.fieldByName("N_USER").setValue("новый");
    list.fieldByName("NAME_USER").setValue("ООО Новый");
    list.fieldByName("PST_B_USER").setValue("7700000002");
    list.post();
    EXPECT_EQ(rowsOf("SELECT N_USER, MY_ORGANIZ, REALIZ, REGIS_USER, PST_B_USER FROM _PARTNER WHERE NAME_USER = 'ООО Новый'"),
              "НОВЫЙ Т true 0 7700000002");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'НОВЫЙ'"), "1");

    ASSERT_TRUE(list.locate("N_USER", "НОВЫЙ"));
    list.edit();
    list.fieldByName("NAME_USER").setValue("ООО Новый-2");
    list.fieldByName("N_USER").setValue("ДРУГОЙ");
    list.post();
    EXPECT_EQ(rowsOf("SELECT N_USER, NAME_USER FROM _PARTNER WHERE MY_ORGANIZ = 'Т' ORDER BY N_USER"), "НОВЫЙ ООО Новый-2 | ПОСТ ООО Пост");

    ASSERT_TRUE(list.locate("NAME_USER", "ООО Новый-2"));
    list.deleteRecord();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'НОВЫЙ'"), "0");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM scm_partner WHERE par_nuser = 'НОВЫЙ'"), "0");

    // A row without its name is refused before anything is written.
    list.append();
    list.fieldByName("N_USER").setValue("ПУСТОЙ");
    EXPECT_THROW(list.post(), mrl::Error);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM _PARTNER WHERE N_USER = 'ПУСТОЙ'"), "0");
}

MAREL_DB_ENGINES(PartnersListTest);

} // namespace
} // namespace orders
