/*
 * Checks the grid search from the bare row scan up to the search form. The first tests run tables
 * of cases through the search functions over in-memory rows and expect the current row to stay
 * where it was. The quick search then moves that row, so its calls build on one another. The form
 * tests work through a bound grid, where the edit text, the button caption and the not-found
 * callback change from one search to the next. Row numbers count from 0.
 */
#include "platform/ui/GridSearch.h"

#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/tests/Fixtures.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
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
    // The scan includes the row it starts from. "AB" as a start gives row 0 from 0, row 2 from 1
    // because XAB does not begin with it, and row 4 from 3 because abd is compared as ABD. No
    // match gives -1.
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

// A register of typed columns: ID, NAME, DAY (date), PRICE (float), SUM (money).
std::shared_ptr<mrl::data::MemoryProvider> typedRows()
{
    using mrl::data::FieldType;
    auto t = std::make_shared<mrl::data::MemoryProvider>(QList<mrl::data::ColumnInfo>{
        {"ID", FieldType::Integer, 0, "T", "ID", true},
        {"NAME", FieldType::String, 20, "T", "NAME"},
        {"DAY", FieldType::DateTime, 0, "T", "DAY"},
        {"PRICE", FieldType::Float, 0, "T", "PRICE"},
        {"SUM", FieldType::Currency, 0, "T", "SUM"},
    });
    // Rows 0 and 3 share a date but not a time, 15:30 against midnight, so a search by day that
    // finds both has ignored the time.
    t->addRow({1, "O'HARA #1", QDateTime(QDate(2004, 12, 31), QTime(15, 30)), 1.5, 10.0});
    t->addRow({2, "ОГОНЁК", QDateTime(QDate(2024, 2, 29), QTime()), 2.25, 20.5});
    // A row of nulls between the matches: a search by day from row 0 has to pass over it to reach
    // row 3.
    t->addRow({3, QVariant(), QVariant(), QVariant(), QVariant()});
    t->addRow({4, "ОГОРОД", QDateTime(QDate(2004, 12, 31), QTime()), 1.5, 10.0});
    return t;
}

TEST(GridSearch, TypedValuesMatchInMemoryForwardsAndBackwards)
{
    DataSet ds;
    fixtures::openOver(ds, typedRows());
    // Next and Prior leave out the current row and do not wrap round. The day search going on from
    // row 3 gives -1, and so does "РОД" backwards from row 3, though that row itself contains it.
    const struct Case {
        const char *field;
        const char *text;
        int textMode;
        int direction;
        int current;
        int row;
        const char *error;
    } cases[] = {
        {"ID", "4", smStart, sdFirst, 0, 3, ""},
        {"ID", "x", smStart, sdFirst, 0, -1, "Необходимо ввести число."},
        {"DAY", "31.12.2004", smStart, sdFirst, 0, 0, ""},
        {"DAY", "31.12.2004", smStart, sdNext, 0, 3, ""},
        {"DAY", "31.12.2004", smStart, sdNext, 3, -1, ""},
        {"DAY", "31.12.2004", smStart, sdLast, 0, 3, ""},
        {"DAY", "31.12.2004", smStart, sdPrior, 3, 0, ""},
        {"DAY", "29.02.2024", smStart, sdFirst, 0, 1, ""},
        {"DAY", "29.02.2023", smStart, sdFirst, 0, -1, "Необходимо ввести дату."},
        {"DAY", "31.13.2004", smStart, sdFirst, 0, -1, "Необходимо ввести дату."},
        {"PRICE", "2,25", smStart, sdFirst, 0, 1, ""},
        {"PRICE", "1.5", smStart, sdLast, 0, 3, ""},
        {"PRICE", "1,5,0", smStart, sdFirst, 0, -1, "Необходимо ввести число."},
        {"SUM", "20,5", smStart, sdFirst, 0, 1, ""},
        {"NAME", "o'hara", smStart, sdFirst, 0, 0, ""},
        {"NAME", "#1", smContains, sdFirst, 0, 0, ""},
        {"NAME", "#1", smStart, sdFirst, 0, -1, ""},
        {"NAME", "ОГО", smStart, sdNext, 1, 3, ""},
        {"NAME", "РОД", smContains, sdPrior, 3, -1, ""},
    };
    for (const Case &c : cases) {
        const mrl::data::Field &f = ds.fieldByName(c.field);
        // The text is read by the kind of the field. Both "2,25" and "1.5" are numbers, while
        // "1,5,0" is not; 29.02.2024 is a date, but 29.02.2023 is not, as that is no leap year.
        // Text that cannot be read sets the error and then matches no row.
        const TFieldMatch match(FieldSearchKind(f), QString::fromUtf8(c.text), c.textMode);
        EXPECT_EQ(match.Error(), QString::fromUtf8(c.error)) << c.field << " " << c.text;
        EXPECT_EQ(FindFieldRow(ds, f, match, c.direction, c.current), c.row) << c.field << " " << c.text;
    }
    EXPECT_EQ(ds.currentRow(), 0) << "the search alone moves nothing";
}

TEST(GridSearch, TheQuickSearchMovesToTheRowFoundAndSaysSo)
{
    DataSet ds;
    fixtures::openOver(ds, typedRows());
    QString message;
    EXPECT_TRUE(SearchDataSet("ОГО", ds.fieldByName("NAME"), ds, message, sdFirst));
    EXPECT_EQ(message, "Найдено");
    EXPECT_EQ(ds.currentRow(), 1);
    // Goes on from row 1, which the call before made current, so the order of these calls matters.
    EXPECT_TRUE(SearchDataSet("ОГО", ds.fieldByName("NAME"), ds, message, sdNext));
    EXPECT_EQ(ds.currentRow(), 3);
    EXPECT_FALSE(SearchDataSet("ОГО", ds.fieldByName("NAME"), ds, message, sdNext));
    EXPECT_EQ(message, "Не найдено");
    EXPECT_EQ(ds.currentRow(), 3) << "the last match stays current";
    EXPECT_FALSE(SearchDataSet("1.1.20x", ds.fieldByName("DAY"), ds, message, sdFirst));
    EXPECT_EQ(message, "Необходимо ввести дату.");
    // Blank text is neither an error nor a miss: the result is false, but the message left by the
    // call before is emptied.
    EXPECT_FALSE(SearchDataSet("  ", ds.fieldByName("DAY"), ds, message, sdFirst));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(ds.currentRow(), 3);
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
    // Members are destroyed in reverse order, so the form goes before the grid and the grid before
    // the data set it was given.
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
    // ABC and AB were the two matches, with XAB skipped between them. The third search runs off
    // the end, calls the callback once and leaves AB current.
    EXPECT_FALSE(form.Search());
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(ds.fieldByName("NAME").asString(), "AB");

    // A cleared edit starts the next search from the first record again.
    form.MaskEdit1()->clear();
    EXPECT_EQ(form.BitBtnS()->text(), "Искать");
    form.MaskEdit1()->setText("AB");
    form.SetMode(smEquals);
    // AB is already current here, so a search going on from it would find nothing. Success shows
    // the restart, and ID 3 shows that equality passes over ABC.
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
    // The answer replaces the unknown name passed in with the name of the field really used.
    EXPECT_EQ(field, "ID");
    EXPECT_EQ(value, "x");
    EXPECT_EQ(mode, smContains);

    QComboBox combo;
    combo.addItems({"a", "b", "c"});
    TI_SearchFrm question;
    question.PrepareQuestion(&combo, "", "", smStart);
    question.ComboBoxCol()->setCurrentIndex(2);
    question.ReadAnswer(value, field, mode);
    // A filled combo box starts at index 0, so 2 can only have come from the choice made in the
    // form.
    EXPECT_EQ(combo.currentIndex(), 2);
}

} // namespace
