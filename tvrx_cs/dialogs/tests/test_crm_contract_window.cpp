// The contract choice of document and payment entry: what it says without
// the CRM or without contracts, the contract and stage it hands back, the
// editor's new contract and its delete with the two questions, and the
// grid's layout, stage height and title sorting kept between openings.

#include "tvrx_cs/dialogs/GetDogovorFromCRM.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "server/crm/DemoCrm.h"
#include "server/documents/CrmDocLinks.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PickListDelegate.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace tvrx;

// Drives the contract window and SelectCrmContract against a company database without a user.
// Prompts and message boxes go to handlers that note the text in messages and reply from answers,
// and a modal runner stands in for the person at the dialog. The first fixture covers choosing,
// adding and deleting contracts; the derived one adds a database pool, a temporary client folder
// and three contracts to check the layout and sorting. The handlers are global, so SetUp installs
// them and TearDown takes them back for the next test.
class CrmContractWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // After a skip or a fatal failure in the base there may be no database to work with, so
        // the set-up stops here. The derived fixture repeats the check, because a return here
        // doesn't stop its own SetUp.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The previous handler is kept so that TearDown can put it back.
        m_prompts = SetEntryPromptHandler([this](const TPrompt &p) {
            messages << p.text;
            return int(AnswerOk);
        });
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Answers are used up in order; once the list is empty the reply is Ok, so a test need
            // only list the answers it cares about.
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        });
        db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ПОКУП', 'Покупатель')");
    }
    void TearDown() override
    {
        // The runners set in the tests capture local variables by reference, and this fixture's
        // handlers capture this. Left installed, they would outlive what they point to.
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

    // The contract belongs to an empty partner code: the CRM now exists, yet ПОКУП has no
    // contracts. This separates the second refusal from the first.
    srv::AddCrmContract(db(), {"", 1, "", QDate(2026, 1, 1)});
    messages.clear();
    bool shown = false;
    SetModalRunner([&](QDialog &) {
        shown = true;
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(SelectCrmContract(db(), "ПОКУП", choice));
    // The refusal comes before the dialog, so the runner is not called even though it would
    // accept.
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
        // Plays the user: selects the row in the grid of the dialog and accepts. The choice is
        // then read from the current row.
        SetModalRunner([&](QDialog &dialog) {
            title = dialog.windowTitle();
            dialog.findChild<mrl::ui::DataGrid *>("DBGrid1")->dataSet()->setCurrentRow(row);
            return int(QDialog::Accepted);
        });
        TCrmChoice choice;
        ASSERT_TRUE(SelectCrmContract(db(), "ПОКУП", choice));
        EXPECT_EQ(title, "Выбор договора для организации <ПОКУП>");
        // The first contract gives its number, extra number, stage number and stage id, as
        // "5/Б/3/" and the id. The second has neither an extra number nor a stage, so its three
        // other parts are empty: "6///".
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
    // A new row already carries its state and today's date before anything is typed; the number
    // still has to be set for the save.
    EXPECT_EQ(rows.fieldByName("DG_SD_VALUE").asString(), "Действует");
    EXPECT_EQ(rows.fieldByName("DG_DATE").asDate(), QDate::currentDate());
    rows.fieldByName("DG_NUMBER").setValue(2);
    EXPECT_TRUE(window.SaveContract());
    // The id is read after the save, when the row has been stored. The query below uses it to show
    // that the contract was linked to the partner as well.
    const int id = rows.fieldByName("DG_ID").asInteger();
    EXPECT_EQ(rowsOf("SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id", {{"id", id}}), "ПОКУП");

    // A refused save keeps the row in edit with its message.
    rows.edit();
    // Contract 1 with an empty extra number is already there, so changing 2 to 1 breaks the
    // uniqueness of the pair.
    rows.fieldByName("DG_NUMBER").setValue(1);
    EXPECT_FALSE(window.SaveContract());
    EXPECT_EQ(messages.back(), "<Номер> и <ДопНомер> должны быть уникальны.");
    // The refused row is still in edit; cancelling returns it to number 2, the contract that the
    // document is linked to below.
    rows.cancel();

    db().exec("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, CREATEDATE, FAMILY) VALUES (1, 'Р', :d, 'tester')",
              {{"d", QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
    // Ties the document to contract 2. This link is what brings up the second question when the
    // contract is deleted.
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
    // Agreeing to both questions removes the link to the document together with the contract.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVOR_SCLDOC"), "0");
    EXPECT_EQ(rows.rowCount(), 1);
}

// The layouts live in the company database's table, per login.
class CrmContractLayoutTest : public CrmContractWindowTest {
protected:
    void SetUp() override
    {
        CrmContractWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The client folder points to a temporary directory, so settings written by the test stay
        // out of a real one. This comes before the configuration is first written.
        Config().clientFolder = folder.path();
        InitDatabasePool(2, db());
        // Sends the grid layouts to the database table; the layout test empties scl_tabscl between
        // its cases.
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        srv::EnsureCrmDirectories(db());
        // Dated in another order than numbered.
        srv::AddCrmContract(db(), {"ПОКУП", 7, "", QDate(2026, 1, 1)});
        // By date the contracts read 7 5 6 and by number 5 6 7, so the two orders can't be
        // mistaken for each other.
        srv::AddCrmContract(db(), {"ПОКУП", 5, "", QDate(2026, 2, 1)});
        srv::AddCrmContract(db(), {"ПОКУП", 6, "", QDate(2026, 3, 1)});
    }
    void TearDown() override
    {
        // The pool was made from the base fixture's database, so it is released before the base
        // takes that down.
        FreeDatabasePool();
        CrmContractWindowTest::TearDown();
    }
    // Reads the numbers in display order by walking the current row, which is left on the last row
    // afterwards.
    static QString numbers(mrl::data::DataSet &set)
    {
        QStringList out;
        for (int row = 0; row < set.rowCount(); ++row) {
            set.setCurrentRow(row);
            out << set.fieldByName("DG_NUMBER").asString();
        }
        return out.join(' ');
    }
    // Finds the column by field name, ignoring case. If the field isn't there, the loop ends at
    // the first column without a field; a caller must check fieldAt() for null.
    static int columnOf(const mrl::ui::DataGrid &grid, const char *field)
    {
        int column = 0;
        while (grid.fieldAt(column) && grid.fieldAt(column)->name().compare(QLatin1String(field), Qt::CaseInsensitive) != 0)
            ++column;
        return column;
    }
    static void clickTitle(mrl::ui::DataGrid &grid, const char *field)
    {
        const int column = columnOf(grid, field);
        // In a helper a failed ASSERT leaves just the helper: the test is marked as failed but
        // goes on after the call.
        ASSERT_NE(grid.fieldAt(column), nullptr) << field;
        QHeaderView *header = grid.horizontalHeader();
        // Clicks four pixels inside the left edge of the title, at half the header's height, in
        // the coordinates of the header's viewport.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    }

    TClientSession session;
    // Built from session, so it must be declared after it; members are destroyed in reverse, and
    // the scope ends before the session does.
    TCurrentSessionScope currentSession{session};
    QTemporaryDir folder;
};

TEST_P(CrmContractLayoutTest, TheGridKeepsItsLayoutAndStageHeightBetweenOpenings)
{
    const struct {
        const char *what;
        bool autoSave, savedByMenu, kept;
    } cases[] = {
        {"closed with autosave", true, false, true},
        {"saved by \"Сохранить настройку\"", false, true, true},
        {"closed without autosave", false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a stored layout; otherwise the first case's layout would make
        // the third look as if it had been kept.
        db().exec("DELETE FROM scl_tabscl");
        ProgramSettings().common.NAutoSave = c.autoSave;
        {
            // This window lives just to the end of the block. Its destruction is the closing being
            // tested, and the window after the block has to read back what was stored.
            TfGetDogovorFromCRM window(db(), "ПОКУП", TfGetDogovorFromCRM::Mode::Edit);
            window.show();
            mrl::data::DataSet &rows = window.contracts();
            rows.fieldByName("DG_DATE").setVisible(false);
            rows.fieldByName("DG_NUMBER").setDisplayLabel("Номер договора");
            const int total = window.splitter()->sizes().value(0) + window.splitter()->sizes().value(1);
            // The two sizes add up to the space the panes already have, so the splitter need not
            // rescale them and the lower one gets exactly 90.
            window.splitter()->setSizes({total - 90, 90});
            if (c.savedByMenu)
                for (QAction *a : window.setupMenu()->actions())
                    if (a->text() == "Сохранить настройку")
                        a->trigger();
        }
        TfGetDogovorFromCRM window(db(), "ПОКУП", TfGetDogovorFromCRM::Mode::Edit);
        window.show();
        mrl::data::DataSet &rows = window.contracts();
        // Hiding the date stands for a changed layout: if it was kept the column is hidden,
        // otherwise it is visible again.
        EXPECT_EQ(rows.fieldByName("DG_DATE").isVisible(), !c.kept);
        EXPECT_EQ(rows.fieldByName("DG_NUMBER").displayLabel(), c.kept ? "Номер договора" : "Номер");
        EXPECT_EQ(window.splitter()->sizes().value(1), 90) << "the stage height is kept in every case";
        // The pick lists follow their fields to the columns they now have.
        for (const char *field : {"DG_SD_VALUE", "DG_CODVALUT", "DG_DATE_BEGIN"}) {
            const int column = columnOf(*window.contractGrid(), field);
            const bool pick = dynamic_cast<mrl::ui::PickListDelegate *>(
                                  window.contractGrid()->itemDelegateForColumn(column)) != nullptr;
            // DG_DATE_BEGIN is the counter-check: a pick list there would mean the delegates
            // stayed on old column positions after DG_DATE was hidden.
            EXPECT_EQ(pick, QByteArray(field) != "DG_DATE_BEGIN") << field;
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_P(CrmContractLayoutTest, ATitleClickSortsAndASecondOneSortsDescending)
{
    for (const auto mode : {TfGetDogovorFromCRM::Mode::Select, TfGetDogovorFromCRM::Mode::Edit}) {
        // A new window for each mode starts in date order again, so the clicks of the previous
        // mode have no influence.
        TfGetDogovorFromCRM window(db(), "ПОКУП", mode);
        window.show();
        mrl::data::DataSet &rows = window.contracts();
        EXPECT_EQ(numbers(rows), "7 5 6") << "by date";
        clickTitle(*window.contractGrid(), "DG_NUMBER");
        EXPECT_EQ(numbers(rows), "5 6 7");
        clickTitle(*window.contractGrid(), "DG_NUMBER");
        EXPECT_EQ(numbers(rows), "7 6 5");
        // Another title starts ascending again, although the last sort by number was descending.
        clickTitle(*window.contractGrid(), "DG_DATE");
        EXPECT_EQ(numbers(rows), "7 5 6");
    }
    // A pending edit is posted before the rows move.
    TfGetDogovorFromCRM window(db(), "ПОКУП", TfGetDogovorFromCRM::Mode::Edit);
    window.show();
    mrl::data::DataSet &rows = window.contracts();
    rows.setCurrentRow(0);
    rows.edit();
    // The first row by date is contract 7. It becomes 9 and is left unposted, so the click has to
    // save it first; the order is then 5 6 9.
    rows.fieldByName("DG_NUMBER").setValue(9);
    clickTitle(*window.contractGrid(), "DG_NUMBER");
    EXPECT_EQ(numbers(rows), "5 6 9");
    // Counts in the database itself, which shows that the edit was stored and not just displayed.
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM CRM_DOGOVORS WHERE DG_NUMBER = 9"), "1");
}

MAREL_DB_ENGINES(CrmContractWindowTest);
MAREL_DB_ENGINES(CrmContractLayoutTest);

} // namespace
