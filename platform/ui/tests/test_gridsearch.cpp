#include "platform/ui/GridSearch.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/tests/Fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mrl::ui;
using mrl::data::DataSet;

namespace {

TEST(GridSearch, FindsByModeOnUpperCasedDisplayText)
{
    DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows()); // ABC, XAB, AB, Б, abd
    const mrl::data::Field &name = ds.fieldByName("NAME");
    struct Case {
        const char *text;
        int mode;
        int from;
        int row;
    } cases[] = {
        {"AB", smStart, 0, 0}, {"AB", smStart, 1, 2}, {"AB", smStart, 3, 4},
        {"AB", smContains, 1, 1}, {"AB", smEquals, 0, 2}, {"ABD", smEquals, 0, 4},
        {"Б", smEquals, 0, 3}, {"ZZ", smContains, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindGridRow(ds, name, c.text, c.mode, c.from), c.row) << c.text << " " << c.mode;
    EXPECT_EQ(ds.currentRow(), 0);
}

class SearchFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::openOver(ds, fixtures::table({{1, "ABC"}, {2, "XAB"}, {3, "AB"}}));
        grid.setDataSet(&ds);
        grid.setSelectedField(&ds.fieldByName("NAME"));
        form.SetGrid(&grid);
        form.OnNotFound = [this] { ++notFound; };
    }
    DataSet ds;
    DataGrid grid;
    TI_SearchFrm form;
    int notFound = 0;
};

TEST_F(SearchFormTest, SearchesOnAndReportsTheEnd)
{
    EXPECT_EQ(form.SearchField(), &ds.fieldByName("NAME"));
    EXPECT_FALSE(form.BitBtnS()->isEnabled());
    form.MaskEdit1()->setText("AB");
    EXPECT_TRUE(form.BitBtnS()->isEnabled());

    EXPECT_TRUE(form.Search());
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "ABC");
    EXPECT_EQ(form.BitBtnS()->text(), "След.поиск");
    EXPECT_TRUE(form.Search());
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "AB");
    EXPECT_FALSE(form.Search());
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "AB");

    // A cleared edit starts the next search from the first record again.
    form.MaskEdit1()->clear();
    EXPECT_EQ(form.BitBtnS()->text(), "Искать");
    form.MaskEdit1()->setText("AB");
    form.SetMode(smEquals);
    EXPECT_TRUE(form.Search());
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
}

TEST(SearchQuestion, UsesTheFirstFieldWhenTheNamedOneIsMissing)
{
    DataSet ds;
    fixtures::openOver(ds, fixtures::fiveRows());
    TI_SearchFrm form;
    form.PrepareQuestion(&ds, "x", "NOSUCH", smContains);
    QString value, field = "NOSUCH";
    int mode = 0;
    form.ReadAnswer(value, field, mode);
    EXPECT_EQ(field, "ID");
    EXPECT_EQ(value, "x");
    EXPECT_EQ(mode, smContains);

    QComboBox combo;
    combo.addItems({"a", "b", "c"});
    TI_SearchFrm question;
    question.PrepareQuestion(&combo, "", "", smStart);
    question.ComboBoxCol()->setCurrentIndex(2);
    question.ReadAnswer(value, field, mode);
    EXPECT_EQ(combo.currentIndex(), 2);
}

} // namespace
