#pragma once
// The values an entry formula reads: the base values of a goods document, a
// goods line or a payment, the named sums (SUM_OPL, SUM_NAL18, AFTER_SUM_PLAT
// ...), the VAT bands and the functions TRG_NACEN, SUM_SCH, UCH_DOC and
// SUM_AKCIZ. A named sum is computed only when the upper-cased formula names
// it; every statement is prepared once for the whole run and takes the
// source's numbers, articles, lots and dates as bound values.
//
//   TEntrySums sums(db, scope);
//   sums.SetLine(line);                          // or SetDocument / SetPayment
//   sums.Compute(formula.toUpper());
//   double v = sums.Value("SUM_OPL");

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace tvrx::exchange {

// A goods line of SCL_MOVE as the run reads it.
struct TEntryLine {
    int recno = 0, docId = 0;
    QString article, org, type, contract, currency, vidDoc, lot, numDop;
    QDateTime date;
    QVariant expiry;   // SROK, NULL when none
    QVariant warehouse; // ID_SCLAD, NULL when none
    double qty = 0, price = 0, sum = 0, currencySum = 0, currencyPrice = 0, vat = 0, salesTax = 0;
    double cost = 0, currencyCost = 0, qtyPaid = 0, sumPaid = 0, number = 0, exciseBase = 0;
    bool nonCash = false, isReturn = false;
};

// A goods document of SCL_NAKL.
struct TEntryDocument {
    int id = 0, number = 0;
    QString numDop, type, vidDoc, org, orgName, myOrg, contract, currency, billNo, cp1, cp2, basis;
    QDateTime date;
    QVariant warehouse;
    QVariant paidDate; // OPLTDATE
    double sum = 0, percent = 0, currencySum = 0;
    bool nonCash = false, isReturn = false;
};

// A payment of SCL_PLAT.
struct TEntryPayment {
    int id = 0, number = 0;
    QString org, orgName, contract, currency, basis, vidDoc;
    QDateTime date;
    QVariant warehouse;
    double sum = 0, vat = 0, vatPercent = 0, currencySum = 0, noGoodsRest = 0;
    bool receipt = false, nonCash = false;
};

// The rows as "SELECT *" reads them from SCL_MOVE, SCL_NAKL and SCL_PLAT.
TEntryLine EntryLineFrom(const mrl::db::Query &q);
TEntryDocument EntryDocumentFrom(const mrl::db::Query &q);
TEntryPayment EntryPaymentFrom(const mrl::db::Query &q);

// What every source of a run shares: the chosen warehouses and the period
// of the global filter.
struct TEntryScope {
    QStringList warehouseIds;
    bool allWarehouses = false;
    bool periodInForce = false;
    QDate first, last; // Fst and Lst
};

// The VAT band (0, 10, 18 or 20) of a line with Sum, Vat and SalesTax; none
// when the rate falls between the bands, above 100, or the line has a sum
// but no net (its rate has no divisor). PaymentLine: a line of SCL_PMOV,
// whose divisor is 1 when the sum less the sales tax is 0.
std::optional<int> EntryVatBand(double sum, double vat, double salesTax, bool paymentLine = false);
// Whether a line counts for Rate (20, 18, 10 or 0) in the by-rate sums;
// ArticleRate is the article's NAL1_ART, consulted for a goods line without
// a net (none for payment lines).
bool EntryRateMatches(int rate, double sum, double vat, double salesTax, std::optional<double> articleRate);

// The named sums and the functions' data of the current source.
class TEntrySums {
public:
    TEntrySums(mrl::db::Database db, const TEntryScope &scope);
    ~TEntrySums();
    TEntrySums(const TEntrySums &) = delete;
    TEntrySums &operator=(const TEntrySums &) = delete;

    // The source. A document's lines are read when a sum needs them; a
    // line's sums take the lines of its document with its article, lot and
    // expiry, or the line alone where the value is the line's own.
    void SetDocument(const TEntryDocument &doc);
    void SetLine(const TEntryLine &line);
    void SetPayment(const TEntryPayment &payment);

    // Every named sum 0, then the base values and the named sums that the
    // upper-cased Formula names.
    void Compute(const QString &upperFormula);

    // The named sum or base value Name (upper case); 0 when not computed.
    double Value(const QString &name) const;
    void SetValue(const QString &name, double value);
    bool IsNamedSum(const QString &name) const;
    // The names of all named sums and base values.
    static const QStringList &Names();

    // The functions: the value, or none when Name is none of them.
    std::optional<double> Function(const QString &name, const QVariantList &args);

    // Article data for the analytics placeholders: group and subgroup.
    QString ArticleGroup(const QString &article, int level);
    // The counterparty's INN (PST_B_USER); with Name, of its row or payer row
    // of that name, empty when none.
    QString Inn(const QString &code, const std::optional<QString> &name = std::nullopt);

    double roubleMargin() const { return m_roubleMargin; }
    double currencyMargin() const { return m_currencyMargin; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    double m_roubleMargin = 0, m_currencyMargin = 0;
};

} // namespace tvrx::exchange
