// MarelCRM's contract data set: a proposed number kept is taken at the
// commit, a typed one is checked, and a follow-up question that fails after
// the commit leaves one contract that the next post updates.

#include "crm/records/model/ContractRecords.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "crm/shell/model/tests/CrmModelTest.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks how TQueryDogovors numbers and saves contracts, comparing its fields with what the tables
// hold after each post. Contracts added through srv::AddCrmContract play the other workstations:
// they take a number between the proposal and the post. The data set reads through the query
// below, which joins the organisation links, so a contract appears only if it is linked to A1. A
// test therefore sets PartnerCode before it appends. Post settles the final number, and
// JustInserted then tells a new row from an updated one.
const char *const kSql = "SELECT D.*, L.DL_PL_N_USER FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                         " WHERE L.DL_PL_N_USER = 'A1' ORDER BY D.DG_ID";

class ContractRecordsTest : public testing::CrmModelTest {
protected:
    // Gives a new contract its status and type; the number is left alone, so whatever append
    // proposed or the test types is what gets posted.
    void fill(TQueryDogovors &q)
    {
        q.fieldByName("DG_SD_VALUE").setValue(QStringLiteral("Действует"));
        q.fieldByName("DG_TD_VALUE").setValue(QStringLiteral("Поставка"));
    }
};

TEST_P(ContractRecordsTest, AKeptNumberIsTakenAtTheCommitAndATypedOneChecked)
{
    // Dated today so that it counts in the year the appended contract is numbered in: the highest
    // number is 4, hence the proposal of 5.
    srv::AddCrmContract(db(), {QStringLiteral("A1"), 4, QString(), QDate::currentDate()});
    TQueryDogovors q(db(), rights, QString::fromUtf8(kSql), srv::ContractNumbering::Yearly);
    q.PartnerCode = QStringLiteral("A1");
    q.open();
    q.append();
    fill(q);
    EXPECT_EQ(q.fieldByName("DG_NUMBER").asInteger(), 5);
    // Another workstation takes 5 meanwhile: the kept number becomes 6.
    srv::AddCrmContract(db(), {QStringLiteral("A1"), 5, QString(), QDate::currentDate()});
    // The proposal is not reserved while the row is being edited. Post finds 5 taken and moves on
    // to 6, and both the field and the stored row must show it.
    q.post();
    EXPECT_EQ(q.fieldByName("DG_NUMBER").asInteger(), 6);
    EXPECT_TRUE(q.JustInserted());
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", q.fieldByName("DG_ID").asInteger()}}), "6");

    q.append();
    fill(q);
    // Typing replaces the proposal, and a typed number is never shifted to a free one: 4 with an
    // empty extra number exists already, so the post has to throw.
    q.fieldByName("DG_NUMBER").setValue(4);
    try {
        q.post();
        ADD_FAILURE() << "a taken pair posted";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений.");
    }
    // The three are the seeded 4, the other workstation's 5 and the posted 6; the refused contract
    // left no row.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "3");
}

TEST_P(ContractRecordsTest, AStoredContractMovedToAnotherYearIsRenumberedThereWithItsOwnLinks)
{
    db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('М1', 'Мы', 'Я')");
    // Builds a contract of own organisation М1 together with a CRM_DOGOVOR_SCLDOC row. That row
    // points to the contract by number and extra number, not by DG_ID, so renumbering must rewrite
    // it or the link is lost.
    const auto contract = [&](int number, const char *extra, const QDate &date) {
        const int id = srv::AddCrmContract(db(), {QStringLiteral("A1"), number, QString::fromUtf8(extra), date});
        db().exec("UPDATE CRM_DOGOVORS SET DG_MYORG_N_USER = 'М1' WHERE DG_ID = :id", {{"id", id}});
        db().exec("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_DG_NUMBER, DS_DG_DOPNUMBER) VALUES (1, :n, :x)",
                  {{"n", number}, {"x", QString::fromUtf8(extra)}});
        return id;
    };
    const int moved = contract(3, "", QDate(2026, 3, 1));
    contract(3, "Б", QDate(2026, 4, 1)); // the same number, another pair
    contract(7, "X", QDate(2027, 1, 1));
    const QString links = QStringLiteral("SELECT DS_DG_NUMBER, DS_DG_DOPNUMBER FROM CRM_DOGOVOR_SCLDOC ORDER BY DS_ID");
    // With this numbering the own organisation set in the lambda matters: М1 has 7/X in 2027, so a
    // contract moved into that year gets 8/X.
    TQueryDogovors q(db(), rights, QString::fromUtf8(kSql), srv::ContractNumbering::ByOwnOrganisation);
    q.open();
    // Fatal on failure, because everything after it would edit whichever row happened to be
    // current.
    ASSERT_TRUE(q.locate("DG_ID", moved));
    q.edit();
    const auto moveTo = [&](const QDate &date) {
        q.fieldByName("DG_DATE").setValue(date);
        q.Renumber();
        return q.fieldByName("DG_NUMBER").asString() + "/" + q.fieldByName("DG_DOPNUMBER").asString();
    };
    EXPECT_EQ(moveTo(QDate(2026, 12, 31)), "3/") << "the same year keeps the number";
    EXPECT_EQ(moveTo(QDate(2027, 1, 1)), "8/X");
    // The next free number in 2026 would be 4; getting 3 shows that the stored pair is remembered
    // for as long as the edit lasts.
    EXPECT_EQ(moveTo(QDate(2026, 1, 1)), "3/") << "back in its year it has its number back";
    EXPECT_EQ(moveTo(QDate(2027, 12, 31)), "8/X");
    // Another workstation takes 8 meanwhile: the counter gives 9.
    contract(8, "X", QDate(2027, 2, 1));
    q.post();
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", moved}}), "9 X");
    // Rows come in DS_ID order: the moved contract's link went from 3 with no extra to 9 X, while
    // 3 Б, which shares only the number, stayed.
    EXPECT_EQ(rowsOf(links), "9 X | 3 Б | 7 X | 8 X") << "only its own pair's link follows";
    EXPECT_FALSE(q.JustInserted());
    // An edit that moves nothing stays a typed number.
    q.edit();
    q.fieldByName("DG_DESCR").setValue(QStringLiteral("ещё раз"));
    q.post();
    EXPECT_EQ(rowsOf("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id", {{"id", moved}}), "9 X");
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
    // PostAndAsk saves first and calls the question second. An error thrown by the question comes
    // back as the returned text instead of passing through, and the saved contract is not rolled
    // back.
    const QString why = q.PostAndAsk([&] {
        asked = q.fieldByName("DG_ID").asInteger();
        throw mrl::Error(QStringLiteral("Карточка организации занята."));
    });
    EXPECT_EQ(why, "Карточка организации занята.");
    EXPECT_GT(asked, 0) << "the question sees the saved row";
    EXPECT_TRUE(q.JustInserted());
    q.edit();
    q.fieldByName("DG_DESCR").setValue(QStringLiteral("Второй раз"));
    // With no question to ask this is a plain post, and the empty result means success. The row
    // already exists, so it is updated and not inserted again.
    EXPECT_EQ(q.PostAndAsk({}), "");
    EXPECT_FALSE(q.JustInserted());
    EXPECT_EQ(rowsOf("SELECT COUNT(*), MAX(DG_DESCR) FROM CRM_DOGOVORS"), "1 Второй раз");
    // The link to A1 was made by the first post; the update must not add another.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_PL_N_USER = 'A1'"), "1");
}

MAREL_DB_ENGINES(ContractRecordsTest);

} // namespace
} // namespace crm
