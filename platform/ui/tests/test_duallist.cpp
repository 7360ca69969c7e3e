/*
 * Checks how columns are shared between a left list of hidden ones and a right list of visible
 * ones, and what the choice does to a data set. A TDualListState is filled from the fields, items
 * are moved by index, and the tests read back captions or the order of the fields. The data set
 * takes the result from ApplyColumns, or from accept() in the dialog. Indexes refer to a list as
 * it stands at that call, so the order of the moves matters.
 */
#include "platform/ui/DualList.h"

#include "platform/data/Field.h"
#include "platform/ui/tests/Fixtures.h"

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mrl::ui;
using mrl::data::DataSet;
using mrl::data::Field;

namespace {

QStringList captions(const QList<TDualListItem> &items)
{
    QStringList c;
    for (const TDualListItem &i : items)
        c << i.caption;
    return c;
}

QStringList fieldOrder(const DataSet &ds, bool visibleOnly)
{
    QStringList names;
    for (const Field *f : ds.fields())
        if (!visibleOnly || f->isVisible())
            names << f->name();
    return names;
}

class DualListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::openOver(ds, fixtures::fiveRows());
        ds.fieldByName("ID").setDisplayLabel("Код");
        ds.fieldByName("NAME").setDisplayLabel("Название");
        ds.fieldByName("FLAG").setDisplayLabel("Отметка");
        ds.fieldByName("PRICE").setDisplayLabel("Цена");
        ds.fieldByName("FLAG").setVisible(false);
        ds.fieldByName("ID").setTag(-1);
        // ID is visible, so its absence from the right list can come from the negative tag alone.
        ds.fieldByName("ID").setVisible(true);
        state.FillColumns(ds);
    }
    DataSet ds;
    TDualListState state;
};

TEST_F(DualListTest, FillsHiddenAndVisibleListsWithoutNegativeTags)
{
    EXPECT_EQ(captions(state.Left()), QStringList({"Отметка"}));
    EXPECT_EQ(captions(state.Right()), QStringList({"Название", "Цена"}));
}

TEST_F(DualListTest, MovesAndOrdersItems)
{
    state.ExcludeAll();
    // The left list is sorted by caption, not appended to: Название, moved last from the right,
    // stands before Отметка.
    EXPECT_EQ(captions(state.Left()), QStringList({"Название", "Отметка", "Цена"}));
    EXPECT_FALSE(state.ColumnsAdded());
    // Several selected items arrive in reverse order; the selection stays
    // at the first selected position, or the last item when shorter.
    EXPECT_EQ(state.Include({0, 2}), QList<int>({0}));
    EXPECT_EQ(captions(state.Right()), QStringList({"Цена", "Название"}));
    EXPECT_TRUE(state.ColumnsAdded());
    // The left list is now empty, so there is no position left to select.
    EXPECT_EQ(state.Include({0}), QList<int>());
    EXPECT_EQ(captions(state.Right()), QStringList({"Цена", "Название", "Отметка"}));

    EXPECT_EQ(state.MoveUp({2}), QList<int>({1}));
    // Item 1 stays too, though there is a place above it: the selected item 0 is blocked, and the
    // pair keeps its order. The next call therefore still finds Цена at 0.
    EXPECT_EQ(state.MoveUp({0, 1}), QList<int>({0, 1})); // the first item cannot go up
    EXPECT_EQ(state.MoveDown({0}), QList<int>({1}));
    EXPECT_EQ(captions(state.Right()), QStringList({"Отметка", "Цена", "Название"}));
    // Цена leaves position 1 and Название moves up into it, so 1 is returned as the new selection.
    EXPECT_EQ(state.Exclude({1}), QList<int>({1}));
    EXPECT_EQ(captions(state.Left()), QStringList({"Цена"}));
}

TEST_F(DualListTest, OkShowsTheRightListAndHidesTheRestBehindIt)
{
    state.Include({0});
    ASSERT_TRUE(state.SetCaption(true, 0, "Наименование"));
    // An empty caption is refused and the one set before stays, as the last check of the label
    // shows.
    EXPECT_FALSE(state.SetCaption(true, 0, ""));
    state.Exclude({1}); // Цена
    state.ApplyColumns(ds);
    EXPECT_EQ(fieldOrder(ds, true), QStringList({"NAME", "FLAG"}));
    // The negative tag stays hidden, and the hidden fields follow the
    // visible ones in the alphabetical order of their captions.
    EXPECT_EQ(fieldOrder(ds, false), QStringList({"NAME", "FLAG", "ID", "PRICE"}));
    EXPECT_EQ(ds.fieldByName("NAME").displayLabel(), "Наименование");
}

TEST_F(DualListTest, FindsByCaptionOrByFieldName)
{
    state.ExcludeAll();
    // Part of a caption is enough and case is ignored: ЦЕН finds Цена at 2. With the last argument
    // true the field name is searched instead.
    EXPECT_EQ(state.Find(false, "ЦЕН", false), 2);
    EXPECT_EQ(state.Find(false, "flag", true), 1);
    EXPECT_EQ(state.Find(false, "нет такого", false), -1);
}

TEST_F(DualListTest, SortModeOffersTableColumnsAndMarksDescending)
{
    ds.fieldByName("PRICE").setOrigin("", "");
    TDualListState sort;
    // A leading minus marks a descending key. FLAG is offered although it is hidden: visibility
    // does not matter for sorting.
    sort.FillSort(ds, {{"-Название", &ds.fieldByName("NAME")}});
    EXPECT_EQ(captions(sort.Left()), QStringList({"Отметка"})); // no origin: PRICE; negative tag: ID
    sort.Include({0}, true);
    EXPECT_EQ(captions(sort.Right()), QStringList({"-Название", "-Отметка"}));
    // Going back to the left, the item loses its minus, so the direction belongs to its place in
    // the sort list.
    sort.Exclude({0});
    EXPECT_EQ(captions(sort.Left()), QStringList({"Название"}));
}

TEST_F(DualListTest, DialogMovesTheSelectedItemsAndAppliesOnOk)
{
    TDualListDlg dlg;
    dlg.SetColumnMode(ds);
    QPushButton *include = nullptr;
    // The button is found by its text, so a new text on it would stop the test at the assertion
    // below.
    for (QPushButton *b : dlg.findChildren<QPushButton *>())
        if (b->text() == ">")
            include = b;
    ASSERT_NE(include, nullptr);
    dlg.SrcList()->item(0)->setSelected(true);
    include->click();
    EXPECT_EQ(dlg.DstList()->count(), 3);
    EXPECT_EQ(dlg.SrcList()->count(), 0);
    EXPECT_FALSE(include->isEnabled());
    dlg.accept();
    EXPECT_EQ(fieldOrder(ds, true), QStringList({"NAME", "PRICE", "FLAG"}));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

} // namespace

namespace {

TEST(RegisterDualList, TheHiddenListKeepsTheColumnsOrderAndOkWantsAVisibleColumn)
{
    DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows());
    ds.fieldByName("ID").setTag(-1);
    ds.fieldByName("NAME").setDisplayLabel("Ящик");
    ds.fieldByName("FLAG").setDisplayLabel("Флаг");
    ds.fieldByName("FLAG").setVisible(false);
    ds.fieldByName("PRICE").setDisplayLabel("Альфа");
    // Both passes fill a new state from the same data set and apply nothing to it, so the second
    // starts as the first did.
    for (bool keep : {false, true}) {
        TDualListState state;
        state.SetKeepColumnOrder(keep);
        state.FillColumns(ds);
        EXPECT_EQ(captions(state.Right()), QStringList({"Ящик", "Альфа"}));
        state.Exclude({1});
        // Альфа is moved behind Флаг when the order is kept, and sorted before it when not.
        EXPECT_EQ(captions(state.Left()), keep ? QStringList({"Флаг", "Альфа"}) : QStringList({"Альфа", "Флаг"}));
        state.ExcludeAll();
        EXPECT_EQ(state.ApplyRefusal().isEmpty(), !keep);
        if (keep) {
            EXPECT_EQ(state.ApplyRefusal(), "В видимых данных должна быть хотя бы одна колонка.");
            // Kept order means the order of moving: Ящик was the first visible column, yet it
            // comes last because it was moved last.
            EXPECT_EQ(captions(state.Left()), QStringList({"Флаг", "Альфа", "Ящик"}));
        }
    }
    TDualListState state;
    state.SetKeepColumnOrder(true);
    state.FillColumns(ds);
    QTemporaryDir dir;
    const QString path = dir.path() + "/visible.txt";
    ASSERT_TRUE(state.SaveVisible(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One caption per line in UTF-8, with a line end after the last one too.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "Ящик\nАльфа\n");
    EXPECT_FALSE(state.SaveVisible(dir.path() + "/no/such/folder/x.txt"));
}

} // namespace
