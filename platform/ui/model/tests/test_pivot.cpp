// The pivot model: what a slice shows of a small payments table.

#include "platform/ui/model/PivotCube.h"

#include "platform/base/Errors.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using namespace mrl::pivot;

// DATE_P_POR, MY_ORG, TYPE, BANK, KASS
mrl::db::ResultTable payments()
{
    // The expected texts and sums below are worked out from these five rows, and the drill-through
    // tests name rows by their position here, so any change or reordering shows up in several
    // tests. Row 0 pads its MY_ORG with spaces, row 3 has a null KASS and row 4 has a null date.
    mrl::db::ResultTable t;
    t.fields = {"DATE_P_POR", "MY_ORG", "TYPE", "BANK", "KASS"};
    auto at = [](int y, int m, int d) { return QVariant(QDateTime(QDate(y, m, d), QTime(0, 0))); };
    t.rows = {
        {at(2025, 2, 10), "ФИРМА2  ", "Приход", 100.0, 0.0},
        {at(2025, 11, 3), "ФИРМА1", "Приход", 0.0, 30.5},
        {at(2024, 12, 31), "ФИРМА1", "Расход", -40.0, 0.0},
        {at(2025, 10, 1), "ФИРМА1", "Приход", 10.0, QVariant()},
        {QVariant(), "ФИРМА2", "Расход", 0.0, -5.0},
    };
    return t;
}

// The measures level comes last on the columns, so each year node takes two adjacent columns, BANK
// first and KASS second. Tests that use column numbers rely on this order.
PivotSlice orgsByYear()
{
    PivotSlice s;
    s.setRowLevels({"MY_ORG", "TYPE"});
    s.setColumnLevels({yearDimension("DATE_P_POR"), MeasuresLevel});
    s.setMeasures({{"BANK", "По банку", true}, {"KASS", "По кассе", true}});
    return s;
}

TEST(PivotSlice, RowsAndColumnsWithTotalsOfEveryNode)
{
    PivotCube cube(payments());
    PivotResult r = orgsByYear().compute(cube);
    EXPECT_TRUE(r.skippedFields.isEmpty());
    // An empty date is a value of its own, ordered first.
    EXPECT_EQ(r.tabText().toStdString(),
              "\t\t\t\t2024\t2024\t2025\t2025\tИтого\tИтого\n"
              "MY_ORG\tTYPE\tПо банку\tПо кассе\tПо банку\tПо кассе\tПо банку\tПо кассе\tПо банку\tПо кассе\n"
              "ФИРМА1\tПриход\t\t\t\t\t10.00\t30.50\t10.00\t30.50\n"
              "ФИРМА1\tРасход\t\t\t-40.00\t0.00\t\t\t-40.00\t0.00\n"
              "ФИРМА1\tИтого\t\t\t-40.00\t0.00\t10.00\t30.50\t-30.00\t30.50\n"
              "ФИРМА2\tПриход\t\t\t\t\t100.00\t0.00\t100.00\t0.00\n"
              "ФИРМА2\tРасход\t0.00\t-5.00\t\t\t\t\t0.00\t-5.00\n"
              "ФИРМА2\tИтого\t0.00\t-5.00\t\t\t100.00\t0.00\t100.00\t-5.00\n"
              "Итого\t\t0.00\t-5.00\t-40.00\t0.00\t110.00\t30.50\t70.00\t25.50\n");
}

TEST(PivotSlice, CollapsedNodesShowTheirSumsAndSurviveAReload)
{
    PivotCube cube(payments());
    PivotSlice s = orgsByYear();
    // With only the measures on the columns, column 0 is BANK and column 1 is KASS, without a
    // split by year.
    s.setColumnLevels({MeasuresLevel});
    s.setAllCollapsed(PivotAxis::Rows, true);
    PivotResult r = s.compute(cube);
    // Two collapsed firms and the grand total. A collapsed node takes one line and has no total
    // line of its own.
    ASSERT_EQ(r.rows.lines.size(), 3u);
    const PivotHeaderCell &first = r.rows.lines[0].cells[0];
    EXPECT_TRUE(first.toggles);
    EXPECT_TRUE(first.collapsed);
    EXPECT_EQ(r.rows.lines[0].cells[1].kind, PivotHeaderCell::Blank);
    // ФИРМА1 in BANK: 0 - 40 + 10 = -30, the same sum its total line shows when it is expanded.
    EXPECT_EQ(r.cellText(0, 0), "-30.00");
    EXPECT_EQ(r.cellText(1, 1), "-5.00");
    // The last level has nothing below it to collapse.
    s.setAllCollapsed(PivotAxis::Rows, false);
    EXPECT_FALSE(s.compute(cube).rows.lines[0].cells[1].toggles);

    // One node expanded by its texts stays so when the rows are replaced.
    s.setAllCollapsed(PivotAxis::Rows, true);
    // This node now differs from the state of its axis. It is found again by its text and not by a
    // value id, since ids are worked out anew for new rows.
    s.setCollapsed(PivotAxis::Rows, {"ФИРМА2"}, false);
    cube.setRows(payments());
    r = s.compute(cube);
    QStringList firsts;
    for (const PivotHeaderLine &l : r.rows.lines)
        firsts << l.cells[0].text + u'/' + l.cells[1].text;
    // Only the expanded firm lists its types and closes with its own total; the collapsed one
    // leaves the TYPE cell blank.
    EXPECT_EQ(firsts, QStringList({"ФИРМА1/", "ФИРМА2/Приход", "ФИРМА2/Расход", "ФИРМА2/Итого", "Итого/"}));
}

TEST(PivotSlice, ValueFiltersLeaveRowsOutOfEveryTotal)
{
    PivotCube cube(payments());
    struct Case {
        const char *field;
        QSet<QString> excluded;
        QStringList rows;
        const char *total;
    };
    // Each total follows from the rows left. Without ФИРМА2 they are 1, 2 and 3: 0 - 40 + 10 =
    // -30. Without Расход they are 0, 1 and 3: 100 + 0 + 10 = 110. Without the fourth quarter they
    // are 0 and 4: 100 + 0 = 100, and the row with no date stays in. With both firms out no row
    // counts, so the total line remains but its cell is empty, not 0.00.
    const Case cases[] = {
        {"MY_ORG", {}, {"ФИРМА1", "ФИРМА2", "Итого"}, "70.00"},
        {"MY_ORG", {"ФИРМА2"}, {"ФИРМА1", "Итого"}, "-30.00"},
        // A field on no axis filters too; names in any case.
        {"type", {"Расход"}, {"ФИРМА1", "ФИРМА2", "Итого"}, "110.00"},
        {"#quarter_date_p_por", {"4 квартал"}, {"ФИРМА2", "Итого"}, "100.00"},
        {"MY_ORG", {"ФИРМА1", "ФИРМА2"}, {"Итого"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        PivotSlice s;
        s.setRowLevels({"MY_ORG"});
        // No axis names the measures level, so it is put on the columns by itself and column 0 is
        // BANK.
        s.setMeasures({{"BANK", "Б", true}});
        s.setExcludedValues(c.field, c.excluded);
        const PivotResult r = s.compute(cube);
        QStringList rows;
        for (const PivotHeaderLine &l : r.rows.lines)
            rows << l.cells[0].text;
        EXPECT_EQ(rows, c.rows);
        // The grand total is the last line, whatever number of firms the filter leaves.
        EXPECT_EQ(r.cellText(int(r.rows.lines.size()) - 1, 0), QString::fromUtf8(c.total));
    }
}

TEST(PivotCube, DateFieldsGiveYearQuarterAndMonthInCalendarOrder)
{
    PivotCube cube(payments());
    EXPECT_TRUE(cube.isDateField("date_p_por"));
    EXPECT_FALSE(cube.isDateField("MY_ORG"));
    // The date levels exist only for a field that holds dates, so a year of MY_ORG is no dimension
    // at all.
    EXPECT_FALSE(cube.hasDimension(yearDimension("MY_ORG")));
    EXPECT_TRUE(cube.dimensionNames().contains("#Month_DATE_P_POR"));
    // The caption is set under a lower-case name and read back under an upper-case one, also
    // through the quarter level built on the field.
    cube.setCaptions({{"date_p_por", "Дата"}});
    EXPECT_EQ(cube.caption("#quarter_DATE_P_POR"), "Квартал (Дата)");
    EXPECT_EQ(cube.caption("DATE_P_POR"), "Дата");
    EXPECT_EQ(cube.caption("MY_ORG"), "MY_ORG");
    struct Case {
        QString dimension;
        QStringList texts;
    };
    // The order is that of the values, not of their texts: 31.12.2024 comes before 10.02.2025, and
    // Февраль before Октябрь. Quarters and months leave the year out, so December 2024 stands
    // after November 2025 and shares one fourth quarter with it.
    const Case cases[] = {
        {yearDimension("DATE_P_POR"), {"", "2024", "2025"}},
        {quarterDimension("DATE_P_POR"), {"", "1 квартал", "4 квартал"}},
        {monthDimension("DATE_P_POR"), {"", "Февраль", "Октябрь", "Ноябрь", "Декабрь"}},
        {"DATE_P_POR", {"", "31.12.2024", "10.02.2025", "01.10.2025", "03.11.2025"}},
        {"MY_ORG", {"ФИРМА1", "ФИРМА2"}}, // padded text is one value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dimension.toStdString());
        const PivotDimension *d = cube.dimension(c.dimension);
        // A null here has to end the test, because the next line reads through the pointer.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->texts, c.texts);
    }
}

TEST(PivotSlice, MeasuresLevelOnRowsAndHiddenMeasures)
{
    PivotCube cube(payments());
    PivotSlice s;
    s.setRowLevels({"MY_ORG", MeasuresLevel});
    s.setColumnLevels({yearDimension("DATE_P_POR")});
    s.setMeasures({{"BANK", "По банку", false}, {"KASS", "По кассе", true}});
    const PivotResult r = s.compute(cube);
    // The result lists the visible measures only, so index 0 is KASS here although it is the
    // second measure of the slice.
    ASSERT_EQ(r.measures.size(), 1);
    // The columns have a single level, so there is one header line and it also carries the
    // captions of the row levels. The empty caption after #MEASURES is the year of the row without
    // a date. ФИРМА1 has no such row and its cell is empty, while its 0.00 under 2024 comes from
    // row 2, whose KASS is 0.
    EXPECT_EQ(r.tabText().toStdString(),
              "MY_ORG\t#MEASURES\t\t2024\t2025\tИтого\n"
              "ФИРМА1\tПо кассе\t\t0.00\t30.50\t30.50\n"
              "ФИРМА2\tПо кассе\t-5.00\t\t0.00\t-5.00\n"
              "Итого\tПо кассе\t-5.00\t0.00\t30.50\t25.50\n");
}

TEST(PivotSlice, MissingFieldsAreSkippedAndAnEmptyResultKeepsItsHeaders)
{
    PivotCube cube(payments());
    PivotSlice s;
    s.setRowLevels({"NO_SUCH", "MY_ORG"});
    s.setColumnLevels({"#Year_MY_ORG"});
    s.setMeasures({{"BANK", "По банку", true}, {"GONE", "Нет", true}});
    PivotResult r = s.compute(cube);
    // Missing measures are listed first, then row levels, then column levels. #Year_MY_ORG counts
    // as missing although MY_ORG exists, because that field holds no dates.
    EXPECT_EQ(r.skippedFields, QStringList({"GONE", "NO_SUCH", "#Year_MY_ORG"}));
    EXPECT_EQ(r.rows.levels, QStringList{"MY_ORG"});
    EXPECT_EQ(r.cellText(2, 0), "70.00");

    // A table with its fields but no rows, so the levels can still be resolved.
    mrl::db::ResultTable empty;
    empty.fields = payments().fields;
    cube.setRows(empty);
    s.setRowLevels({"MY_ORG"});
    s.setColumnLevels({yearDimension("DATE_P_POR")});
    r = s.compute(cube);
    // Both header lines and the grand total line remain, and the one cell is empty because no row
    // counts.
    EXPECT_EQ(r.tabText().toStdString(), "\tИтого\nMY_ORG\tПо банку\nИтого\t\n");
}

TEST(PivotSlice, DrillThroughGivesTheCellsOwnRows)
{
    PivotCube cube(payments());
    PivotSlice s = orgsByYear();
    s.setExcludedValues("TYPE", {"Расход"});
    const PivotResult r = s.compute(cube);
    // Only 2025 has rows left: columns 2025 and the total, two measures each.
    int line = -1;
    // The total line is found by its kind, so the test depends neither on its caption nor on its
    // position.
    for (int i = 0; i < int(r.rows.lines.size()); ++i)
        if (r.rows.lines[std::size_t(i)].cells[0].text == "ФИРМА1" && r.rows.lines[std::size_t(i)].cells[1].kind == PivotHeaderCell::Total)
            line = i;
    ASSERT_GE(line, 0);
    // Column 0 is BANK in 2025. Rows 1 and 3 are the ones of ФИРМА1 in that year; row 2 is left
    // out both by its year and by the filter on its type.
    EXPECT_EQ(s.drillRows(cube, r, line, 0), std::vector<int>({1, 3}));
    // The grand total: every row the filter lets through.
    EXPECT_EQ(s.drillRows(cube, r, int(r.rows.lines.size()) - 1, int(r.columns.lines.size()) - 1),
              std::vector<int>({0, 1, 3}));
    // A line number outside the result gives an empty list rather than an error.
    EXPECT_TRUE(s.drillRows(cube, r, 99, 0).empty());
}

TEST(PivotSlice, LayoutRoundTripKeepsTheWholeState)
{
    PivotSlice s = orgsByYear();
    s.setMeasureVisible(1, false);
    // The second text consists of characters that XML has to escape, so a layout written without
    // escaping would not load back as the same text.
    s.setExcludedValues("TYPE", {"Расход", "<&>"});
    // The columns are collapsed with one node expanded and the rows are expanded with one node
    // collapsed, so both the state of an axis and its exceptions have to be stored.
    s.setAllCollapsed(PivotAxis::Columns, true);
    s.setCollapsed(PivotAxis::Columns, {"2025"}, false);
    s.setCollapsed(PivotAxis::Rows, {"ФИРМА1"}, true);
    const QByteArray xml = s.saveLayout();
    PivotSlice back;
    back.loadLayout(xml);
    // Comparing the bytes also requires that the excluded texts and the toggled nodes, which are
    // kept in unordered sets, are written in an order that does not depend on the set.
    EXPECT_EQ(back.saveLayout(), xml);
    EXPECT_EQ(back.rowLevels(), s.rowLevels());
    EXPECT_FALSE(back.measures().at(1).visible);
    EXPECT_EQ(back.excludedValues("type"), QSet<QString>({"Расход", "<&>"}));
    // No call named 2024, so its answer comes from the state of the whole axis.
    EXPECT_TRUE(back.isCollapsed(PivotAxis::Columns, {"2024"}));
    EXPECT_FALSE(back.isCollapsed(PivotAxis::Columns, {"2025"}));
    EXPECT_TRUE(back.isCollapsed(PivotAxis::Rows, {"ФИРМА1"}));

    // No text at all, a foreign root element, a field without a name, and XML that breaks off.
    for (const char *bad : {"", "<other/>", "<pivotSlice><rows><field/></rows></pivotSlice>", "<pivotSlice><rows>"}) {
        SCOPED_TRACE(bad);
        PivotSlice kept = orgsByYear();
        EXPECT_THROW(kept.loadLayout(bad), mrl::Error);
        // A load that fails leaves the slice as it was, so the state may be replaced only after
        // the whole text has been read.
        EXPECT_EQ(kept.rowLevels(), orgsByYear().rowLevels());
    }
}

TEST(PivotSlice, MovingAFieldBetweenAxes)
{
    PivotSlice s = orgsByYear();
    // The field is found without regard to case and taken off the rows. It then stands at position
    // 0 of the columns in the spelling of this call.
    s.moveField("my_org", PivotAxis::Columns, 0);
    EXPECT_EQ(s.rowLevels(), QStringList{"TYPE"});
    EXPECT_EQ(s.columnLevels(), QStringList({"my_org", "#Year_DATE_P_POR", MeasuresLevel}));
    EXPECT_EQ(s.axisOf("MY_ORG"), PivotAxis::Columns);
    s.moveField("MY_ORG", PivotAxis::None);
    EXPECT_EQ(s.axisOf("MY_ORG"), PivotAxis::None);
    // The year and the measures level are left.
    EXPECT_EQ(s.columnLevels().size(), 2);
}

} // namespace
