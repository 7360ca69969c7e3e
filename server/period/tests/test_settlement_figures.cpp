// The settlement arithmetic: each kind of line moves the counterparty's net
// its way, a paid opening line drops out, the payments' rests and the
// rounding of the row's values, and the side a carried article goes to.

#include "server/period/SettlementFigures.h"

#include <gtest/gtest.h>

namespace srv {
namespace {

// One line and what it must do to an empty set of measures. The numbers in a SettlementLine are
// quantity, sum, paid quantity and paid sum, in that order; the first flag marks a line from
// before the period, the second a return.
struct LineCase {
    const char *what;
    SettlementLine line;
    double closing, closingQ; // the net owed to us at the end
    double shown;             // the one period figure the line lands in (0: the start)
};

// Starts from zeroed measures for each case, so the result is the effect of that line alone.
TEST(SettlementFigures, EachLineMovesTheNetItsWay)
{
    const QString out = QStringLiteral("Р"), in = QStringLiteral("П"), bill = QStringLiteral("С");
    // A sale adds what is unpaid: 1000 - 400 = 600 and 10 - 4 = 6. A purchase does the same with
    // the opposite sign. A bill counts only by its payment, so 300 billed and 100 paid gives -100.
    // An unknown kind changes nothing.
    const LineCase cases[] = {
        {"a sale partly paid in the period", {false, out, false, 10, 1000, 4, 400}, 600, 6, 1000},
        {"a purchase paid in full", {false, in, false, 5, 500, 5, 500}, 0, 0, 500},
        {"a purchase unpaid is owed by us", {false, in, false, 5, 500, 0, 0}, -500, -5, 500},
        {"a bill's payment is an overpayment", {false, bill, false, 3, 300, 1, 100}, -100, -1, 100},
        {"a sale before the period, partly paid", {true, out, false, 10, 1000, 4, 400}, 600, 6, 0},
        {"a purchase before the period, partly paid", {true, in, false, 10, 1000, 4, 400}, -600, -6, 0},
        {"a bill paid before the period", {true, bill, false, 3, 300, 1, 100}, -100, -1, 0},
        {"a line of another kind", {false, QStringLiteral("Х"), false, 10, 1000, 0, 0}, 0, 0, 0},
    };
    for (const LineCase &c : cases) {
        SettlementMeasures m;
        AddSettlementLine(m, c.line);
        EXPECT_DOUBLE_EQ(m.closing(), c.closing) << c.what;
        EXPECT_DOUBLE_EQ(m.closingQ(), c.closingQ) << c.what;
        // Picks the period figure that belongs to the kind; a bill and the unknown kind are both
        // looked up in paidIn, where the latter must have left 0.
        const double period = c.line.kind == out ? m.ship : c.line.kind == in ? m.recv : m.paidIn;
        // A line from before the period puts its whole net into the start, so there the closing
        // value is expected and the shown column is not used.
        EXPECT_DOUBLE_EQ(c.line.opening ? m.open : period, c.line.opening ? c.closing : c.shown) << c.what;
    }
}

TEST(SettlementFigures, ReturnsAreShownWithoutChangingTheNet)
{
    // Two equal sales, one flagged as a return: the flag fills ret and retQ with the negated
    // amounts, yet the closing is the same for both.
    SettlementMeasures plain, returned;
    AddSettlementLine(plain, {false, QStringLiteral("Р"), false, 2, 200, 0, 0});
    AddSettlementLine(returned, {false, QStringLiteral("Р"), true, 2, 200, 0, 0});
    EXPECT_DOUBLE_EQ(returned.ret, -200);
    EXPECT_DOUBLE_EQ(returned.retQ, -2);
    EXPECT_DOUBLE_EQ(returned.closing(), plain.closing());
    SettlementMeasures back;
    // A purchase return comes with negative amounts already and keeps its sign in ret, while a
    // sale's is turned round; both end at -200.
    AddSettlementLine(back, {false, QStringLiteral("П"), true, -2, -200, 0, 0});
    EXPECT_DOUBLE_EQ(back.ret, -200);
    EXPECT_DOUBLE_EQ(back.closing(), 200); // goods sent back to a supplier are owed to us
}

TEST(SettlementFigures, AFullyPaidOpeningLineDropsOutUnlessPaidByDate)
{
    // To drop out, a line must be from before the period, be no bill, and have both quantity and
    // sum paid in full. Each case after the first breaks one of these, or has the payments counted
    // by their own dates, and so the line stays.
    const struct {
        const char *what;
        SettlementLine line;
        bool byDate, counts;
    } cases[] = {
        {"paid in full before the period", {true, QStringLiteral("Р"), false, 2, 200, 2, 200}, false, false},
        {"the same, payments by their dates", {true, QStringLiteral("Р"), false, 2, 200, 2, 200}, true, true},
        {"its quantity paid, not its sum", {true, QStringLiteral("Р"), false, 2, 200, 2, 150}, false, true},
        {"a bill paid in full", {true, QStringLiteral("С"), false, 2, 200, 2, 200}, false, true},
        {"paid in full in the period", {false, QStringLiteral("П"), false, 2, 200, 2, 200}, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettlementLineCounts(c.line, c.byDate), c.counts) << c.what;
}

TEST(SettlementFigures, PaymentRestsGoToTheStartOrThePeriod)
{
    // The arguments of add are: before the period, received, amount. With nothing added, any() is
    // false.
    SettlementPaymentRests rests;
    EXPECT_FALSE(rests.any());
    rests.add(true, true, 100);   // received before the period: we owe it
    rests.add(true, false, 30);   // paid to it before the period
    rests.add(false, true, 50);
    rests.add(false, false, 20);
    ASSERT_TRUE(rests.any());
    SettlementMeasures m;
    AddSettlementLine(m, {false, QStringLiteral("Р"), false, 1, 500, 0, 0});
    rests.measuresInto(m);
    EXPECT_DOUBLE_EQ(m.open, -70);
    EXPECT_DOUBLE_EQ(m.paidIn, 50);
    EXPECT_DOUBLE_EQ(m.paidOut, 20);
    // The start is -100 + 30 = -70; with the sale of 500, 50 received and 20 paid out the closing
    // is 400.
    EXPECT_DOUBLE_EQ(m.closing(), -70 + 500 - 50 + 20);
}

TEST(SettlementFigures, ValuesSplitEachNetAndRoundByTheDecimals)
{
    SettlementMeasures m;
    m.open = -10.125, m.openQ = 1.0 / 3;
    m.ship = 100.005, m.shipQ = 2.0005;
    // The first number is the decimals of the sums, the second those of the quantities. Each net
    // fills either the debt or the overpayment and leaves 0 in the other: the start of -10.125
    // becomes an overpayment of 10.13, and 2.0005 pieces become 2.001.
    const SettlementValues two = SettlementValuesOf(m, {2, 3});
    EXPECT_EQ(two[OrgNachDolg], 0);
    EXPECT_EQ(two[OrgNachPereplata], 10.13);
    EXPECT_EQ(two[OrgNachDolgEdin], 0.333);
    EXPECT_EQ(two[OrgNachPereplataEdin], 0);
    EXPECT_EQ(two[OrgOtpuscheno], 100.0); // 100.005 lies below the half in binary
    EXPECT_EQ(two[OrgOtpuschenoEdin], 2.001);
    EXPECT_EQ(two[OrgKonDolg], 89.88); // the net rounded, not the rounded figures' 89.87
    EXPECT_EQ(two[OrgKonPereplata], 0);
    // The closing's ten decimals keep what two would lose.
    const SettlementValues ten = SettlementValuesOf(m, {10, 10});
    EXPECT_EQ(ten[OrgNachDolgEdin], 0.3333333333);
    EXPECT_EQ(ten[OrgNachPereplata], 10.125);
}

TEST(SettlementFigures, AFigureBelowTheLastDecimalsHalfShowsAsZero)
{
    EXPECT_DOUBLE_EQ(SettlementTolerance(2), 0.0049);
    SettlementMeasures m;
    // Both figures lie at the tolerance itself, 0.0049 for two decimals and 0.00049 for three, and
    // still count as nothing. Raising the quantity to 0.0005, which would round up to 0.001, is
    // enough to show the row.
    m.ship = 0.0049, m.shipQ = 0.00049;
    EXPECT_FALSE(AnySettlementFigure(m, SettlementTolerance(2), SettlementTolerance(3)));
    m.shipQ = 0.0005;
    EXPECT_TRUE(AnySettlementFigure(m, SettlementTolerance(2), SettlementTolerance(3)));
    // A net of zero from figures that are not zero still shows.
    SettlementMeasures paid;
    // 100 shipped and 100 received close at 0, so the check has to look at the single figures and
    // not at the net.
    paid.ship = 100, paid.paidIn = 100;
    EXPECT_TRUE(AnySettlementFigure(paid, SettlementTolerance(2), SettlementTolerance(3)));
}

TEST(SettlementFigures, ACarriedArticleGoesToTheSideTicked)
{
    // Fills only the four closing values; the braces set the others to 0.
    auto values = [](double debt, double debtQ, double over, double overQ) {
        SettlementValues v{};
        v[OrgKonDolg] = debt, v[OrgKonDolgEdin] = debtQ, v[OrgKonPereplata] = over, v[OrgKonPereplataEdin] = overQ;
        return v;
    };
    // A sum or a quantity alone is enough for a side, but only a ticked side can be chosen. With
    // 10 owed and 3 pieces overpaid the article has both sides, and the tick decides. Amounts of
    // 1e-10 count as nothing on either side.
    const struct {
        const char *what;
        SettlementValues v;
        bool debts, overpayments;
        CarriedSide side;
    } cases[] = {
        {"a debt, both ticked", values(100, 1, 0, 0), true, true, CarriedSide::Debt},
        {"a debt of goods only", values(0, 2, 0, 0), true, false, CarriedSide::Debt},
        {"a debt, only overpayments ticked", values(100, 1, 0, 0), false, true, CarriedSide::None},
        {"an overpayment, both ticked", values(0, 0, 50, 1), true, true, CarriedSide::Overpayment},
        {"an overpayment of money only", values(0, 0, 50, 0), false, true, CarriedSide::Overpayment},
        {"an overpayment, only debts ticked", values(0, 0, 50, 1), true, false, CarriedSide::None},
        {"a sum owed, goods overpaid", values(10, 0, 0, 3), false, true, CarriedSide::Overpayment},
        {"what rounds away", values(1e-10, 0, 0, -1e-10), true, true, CarriedSide::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CarriedArticleSide(c.v, c.debts, c.overpayments), c.side) << c.what;
}

} // namespace
} // namespace srv
