// Each window's help button and F1 open the topic of its help context from
// the topics beside the program; where the topic follows a page, the page
// shown decides.

#include "tvrx_cs/catalogue/Codval.h"
#include "tvrx_cs/catalogue/SelContrInform.h"
#include "tvrx_cs/catalogue/SelTovarDlg.h"
#include "tvrx_cs/catalogue/Spravoch.h"
#include "tvrx_cs/counterparties/SelOrganDlg.h"
#include "tvrx_cs/dialogs/SmallDialogs.h"
#include "tvrx_cs/exchange/BuhExportWindow.h"
#include "tvrx_cs/exchange/TransferDbf.h"
#include "tvrx_cs/goodscard/GoodsCardWindow.h"
#include "tvrx_cs/goodscard/KitWindows.h"
#include "tvrx_cs/payments/AutoOplForm.h"
#include "tvrx_cs/printforms/genreports/GeneratedReportWindows.h"
#include "tvrx_cs/settlement/OrgReportDialog.h"
#include "tvrx_cs/shell/FormSec.h"
#include "tvrx_cs/shell/NumberingSettings.h"
#include "tvrx_cs/shell/PriceListDialog.h"
#include "tvrx_cs/shell/SetupParam.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include "client/DBPool.h"
#include "client/LocalTables.h"
#include "server/goods/DemoGoodsCard.h"
#include "testing/HelpPages.h"
#include "testing/QStringPrinter.h"

#include <QAbstractButton>
#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>

namespace tvrx::test {
namespace {

// Walks a table of windows, opening each one, pressing its help button where the case names one
// and then F1, and compares the topics opened with those expected. The fixture writes a set of
// help pages and records in its opened list which of them were asked for. Each case builds its
// window, may switch it to another page first, and starts with that list empty. The pages are
// written before the first window opens and are dropped before the session ends.
class WindowHelpTest : public ProgramSessionTest {
protected:
    void SetUp() override
    {
        ProgramSessionTest::SetUp();
        if (IsSkipped())
            return;
        keepDialogsOpen();
        // Keep these numbers in step with the table below: each numbered topic expected there is
        // also in this list.
        m_help = std::make_unique<marel::testing::THelpPages>(
            QStringLiteral("tvrx.hlp"), QStringLiteral("tvrx"),
            std::initializer_list<int>{2090, 3020, 3040, 3060, 3070, 4040, 4070, 5040, 5050, 5074, 5075, 5078, 5080, 5114, 5116, 5119,
                                       5139, 10075, 10076, 10089, 10098, 10103, 10136, 10150});
        // A fatal failure in SetUp keeps the test body from running, so no case is tried without
        // the pages.
        ASSERT_TRUE(m_help->written);
    }
    void TearDown() override
    {
        m_help.reset();
        ProgramSessionTest::TearDown();
    }

    // The contents (index) stand for a dialog without a topic of its own.
    std::unique_ptr<marel::testing::THelpPages> m_help;
};

// Gives the first button with exactly this caption, or null. Buttons on a tab page that is not
// current count as hidden, which matters for the goods card: its button "Помощь" is looked up only
// after the prices page is shown.
QAbstractButton *buttonCaptioned(QWidget &w, const QString &caption)
{
    for (QAbstractButton *b : w.findChildren<QAbstractButton *>())
        if (b->text() == caption && b->isVisibleTo(&w))
            return b;
    return nullptr;
}

// Takes the first tab widget found and counts from 0, so 1 is the second page.
void showPage(QWidget &w, int page)
{
    w.findChild<QTabWidget *>()->setCurrentIndex(page);
}

// The template editor's tab of that caption.
void showEditorTab(QWidget &w, const QString &caption)
{
    // The cast is unchecked, so the caller must pass a TBuhExport. A failed assertion leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(static_cast<TBuhExport &>(w).ChangePage(TBuhExport::PageEdit));
    // The window can hold more than one tab widget, so the tab is looked for by its caption in all
    // of them.
    for (QTabWidget *tabs : w.findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == caption)
                tabs->setCurrentIndex(i);
}

TEST_P(WindowHelpTest, HelpButtonAndF1OpenTheWindowsTopic)
{
    // The folder and the database are declared ahead of the table because its lambdas refer to
    // them; they outlive every window built from it.
    QTemporaryDir local;
    mrl::db::Database db = mrl::db::Database::find(GetFreeDatabaseName());
    const int warehouse = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toInt();
    const struct {
        const char *name;
        // Makes a new window that the caller owns. It is called only when its case comes up, so
        // the windows do not exist side by side.
        std::function<QWidget *()> make;
        const char *button; // its caption; none: F1 only
        // Brings the window to the page under test; left empty, the window is tested as it opens.
        std::function<void(QWidget &)> before;
        // The two can differ within one window: in the settings the button leads to 4040 on both
        // pages, while F1 gives 5074 for documents and 5075 for printing.
        QString buttonTopic, keyTopic;
    } cases[] = {
        {"goods card, goods page", [&] { return new TFormViewTovar(db, {}, card::CardMode::View, srv::DemoCardArticle, warehouse); },
         "Справка", {}, "10075", "10075"},
        {"goods card, prices page",
         [&] { return new TFormViewTovar(db, {}, card::CardMode::View, srv::DemoCardArticle, warehouse); }, "Справка",
         [](QWidget &w) { showPage(w, 1); }, "10076", "10076"},
        {"goods card, extra prices", [&] { return new TFormViewTovar(db, {}, card::CardMode::View, srv::DemoCardArticle, warehouse); },
         "Помощь", [](QWidget &w) { showPage(w, 1); }, "5080", "10076"},
        {"DBF exchange, catalogue", [] { return new Ttransferdbf(false); }, "Помощь", {}, "10136", "10136"},
        {"DBF exchange, documents", [] { return new Ttransferdbf(false); }, "Помощь", [](QWidget &w) { showPage(w, 1); },
         "5139", "5139"},
        {"accounting export", [] { return new TBuhExport; }, nullptr, {}, {}, "5114"},
        {"accounting export, templates", [] { return new TBuhExport; }, nullptr,
         [](QWidget &w) { static_cast<TBuhExport &>(w).ChangePage(TBuhExport::PageTemplates); }, {}, "5116"},
        {"template editor, documents", [] { return new TBuhExport; }, nullptr,
         [](QWidget &w) { showEditorTab(w, QStringLiteral("Параметры документов")); }, {}, "5119"},
        {"generated reports", [&] { return new TChooseRSReport(OpenLocalDatabase(local.path(), QStringLiteral("HelpReports")), local.path(), {}); },
         "Помощь", {}, "10098", "5050"},
        {"organisation filter", [&] { return new TSelOrganDlg(db); }, "Помощь", {}, "3020", "3020"},
        {"goods filter", [] { return new TSelTovarDlg(); }, "Помощь", {}, "3020", "3020"},
        {"year filter", [] { return new TSelectDialog(2026); }, nullptr, {}, {}, "3020"},
        {"reference book", [] { return new TSpravochnik(1, {}, true); }, "Помощь", {}, "3040", "10089"},
        {"group filter", [] { return new TSelContrInform(4); }, "Помощь", {}, "3040", "3040"},
        {"currency codes", [] { return new TFormCodValut(); }, nullptr, {}, {}, "3060"},
        {"settings, documents", [] { return new TSetupParam(); }, "Помощь", {}, "4040", "5074"},
        {"settings, printing", [] { return new TSetupParam(); }, "Помощь",
         [](QWidget &w) { static_cast<TSetupParam &>(w).SelectPage(TSetupParam::PagePrinting); }, "4040", "5075"},
        {"price list", [] { return new TFormPrs(); }, "Помощь", {}, "4070", "4070"},
        {"accounting prices", [] { return new TFormAllUchet(0); }, "Помощь", {}, "4070", "4070"},
        {"numbering", [] { return new TFormAllUchet(1); }, "Помощь", {}, "5078", "5078"},
        {"kits", [&] { return new TComplectTovar(db, {warehouse}, [](const QString &) { return true; }); }, nullptr, {}, {},
         "5040"},
        {"kit count", [] { return new TFormComplID(); }, "Помощь", {}, "index", "index"},
        {"automatic choice", [] { return new TAutoOplForm({}, 0, true, {}); }, "Помощь", {}, "index", "index"},
        {"organisations report", [&] { return new TSetOrgOtchet(db); }, "Помощь", {}, "10103", "10103"},
        {"rights", [&] { return new TFormSec(db); }, "Помощь", {}, "10150", "10150"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the window at the end of the round, before the next one is made.
        std::unique_ptr<QWidget> w(c.make());
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        if (c.before)
            c.before(*w);
        // Cleared after the page switch, so that only the click and the key are counted.
        m_help->opened.clear();
        QStringList expected;
        // A case without a caption expects one topic, from F1. With a caption there are two, the
        // button's first: the extra prices case expects 5080 and then 10076.
        if (c.button) {
            QAbstractButton *help = buttonCaptioned(*w, QString::fromUtf8(c.button));
            ASSERT_NE(help, nullptr);
            ASSERT_TRUE(help->isEnabled());
            help->click();
            expected << c.buttonTopic;
        }
        // The key goes to the widget with the focus, so this window has to be active again after
        // the click.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // When no widget has the focus, the key is sent to the window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F1);
        expected << c.keyTopic;
        // Compares the whole list, so a topic opened twice, a missing one or a wrong order fails
        // as well.
        EXPECT_EQ(m_help->opened, expected);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}

MAREL_DB_ENGINES(WindowHelpTest);

} // namespace
} // namespace tvrx::test
