// The register's print menu on the demo company: all listed documents go to
// the printer (a PDF file here) one after another, with the question to go
// on asked once, after the first; No stops after it.

#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/model/PrintFormList.h"
#include "platform/print/FormDocument.h"
#include "platform/db/ReportData.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"

#include "client/ConfigType.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "clientui/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/print/ReportPrinter.h"
#include "server/DemoCompany.h"
#include "server/ProcedureRegistry.h"
#include "testing/CompanyDb.h"
#include "testing/PdfProbe.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"
#include "tvrx_cs/registers/model/RegisterBatchPrint.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// Prints documents from the register's print menu into a PDF file and reads the text back, on a
// company filled with demo data. SetUp prepares the company, the print hooks and a second
// connection for the forms, then points the shared report printer at the file; TearDown undoes the
// parts that outlive a test. open() builds a window that reads its filter from the fixture's
// members through a callback. Questions are recorded in messages and answered without a dialog,
// with goOn deciding whether printing continues.
class RegisterPrintMenuTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        // The client folder becomes a temporary directory owned by the fixture, so files written
        // there disappear with the test.
        Config().clientFolder = dir.path();
        // What an earlier test's lists showed is not this folder's.
        RegisterPacketMarkers().Reset();
        mrl::db::Database d = db();
        srv::FillDemoCompany(d);
        srv::installProcedures();
        mrl::print::RegisterElementClasses();
        InstallPrintTextHooks();
        InstallPrintFormDatabases();
        // Cloned before the check for the PDF tools; TearDown also runs after a skip and removes
        // the connection then.
        main = db().clone(QStringLiteral("MARELMAIN")); // the name the built-in forms read through
        if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        // The range ends today and moves with the day of the run.
        values.DateFrom = QDate::currentDate().addYears(-2);
        values.DateTo = QDate::currentDate();
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            menu.SetChecked(QLatin1String(item), true);
        SetMessageResponder([this](const TMessageRequest &r) {
            messages << r.text;
            // This question gets the answer the test has chosen. Others get Ok if that button is
            // offered and Yes otherwise.
            if (r.text == QStringLiteral("Печатать дальше?"))
                return goOn ? QMessageBox::Yes : QMessageBox::No;
            return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        });
        // Accepts the number of copies offered, so no dialog waits for input.
        SetCopiesDialog([](int offered) { return std::optional<int>(offered); });
        pdf = dir.filePath(QStringLiteral("register.pdf"));
        QPrinter &printer = mrl::print::reportPrinter().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    }
    void TearDown() override
    {
        SetMessageResponder({});
        SetCopiesDialog({});
        mrl::print::reportPrinter().printer().setOutputFileName(QString());
        // Still null when SetUp ended before the clone was made.
        if (!main.isNull())
            main.remove();
        CompanyDbTest::TearDown();
    }
    // Opens the window with all rights granted. The filter inputs hold pointers to the fixture's
    // menu and values, so these must outlive the window.
    std::unique_ptr<TForm100> open()
    {
        auto inputs = [this] {
            TDocFilterInputs in;
            in.dialect = &db().dialect();
            in.menu = &menu;
            in.values = &values;
            // The filter takes one warehouse, the one with the smallest key.
            in.warehouseIds = {db().scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toString()};
            return in;
        };
        auto form = std::make_unique<TForm100>(db(), inputs, [](const QString &) { return true; });
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Goes from a row of the list to its key and reads the organization's name from SCL_NAKL, so
    // it serves live documents; the archive test reads SCL_ARCN itself.
    QString orgAt(TForm100 &form, int row)
    {
        mrl::data::DataSet &ds = form.listData();
        const int id = ds.rowValue(row, ds.fieldByName(QStringLiteral("UNICUM_NUM")).slot()).toInt();
        return db().scalar(QStringLiteral("SELECT ORGANIZNKL FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{"id", id}}).toString();
    }

    QTemporaryDir dir;
    mrl::db::Database main;
    TFilterMenuState menu;
    TOtborValues values;
    QStringList messages;
    // Read each time the question comes up, so a test can change the answer between two runs.
    bool goOn = true;
    QString pdf;
};

// Both answers give the same two questions, so the messages alone do not tell them apart; the
// document left in the file does.
TEST_P(RegisterPrintMenuTest, AllDocumentsPrintWithOneQuestionToGoOn)
{
    for (bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        goOn = answer;
        messages.clear();
        // Removed first, so that finding the file later proves a print in this round.
        QFile::remove(pdf);
        auto form = open();
        const int rows = form->listData().rowCount();
        // With a single row the first and the last document would be the same, and the two answers
        // could not be told apart.
        ASSERT_GE(rows, 2);
        QMenu *print = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
        ASSERT_NE(print, nullptr);
        // The consignment notes need the site's procedures, which this company lacks.
        for (const char *ttn : {"NTTN", "NTTNMove"})
            EXPECT_FALSE(print->findChild<QAction *>(QLatin1String(ttn))->isVisible()) << ttn;
        QAction *all = print->findChild<QAction *>(QStringLiteral("NPrintAllDoc"));
        ASSERT_NE(all, nullptr);
        all->trigger();
        EXPECT_EQ(messages, QStringList({QStringLiteral("Печатать все отобранные накладные?"), QStringLiteral("Печатать дальше?")}))
            << messages.join(QLatin1Char('|')).left(600).toStdString();
        ASSERT_TRUE(QFile::exists(pdf));
        // The file holds the last document printed: the last row, or the first after No.
        const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(pdf)).simplified();
        // With five rows, Yes leaves row 4 in the file and No leaves row 0.
        const QString last = orgAt(*form, answer ? rows - 1 : 0);
        // Both texts have their runs of spaces reduced to one, because the layout text is padded
        // to keep columns.
        EXPECT_TRUE(text.contains(last.simplified())) << last.toStdString() << "\n" << text.left(400).toStdString();
    }
}

// Prints one bill four times: twice with the question asked, then twice with the answer taken from
// the number. The number given at the first print has to survive the other three.
TEST_P(RegisterPrintMenuTest, ATaxInvoicePrintNumbersTheDocumentOnceAndAddsTheLetterOnce)
{
    // Both settings are written before the window opens; the '#' is the letter expected at the end
    // of the text below.
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString(QStringLiteral("AskPrnPackRee"), QStringLiteral("1"));
    TSaveConfig::Create(DestWorkstation, QStringLiteral("InpDoc")).WriteString(QStringLiteral("AddLetReePrn"), QStringLiteral("#"));
    // Picks a bill without a number, null or empty, so that the first print has one to give.
    const int bill = db().scalar(QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE TYPE_DOC = 'С'"
                                                " AND (NUMSCHETPL IS NULL OR NUMSCHETPL = '')")).toInt();
    ASSERT_GT(bill, 0);
    auto form = open();
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_NUM"), bill));
    QAction *doc = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"))->findChild<QAction *>(QStringLiteral("NPRIntDoc"));
    // Reads the number from the database at each call, so it shows what was stored and not what
    // the window holds.
    const auto numberOf = [this, bill] {
        return db().scalar(QStringLiteral("SELECT NUMSCHETPL FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{"id", bill}}).toString().trimmed();
    };
    messages.clear();
    doc->trigger();
    EXPECT_EQ(messages, QStringList({QStringLiteral("Печатать счет-фактуру?")}));
    const QString first = numberOf();
    EXPECT_FALSE(first.isEmpty());
    doc->trigger();
    EXPECT_EQ(numberOf(), first); // numbered already: no new number

    // Each user with his contact type: the answer comes from the number, and
    // the letter is added once however often the bill prints.
    ProgramSettings().common.SLCTSPRKTK = true;
    // The settings are shared by the process, and the guard resets the flag even when an assertion
    // leaves the test early.
    const auto restore = qScopeGuard([] { ProgramSettings().common.SLCTSPRKTK = false; });
    db().exec(QStringLiteral("UPDATE SCL_NAKL SET STND_UCHET = :u, L_CP2_PLAT = 'к отгрузке' WHERE UNICUM_NUM = :id"),
              {{"id", bill}, {"u", true}});
    messages.clear();
    // Printed twice on purpose: adding the letter at each print would give "к отгрузке##".
    doc->trigger();
    doc->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT L_CP2_PLAT FROM SCL_NAKL WHERE UNICUM_NUM = :id"), {{"id", bill}}).toString(),
              QStringLiteral("к отгрузке#"));
    EXPECT_EQ(numberOf(), first);
}

TEST_P(RegisterPrintMenuTest, PacketItemsShowWhereTheKindHasAList)
{
    auto form = open();
    QMenu *print = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
    // Sends the signal that precedes a popup, because the visible items are settled then, and
    // joins their names in menu order. Items without an object name are listed by caption, which
    // is how ТОРГ-12 appears below.
    const auto shown = [print] {
        emit print->aboutToShow();
        QStringList names;
        for (QAction *a : print->actions())
            if (a->isVisible() && !a->isSeparator())
                names << (a->objectName().isEmpty() ? a->text() : a->objectName());
        return names.join(u' ');
    };
    EXPECT_EQ(shown(), QStringLiteral("NPrintReestr NPRIntDoc Nviewprintdoc NSendByMail pmSelectRpt"));
    QTabBar *tabs = nullptr;
    // The window may hold several tab bars; the one with five tabs is the register's.
    for (QTabBar *t : form->findChildren<QTabBar *>())
        if (t->count() == 5)
            tabs = t;
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    // Moving to the invoices changes nothing by itself; the packet items need a saved list.
    EXPECT_EQ(shown(), QStringLiteral("NPrintReestr NPRIntDoc Nviewprintdoc NSendByMail pmSelectRpt"));
    // A list saved for outgoing invoices and one for the page's own forms.
    TPrintFormEntry e;
    e.fileName = QStringLiteral(":/forms/NAKL6.rpt");
    e.description = QStringLiteral("ТОРГ-12");
    WritePrintFormList(QStringLiteral("Расх"), {e});
    // The name ends in the index of the current page, 1. The two lists bring different items: the
    // three packet commands and the page's own form.
    WritePrintFormList(QStringLiteral("Reestr1"), {e});
    EXPECT_EQ(shown(), QStringLiteral("NPrintReestr NPRIntDoc Nviewprintdoc NSendByMail NPrintPackDoc NPrintAllDoc NPrintPackAll ТОРГ-12 pmSelectRpt"));
}

// The organization's name is taken from SCL_ARCN, so finding it in the PDF ties the printed page
// to the archived document.
TEST_P(RegisterPrintMenuTest, AnArchivedDocumentPrintsFromTheArchive)
{
    const int archived = db().scalar(QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_ARCN WHERE TYPE_DOC = 'Р'")).toInt();
    ASSERT_GT(archived, 0);
    const QString org = db().scalar(QStringLiteral("SELECT ORGANIZNKL FROM SCL_ARCN WHERE UNICUM_NUM = :id"), {{"id", archived}})
                            .toString()
                            .simplified();
    auto form = open();
    form->archiveBox()->setChecked(true);
    QApplication::processEvents();
    ASSERT_TRUE(form->archiveMode());
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_NUM"), archived));
    // Without this, a file from an earlier print could satisfy the check for existence.
    QFile::remove(pdf);
    form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"))->findChild<QAction *>(QStringLiteral("NPRIntDoc"))->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = QString::fromUtf8(marel::testing::PdfLayoutText(pdf)).simplified();
    EXPECT_TRUE(text.contains(org)) << org.toStdString() << "\n" << text.left(400).toStdString();
}

TEST_P(RegisterPrintMenuTest, WithoutFormFilesForInvoicesAndBillsTheDocumentItemsAreHidden)
{
    TCommonSettings &common = ProgramSettings().common;
    // A full copy of the settings, put back by the guard however the test ends.
    const TCommonSettings kept = common;
    const auto restore = qScopeGuard([&common, kept] { common = kept; });
    // One form file for either kind is enough to show the items. A single space counts as no file,
    // while "*" counts as one.
    const struct {
        const char *invoices, *bills;
        bool shown;
    } cases[] = {{"", "", false}, {" ", "", false}, {"", "bill.frf", true}, {"*", "", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.invoices) + "|" + c.bills);
        common.Fileprintr_p = QString::fromUtf8(c.invoices);
        common.Fileprintsch = QString::fromUtf8(c.bills);
        auto form = open();
        QMenu *print = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
        emit print->aboutToShow();
        for (const char *name : {"NPRIntDoc", "Nviewprintdoc"})
            EXPECT_EQ(print->findChild<QAction *>(QLatin1String(name))->isVisible(), c.shown) << name;
        // Printing the list itself does not depend on the form files, so this item stays in all
        // four cases.
        EXPECT_TRUE(print->findChild<QAction *>(QStringLiteral("NPrintReestr"))->isVisible());
    }
}

MAREL_DB_ENGINES(RegisterPrintMenuTest);

} // namespace
