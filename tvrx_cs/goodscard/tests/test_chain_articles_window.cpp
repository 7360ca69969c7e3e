// The chain-article window on the demo company: the browse mode with the
// demo chain's list, its import, a refused delete, and the modal choice.

#include "tvrx_cs/goodscard/ChainArticlesWindow.h"
#include "tvrx_cs/counterparties/model/PartnerChooser.h"

#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/office/testing/OutsideReader.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Runs the window for trade chains' article lists in both its uses, browsing with import and
// delete, and a modal choice that returns an article's id. Questions take their replies from a
// queue and fall back to No, so a test lists only the consents it means to give. The modal runner
// acts as the user inside the dialog, and a shared context plays the counterparty register. Counts
// are checked against the demo chain's 20 articles, which each test gets afresh from SetUp.
class ChainArticlesWindowTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        Config().clientFolder = folder.path();
        // The pool is made from the test's database, so it is created after the fill and freed in
        // TearDown before the base class lets that database go.
        InitDatabasePool(2, db());
        TSaveConfig::Create(DestWorkstation, QStringLiteral("tblcfg")).WriteBool(QStringLiteral("usesqltable"), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // Any question beyond the queued answers gets No, so an unexpected one cannot confirm
            // a change.
            return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        SetMessageResponder({});
        SetModalRunner({});
        FreeDatabasePool();
        CompanyDbTest::TearDown();
    }
    TClientSession session;
    TCurrentSessionScope currentSession{session};
    QTemporaryDir folder;
    QStringList messages;
    QList<QMessageBox::StandardButton> answers;
};

TEST_P(ChainArticlesWindowTest, BrowseShowsImportsAndRefusesALinkedDelete)
{
    TExtArtView view(db(), false, QString());
    view.openLists();
    EXPECT_EQ(view.caption(), "Товары торговых сетей");
    // The view is never shown here, so isVisible() would be false for every child; isHidden()
    // tells whether the part itself was hidden.
    EXPECT_TRUE(view.okPanel()->isHidden());
    EXPECT_FALSE(view.importButton()->isHidden());
    ASSERT_EQ(view.lists().counterparties().recordCount(), 1);
    EXPECT_EQ(view.lists().currentCode(), "ПРОДМАРК");
    // The reference is kept through the delete and the import, so the later counts also show that
    // the same data set is read again.
    mrl::data::SqlDataSet &articles = view.lists().articles();
    EXPECT_EQ(articles.recordCount(), 20);
    QStringList shown;
    // Hidden fields are left out, which makes the joined text the column headings in the order of
    // the fields.
    for (const mrl::data::Field *f : articles.fields())
        if (f->isVisible())
            shown << f->displayLabel();
    EXPECT_EQ(shown.join(u','), "Артикул,Наименование,Цена,Фасовка");

    // The first demo article is linked to our goods: it stays.
    answers = {QMessageBox::Yes};
    articles.first();
    view.deleteArticle();
    EXPECT_EQ(articles.recordCount(), 20);
    // value() gives an empty string past the end of the list, so a missing message fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(messages.value(0), "Удалить товар \"ПМ-1001\"?");
    EXPECT_EQ(messages.value(1), "Товар с артикулом \"ПМ-1001\" связан с нашим товаром (товарами). Удаление невозможно");

    // A list saved by LibreOffice: one article anew, one replaced.
    QTemporaryDir dir;
    // The script's lines start at column 0 because indentation counts in Python. The price of
    // ПМ-1003 is written as text with a decimal comma, while that of ПМ-2001 is a number, so the
    // import meets both forms.
    mrl::officetest::runPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["Артикул", "Наименование", "Цена", "Фасовка"])
ws.append(["ПМ-1003", "НОВОЕ ИМЯ", "99,90", 2])
ws.append(["ПМ-2001", "Сок яблочный 1 л", 120, 12])
wb.save(sys.argv[1])
print("{}")
)"),
                               {dir.filePath(QStringLiteral("chain.xlsx"))});
    const QString xls = mrl::officetest::officeConvert(dir.filePath(QStringLiteral("chain.xlsx")), QStringLiteral("xls"),
                                                       dir.filePath(QStringLiteral("lo")), dir.filePath(QStringLiteral("profile")));
    ASSERT_FALSE(xls.isEmpty()) << "LibreOffice made no file";
    // Drops the delete's messages, so that the import's report comes first in the list.
    messages.clear();
    view.importFile(xls, true);
    EXPECT_EQ(messages.value(0), "Данные успешно приняты\nНовых товаров: 1, заменено: 1, оставлено без изменений: 0");
    // Only the new article adds a row: 20 + 1 = 21, while ПМ-1003 was replaced in place and its
    // "99,90" was stored as 99.9.
    EXPECT_EQ(articles.recordCount(), 21);
    EXPECT_EQ(db().scalar("SELECT EXT_PRICE FROM SCL_EXT_ARTIC WHERE EXT_ART = :a", {{"a", QStringLiteral("ПМ-1003")}})
                  .toDouble(),
              99.9);
}

TEST_P(ChainArticlesWindowTest, ChoiceGivesTheChosenArticle)
{
    const qint64 second =
        db().scalar("SELECT ID_EXT FROM SCL_EXT_ARTIC WHERE EXT_ART = :a", {{"a", QStringLiteral("ПМ-1002")}}).toLongLong();
    QString caption;
    // Starts as true so that the later check for false can pass only if the runner was really
    // called.
    bool importShown = true;
    SetModalRunner([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        auto *view = dialog.findChild<TExtArtView *>();
        importShown = !view->importButton()->isHidden();
        // Moves the list to the wanted article; the id returned after Accepted is that of the
        // current row.
        view->lists().articles().locate(QStringLiteral("EXT_ART"), QStringLiteral("ПМ-1002"));
        return int(QDialog::Accepted);
    });
    // The blanks around the code must not matter: the chain is still found, and its name appears
    // in the caption.
    EXPECT_EQ(SelectChainArticle(QStringLiteral(" ПРОДМАРК ")), second);
    EXPECT_EQ(caption, "Выбор товара торговой сети \"ООО «Продмаркет»\"");
    EXPECT_FALSE(importShown);
    // Without a code the caption names no chain, but the choice works the same way.
    EXPECT_EQ(SelectChainArticle(QString()), second);
    EXPECT_EQ(caption, "Выбор товара торговой сети");

    SetModalRunner([](QDialog &) { return int(QDialog::Rejected); });
    EXPECT_EQ(SelectChainArticle(QStringLiteral("ПРОДМАРК")), 0);
    // A counterparty without a list is told so, and nothing is shown.
    EXPECT_EQ(SelectChainArticle(QStringLiteral("ГАСТРОНМ")), 0);
    // Zero is also the result of a rejected dialog, so the message is what tells the missing list
    // apart. Being the only one, it shows that the earlier calls raised none.
    EXPECT_EQ(messages, QStringList{"Отсутствуют товары указанной сети"});
}

// A counterparty chosen in the register has a list to fill, until the
// list is read again without articles of it.
TEST_P(ChainArticlesWindowTest, ARegisterChoiceAddsACounterparty)
{
    TExtArtView view(db(), false, QString());
    view.openLists();
    view.chooseCounterparty();
    TPartnerChooserContext &context = PartnerChooserContext();
    EXPECT_EQ(context.callerCode, int(TPartnerCaller::RetailArticles));
    // Fills in what the register would leave behind: a flag, the caller the choice is meant for
    // and the chosen row. The window takes the row only if the caller matches its own code.
    context.chosen = true;
    context.chosenFor = int(TPartnerCaller::RetailArticles);
    context.chosenRow = {{"N_USER", "ГАСТРОНМ"}, {"NAME_USER", "ООО «Гастроном на Садовой»"}};
    view.takeRegisterChoice();
    // Taking the choice clears the flag, so the same choice is not taken twice.
    EXPECT_FALSE(context.chosen);
    EXPECT_EQ(view.lists().counterparties().recordCount(), 2);
    EXPECT_EQ(view.lists().currentCode(), "ГАСТРОНМ");
    EXPECT_TRUE(view.lists().articles().isEmpty());
    // A choice made for another caller is not taken.
    context.chosen = true;
    context.chosenFor = int(TPartnerCaller::DocumentEntry);
    view.takeRegisterChoice();
    EXPECT_TRUE(context.chosen);
    view.openLists();
    // The added counterparty was held only by the window's list. Reading again finds just those
    // with articles, so the count falls from 2 back to 1.
    EXPECT_EQ(view.lists().counterparties().recordCount(), 1);
}

// The demo's own list, saved by LibreOffice, goes into the demo chain's.
TEST_P(ChainArticlesWindowTest, TheDemoFileImports)
{
    TExtArtView view(db(), false, QString());
    view.openLists();
    view.importFile(marel::testing::BuildTreePath(QStringLiteral("../demo/chain-articles.xls")), true);
    EXPECT_EQ(messages, QStringList{"Данные успешно приняты\nНовых товаров: 3, заменено: 2, оставлено без изменений: 0"});
    // Of the five rows in the file three are new and two replace existing ones: 20 + 3 = 23.
    EXPECT_EQ(view.lists().articles().recordCount(), 23);
    EXPECT_EQ(rowsOf("SELECT EXT_PRICE, EXT_FAS, EXT_CODE, EXT_ADD7 FROM SCL_EXT_ARTIC WHERE EXT_ART = '2003'"),
              "345 10 4600000000019 акция");
}

MAREL_DB_ENGINES(ChainArticlesWindowTest);

} // namespace
