// The entry window across the program, on the demo company: it shows whole
// in a main window of the size it first opens with, on every page.

#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/tests/InSightCheck.h"
#include "tvrx_cs/tests/ProgramSessionTest.h"

#include <QApplication>
#include <QTabWidget>

namespace tvrx::test {
namespace {

class EntryWindowProgramTest : public ProgramSessionTest {};

TEST_P(EntryWindowProgramTest, EveryFieldAndButtonIsInSightInAMainWindowOfTheFirstSize)
{
    form().resize(kFirstMainWindowSize);
    QApplication::processEvents();
    RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
    TForm201 *entry = DocEntryInstance();
    ASSERT_NE(entry, nullptr) << messages.join(" | ").toStdString();
    entry->ActivateRequested();
    auto *tabs = entry->findChild<QTabWidget *>("TabbedNotebook1");
    // The bill page has the director and the chief accountant where the
    // others have the through-whom, the basis and the account.
    for (const int page : {int(PageOutgoing), int(PageBill), int(PageIncoming), int(PageAssembly)}) {
        SCOPED_TRACE(page);
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList seen = ExpectControlsInSight(*entry);
        const QString infix = QString::fromLatin1(DocPageInfo(page).infix);
        QStringList last = {"BitBtnExit", "BitBtnNalog", "BitBtnParty", "SpeedButtonDop" + infix,
                            "SpeedButtonRekv" + infix + "2",
                            HeaderControlName(THeaderItem::ControlTerm, page)};
        last << (page == PageBill ? QStringLiteral("EditSchBuhg") : HeaderControlName(THeaderItem::Account, page));
        for (const QString &name : last)
            EXPECT_TRUE(seen.contains(name)) << qPrintable(name);
        ExpectDigitsInSight(*entry, {HeaderControlName(THeaderItem::Number, page),
                                     HeaderControlName(THeaderItem::NumberSuffix, page),
                                     HeaderControlName(THeaderItem::Date, page),
                                     HeaderControlName(THeaderItem::ControlTerm, page)});
        if (page != PageBill)
            ExpectDigitsInSight(*entry, {HeaderControlName(THeaderItem::Account, page)});
    }
}

MAREL_DB_ENGINES(EntryWindowProgramTest);

} // namespace
} // namespace tvrx::test
