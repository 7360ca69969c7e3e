// What the debt carry writes per organisation of the settlement: the
// payments of the totals or of the initial debt and the payments' rests,
// and the articles of the invoices on the side the window ticked.

#include "server/period/DebtCarryPlan.h"

#include <gtest/gtest.h>

namespace srv {
namespace {

SettlementArticle article(const char *code, double net, double netQ)
{
    SettlementArticle a;
    a.code = QString::fromUtf8(code);
    a.m.ship = net, a.m.shipQ = netQ; // positive: owed to us
    a.shown = net != 0 || netQ != 0;
    return a;
}

// An organisation Code with an initial debt, payments' rest and articles.
SettlementOrganisation organisation(const char *code, double initial, double rest, QList<SettlementArticle> articles)
{
    SettlementOrganisation o;
    o.code = QString::fromUtf8(code);
    o.initial = initial;
    o.initialShown = initial != 0;
    o.total.open = initial;
    if (rest != 0)
        o.rests.add(false, rest > 0, std::abs(rest)); // received: it has paid us ahead
    o.rests.measuresInto(o.total);
    for (const SettlementArticle &a : articles)
        o.total.add(a.m);
    o.articles = articles;
    o.shown = true;
    return o;
}

// The plan as text: per organisation its payments (ground debt/over) and articles (+ owed, - overpaid).
QString planOf(const Settlement &s, const DebtCarryOptions &o)
{
    QStringList out;
    for (const DebtCarryOrganisation &org : PlanDebtCarry(s, o)) {
        QStringList parts{org.code.isEmpty() ? QStringLiteral("-") : org.code};
        for (const DebtCarryPayment &p : org.payments)
            parts << QStringLiteral("[%1 %2/%3]").arg(p.ground.trimmed()).arg(p.debt).arg(p.overpayment);
        for (const DebtCarryArticle &a : org.debts)
            parts << QStringLiteral("+%1 %2x%3").arg(a.article).arg(a.amount).arg(a.quantity);
        for (const DebtCarryArticle &a : org.overpayments)
            parts << QStringLiteral("-%1 %2x%3").arg(a.article).arg(a.amount).arg(a.quantity);
        out << parts.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

TEST(DebtCarryPlan, EachOrganisationCarriesWhatTheWindowChose)
{
    Settlement s;
    s.organisations << organisation("A", 100, 30, {article("X", 200, 2), article("Y", -50, -1), article("Z", 0, 0)})
                    << organisation("B", 0, 0, {article("ИТОГО", 70, 1), article("ДОЛГ", -20, -2)})
                    << organisation("", 0, 40, {article("X", 10, 1)});
    SettlementOrganisation hidden = organisation("C", 0, 0, {article("X", 1e-12, 0)});
    hidden.shown = false;
    s.organisations << hidden;

    const struct {
        const char *what;
        DebtCarryOptions options;
        const char *plan;
    } cases[] = {
        {"goods, both sides, initial debts",
         {false, true, true, true, {10, 10}},
         "A [ДОЛГ 100/0] [ПЛАТЕЖИ 0/30] +X 200x2 -Y 50x1 | B +ИТОГО 70x1 -ДОЛГ 20x2 | - [ПЛАТЕЖИ 0/40]"},
        {"without the initial debts",
         {false, true, true, false, {10, 10}},
         "A [ПЛАТЕЖИ 0/30] +X 200x2 -Y 50x1 | B +ИТОГО 70x1 -ДОЛГ 20x2 | - [ПЛАТЕЖИ 0/40]"},
        {"debts only", {false, true, false, false, {10, 10}}, "A [ПЛАТЕЖИ 0/30] +X 200x2 | B +ИТОГО 70x1 | - [ПЛАТЕЖИ 0/40]"},
        {"overpayments only",
         {false, false, true, false, {10, 10}},
         "A [ПЛАТЕЖИ 0/30] -Y 50x1 | B -ДОЛГ 20x2 | - [ПЛАТЕЖИ 0/40]"},
        {"totals", {true, true, true, true, {10, 10}}, "A [Расчеты за старый период 220/0] | B [Расчеты за старый период 50/0] | - [Расчеты за старый период 0/30]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(planOf(s, c.options).toStdString(), c.plan) << c.what;
}

TEST(DebtCarryPlan, AnOrganisationSettledInFullCarriesNothing)
{
    Settlement s;
    s.organisations << organisation("A", 0, 0, {article("X", 100, 1), article("Y", -100, -1)});
    s.organisations.first().articles.clear(); // a totals run keeps no articles
    EXPECT_EQ(planOf(s, {true, true, true, true, {10, 10}}), QString());
    // A hundredth left is carried at the closing's ten decimals, not lost to two.
    s.organisations.first().total.ship += 0.004;
    EXPECT_EQ(planOf(s, {true, true, true, true, {10, 10}}), QStringLiteral("A [Расчеты за старый период 0.004/0]"));
}

} // namespace
} // namespace srv
