/*
 * Decides what of a settlement is carried into the new period, organisation by organisation and
 * without a database. With onlyTotals an organisation gets at most one payment and no goods;
 * otherwise it gets up to two payments and its articles sorted into debts and overpayments.
 * Entries follow the order of the settlement.
 */
#include "server/period/DebtCarryPlan.h"

namespace srv {

namespace {

// A payment of the closing debt and overpayment of M, when either is other than zero.
void addPayment(DebtCarryOrganisation &org, const QString &ground, const SettlementMeasures &m, SettlementDecimals d)
{
    const SettlementValues v = SettlementValuesOf(m, d);
    // One entry holds both figures, so it is kept when either of them counts, even if the other is
    // zero.
    if (CarriedFigure(v[OrgKonDolg]) || CarriedFigure(v[OrgKonPereplata]))
        org.payments << DebtCarryPayment{ground, v[OrgKonDolg], v[OrgKonPereplata]};
}

} // namespace

QList<DebtCarryOrganisation> PlanDebtCarry(const Settlement &settlement, const DebtCarryOptions &o)
{
    QList<DebtCarryOrganisation> plan;
    for (const SettlementOrganisation &s : settlement.organisations) {
        DebtCarryOrganisation org;
        org.code = s.code;
        if (o.onlyTotals) {
            if (s.shown)
                addPayment(org, QString::fromUtf8(DebtCarryGroundTotals), s.total, o.decimals);
        } else {
            if (o.initialDebt && s.initialShown) {
                SettlementMeasures m;
                // Only the opening measure is filled, so the closing figures come from the initial
                // debt alone.
                m.open = s.initial;
                addPayment(org, QString::fromUtf8(SettlementInitialDebtCode), m, o.decimals);
            }
            if (s.rests.any()) {
                SettlementMeasures m;
                s.rests.measuresInto(m);
                addPayment(org, QString::fromUtf8(SettlementPaymentsCode), m, o.decimals);
            }
            // Goods of no organisation go on no invoice; nor those of an
            // organisation whose figures all show as zero.
            if (!s.code.isEmpty() && s.shown)
                for (const SettlementArticle &a : s.articles) {
                    if (!a.shown)
                        continue;
                    const SettlementValues v = SettlementValuesOf(a.m, o.decimals);
                    // An article lands in one list at most, with amount and quantity taken from
                    // the same side. The two options take part in the choice.
                    switch (CarriedArticleSide(v, o.debts, o.overpayments)) {
                    case CarriedSide::Debt:
                        org.debts << DebtCarryArticle{a.code, v[OrgKonDolg], v[OrgKonDolgEdin]};
                        break;
                    case CarriedSide::Overpayment:
                        org.overpayments << DebtCarryArticle{a.code, v[OrgKonPereplata], v[OrgKonPereplataEdin]};
                        break;
                    case CarriedSide::None:
                        break;
                    }
                }
        }
        // An organisation with nothing to write is left out, so an entry of the plan has at least
        // one payment or article.
        if (!org.payments.isEmpty() || !org.debts.isEmpty() || !org.overpayments.isEmpty())
            plan << org;
    }
    return plan;
}

} // namespace srv
