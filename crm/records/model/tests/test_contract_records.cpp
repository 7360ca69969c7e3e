// MarelCRM's contract data set: a proposed number kept is taken at the
// commit, a typed one is checked, and a follow-up question that fails after
// the commit leaves one contract that the next post updates.

#include "crm/records/model/ContractRecords.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

const char *const kSql = "SELECT D.*, L.DL_PL_N_USER FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                         " WHERE L.DL_PL_N_USER = 'A1' ORDER BY D.DG_ID";

class ContractRecordsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('A1', 'Альфа')");
        user = srv::EnsureCrmDirectories(db());
        rights = tvrx::TSecurityRights::Granted(user, {});
    }
    void fill(TQueryDogovors &q)
    {
        q.fieldByName("DG_SD_VALUE").setValue(QStringLiteral("Действует"));
        q.fieldByName("DG_TD_VALUE").setValue(QStringLiteral("Поставка"));
    }
    int user = 0;
    tvrx::TSecurityRights rights;
};

TEST_P(ContractRecordsTest, AKeptNumberIsTakenAtTheCommitAndATypedOneChecked)
{
    srv::AddCrmContract(db(), {QStringLiteral("A1"), 4, QString(), QDate::currentDate()});
    TQueryDogovors q(db(), rights, QString::fromUtf8(kSql), srv::ContractNumbering::Yearly);
    q.PartnerCode = QStringLiteral("A1");
    q.open();
    q.append();
    fill(q);
    EXPECT_EQ(q.fieldByName("DG_NUMBER").asInteger(), 5);
    // Another workstation takes 5 meanwhile: the kept number becomes 6.
    srv::AddCrmContract(db(), {QStringLiteral("A1"), 5, QString(), QDate::currentDate()});
    q.post();
    EXPECT_EQ(q.fieldByName("DG_NUMBER").asInteger(), 6);
    EXPECT_TRUE(q.JustInserted());
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", q.fieldByName("DG_ID").asInteger()}}), "6");

    q.append();
    fill(q);
    q.fieldByName("DG_NUMBER").setValue(4);
    try {
        q.post();
        ADD_FAILURE() << "a taken pair posted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений.");
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "3");
}

TEST_P(ContractRecordsTest, AFailingQuestionAfterTheCommitLeavesOneContract)
{
    TQueryDogovors q(db(), rights, QString::fromUtf8(kSql));
    q.PartnerCode = QStringLiteral("A1");
    q.open();
    q.append();
    fill(q);
    q.fieldByName("DG_NUMBER").setValue(12);
    int asked = 0;
    const QString why = q.PostAndAsk([&] {
        asked = q.fieldByName("DG_ID").asInteger();
        throw mrl::Error(QStringLiteral("Карточка организации занята."));
    });
    EXPECT_EQ(why, "Карточка организации занята.");
    EXPECT_GT(asked, 0) << "the question sees the saved row";
    EXPECT_TRUE(q.JustInserted());
    q.edit();
    q.fieldByName("DG_DESCR").setValue(QStringLiteral("Второй раз"));
    EXPECT_EQ(q.PostAndAsk({}), "");
    EXPECT_FALSE(q.JustInserted());
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MAX(DG_DESCR) FROM CRM_DOGOVORS"), "1 Второй раз");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_PL_N_USER = 'A1'"), "1");
}

MAREL_DB_ENGINES(ContractRecordsTest);

} // namespace
} // namespace crm
