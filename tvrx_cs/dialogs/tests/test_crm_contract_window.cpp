// The contract choice of document and payment entry: what it says without
// the CRM or without contracts, the contract and stage it hands back, and
// the editor's new contract and its delete with the two questions.

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/crm/DemoCrm.h"
#include "server/documents/CrmDocLinks.h"

#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QPushButton>

namespace {

using namespace tvrx;

class CrmContractWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            messages << p.text;
            return int(AnswerOk);
        });
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        });
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОКУП', 'Покупатель')");
    }
    void TearDown() override
    {
        SetModalRunner({});
        SetMessageResponder({});
        SetEntryPromptHandler(m_prompts);
        CompanyDbTest::TearDown();
    }
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
    TPromptHandler m_prompts;
};

TEST_P(CrmContractWindowTest, TheChoiceSaysWhyThereIsNothingToChoose)
{
    TCrmChoice choice;
    EXPECT_FALSE(SelectCrmContract(db(), "ПОКУП", choice));
    EXPECT_EQ(messages, QStringList{"У вас не установлена CRM часть."});

    srv::AddCrmContract(db(), {"", 1, "", QDate(2026, 1, 1)});
    messages.clear();
    bool shown = false;
    SetModalRunner([&](QDialog &) {
        shown = true;
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(SelectCrmContract(db(), "ПОКУП", choice));
    EXPECT_FALSE(shown);
    EXPECT_EQ(messages, QStringList{"Для организации \"ПОКУП\"\n\rНет договоров для выбора."});
}

TEST_P(CrmContractWindowTest, TheChosenContractComesWithItsStageOrNone)
{
    const int first = srv::AddCrmContract(db(), {"ПОКУП", 5, "Б", QDate(2026, 1, 1)});
    const int stage = srv::AddCrmStage(db(), first, 3, "Э3");
    srv::AddCrmContract(db(), {"ПОКУП", 6, "", QDate(2026, 2, 1)});
    for (const int row : {0, 1}) {
        QString title;
        SetModalRunner([&](QDialog &dialog) {
            title = dialog.windowTitle();
            dialog.findChild<mrl::ui::DataGrid *>("DBGrid1")->dataSet()->setCurrentRow(row);
            return int(QDialog::Accepted);
        });
        TCrmChoice choice;
        ASSERT_TRUE(SelectCrmContract(db(), "ПОКУП", choice));
        EXPECT_EQ(title, "Выбор договора для организации <ПОКУП>");
        EXPECT_EQ(QStringList({choice.number, choice.extraNumber, choice.stageNumber, choice.stageId}).join('/'),
                  row == 0 ? QStringLiteral("5/Б/3/%1").arg(stage) : QStringLiteral("6///"));
    }
    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    TCrmChoice cancelled;
    EXPECT_FALSE(SelectCrmContract(db(), "ПОКУП", cancelled));
}

TEST_P(CrmContractWindowTest, TheEditorAddsAContractAndDeletesItAfterItsQuestions)
{
    srv::EnsureCrmDirectories(db());
    srv::AddCrmContract(db(), {"ПОКУП", 1, "", QDate(2026, 1, 1)});
    TfGetDogovorFromCRM window(db(), "ПОКУП", TfGetDogovorFromCRM::Mode::Edit);
    mrl::data::DataSet &rows = window.contracts();
    ASSERT_EQ(rows.rowCount(), 1);
    rows.append();
    EXPECT_EQ(rows.fieldByName("DG_SD_VALUE").asString(), "Действует");
    EXPECT_EQ(rows.fieldByName("DG_DATE").asDate(), QDate::currentDate());
    rows.fieldByName("DG_NUMBER").setValue(2);
    EXPECT_TRUE(window.SaveContract());
    const int id = rows.fieldByName("DG_ID").asInteger();
    EXPECT_EQ(rowsOf("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id", {{"id", id}}), "ПОКУП");

    // A refused save keeps the row in edit with its message.
    rows.edit();
    rows.fieldByName("DG_NUMBER").setValue(1);
    EXPECT_FALSE(window.SaveContract());
    EXPECT_EQ(messages.back(), "<Номер> и <ДопНомер> должны быть уникальны.");
    rows.cancel();

    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, CREATEDATE, FAMILY) VALUES (1, 'Р', :d, 'tester')",
              {{"d", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
    srv::SaveDocCrmLink(db(), 1, 1, {"2", "", {}, {}}, false);
    messages.clear();
    answers = {QMessageBox::Yes, QMessageBox::No};
    window.DeleteContract();
    EXPECT_EQ(messages, (QStringList{"Удалить договор ?",
                                     "К договору прикреплены накладные, при удалении они будут откреплены.\rУдалить договор ?"}));
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "2") << "the second No keeps it";
    answers = {QMessageBox::Yes, QMessageBox::Yes};
    window.DeleteContract();
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS"), "1");
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "0");
    EXPECT_EQ(rows.rowCount(), 1);
}

MAREL_DB_ENGINES(CrmContractWindowTest);

} // namespace
