// The contracts register: a contract of two organisations listed once per
// organisation and deleted whole from either row, the date filter at the
// first and last day of its period, and the stored sort checked against
// the register's columns.

#include "crm/records/model/ContractRegisters.h"

#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace crm {
namespace {

// Checks the contracts and stages registers over four contracts dated at and around the edges of
// March 2026, one of them shared by two organisations. SetUp writes the rows, then each test
// builds its own filter set and register and compares the listing as a joined string. Filter
// updates and accepted sorts refresh Rows() by themselves, while a deletion is followed by an
// explicit Rebuild. Rows are per organisation link, so contract 12 counts twice in listings
// although it is stored once.
class ContractRegisterTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the code below would go on to use a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        srv::installProcedures();
        for (const char *code : {"A1", "B1"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Имя ") + QString::fromUtf8(code)}});
        user = srv::EnsureCrmDirectories(db());
        // 10 is one second before March, 11 its first moment, 12 its last second and 13 the first
        // moment after it.
        const struct {
            int number;
            QDateTime date;
        } rows[] = {
            {10, QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59))},
            {11, QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
            {12, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59))},
            {13, QDateTime(QDate(2026, 4, 1), QTime(0, 0))},
        };
        for (const auto &r : rows) {
            // The helper is given a day without a time, so the exact moment is written by the
            // update that follows.
            const int dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), r.number, QString(), r.date.date()});
            db().exec("UPDATE CRM_DOGOVORS SET DG_DATE = :d, DG_CREATE_US_ID = :u WHERE DG_ID = :id", {{"d", r.date}, {"u", user}, {"id", dg}});
        }
        // Contract 12 belongs to B1 as well.
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES ('B1')");
        // A second link makes this one contract appear in two rows, 12/A1 and 12/B1.
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT DG_ID, 'B1' FROM CRM_DOGOVORS WHERE DG_NUMBER = 12");
    }
    // Shows number/organisation for each row, such as "12/B1", and leaves the cursor at the end,
    // so a caller that needs a certain row must move there first.
    static QString listed(TQueryDogovors &q)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName("DG_NUMBER").asString() + u'/' + q.fieldByName("DL_PL_N_USER").asString();
        return out.join(QStringLiteral(" | "));
    }
    int user = 0;
};

TEST_P(ContractRegisterTest, ListsAContractPerOrganisationFollowsTheDateFilterAndDeletesItWhole)
{
    TCrmOtbors otbors;
    TContractRegister reg(otbors, db(), tvrx::TSecurityRights::Granted(user, {}));
    reg.Rebuild();
    EXPECT_EQ(listed(reg.Rows()), "10/A1 | 11/A1 | 12/A1 | 12/B1 | 13/A1");
    EXPECT_EQ(reg.Rows().fieldByName("DG_NAME_ORG").asString(), "Имя A1");
    EXPECT_EQ(reg.Rows().fieldByName("DG_NAME_ORG").displayLabel(), "Внешняя организация");
    EXPECT_FALSE(reg.Rows().fieldByName("DG_ID").isVisible());
    // The register adds no contracts.
    EXPECT_THROW(reg.Rows().append(), mrl::Abort);
    // The refusal has to come before the data set enters insert mode, otherwise a blank row would
    // be left pending.
    EXPECT_EQ(reg.Rows().state(), mrl::data::DataSetState::Browse);

    auto *dates = otbors.As<TVarDate>("DogDT");
    otbors.BeginUpdate();
    dates->SetDateFrom(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // Midnight at the start of 31 March as the upper bound still lets in contract 12 at 23:59:59,
    // because the last day counts whole.
    dates->SetDateTo(QDateTime(QDate(2026, 3, 31), QTime(0, 0)));
    dates->SetActive(true);
    otbors.EndUpdate();
    EXPECT_EQ(listed(reg.Rows()), "11/A1 | 12/A1 | 12/B1");
    EXPECT_TRUE(reg.Caption().startsWith("Договоры Дата договора")) << reg.Caption().toStdString();

    // B1's row of contract 12: the contract goes with both links.
    reg.Rows().last();
    // The cursor is on 12/B1, the last of the filtered rows. Deleting it removes the contract
    // itself, so after the rebuild 12/A1 is gone as well, not just the row that was current.
    reg.Rows().deleteRecord();
    reg.Rebuild();
    EXPECT_EQ(listed(reg.Rows()), "11/A1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS WHERE DL_PL_N_USER = 'B1'"), "0");
}

TEST_P(ContractRegisterTest, SortsByAStoredColumnOfItsOwnOnly)
{
    TCrmOtbors otbors;
    QTemporaryDir dir;
    tvrx::TValueStore store(dir.filePath("mc.ini"));
    tvrx::TIniStorage(store, "TfDogovors").WriteString("SortField", "DG_DATE; DROP TABLE CRM_DOGOVORS");
    TContractRegister reg(otbors, db(), tvrx::TSecurityRights::Granted(user, {}));
    reg.LoadSort(store);
    EXPECT_EQ(reg.SortField(), "DG_DATE");
    // Each step starts from the order the one before it left. A repeated column turns descending,
    // yet 12/A1 stays ahead of 12/B1 both ways, so ties are not reversed. DG_NAME_ORG is refused
    // although it is a field of the rows, and a new column starts ascending even after a
    // descending one.
    const struct {
        const char *column;
        bool accepted;
        const char *order;
    } steps[] = {
        {"DG_NUMBER", true, "10/A1 | 11/A1 | 12/A1 | 12/B1 | 13/A1"},
        {"DG_NUMBER", true, "13/A1 | 12/A1 | 12/B1 | 11/A1 | 10/A1"},
        {"DG_NAME_ORG", false, "13/A1 | 12/A1 | 12/B1 | 11/A1 | 10/A1"},
        {"DG_NUMBER DESC", false, "13/A1 | 12/A1 | 12/B1 | 11/A1 | 10/A1"},
        {"DL_PL_N_USER", true, "10/A1 | 11/A1 | 12/A1 | 13/A1 | 12/B1"},
    };
    for (const auto &s : steps) {
        EXPECT_EQ(reg.SortBy(QString::fromUtf8(s.column)), s.accepted) << s.column;
        EXPECT_EQ(listed(reg.Rows()), s.order) << s.column;
    }
    reg.SaveSort(store);
    // An ascending sort is stored as the plain column name, in the same section and key that the
    // test filled before LoadSort.
    EXPECT_EQ(tvrx::TIniStorage(store, "TfDogovors").ReadString("SortField", ""), "DL_PL_N_USER");
}

TEST_P(ContractRegisterTest, TheStagesRegisterFollowsTheStageFiltersAndSortsByItsOwnColumns)
{
    const int dg = rowsOf("SELECT DG_ID FROM CRM_DOGOVORS WHERE DG_NUMBER = 12").toInt();
    for (int n = 1; n <= 2; ++n)
        srv::AddCrmStage(db(), dg, n, QStringLiteral("Э%1").arg(n), QStringLiteral("Этап %1").arg(n));
    // Closes the second stage only, so the status filter below has one stage to keep and one to
    // drop.
    db().exec("UPDATE CRM_STAGE SET ST_SD_VALUE = 'Закрыт' WHERE ST_NUMBER = 2");
    TCrmOtbors otbors;
    TStageRegister reg(otbors, db(), tvrx::TSecurityRights::Granted(user, {}));
    reg.Rebuild();
    // Gives code/organisation/contract for each row; two stages of a contract with two
    // organisations make four rows.
    const auto listedStages = [&] {
        QStringList out;
        for (reg.Rows().first(); !reg.Rows().eof(); reg.Rows().next())
            out << reg.Rows().fieldByName("ST_CODE").asString() + u'/' + reg.Rows().fieldByName("N_USER").asString() + u'/'
                    + reg.Rows().fieldByName("DG_NUMBER").asString();
        return out.join(QStringLiteral(" | "));
    };
    // Contract 12 belongs to two organisations: each stage once for each.
    EXPECT_EQ(listedStages(), "Э1/A1/12 | Э1/B1/12 | Э2/A1/12 | Э2/B1/12");
    EXPECT_THROW(reg.Rows().append(), mrl::Abort);

    auto *status = otbors.As<TVarStringCompare>("StSD");
    otbors.BeginUpdate();
    status->SetValue(QStringLiteral("Закрыт"));
    status->SetActive(true);
    otbors.EndUpdate();
    EXPECT_EQ(listedStages(), "Э2/A1/12 | Э2/B1/12");
    // The title is followed by two spaces here, and the comparison is exact.
    EXPECT_TRUE(reg.Caption().startsWith("Этапы  Статус этапа")) << reg.Caption().toStdString();
    EXPECT_FALSE(reg.SortBy("ST_CREATE_USER"));
    // The first sort by N_USER gives the order the rows already had, so it proves little alone;
    // the second call reverses it and shows that the column is really used.
    EXPECT_TRUE(reg.SortBy("N_USER"));
    EXPECT_EQ(listedStages(), "Э2/A1/12 | Э2/B1/12");
    EXPECT_TRUE(reg.SortBy("N_USER"));
    EXPECT_EQ(listedStages(), "Э2/B1/12 | Э2/A1/12");
}

MAREL_DB_ENGINES(ContractRegisterTest);

} // namespace
} // namespace crm
