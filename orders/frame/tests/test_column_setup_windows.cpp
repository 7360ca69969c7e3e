// The column setup as the user works it: the buttons the host's rights
// allow, a column added, changed and deleted and the layout stored on
// "Сохранить" only; groups made and filled, stored in the layout file.

#include "orders/frame/GrayDBGrid.h"
#include "orders/frame/GrayGridColumnSetup.h"
#include "orders/frame/model/GrayGridSetup.h"

#include "clientui/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"
#include "testing/QStringPrinter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orders {
namespace {

// Runs the column list, the column editor and the group window over a grid on five records, and
// checks the lists, the stored values and the fields. The fixture plays the host: the grid's two
// callbacks work on one map, so an empty map proves that nothing was stored. No window waits for a
// user: a runner is set before the click that opens one, and message boxes are noted and answered
// with the current answer. The layout below is loaded in SetUp, so each test starts from NAME and
// PRICE.
const QString kLayout = QStringLiteral(R"([columns]|"Наименование","NAME","120","1","Arial","8","$80000008","204","1","0","")"
                                       R"(|"Цена","PRICE","60","1","Arial","8","$80000008","204","3","0","0.00")");

class ColumnSetupWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Set before the grid first loads, so that layout files go to the temporary folder and
        // leave with it.
        qputenv("MAREL_APPDATA_DIR", home.path().toLocal8Bit());
        mrl::ui::fixtures::openOver(ds, mrl::ui::fixtures::fiveRows());
        // The title, the name given to Reloadsettings and this object name make up the layout
        // file's key, here "ColumnSetupTest_fTest_G_Test_Grp" for the groups.
        grid.setObjectName("G_Test");
        grid.ApplicationTitle = "ColumnSetupTest";
        grid.setDataSet(&ds);
        grid.OnSaveColumnsInfo = [this](TGrayDBGrid &, const QString &k, const QString &v) { stored[k] = v; };
        grid.OnGetColumnsInfo = [this](TGrayDBGrid &, const QString &k, QString &v) {
            v = stored.value(k);
            // False tells the grid that the host holds nothing under the key; the map starts
            // empty, so the first load falls back to kLayout.
            return stored.contains(k);
        };
        grid.Reloadsettings("fTest", kLayout);
        // The answer is read when a box opens, so a test can change it between two clicks.
        previousBox = tvrx::SetMessageResponder([this](const tvrx::TMessageRequest &r) {
            boxes << r.caption + ": " + r.text;
            return answer;
        });
    }
    void TearDown() override
    {
        // The responder captures the fixture and must be taken off before the fixture is
        // destroyed.
        tvrx::SetMessageResponder(previousBox);
        tvrx::SetModalRunner(previousRunner);
        qunsetenv("MAREL_APPDATA_DIR");
    }
    // The next modal window is worked by Work and closed as it leaves it.
    void onModal(std::function<void(QDialog &)> work)
    {
        previousRunner = tvrx::SetModalRunner([this, work](QDialog &d) {
            // The former runner comes back before work runs, so this one serves a single window
            // and does not catch a window opened from within work.
            tvrx::SetModalRunner(previousRunner);
            work(d);
            // This is what accept or reject left; a dialog that work never ends counts as
            // rejected, the initial result of a QDialog.
            return d.result();
        });
    }
    static QStringList lines(const QListWidget &list)
    {
        QStringList out;
        // A ticked item " Цена, руб." gives " Цена, руб.+"; the leading blank belongs to the
        // item's own text.
        for (int i = 0; i < list.count(); ++i)
            out << list.item(i)->text() + (list.item(i)->checkState() == Qt::Checked ? "+" : "-");
        return out;
    }

    QTemporaryDir home;
    QMap<QString, QString> stored; // the grid stores into it as it goes
    // Declared before the grid and so destroyed after it, as the grid is given a pointer to this
    // set.
    mrl::data::DataSet ds;
    TGrayDBGrid grid;
    QStringList boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    tvrx::TMessageResponder previousBox;
    tvrx::TModalRunner previousRunner;
};

TEST_F(ColumnSetupWindows, TheHostsRightsDecideTheButtons)
{
    // 127 and 255 differ only in the bit 128, and the groups button appears with it. 16 alone is
    // enough to change a column but not to add or delete one.
    struct Case {
        std::optional<int> rights; // none: the host does not answer
        bool add, change, remove, groups;
    } cases[] = {
        {std::nullopt, false, false, false, false},
        {16, false, true, false, false},
        {127, true, true, true, false},
        {255, true, true, true, true},
    };
    for (const Case &c : cases) {
        // The grid is shared by the cases, so the previous callback has to go, or a case without
        // an answer would inherit it.
        grid.OnGetEditRights = nullptr;
        if (c.rights)
            grid.OnGetEditRights = [r = *c.rights](TGrayDBGrid &) { return r; };
        TGrayDBGrid2ColSetup_ list(grid);
        SCOPED_TRACE(c.rights.value_or(-1));
        // The window is never shown, so isVisible would be false for every button; isHidden tells
        // which ones were hidden on purpose.
        EXPECT_EQ(!list.Button(1)->isHidden(), c.add);
        EXPECT_EQ(!list.Button(2)->isHidden(), c.change);
        EXPECT_EQ(!list.Button(3)->isHidden(), c.remove);
        EXPECT_EQ(!list.Button(6)->isHidden(), c.groups);
        // Buttons 4 and 5 stay whatever the rights, even when the host does not answer.
        EXPECT_FALSE(list.Button(4)->isHidden());
        EXPECT_FALSE(list.Button(5)->isHidden());
    }
}

TEST_F(ColumnSetupWindows, ColumnsAddedChangedAndDeletedAreStoredOnSaveOnly)
{
    grid.OnGetEditRights = [](TGrayDBGrid &) { return 127; };
    ds.fieldByName("PRICE").setDisplayLabel("Цена, руб."); // as the grid shows it now
    TGrayDBGrid2ColSetup_ list(grid);
    EXPECT_EQ(lines(*list.List()), (QStringList{" Наименование+", " Цена, руб.+"}));

    // Added without ticking its box: described but hidden.
    onModal([](QDialog &d) {
        auto &editor = static_cast<TgrayeditsCS1_ &>(d);
        EXPECT_EQ(editor.FieldList()->count(), 2) << "only the fields no column shows";
        // A "[" would end the stored value there.
        for (int i = 0; i < editor.FontList()->count(); ++i)
            EXPECT_FALSE(editor.FontList()->itemText(i).contains('[')) << editor.FontList()->itemText(i).toStdString();
        editor.CaptionEdit()->setText("Отметка");
        editor.FieldList()->setCurrentText("FLAG");
        editor.StyleList()->setCurrentIndex(1);
        EXPECT_TRUE(editor.BitBtn4Click());
    });
    list.BitBtn1Click();
    EXPECT_EQ(lines(*list.List()), (QStringList{" Наименование+", " Цена, руб.+", " Отметка-"}));

    // A change keeps the width and the tick.
    list.List()->setCurrentRow(0);
    onModal([](QDialog &d) {
        auto &editor = static_cast<TgrayeditsCS1_ &>(d);
        EXPECT_EQ(editor.FieldList()->currentText(), "NAME");
        EXPECT_EQ(editor.CharsetList()->currentIndex(), 0);
        editor.CaptionEdit()->setText("Название");
        // The number is the button's id in the group, and the same 2 is stored as the alignment.
        editor.Alignment()->button(2)->click();
        editor.SizeList()->setCurrentText("10");
        EXPECT_TRUE(editor.BitBtn4Click());
    });
    list.BitBtn2Click();
    EXPECT_TRUE(stored.isEmpty()) << "nothing is stored before \"Сохранить\"";

    // Deleting asks first; cancelled, the column stays.
    list.List()->setCurrentRow(1);
    answer = QMessageBox::Cancel;
    list.BitBtn3Click();
    EXPECT_EQ(list.List()->count(), 3);
    answer = QMessageBox::Ok;
    // The cancelled click left row 1 current, so this one deletes the same column without choosing
    // it again.
    list.BitBtn3Click();
    EXPECT_EQ(lines(*list.List()), (QStringList{" Название+", " Отметка-"}));
    EXPECT_EQ(boxes, (QStringList{"Удаление колонки: Удалить колонку ?", "Удаление колонки: Удалить колонку ?"}));

    list.BitBtn4Click();
    const auto saved = ReadColumnsValue(stored.value("fTest"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].Caption, "Название");
    // The editor was not given a width, so the 120 of kLayout must survive the change.
    EXPECT_EQ(saved[0].Width, 120);
    EXPECT_EQ(saved[0].FontSize, 10);
    EXPECT_EQ(saved[0].Alignment, 2);
    EXPECT_EQ(saved[1].FieldName, "FLAG");
    // No width was entered for the added column either; 60 is what it starts with.
    EXPECT_EQ(saved[1].Width, 60);
    EXPECT_EQ(saved[1].Style, 1);
    EXPECT_FALSE(saved[1].Visible);
    // The grid shows the stored layout at once.
    EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Название");
    // A column deleted from the layout hides its field; the data set keeps the field itself.
    EXPECT_FALSE(ds.fieldByName("PRICE").isVisible());
    EXPECT_FALSE(ds.fieldByName("FLAG").isVisible());
    EXPECT_TRUE(grid.columnOptions("FLAG").CheckBox);
}

TEST_F(ColumnSetupWindows, AnUnfilledColumnIsRefusedAndNothingChanges)
{
    grid.OnGetEditRights = [](TGrayDBGrid &) { return 127; };
    const auto before = ReadColumnsValue(grid.GetColumnData());
    // With 1 and no column (-1) the editor adds; the next test passes 0 and a column's position to
    // change that one.
    TgrayeditsCS1_ editor(grid, before, 1, -1, 127);
    editor.FieldList()->setCurrentText("FLAG");
    EXPECT_FALSE(editor.BitBtn4Click());
    editor.CaptionEdit()->setText("Отметка");
    editor.SizeList()->setCurrentText("крупный");
    EXPECT_FALSE(editor.BitBtn4Click());
    // One box for each refused click: first the caption is empty, then it is filled but "крупный"
    // is no number.
    EXPECT_EQ(boxes, (QStringList{"Ошибка ввода: Не задан заголовок столбца", "Ошибка ввода: Не задан размер шрифта"}));
    EXPECT_FALSE(editor.Saved());
    EXPECT_EQ(editor.Columns(), before);
}

TEST_F(ColumnSetupWindows, ChangeModeShowsOnlyTheAllowedRows)
{
    const auto columns = ReadColumnsValue(grid.GetColumnData());
    // Position 1 is PRICE, which is why the format "0.00" is expected below.
    TgrayeditsCS1_ editor(grid, columns, 0, 1, crCaption | crFontSize);
    // isVisible is true only inside a shown window, so without this the checks for visible rows
    // would fail.
    editor.show();
    EXPECT_TRUE(editor.CaptionEdit()->isVisible());
    EXPECT_TRUE(editor.SizeList()->isVisible());
    EXPECT_TRUE(editor.FormatEdit()->isVisible());
    EXPECT_EQ(editor.FormatEdit()->text(), "0.00");
    for (QWidget *hidden : {static_cast<QWidget *>(editor.FieldList()), static_cast<QWidget *>(editor.StyleList()),
                            static_cast<QWidget *>(editor.FontList()), static_cast<QWidget *>(editor.CharsetList()),
                            static_cast<QWidget *>(editor.Sample())})
        EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
}

TEST_F(ColumnSetupWindows, GroupsAreMadeFilledAndStoredInTheLayoutFile)
{
    TGrayDBgridGroupSetup_ setup(grid);
    EXPECT_EQ(setup.List1()->count(), 0) << "no group chosen";
    onModal([](QDialog &d) {
        static_cast<TDBGGrpSetNewGrp_ &>(d).NameEdit()->setText("Цены");
        d.accept();
    });
    setup.BitBtn1Click();
    onModal([](QDialog &d) { d.reject(); });
    setup.BitBtn1Click();
    onModal([](QDialog &d) {
        // "|" ends a group in the stored text, so a name holding it could not be read back.
        static_cast<TDBGGrpSetNewGrp_ &>(d).NameEdit()->setText("Цены|опт");
        d.accept();
    });
    setup.BitBtn1Click();
    // Three clicks leave one box: the accepted name and the cancelled window raise none.
    EXPECT_EQ(boxes, QStringList{"Ошибка ввода: Название группы не может содержать \"|\""});
    EXPECT_EQ(setup.Grps()->count(), 1);
    EXPECT_EQ(setup.Grps()->currentText(), "Цены");
    ASSERT_EQ(setup.List1()->count(), 2);
    // A double click moves the column from the free ones to the group's; row 1 is PRICE, so NAME
    // remains.
    setup.list1DblClick(1);
    EXPECT_EQ(setup.List2()->item(0)->text(), "PRICE");
    EXPECT_EQ(setup.List1()->count(), 1);
    setup.BitBtn4Click();

    ASSERT_EQ(grid.Groups().size(), 1u);
    EXPECT_TRUE(grid.Groups()[0].Holds("PRICE"));
    EXPECT_EQ(ReadGroupsValue(ReadScnValue(grid.ScnFile(), "ColumnSetupTest_fTest_G_Test_Grp", false))[0].Name, "Цены");
    // Read-only members, and the columns themselves untouched.
    EXPECT_TRUE(grid.columnOptions("PRICE").ReadOnly);
    EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Наименование");
    EXPECT_TRUE(stored.isEmpty()) << "groups go to the layout file, not to the host's store";

    // A new window starts from the groups the grid now holds, not from the first window's lists.
    TGrayDBgridGroupSetup_ again(grid);
    again.Grps()->setCurrentIndex(0);
    again.list2DblClick(0);
    EXPECT_EQ(again.List1()->count(), 2);
    answer = QMessageBox::Cancel;
    again.BitBtn3Click();
    EXPECT_EQ(again.Grps()->count(), 1);
    answer = QMessageBox::Ok;
    again.Grps()->setCurrentIndex(0);
    again.BitBtn3Click();
    EXPECT_EQ(again.Grps()->count(), 0);
    // Saving the empty set also lifts the lock that the group had put on PRICE.
    again.BitBtn4Click();
    EXPECT_TRUE(grid.Groups().empty());
    EXPECT_FALSE(grid.columnOptions("PRICE").ReadOnly);
}

} // namespace
} // namespace orders
