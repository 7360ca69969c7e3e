// Additional costs: the rows' bases and amounts, the spreading over the
// lines by each method (remainders, questions, zero totals), and the
// application to an entry page with its guard.

#include "tvrx_cs/dialogs/model/AdditionalCosts.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include "platform/data/DataSet.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

using namespace tvrx;

// Builds a line whose article is named after its sum, so line(100, 1) is "A100", the name the
// weight question is later checked for. Weight, length, width and area start at 1, which lets a
// test zero the one field it is about.
TCostLine line(double sum, double quantity, double price = 0)
{
    TCostLine l;
    l.article = QStringLiteral("A%1").arg(sum);
    l.sum = sum;
    // Currency amounts are a hundredth of the rouble ones here and in valPrice, so expected
    // currency figures can be worked out in the head: a sum of 300 is 3 in currency.
    l.valSum = sum / 100;
    l.quantity = quantity;
    l.packs = quantity;
    l.weight = 1;
    l.length = 1;
    l.width = 1;
    l.area = 1;
    l.weightField = 1;
    // A price of 0 means "not given" and is derived from the sum: line(200, 2) gets 100. The inner
    // check keeps a line without quantity from dividing by zero; its price stays 0.
    l.price = price != 0 ? price : (quantity != 0 ? sum / quantity : 0);
    l.valPrice = l.price / 100;
    return l;
}

// Puts the whole cost into the first row and takes the others out of the spreading, so the
// expected shares depend on one amount and one method.
std::array<TCostRow, kCostRows> oneRow(double rub, int method, double val = 0)
{
    std::array<TCostRow, kCostRows> rows{};
    rows[0].name = QStringLiteral("Транспорт");
    rows[0].rub = rub;
    rows[0].val = val;
    rows[0].method = method;
    for (std::size_t k = 1; k < rows.size(); ++k)
        rows[k].method = CostNotSpread;
    return rows;
}

// Writes the shares as one comparable string with two decimals. "-" marks a line the spreading
// left alone, which is a different result from "0.00", a line that was handled and got nothing.
QString sharesText(const std::vector<TLineCostShare> &shares)
{
    QStringList out;
    for (const TLineCostShare &s : shares)
        out << (s.changed ? QString::number(s.rub, 'f', 2) : QStringLiteral("-"));
    return out.join(QLatin1Char(' '));
}

// Each case spreads one amount and compares the shares as text. For 10 by sum over 100 and 200 the
// first line gets 10 * 100 / 300 = 3.33 and the last gets what is left, 10 - 3.33 = 6.67, so the
// shares add up to the amount exactly. The same rule explains the zero totals: the first line gets
// 0.00 and the last one the full amount. The two area cases differ in their options: with the
// defaults nothing is spread, not even to the last line.
TEST(CostSpreading, EdgeCases)
{
    auto weightless = line(200, 2);
    weightless.weight = 0;
    auto arealess = line(100, 1);
    arealess.area = 0;
    auto withPoints = line(300, 3);
    withPoints.ball3 = 50;
    const struct {
        const char *name;
        std::vector<TCostLine> lines;
        std::array<TCostRow, kCostRows> rows;
        TSpreadOptions options;
        const char *shares;
    } cases[] = {
        {"the last line takes the rounding rest", {line(100, 1), line(200, 1)}, oneRow(10, CostByRubSum), {}, "3.33 6.67"},
        {"a last line without quantity leaves the rest to the one before", {line(100, 1), line(200, 1), line(50, 0)},
         oneRow(10, CostByRubSum), {}, "3.33 6.67 -"},
        {"by quantity", {line(100, 1), line(100, 3)}, oneRow(8, CostByQuantity), {}, "2.00 6.00"},
        {"by weight with no weights at all: the last line takes it", {[] { auto l = line(100, 1); l.weight = 0; return l; }(), weightless},
         oneRow(9, CostByWeight), {}, "0.00 9.00"},
        {"an area amount over a zero area total", {arealess, [] { auto l = line(100, 1); l.area = 0; return l; }()},
         oneRow(5, CostByArea), {false, 2, 2, true, false}, "0.00 5.00"},
        {"an area entry without the area field spreads nothing", {line(100, 1), line(100, 1)}, oneRow(5, CostByArea), {},
         "0.00 0.00"},
        {"points: only the line with points", {withPoints, line(100, 1)}, oneRow(6, CostByPointsSum), {}, "6.00 0.00"},
        {"not spread", {line(100, 1)}, oneRow(6, CostNotSpread), {}, "0.00"},
    };
    for (const auto &c : cases) {
        // Answering All lets the cases with missing weights run to the end instead of stopping at
        // a question.
        const auto shares = DistributeCosts(c.rows, c.lines, c.options, [](const QString &) { return int(AnswerAll); });
        // The result is empty when a question was answered No, so it has to be checked before it
        // is dereferenced.
        ASSERT_TRUE(shares) << c.name;
        EXPECT_EQ(sharesText(*shares), c.shares) << c.name;
    }
}

// 30 by quantity over 2 and 4 pieces gives 10 and 20. The first line then costs 110 for 2 pieces,
// 55 each against a price of 50, a mark-up of 10%. The second has no price to mark up, so its 20
// over 4 pieces becomes a price of 5.
TEST(CostSpreading, MarkupsAndPricesFollowTheShares)
{
    // A line without a base price gets its price from its costs.
    const auto shares = DistributeCosts(oneRow(30, CostByQuantity), {line(100, 2, 50), line(0, 4, 0)}, {}, {});
    ASSERT_TRUE(shares);
    EXPECT_DOUBLE_EQ(shares->at(0).markup, (110.0 / 2 / 50 - 1) * 100);
    EXPECT_TRUE(shares->at(1).setsPrice);
    EXPECT_DOUBLE_EQ(shares->at(1).price, 5);
    // In currency the mark-up comes from the currency sums.
    TSpreadOptions currency;
    currency.inCurrency = true;
    // The sums of 100 and 300 are 1 and 3 in currency, so a cost of 2 splits into 0.5 and 1.5. The
    // first line goes from 1 to 1.5, a mark-up of 50%, although the rouble amount of the row is 0.
    const auto val = DistributeCosts(oneRow(0, CostByValSum, 2), {line(100, 1), line(300, 1)}, currency, {});
    ASSERT_TRUE(val);
    EXPECT_DOUBLE_EQ(val->at(0).val, 0.5);
    EXPECT_DOUBLE_EQ(val->at(0).markup, ((1.0 + 0.5) / 1 / 1.0 - 1) * 100);
}

TEST(CostSpreading, NoToAQuestionChangesNothingAndAllSilencesTheRest)
{
    std::vector<TCostLine> lines{line(100, 1), line(100, 1), line(100, 1), line(100, 1)};
    // Every line but the first lacks a weight, so spreading by weight has three questions to ask.
    for (std::size_t i = 1; i < lines.size(); ++i)
        lines[i].weight = 0;
    QStringList asked;
    // Makes a question handler with its own copy of the answers, used up from the front; once they
    // run out it says Yes. The texts go to the shared list, which must be cleared between the two
    // runs.
    auto answering = [&asked](QList<int> answers) {
        return [&asked, answers](const QString &text) mutable {
            asked << text;
            return answers.isEmpty() ? int(AnswerYes) : answers.takeFirst();
        };
    };
    // Every question comes before anything is spread: the third line's No leaves all as it was.
    EXPECT_FALSE(DistributeCosts(oneRow(30, CostByWeight), lines, {}, answering({AnswerYes, AnswerNo})));
    // The second line was answered Yes and the third No; the fourth is no longer asked about.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first(), "Внимание! Для артикула \"A100\" не указан вес. Продолжать начисление?");
    asked.clear();
    const auto all = DistributeCosts(oneRow(30, CostByWeight), lines, {}, answering({AnswerAll}));
    ASSERT_TRUE(all);
    EXPECT_EQ(asked.size(), 1);
    // The last line normally takes the rest, but here the rest is 0 because the first line holds
    // the entire weight.
    EXPECT_EQ(sharesText(*all), "30.00 0.00 0.00 0.00") << "the only weight takes it all";
}

// Random documents: the prices with mark-up times the quantities come to
// the document sum and the costs, within one unit of the last decimal.
TEST(CostSpreading, PricesWithMarkupCarryTheWholeCosts)
{
    // The fixed seed gives the same 200 documents on every run, so a failing round can be repeated
    // by its number.
    QRandomGenerator random(43);
    for (int round = 0; round < 200; ++round) {
        std::vector<TCostLine> lines;
        const int n = 1 + int(random.bounded(8));
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            // The last line, and no other, may come without a quantity, in about one document of
            // three. That is the case where the rest has to go to an earlier line.
            const double q = i == n - 1 && random.bounded(3) == 0 ? 0 : 1 + random.bounded(20);
            const double price = double(1 + random.bounded(100000)) / 100;
            TCostLine l = line(double(RoundDecimals(2, price * q)), q, price);
            // Weights and points may be zero, so some rounds run into the questions and the zero
            // totals as well.
            l.weight = double(random.bounded(50)) / 10;
            l.packs = q / (1 + random.bounded(4));
            l.ball3 = double(random.bounded(3));
            lines.push_back(l);
            // A line without quantity cannot carry money through price times quantity, so its sum
            // is left out of the expected total.
            if (q != 0)
                sum += l.sum;
        }
        std::array<TCostRow, kCostRows> rows{};
        double costs = 0;
        for (TCostRow &r : rows) {
            r.method = int(random.bounded(7)); // the methods that need no field
            r.rub = double(random.bounded(100000)) / 100;
            // A row that is not spread must not reach the prices, so its amount is not expected
            // there.
            costs += r.method == CostNotSpread ? 0 : r.rub;
        }
        // A document whose one line has no quantity leaves nothing for the costs to land on; the
        // equality below would not hold for it.
        if (std::none_of(lines.begin(), lines.end(), [](const TCostLine &l) { return l.quantity != 0; }))
            continue;
        const auto shares = DistributeCosts(rows, lines, {}, [](const QString &) { return int(AnswerAll); });
        ASSERT_TRUE(shares);
        double total = 0;
        // Rebuilds each line's sum from what the user would see: a price of 50 with 10% mark-up
        // times 2 pieces gives 110, the old 100 and its share of 10.
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (shares->at(i).changed)
                total += lines[i].price * (1 + shares->at(i).markup / 100) * lines[i].quantity;
        EXPECT_NEAR(total, sum + costs, 0.01) << "round " << round;
    }
}

// Rows may build on the rows above them, so the recalculation goes downwards: 10% of 1000 is 100,
// 5% of 1100 is 55, 10% of that 55 is 5.5. The fees total starts at the fourth row: 55 + 5.5 + 7 =
// 67.5, without the 100 of the first.
TEST(CostRows, BasesAmountsAndSettings)
{
    TCostRows r;
    r.docRub = 1000;
    r.rows[0].rate = 10;
    r.rows[0].base = 0; // 100 of the document
    r.rows[3].rate = 5;
    r.rows[3].base = 2; // the document with the overhead: 55
    r.rows[4].rate = 10;
    r.rows[4].base = 3; // the fees above: 5.5
    // The base index functions count rows from 1 while the array counts from 0, so rows[5] is
    // asked for as row 6.
    r.rows[5].base = CostNoBaseIndex(6);
    r.rows[5].rub = 7;
    r.RecalcRowsFrom(0);
    EXPECT_EQ(r.rows[0].rub, 100);
    EXPECT_EQ(r.rows[3].rub, 55);
    EXPECT_EQ(r.rows[4].rub, 5.5);
    EXPECT_EQ(r.rows[5].rub, 7) << "\"Не считать\" keeps the amount";
    EXPECT_EQ(r.feesRub(), 67.5);
    EXPECT_EQ(CostBaseNames(4).size(), 4) << "row 4 offers no fees above it";
    // Typing an amount takes the row off its base; the rows below follow.
    r.AmountEdited(0, false, 200);
    EXPECT_EQ(r.rows[0].base, 1);
    // The document with overhead is now 1000 + 200, and 5% of it is 60.
    EXPECT_EQ(r.rows[3].rub, 60);
    // A currency row through the exchange rate, asked once.
    int asked = 0;
    r.currencyDoc = true;
    // Counts its calls, so the test can tell a remembered rate from one fetched for every amount.
    r.rateSource = [&asked] { ++asked; return 90.0; };
    r.rows[1].byRate = true;
    r.AmountEdited(1, true, 2);
    r.AmountEdited(1, true, 3);
    // The second amount replaces the first: 3 * 90 = 270, with the rate kept from the first edit.
    EXPECT_EQ(r.rows[1].rub, 270);
    EXPECT_EQ(asked, 1);
    // Two entries with the same text stand side by side here, so a method has to be told by its
    // index and not by its name.
    EXPECT_EQ(CostMethodNames("Длина", "", "Коэф").mid(7), QStringList({"Не распределять", "Не распределять", "Коэф*вес"}));
}

// An entry page with lines typed straight into its table.
class CostEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records every prompt and answers from the queue; with the queue empty it presses the
        // first button. The old handler is kept because the setting is shared beyond this test.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        entry.doc.open();
        mrl::data::DataSet &t = entry.doc.lines(PageIncoming);
        int n = 0;
        for (const auto &[article, q, price] : {std::tuple{"A1", 2.0, 50.0}, std::tuple{"A2", 1.0, 300.0}}) {
            t.append();
            WriteLineField(t, "NUM_PREDM", ++n);
            WriteLineField(t, "NAME_PREDM", QString::fromLatin1(article));
            WriteLineField(t, "KOLC_PREDM", q);
            WriteLineField(t, "Cena_PREDM", price);
            WriteLineField(t, "SUM_NO_TAX", q * price);
            WriteLineField(t, "Sum_PREDM", q * price);
            WriteLineField(t, "Nacenka", 0.0);
            t.post();
        }
        // The line engine's part: the sums follow the mark-up.
        t.fieldByName("Nacenka").setOnChange([&t](mrl::data::Field &f) {
            // Spreading writes the mark-up, and this carries it on into the sums: 50 with 50%
            // times 2 gives 150. It is installed after the lines are typed, so the starting values
            // stay as written.
            const double sum = LineNumber(t, "Cena_PREDM") * (1 + f.asFloat() / 100) * LineNumber(t, "KOLC_PREDM");
            WriteLineField(t, "Sum_PREDM", sum);
            WriteLineField(t, "SUM_NO_TAX", sum);
            WriteLineField(t, "CENA_NACEN", LineNumber(t, "Cena_PREDM") * (1 + f.asFloat() / 100));
        });
        // Must equal the sum of the two lines above, 100 + 300.
        app.costs.docRub = 400;
        app.costs.rows[0].name = QStringLiteral("За упаковку");
        app.costs.rows[0].rub = 40;
        app.costs.rows[1].name = QStringLiteral("Транспорт");
        app.costs.rows[1].rub = 60;
        app.costs.rows[1].method = CostByQuantity;
    }
    // The installed handler holds a pointer to this fixture, so it must not outlive the test.
    void TearDown() override { SetEntryPromptHandler(previous); }
    // Walks the whole table and leaves its cursor at the end; code that needs a certain line
    // afterwards has to go there itself.
    QString column(const char *field)
    {
        mrl::data::DataSet &t = entry.doc.lines(PageIncoming);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << QString::number(LineFieldNumber(t, field), 'f', 2);
        return out.join(QLatin1Char(' '));
    }

    TDocEntryModel entry;
    TCostApplication app;
    QStringList asked;
    QList<int> answers;
    TPromptHandler previous;
};

// The costs pass through the sale prices on their way: the mark-up raises the line sums, these are
// kept in SUM_UCHET, and then the mark-up goes back to 0. A1 comes to 100 + 10 + 40 = 150 and A2
// to 300 + 30 + 20 = 350.
TEST_F(CostEntryTest, AccountingPricesTakeTheCostsAndTheSavePreparesTheInvoices)
{
    app.accountingOnly = true;
    app.addToNote = true;
    entry.header(PageIncoming).note = QStringLiteral("старое");
    answers = {AnswerYes, AnswerNo};
    ASSERT_TRUE(ApplyAdditionalCosts(entry, PageIncoming, app, {}));
    EXPECT_EQ(asked.first(), "Включить рассчитанные суммы в УЧЕТНУЮ цену товаров?");
    // 40 by sum (10 and 30) and 60 by quantity (40 and 20).
    EXPECT_EQ(column("SUM_UCHET"), "150.00 350.00") << "the line sums, whose prices carried the costs";
    EXPECT_EQ(column("Nacenka"), "0.00 0.00") << "the sale prices return";
    const TIncludedCosts &c = entry.doc.state(PageIncoming).Costs;
    EXPECT_EQ(c.accountingState, 2);
    EXPECT_TRUE(c.savedMarkups.isEmpty());
    // The parameter names count rows from 1, so name2 and rub2 belong to costs.rows[1].
    EXPECT_EQ(c.invoices.ParamsFor(9).value("name2").toString(), "Транспорт");
    EXPECT_EQ(c.invoices.ParamsFor(9).value("rub2").toDouble(), 60);
    // The note keeps its old text; each cost is added on a line of its own after a CR LF.
    EXPECT_EQ(entry.header(PageIncoming).note, "старое\r\nЗа упаковку: 40.00\r\nТранспорт: 60.00");
    EXPECT_TRUE(CostsIncludedGuard(entry, PageIncoming)) << "nothing held in the sale prices";
}

// PP3 is a price per piece and takes just the rows marked for tax. With packing alone A1 gets (100
// + 10) / 2 = 55 and A2 330; with transport alone (100 + 40) / 2 = 70 and 320. Without the pass
// the marks have no effect and PP3 stays 0.
TEST_F(CostEntryTest, TheTaxAccountingPriceTakesOnlyTheMarkedRows)
{
    app.accountingOnly = true;
    // Packing 40 by sum (10 and 30), transport 60 by quantity (40 and 20).
    const struct {
        bool pass, packing, transport;
        const char *pp3;
    } cases[] = {
        {false, true, true, "0.00 0.00"},
        {true, false, false, "50.00 300.00"},
        {true, true, false, "55.00 330.00"},
        {true, false, true, "70.00 320.00"},
        {true, true, true, "75.00 350.00"},
    };
    mrl::data::DataSet &t = entry.doc.lines(PageIncoming);
    for (const auto &c : cases) {
        // Clears what the case before wrote, so a case that writes nothing cannot pass on old
        // figures. The mark-ups need no reset, as each case ends by checking that they are back at
        // 0.
        for (t.first(); !t.eof(); t.next()) {
            t.edit();
            WriteLineField(t, "PP3", 0.0);
            t.post();
        }
        entry.doc.state(PageIncoming).Costs = {};
        app.taxAccounting = c.pass;
        app.costs.rows[0].tax = c.packing;
        app.costs.rows[1].tax = c.transport;
        answers = {AnswerYes};
        ASSERT_TRUE(ApplyAdditionalCosts(entry, PageIncoming, app, {}));
        EXPECT_EQ(column("PP3"), c.pp3) << c.pass << c.packing << c.transport;
        EXPECT_EQ(column("SUM_UCHET"), "150.00 350.00") << "the accounting prices carry every row";
        EXPECT_EQ(column("Nacenka"), "0.00 0.00") << "the sale prices return";
    }
}

TEST_F(CostEntryTest, TheGuardTakesTheCostsOutOrKeepsThem)
{
    answers = {AnswerYes};
    ASSERT_TRUE(ApplyAdditionalCosts(entry, PageIncoming, app, {}));
    // A1 went from 100 to 150, which is 50%; A2 from 300 to 350, which is 16.67%.
    EXPECT_EQ(column("Nacenka"), "50.00 16.67");
    EXPECT_EQ(column("Sum_PREDM"), "150.00 350.00");
    const struct {
        int answer;
        bool goesOn;
        const char *markups;
    } cases[] = {{AnswerCancel, false, "50.00 16.67"}, {AnswerNo, true, "50.00 16.67"}};
    // The order matters: Cancel stops the caller and leaves the costs marked as included, so No
    // can be asked about them next, while No clears that mark.
    for (const auto &c : cases) {
        answers = {c.answer};
        EXPECT_EQ(CostsIncludedGuard(entry, PageIncoming), c.goesOn);
        EXPECT_EQ(column("Nacenka"), c.markups);
    }
    EXPECT_TRUE(CostsIncludedGuard(entry, PageIncoming)) << "after No the flag is off";
    // Spreading again asks first; Yes returns the initial prices.
    answers = {AnswerYes};
    // No in the guard kept the saved mark-ups, which is why the initial prices can still be
    // brought back here.
    EXPECT_TRUE(PrepareCostSpread(entry, PageIncoming));
    EXPECT_EQ(column("Nacenka"), "0.00 0.00");
    EXPECT_EQ(column("Sum_PREDM"), "100.00 300.00");
    // Once returned, the saved mark-ups are dropped, so a later spreading starts from the present
    // prices.
    EXPECT_TRUE(entry.doc.state(PageIncoming).Costs.savedMarkups.isEmpty());
}

} // namespace
