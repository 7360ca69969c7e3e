// The debt of an organisation for the dialog "Долг орг.": the debt-only
// call's parameters, the signs of our debt, the marks that may change and
// the debt over all warehouses.

#include "tvrx_cs/dialogs/model/OrgDebt.h"

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// Pins down the rules of an organisation's debt without a database or a window. DebtOnlyParams
// turns a query into the named parameters of the debt-only call. TOrgDebtDialogModel gets its
// figures from a callback, so a lambda with fixed amounts replaces the server and records what was
// asked of it. The model flips signs, decides which boxes are enabled and hands the final state
// back through Close. OverdueLine picks one line out of a longer text.
TEST(OrgDebtTest, DebtOnlyCallParameters)
{
    TOrgDebtQuery q;
    q.orgCode = QStringLiteral("BUYER");
    q.date = QDate(2026, 12, 31);
    mrl::db::Params p = DebtOnlyParams(q);
    // The day asked for is included whole by passing the start of the next one: 31.12.2026 becomes
    // 01.01.2027, so the year rolls over too.
    EXPECT_EQ(p.value("@date1").toDate(), QDate(2027, 1, 1)) << "the debt at the end of the day";
    EXPECT_EQ(p.value("@date2").toDate(), QDate(2027, 1, 1));
    EXPECT_TRUE(p.value("@S_ID").isNull());
    EXPECT_TRUE(p.value("@ids").isNull());
    EXPECT_TRUE(p.value("@dolg_only").toBool());

    q.allWarehouses = false;
    // One warehouse goes as the scalar @S_ID and leaves @ids null; with several the two swap
    // roles.
    q.warehouses = {7};
    p = DebtOnlyParams(q);
    EXPECT_EQ(p.value("@S_ID").toInt(), 7);
    EXPECT_TRUE(p.value("@ids").isNull());

    // Many warehouses go as bound ids, however many there are.
    q.warehouses.clear();
    for (int id = 1; id <= 120; ++id)
        q.warehouses << id;
    p = DebtOnlyParams(q);
    EXPECT_TRUE(p.value("@S_ID").isNull());
    EXPECT_EQ(p.value("@ids").toList().size(), 120);
    EXPECT_EQ(p.value("@ids").toList().last().toInt(), 120);
}

TEST(OrgDebtTest, WhatTheDialogShows)
{
    const struct {
        const char *what;
        bool editable, creditMarked, showRoubles;
        double credit, bank;
        bool creditBox, bankBox;
        double rouble, currency;
    } cases[] = {
        {"rouble document", true, false, true, 500, 0, true, false, -120, -3},
        {"currency document keeps the server's sign", true, false, false, 500, 0, true, false, -120, 3},
        {"marks not editable", false, true, true, 500, 10, false, false, -120, -3},
        {"no credit, not marked", true, false, true, 0, 10, false, true, -120, -3},
        {"no credit but marked", true, true, true, 0, 0, true, false, -120, -3},
    };
    for (const auto &c : cases) {
        TOrgDebtArgs a;
        a.name = QStringLiteral("Гамма");
        a.dateText = QStringLiteral("17.12.2026");
        a.marksEditable = c.editable;
        a.creditMarked = c.creditMarked;
        a.showRoubles = c.showRoubles;
        QList<bool> asked;
        // The callback answers with positive debts, 120 and 3. The model shows roubles as -120;
        // the currency amount is negated to -3 except in the currency document, where it stays 3.
        TOrgDebtDialogModel m(a, [&](bool all) {
            asked << all;
            return TOrgDebt2{120, 3, c.credit, c.bank, "USD"};
        }, false);
        EXPECT_EQ(m.caption(), "Долг орг.Гамма") << c.what;
        EXPECT_EQ(m.date(), QDate(2026, 12, 17)) << c.what;
        EXPECT_EQ(m.creditBoxEnabled(), c.creditBox) << c.what;
        EXPECT_EQ(m.bankBoxEnabled(), c.bankBox) << c.what;
        EXPECT_DOUBLE_EQ(m.roubleDebt(), c.rouble) << c.what;
        EXPECT_DOUBLE_EQ(m.currencyDebt(), c.currency) << c.what;
        EXPECT_EQ(m.roubleLineVisible(), c.showRoubles) << c.what;
        m.Summary();
        m.Summary();
        // The opening asks with false and the first Summary() with true. The second Summary() must
        // not ask again, or the list would hold a third entry.
        EXPECT_EQ(asked, (QList<bool>{false, true})) << "one press of Сводный";
        EXPECT_EQ(m.caption(), "Сводный Долг орг.Гамма");
        const TOrgDebtArgs out = m.Close(true, false, true, "EUR");
        EXPECT_TRUE(out.summary);
        EXPECT_DOUBLE_EQ(out.credit, c.credit);
        EXPECT_DOUBLE_EQ(out.bankAmount, c.bank);
        EXPECT_EQ(out.overdueCurrency, "EUR");
    }
}

TEST(OrgDebtTest, OverdueLineAndABadDate)
{
    // The result is the text before the carriage return, its trailing space kept. Without a
    // carriage return there is no such line and the result is empty, even if the text speaks of an
    // overdue sum.
    EXPECT_EQ(OverdueLine("Просрочено 280.00 \rТекущий долг 310.00 \nМакс.кредит 500.00 "), "Просрочено 280.00 ");
    EXPECT_EQ(OverdueLine("Просрочено 280.00"), "");
    TOrgDebtArgs a;
    a.dateText = QStringLiteral("31.02.2026");
    TOrgDebtDialogModel m(a, [](bool) { return TOrgDebt2{}; }, true);
    EXPECT_TRUE(m.date().isValid()) << "a date that is none is the present";
}

} // namespace
