// The arithmetic behind the line dialogs: packs and points of the added
// quantity, the mark-down's retail mark-up, the new balance of the quantity
// dialog, the tax conditions and an extra price put into a line.

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/LineDialogRules.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tvrx;

namespace {

TEST(LineDialogRules, AddedQuantityFollowsPacksAndPoints)
{
    using B = TAddQtyBox;
    // Each row types into one box and gives all four afterwards. Without points, units are packs
    // times the factor; with points, the unit pair and the points pair are each kept in step on
    // their own.
    const struct {
        const char *what;
        double fasovka;
        bool points;
        B typed;
        double value;
        TAddQtyBoxes expected; // add, total, addPacks, totalPacks
    } cases[] = {
        // The line holds 8 units in 2 packs (or 2 points).
        {"4 a pack: 3 packs are 12", 4, false, B::AddPacks, 3, {12, 20, 3, 5}},
        {"-4 a pack is a quarter: 2 packs are 0.5", -4, false, B::AddPacks, 2, {0.5, 8.5, 2, 4}},
        {"no pack size counts 1", 0, false, B::Add, 5, {5, 13, 5, 7}},
        {"units to add give their packs", 4, false, B::Add, 6, {6, 14, 1.5, 3.5}},
        {"a new total gives what is added", 4, false, B::Total, 20, {12, 20, 3, 5}},
        {"a new total of packs", 4, false, B::TotalPacks, 1, {-4, 4, -1, 1}},
        {"points do not follow units", 4, true, B::Add, 6, {6, 14, 0, 2}},
        {"units do not follow points", 4, true, B::AddPacks, 3, {0, 8, 3, 5}},
        {"a total of points leaves the units", 4, true, B::TotalPacks, 7, {0, 8, 5, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The factor is in units per pack: 4 stays 4, -4 becomes 0.25 and 0 becomes 1. So 2 packs
        // at -4 add 0.5 units, giving 8.5.
        const TAddQtyLine line{8, 2, double(PackFactor(c.fasovka)), c.points};
        TAddQtyBoxes b = StartAddQty(line);
        EXPECT_DOUBLE_EQ(b.total, 8);
        // The starting packs are read from the line and not worked out from its units. At -4 a
        // pack 8 units would be 32 packs, yet the box has to show the 2 the line holds.
        EXPECT_DOUBLE_EQ(b.totalPacks, 2);
        // Only the typed box changes before the call, so the four disagree at this point.
        // FollowAddQty has to be told which one to believe.
        switch (c.typed) {
        case B::Add: b.add = c.value; break;
        case B::AddPacks: b.addPacks = c.value; break;
        case B::Total: b.total = c.value; break;
        case B::TotalPacks: b.totalPacks = c.value; break;
        }
        // Typing a total of 20 over 8 units gives 12 to add, 12 / 4 = 3 packs to add and 2 + 3 = 5
        // packs in all. A smaller total gives a negative addition: 1 pack in place of 2 is -1 pack
        // and -4 units.
        b = FollowAddQty(line, b, c.typed);
        EXPECT_DOUBLE_EQ(b.add, c.expected.add);
        EXPECT_DOUBLE_EQ(b.total, c.expected.total);
        EXPECT_DOUBLE_EQ(b.addPacks, c.expected.addPacks);
        EXPECT_DOUBLE_EQ(b.totalPacks, c.expected.totalPacks);
    }
}

TEST(LineDialogRules, AddedQuantityWithoutTheDialogAndOnOk)
{
    // An expected 0 means that no quantity could be settled and the dialog has to ask. The minimum
    // lot counts only with minPart on and a nonzero lot; after it comes the pending quantity, if
    // defaultOne allows it.
    const struct {
        bool minPart;
        double minLot;
        bool defaultOne;
        double pending, expected;
    } quick[] = {
        {true, 5, true, 1, 5},   // the minimum lot first
        {true, 0, true, 1, 1},   // none: the pending quantity
        {false, 5, true, 3, 3},  // a scanned quantity
        {false, 5, false, 1, 0}, // the dialog
        {true, 0, false, 1, 0},
    };
    for (const auto &c : quick)
        EXPECT_DOUBLE_EQ(QuickAddQuantity(c.minPart, c.minLot, c.defaultOne, c.pending), c.expected)
            << c.minPart << c.minLot << c.defaultOne << c.pending;

    // A total of 0 is refused off the receipt page; the requested quantity grows by what is added.
    TAddQtyBoxes toZero;
    // The total is left as constructed, which makes this the total of 0 that matches 8 units less
    // 8.
    toZero.add = -8;
    const TAddQtyWrite invoice = WriteAddQty(8, 9, toZero, false);
    EXPECT_TRUE(invoice.refused);
    // A refused write hands back the quantities it was given, 8 and 9, so a caller that stores
    // them changes nothing.
    EXPECT_DOUBLE_EQ(invoice.quantity, 8);
    EXPECT_DOUBLE_EQ(invoice.requested, 9);
    const TAddQtyWrite receipt = WriteAddQty(8, 9, toZero, true);
    EXPECT_FALSE(receipt.refused);
    EXPECT_DOUBLE_EQ(receipt.quantity, 0);
    // The requested quantity moves by the added amount and is not set to the new total: 9 - 8 = 1,
    // while the line itself goes to 0.
    EXPECT_DOUBLE_EQ(receipt.requested, 1);
    TAddQtyBoxes more;
    more.add = 2;
    more.total = 10;
    const TAddQtyWrite w = WriteAddQty(8, 8, more, false);
    EXPECT_DOUBLE_EQ(w.quantity, 10);
    EXPECT_DOUBLE_EQ(w.requested, 10);

    // The argument is the number of decimals. Both masks are 12 characters wide before the first
    // semicolon: three decimals and the point take their room from the whole digits, leaving 8.
    EXPECT_EQ(AddQtyEditMask(0), "############;1; ");
    EXPECT_EQ(AddQtyEditMask(3), "########.999;1; ");
}

TEST(LineDialogRules, TypedNumbersThatAreNoNumberCountZero)
{
    // A comma and a point both work as the decimal sign, and spaces around or inside the number
    // are dropped. 1e400 is beyond the range of a double and counts 0 like plain text, so no
    // infinity reaches the arithmetic.
    const std::pair<const char *, double> cases[] = {{"12", 12}, {" 12,5 ", 12.5}, {"1 000.25", 1000.25},
                                                     {"abc", 0},  {"", 0},          {"1e400", 0}};
    for (const auto &[text, value] : cases)
        EXPECT_DOUBLE_EQ(TypedNumberOrZero(QString::fromUtf8(text)), value) << text;
}

TEST(LineDialogRules, RetailMarkupAndPrice)
{
    const struct {
        double initial, price, markup;
    } fromPrice[] = {
        {100, 112.5, 12.5},
        {0, 50, 0},              // no initial price: no mark-up
        {99.99, 109.99, 10},     // 10.0010001 rounds to 10 and still gives 109.99
        {3, 1, -66.7},           // the fewest decimals that give the price back
        {100, 100, 0},
    };
    // The mark-up is cut to as few decimals as still return the price. From 3 to 1 the exact value
    // is -66.666...; -67 would give 0.99, but -66.7 gives 0.999, which rounds to 1.00. The narrow
    // tolerance keeps -66.67 from passing.
    for (const auto &c : fromPrice)
        EXPECT_NEAR(RetailMarkupFromPrice(c.initial, c.price, 2), c.markup, 1e-9) << c.initial << " " << c.price;
    // The way back rounds to the price decimals: 99.99 plus 10 percent is 109.989, stored as
    // 109.99.
    EXPECT_DOUBLE_EQ(RetailPriceFromMarkup(99.99, 10, 2), 109.99);
    EXPECT_DOUBLE_EQ(RetailPriceFromMarkup(100, 12.5, 2), 112.5);
    EXPECT_DOUBLE_EQ(RetailPriceFromMarkup(0, 12.5, 2), 0);
}

TEST(LineDialogRules, NewBalanceOfEachPage)
{
    // Each row checks two directions: qty gives newBalance, and a typed balance gives qtyForTyped.
    // They need not mirror each other, as typing 13 on an invoice still means a quantity of 3.
    const struct {
        const char *what;
        int page;
        bool payment;
        double qty, newBalance;
        double typed, qtyForTyped;
    } cases[] = {
        // Actual balance 10, free 8, unpaid 10.
        {"invoice takes from the actual balance", PageOutgoing, false, 3, 7, 7, 3},
        {"invoice: a balance as far above gives the same quantity", PageOutgoing, false, 3, 7, 13, 3},
        {"bill takes from the free balance", PageBill, false, 3, 5, 5, 3},
        {"receipt adds to the actual balance", PageIncoming, false, 3, 13, 13, 3},
        {"assembly below the balance is negative", PageAssembly, false, 3, 13, 7, -3},
        {"payment leaves the unpaid quantity", PageOutgoing, true, 3, 7, 4, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQtyBalanceContext ctx;
        ctx.page = c.page;
        ctx.payment = c.payment;
        // The actual and free balances differ so that a page reading the wrong one fails: 3 taken
        // from 10 leaves 7, but from 8 leaves 5.
        ctx.fact = 10;
        ctx.free = 8;
        ctx.requested = 10;
        EXPECT_DOUBLE_EQ(NewBalance(ctx, c.qty), c.newBalance);
        // The invoice uses the distance between the balances, so 7 and 13 both give 3. Assembly
        // keeps the sign, and 7 against 10 gives -3. In payment mode a typed 4 leaves 10 - 4 = 6.
        EXPECT_DOUBLE_EQ(QuantityForBalance(ctx, c.typed, 3), c.qtyForTyped);
    }
    TQtyBalanceContext packs;
    packs.fact = 10;
    packs.factor = 4;
    // With the last argument true both the quantity and the balance are in packs: 10 units at 4 a
    // pack are 2.5, and one pack less is 1.5.
    EXPECT_DOUBLE_EQ(NewBalance(packs, 1, true), 1.5) << "2.5 packs less one";
    EXPECT_DOUBLE_EQ(BalanceShown(packs, 10, true), 2.5) << "shown in packs";
    EXPECT_DOUBLE_EQ(BalanceShown(packs, 10, false), 10);
    packs.factor = 0;
    // A factor of 0 must not be divided by, so the balance stays 10 even when packs are asked for.
    EXPECT_DOUBLE_EQ(BalanceShown(packs, 10, true), 10) << "goods without a pack size stay in units";
    packs.factor = 4;
    // The answer is in packs as well: 2.5 - 0.5 = 2, not 8 units.
    EXPECT_DOUBLE_EQ(QuantityForBalance(packs, 0.5, 3, true), 2);
    EXPECT_DOUBLE_EQ(QuantityForBalance(packs, 7.12345, 3), 2.877) << "to the quantity decimals";
}

TEST(LineDialogRules, TaxConditionsOfEachList)
{
    // The list number is also the base of its codes. List 0 holds codes 1 to 6, list 100 holds 101
    // to 111, list 1000 holds 1001 to 1004 and list 1100 holds 1101 to 1106.
    EXPECT_EQ(TaxConditionTexts(0).size(), 6);
    EXPECT_EQ(TaxConditionTexts(100).size(), 11);
    EXPECT_EQ(TaxConditionTexts(1000).size(), 4);
    EXPECT_EQ(TaxConditionTexts(1100).size(), 6);
    EXPECT_EQ(TaxConditionTexts(100).last(), "Другие существенные условия");

    // In the first combo entries 0 and 1 stand for codes 0 and -1, and the texts start at 2, so
    // code 1004 of list 1000 is entry 5. The second combo holds the codes of the opposite list
    // from entry 0, and -1 marks the combo that is not used.
    const struct {
        int list, code, first, second;
    } cases[] = {
        {0, 0, 0, -1},     {0, -1, 1, -1},  {0, 1, 2, -1},   {0, 6, 7, -1},
        {0, 101, -1, 0},   {0, 111, -1, 10}, // a return on a receipt is a disposal code
        {100, 101, 2, -1}, {100, 111, 12, -1}, {100, 1, -1, 0}, {100, 6, -1, 5},
        {1000, 1004, 5, -1}, {1100, 1101, 2, -1}, {1100, 1106, 7, -1},
    };
    for (const auto &c : cases) {
        const TTaxConditionChoice choice = TaxConditionEntries(c.list, c.code);
        EXPECT_EQ(choice.first, c.first) << c.list << " " << c.code;
        EXPECT_EQ(choice.second, c.second) << c.list << " " << c.code;
        // The choice must turn back into the same code, or opening and accepting a line would
        // change what it stores.
        EXPECT_EQ(TaxConditionCode(c.list, choice), c.code) << c.list << " " << c.code;
    }
    // Every code of the returns comes back from its combo entry.
    for (int code = 1; code <= 6; ++code)
        EXPECT_EQ(TaxConditionCode(100, {-1, code - 1}), code);
    for (int code = 101; code <= 111; ++code)
        EXPECT_EQ(TaxConditionCode(0, {-1, code - 101}), code);
    EXPECT_EQ(TaxConditionCode(0, {}), 0) << "nothing chosen is no code of any list";
    EXPECT_EQ(TaxConditionEntries(-1, 5).first, -1);
    EXPECT_EQ(TaxConditionEntries(1000, 101).first, -1) << "a disposal code is no payment condition";
}

TEST(LineDialogRules, AChosenExtraPriceInTheLine)
{
    // A rate of 0 stands for a currency without a rate, as with GBP in the table below.
    const auto rates = [](const QString &code) {
        return code == "USD" ? 90.0 : code == "EURO" ? 100.0 : 0.0;
    };
    const auto noEuro = [](const QString &code) { return code == "USD" ? 90.0 : 0.0; };
    // The input is positional: bill or not, rouble price, currency price, its currency, AutoCurs.
    // The result lists setRub, the rouble price, the currency price, its currency and noRate.
    const struct {
        const char *what;
        TChosenPriceInput in;
        bool euro; // with a EURO rate
        TChosenPriceResult out;
    } cases[] = {
        {"roubles as chosen", {false, 120, 3, "", true}, true, {true, 120, 3, "", false}},
        {"currency at the rate", {false, 120, 2, "USD", true}, true, {true, 180, 2, "", false}},
        {"without AutoCurs the rouble price stays", {false, 120, 2, "USD", false}, true, {true, 120, 2, "", false}},
        {"no rate keeps the rouble price", {false, 120, 2, "GBP", true}, true, {true, 120, 2, "", false}},
        {"bill: currency to euro", {true, 120, 10, "USD", false}, true, {false, 0, 9, "EURO", false}},
        {"bill: roubles to euro", {true, 200, 0, "USD", false}, true, {false, 0, 2, "EURO", false}},
        {"bill: euro stays", {true, 200, 5, "EURO", false}, false, {false, 0, 5, "EURO", false}},
        {"bill: no euro rate", {true, 200, 0, "", false}, false, {false, 0, 0, "", true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Off the bill, 2 USD at 90 become 180 roubles. On the bill the price goes to euro: 10 USD
        // are 10 * 90 / 100 = 9, and without a currency price 200 roubles are 200 / 100 = 2. A
        // price already in euro needs no rate, so it passes with noEuro.
        const TChosenPriceResult r = c.euro ? ChosenPriceForLine(c.in, rates) : ChosenPriceForLine(c.in, noEuro);
        EXPECT_EQ(r.noRate, c.out.noRate);
        // On the bill rows setRub is false and rub is 0. A caller has to look at setRub before
        // taking rub as a price.
        EXPECT_EQ(r.setRub, c.out.setRub);
        EXPECT_DOUBLE_EQ(r.rub, c.out.rub);
        EXPECT_DOUBLE_EQ(r.valt, c.out.valt);
        EXPECT_EQ(r.currency, c.out.currency);
    }
}

} // namespace
