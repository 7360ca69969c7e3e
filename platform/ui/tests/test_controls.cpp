// The check-box group and the edit with a button.
#include "platform/ui/CheckGroup.h"
#include "platform/ui/XDBEdit.h"

#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace mrl::ui;

namespace {

// The state of each box in box order, to compare with the bits of ItemIndex.
QList<bool> checks(const TCheckGroup &g)
{
    QList<bool> c;
    for (int i = 0; i < g.ButtonCount(); ++i)
        c << g.GetItemChecked(i);
    return c;
}

TEST(CheckGroup, ItemIndexIsTheMaskOfTheBoxes)
{
    // Box i is bit i of the mask: 5 is 101 in binary and checks boxes 0 and 2. With three boxes,
    // clearing the unused bits cuts 255 to 7; without it the value keeps its high bits, although
    // only three boxes can show them.
    struct Case {
        bool clearUnused;
        quint32 set;
        quint32 kept;
        QList<bool> boxes;
    } cases[] = {
        {true, 255, 7, {true, true, true}},
        {false, 255, 255, {true, true, true}},
        {true, 5, 5, {true, false, true}},
        {true, 0, 0, {false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        TCheckGroup g;
        g.SetClearUnusedBits(c.clearUnused);
        g.SetItems({"Страна", "Регион", "Город"});
        g.SetItemIndex(c.set);
        EXPECT_EQ(g.ItemIndex(), c.kept);
        EXPECT_EQ(checks(g), c.boxes);
    }
}

TEST(CheckGroup, ClicksReportWhichBoxChanged)
{
    TCheckGroup g;
    g.SetItems({"a", "b", "c"});
    g.resize(200, 100);
    g.show();
    QList<int> clicked;
    QObject::connect(&g, &TCheckGroup::OnClick, [&] { clicked << g.LastClicked(); });

    g.SetItemIndex(6); // boxes 1 and 2 change
    // One signal comes for each box that changes, and -1 says that no click caused it.
    EXPECT_EQ(clicked, QList<int>({-1, -1}));
    clicked.clear();
    g.Button(2)->click();
    EXPECT_EQ(clicked, QList<int>({2}));
    // The click takes box 2 out of 6 (110 in binary), which leaves 2, box 1 alone.
    EXPECT_EQ(g.ItemIndex(), 2u);

    // New lines clear every check.
    g.SetItems({"x", "y", "z", "w"});
    EXPECT_EQ(g.ItemIndex(), 0u);
    EXPECT_EQ(checks(g), QList<bool>({false, false, false, false}));
}

TEST(CheckGroup, GroupThatCannotBeModifiedKeepsItsBoxes)
{
    // The group asks this virtual method before it lets a click through, so overriding it is
    // enough to lock the boxes.
    struct Locked : TCheckGroup {
        bool CanModify() const override { return false; }
    } g;
    g.SetItems({"a", "b"});
    g.resize(200, 100);
    g.show();
    QSignalSpy spy(&g, &TCheckGroup::OnClick);
    g.Button(0)->click();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(g.ItemIndex(), 0u);
    EXPECT_FALSE(g.GetItemChecked(0));
}

TEST(CheckGroup, ColumnsAreClampedAndBoxesFillColumnsTopDown)
{
    TCheckGroup g;
    g.SetColumns(0);
    EXPECT_EQ(g.Columns(), 1);
    g.SetColumns(20);
    EXPECT_EQ(g.Columns(), 16);

    // Eight boxes in three columns: three rows, box 7 in column 2, row 1.
    const QSize size(310, 100);
    // With these numbers a column is (310 - 10) / 3 = 100 wide and a row (100 - 10 - 5) / 3 = 28
    // high, in whole numbers. Box 7 is in column 7 / 3 = 2 and row 7 % 3 = 1, so its left edge is
    // 8 + 200 = 208.
    const int h = 10;
    const QRect r = CheckGroupBoxRect(7, 8, 3, size, h);
    const int columnWidth = (310 - 10) / 3;
    const int rowHeight = (100 - h - 5) / 3;
    EXPECT_EQ(r.left(), 8 + 2 * columnWidth);
    EXPECT_EQ(r.top(), CheckGroupBoxRect(0, 8, 3, size, h).top() + rowHeight);
    EXPECT_EQ(r.width(), columnWidth);
}

// --- edit with a button ------------------------------------------------------------

TEST(XDBEdit, CtrlEnterClicksOnlyAVisibleEnabledButton)
{
    struct Case {
        bool visible;
        bool enabled;
        bool clicks;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case &c : cases) {
        // Tells the cases apart in a failure message: 3 is visible and enabled, 1 only enabled, 2
        // only visible.
        SCOPED_TRACE(c.visible * 2 + c.enabled);
        TXDBEdit edit;
        edit.SetButtonVisible(c.visible);
        edit.SetButtonEnabled(c.enabled);
        QSignalSpy spy(&edit, &TXDBEdit::OnButtonClick);
        QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(spy.count(), c.clicks ? 1 : 0);
    }
}

TEST(XDBEdit, FocusOnClickEndsSilentlyWithoutTheFocus)
{
    TXDBEdit edit; // never shown: it cannot take the focus
    edit.SetButtonVisible(true);
    QSignalSpy spy(&edit, &TXDBEdit::OnButtonClick);
    edit.ButtonClick();
    EXPECT_EQ(spy.count(), 1);
    // From here on a click needs the focus first. The edit cannot get it, so the click ends
    // without a signal and the count stays at 1.
    edit.SetFocusOnClick(true);
    edit.ButtonClick();
    EXPECT_EQ(spy.count(), 1);
    // Disabling the edit disables its button.
    edit.setEnabled(false);
    EXPECT_FALSE(edit.ButtonEnabled());
}

TEST(XDBEdit, ShowsAndWritesTheFieldOfTheCurrentRecord)
{
    mrl::data::DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows());
    TXDBEdit edit;
    edit.SetDataField(&ds, "NAME");
    EXPECT_EQ(edit.text(), "ABC");
    ds.setCurrentRow(1);
    EXPECT_EQ(edit.text(), "XAB");

    edit.selectAll();
    QTest::keyClicks(&edit, "Town");
    // Escape drops the typed text, shows the field's value again and leaves the data set out of
    // edit mode.
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), "XAB");
    EXPECT_FALSE(ds.isEditing());

    edit.selectAll();
    QTest::keyClicks(&edit, "Town");
    // Emitted by hand, since the edit is not shown and no focus leaves it. The text goes into the
    // field and the data set stays in edit mode until post().
    emit edit.editingFinished();
    EXPECT_TRUE(ds.isEditing());
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "Town");
    ds.post();
    EXPECT_EQ(edit.text(), "Town");
}

} // namespace
