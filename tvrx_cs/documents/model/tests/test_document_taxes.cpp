// The tax chain of a line by the statutory formulas, the totals as the sum
// of the rounded line sums, the taxes by rate and the status panels.

#include "tvrx_cs/documents/model/DocumentTaxes.h"
#include "tvrx_cs/documents/model/GoodsDocument.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tvrx;

namespace {

// GoogleTest builds a new fixture object for each test, so rows and TTaxContext settings don't
// carry over between tests. Within one test they do, so a loop over cases has to set again
// whatever the case before it changed.
class DocumentTaxesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DefineLineFields(lines);
        lines.open();
    }
    // A line of Qty at a price with mark-up.
    void line(double qty, double price, double r1, double r2, double salesRate = 0, double valPrice = 0)
    {
        lines.append();
        lines.fieldByName("KOLC_PREDM").setValue(qty);
        lines.fieldByName("CENA_NACEN").setValue(price);
        lines.fieldByName("CENA_NACEN_VALT").setValue(valPrice);
        lines.fieldByName("NALOG1_PROC").setValue(r1);
        lines.fieldByName("NALOG2_PROC").setValue(r2);
        lines.fieldByName("NAL_PROD").setValue(salesRate);
        // Recalculated before post, while the row is still in its edit buffer, so the results are
        // stored together with the inputs.
        RecalcLineSums(context, lines);
        lines.post();
    }
    // Reads the current row, so a test that walks or edits rows has to stand on the right one
    // first.
    double f(const char *name) { return lines.fieldByName(name).asFloat(); }

    mrl::data::DataSet lines;
    TTaxContext context;
};

TEST_F(DocumentTaxesTest, TaxChainOfALine)
{
    // An included tax is sum × rate / (100 + rates): 1000 at -18 gives 1000 × 18 / 118 = 152.54,
    // and 1180 at -10/-8 divides by 118 to give 100 and 80. Sales tax on top is taken from the sum
    // that already contains it: 100 × 5 / 95 = 5.263. In the last case 5 % comes off first,
    // leaving 95, then 20 % of that is 19, and the sales tax is 5 % of the full 120, which is 6.
    const struct {
        const char *what;
        double sum, r1, r2, salesRate;
        bool salesTaxOn;
        double tax1, tax2, sales, withTaxes;
    } cases[] = {
        {"added 18", 1000, 18, 0, 0, false, 180, 0, 0, 1180},
        {"included 18/118", 1000, -18, 0, 0, false, 152.54, 0, 0, 1000},
        {"included 20/120", 1200, -20, 0, 0, false, 200, 0, 0, 1200},
        {"added 20", 1000, 20, 0, 0, false, 200, 0, 0, 1200},
        {"combined -10/-8", 1180, -10, -8, 0, false, 100, 80, 0, 1180},
        {"added two", 1000, 20, 5, 0, false, 200, 50, 0, 1250},
        {"sales tax on top 100/95", 100, 0, 0, 5, true, 0, 0, 5.263, 105.26},
        {"sales tax included", 100, 0, 0, -5, true, 0, 0, 5, 100},
        {"sales tax off for the page", 100, 0, 0, 5, false, 0, 0, 0, 100},
        {"added tax under included sales tax", 100, 20, 0, -5, true, 19, 0, 6, 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lines.close();
        lines.open();
        // Set before line(), because RecalcLineSums reads the context while the row is being
        // filled.
        context.salesTaxOn = c.salesTaxOn;
        line(1, c.sum, c.r1, c.r2, c.salesRate);
        EXPECT_DOUBLE_EQ(f("NALOG1_SUM"), c.tax1);
        EXPECT_DOUBLE_EQ(f("NALOG2_SUM"), c.tax2);
        EXPECT_DOUBLE_EQ(f("nalogMONEY"), c.tax1 + c.tax2);
        // The sales tax keeps three decimals, 5.263, while the line sum built on it is rounded to
        // two, 105.26.
        EXPECT_NEAR(f("NAL_PR_RUB"), c.sales, 1e-9);
        EXPECT_DOUBLE_EQ(f("Sum_PREDM"), c.withTaxes);
    }
}

TEST_F(DocumentTaxesTest, TradeVatIsTakenOnTheMarkupAndNeverNegative)
{
    context.tradeVatMode = 1;
    // At a price of 150 and a quantity of 2, an accounting price of 100 leaves a mark-up of 50 × 2
    // = 100, and 20 % of it is 20. Accounting prices of 200 and 160 lie above the selling price,
    // so the negative mark-up gives a tax of 0 and the line stays at 300.
    for (auto [accounting, tax] : {std::pair{100.0, 20.0}, {200.0, 0.0}, {160.0, 0.0}}) {
        lines.close();
        lines.open();
        lines.append();
        lines.fieldByName("UCH_CENA").setValue(accounting);
        lines.fieldByName("KOLC_PREDM").setValue(2.0);
        lines.fieldByName("CENA_NACEN").setValue(150.0);
        lines.fieldByName("NALOG1_PROC").setValue(20.0);
        RecalcLineSums(context, lines);
        EXPECT_DOUBLE_EQ(f("NALOG1_SUM"), tax) << accounting;
        EXPECT_DOUBLE_EQ(f("Sum_PREDM"), 300 + tax) << accounting;
    }
    // Per line: the goods' mark decides, never on the receipt page.
    context.tradeVatMode = -1;
    // The row from the last pass hasn't been posted, so the mark goes into its edit buffer and
    // IsTradeVatLine has to read it there.
    lines.fieldByName("NDS_TORGN").setValue(true);
    EXPECT_TRUE(IsTradeVatLine(context, lines));
    // The mark is still set, so the change to false comes from the page alone.
    context.page = 2;
    EXPECT_FALSE(IsTradeVatLine(context, lines));
}

TEST_F(DocumentTaxesTest, CurrencySumsFollowTheCurrencyPrice)
{
    // 3.33 in currency at a cross rate of 30.03 for the rouble side.
    line(3, 100, -20, 0, 0, 3.33);
    // The currency side is worked out from its own price: 3 × 3.33 = 9.99, and the included tax is
    // 9.99 × 20 / 120 = 1.665, rounded up to 1.67. Converting the rouble results would bring in
    // the rounding of the cross rate.
    EXPECT_DOUBLE_EQ(f("sumval_no_tax"), 9.99);
    EXPECT_DOUBLE_EQ(f("NALOG1_VAL"), 1.67);
    EXPECT_DOUBLE_EQ(f("sumvaltovar"), 9.99);
    EXPECT_DOUBLE_EQ(f("Sum_PREDM"), 300);
}

TEST_F(DocumentTaxesTest, TotalsAreSumsOfTheRoundedLines)
{
    // Each line rounds its own sum and tax; the totals add what the lines show.
    for (int i = 0; i < 3; ++i)
        line(1, 0.335, -20, 0);
    // The expected 22.00 needs the price taken as 10.00 before it is multiplied: 2 × 10.00 plus
    // 2.00 of tax. Multiplying 10.004 first would give 20.008, hence 20.01, and a line of 22.01.
    line(2, 10.004, 10, 0);
    const TDocTotals t = SumLines(lines, 20, 0, 2);
    double sum = 0, tax = 0;
    // Adding the posted values row by row gives the reference. Taxing the three small lines
    // together would give 1.005 / 6, about 0.17, where the rounded lines show 3 × 0.06 = 0.18.
    for (int row = 0; row < lines.rowCount(); ++row) {
        lines.setCurrentRow(row);
        sum += f("Sum_PREDM");
        tax += f("nalogMONEY");
    }
    EXPECT_DOUBLE_EQ(t.sum, sum);
    EXPECT_NEAR(t.sum, 0.34 * 3 + 22.0, 1e-9);
    EXPECT_NEAR(t.tax, 0.06 * 3 + 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(t.tax, tax);
    EXPECT_DOUBLE_EQ(t.quantity, 5);
    EXPECT_DOUBLE_EQ(t.taxPercent, 20);
    // The lines carry -20, but the slot is kept under 20, so included and added tax of one rate
    // share a slot.
    ASSERT_EQ(t.taxSlots[0].rate, 20);
    EXPECT_NEAR(t.taxSlots[0].rub, 0.18, 1e-9);
    EXPECT_EQ(t.taxSlots[1].rate, 10);
}

TEST_F(DocumentTaxesTest, TaxesByRateListTheHighestFirst)
{
    // Both orders of arrival must give the same sequence in the text. With 18 first, 180 and the
    // later 1 add up to 181,00(18%). With 10 first, the 1 goes to the other rate and makes
    // 101,00(10%).
    for (const auto &order : {std::array{18.0, 10.0}, std::array{10.0, 18.0}}) {
        TTaxSlots taxSlots{};
        AddTaxRateTotal(taxSlots, order[0], order[0] * 10, 0);
        // A rate of -10 with an amount of -100 is expected as 100,00(10%), so neither sign reaches
        // the text.
        AddTaxRateTotal(taxSlots, -order[1], -order[1] * 10, 0);
        // A zero rate takes no slot, and its 99 must not appear in the text.
        AddTaxRateTotal(taxSlots, 0, 99, 0);
        AddTaxRateTotal(taxSlots, order[0], 1, 0);
        const QString expected = order[0] == 18 ? QStringLiteral("Налоги: 181,00(18%)+100,00(10%)")
                                                : QStringLiteral("Налоги: 180,00(18%)+101,00(10%)");
        EXPECT_EQ(FormatTaxTotalsText(taxSlots, false, 2), expected);
    }
    // Slots fill in order of arrival: of the rates 1 to 8, the seventh sits in the last slot and
    // the eighth finds no room. Putting the highest rate first is therefore the work of
    // FormatTaxTotalsText, not of the slots.
    TTaxSlots full{};
    for (int r = 1; r <= 8; ++r)
        AddTaxRateTotal(full, r, 1, 1);
    EXPECT_EQ(full.back().rate, 7) << "an eighth rate is not totalled";
}

// The retail sum of a line: its retail price with the line's mark-up and
// the taxes on top, times the quantity; with RoznSpec a receipt line is
// retailed at its own price.
TEST_F(DocumentTaxesTest, RetailSumOfALine)
{
    // Taxes on top: 100 plus 10 % is 110, plus 20 % is 132, times 2 is 264. Two rates are added
    // together before use, 18 + 2 = 20 %, not compounded. The rounded mark-up on 10.01 is 1.00, so
    // ten pieces make 110.10; unrounded it is 1.001 and they make 110.11. On page 3 with RoznSpec
    // the sign of the quantity decides: positive takes the line's own price, negative keeps the
    // retail price.
    const struct {
        const char *what;
        int page, roznSpec;
        bool unrounded;
        double qty, retail, markup, r1, r2;
        double retailPrice, retailSum;
    } cases[] = {
        {"taxes on top", 0, 0, false, 2, 100, 10, 20, 0, 100, 264},
        {"taxes included", 0, 0, false, 2, 100, 10, -20, 0, 100, 220},
        {"two on top", 1, 0, false, 1, 100, 0, 18, 2, 100, 120},
        {"mark-up rounded", 0, 0, false, 10, 10.01, 10, 0, 0, 10.01, 110.1},
        {"operation kind unrounded", 0, 0, true, 10, 10.01, 10, 0, 0, 10.01, 110.11},
        {"receipt at its price", 2, 1, false, 2, 100, 0, 20, 0, 50, 120},
        {"an assembled article at its price", 3, 1, false, 2, 100, 0, 20, 0, 50, 120},
        {"a component at its retail price", 3, 1, false, -2, 100, 0, 0, 0, 100, -200},
        {"receipt without the setting", 2, 0, false, 2, 100, 0, 0, 0, 100, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        context.page = c.page;
        context.roznSpec = c.roznSpec;
        context.unroundedKind = c.unrounded;
        lines.append();
        // CENA_NACEN and Cena_PREDM both get 50, so these cases don't tell which of the two
        // supplies the line's own price.
        for (const auto &[name, value] : {std::pair{"KOLC_PREDM", c.qty}, {"CENA_NACEN", 50.0}, {"Cena_PREDM", 50.0},
                                          {"CENA_ROZN", c.retail}, {"Nacenka", c.markup}, {"NALOG1_PROC", c.r1},
                                          {"NALOG2_PROC", c.r2}})
            lines.fieldByName(name).setValue(value);
        RecalcLineSums(context, lines);
        // RecalcLineSums may overwrite CENA_ROZN: in the cases retailed at the line's own price,
        // the 100 entered becomes 50.
        EXPECT_DOUBLE_EQ(f("CENA_ROZN"), c.retailPrice);
        EXPECT_DOUBLE_EQ(f("SUM_ROZN"), c.retailSum);
        lines.post();
    }
}

// The points the grid shows: an empty BALLS1..4 shows quantity × its rate
// while ShowAutoBall is on, a whole number with RoundAB; a typed one, a
// zero rate or any other field its own text.
TEST_F(DocumentTaxesTest, TheGridShowsPointsMadeOfTheQuantity)
{
    // 3 × 1.5 = 4.5 rounds to 5, and 5 × 0.45 = 2.25 rounds to 2. The sign of a negative quantity
    // is kept.
    const struct {
        const char *what, *field;
        double qty, rate;
        QVariant typed; // BALLS of the line
        bool show, round;
        std::optional<double> shown; // nullopt: the field's own text
    } cases[] = {
        {"quantity times rate", "BALLS1", 3, 1.5, {}, true, false, 4.5},
        {"rounded, halves away from zero", "BALLS2", 3, 1.5, {}, true, true, 5},
        {"rounded down", "BALLS4", 5, 0.45, {}, true, true, 2},
        {"negative quantity", "BALLS3", -2, 1.25, {}, true, false, -2.5},
        {"setting off", "BALLS1", 3, 1.5, {}, false, false, std::nullopt},
        {"typed points stay", "BALLS1", 3, 1.5, 7.0, true, false, std::nullopt},
        {"no rate", "BALLS1", 3, 0, {}, true, false, std::nullopt},
        {"not a points field", "BALLS5", 3, 1.5, {}, true, false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        lines.append();
        // The last character pairs a points field with its rate field, BALLS2 with BALL2.
        const QString n = QString::fromLatin1(c.field).right(1);
        lines.fieldByName("KOLC_PREDM").setValue(c.qty);
        if (n != u'5')
            lines.fieldByName("BALL" + n).setValue(c.rate);
        // A default-constructed QVariant leaves the field empty, which is what lets the computed
        // points show; 7.0 stands for points typed by the user.
        lines.fieldByName(c.field).setValue(c.typed);
        lines.post();
        const mrl::data::Field &field = lines.fieldByName(c.field);
        const std::optional<QString> text = AutoPointsText(c.show, c.round, lines, lines.currentRow(), field);
        // The expected text comes from the field's own formatValue, so a change of display format
        // doesn't break the test. Comparing optionals keeps nullopt apart from an empty text.
        EXPECT_EQ(text, c.shown ? std::optional<QString>(field.formatValue(*c.shown)) : std::nullopt);
    }
    // Each row shows its own quantity, whatever row is current.
    lines.last();
    const mrl::data::Field &first = lines.fieldByName("BALLS1");
    EXPECT_EQ(AutoPointsText(true, false, lines, 0, first), first.formatValue(4.5));
}

TEST_F(DocumentTaxesTest, StatusPanels)
{
    context.salesTaxOn = true;
    // 150 plus 20 % is 180, and sales tax on top is 180 × 5 / 95 = 9.47, so this line comes to
    // 189.47. With the 120 of the next one the total is 309.47, and without the taxes of 50.00 and
    // 9.47 it is 250.00.
    line(1.5, 100, 20, 0, 5);
    line(2, 50, 20, 0);
    // The row just posted is still current, so the second line alone gets USD. An empty currency
    // beside it already counts as different currencies.
    lines.edit();
    lines.fieldByName("codvalut").setValue("USD");
    lines.post();
    TDocTotals t = SumLines(lines, 20, 0, 2);
    const struct {
        int code;
        const char *text;
    } cases[] = {
        {0, "Cумма: 309,47"},
        {1, "Налоги: 50,00+9,47"},
        {4, "Кол-во: 3,500"},
        {2, "Разные валюты"},
        {5, ""},
        {6, "Cумма-налоги: 250,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StatusPanelText(c.code, t, context, 3), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(DocumentTaxesTest, RunningTotalsAgreeWithAFullWalkAfterEveryKindOfChange)
{
    // Sums of thirds do not add up exactly: a walk that skipped or repeated
    // a row, or added in another order, would differ in the last bits.
    auto setField = [&](int row, const char *name, const QVariant &value) {
        lines.setCurrentRow(row);
        lines.edit();
        lines.fieldByName(name).setValue(value);
        RecalcLineSums(context, lines);
        lines.post();
    };
    // The steps run in this order on one data set and build on each other. One leaves an edit open
    // that the next posts, the controls stay off until a later step turns them on, and row numbers
    // refer to the rows as earlier steps left them.
    const struct {
        const char *what;
        std::function<void()> change;
    } changes[] = {
        {"a line added at the end", [&] { line(1.0 / 3, 10.0 / 3, 20, 0, 0, 1.1); }},
        {"the line at the end in its edit buffer", [&] {
             lines.last();
             // Left unposted on purpose: the totals compared after this step must include the
             // values in the edit buffer.
             lines.edit();
             lines.fieldByName("KOLC_PREDM").setValue(7);
             RecalcLineSums(context, lines);
         }},
        {"the edited line posted", [&] { lines.post(); }},
        {"a quantity in the middle", [&] { setField(2, "KOLC_PREDM", 4.0 / 7); }},
        {"the first line's currency", [&] { setField(0, "codvalut", QStringLiteral("USD")); }},
        {"a line of another warehouse", [&] { setField(3, "ID_SCLAD", 2); }},
        {"the current line moved to another warehouse", [&] { lines.setCurrentRow(3); }},
        {"a line inserted before others", [&] {
             lines.setCurrentRow(1);
             // The new row takes a place among the existing ones and shifts those after it, so
             // anything kept by row number must move along.
             lines.insert();
             lines.fieldByName("KOLC_PREDM").setValue(2);
             lines.fieldByName("CENA_NACEN").setValue(0.7);
             RecalcLineSums(context, lines);
             lines.post();
         }},
        {"a line deleted in the middle", [&] {
             lines.setCurrentRow(2);
             lines.deleteRecord();
         }},
        {"a line added and cancelled", [&] {
             lines.append();
             // Writing the quantity runs the handler, so the running totals have already seen this
             // row when cancel takes it away again.
             lines.fieldByName("KOLC_PREDM").setValue(5);
             lines.cancel();
         }},
        {"a line changed with the controls off", [&] {
             // The comparison after this step still runs with the controls off, so the changed
             // price must be noticed in that state too.
             lines.disableControls();
             setField(1, "CENA_NACEN", 1.0 / 9);
         }},
        {"the controls on again", [&] { lines.enableControls(); }},
        {"the lines sorted", [&] { lines.setSort({{QStringLiteral("KOLC_PREDM"), false}}); }},
        {"all lines deleted", [&] {
             while (!lines.isEmpty())
                 lines.deleteRecord();
         }},
        {"a line after none", [&] { line(3, 1.0 / 3, -20, 0); }},
    };
    // Odd rows have 20 % included and even rows 10 % added; rows 0 and 3 carry a second rate of 5.
    // Row 1 is 4/3 pieces at 2.5.
    for (int i = 0; i < 5; ++i)
        line(1 + i / 3.0, 10.0 / (i + 3), i % 2 ? -20 : 10, i % 3 ? 0 : 5, 0, 0.3 * i);
    // One object lives through all the steps, because what it keeps from one call to the next is
    // the thing being tested. Made anew for each step, it would have no earlier state to get
    // wrong.
    TRunningTotals running;
    // The window totals from a field's change handler, before the change
    // of the row is signalled.
    std::optional<std::pair<double, double>> inHandler; // running, full
    // Installed after the first five lines, so filling those doesn't call it. It runs inside
    // setValue, before RecalcLineSums has updated the sums, so just the quantity is compared.
    lines.fieldByName("KOLC_PREDM").setOnChange([&](mrl::data::Field &) {
        inHandler = {running.Sum(lines, 20, 0, 2, TotalsAll).quantity, SumLines(lines, 20, 0, 2, TotalsAll).quantity};
    });
    for (const auto &c : changes) {
        // Steps that don't write the quantity leave this empty; without the reset they would
        // compare the pair of an earlier step.
        inHandler.reset();
        c.change();
        if (inHandler) {
            EXPECT_EQ(inHandler->first, inHandler->second) << c.what << ", totalled in the handler";
        }
        // The second round asks again with nothing changed, so an answer taken from kept state is
        // checked as well as a fresh one.
        for (int repeat = 0; repeat < 2; ++repeat) {
            const TDocTotals got = running.Sum(lines, 20, 0, 2, TotalsAll);
            const TDocTotals full = SumLines(lines, 20, 0, 2, TotalsAll);
            // EXPECT_EQ on doubles is meant: the two results must match to the last bit, not
            // within a tolerance.
            EXPECT_EQ(got.sum, full.sum) << c.what;
            EXPECT_EQ(got.tax, full.tax) << c.what;
            EXPECT_EQ(got.valSum, full.valSum) << c.what;
            EXPECT_EQ(got.quantity, full.quantity) << c.what;
            EXPECT_EQ(got.retailWithTaxes, full.retailWithTaxes) << c.what;
            EXPECT_EQ(got.weight, full.weight) << c.what;
            EXPECT_EQ(got.points, full.points) << c.what;
            EXPECT_EQ(got.differentCurrencies, full.differentCurrencies) << c.what;
            EXPECT_EQ(got.differentWarehouses, full.differentWarehouses) << c.what;
            EXPECT_EQ(got.warehouseName, full.warehouseName) << c.what;
            // Compared slot by slot, so the rates must also have arrived in the same order as in
            // the full walk.
            for (std::size_t s = 0; s < got.taxSlots.size(); ++s) {
                EXPECT_EQ(got.taxSlots[s].rate, full.taxSlots[s].rate) << c.what;
                EXPECT_EQ(got.taxSlots[s].rub, full.taxSlots[s].rub) << c.what;
            }
        }
    }
    // The rows are unchanged and only the rate argument differs, so totals kept for 20 must not be
    // returned for 10.
    const TDocTotals otherRate = running.Sum(lines, 10, 0, 2, TotalsAll);
    EXPECT_EQ(otherRate.retailWithTaxes, SumLines(lines, 10, 0, 2, TotalsAll).retailWithTaxes);
}

} // namespace
