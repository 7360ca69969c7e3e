#pragma once
// What the carry of a closed period's debts writes into the new period,
// from the settlement with each counterparty (SettlementReport.h): per
// organisation the payments of its closing debt and overpayment and the
// articles of the goods still owed either way, for the invoices.
//
//   const QList<srv::DebtCarryOrganisation> plan = srv::PlanDebtCarry(settlement, options);

#include "server/period/SettlementReport.h"

#include <QList>
#include <QString>

namespace srv {

// The codes of the settlement rows of the initial debt and of the
// payments' non-goods rests, which their carried payments take as ground.
inline constexpr char SettlementInitialDebtCode[] = "ДОЛГ";
inline constexpr char SettlementPaymentsCode[] = " ПЛАТЕЖИ";
// The ground of the payments carried from the organisations' totals.
inline constexpr char DebtCarryGroundTotals[] = "Расчеты за старый период";

struct DebtCarryOptions {
    bool onlyTotals = false;   // one pair of payments per organisation, no goods
    bool debts = true;         // the articles owed to us are carried
    bool overpayments = true;  // the articles we owe are carried
    bool initialDebt = false;  // the initial debts are carried
    SettlementDecimals decimals{SettlementClosingDecimals, SettlementClosingDecimals};
};

struct DebtCarryPayment {
    QString ground;
    double debt = 0, overpayment = 0;
};

struct DebtCarryArticle {
    QString article;
    double amount = 0, quantity = 0;
};

struct DebtCarryOrganisation {
    QString code; // empty: payments saved without an organisation
    QList<DebtCarryPayment> payments;              // in the order they are written
    QList<DebtCarryArticle> debts, overpayments; // of the invoices, after the payments
};

// The organisations with something to write, in the settlement's order.
QList<DebtCarryOrganisation> PlanDebtCarry(const Settlement &settlement, const DebtCarryOptions &options);

} // namespace srv
