// The line chain of payment entry: one edit runs down to the gross sums,
// taxes on top and contained, the sales tax, packing and the unpaid bound.

#include "tvrx_cs/payments/model/PaymentLines.h"
#include "tvrx_cs/payments/model/PaymentSave.h"

#include "tvrx_cs/documents/model/DocRoutines.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace {

using namespace tvrx;

// A contained tax is sum * rate / (100 + rate), so 120 at 20 gives 20. When both rates are
// negative their sizes are added first and the result is shared between them: 18 and 2 make 20,
// the contained tax is 20, and the rate of 18 gets 18/20 of it.
TEST(PaymentTaxes, CalcIncludedTax)
{
    const struct {
        double sum, rate, other;
        double expected;
    } cases[] = {
        {120, 20, 0, 20},       // a charged rate is read as contained in the remainder
        {120, -20, 0, 20},
        {105, 5, -18, 5},       // a given rate of 0 or more is never apportioned
        {120, -18, -2, 18},     // 20 contained, tax 1 takes 18 of it
        {120, -2, -18, 2},
        {0, -20, 0, 0},
        {100, 0, 0, 0},
        {10, -18, 0, 1.53},     // 10 * 18 / 118 = 1.5254...
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(CalcIncludedTax(2, c.sum, c.rate, c.other), c.expected) << c.sum << " " << c.rate << " " << c.other;
}

// The parts sit side by side in one number: 1 for the sales tax, 2 as the mark of a packed value,
// the rouble decimals times 4, the currency decimals times 64 and the offset times 1024. So 3 and
// 4 decimals with offset 31 give 3 + 12 + 256 + 31744. The steps leave room for 0 to 15 decimals;
// more would run into the next part.
TEST(PaymentTaxes, IsNalprodPacksFlagsPrecisionAndOffset)
{
    const struct {
        bool sales;
        int rd, cd, offset, value;
    } cases[] = {{false, 2, 2, 0, 2 + 8 + 128}, {true, 2, 2, 0, 3 + 8 + 128}, {true, 3, 4, 31, 3 + 12 + 256 + 31 * 1024},
                 {false, 0, 0, 1, 2 + 1024}};
    for (const auto &c : cases) {
        EXPECT_EQ(PackIsNalprod(c.sales, c.rd, c.cd, c.offset), c.value);
        const TIsNalprod u = UnpackIsNalprod(c.value);
        EXPECT_EQ(u.salesTax, c.sales);
        // The mark is set even when the other parts are 0, which tells a packed value from a plain
        // flag.
        EXPECT_TRUE(u.packed);
        EXPECT_EQ(u.roubleDecimals, c.rd);
        EXPECT_EQ(u.currencyDecimals, c.cd);
        EXPECT_EQ(u.offsetCode, c.offset);
    }
}

struct LineCase {
    const char *what;
    // The sign of a tax rate says where the tax lies: a positive one is added on top of the price,
    // a negative one is contained in it. The sales rate counts just when salesOn is set.
    double rate1, rate2, salesRate;
    bool salesOn, drs;
    int margin;     // page margin mode
    double cost;    // UCH_CENA
    double q, price;
    // Expected results for the line, where tax is the sum of tax1 and tax2. In the first case the
    // contained 5 % is taken from the 100 before tax 1 is added: 100 * 5 / 105 = 4.76, which with
    // 20 makes 24.76.
    double gross, tax, tax1, tax2, salesTax;
};

class PaymentLineChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler keeps a pointer to this fixture, so TearDown has to put the previous one
        // back before the object is gone. It answers with the first button offered, and tests
        // check the recorded texts.
        m_previous = SetEntryPromptHandler([this](const TPrompt &p) {
            prompts << p.text;
            return p.buttons.front();
        });
    }
    void TearDown() override { SetEntryPromptHandler(m_previous); }

    // A line appended as the loaders append it, unpaid Unpaid.
    void appendLine(TPaymentLineChain &chain, double unpaid)
    {
        mrl::data::DataSet &t = chain.page().lines();
        // The table refuses an append outside a loading bracket, so the line has to be added
        // between these two calls. It is left unposted: the callers go on to set price and
        // quantity on the same row and post it themselves.
        chain.beginLinesLoading();
        t.append();
        t.fieldByName("NUM_PREDM").setValue(t.recordCount() + 1);
        t.fieldByName("NAME_PREDM").setValue("A1");
        SetFieldFloatForced(t.fieldByName("TREB_PREDM"), unpaid);
        chain.endLinesLoading();
    }
    double value(TPaymentPage &page, const char *name) { return page.lines().fieldByName(name).asFloat(); }

    QStringList prompts;

private:
    TPromptHandler m_previous;
};

// With margin mode 1 the tax falls on the price above cost: at cost 80 it is 20 % of 20, giving 4
// and a gross of 104, and at cost 150 there is none. The sales tax is a share of the gross, so 5 %
// on a net of 100 makes 100 / 0.95 = 105.26, and 5 % of that is 5.263.
TEST_F(PaymentLineChainTest, OneEditRunsDownToTheGrossSums)
{
    const LineCase cases[] = {
        {"tax 1 on top, tax 2 contained", 20, -5, 0, false, false, 0, 0, 1, 100, 120, 24.76, 20, 4.76, 0},
        {"both contained, split 18:2", -18, -2, 0, false, false, 0, 0, 1, 100, 100, 16.67, 15, 1.67, 0},
        {"margin below cost gives no tax", 20, 0, 0, false, false, 1, 150, 1, 100, 100, 0, 0, 0, 0},
        {"margin tax on the margin only", 20, 0, 0, false, false, 1, 80, 1, 100, 104, 4, 4, 0, 0},
        {"sales tax 5 % rounded", 0, 0, 5, true, false, 0, 0, 1, 100, 105.26, 0, 0, 0, 5.263},
        {"sales tax 5 % unrounded (DRS)", 0, 0, 5, true, true, 0, 0, 1, 100, 100.0 * (1 + 5.0 / 95), 0, 0, 0,
         0.05 * 100.0 * (1 + 5.0 / 95)},
        {"sales tax off ignores the rate", 0, 0, 5, false, false, 0, 0, 2, 50, 100, 0, 0, 0, 0},
        {"no taxes", 0, 0, 0, false, false, 0, 0, 3, 10.5, 31.5, 0, 0, 0, 0},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageBankPayment);
        page.salesTax = c.salesOn;
        page.marginMode = c.margin;
        TPaymentLineSettings settings;
        settings.unroundedSalesGross = c.drs;
        TPaymentLineChain chain(page, settings);
        // The unpaid rest of 10 is above the quantities used in the cases, so the bound on
        // quantity stays out of these results.
        appendLine(chain, 10);
        mrl::data::DataSet &t = page.lines();
        t.fieldByName("UCH_CENA").setValue(c.cost);
        t.fieldByName("NAL_PROD").setValue(c.salesRate);
        t.fieldByName("NALOG1_PROC").setValue(c.rate1);
        t.fieldByName("NALOG2_PROC").setValue(c.rate2);
        t.fieldByName("CENA_PREDM").setValue(c.price);
        t.fieldByName("CENA_VALUT").setValue(c.price / 10);
        // The quantity comes last, when cost, rates and price are already in place, so this edit
        // has to carry all of them down to the sums checked below.
        t.fieldByName("KOLC_PREDM").setValue(c.q);
        t.post();
        EXPECT_NEAR(value(page, "SUM_PREDM"), c.gross, 1e-9);
        EXPECT_NEAR(value(page, "nalogMONEY"), c.tax, 1e-9);
        EXPECT_NEAR(value(page, "NALOG1_SUM"), c.tax1, 1e-9);
        EXPECT_NEAR(value(page, "NALOG2_SUM"), c.tax2, 1e-9);
        EXPECT_NEAR(value(page, "NAL_PR_RUB"), c.salesTax, 1e-9);
        EXPECT_FALSE(page.saved);
    }
}

TEST_F(PaymentLineChainTest, QuantityStaysWithinTheUnpaidRest)
{
    TPaymentPage page(PageCashReceipt);
    TPaymentLineChain chain(page, {});
    appendLine(chain, 4);
    mrl::data::DataSet &t = page.lines();
    t.fieldByName("CENA_PREDM").setValue(10.0);
    t.fieldByName("KOLC_PREDM").setValue(4 + 5e-12); // within the tolerance
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_NEAR(value(page, "SUM_PREDM"), 40, 1e-9);
    t.fieldByName("KOLC_PREDM").setValue(5.0);
    EXPECT_EQ(prompts, QStringList{"Введенное количество (5.00) превышает неоплаченный остаток (4.00)!"});
    // A quantity above the rest is emptied, not cut down to 4, so the user has to enter it again.
    EXPECT_TRUE(t.fieldByName("KOLC_PREDM").isNull());
    t.post();
    // The emptied quantity counts as none when saving.
    page.header.counterparty = "ООО Поставщик";
    page.header.date = "02.03.2026";
    // The header is filled in so that the missing quantity is the one thing left for the check
    // before saving to report.
    page.header.sum = "40";
    prompts.clear();
    EXPECT_FALSE(CheckPaymentBeforeSave(page, {}));
    EXPECT_EQ(prompts, QStringList{"Документ не может быть сохранен: не введено количество товара"});

    // Packing -4 (four packs a unit) with 2 packs is half a unit.
    t.edit();
    // A negative packing counts packs per unit, so the packs are divided by its size: 2 / 4 = 0.5,
    // and at a price of 10 the sum is 5.
    t.fieldByName("FASOVKA").setValue(-4.0);
    t.fieldByName("KOLC_PREDM_FAS").setValue(2.0);
    EXPECT_DOUBLE_EQ(value(page, "KOLC_PREDM"), 0.5);
    EXPECT_NEAR(value(page, "SUM_PREDM"), 5, 1e-9);
    // A typed gross sum becomes the quantity that gives it, within the rest.
    t.fieldByName("SUM_PREDM").setText("20");
    EXPECT_DOUBLE_EQ(value(page, "KOLC_PREDM"), 2);
    prompts.clear();
    // 50 at a price of 10 would need 5 units while 4 are unpaid. The typed sum is refused and the
    // earlier quantity of 2 stays, unlike a quantity typed too high, which is emptied.
    t.fieldByName("SUM_PREDM").setText("50");
    EXPECT_EQ(prompts, QStringList{"Превышение неоплаченного остатка!"});
    EXPECT_DOUBLE_EQ(value(page, "KOLC_PREDM"), 2);
    t.post();
}

TEST_F(PaymentLineChainTest, TheGridCannotAddLinesAndDeletingRenumbers)
{
    TPaymentPage page(PageCashPayment);
    TPaymentLineChain chain(page, {});
    mrl::data::DataSet &t = page.lines();
    // Outside a loading bracket the append leaves no line behind, which is how the grid is kept
    // from adding goods that have no unpaid document.
    t.append();
    EXPECT_EQ(t.recordCount(), 0);
    for (double q : {100.0, 50.0, 30.0}) {
        appendLine(chain, q);
        t.fieldByName("CENA_PREDM").setValue(1.0);
        t.fieldByName("KOLC_PREDM").setValue(q);
        t.post();
    }
    // Sequential fitting of 100, 50, 30 to 120: the 30 goes, the 50 keeps 20.
    EXPECT_TRUE(chain.fitLinesToSum(120, false, false));
    ASSERT_EQ(t.recordCount(), 2);
    t.last();
    EXPECT_DOUBLE_EQ(value(page, "KOLC_PREDM"), 20);
    // The lines now make 120, which is already within 500, so nothing is changed and the user is
    // told why.
    EXPECT_FALSE(chain.fitLinesToSum(500, false, false));
    EXPECT_EQ(prompts.back(), "Сумма по товарам не превышает сумму платежа");

    t.first();
    chain.deleteCurrentLine();
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    // The line left over was number 2 and becomes 1, while its quantity of 20 is untouched.
    EXPECT_EQ(t.fieldByName("NUM_PREDM").asInteger(), 1);
    EXPECT_DOUBLE_EQ(value(page, "KOLC_PREDM"), 20);
}

} // namespace

namespace {

using namespace tvrx;

TEST_F(PaymentLineChainTest, FittingTheLinesToThePaymentSum)
{
    // Lines of (quantity, price) fitted to Amount: the quantities and sums left, last line first.
    struct Line {
        double quantity, price;
    };
    const struct {
        const char *what;
        // False takes the excess off the end of the table line by line; true reduces all lines by
        // one ratio. In the priced case the lines make 30 and 40 against 50, so the last keeps 20,
        // which at a price of 4 is 5 units.
        bool proportional;
        double amount;
        std::vector<Line> lines;
        std::vector<double> quantities, sums;
    } cases[] = {
        {"sequential: the last lines go, the next one keeps the rest", false, 120, {{100, 1}, {50, 1}, {30, 1}},
         {100, 20}, {100, 20}},
        {"sequential: a cut that meets a line's end deletes it and stops", false, 100, {{100, 1}, {50, 1}, {30, 1}},
         {100}, {100}},
        {"sequential, priced lines: the quantity is cut in the price's proportion", false, 50, {{10, 3}, {10, 4}},
         {10, 5}, {30, 20}},
        {"proportional: every line in the sums' ratio", true, 90, {{100, 1}, {50, 1}, {30, 1}}, {50, 25, 15},
         {50, 25, 15}},
        // The last line takes 100/180 of itself, 33.33; the middle one 66.67/120 of itself, 33.335, rounded
        // up to 33.34; the first one what is left, 33.33.
        {"proportional: the rounding is left on the earlier lines", true, 100, {{1, 60}, {1, 60}, {1, 60}},
         {33.33 / 60, 66.67 / 120, 100.0 / 180}, {33.33, 33.34, 33.33}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashPayment);
        // A proportional cut gives quantities such as 33.33 / 60 = 0.5555, so more decimals are
        // kept here for the quantity to follow the cut sum closely.
        TPaymentLineChain chain(page, {.quantityDecimals = 6});
        mrl::data::DataSet &t = page.lines();
        for (const Line &l : c.lines) {
            appendLine(chain, l.quantity);
            t.fieldByName("CENA_PREDM").setValue(l.price);
            t.fieldByName("KOLC_PREDM").setValue(l.quantity);
            t.post();
        }
        ASSERT_TRUE(chain.fitLinesToSum(c.amount, false, c.proportional));
        ASSERT_EQ(std::size_t(t.recordCount()), c.quantities.size());
        double total = 0;
        int i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) {
            EXPECT_NEAR(value(page, "KOLC_PREDM"), c.quantities[std::size_t(i)], 1e-4) << "line " << i + 1;
            EXPECT_NEAR(value(page, "SUM_PREDM"), c.sums[std::size_t(i)], 1e-9) << "line " << i + 1;
            total += value(page, "SUM_PREDM");
        }
        // Rounding each line on its own could miss the payment by a kopeck, so the total is
        // checked apart from the lines.
        EXPECT_NEAR(total, c.amount, 1e-9) << "the lines add up to the payment";
    }
}

} // namespace
