// The print menu of the entry window's button "Печать": which items it
// offers, what they print, and the exports refused without "ExpExcel".

#include "EntryWindowFixture.h"
#include "tvrx_cs/documents/DocumentEntry.h"
#include "tvrx_cs/documents/model/EntryPrinting.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/EntryServices.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "server/ProcedureRegistry.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

class EntryPrintMenuTest : public tvrx::testing::EntryWindowTest {
protected:
    void SetUp() override
    {
        if (!startEntry(QStringLiteral("pm"), QMessageBox::Ok))
            return;
        srv::installProcedures();
        SetRightsQuestion([this](const QString &code) { return !denied.contains(code); });
        printing = dynamic_cast<TEntryPrinting *>(EntryServices().printing.get());
        ASSERT_NE(printing, nullptr) << "the window installs the real printing";
        printing->hooks.print = [this](PrintableDocument &, const TPrintRequest &r) {
            printed << QStringLiteral("%1 %2").arg(r.index).arg(r.path);
        };
        printing->hooks.dopNaklPath = [] { return QStringLiteral("dopnakl.rpt"); };
    }
    TForm201 *openOutgoing()
    {
        RunMenuOperation("ShowDocEntry", {nullptr, nullptr, {0}});
        TForm201 *form = DocEntryInstance();
        if (form) {
            form->ActivateRequested();
            form->popupChooser = [this](QMenu &menu) {
                popped << menu.objectName();
                shown.clear();
                for (QAction *a : menu.actions())
                    if (a->isVisible() && !a->isSeparator())
                        shown << a->objectName();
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
    const struct {
        const char *pick;
        QStringList printed;
    } cases[] = {
        {"N37", {"1 "}},                      // the page's built-in form
        {"DopNaklrpt1", {"-1 dopnakl.rpt"}},
        {"", {}},                             // the menu closed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pick);
        pick = QLatin1String(c.pick);
        printed.clear();
        button->click();
        EXPECT_EQ(popped.takeLast(), "PopupMenuPrn");
        EXPECT_EQ(printed, c.printed);
    }
    EXPECT_EQ(shown, QStringList({"N37", "DopNaklrpt1", "MSExcel1", "MSExcel2"}));
}

TEST_P(EntryPrintMenuTest, WithoutExpExcelTheExportItemTurnsDisabled)
{
    TForm201 *form = openOutgoing();
    ASSERT_NE(form, nullptr);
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
    pick = "N37";
    form->findChild<QPushButton *>("BitBtnPrint")->click();
    EXPECT_TRUE(popped.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(messages.contains("Документ не сохранен!")) << messages.join(u'\n').toStdString();
}

MAREL_DB_ENGINES(EntryPrintMenuTest);

} // namespace
