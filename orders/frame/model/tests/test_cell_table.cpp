// The cell table: typed numbers, the sections its rows' cells make and
// where a row without a section's cell shows the placeholder.

#include "orders/frame/model/CellTable.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

using mrl::Fixed4;

Fixed4 units(qint64 u)
{
    return Fixed4::fromUnits(u);
}

TEST(CellTable, TypedTextParsesStraightToFourDecimals)
{
    struct Case {
        const char *text;
        std::optional<qint64> units;
    } cases[] = {
        {"1,25", 12500},
        {"1.25", 12500},
        {"1 000", 10000000},
        {"1234567890", 12345678900000},   // ten digits: no 32-bit part overflows
        {"-5", -50000},                   // the sign is read, not skipped
        {"1,2.3", std::nullopt},          // both separators
        {"12a", std::nullopt},
        {"", std::nullopt},
        {"0,00005", 0},                   // ties to even at the fifth decimal
        {"99999999999999999", std::nullopt}, // beyond the table's numbers
    };
    for (const Case &c : cases) {
        const std::optional<Fixed4> v = ParseDecimalText(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.units.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(v->units(), *c.units) << c.text;
        }
    }
}

TEST(CellTable, ACurrencyPropertyRoundsHalfUpToItsDecimalsAndKeepsRefusedText)
{
    struct Case {
        int decimals;
        const char *text;
        qint64 units; // what the property holds afterwards, from 7
        bool taken;
        const char *shown;
    } cases[] = {
        {2, "3,456", 34600, true, "3.46"},
        {2, "3,455", 34600, true, "3.46"},  // half up, not to even
        {2, "3,445", 34500, true, "3.45"},
        {0, "2,5", 30000, true, "3"},
        {4, "1,23456", 12346, true, "1.2346"},
        {2, "0", 0, true, ""},              // zero shows as an empty cell
        {2, "1,2.3", 70000, false, "7.00"}, // refused: the cell unchanged
        {2, "сто", 70000, false, "7.00"},
        {2, "99999999999999999", 70000, false, "7.00"},
    };
    for (const Case &c : cases) {
        TCurrencyProp p(units(70000), c.decimals);
        EXPECT_EQ(p.SetText(QString::fromUtf8(c.text)), c.taken) << c.text;
        EXPECT_EQ(p.Value().units(), c.units) << c.text;
        EXPECT_EQ(p.GetText(), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST(CellTable, ATotalPropertyAddsWhatItIsGiven)
{
    TTotalProp total(units(10000));
    total.SetValue(units(20000));
    total.SetValue(units(-5000));
    EXPECT_EQ(total.Value().units(), 25000);
}

// A cell of one property whose sort key is its price.
class PriceCell : public TCellWList {
public:
    explicit PriceCell(qint64 price) : m_price(units(price)) { AddProp(std::make_unique<TPriceProp>(m_price)); }
    Fixed4 SortKey() const override { return m_price; }
    void Post() override { ++posts; }
    int posts = 0;

private:
    Fixed4 m_price;
};

std::unique_ptr<TCellWList> emptyCell()
{
    auto c = std::make_unique<TCellWList>();
    c->AddProp(std::make_unique<TStringProp>(QString(), QStringLiteral("Цена")));
    return c;
}

// Rows A (X at 30, Y at 10) and B (Y at 20, Z at 5), lead row A.
struct TwoRows {
    TETable table;
    TwoRows()
    {
        table.SetEmptyCell(emptyCell());
        TERow *a = table.AddRow("A", std::make_unique<TERow>());
        a->AddCell("X", std::make_unique<PriceCell>(300000));
        a->AddCell("Y", std::make_unique<PriceCell>(100000));
        TERow *b = table.AddRow("B", std::make_unique<TERow>());
        b->AddCell("Y", std::make_unique<PriceCell>(200000));
        b->AddCell("Z", std::make_unique<PriceCell>(50000));
        table.SetLeadRow(0);
    }
    QStringList sections()
    {
        QStringList names;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            int first = 0, last = 0;
            QString caption;
            EXPECT_TRUE(table.FindSection(c, first, last, caption));
            names << caption;
        }
        return names;
    }
};

TEST(CellTable, TheLeadRowsSectionsComeSortedThenTheOthersAsMet)
{
    TwoRows t;
    // Y (10) before X (30) by the lead row's keys; Z (5) follows unsorted.
    EXPECT_EQ(t.sections(), (QStringList{"Y", "X", "Z"}));
    EXPECT_EQ(t.table.RowCount(), 2);
    EXPECT_EQ(t.table.GetProp(0, 0)->GetText(), "10.00");
    EXPECT_EQ(t.table.GetProp(1, 0)->GetText(), "30.00");
    EXPECT_EQ(t.table.GetProp(0, 1)->GetText(), "20.00");
    // The placeholder: B under X, A under Z, one property shared by both.
    EXPECT_EQ(t.table.GetProp(1, 1), t.table.GetProp(2, 0));
    EXPECT_EQ(t.table.GetProp(1, 1)->GetText(), "");
    EXPECT_EQ(t.table.GetProp(2, 1)->GetText(), "5.00");
    EXPECT_EQ(t.table.GetProp(3, 0), nullptr);
}

TEST(CellTable, WithoutLeadRowFirstAllSectionsSortTogether)
{
    struct Unsorted : TERow {
        bool SortLeadRowFirst() const override { return false; }
    };
    TETable table;
    table.SetEmptyCell(emptyCell());
    table.AddRow("A", std::make_unique<Unsorted>())->AddCell("X", std::make_unique<PriceCell>(300000));
    table.AddRow("B", std::make_unique<TERow>())->AddCell("Z", std::make_unique<PriceCell>(50000));
    table.SetLeadRow(0);
    int first = 0, last = 0;
    QString caption;
    ASSERT_TRUE(table.FindSection(0, first, last, caption));
    EXPECT_EQ(caption, "Z");
}

TEST(CellTable, CaptionsDifferingInCaseAreOneSection)
{
    TETable table;
    table.SetEmptyCell(emptyCell());
    table.AddRow("A", std::make_unique<TERow>())->AddCell("Поставщик", std::make_unique<PriceCell>(10000));
    table.AddRow("B", std::make_unique<TERow>())->AddCell("поставщик", std::make_unique<PriceCell>(20000));
    table.SetLeadRow(0);
    EXPECT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.GetProp(0, 1)->GetText(), "2.00");
}

TEST(CellTable, TheLayoutIsMadeAnewOnlyForAnotherLeadRow)
{
    TwoRows t;
    EXPECT_EQ(t.table.ColumnCount(), 3);
    // A cell added after the first read is not laid out while the lead row stays.
    t.table.Rows()[1]->AddCell("W", std::make_unique<PriceCell>(10000));
    t.table.SetLeadRow(0);
    EXPECT_EQ(t.table.ColumnCount(), 3);
    t.table.SetLeadRow(1);
    EXPECT_EQ(t.table.ColumnCount(), 4);
}

TEST(CellTable, AChangedValueNamesEveryPositionOfItsProperty)
{
    TwoRows t;
    QList<std::pair<int, int>> changed;
    t.table.OnCellChanged = [&](int column, int row) { changed.append({column, row}); };
    ASSERT_EQ(t.table.ColumnCount(), 3);
    static_cast<TCurrencyProp *>(t.table.GetProp(2, 1))->SetValue(units(70000));
    EXPECT_EQ(changed, (QList<std::pair<int, int>>{{2, 1}}));
}

TEST(CellTable, PostAllWritesEveryCellBack)
{
    TwoRows t;
    t.table.PostAll();
    for (const auto &row : t.table.Rows())
        for (const auto &cell : row->Cells())
            EXPECT_EQ(static_cast<PriceCell &>(*cell).posts, 1);
}

} // namespace
} // namespace orders
