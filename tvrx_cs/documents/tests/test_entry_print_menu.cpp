// The print menu of the entry window's button "Печать": which items it
// offers, what they print, the copies a document prints, and the exports
// refused without "ExpExcel".

#include "EntryWindowFixture.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/EntryPrintForms.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "client/ProgramSettings.h"
#include "client/ConfigType.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/print/FormDocument.h"
#include "platform/print/ReportPrinter.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/documents/model/PrintPackets.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "server/ProcedureRegistry.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Drives the print button of a real entry window with both ends of the path replaced: popupChooser
// answers for the user in the menu, and the printing hooks take the place of the printer. A test
// sets pick, clicks the button, and then reads popped, shown and printed. The chooser empties
// shown at each opening, but popped and printed grow until a test clears them.
class EntryPrintMenuTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        // When the start fails, SetUp ends here with printing still null and no hooks replaced.
        if (!startEntry(QStringLiteral("pm"), QMessageBox::Ok))
            return;
        srv::installProcedures();
        // The set is read at each question, so a test can withdraw a right after the window is
        // open and the next question already gets the new answer.
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        // The pointer is borrowed from the services, which stay its owner. The cast gives null if
        // another implementation is installed, and the assertion then stops before the hooks are
        // touched.
        printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
        ASSERT_NE(printing, nullptr) << "the window installs the real printing";
        // A request is written down as its index, a space and its path. Index 1 with an empty path
        // therefore becomes "1 ", and the expected values below keep that trailing space.
        printing->hooks.print = [this](PrintableDocument &, const TPrintRequest &r) {
            printed << QStringLiteral("%1 %2").arg(r.index).arg(r.path);
        };
        // A fixed path makes the expected text "-1 dopnakl.rpt" independent of the workstation's
        // settings.
        printing->hooks.dopNaklPath = [] { return QStringLiteral("dopnakl.rpt"); };
    }
    // Opens the window through the menu operation and installs the recording chooser. The result
    // can be null, so callers assert it before use.
    TForm201 *openOutgoing()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form) {
            form->ActivateRequested();
            form->popupChooser = [this](QMenu &menu) {
                popped << menu.objectName();
                // Only the items of the menu opened last are kept here, while popped collects a
                // name for every opening.
                shown.clear();
                // Hidden items and separators are left out, but a disabled item is still visible
                // and so is listed.
                for (QAction *a : menu.actions())
                    if (a->isVisible() && !a->isSeparator())
                        shown << a->objectName();
                // The search goes through nested objects as well, so pick may also name an item
                // that is not directly in this menu.
                return menu.findChild<QAction *>(pick);
            };
        }
        return form;
    }
    TEntryPrinting *printing = nullptr;
    QSet<QString> denied;
    QStringList popped, shown, printed;
    QString pick;
};

TEST_P(EntryPrintMenuTest, TheButtonOffersWhatPrintsNowAndHidesTheRest)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    auto *button = form->findChild<QPushButton *>("BitBtnPrint");
    ASSERT_NE(button, nullptr);
    // A built-in form is expected as a positive index with no path, a form file as index -1 with
    // its path. An empty list means that the choice printed nothing.
    const struct {
        const char *pick;
        QStringList printed;
    } cases[] = {
        {"N37", {"1 "}},                      // the page's built-in form
        {"DopNaklrpt1", {"-1 dopnakl.rpt"}},
        {"NPacketPrn", {"1 "}},               // no print-form list: the usual forms
        {"", {}},                             // the menu closed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pick);
        // The chooser reads pick during click(), so it has to be set before the button is pressed.
        pick = QLatin1String(c.pick);
        printed.clear();
        button->click();
        // Taking the name off the list makes each round check the menu its own click opened.
        EXPECT_EQ(popped.takeLast(), "PopupMenuPrn");
        EXPECT_EQ(printed, c.printed);
    }
    // The list comes from the last round's opening. Order counts in the comparison, so adding,
    // hiding or moving a menu item means changing this list too.
    EXPECT_EQ(shown, QStringList({"N37", "N38", "DopNaklrpt1", "NTermo", "NPrnTermoProbe", "N54", "NPacketPrn", "NPacket",
                                  "NLabelPrint",
                                  "NMDM_PRN", "NMDM_SET", "MSExcel1", "MSExcel2", "N_DBF", "NArtToCasio930", "NExpKM"}));
}

// The real pop-up menu runs the item the user picks, and only that once.
TEST_P(EntryPrintMenuTest, AnItemPickedInTheRealMenuRunsOnce)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    // Without a chooser the window shows the real menu, and click() does not return until that
    // menu has closed.
    form->popupChooser = {};
    bool picked = false;
    // The timer has to be queued before the click. It fires inside the menu's own event loop, the
    // only time the test can act while click() is still waiting.
    QTimer::singleShot(0, form, [&picked] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // With no popup open the handler leaves picked false, and the expectation after the click
        // reports it.
        if (!menu)
            return;
        // Return triggers the active item, so the wanted one is made active first.
        menu->setActiveAction(menu->findChild<QAction *>(QStringLiteral("DopNaklrpt1")));
        QTest::keyClick(menu, Qt::Key_Return);
        picked = true;
    });
    form->findChild<QPushButton *>("BitBtnPrint")->click();
    EXPECT_TRUE(picked);
    // The whole list is compared, so an item run once by the menu and again from the menu's result
    // would give two entries and fail.
    EXPECT_EQ(printed, QStringList{QStringLiteral("-1 dopnakl.rpt")});
}

TEST_P(EntryPrintMenuTest, ThePacketSubMenuListsThePacketsOfThePagesKind)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    QStringList items;
    bool enabled = true;
    // This replaces the chooser set by openOutgoing; returning null stands for a menu closed
    // without a choice.
    form->popupChooser = [&](QMenu &menu) {
        // The chooser runs in place of the real popup, which would send this signal itself, so the
        // test sends it for whatever is prepared at that moment.
        Q_EMIT menu.aboutToShow();
        QMenu *packets = menu.findChild<QAction *>("NMDM_PRN")->menu();
        items.clear();
        for (QAction *a : packets->actions())
            items << a->objectName() + u' ' + a->text();
        // How a submenu looks in its parent is the state of its menuAction, so that is what tells
        // whether it can be opened.
        enabled = packets->menuAction()->isEnabled();
        return nullptr;
    };
    auto *button = form->findChild<QPushButton *>("BitBtnPrint");
    button->click();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(enabled) << "a kind without packets: disabled and empty";
    // Packets of two kinds are saved, but the page's menu must show only those of "Расх". Item
    // names are numbered from 0 in list order: "Лазерный" gets pmPrintMlt0 and "Матричный"
    // pmPrintMlt1.
    SavePrintPackets("Расх", {{"Лазерный", false, {}}, {"Матричный", true, {}}}, {});
    SavePrintPackets("Счет", {{"Счета", false, {}}}, {});
    button->click();
    EXPECT_EQ(items, QStringList({"pmPrintMlt0 Лазерный", "pmPrintMlt1 Матричный"}));
    EXPECT_TRUE(enabled);
    // removing the last packets empties the menu again
    SavePrintPackets("Расх", {}, {"Лазерный", "Матричный"});
    button->click();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_FALSE(enabled);
}

// With AutoMultPrnByOrg the button prints the counterparty's packet without
// the menu; without one, the default packet after its question.
TEST_P(EntryPrintMenuTest, TheButtonPrintsTheCounterpartysPacket)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    TSaveConfig specials = TSaveConfig::Create(DestWorkstation, QStringLiteral("Specials"));
    specials.WriteString("AutoMultPrnByOrg", "2");
    specials.WriteString("AutoMultPrnByOrgDef", "Общий");
    SavePrintPackets("Расх", {{"Альфа", false, {}}, {"Общий", false, {}}}, {});
    QStringList packets;
    // Records the section instead of printing and reports success.
    printing->hooks.printPacket = [&packets](PrintableDocument &, const QString &section, int) {
        packets << section;
        return true;
    };
    form->entry().doc.lines(PageOutgoing).append();
    form->entry().doc.lines(PageOutgoing).fieldByName("NAME_PREDM").setValue("A");
    form->entry().doc.lines(PageOutgoing).post();
    auto *button = form->findChild<QPushButton *>("BitBtnPrint");
    // "альфа" finds the packet "Альфа", so the match ignores case. "Гамма" has no packet of its
    // own: Yes prints "Общий", while No prints nothing and opens the usual menu once.
    const struct {
        const char *recipient;
        QMessageBox::StandardButton answer;
        QStringList packets;
        int popped;
    } cases[] = {
        {"альфа", QMessageBox::Yes, {PacketSection("Альфа", "Расх")}, 0},
        {"Гамма", QMessageBox::Yes, {PacketSection("Общий", "Расх")}, 0},
        {"Гамма", QMessageBox::No, {}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recipient);
        form->entry().header(PageOutgoing).recipient = QString::fromUtf8(c.recipient);
        // All three lists are emptied so that the counts below belong to this case alone.
        packets.clear();
        popped.clear();
        messages.clear();
        // The answers are replaced rather than appended, because the "альфа" case asks nothing and
        // its answer would otherwise be left for the next case.
        answers = {c.answer};
        button->click();
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(int(popped.size()), c.popped);
        EXPECT_EQ(messages.contains(QString::fromUtf8(kPrintDefaultPacketText)), QString(c.recipient) == "Гамма");
    }
    // The setting is stored outside the window, so it is emptied again. Failed EXPECT checks above
    // do not skip this line.
    specials.WriteString("AutoMultPrnByOrg", "");
}

// The batch label print is offered on the issue page only and asks before
// working on an unsaved document.
TEST_P(EntryPrintMenuTest, TheBatchLabelPrintIsTheIssuePagesAndAsksForAnUnsavedDocument)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    bool visible = false;
    // Notes whether the item is visible at this opening and chooses nothing.
    form->popupChooser = [&](QMenu &menu) {
        Q_EMIT menu.aboutToShow();
        visible = menu.findChild<QAction *>("NLabelPrint")->isVisible();
        return nullptr;
    };
    auto *button = form->findChild<QPushButton *>("BitBtnPrint");
    button->click();
    EXPECT_TRUE(visible);
    // The same window changes its page, so the item's visibility has to be worked out anew at each
    // opening and not once for the window.
    form->entry().SelectPage(PageIncoming);
    button->click();
    EXPECT_FALSE(visible);
    form->entry().SelectPage(PageOutgoing);
    // Clearing the flag by hand makes the page count as unsaved without editing a field.
    form->entry().doc.state(PageOutgoing).Saved = false;
    messages.clear();
    // The answer must be ready before trigger(), since the question is asked while the item runs.
    answers = {QMessageBox::No};
    form->findChild<QAction *>("NLabelPrint")->trigger();
    EXPECT_EQ(messages, QStringList{"Документ не сохранён! Продолжить?"}) << "No ends without the dialog";
}

TEST_P(EntryPrintMenuTest, WithoutExpExcelTheExportItemTurnsDisabled)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    // The right is withdrawn with the window already open, so the item has to turn disabled as a
    // result of the click.
    denied = {"ExpExcel"};
    pick = "MSExcel2";
    form->findChild<QPushButton *>("BitBtnPrint")->click();
    QAction *excel = form->findChild<QAction *>("MSExcel2");
    ASSERT_NE(excel, nullptr);
    EXPECT_FALSE(excel->isEnabled());
}

TEST_P(EntryPrintMenuTest, AnUnsavedPageDoesNotPrintWithoutTheRight)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
    denied = {"PrnBefSave"};
    form->entry().doc.state(form->entry().currentPage()).Saved = false;
    // A printing item is chosen on purpose: if the menu opened after all, both popped and printed
    // would show it.
    pick = "N37";
    form->findChild<QPushButton *>("BitBtnPrint")->click();
    // An empty popped shows that the refusal comes before the menu and not after a choice in it.
    EXPECT_TRUE(popped.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(messages.contains("Документ не сохранен!")) << messages.join(u'\n').toStdString();
}

// A form of one title line, bound to the document's lines as the document
// forms are.
const QByteArray entryMenuOneLineForm = "object TScladDocument\n"
                                        "  object QuickReport1: TQuickReport\n"
                                        "    DataSource = DataSource1\n"
                                        "  end\n"
                                        "  object Title: TQRBand\n"
                                        "    Height = 20\n"
                                        "    BandType = rbTitle\n"
                                        "    object L: TQRLabel\n"
                                        "      Caption = 'x'\n"
                                        "    end\n"
                                        "  end\n"
                                        "end\n";

// Counts the pages with the external program pdfinfo. The result is -1 when the program cannot be
// started, does not finish in 30 seconds or prints no "Pages:" line, so a negative number means
// unknown, not an empty file.
int entryMenuPdfPages(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(30000))
        return -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Runs the real print hook into PDF files. The form fills one page, so the number of pages equals
// the number of copies.
TEST_P(EntryPrintMenuTest, ADocumentPrintsThePagesCopiesAndKeepsTheProgramSetting)
{
    mrl::print::RegisterElementClasses();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString form = dir.filePath(QStringLiteral("one.txt"));
    {
        // The inner block closes the file, so its text is on disk before the form is loaded for
        // printing.
        QFile f(form);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(entryMenuOneLineForm);
    }
    // The report printer is shared with other code, so its format and file name are remembered
    // here and put back at the end.
    QPrinter &printer = mrl::print::reportPrinter().printer();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString outFile = printer.outputFileName();
    const int programCopies = ProgramSettings().printer.Copier;
    QList<int> offered;
    // Stands in for the copies dialog: it notes the number offered and accepts it unchanged.
    SetCopiesDialog([&offered](int n) -> std::optional<int> {
        offered << n;
        return n;
    });
    // A separate printing object is made because the fixture has replaced the installed one's
    // print hook with a recorder.
    const auto real = MakeEntryPrinting([this] { return db(); });
    const struct {
        int copies;
        const char *path; // "" the form above
        bool fails;
    } cases[] = {
        {1, "", false},
        {3, "", false},
        {2, "no-such-form.rpt", true}, // a failed print puts the setting back too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.copies);
        const QString pdf = dir.filePath(QStringLiteral("out%1.pdf").arg(c.copies));
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Each case has its own file, so a page count cannot come from an earlier print.
        printer.setOutputFileName(pdf);
        // 5 differs from the copies of every case (1, 3 and 2), so a request's number left behind
        // in the setting would be noticed.
        ProgramSettings().printer.Copier = 5;
        offered.clear();
        const auto document = NewPrintableDocument();
        TPrintRequest request;
        request.index = -1;
        // The first character of an empty path is zero, which selects the form written above;
        // otherwise the named file is looked for in the temporary directory, where it does not
        // exist.
        request.path = *c.path ? dir.filePath(QLatin1String(c.path)) : form;
        request.preview = false;
        request.copies = c.copies;
        if (c.fails) {
            EXPECT_THROW(real->hooks.print(*document, request), mrl::Error);
        } else {
            real->hooks.print(*document, request);
            EXPECT_EQ(offered, QList<int>{c.copies});
            const int pages = entryMenuPdfPages(pdf);
            // Without pdfinfo the count is unknown and only this check is skipped.
            if (pages >= 0) {
                EXPECT_EQ(pages, c.copies);
            }
        }
        EXPECT_EQ(ProgramSettings().printer.Copier, 5);
    }
    // The dialog's function holds a reference to the local list offered, so it must be removed
    // before the test returns.
    SetCopiesDialog({});
    ProgramSettings().printer.Copier = programCopies;
    printer.setOutputFormat(format);
    printer.setOutputFileName(outFile);
}

// TEST_P bodies run only for the parameters their suite is given, so the tests above depend on
// this line.
MAREL_DB_ENGINES(EntryPrintMenuTest);

} // namespace
