// The grey controls as the user keys them: a comma typed as a point, Enter
// and the arrows moving on, Escape bringing back the entry the combo box had
// when focused; the query combo box's entries and keys on both engines, its
// change event only when a reload drops the shown entry.

#include "orders/frame/GrayEdits.h"

#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QAbstractItemView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orders {
namespace {

struct Form {
    QWidget window;
    TGrayEdit *first = new TGrayEdit(&window);
    TGrayCombobox *combo = new TGrayCombobox(&window);
    TGrayEdit *last = new TGrayEdit(&window);
    Form()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(combo), static_cast<QWidget *>(last)})
            layout->addWidget(w);
        first->NextControl = combo;
        combo->NextControl = last;
        combo->PriorControl = first;
        last->PriorControl = combo;
        combo->addItems({"Срочно", "Обычно", "Не срочно"});
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(GrayEdits, TheEditTakesACommaAsAPointAndMovesOnWithTheKeys)
{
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
        TGrayEdit edit;
        edit.FReal = c.real;
        edit.ChMinusToBckSpc = c.minusErases;
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.shown) << c.typed.toStdString();
    }

    Form f;
    f.first->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.first->palette().color(QPalette::Base), QColor(Qt::white));
    QTest::keyClick(f.first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.combo);
    EXPECT_EQ(f.first->palette().color(QPalette::Base), f.first->PassiveColor);
    QTest::keyClick(f.combo, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.first);
    QTest::keyClick(f.first, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.combo);
}

TEST(GrayEdits, TheComboBoxRestoresItsEntryOnEscapeAndMovesOnEnterWhenClosed)
{
    Form f;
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
    f.combo->hidePopup();
    QTest::keyClick(f.combo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.last);
}

TEST(GrayEdits, SelectByTextMatchesByItsMode)
{
    TGrayCombobox combo;
    combo.addItems({"Не срочно", "Срочно", "Срочно очень"});
    struct Case {
        QString text;
        int mode;
        int selected; // -1: no match
    } cases[] = {
        {"Срочно", 0, 1}, {"срочно", 0, -1}, {" сро чно", 1, 1}, {"Сроч", 0, -1},
        {"Сроч", 2, 1},   {"не", 2, -1},     {"не", 3, 0},       {"Срочно очень", 0, 2},
    };
    for (const Case &c : cases) {
        combo.setCurrentIndex(-1);
        EXPECT_EQ(combo.SelectByText(c.text, c.mode), c.selected >= 0) << c.text.toStdString() << " " << c.mode;
        EXPECT_EQ(combo.currentIndex(), c.selected) << c.text.toStdString() << " " << c.mode;
    }
}

class DBGrayComboboxTest : public marel::testing::CompanyDbTest {};

TEST_P(DBGrayComboboxTest, EntriesAndKeysComeFromTheQueryAndAReloadKeepsTheShownOne)
{
    TDBGrayCombobox combo;
    combo.Connection = db();
    int changes = 0;
    combo.OnChange = [&] { ++changes; };
    combo.SQLQuery = "select 'Срочно', '1' union all select 'Обычно', '2' union all select 'Срочно', '3'";
    combo.LoadItems();
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(combo.SelectByKey("3"));
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_FALSE(combo.SelectByKey("7"));
    QString key = "none";
    combo.setCurrentIndex(1);
    combo.GetSelectedKey(key);
    EXPECT_EQ(key, "2");
    changes = 0;

    combo.LoadItems();
    EXPECT_EQ(combo.currentText(), "Обычно");
    EXPECT_EQ(changes, 0) << "the shown entry is still there";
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

    combo.FirstElement = "(все)";
    combo.SQLQuery = "select 'Обычно', '2'";
    combo.LoadItems();
    EXPECT_EQ(combo.itemText(0), "(все)");
    EXPECT_EQ(combo.Keys(), (QStringList{"FirstElement", "2"}));
}

MAREL_DB_ENGINES(DBGrayComboboxTest);

} // namespace
} // namespace orders
