// The register's list printed (a golden page), its document handed to the
// mail client, the invoices of one bill shown for one reopen, and the
// shipment date refused in the closed period and written outside it.

#include "tvrx_cs/registers/DocRegisterWindow.h"
#include "tvrx_cs/printforms/catalogue/ReportForm.h"
#include "tvrx_cs/printforms/catalogue/StoredReports.h"
#include "tvrx_cs/printforms/catalogue/model/DemoStoredReports.h"
#include "tvrx_cs/printforms/catalogue/tests/PlaceReports.h"
#include "platform/db/ReportData.h"
#include "tvrx_cs/catalogue/ViewSchetDetails.h"
#include "tvrx_cs/registers/RegisterListPrint.h"
#include "tvrx_cs/registers/ShipDateDialog.h"
#include "tvrx_cs/registers/model/tests/RegisterFixture.h"

#include "client/DBPool.h"
#include "client/ModuleServices.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/core/model/ClosedPeriod.h"
#include "tvrx_cs/core/model/DataModuleMain.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/RegisterSettings.h"
#include "testing/Golden.h"
#include "testing/PdfProbe.h"
#include "testing/QStringPrinter.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"
#include "platform/print/ReportPrinter.h"
#include "platform/ui/DataGrid.h"
#include "server/ProcedureRegistry.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QThread>

using namespace tvrx;

namespace {

// Drives the document register window on a company database through its menu actions and tabs,
// then checks the list, the title, the menus, the stored rows, the printed page and the mail
// command. SetUp fills a date range and ticked menu items, which openRegister hands to the window
// through a callback. Message texts go to m_messages instead of the screen, so a test can prove an
// exact refusal or silence. The closed period date, the responder, the modal runner, PATH and the
// report printer are shared by the whole process, so what a test changes there is put back. The
// last test needs no window and checks the mail arguments as a table.
class RegisterLinksTest : public tvrx::testing::RegisterDbTest {
protected:
    void SetUp() override
    {
        RegisterDbTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the rest would run on a database that was not prepared.
        if (IsSkipped())
            return;
        // The documents the tests rely on must fall within these ten days, as bill 4 and archived
        // bill 30 do, both of 5 December.
        m_values.DateFrom = QDate(2026, 12, 1);
        m_values.DateTo = QDate(2026, 12, 10);
        for (const char *item : {"N79", "N85", "N91", "N82", "N88"})
            m_menu.SetChecked(QLatin1String(item), true);
        // Answers Ok at once, so no message box waits for a click, and keeps the texts in the
        // order they came up.
        SetMessageResponder([this](const TMessageRequest &r) {
            m_messages << r.text;
            return QMessageBox::Ok;
        });
        InstallModuleServices({});
        // Settings left in the workstation file by an earlier test would otherwise shape the
        // window opened here.
        QFile::remove(TDestIni(DestWorkstation, WorkstationIniFileName).fileName());
        DocRegisterState().RegisterSortOrder = 0;
    }
    void TearDown() override
    {
        // A null date means that no period is closed, as the "open period" case below uses it.
        ClosedPeriodDate() = QDate();
        // The responder captures this fixture, so it has to go before the fixture is destroyed.
        SetMessageResponder({});
        ReleaseModuleServices();
        CompanyDbTest::TearDown();
    }

    // Opens the window with the named rights refused and the others granted, so an empty list
    // grants everything. The filter callback captures this fixture, so the window must not outlive
    // it. Pending events are run before returning, so that a test reads a window that has settled.
    std::unique_ptr<TForm100> openRegister(QStringList denied = {})
    {
        // A callback rather than a ready filter: it is built from the values the members hold at
        // the moment the window asks.
        auto inputs = [this] { return warehouseFilter(m_menu, m_values); };
        auto form = std::make_unique<TForm100>(db(), inputs, [denied](const QString &r) { return !denied.contains(r); });
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Collects the keys of the listed rows and sorts them, so comparisons do not depend on the
    // order in which the list shows its rows.
    static QList<int> keysOf(TForm100 &form)
    {
        QList<int> ids;
        mrl::data::DataSet &ds = form.listData();
        for (int r = 0; r < ds.rowCount(); ++r)
            ids << ds.rowValue(r, ds.fieldByName(QStringLiteral("UNICUM_NUM")).slot()).toInt();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // Gives 0 when the list has no current row, which differs from the document keys the tests
    // expect, such as 4 and 30.
    static int currentKey(TForm100 &form)
    {
        const TRegisterListRow *row = form.currentRow();
        return row ? row->id : 0;
    }
    // Switches the page first, because the key is then looked up in the list the window holds at
    // that moment. A failed assertion leaves this helper but not the calling test, which goes on
    // with whatever row is current.
    static void goTo(TForm100 &form, int page, int key)
    {
        form.tabs()->setCurrentIndex(page);
        ASSERT_TRUE(form.listData().locate(QStringLiteral("UNICUM_NUM"), key)) << key;
    }

    // Together with m_values this is the whole input of the window's filter; both are read through
    // the callback in openRegister.
    TFilterMenuState m_menu;
    TOtborValues m_values;
    QStringList m_messages;
};

// The restriction to one bill lasts for a single reopen of the invoices tab. The test takes the
// full list first, restricts it from the bills tab, reopens it, and expects the full list back.
TEST_P(RegisterLinksTest, TheBillViewServesOneReopenOfTheInvoices)
{
    // Bill 4 is "15 от 05.12.2026" of the firm "Ф_1"; invoice 7 names it but
    // is of "ФX1", which a LIKE on the firm would take for the same.
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'Ф_1' WHERE UNICUM_NUM IN (4, 1, 6, 2)");
    // In a LIKE pattern the underscore matches any single character, so the pattern 'Ф_1' also
    // matches 'ФX1'. With such a comparison invoice 7 would join the result and {1, 6} below would
    // not hold.
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'ФX1' WHERE UNICUM_NUM = 7");
    // The invoices name their bill by text, number then date, and not by its key. Document 2 gets
    // the same text to show that the kind of document counts too.
    db().exec("UPDATE SCL_NAKL SET OSNOVANIE = '15 05.12.2026' WHERE UNICUM_NUM IN (1, 6, 7, 2)");
    auto form = openRegister();
    form->tabs()->setCurrentIndex(1);
    const QList<int> allInvoices = keysOf(*form);
    // Invoices 7 and 13 must be in the full list, or their absence later would prove nothing about
    // the restriction.
    ASSERT_TRUE(allInvoices.contains(7) && allInvoices.contains(13));

    // Not a bill: a beep, the list as it was.
    form->menuItem(QStringLiteral("NNAKLSCHET"))->trigger();
    EXPECT_EQ(keysOf(*form), allInvoices);
    EXPECT_FALSE(form->menuItem(QStringLiteral("NSchVseNakl"))->isVisible());

    // Page 2 holds the bills; the command is expected to move to page 1, the invoices.
    goTo(*form, 2, 4);
    form->menuItem(QStringLiteral("NNAKLSCHET"))->trigger();
    EXPECT_EQ(form->tabs()->currentIndex(), 1);
    // Incoming invoice 2 names the bill too, but is no outgoing invoice.
    EXPECT_EQ(keysOf(*form), QList<int>({1, 6}));
    // The bill's letter goes between number and date. Bill 15 has none, which leaves two spaces,
    // while 31 with the letter Б gives "31 Б от" in the next test.
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(", по счету 15  от 05.12.2026")))
        << form->windowTitle().toStdString();
    EXPECT_TRUE(form->menuItem(QStringLiteral("NSchVseNakl"))->isVisible());

    // The next reopen of the same tab lists every invoice again.
    form->menuItem(QStringLiteral("N27"))->trigger();
    EXPECT_EQ(keysOf(*form), allInvoices);
    EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("по счету")));

    // Back on the bills tab the cursor stands on the bill.
    form->tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_EQ(currentKey(*form), 4);

    // "Перейти ко всем накладным" off the invoices tab changes nothing.
    const QList<int> bills = keysOf(*form);
    form->menuItem(QStringLiteral("NSchVseNakl"))->trigger();
    EXPECT_EQ(form->tabs()->currentIndex(), 2);
    EXPECT_EQ(keysOf(*form), bills);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// Archived documents are in SCL_ARCN and live ones in SCL_NAKL. The bill is picked in the archive
// but its invoices are live, so the command has to leave archive mode, and the return to the bills
// tab has to bring back both the mode and the cursor.
TEST_P(RegisterLinksTest, AnArchivedBillShowsTheLiveInvoicesAndTheArchiveComesBack)
{
    db().exec(QStringLiteral("INSERT INTO SCL_ARCN (UNICUM_NUM, N_PLAT_POR, DOPN_SCHET, TYPE_DOC, DATE_P_POR, ID_SCLAD,"
                             " MY_ORGANIZ, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                             " VALUES (30, 31, 'Б', 'С', :d, 1, 'Ф_1', :t, :f, :f, :f, :f, :f, :f)"),
              {{"d", tvrx::testing::at(12, 5)}, {"t", true}, {"f", false}});
    insertLine(QStringLiteral("SCL_ARCM"), 30, 1, QStringLiteral("Y1"), 1, QStringLiteral("С"));
    // In the invoice's text number and letter are joined, so bill 31 with the letter Б is named
    // '31Б', although the title shows them apart.
    db().exec("UPDATE SCL_NAKL SET MY_ORGANIZ = 'Ф_1', OSNOVANIE = '31Б 05.12.2026' WHERE UNICUM_NUM IN (1, 6)");
    auto form = openRegister();
    form->tabs()->setCurrentIndex(2);
    form->archiveBox()->setChecked(true);
    ASSERT_TRUE(form->archiveMode());
    // Key 30 was inserted into the archive table, so finding it shows that the list was really
    // reread from there.
    ASSERT_TRUE(form->listData().locate(QStringLiteral("UNICUM_NUM"), 30));
    form->menuItem(QStringLiteral("NNAKLSCHET"))->trigger();
    EXPECT_FALSE(form->archiveMode());
    EXPECT_EQ(keysOf(*form), QList<int>({1, 6}));
    EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(", по счету 31 Б от 05.12.2026")))
        << form->windowTitle().toStdString();
    // "Перейти ко всем накладным" lists them all.
    form->menuItem(QStringLiteral("NSchVseNakl"))->trigger();
    // More rows than the two invoices of the bill means that the restriction is gone.
    EXPECT_GT(keysOf(*form).size(), 2);
    form->tabs()->setCurrentIndex(2);
    QApplication::processEvents();
    EXPECT_TRUE(form->archiveMode());
    EXPECT_EQ(currentKey(*form), 30);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// The actions have to exist and be hidden. NFastRep becomes visible in the next test, where stored
// reports are in place, and N60 in the chain test, where the table is kept.
TEST_P(RegisterLinksTest, WaitingItemsAreHiddenNotRefused)
{
    // The chain window needs the supply-chain tables of the company.
    db().exec(isPostgres() ? "DROP TABLE scm_business_offer CASCADE" : "DROP TABLE scm_business_offer");
    auto form = openRegister();
    for (const char *name : {"NFastRep", "NExport", "nbuh", "nallbuh"}) {
        QAction *a = form->menuItem(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isVisible()) << name;
        // Triggered although hidden: a message raised in answer would land in m_messages and fail
        // the last check.
        a->trigger();
    }
    EXPECT_FALSE(form->menuItem(QStringLiteral("N60"))->isVisible());
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

TEST_P(RegisterLinksTest, PrintReportOffersThePlacesReportsOnTheCurrentDocument)
{
    // Declared before the scope whose callback writes into it, so it is still alive when the scope
    // ends.
    QList<QVariant> ran;
    // The callback gets the report with its parameters filled, and the two read here carry the
    // document's key and the page index, as the comparison at the end shows.
    const tvrx::testing::TStoredReportsScope reports(db(), params(), [&ran](TFReportForm &report) {
        ran << report.Params().GetParam("РеестрУник") << report.Params().GetParam("РеестрЗакл");
    });
    auto form = openRegister();
    QAction *item = form->menuItem(QStringLiteral("NFastRep"));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->menu(), nullptr);
    // No menu is popped up in the test, so the signal is sent by hand to the menu that holds the
    // item, before its visibility and its entries are read.
    emit qobject_cast<QMenu *>(item->menu()->parent())->aboutToShow();
    EXPECT_TRUE(item->isVisible());
    ASSERT_EQ(item->menu()->actions().size(), 1);
    EXPECT_EQ(item->menu()->actions().at(0)->text(), QString::fromUtf8("Накладная из реестра"));
    item->menu()->actions().at(0)->trigger();
    EXPECT_EQ(ran, (QList<QVariant>{currentKey(*form), form->currentPage()}));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// Walks through the five tabs with one window, so entries left over from the tab before would show
// up as extra items in the comparison.
TEST_P(RegisterLinksTest, ThePrintPopupOffersTheTabsReportsAfterItsOwnItems)
{
    QList<QVariant> ran;
    const tvrx::testing::TStoredReportsScope reports(
        db(), params(), [&ran](TFReportForm &report) { ran << report.Params().GetParam("РеестрЗакл"); });
    mrl::db::Database d = db();
    // Adds reports for the places 11 to 14, which belong to tabs 1 to 4: place is tab plus 10, so
    // tab 3 expects the caption of 13. Tab 0 expects the report that the scope itself provides.
    tvrx::testing::AddPlaceReports(d, 11, 14);
    auto form = openRegister();
    auto *print = form->findChild<QMenu *>(QStringLiteral("PopupMenuPrint"));
    ASSERT_NE(print, nullptr);
    const struct {
        int tab;
        QString report;
    } cases[] = {
        {0, QString::fromUtf8("Накладная из реестра")},
        {1, tvrx::testing::PlaceReportCaption(11)},
        {2, tvrx::testing::PlaceReportCaption(12)},
        {3, tvrx::testing::PlaceReportCaption(13)},
        {4, tvrx::testing::PlaceReportCaption(14)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        form->tabs()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        // Opened twice: one separator still.
        emit print->aboutToShow();
        emit print->aboutToShow();
        EXPECT_TRUE(print->menuAction()->isVisible());
        EXPECT_EQ(tvrx::testing::ReportItemsOf(*print), QStringList({QStringLiteral("-"), c.report}));
        // The report is the last entry of the popup, and running it appends the page index to ran.
        // Five tabs in turn give 0, 1, 2, 3, 4.
        print->actions().last()->trigger();
    }
    EXPECT_EQ(ran, (QList<QVariant>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

TEST_P(RegisterLinksTest, TheChainStateWindowIsOneAndShowsNothingForAccountedDocuments)
{
    InitDatabasePool(2, db()); // the window's queries take pooled connections
    auto form = openRegister();
    QAction *chain = form->menuItem(QStringLiteral("N60"));
    ASSERT_TRUE(chain->isVisible());
    goTo(*form, 2, 4); // accounted
    chain->trigger();
    // The second trigger is deliberate: it has to reuse the open window, so the count below stays
    // at one.
    chain->trigger();
    const QList<TViewSchetDetails *> windows = form->findChildren<TViewSchetDetails *>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_FALSE(windows[0]->ShowsTabs());
    // Closed, it is forgotten: the next command opens a new one.
    windows[0]->close();
    QApplication::processEvents(QEventLoop::AllEvents);
    // processEvents does not carry out deferred deletion when called outside a running event loop,
    // so the closed window would still be found among the children without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form->findChildren<TViewSchetDetails *>().isEmpty());
    chain->trigger();
    EXPECT_EQ(form->findChildren<TViewSchetDetails *>().size(), 1);
    // The window opened last is a child of the form and goes with it. Both must be gone before the
    // pool that serves their queries is freed.
    form.reset();
    FreeDatabasePool();
}

// Brings a stored timestamp to one form, whether the database driver returns a date-time or text.
// Null gives an invalid QDateTime, which equals the QDateTime() expected after a refusal.
QDateTime storedDateTime(const QVariant &v)
{
    if (v.isNull())
        return {};
    // Text such as "2026-12-07T09:30:00.000" becomes "2026-12-07 09:30:00": the T turns into a
    // space, and the cut at 19 characters drops fractions and a zone suffix.
    QString text = v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODate) : v.toString();
    return QDateTime::fromString(text.replace('T', ' ').left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TEST_P(RegisterLinksTest, TheShipmentDateInAndOutOfTheClosedPeriod)
{
    srv::installProcedures();
    // The new date, 7 December, lies before the closing date of 20 December, so the first two
    // cases differ in the CORR_CLOSE right alone. The third refuses the right but closes nothing,
    // and the date is written.
    const struct {
        const char *name;
        QDate closed;
        QStringList denied;
        QStringList messages;
        bool written;
    } cases[] = {
        {"closed period", QDate(2026, 12, 20), {"CORR_CLOSE"}, {"Период закрыт! Ввод и коррекция запрещены"}, false},
        {"closed period, corrections allowed", QDate(2026, 12, 20), {}, {}, true},
        {"open period", QDate(), {"CORR_CLOSE"}, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case wrote; otherwise the date from the second case would let
        // the third pass without writing.
        db().exec("UPDATE SCL_NAKL SET OTGRDATE = NULL");
        m_messages.clear();
        ClosedPeriodDate() = c.closed;
        auto form = openRegister(c.denied);
        goTo(*form, 2, 4);
        bool refusedKeptOpen = false;
        int shown = 0;
        // Stands in for running a dialog modally: it fills in the fields, presses OK and returns
        // the result. The previous runner is kept and put back, because this one refers to local
        // variables of the loop.
        const TModalRunner previous = SetModalRunner([&](QDialog &d) {
            auto *dialog = qobject_cast<TDatOtgr *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            ++shown;
            dialog->DateOtg->setDate(QDate(2026, 12, 7));
            dialog->TimeOtg->setTime(QTime(9, 30));
            // An accepted answer sets the result to Accepted. After a refusal the result is still
            // Rejected, which is how the next step tells the two apart.
            dialog->OkButton->click();
            // A refusal keeps the dialog for another answer.
            if (dialog->result() != QDialog::Accepted) {
                refusedKeptOpen = true;
                dialog->reject();
            }
            return dialog->result();
        });
        form->menuItem(QStringLiteral("N53"))->trigger();
        SetModalRunner(previous);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(m_messages, c.messages);
        EXPECT_EQ(refusedKeptOpen, !c.written);
        const QDateTime stored = storedDateTime(db().scalar("SELECT OTGRDATE FROM SCL_NAKL WHERE UNICUM_NUM = 4"));
        EXPECT_EQ(stored, c.written ? QDateTime(QDate(2026, 12, 7), QTime(9, 30)) : QDateTime());
    }
}

// A missing InpDatOtgr right is checked before the dialog comes up, unlike the closed period,
// which is checked on OK. The runner counts dialogs and expects none.
TEST_P(RegisterLinksTest, TheShipmentDateRightsStopBeforeTheDialog)
{
    // The refusal's message reads the session's rights.
    mrl::db::Database main = mrl::db::Database::open(params(), TDataModuleMain::MainDatabaseName);
    // Closed after the window, so the tests after this one can open it again.
    const auto closeMain = qScopeGuard([&main] { main.remove(); });
    auto form = openRegister({"InpDatOtgr"});
    goTo(*form, 2, 4);
    int shown = 0;
    const TModalRunner previous = SetModalRunner([&](QDialog &) {
        ++shown;
        return int(QDialog::Rejected);
    });
    form->menuItem(QStringLiteral("N53"))->trigger();
    SetModalRunner(previous);
    EXPECT_EQ(shown, 0);
    // Nothing written, and the button stays off for the window's life.
    EXPECT_TRUE(db().scalar("SELECT OTGRDATE FROM SCL_NAKL WHERE UNICUM_NUM = 4").isNull());
    EXPECT_FALSE(form->findChild<QPushButton *>(QStringLiteral("ButOtgr"))->isEnabled());
}

TEST_P(RegisterLinksTest, TheListPrintsWithItsHeader)
{
    if (const QString missing = marel::testing::MissingPopplerTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    auto form = openRegister();
    form->tabs()->setCurrentIndex(2);
    // The header gets a fixed date, so the page compared with the golden text is the same on
    // whatever day the test runs.
    const QStringList header = RegisterListHeaderLines(RegisterListHeaderOf(*form, QDate(2026, 12, 18)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QPrinter &printer = mrl::print::reportPrinter().printer();
    // The report printer is shared, so it is pointed at a file for this one print and the name is
    // cleared afterwards, or later prints would overwrite the file.
    printer.setOutputFileName(pdf);
    RunGridPrintAction(GridPrintPrint, form->list(), QStringLiteral("Print:ReestrNakl"), form->windowTitle(), header);
    printer.setOutputFileName(QString());
    EXPECT_TRUE(marel::testing::MatchesGolden(QStringLiteral("register-list"), QStringLiteral("bills.txt"),
                                              marel::testing::PdfLayoutText(pdf)));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('|').toStdString();
}

// The mail goes to a stand-in for xdg-email that writes down its arguments.
TEST_P(RegisterLinksTest, TheDocumentGoesToTheMailClientAsPdf)
{
    // This address has to come out as the last argument of the mail command for bill 4.
    db().exec("UPDATE _PARTNER SET EMAIL_USER = 'office@romashka.ru' WHERE N_USER = 'AAA'");
    QTemporaryDir bin;
    const QString trace = bin.filePath(QStringLiteral("trace.txt"));
    QFile script(bin.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes one argument per line, so a subject with spaces shows up as one line if it was passed
    // as one argument.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\n").arg(trace).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    auto form = openRegister();
    goTo(*form, 2, 4);

    // No mail client: said, nothing printed.
    qputenv("PATH", QDir(bin.filePath(QStringLiteral("none"))).path().toUtf8());
    int prints = 0;
    SendRegisterDocByMail(*form, [&] { ++prints; });
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("Установите программу xdg-email")});

    // PATH now holds the script's directory alone. The script still runs, since its shell is named
    // by full path and printf is built into the shell.
    qputenv("PATH", bin.path().toUtf8());
    QPrinter &printer = mrl::print::reportPrinter().printer();
    printer.setOutputFileName(QString());
    const QPrinter::OutputFormat format = printer.outputFormat();
    // A print that fails sends nothing and leaves the printer as it was.
    EXPECT_THROW(SendRegisterDocByMail(*form, [] { throw mrl::Error(QStringLiteral("нет формы")); }), mrl::Error);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    QString printedTo;
    // Stands in for the real print: by now the printer is set to a file, and the callback notes
    // its name and writes a small file there.
    SendRegisterDocByMail(*form, [&] {
        printedTo = printer.outputFileName();
        QFile out(printedTo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4\n");
    });
    qputenv("PATH", path);
    EXPECT_TRUE(printer.outputFileName().isEmpty());
    EXPECT_EQ(printer.outputFormat(), format);
    // The mail program runs as a separate process, so its trace is awaited in steps of 20 ms for
    // up to 5 seconds.
    const QDeadlineTimer deadline(5000);
    while (!QFile::exists(trace) && !deadline.hasExpired())
        QThread::msleep(20);
    // The shell creates the file before printf fills it, so existing does not yet mean complete.
    QThread::msleep(100);
    QFile written(trace);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()).split('\n', Qt::SkipEmptyParts),
              QStringList({"--utf8", "--subject", "Счет № 15 от 05.12.2026", "--attach", printedTo,
                           "office@romashka.ru"}));
}

// GoogleTest runs the TEST_P tests above through this instantiation; the plain TEST below does
// without it.
MAREL_DB_ENGINES(RegisterLinksTest);

// A single bare address is trimmed and put last. A list, a name with an address or a word like
// "--bcc", which the mail program would read as an option, is left out, and the message opens
// without a recipient. Subject and path go in unchanged, including spaces, quotes and percent
// signs.
TEST(RegisterMailArguments, TheMessageAsTheMailClientTakesIt)
{
    const struct {
        const char *name;
        TRegisterMail mail;
        QStringList args;
    } cases[] = {
        {"address", {"/tmp/doc 4.pdf", "Счет № 15 от 05.12.2026", " buyer@shop.ru "},
         {"--utf8", "--subject", "Счет № 15 от 05.12.2026", "--attach", "/tmp/doc 4.pdf", "buyer@shop.ru"}},
        {"no address", {"/tmp/doc4.pdf", "Расходная накладная № 5'% от 06.12.2026", ""},
         {"--utf8", "--subject", "Расходная накладная № 5'% от 06.12.2026", "--attach", "/tmp/doc4.pdf"}},
        {"two addresses in one field", {"/tmp/doc4.pdf", "Счет № 1 от 01.12.2026", "a@b.ru, c@d.ru"},
         {"--utf8", "--subject", "Счет № 1 от 01.12.2026", "--attach", "/tmp/doc4.pdf"}},
        {"a name with the address", {"/tmp/doc4.pdf", "Счет № 1 от 01.12.2026", "Иван <ivan@x.ru>"},
         {"--utf8", "--subject", "Счет № 1 от 01.12.2026", "--attach", "/tmp/doc4.pdf"}},
        {"an option for an address", {"/tmp/doc4.pdf", "Счет № 1 от 01.12.2026", "--bcc"},
         {"--utf8", "--subject", "Счет № 1 от 01.12.2026", "--attach", "/tmp/doc4.pdf"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RegisterMailArguments(c.mail), c.args) << c.name;
}

} // namespace
