// The walk over all lines of a page (order, modes, the question of one
// run), the overall mark-up text, the masking of price columns and the
// cost-price ban.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/MarkupWalk.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;

namespace {

// One test row for fill(). The three doubles follow each other in the order price, quantity,
// mark-up, so two swapped values would still compile; the group may be left out and is then empty
// text.
struct TWalkLine {
    const char *article;
    double price, qty, markup;
    const char *group = "";
};

// Runs the walk without a database: the questions, the rights and the hooks are replaced by
// lambdas that record what they are asked. A test queues its replies in answers, runs the walk and
// then reads asked, visited and the table's fields.
class MarkupWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each question's text is logged. The reply comes from the front of answers, or is the
        // prompt's first button when the queue is empty, so a test that queues nothing still runs
        // on.
        previous = SetEntryPromptHandler([this](const TPrompt &p) {
            asked << p.text;
            return answers.isEmpty() ? p.buttons.first() : answers.takeFirst();
        });
        SetRightsQuestion([](const QString &) { return true; });
        entry.doc.open();
        entry.SelectPage(PageOutgoing);
        // The hook runs for the line the walk stands on, so visited lists the lines in walk order
        // by their NUM_PREDM, which counts from 1. It also writes the reason into SKID_TXT itself,
        // which is where the tests read it.
        walk.hooks.setReason = [this](mrl::data::DataSet &t, const QString &reason) {
            visited << t.fieldByName("NUM_PREDM").asInteger();
            WriteLineField(t, "SKID_TXT", reason);
        };
    }
    void TearDown() override
    {
        // Both lambdas must be gone before the fixture is: the prompt handler captures this and
        // would otherwise write into a destroyed object.
        SetEntryPromptHandler(previous);
        SetRightsQuestion({});
    }

    mrl::data::DataSet &table(int page = PageOutgoing) { return entry.doc.lines(page); }
    // Selects the page and leaves it selected. Rows are added to those already there and the
    // numbering starts again at 1, so a test that fills one page repeatedly calls resetLines
    // first.
    void fill(int page, std::initializer_list<TWalkLine> rows)
    {
        entry.SelectPage(page);
        mrl::data::DataSet &t = table(page);
        int n = 0;
        for (const TWalkLine &r : rows) {
            t.append();
            t.fieldByName("NUM_PREDM").setValue(++n);
            t.fieldByName("NAME_PREDM").setValue(QString::fromUtf8(r.article));
            t.fieldByName("Cena_PREDM").setValue(r.price);
            t.fieldByName("KOLC_PREDM").setValue(r.qty);
            t.fieldByName("Nacenka").setValue(r.markup);
            t.fieldByName("NGROUP_TVR").setValue(QString::fromUtf8(r.group));
            t.post();
        }
    }
    // The row counts from 0, unlike NUM_PREDM. Reading moves the current row, so set the row again
    // before looking at table() directly or starting a walk whose first line matters.
    double at(int row, const char *field, int page = PageOutgoing)
    {
        table(page).setCurrentRow(row);
        return table(page).fieldByName(QLatin1String(field)).asFloat();
    }

    // Members are initialised in the order of declaration. The entry has to come before pricing,
    // and pricing before walk, because each is passed to the next one's constructor.
    TDocEntryModel entry;
    TLinePricing pricing{entry, mrl::db::Database()};
    TMarkupWalk walk{entry, pricing, mrl::db::Database()};
    QStringList asked;
    QList<int> answers;
    QList<int> visited;
    TPromptHandler previous;
};

TEST_F(MarkupWalkTest, TheWalkStartsAtTheCurrentLineAndVisitsEachOnce)
{
    fill(PageOutgoing, {{"A", 10, 1, 0}, {"B", 10, 1, 0}, {"C", 10, 1, 0}, {"D", 10, 1, 0}, {"E", 10, 1, 0}});
    int totalled = 0;
    walk.hooks.recalcTotals = [&](int) { ++totalled; };
    table().setCurrentRow(2);
    walk.ApplyMarkupToAllLines(PageOutgoing, MarkupOverall, 5);
    EXPECT_EQ(visited, (QList<int>{3, 4, 5, 1, 2}));
    // Five lines give one recalculation of the totals, not five. The two checks below hold the
    // walk to leaving totals and grid controls switched on when it ends.
    EXPECT_EQ(totalled, 1);
    EXPECT_TRUE(entry.doc.TotalsEnabled);
    EXPECT_FALSE(table().controlsDisabled());
}

TEST_F(MarkupWalkTest, OverallMarkupRoundedUpToAWholePrice)
{
    // The expected mark-up is worked back from the rounded price: 99.5 with 10 percent is 109.45,
    // which rises to 110, and 110 / 99.5 gives about 10.553 percent. With a price of 0 that
    // division is impossible, so the percent comes back unchanged.
    const struct {
        double price, percent, markup;
    } cases[] = {
        {100, 10, 10},                      // 110 is whole
        {99.5, 10, (110 / 99.5 - 1) * 100}, // 109.45 goes up to 110
        {0, 10, 10},                        // no price: the percent itself
        {50, -10, -10},                     // 45 is whole
        {33, 0, (33.0 / 33 - 1) * 100},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(double(TMarkupWalk::MarkupRoundedUp(c.price, c.percent)), c.markup, 1e-9)
            << c.price << " " << c.percent;

    // Rounding is a setting of the page; with it on, the walk must store the same mark-ups that
    // the static function gave above.
    entry.settings.setPageValue(QStringLiteral("RoundFromNac"), PageOutgoing, 1);
    fill(PageOutgoing, {{"A", 100, 1, 0}, {"B", 99.5, 1, 0}, {"C", 0, 1, 0}});
    walk.ApplyMarkupToAllLines(PageOutgoing, MarkupOverall, 10);
    EXPECT_NEAR(at(0, "Nacenka"), 10, 1e-9);
    EXPECT_NEAR(at(1, "Nacenka"), (110 / 99.5 - 1) * 100, 1e-9);
    EXPECT_NEAR(at(2, "Nacenka"), 10, 1e-9);
    // The last at() left the table on row 2, so the row is set again before the reason text is
    // read.
    table().setCurrentRow(1);
    EXPECT_EQ(table().fieldByName("SKID_TXT").asString(), QStringLiteral("Наценка на все товары"));
}

TEST_F(MarkupWalkTest, OverallMarkupSkipsTheExcludedGroupOnIssuePagesOnly)
{
    // The same two rows go through both kinds of page: the line of the named group keeps 0 on the
    // outgoing page but takes 7 on the incoming one, while the other line takes 7 on both.
    entry.settings.setWindowValue(QStringLiteral("NoNacGroup"), QStringLiteral("Табак"));
    for (int page : {PageOutgoing, PageIncoming}) {
        fill(page, {{"A", 10, 1, 0, "Табак"}, {"B", 10, 1, 0, "Чай"}});
        walk.ApplyMarkupToAllLines(page, MarkupOverall, 7);
        EXPECT_EQ(at(0, "Nacenka", page), page == PageIncoming ? 7 : 0) << page;
        EXPECT_EQ(at(1, "Nacenka", page), 7) << page;
    }
}

TEST_F(MarkupWalkTest, BillWithBasePricesOnlyKeepsARepricedLine)
{
    // With this setting on, a bill line takes the mark-up only while its price equals CENA_ROZN.
    // Both lines get 10 there: the first costs 10 and goes from 3 to 12, the second costs 10.01
    // and keeps its 3.
    entry.settings.setWindowValue(QStringLiteral("NacBaseSch"), true);
    fill(PageBill, {{"A", 10, 1, 3}, {"B", 10.01, 1, 3}});
    for (int row : {0, 1}) {
        table(PageBill).setCurrentRow(row);
        table(PageBill).edit();
        table(PageBill).fieldByName("CENA_ROZN").setValue(10.0);
        table(PageBill).post();
    }
    walk.ApplyMarkupToAllLines(PageBill, MarkupOverall, 12);
    EXPECT_EQ(at(0, "Nacenka", PageBill), 12);
    EXPECT_EQ(at(1, "Nacenka", PageBill), 3);
}

TEST_F(MarkupWalkTest, QuantitiesCutToOneDecimal)
{
    // The cut goes down, not towards zero, so -2.31 becomes -2.4. Whole tenths must survive: 2.3
    // is stored as slightly less than 2.3, and a plain floor of its exact tenfold would give 2.2.
    // The tolerance for this has to stay small, since 1.0995 must still give 1.0 and not 1.1.
    const struct {
        double qty, cut;
    } cases[] = {{2.37, 2.3}, {-2.31, -2.4}, {2.3, 2.3}, {-2.3, -2.3}, {0.7, 0.7}, {5, 5}, {1.0995, 1.0}};
    for (const auto &c : cases)
        EXPECT_NEAR(double(TMarkupWalk::TruncateToTenths(c.qty)), c.cut, 1e-12) << c.qty;

    fill(PageOutgoing, {{"A", 10, 2.37, 0}, {"B", 10, 2.3, 0}});
    walk.ApplyMarkupToAllLines(PageOutgoing, MarkupRoundQuantities, 0);
    EXPECT_NEAR(at(0, "KOLC_PREDM"), 2.3, 1e-12);
    // The quantity from before the cut is kept in TREB_PREDM, so 2.37 can still be read after
    // KOLC_PREDM became 2.3.
    EXPECT_NEAR(at(0, "TREB_PREDM"), 2.37, 1e-12);
    EXPECT_NEAR(at(1, "KOLC_PREDM"), 2.3, 1e-12);
}

TEST_F(MarkupWalkTest, IncludedTaxesTakenOutOfThePrices)
{
    fill(PageOutgoing, {{"A", 120, 1, 0}, {"B", 120, 1, 0}});
    mrl::data::DataSet &t = table();
    t.setCurrentRow(0); // no sums: the rates decide
    t.edit();
    // A rate of -20 on a price of 120 is taken as 20 already inside the price, so the factor is 1
    // - 20/120. That gives 100 for the price, and the currency price shrinks by the same factor
    // from 12 to 10.
    t.fieldByName("NALOG1_PROC").setValue(-20.0);
    t.fieldByName("CENA_VALUT").setValue(12.0);
    t.post();
    t.setCurrentRow(1); // the taxes of the sums decide
    t.edit();
    // Here the share comes from the sums: 60 of 240 is a quarter, so 120 drops to 90. No rate is
    // set on this line.
    t.fieldByName("SUM_PREDM").setValue(240.0);
    t.fieldByName("NALOGMONEY").setValue(-60.0);
    t.post();
    walk.ApplyMarkupToAllLines(PageOutgoing, MarkupTaxesOut, 0);
    EXPECT_NEAR(at(0, "Cena_PREDM"), 120 * (1 - 20.0 / 120), 1e-9);
    EXPECT_NEAR(at(0, "CENA_VALUT"), 12 * (1 - 20.0 / 120), 1e-9);
    EXPECT_NEAR(at(1, "Cena_PREDM"), 120 * 0.75, 1e-9);
}

TEST_F(MarkupWalkTest, AccountingPricesAskOnceWhetherToClearMarkups)
{
    const struct {
        const char *what;
        int answer;
        double first, second;
    } cases[] = {{"yes clears every mark-up", AnswerYes, 0, 0}, {"no keeps them all", AnswerNo, 4, 6}};
    // Lines A and C both carry a mark-up, yet one question must settle the whole walk, and its
    // answer applies to both.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The second round would otherwise append its rows below those of the first, and rows 0 to
        // 2 would still be the old ones.
        entry.doc.resetLines(PageOutgoing);
        fill(PageOutgoing, {{"A", 10, 1, 4}, {"B", 10, 1, 0}, {"C", 10, 1, 6}});
        table().first();
        walk.hooks.goodsRow = [](int, const QString &article, int) -> std::optional<TGoodsRow> {
            if (article == QLatin1String("B"))
                return std::nullopt; // the goods procedure has no row: the line stays
            TGoodsRow row;
            row.set(QStringLiteral("UCHET_CENA"), 7.5);
            row.set(QStringLiteral("UCHET_VALT"), 0.1);
            return row;
        };
        asked.clear();
        answers = {c.answer};
        walk.ApplyMarkupToAllLines(PageOutgoing, MarkupAccountingPrices, 0);
        EXPECT_EQ(asked, QStringList{QStringLiteral("Обнулять наценку?")});
        EXPECT_EQ(at(0, "Cena_PREDM"), 7.5);
        EXPECT_EQ(at(1, "Cena_PREDM"), 10);
        EXPECT_EQ(at(0, "Nacenka"), c.first);
        EXPECT_EQ(at(2, "Nacenka"), c.second);
    }
}

TEST_F(MarkupWalkTest, BatchLinesAskTheBatchPrice)
{
    fill(PageOutgoing, {{"A", 10, 1, 0}, {"B", 10, 1, 0}});
    // Two edits prepare the lines: the second gets a real lot, the first a single no-break space.
    // The walk must not take that character for a lot name.
    table().setCurrentRow(1);
    table().edit();
    table().fieldByName("PARTIA").setValue(QStringLiteral("L-7"));
    table().post();
    table().setCurrentRow(0);
    table().edit();
    table().fieldByName("PARTIA").setValue(QString(QChar(0xA0))); // no batch
    table().post();
    walk.hooks.goodsRow = [](int, const QString &, int) {
        TGoodsRow row;
        row.set(QStringLiteral("UCHET_CENA"), 5.0);
        return std::optional<TGoodsRow>(row);
    };
    QStringList askedBatches;
    // The goods row offers 5 and the lot 8, so the price shows which source was used. One recorded
    // call, for L-7, proves that the line with the no-break space did not ask here.
    walk.hooks.batchPrice = [&](const QString &, int, const QVariant &batch, const QVariant &) {
        askedBatches << batch.toString();
        return std::pair<double, double>(8.0, 0.2);
    };
    walk.ApplyMarkupToAllLines(PageOutgoing, MarkupAccountingPrices, 0);
    EXPECT_EQ(askedBatches, QStringList{QStringLiteral("L-7")});
    EXPECT_EQ(at(0, "Cena_PREDM"), 5);
    EXPECT_EQ(at(1, "Cena_PREDM"), 8);
}

TEST_F(MarkupWalkTest, AMarkupTextThatIsNoNumberChangesNothing)
{
    // A comma works as the decimal sign and blanks around the number are dropped. 1e13 is a
    // readable number but is still refused, so the function also limits the size.
    const struct {
        const char *text;
        bool ok;
        double value;
    } cases[] = {{"10", true, 10}, {"-2,5", true, -2.5}, {" 7.25 ", true, 7.25}, {"десять", false, 0}, {"", false, 0},
                 {"1e13", false, 0}};
    for (const auto &c : cases) {
        asked.clear();
        const auto v = TMarkupWalk::ParseMarkupText(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // A message appears exactly when the text is refused; an accepted value must raise no
        // prompt.
        EXPECT_EQ(asked.isEmpty(), c.ok) << c.text;
        if (v) {
            EXPECT_DOUBLE_EQ(double(*v), c.value);
        }
    }
}

TEST_F(MarkupWalkTest, MaskedPricesShowEmptyInTheGridModel)
{
    fill(PageIncoming, {{"A", 12.5, 2, 0}});
    mrl::data::DataSet &t = table(PageIncoming);
    // Both fields are made visible so that the grid model has columns for them; the two assertions
    // below stop the test before a negative column could be used.
    t.fieldByName("Cena_PREDM").setVisible(true);
    t.fieldByName("KOLC_PREDM").setVisible(true);
    mrl::data::DataSetModel model(&t);
    const int priceColumn = model.columnOf(&t.fieldByName("Cena_PREDM"));
    const int qtyColumn = model.columnOf(&t.fieldByName("KOLC_PREDM"));
    ASSERT_GE(priceColumn, 0);
    ASSERT_GE(qtyColumn, 0);
    bool shown = true;
    // The flag is passed by reference and tells the caller the state reached: it goes to false
    // here and back to true in the next call.
    SetPricesShown(t, shown, false, false);
    EXPECT_FALSE(shown);
    // The edit role counts as much as the display role, since a cell editor opened on the column
    // would otherwise reveal the price.
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)})
        EXPECT_EQ(model.data(model.index(0, priceColumn), role).toString(), QString()) << role;
    EXPECT_FALSE(model.data(model.index(0, qtyColumn), Qt::DisplayRole).toString().isEmpty());
    t.first();
    EXPECT_EQ(t.fieldByName("Cena_PREDM").displayText(), QString());
    EXPECT_EQ(t.fieldByName("Cena_PREDM").asFloat(), 12.5); // the value itself stays

    SetPricesShown(t, shown, true, false);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(model.data(model.index(0, priceColumn), Qt::DisplayRole).toString().isEmpty());

    // A fresh flag, so that true at the end is the result of this call: the last argument
    // outweighs the third, which alone would hide the prices.
    bool other = true;
    SetPricesShown(t, other, false, true); // a user who may see them keeps them
    EXPECT_TRUE(other);
}

TEST_F(MarkupWalkTest, CostPriceBanOfTheIssuePage)
{
    // Both the base price and the price with mark-up must lie above cost. 90 with 20 percent makes
    // 108, but 90 is under 100, so it stops; 110 with -10 percent makes 99 and stops too. A price
    // equal to cost also stops, while a price of 0 is let through.
    const struct {
        const char *what;
        int page;
        bool denied, inRoubles;
        double price, markup, cost;
        bool stops;
    } cases[] = {
        {"price with mark-up over cost, base under", PageOutgoing, true, true, 90, 20, 100, true},
        {"both over cost", PageOutgoing, true, true, 110, 0, 100, false},
        {"at cost", PageOutgoing, true, true, 100, 5, 100, true},
        {"mark-up takes it under", PageOutgoing, true, true, 110, -10, 100, true},
        {"no price", PageOutgoing, true, true, 0, 0, 100, false},
        {"right allowed", PageOutgoing, false, true, 90, 0, 100, false},
        {"receipt page", PageIncoming, true, true, 90, 0, 100, false},
        {"currency", PageOutgoing, true, false, 90, 0, 100, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        entry.doc.resetLines(c.page);
        fill(c.page, {{"A", c.price, 1, c.markup}});
        mrl::data::DataSet &t = table(c.page);
        t.first();
        t.edit();
        // Only the cost field of the tested currency is filled. The currency case must therefore
        // compare CENA_VALUT 90 with UCH_VALT 100 to stop.
        t.fieldByName(c.inRoubles ? "UCH_CENA" : "UCH_VALT").setValue(c.cost);
        t.fieldByName("CENA_VALUT").setValue(c.inRoubles ? 0.0 : c.price);
        t.post();
        entry.header(c.page).inRoubles = c.inRoubles;
        asked.clear();
        EXPECT_EQ(CheckPriceBelowCost(entry, c.page, t, c.denied, false), c.stops);
        // The user is told once when the line is stopped and not at all when it passes.
        EXPECT_EQ(asked.size(), c.stops ? 1 : 0);
    }
}

} // namespace
