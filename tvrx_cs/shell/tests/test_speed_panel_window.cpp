// The quick-access panel on the main window: shown at start-up from the
// settings, its buttons performing their menu items, hidden and shown
// again, and its set-up dialog.

#include "ShellTestSupport.h"

#include "tvrx_cs/shell/SpeedPanelWindow.h"
#include "tvrx_cs/shell/model/SpeedPanel.h"

#include "client/SaveConfig.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace tvrx::test {
namespace {

// Drives the quick-access panel on a real main window whose client folder is a temporary one made
// for the test. The session is not started here, so each test calls ShowSpeedPanelAtStart itself,
// mostly after preparing menu items or settings that the panel is built from. Three states have to
// agree after a step: the object SpeedPanel returns (null while hidden), the check mark of
// PnlSpeed, and the SPEEDPANEL section of the settings. The last test goes through the set-up
// dialog, whose result ends in SpeedLayout and Chosen.
class SpeedPanelWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_form = std::make_unique<TForm512>(); // reads the client folder of marel.ini
        // Has to follow the construction of the form, which takes the folder from the ini and
        // would replace a path set earlier.
        Config().clientFolder = m_client.path();
    }
    void TearDown() override
    {
        // The window goes first, the reverse of SetUp. The temporary folder is a member declared
        // before the form, so it is still there while the form is destroyed.
        m_form.reset();
        ShellTest::TearDown();
    }
    // Makes a new settings object at each call, so a check after a toggle does not read through
    // one opened before it.
    TSaveConfig section() { return TSaveConfig::Create(DestWorkstation, "SPEEDPANEL"); }
    // Gives an empty list while there is no panel, so a size check fails cleanly instead of
    // following a null pointer. The tests index the list in the order of the panel's children.
    QList<QToolButton *> buttons()
    {
        return SpeedPanel(*m_form) ? SpeedPanel(*m_form)->Panel()->findChildren<QToolButton *>() : QList<QToolButton *>();
    }
    bool checked() { return m_form->menuItem("PnlSpeed")->isChecked(); }

    QTemporaryDir m_client;
    std::unique_ptr<TForm512> m_form;
};

TEST_F(SpeedPanelWindowTest, AFreshWorkstationShowsTheDefaultButtonsThatPerformTheirItems)
{
    m_form->menuItem("N28")->setEnabled(false); // refused by the rights before the panel is built
    ShowSpeedPanelAtStart(*m_form);
    ASSERT_TRUE(SpeedPanel(*m_form));
    EXPECT_TRUE(checked());
    const QList<QToolButton *> b = buttons();
    ASSERT_EQ(b.size(), 7);
    EXPECT_EQ(b[0]->objectName().toUpper(), "NVVOD");
    // Each button shows its whole caption, and has room for it.
    EXPECT_EQ(b[0]->text(), "Ввод накладных и\nсчетов");
    for (const QToolButton *button : b) {
        // The caption is broken into lines to fit the button; joined again with spaces it must
        // equal the tool tip, so no word is lost in the wrapping.
        EXPECT_EQ(button->text().split('\n').join(' '), button->toolTip().simplified());
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->toolTip().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->toolTip().toStdString();
        EXPECT_EQ(button->size(), b[0]->size());
    }
    EXPECT_EQ(b[0]->pos(), QPoint(5, 5)); // border 3 + bevel 2, columns
    // Buttons of a column follow each other without a gap: with a height of 40 the second one
    // starts at y = 45.
    EXPECT_EQ(b[1]->pos(), QPoint(5, 5 + b[0]->height()));
    EXPECT_FALSE(b[6]->isEnabled());
    // The name comes in lower case while the item is N28, so the lookup must ignore case. The menu
    // item itself stays disabled here; the call alone changes the button.
    UpdateSpeedButton(*m_form, "n28", true);
    EXPECT_TRUE(b[6]->isEnabled());

    // A click has to go through the menu action itself, once, so that whatever is connected to the
    // item runs as if chosen from the menu.
    int triggered = 0;
    QObject::connect(m_form->menuItem("N24"), &QAction::triggered, [&] { ++triggered; });
    b[5]->click();
    EXPECT_EQ(triggered, 1);
}

TEST_F(SpeedPanelWindowTest, HidingIsRememberedAndClosingWithThePanelShownShowsItAgain)
{
    ShowSpeedPanelAtStart(*m_form);
    ToggleSpeedPanel(*m_form); // hide: saved, SHOW off
    EXPECT_FALSE(SpeedPanel(*m_form));
    EXPECT_FALSE(checked());
    // Hiding writes the button list too, not just the SHOW flag: the default of 0 would come back
    // if COUNT had not been saved.
    EXPECT_EQ(section().ReadInteger("COUNT", 0), 7);
    ShowSpeedPanelAtStart(*m_form);
    EXPECT_FALSE(SpeedPanel(*m_form));

    ToggleSpeedPanel(*m_form);
    ASSERT_TRUE(SpeedPanel(*m_form));
    // The default is the opposite of the expected value, so true can only come from a stored key.
    EXPECT_TRUE(section().ReadBool("SHOW", false));
    SaveSpeedPanel(*m_form);                      // the main window closes
    EXPECT_TRUE(section().ReadBool("SHOW", true)); // erased with the section: shown next time
}

// The panel docks beside the windows' area: a column at its left, a row
// above it; a child window never lies under it.
TEST_F(SpeedPanelWindowTest, ThePanelDocksBesideTheWindowsArea)
{
    m_form->resize(1000, 700);
    m_form->show();
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal ? "a row" : "a column");
        // The direction is read when the panel is built, so it is written before the panel is
        // shown.
        section().WriteBool("GORIZ", horizontal);
        ShowSpeedPanelAtStart(*m_form);
        ASSERT_TRUE(SpeedPanel(*m_form));
        // Lets the pending layout run; the rectangles read below are not settled before that.
        QApplication::processEvents();
        QToolBar *bar = SpeedPanel(*m_form)->Bar();
        EXPECT_EQ(m_form->toolBarArea(bar), horizontal ? Qt::TopToolBarArea : Qt::LeftToolBarArea);
        // Both rectangles are brought into the window's coordinates, since each widget's own
        // position is relative to a different parent.
        const QRect area(m_form->mdiArea()->mapTo(m_form.get(), QPoint(0, 0)), m_form->mdiArea()->size());
        const QRect panel(SpeedPanel(*m_form)->Panel()->mapTo(m_form.get(), QPoint(0, 0)),
                          SpeedPanel(*m_form)->Panel()->size());
        EXPECT_FALSE(area.intersects(panel)) << "the panel covers the windows' area";
        EXPECT_TRUE(bar->geometry().contains(panel)) << "the panel is cut";
        // QRect::bottom() is top + height - 1: a row at y = 30 with a height of 40 ends at 69, and
        // an area starting at 70 passes.
        EXPECT_GE(horizontal ? area.top() : area.left(), horizontal ? panel.bottom() : panel.right());
        ToggleSpeedPanel(*m_form);
        EXPECT_FALSE(m_form->findChild<QToolBar *>("SpeedPanelBar")) << "hiding takes the bar away";
        // The toggle above stored SHOW as off; without this the next round would build no panel.
        section().WriteBool("SHOW", true);
    }
}

TEST_F(SpeedPanelWindowTest, ASavedListNamingNoItemGivesNoPanelWithoutAMessage)
{
    TSaveConfig s = section();
    s.WriteInteger("COUNT", 1);
    s.WriteString("SPEEDBUT0", "NoSuchItem");
    ShowSpeedPanelAtStart(*m_form);
    EXPECT_FALSE(SpeedPanel(*m_form));
    EXPECT_FALSE(checked());
    // Toggling from the hidden state tries to show the panel, finds no item again and leaves SHOW
    // off. The read with a default of true proves that the off value is stored.
    ToggleSpeedPanel(*m_form);
    EXPECT_FALSE(SpeedPanel(*m_form));
    EXPECT_FALSE(section().ReadBool("SHOW", true));
}

TEST_F(SpeedPanelWindowTest, TheDialogMovesSearchesAndBuildsTheChosenPanel)
{
    ShowSpeedPanelAtStart(*m_form);
    TListspeed dialog(*m_form, SpeedPanel(*m_form));
    ASSERT_EQ(dialog.DstList->count(), 7);
    EXPECT_EQ(dialog.DstList->item(0)->text(), "Ввод накладных и счетов");
    const int menuItems = dialog.SrcList->count();
    EXPECT_GT(menuItems, 100);

    // Two lines move in reverse order.
    dialog.SrcList->item(0)->setSelected(true);
    dialog.SrcList->item(2)->setSelected(true);
    // The texts are taken before the move, because including a line removes it from the source
    // list and shifts the rows after it.
    const QString first = dialog.SrcList->item(0)->text(), third = dialog.SrcList->item(2)->text();
    // Rows 0 to 6 are already filled, so the moved lines land at 7 and 8, the lower source line
    // first.
    dialog.IncludeBtnClick();
    EXPECT_EQ(dialog.DstList->item(7)->text(), third);
    EXPECT_EQ(dialog.DstList->item(8)->text(), first);
    EXPECT_EQ(dialog.SrcList->count(), menuItems - 2);

    // Down on the last line does nothing; up moves it.
    dialog.DstList->setCurrentRow(8);
    dialog.DoBtnClick();
    EXPECT_EQ(dialog.DstList->item(8)->text(), first);
    dialog.UpbtnClick();
    EXPECT_EQ(dialog.DstList->item(7)->text(), first);

    // The search finds the first line holding the text.
    dialog.BitBtn4Click();
    // The first click only opens the search and locks OK; the second click, with text entered,
    // runs it and closes the mode.
    EXPECT_TRUE(dialog.SearchMode());
    EXPECT_FALSE(dialog.OKBtn->isEnabled());
    // Four letters from inside the caption, in lower case: the match is by part of the text and
    // ignores case.
    dialog.EditSearch->setText(dialog.SrcList->item(0)->text().mid(1, 4).toLower());
    dialog.BitBtn4Click();
    EXPECT_FALSE(dialog.SearchMode());
    EXPECT_EQ(dialog.SrcList->currentRow(), 0);

    // Escape ends a search without a match.
    dialog.SrcList->setCurrentRow(5);
    dialog.BitBtn4Click();
    // This text would match row 0, so a current row still at 5 shows that Escape dropped the
    // search instead of running it.
    dialog.EditSearch->setText(dialog.SrcList->item(0)->text());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog.EditSearch, &escape);
    EXPECT_FALSE(dialog.SearchMode());
    EXPECT_TRUE(dialog.EditSearch->text().isEmpty());
    EXPECT_EQ(dialog.SrcList->currentRow(), 5);

    dialog.ExcAllBtnClick();
    EXPECT_EQ(dialog.DstList->count(), 0);
    EXPECT_FALSE(dialog.ExcludeBtn->isEnabled());
    // Lines still selected from the steps before would be included too, and Chosen would then hold
    // more than one.
    dialog.SrcList->clearSelection();
    dialog.SrcList->item(3)->setSelected(true);
    dialog.IncludeBtnClick();
    dialog.Horizontal->setChecked(true);
    dialog.SpinEditMaxRow->setValue(3); // not above 4: unchanged
    dialog.OKBtnClick();
    EXPECT_TRUE(SpeedLayout().horizontal);
    EXPECT_EQ(SpeedLayout().perRow, 20);
    ASSERT_EQ(dialog.Chosen().size(), 1);
}

} // namespace
} // namespace tvrx::test
