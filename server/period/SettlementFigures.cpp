/*
 * Turns grouped movement lines and payment rests into the figures of a settlement. Lines and rests
 * are first summed unrounded into SettlementMeasures; SettlementValuesOf then rounds them and
 * splits the opening and closing nets into debt and overpayment. The remaining functions decide
 * which lines and figures count as non-zero and which side an article is carried to.
 */
#include "server/period/SettlementFigures.h"

#include "platform/base/DecimalRound.h"

#include <cmath>

namespace srv {

namespace {

// At most one side is non-zero: a net of -30 gives debt 0 and overpayment 30.
void splitNet(double net, double &debt, double &overpayment)
{
    debt = net >= 0 ? net : 0;
    overpayment = net < 0 ? -net : 0;
}

const QString outgoing = QStringLiteral("Р"), incoming = QStringLiteral("П"), bill = QStringLiteral("С");

} // namespace

void SettlementMeasures::add(const SettlementMeasures &m)
{
    open += m.open, openQ += m.openQ, recv += m.recv, recvQ += m.recvQ, ship += m.ship, shipQ += m.shipQ;
    ret += m.ret, retQ += m.retQ, paidIn += m.paidIn, paidInQ += m.paidInQ, paidOut += m.paidOut, paidOutQ += m.paidOutQ;
}

void AddSettlementLine(SettlementMeasures &m, const SettlementLine &r)
{
    // Only the unpaid part enters the opening net: an outgoing 100 with 40 paid adds 60, the same
    // incoming line subtracts 60, and a bill with 25 paid subtracts 25.
    if (r.opening) {
        if (r.kind == outgoing) {
            m.openQ += r.k - r.kp;
            m.open += r.s - r.sp;
        } else if (r.kind == incoming) {
            m.openQ += r.kp - r.k;
            m.open += r.sp - r.s;
        } else if (r.kind == bill) {
            m.openQ -= r.kp;
            m.open -= r.sp;
        }
        return;
    }
    // Within the period the full amount and its paid part are kept apart, and closing() nets them:
    // shipped 100 and paid 40 leave 60.
    if (r.kind == incoming) {
        m.recvQ += r.k, m.recv += r.s, m.paidOutQ += r.kp, m.paidOut += r.sp;
        // A return is also counted in recv or ship. closing() leaves ret out, so the return does
        // not affect the balance twice.
        if (r.returned)
            m.retQ += r.k, m.ret += r.s;
    } else if (r.kind == outgoing) {
        m.shipQ += r.k, m.ship += r.s, m.paidInQ += r.kp, m.paidIn += r.sp;
        if (r.returned)
            m.retQ -= r.k, m.ret -= r.s;
    } else if (r.kind == bill) {
        m.paidInQ += r.kp, m.paidIn += r.sp;
    }
}

bool SettlementLineCounts(const SettlementLine &r, bool paidByDate)
{
    // The comparison is exact, so any difference between quantity or sum and its paid part keeps
    // the line.
    return !r.opening || paidByDate || r.kind == bill || r.k != r.kp || r.s != r.sp;
}

void SettlementPaymentRests::add(bool opening, bool received, double rest)
{
    // Money received before the period lowers what is owed to us, so a rest of 50 changes open by
    // -50.
    if (opening)
        open += received ? -rest : rest;
    else
        (received ? in : out) += rest;
}

// Only sums are added, as these rests carry no quantities. A second call on the same measures
// would count them twice.
void SettlementPaymentRests::measuresInto(SettlementMeasures &m) const
{
    m.open += open;
    m.paidIn += in;
    m.paidOut += out;
}

SettlementValues SettlementValuesOf(const SettlementMeasures &m, SettlementDecimals d)
{
    const auto sum = [&d](double x) { return mrl::RoundToDecimals(x, d.sums); };
    const auto qty = [&d](double x) { return mrl::RoundToDecimals(x, d.quantities); };
    SettlementValues v{};
    // Rounding precedes the split, so at two decimals a net of -0.004 shows as no overpayment.
    splitNet(sum(m.open), v[OrgNachDolg], v[OrgNachPereplata]);
    splitNet(qty(m.openQ), v[OrgNachDolgEdin], v[OrgNachPereplataEdin]);
    v[OrgPrinato] = sum(m.recv), v[OrgPrinatoEdin] = qty(m.recvQ);
    v[OrgOtpuscheno] = sum(m.ship), v[OrgOtpuschenoEdin] = qty(m.shipQ);
    v[OrgVozvrat] = sum(m.ret), v[OrgVozvratEdin] = qty(m.retQ);
    v[OrgOplacheno] = sum(m.paidIn), v[OrgOplachenoEdin] = qty(m.paidInQ);
    v[OrgOplachenPrih] = sum(m.paidOut), v[OrgOplachenPrihEdin] = qty(m.paidOutQ);
    // The closing is rounded from the unrounded measures, so it can differ from the sum of the
    // shown figures: open 0.004 and ship 0.004 both show 0.00, yet the closing shows 0.01.
    splitNet(sum(m.closing()), v[OrgKonDolg], v[OrgKonPereplata]);
    splitNet(qty(m.closingQ()), v[OrgKonDolgEdin], v[OrgKonPereplataEdin]);
    return v;
}

double SettlementTolerance(int decimals)
{
    // For two decimals this is 49 * 10^-4 = 0.0049.
    return 49.0 * std::pow(10.0, -(decimals + 2));
}

bool AnySettlementFigure(const SettlementMeasures &m, double sumTol, double qtyTol)
{
    const double sums[] = {m.open, m.recv, m.ship, m.ret, m.paidIn, m.paidOut, m.closing()};
    const double qtys[] = {m.openQ, m.recvQ, m.shipQ, m.retQ, m.paidInQ, m.paidOutQ, m.closingQ()};
    for (double s : sums)
        if (std::abs(s) > sumTol)
            return true;
    for (double q : qtys)
        if (std::abs(q) > qtyTol)
            return true;
    return false;
}

bool CarriedFigure(double value)
{
    return std::abs(value) > 1e-9;
}

// Debt is tested first, so an article with a debt in sum and an overpayment in quantity goes whole
// to Debt when debts are carried, and to Overpayment when only those are.
CarriedSide CarriedArticleSide(const SettlementValues &v, bool debts, bool overpayments)
{
    if (debts && (CarriedFigure(v[OrgKonDolg]) || CarriedFigure(v[OrgKonDolgEdin])))
        return CarriedSide::Debt;
    if (overpayments && (CarriedFigure(v[OrgKonPereplata]) || CarriedFigure(v[OrgKonPereplataEdin])))
        return CarriedSide::Overpayment;
    return CarriedSide::None;
}

} // namespace srv
