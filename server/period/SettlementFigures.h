#pragma once
// The arithmetic of the settlement with a counterparty: what it owes or has
// overpaid at the start of a period, what was received, shipped, returned
// and paid in it, and what it owes or has overpaid at its end, summed from
// its grouped movement lines and the non-goods rests of its payments. The
// settlement report and the carry of a closed period's debts count with
// these, so a figure is worked out one way.
//
//   SettlementMeasures m;
//   AddSettlementLine(m, line);         // each group of lines
//   rests.measuresInto(m);              // the payments' rests
//   const SettlementValues v = SettlementValuesOf(m, {2, 3});

#include <QString>

#include <array>

namespace srv {

// The values of a settlement row in the order of the report's table, from
// NachDolg to KonPereplataEdin: sum and quantity of each pair.
enum SettlementValue {
    OrgNachDolg, OrgNachDolgEdin, OrgNachPereplata, OrgNachPereplataEdin,
    OrgPrinato, OrgPrinatoEdin, OrgOtpuscheno, OrgOtpuschenoEdin, OrgVozvrat, OrgVozvratEdin,
    OrgOplacheno, OrgOplachenoEdin, OrgOplachenPrih, OrgOplachenPrihEdin,
    OrgKonDolg, OrgKonDolgEdin, OrgKonPereplata, OrgKonPereplataEdin,
    OrgValueCount
};
using SettlementValues = std::array<double, OrgValueCount>;

// What is summed for an organisation or one of its articles (sums and
// quantities): the net at the start (owed to us positive), received,
// shipped, returned, paid by it and paid to it.
struct SettlementMeasures {
    double open = 0, openQ = 0, recv = 0, recvQ = 0, ship = 0, shipQ = 0, ret = 0, retQ = 0;
    double paidIn = 0, paidInQ = 0, paidOut = 0, paidOutQ = 0;

    double closing() const { return open + ship - recv - paidIn + paidOut; }
    double closingQ() const { return openQ + shipQ - recvQ - paidInQ + paidOutQ; }
    void add(const SettlementMeasures &m);
};

// One group of movement lines: its document kind ("Р" outgoing, "П"
// incoming, "С" bill, upper case), whether it lies before the period,
// whether it is a return, its quantity and sum and their paid parts.
struct SettlementLine {
    bool opening = false;
    QString kind;
    bool returned = false;
    double k = 0, s = 0, kp = 0, sp = 0;
};

// Line into M: into the start when it lies before the period, else into
// the period's figures. Other kinds add nothing.
void AddSettlementLine(SettlementMeasures &m, const SettlementLine &line);
// Whether Line is counted at all: a fully paid opening line of goods adds
// nothing unless payments are counted by their own dates (then its paid
// part is replaced by what was paid before the period); a bill's payments
// always count.
bool SettlementLineCounts(const SettlementLine &line, bool paidByDate);

// The non-goods rests of an organisation's payments.
struct SettlementPaymentRests {
    double open = 0, in = 0, out = 0;

    // Rest of one group of payments: received from the organisation (or
    // paid to it), before the period or in it.
    void add(bool opening, bool received, double rest);
    bool any() const { return open != 0 || in != 0 || out != 0; }
    void measuresInto(SettlementMeasures &m) const;
};

struct SettlementDecimals {
    int sums = 2, quantities = 3;
};
// The decimals of every figure while a period is closed.
inline constexpr int SettlementClosingDecimals = 10;
// The eighteen values of M, each net split into its debt and overpayment,
// rounded to Decimals.
SettlementValues SettlementValuesOf(const SettlementMeasures &m, SettlementDecimals decimals);
// The largest figure that still shows as zero with Decimals ("0.", that
// many zeros and "49").
double SettlementTolerance(int decimals);
// Whether any figure of M shows as other than zero.
bool AnySettlementFigure(const SettlementMeasures &m, double sumTolerance, double quantityTolerance);

// Which side of a closed period's carry an article row goes to: its
// closing debt when debts are carried and it has one, else its closing
// overpayment when those are carried.
enum class CarriedSide { None, Debt, Overpayment };
CarriedSide CarriedArticleSide(const SettlementValues &v, bool debts, bool overpayments);
// Whether a carried figure is other than zero.
bool CarriedFigure(double value);

} // namespace srv
