// The contract windows offscreen: the registers list a contract or a stage
// per organisation, open the contract and delete after the question;
// the contract window shows the header, the stages and the current stage's
// payments, events and goods, follows the stage chosen, and refuses to
// leave a stage being edited.

#include "crm/records/ContractWindows.h"

#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QTabWidget>
#include <QTemporaryDir>

#include "crm/shell/model/tests/CrmTestLogin.h"

#include <gtest/gtest.h>

namespace crm {
namespace {

class ContractWindowsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        srv::installProcedures();
        installLogins();
        const QString admin = addLogin(QStringLiteral("chief"), QStringLiteral("pw-chief"));
        const QString seller = addLogin(QStringLiteral("seller"), QStringLiteral("pw-seller"));
        for (const char *code : {"A1", "B1"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :n)",
                      {{"c", QString::fromUtf8(code)}, {"n", QStringLiteral("Фирма ") + QString::fromUtf8(code)}});
        const srv::DemoCrmUsers users = srv::FillDemoCrmUsers(db(), admin, seller, QDate(2026, 5, 4));
        srv::EnsureCrmDirectories(db());
        dg = srv::AddCrmContract(db(), {QStringLiteral("A1"), 101, QString(), QDate(2026, 1, 10)});
        db().exec("UPDATE CRM_DOGOVORS SET DG_CREATE_US_ID = :u, DG_SUM_RUB = 1500 WHERE DG_ID = :d", {{"u", users.admin}, {"d", dg}});
        db().exec("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) SELECT 'B1' WHERE NOT EXISTS"
                  " (SELECT 1 FROM CRM_PARTNER_LINKS WHERE PL_N_USER = 'B1')");
        db().exec("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) VALUES (:d, 'B1')", {{"d", dg}});
        for (int n = 1; n <= 2; ++n)
            stages << srv::AddCrmStage(db(), dg, n, QStringLiteral("Э%1").arg(n), QStringLiteral("Этап %1").arg(n));
        db().exec("UPDATE CRM_STAGE SET ST_CREATE_US_ID = :u", {{"u", users.admin}});
        const mrl::db::Params s{{"s", stages[0]}, {"t", true}, {"f", false}};
        db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DESCR, OP_SUM_RUB, OP_ISOPL, OP_WHOPAYER) VALUES (:s, 'Аванс', 500, :t, 0)", s);
        db().exec("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_DESCR, OP_SUM_RUB, OP_ISOPL, OP_WHOPAYER) VALUES (:s, 'Остаток', 1000, :f, 1)", s);
        db().exec("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR, EV_ALERT) VALUES (:s, 'Отгрузка', :t)", s);
        srv::AddCrmGoods(db(), stages[0], srv::EnsureCrmProduct(db(), "А-1", "Гвоздь", 10), 2, 10, true);
        session = std::make_unique<TCrmSession>(dir.path() + u'/');
        testing::ConnectAs(*session, params(), admin, QStringLiteral("pw-chief"), QStringLiteral("CRM_contracts"));
        previous = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            asked << r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        tvrx::SetMessageResponder(previous);
        session.reset();
        CompanyDbTest::TearDown();
    }
    static QString column(mrl::data::DataSet &rows, const char *name)
    {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QString::fromUtf8(name)).displayText();
        return out.join(QStringLiteral(" | "));
    }
    QTemporaryDir dir;
    std::unique_ptr<TCrmSession> session;
    int dg = 0;
    QList<int> stages;
    QStringList asked;
    QMessageBox::StandardButton answer = QMessageBox::No;
    tvrx::TMessageResponder previous;
};

TEST_P(ContractWindowsTest, TheContractWindowShowsTheCurrentStagesPaymentsEventsAndGoods)
{
    TfDogovorDetail w(*session);
    ASSERT_TRUE(w.LoadContract(dg));
    EXPECT_EQ(w.windowTitle(), "Этапы договора");
    EXPECT_EQ(w.HeaderText("DG_NUMBER"), "101");
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 1 | Этап 2");
    w.Stages().first();
    EXPECT_EQ(column(w.Page(0), "OP_DESCR"), "Аванс | Остаток");
    EXPECT_EQ(column(w.Page(0), "OP_ISOPL"), "Да | Нет");
    EXPECT_EQ(column(w.Page(0), "OP_WHOPAYER"), "Партнёр | Мы");
    EXPECT_EQ(w.Page(0).fieldByName("OP_SUM_RUB").displayLabel(), "Сумма(руб)");
    EXPECT_FALSE(w.Page(0).fieldByName("OP_EV_ID").isVisible());
    EXPECT_EQ(column(w.Page(1), "EV_DESCR"), "Отгрузка");
    EXPECT_EQ(column(w.Page(2), "PR_NAME") + " / " + column(w.Page(2), "TV_IS_ARRIVAL"), "Гвоздь / Да");
    // The second stage has none of them.
    w.Stages().last();
    EXPECT_EQ(column(w.Page(0), "OP_DESCR") + column(w.Page(1), "EV_DESCR") + column(w.Page(2), "PR_NAME"), "");

    // A stage being edited keeps the window on its contract.
    w.Stages().edit();
    EXPECT_FALSE(w.LoadContract(dg));
    EXPECT_EQ(asked.value(0), "Для перехода необходимо выйти из режима коррекции в окне этапов договора.");
    w.Stages().cancel();

    // Deleting a stage asks first; "Нет" keeps it, "Да" takes its rows along.
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(asked.value(1), "Удалить этап?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
    answer = QMessageBox::Yes;
    w.Stages().first();
    w.DeleteStage();
    EXPECT_EQ(column(w.Stages(), "ST_DESCR"), "Этап 2");
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheRegisterOpensAContractsStagesAndDeletesItWholeAfterTheQuestion)
{
    TfDogovors w(*session);
    EXPECT_EQ(column(w.Register().Rows(), "DL_PL_N_USER"), "A1 | B1");
    EXPECT_EQ(column(w.Register().Rows(), "DG_NAME_ORG"), "Фирма A1 | Фирма B1");
    int shown = 0;
    w.OnShowContract = [&](int id) { shown = id; };
    w.Register().Rows().last();
    w.ShowStages();
    EXPECT_EQ(shown, dg);
    w.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить договор?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
    answer = QMessageBox::Yes;
    w.DeleteCurrent();
    EXPECT_EQ(w.Register().Rows().recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_DOGOVORS), (SELECT COUNT(*) FROM CRM_DOGOVOR_LINKS), (SELECT COUNT(*) FROM CRM_STAGE)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheStagesRegisterOpensTheContractAndDeletesAStageAfterTheQuestion)
{
    TfStage w(*session);
    EXPECT_EQ(column(w.Register().Rows(), "ST_CODE") + " / " + column(w.Register().Rows(), "N_USER"), "Э1 | Э1 | Э2 | Э2 / A1 | B1 | A1 | B1");
    EXPECT_TRUE(w.windowTitle().startsWith("Этапы")) << w.windowTitle().toStdString();
    int shown = 0;
    w.OnShowContract = [&](int id) { shown = id; };
    w.ShowContract();
    EXPECT_EQ(shown, dg);
    w.Register().Rows().first();
    w.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить этап?");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_STAGE"), "2");
    answer = QMessageBox::Yes;
    w.DeleteCurrent();
    EXPECT_EQ(column(w.Register().Rows(), "ST_CODE"), "Э2 | Э2");
    EXPECT_EQ(rowsOf("SELECT (SELECT COUNT(*) FROM CRM_OPLATA), (SELECT COUNT(*) FROM CRM_EVENTS), (SELECT COUNT(*) FROM CRM_TVR)"),
              "0 0 0");
}

TEST_P(ContractWindowsTest, TheOrganisationsContractsPageShowsItsContractsWithTheStagesOfTheOneChosen)
{
    const int other = srv::AddCrmContract(db(), {QStringLiteral("B1"), 7, QString(), QDate(2026, 2, 1)});
    TContractsPage page(*session);
    page.SetOrganization(QStringLiteral("B1"));
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101 | 7");
    page.Contracts().first();
    EXPECT_EQ(column(page.Stages(), "ST_DESCR"), "Этап 1 | Этап 2");
    page.Contracts().last();
    EXPECT_EQ(column(page.Stages(), "ST_DESCR"), "");
    int shown = 0;
    page.OnShowContract = [&](int id) { shown = id; };
    page.ShowStages();
    EXPECT_EQ(shown, other);
    EXPECT_THROW(page.Contracts().append(), mrl::Abort);
    answer = QMessageBox::Yes;
    page.DeleteCurrent();
    EXPECT_EQ(asked.value(0), "Удалить договор?");
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101");
    page.SetOrganization(QStringLiteral("A1"));
    EXPECT_EQ(column(page.Contracts(), "DG_NUMBER"), "101");
}

MAREL_DB_ENGINES(ContractWindowsTest);

} // namespace
} // namespace crm
