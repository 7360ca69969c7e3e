// The grey controls as the user keys them: a comma typed as a point, Enter
// and the arrows moving on, Escape bringing back the entry the combo box had
// when focused; the query combo box's entries and keys on both engines, its
// change event only when a reload drops the shown entry; the title panel's
// heights, close and drag.

#include "orders/frame/GrayEdits.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Three linked controls in an active window: first leads to combo and combo to last, with the
// prior links running back. The first has no PriorControl and the last no NextControl. All three
// are children of window, which deletes them, so window must stay declared ahead of the pointers
// whose initialisers use it.
struct Form {
    QWidget window;
    TGrayEdit *first = new TGrayEdit(&window);
    TGrayCombobox *combo = new TGrayCombobox(&window);
    TGrayEdit *last = new TGrayEdit(&window);
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        // A braced list needs one element type. TGrayEdit and TGrayCombobox pointers differ, so
        // they are cast to QWidget first.
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(combo), static_cast<QWidget *>(last)})
            layout->addWidget(w);
        first->NextControl = combo;
        combo->NextControl = last;
        combo->PriorControl = first;
        last->PriorControl = combo;
        combo->addItems({"Срочно", "Обычно", "Не срочно"});
        window.show();
        window.activateWindow();
        // The focus checks need an active window: until there is one, QApplication::focusWidget()
        // does not report these controls. EXPECT is used because gtest's fatal assertions cannot
        // return from a constructor, so a failed wait is recorded and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(GrayEdits, TheEditTakesACommaAsAPointAndMovesOnWithTheKeys)
{
    // With real set, a typed comma is shown as a point; without it the comma stays. With
    // minusErases set, a minus removes the character before it: "125-" becomes "12". With it off
    // the minus is ordinary input, so "-3" keeps its sign.
    struct Case {
        bool real, minusErases;
        QString typed, shown;
    } cases[] = {
        {true, false, "12,5", "12.5"},
        {false, false, "12,5", "12,5"},
        {true, true, "125-", "12"},
        {true, false, "-3", "-3"},
    };
    for (const Case &c : cases) {
        // A new edit for each row, so neither text nor switches carry over from the row before.
        TGrayEdit edit;
        edit.FReal = c.real;
        edit.ChMinusToBckSpc = c.minusErases;
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.shown) << c.typed.toStdString();
    }

    Form f;
    f.first->setFocus();
    // Lets pending events be handled before the colour is read. The base is white while the edit
    // has the focus and goes back to PassiveColor once Enter has moved on.
    QApplication::processEvents();
    EXPECT_EQ(f.first->palette().color(QPalette::Base), QColor(Qt::white));
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.combo);
    EXPECT_EQ(f.first->palette().color(QPalette::Base), f.first->PassiveColor);
    // Up follows PriorControl from the combo box and Down follows NextControl from the edit. Down
    // on the combo box itself opens its list, as the next test shows, so the way forward from
    // there is Enter.
    QTest::keyClick(f.combo, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    QTest::keyClick(f.first, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.combo);
}

TEST(GrayEdits, TheComboBoxRestoresItsEntryOnEscapeAndMovesOnEnterWhenClosed)
{
    Form f;
    // Must come before setFocus, because Escape returns to the entry held at that moment. Here 1
    // is set, the focus arrives, 2 is set, and Escape goes back to 1 without giving up the focus.
    f.combo->setCurrentIndex(1);
    f.combo->setFocus();
    QApplication::processEvents();
    f.combo->setCurrentIndex(2);
    QTest::keyClick(f.combo, Qt::Key_Escape);
    EXPECT_EQ(f.combo->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f.combo);

    int inserts = 0;
    f.combo->OnInsert = [&] { ++inserts; };
    QTest::keyClick(f.combo, Qt::Key_Insert);
    EXPECT_EQ(inserts, 1);
    QTest::keyClick(f.combo, Qt::Key_Down);
    EXPECT_TRUE(f.combo->view()->isVisible()) << "Down opens the list";
    // Enter moves on to NextControl from a closed box, so the list that Down opened has to be shut
    // first.
    f.combo->hidePopup();
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.last);
}

TEST(GrayEdits, SelectByTextMatchesByItsMode)
{
    TGrayCombobox combo;
    combo.addItems({"Не срочно", "Срочно", "Срочно очень"});
    // Mode 0 wants the whole text with its case, so "срочно" and "Сроч" both fail. Mode 1
    // overlooks spaces and case: " сро чно" finds entry 1. Mode 2 takes the beginning of an entry
    // with its case: "Сроч" fits entries 1 and 2 and the first is chosen, while "не" fits none.
    // Mode 3 does the same without regard to case, so "не" finds "Не срочно".
    struct Case {
        QString text;
        int mode;
        int selected; // -1: no match
    } cases[] = {
        {"Срочно", 0, 1}, {"срочно", 0, -1}, {" сро чно", 1, 1}, {"Сроч", 0, -1},
        {"Сроч", 2, 1},   {"не", 2, -1},     {"не", 3, 0},       {"Срочно очень", 0, 2},
    };
    for (const Case &c : cases) {
        // Clears the choice of the row before; otherwise an index left by an earlier match could
        // be taken for the result of this one.
        combo.setCurrentIndex(-1);
        EXPECT_EQ(combo.SelectByText(c.text, c.mode), c.selected >= 0) << c.text.toStdString() << " " << c.mode;
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.text.toStdString() << " " << c.mode;
    }
}

TEST(WinPanel, HeightsAreKeptInTheirBoundsAndMinimisingGoesBetweenThem)
{
    // A minimum of 10 is raised to 18 and a maximum of 2000 lowered to 1600, while 30 and 120 are
    // kept as written. Writing 200 and then 150 leaves 100 and 150, so the minimum stays below the
    // maximum.
    struct Case {
        int minWritten, maxWritten;
        int minKept, maxKept;
    } cases[] = {{10, 2000, 18, 1600}, {30, 120, 30, 120}, {200, 150, 100, 150}};
    for (const Case &c : cases) {
        TWinPanel panel;
        // Both bounds are written before either is read, so the checks see what the pair ends as,
        // not what the first setter left behind.
        panel.setMinheight(c.minWritten);
        panel.setMaxHeight(c.maxWritten);
        EXPECT_EQ(panel.minheight(), c.minKept) << c.minWritten;
        EXPECT_EQ(panel.MaxHeight(), c.maxKept) << c.maxWritten;
    }
    TWinPanel panel;
    // Just the maximum is set, so 21 is the height the panel minimises to of its own accord and
    // 121 the one it returns to.
    panel.setMaxHeight(121);
    int minimised = 0, restored = 0;
    panel.OnMinimize = [&](TWinPanel &) { ++minimised; };
    panel.OnMaximize = [&](TWinPanel &) { ++restored; };
    panel.MinButton()->click();
    EXPECT_TRUE(panel.minimized());
    EXPECT_EQ(panel.height(), 21);
    // Restoring goes through the setter, not the button, and still calls OnMaximize once.
    panel.setMinimized(false);
    EXPECT_EQ(panel.height(), 121);
    EXPECT_EQ(minimised, 1);
    EXPECT_EQ(restored, 1);
}

TEST(WinPanel, CloseAsksTheHostAndDragMovesTheWindow)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *panel = new TWinPanel(&window);
    // The panel fills the width of its parent and is dragged by its title, but it is the parent
    // window that has to move, so the test compares window.pos() and not the panel's position.
    panel->CanMoveParent = true;
    panel->setGeometry(0, 0, 300, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QPoint before = window.pos();
    QTest::mousePress(panel->Title(), Qt::LeftButton, {}, QPoint(40, 5));
    // Built by hand to state the buttons exactly: a move has no button of its own, hence NoButton,
    // but the left one is held. The global point is taken while the window is still in its old
    // place. From (40, 5) to (70, 25) the pointer travels 30 across and 20 down, and the window
    // must follow by the same amount.
    QMouseEvent move(QEvent::MouseMove, QPointF(70, 25), panel->Title()->mapToGlobal(QPointF(70, 25)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(panel->Title(), &move);
    QTest::mouseRelease(panel->Title(), Qt::LeftButton, {}, QPoint(70, 25));
    EXPECT_EQ(window.pos() - before, QPoint(30, 20));

    // The handler answers through the reference: setting action to 0 keeps the window open. With
    // no handler the same click closes it.
    panel->OnClose = [](TWinPanel &, int &action) { action = 0; };
    panel->CloseButton()->click();
    EXPECT_TRUE(window.isVisible()) << "the host kept it open";
    panel->OnClose = nullptr;
    panel->CloseButton()->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(WinPanel, RidgesFlankTheTitleTextClearOfTheButtons)
{
    TWinPanel panel;
    panel.resize(300, 100);
    panel.setCaption("Поиск");
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Measured in the font the title is expected to use; with another font the two limits below
    // would no longer describe the text.
    const int textWidth = QFontMetrics(QFont("MS Sans Serif", 10)).horizontalAdvance(QString("Поиск"));
    // The text is centred on x = 150, the middle of a panel 300 wide. A text 40 wide, for example,
    // would run from 130 to 170.
    const int textLeft = 2 + 148 - textWidth / 2, textRight = 2 + 148 + textWidth / 2;
    // Reads the geometry afresh at each call, so the same lambda serves after the options, caption
    // or size have changed.
    const auto ridge = [&](int n) { return panel.Ridge(n)->geometry(); };
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(panel.Ridge(n)->isHidden());
        EXPECT_EQ(panel.Ridge(n)->objectName(), QString("bvl%1").arg(n));
        EXPECT_EQ(ridge(n).height(), 3);
        EXPECT_GT(ridge(n).width(), 0);
        EXPECT_LT(ridge(n).bottom(), panel.minheight()) << "inside the title bar";
    }
    // Ridges 1 and 3 lie between the text and the close button, 2 and 4 between the minimise
    // button and the text. 1 and 2 share the upper line, 3 and 4 the lower one.
    for (int n : {1, 3}) {
        EXPECT_GT(ridge(n).left(), textRight) << n;
        EXPECT_LT(ridge(n).right(), panel.CloseButton()->geometry().left()) << n;
    }
    for (int n : {2, 4}) {
        EXPECT_LT(ridge(n).right(), textLeft) << n;
        EXPECT_GT(ridge(n).left(), panel.MinButton()->geometry().right()) << n;
    }
    EXPECT_EQ(ridge(1).top(), ridge(2).top());
    EXPECT_EQ(ridge(3).top(), ridge(4).top());
    EXPECT_GT(ridge(3).top(), ridge(1).bottom());

    // Without the close button the right pair reaches over its place.
    const int withClose = ridge(1).width();
    panel.setOptions(TWinPanel::wpMac);
    // The right pair gains the button's width and a gap of 3.
    EXPECT_EQ(ridge(1).width(), withClose + panel.CloseButton()->width() + 3);
    EXPECT_EQ(ridge(2).width(), ridge(4).width());
    // A longer title, or a narrower panel, shortens them.
    const int left = ridge(2).width();
    panel.setCaption("Поиск по всем колонкам");
    EXPECT_LT(ridge(2).width(), left);
    panel.setCaption("Поиск");
    panel.resize(200, 100);
    // Gives the event loop time to deal with the resize before the widths are read.
    QTest::qWait(10);
    EXPECT_LT(ridge(2).width(), left);
    panel.setOptions(TWinPanel::wpCloseBtn);
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(panel.Ridge(n)->isHidden()) << n;
}

// Supplies db(); the tests are parametrised so that they can run on more than one engine.
class DBGrayComboboxTest : public marel::testing::CompanyDbTest {};

TEST_P(DBGrayComboboxTest, EntriesAndKeysComeFromTheQueryAndAReloadKeepsTheShownOne)
{
    TDBGrayCombobox combo;
    combo.Connection = db();
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    // The first column is the entry's text, the second its key. "Срочно" comes twice, with keys 1
    // and 3, so only the key can tell the two apart: key 3 must give index 2, not 0.
    combo.SQLQuery = "select 'Срочно', '1' union all select 'Обычно', '2' union all select 'Срочно', '3'";
    combo.LoadItems();
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(combo.SelectByKey("3"));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_FALSE(combo.SelectByKey("7"));
    // A marker value: it shows whether GetSelectedKey wrote to its argument.
    QString key = "none";
    combo.setCurrentIndex(1);
    combo.GetSelectedKey(key);
    EXPECT_EQ(key, "2");
    // The selections above may have counted as changes, so the count starts again before the
    // reloads.
    changes = 0;

    combo.LoadItems();
    EXPECT_EQ(combo.currentText(), "Обычно");
    EXPECT_EQ(changes, 0) << "the shown entry is still there";
    // "Обычно", the shown entry, is missing from this result, so the reload must report one
    // change.
    combo.SQLQuery = "select 'Срочно', '1'";
    combo.LoadItems();
    EXPECT_EQ(changes, 1) << "the shown entry went";

    // One column: entries without keys, the key left as it was.
    combo.SQLQuery = "select 'Срочно'";
    combo.LoadItems();
    combo.setCurrentIndex(0);
    key = "none";
    combo.GetSelectedKey(key);
    EXPECT_EQ(key, "none");

    // FirstElement is put above the query's rows and takes the key "FirstElement", which keeps
    // Keys() in step with the entries: index 0 is "(все)", index 1 has key 2.
    combo.FirstElement = "(все)";
    combo.SQLQuery = "select 'Обычно', '2'";
    combo.LoadItems();
    EXPECT_EQ(combo.itemText(0), "(все)");
    EXPECT_EQ(combo.Keys(), (QStringList{"FirstElement", "2"}));
}

// TEST_P bodies run only through an instantiation, which this supplies for the engines.
MAREL_DB_ENGINES(DBGrayComboboxTest);

} // namespace
} // namespace orders
