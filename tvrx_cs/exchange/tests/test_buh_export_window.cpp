// The export window as a user drives it: the page of waiting entries
// refuses without a folder and for the Ledgora target, shows its caption
// and the Парус box by target, and its export asks, writes the file and
// empties the grid; the settings it saves are those the program reads.

#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/exchange/EntryTemplateEditor.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "testing/QStringPrinter.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tvrx::test {
namespace {

using namespace tvrx::exchange;

class BuhExportWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
        InitDatabasePool(2, db());
        Config().clientFolder = m_client.path();
        ProgramSettings().accountingLinkOn = false;
        m_previous = SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            if (m_watchedPages)
                m_pagesShown << m_watchedPages->currentIndex();
            return r.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        for (int i = 1; i <= 3; ++i)
            db().exec("INSERT INTO STD_BMP1 (NAMEBMP, SUMBMP, DEBBMP, CREDBMP, NUM_DOCUM, DATE_DOCUM, TYPE_DOCUM)"
                      " VALUES (:n, :s, '62', '90-1', :i, :d, 'Р')",
                      {{"n", QStringLiteral("Выручка %1").arg(i)}, {"s", 100.0 * i}, {"i", i},
                       {"d", QDate(2026, 5, i).startOfDay()}});
    }
    void TearDown() override
    {
        SetMessageResponder(m_previous);
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }

    QTemporaryDir m_client, m_export;
    QStringList m_messages;
    // The page shown while a message is answered.
    QPointer<QTabWidget> m_watchedPages;
    QList<int> m_pagesShown;
    TMessageResponder m_previous;
};

TEST_P(BuhExportWindowTest, TheEntriesPageRefusesWithoutAFolderOrForLedgora)
{
    TBuhExport w;
    EXPECT_EQ(w.target(), BuhMarelDos); // no TRANS key yet
    w.folderEdit()->setText("   ");
    EXPECT_FALSE(w.ChangePage(TBuhExport::PageEntries));
    EXPECT_EQ(w.pages()->currentIndex(), TBuhExport::PageGeneral);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], QStringLiteral("Не выбрано имя каталога для передачи проводок!"));

    w.folderEdit()->setText(m_export.path());
    w.setTarget(BuhLedgora);
    EXPECT_FALSE(w.ChangePage(TBuhExport::PageEntries));
    EXPECT_TRUE(m_messages.last().startsWith(QStringLiteral("Передача проводок для программы Марел Леджора Windows")));
    // The page change saved the settings, the Ledgora code with them.
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "BUHTRANS").ReadString("TRANS", {}), "MW");
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "MARELBUH").ReadString("PATHBUH", {}), m_export.path());

    w.setTarget(BuhParus);
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageEntries));
    EXPECT_EQ(w.entriesBox()->title(),
              QStringLiteral("Операции, подготовленные для передачи в бухгалтерскую программу \"Парус-Бухгалтерия 7\""));
    EXPECT_FALSE(w.parusBox()->isHidden());
    EXPECT_TRUE(w.version77Box()->isHidden());
    EXPECT_EQ(w.entries()->recordCount(), 3);
}

TEST_P(BuhExportWindowTest, ExportWritesTheFileAndEmptiesTheGrid)
{
    TSaveConfig::Create(DestWorkstation, "BUHTRANS").WriteString("TRANS", " 1w");
    // The filter chosen since the start: the file's header carries it.
    ProgramSettings().dates.lower = QDate(2026, 1, 1);
    ProgramSettings().dates.upper = QDate(2026, 12, 31);
    const TOtborValues values = OtborValues();
    OtborValues().DateFrom = QDate(2026, 12, 1);
    OtborValues().DateTo = QDate(2026, 12, 31);
    TBuhExport w;
    EXPECT_EQ(w.target(), Buh1CWin);
    w.folderEdit()->setText(m_export.path());
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageEntries));
    EXPECT_FALSE(w.version77Box()->isHidden());
    m_messages.clear();
    w.ExportEntries();
    ASSERT_GE(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], QStringLiteral("Вы хотите передать бухгалтерские операции\rв программу 1С:WinБухгалтерия?"));
    OtborValues() = values;
    QFile file(m_export.filePath("1sbtrans.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(file.readLine()).trimmed(), "\"01.12.26\",\"31.12.26\",\"1\"");
    EXPECT_EQ(w.entries()->recordCount(), 0);
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM STD_BMP1"), "0");

    m_messages.clear();
    w.ExportEntries();
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Отсутствуют операции для передачи\r   в бухгалтерскую программу!")});
}

TEST_P(BuhExportWindowTest, SavingSwitchesTheAccountingLinkWithLedgoraAndAutomaticTransfer)
{
    TBuhExport w;
    w.setTarget(BuhLedgora);
    w.autoTransferBox()->setChecked(true);
    w.SaveGeneralSettings();
    EXPECT_TRUE(ProgramSettings().accountingLinkOn);
    EXPECT_TRUE(ProgramSettings().accounting.TRANSAUTO);
    w.setTarget(BuhInfo);
    w.SaveGeneralSettings();
    EXPECT_FALSE(ProgramSettings().accountingLinkOn);
    EXPECT_EQ(TSaveConfig::Create(DestWorkstation, "BUHTRANS").ReadString("TRANS", {}), "IN");
}

// The editor's pages are the window's: leaving a new template nothing was
// typed into drops it without a question, a typed one is posted on leaving.
TEST_P(BuhExportWindowTest, LeavingTheEditPagePostsOrDropsTheNewTemplate)
{
    TBuhExport w;
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageEdit));
    EXPECT_EQ(w.templatePages()->editMode(), TEntryTemplatePages::EditNew);
    m_messages.clear();
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageGeneral));
    EXPECT_EQ(m_messages, QStringList{});
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_BUH1"), "0");

    ASSERT_TRUE(w.ChangePage(TBuhExport::PageEdit));
    for (const auto &[column, text] : {std::pair{"NAME_ARTIC", "Выручка"}, {"DEB_SCHET", "62"}, {"CRED_SCHET", "90.1"}})
        qobject_cast<QLineEdit *>(w.templatePages()->control(column))->setText(QString::fromUtf8(text));
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageTemplates));
    EXPECT_EQ(rowsOf("SELECT NAME_ARTIC, DEB_SCHET, CRED_SCHET FROM SCL_BUH1"), QStringLiteral("Выручка 62 90.1"));
    EXPECT_EQ(w.templatePages()->editMode(), TEntryTemplatePages::EditNone);
}

// Leaving the edit page asks "Сохранить новое значение" only for what was
// changed since the template was opened or posted with "Ввести".
TEST_P(BuhExportWindowTest, LeavingAsksOnlyForChangesNotPosted)
{
    TBuhExport w;
    ASSERT_TRUE(w.ChangePage(TBuhExport::PageEdit));
    TEntryTemplatePages *pages = w.templatePages();
    const auto type = [pages](const char *column, const char *text) {
        qobject_cast<QLineEdit *>(pages->control(column))->setText(QString::fromUtf8(text));
    };
    for (const auto &[column, text] : {std::pair{"NAME_ARTIC", "Выручка"}, {"DEB_SCHET", "62"}, {"CRED_SCHET", "90.1"}})
        type(column, text);
    ASSERT_TRUE(pages->PostTemplate()); // "Ввести"
    const struct {
        const char *name;
        const char *typed; // a new name typed on the edit page, or none
        QStringList asked;
        const char *stored;
    } cases[] = {
        {"posted", nullptr, {}, "Выручка"},
        {"opened, nothing changed", nullptr, {}, "Выручка"},
        {"opened and changed", "Выручка опт", {QStringLiteral("Сохранить новое значение")}, "Выручка опт"},
    };
    for (const auto &c : cases) {
        if (pages->editMode() == TEntryTemplatePages::EditNone) {
            pages->ShowTemplateList(exchange::ListTemplates);
            pages->setCurrentListRow(0);
            ASSERT_TRUE(w.ChangePage(TBuhExport::PageEdit)) << c.name;
            ASSERT_EQ(pages->editMode(), TEntryTemplatePages::EditCorrection) << c.name;
        }
        if (c.typed)
            type("NAME_ARTIC", c.typed);
        m_messages.clear();
        EXPECT_TRUE(w.ChangePage(TBuhExport::PageTemplates)) << c.name;
        EXPECT_EQ(m_messages, c.asked) << c.name;
        EXPECT_EQ(rowsOf("SELECT NAME_ARTIC FROM SCL_BUH1"), QString::fromUtf8(c.stored)) << c.name;
    }
}

// The editor's buttons and its list move between the window's pages:
// "Новая", "Копировать" and a double click on a template open the edit page,
// "Не вводить" comes back to the list. The edit page's tab and the window's
// own caption (not the main window's around it) tell the edit mode; back on
// the list, the template corrected is the current one.
TEST_P(BuhExportWindowTest, TheEditorsButtonsMoveBetweenTheWindowsPages)
{
    for (const char *name : {"Выручка", "Аванс"})
        db().exec("INSERT INTO SCL_BUH1 (NAME_ARTIC, NGROUP_TVR, DEB_SCHET, CRED_SCHET, NAL, AVTO)"
                  " VALUES (:n, 'Реализация', '62', '90.1', 0, 1)",
                  {{"n", QString::fromUtf8(name)}});
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Марел"));
    auto *w = new TBuhExport(&mainWindow);
    const QString caption = w->windowTitle();
    TEntryTemplatePages *pages = w->templatePages();
    const auto button = [w](const char *text) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        ADD_FAILURE() << text;
        return static_cast<QPushButton *>(nullptr);
    };
    const auto clickOn = [&](const char *text) {
        if (QPushButton *b = button(text))
            b->click();
    };
    const auto doubleClickOnTemplate = [pages] {
        pages->setCurrentListRow(1);
        emit pages->listGrid()->doubleClicked(pages->listGrid()->model()->index(1, 0));
    };
    const struct {
        const char *name;
        std::function<void()> act;
        int page;
        TEntryTemplatePages::EditMode mode;
        const char *editTab, *suffix;
        int listRow = -1; // the list's current row afterwards, when it matters
    } steps[] = {
        {"Новая", [&] { clickOn("Новая"); }, TBuhExport::PageEdit, TEntryTemplatePages::EditNew,
         "Ввод новой операции", "(встав.)"},
        {"Не вводить", [&] { clickOn("Не вводить"); }, TBuhExport::PageTemplates, TEntryTemplatePages::EditNone,
         "Ввод новой и коррекция", ""},
        {"double click", doubleClickOnTemplate, TBuhExport::PageEdit, TEntryTemplatePages::EditCorrection,
         "Коррекция операции", "(корр.)"},
        {"Не вводить again", [&] { clickOn("Не вводить"); }, TBuhExport::PageTemplates, TEntryTemplatePages::EditNone,
         "Ввод новой и коррекция", "", 1},
        {"Копировать", [&] { clickOn("Копировать"); }, TBuhExport::PageEdit, TEntryTemplatePages::EditNew,
         "Ввод новой операции", "(встав.)"},
    };
    ASSERT_TRUE(w->ChangePage(TBuhExport::PageTemplates));
    pages->ShowTemplateList(exchange::ListTemplates);
    ASSERT_EQ(pages->listRowCount(), 2);
    for (const auto &step : steps) {
        step.act();
        EXPECT_EQ(w->pages()->currentIndex(), step.page) << step.name;
        EXPECT_EQ(pages->editMode(), step.mode) << step.name;
        EXPECT_EQ(w->pages()->tabText(TBuhExport::PageEdit), QString::fromUtf8(step.editTab)) << step.name;
        EXPECT_EQ(w->windowTitle(), caption + QString::fromUtf8(step.suffix)) << step.name;
        EXPECT_EQ(mainWindow.windowTitle(), "Марел") << step.name;
        if (step.listRow >= 0) {
            EXPECT_EQ(pages->currentListRow(), step.listRow) << step.name;
        }
    }
    EXPECT_EQ(qobject_cast<QLineEdit *>(pages->control("NAME_ARTIC"))->text(), "Выручка"); // the copy's
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCL_BUH1"), "2");
}

// A tab clicked that the window refuses is never shown: its messages are
// answered over the page left, which stays current.
TEST_P(BuhExportWindowTest, ARefusedTabIsNotShownBehindItsMessage)
{
    TBuhExport w;
    m_watchedPages = w.pages();
    const struct {
        const char *name;
        const char *folder;
        int target;
        const char *says;
    } cases[] = {
        {"no folder", " ", BuhMarelDos, "Не выбрано имя каталога"},
        {"Ledgora", "/tmp", BuhLedgora, "Марел Леджора"},
    };
    for (const auto &c : cases) {
        w.folderEdit()->setText(QString::fromUtf8(c.folder));
        w.setTarget(c.target);
        m_messages.clear();
        m_pagesShown.clear();
        w.pages()->setCurrentIndex(TBuhExport::PageEntries); // as the tab bar does
        ASSERT_EQ(m_messages.size(), 1) << c.name;
        EXPECT_TRUE(m_messages[0].contains(QString::fromUtf8(c.says))) << c.name;
        EXPECT_EQ(m_pagesShown, QList<int>{TBuhExport::PageGeneral}) << c.name;
        EXPECT_EQ(w.pages()->currentIndex(), TBuhExport::PageGeneral) << c.name;
    }
    w.folderEdit()->setText(m_export.path());
    w.setTarget(BuhMarelDos);
    w.pages()->setCurrentIndex(TBuhExport::PageEntries);
    EXPECT_EQ(w.pages()->currentIndex(), TBuhExport::PageEntries);
    EXPECT_EQ(w.entries()->recordCount(), 3);
}

MAREL_DB_ENGINES(BuhExportWindowTest);

} // namespace
} // namespace tvrx::test
