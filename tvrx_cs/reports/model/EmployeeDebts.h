#pragma once
// Debts of the organisations the filter selects in one base currency at
// the day's rates: per organisation its opening balance (card debt and what
// lies before the filter's period), each goods document and payment of the
// period with the running balance, and totals.
//
//   TBaseCurrency base = EnsureTodayCurrencyRates(...);
//   QList<TEmployeeDebtRow> rows = LoadEmployeeDebts(db, inputs, base, day);
//
// Sign: a positive balance is the firm's debt to the organisation.
// Receipts ("П") and payments received raise it, shipments ("Р") and
// payments made lower it, the card debt (DOLG) counts negatively.
// Organisations are matched by name without letter case. Openings are
// converted as scaled integers (× 10000, ties to even); the period rows'
// amounts unrounded.

#include "tvrx_cs/reports/model/PriceRecalc.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tvrx {

// Row kinds: 1 document, 2 payment, -1 head rows, -2 totals and separators.
struct TEmployeeDebtRow {
    int td = 0;
    qint64 unicum = 0;
    QDateTime date;
    QString dateText; // creation time; the code in the first head row; "ИТОГО"
    QString descr;    // the document; the name in head and total rows
    QString org;
    QString currency; // of the source amounts, empty for roubles
    double opening = 0, shipped = 0, paidOut = 0, received = 0, paidIn = 0, balance = 0;
    bool balanceAlways = false; // total rows show a zero closing balance
    QString family, basis;
};

struct TEmployeeDebtInputs {
    const TDocFilterInputs *documents = nullptr;
    const TPaymentFilterInputs *payments = nullptr;
    // The organisation item (N38) and the type item (NTipOrg) narrow the card debts.
    bool orgFilter = false;
    QString orgCode;
    bool orgExact = false, orgPrefix = false;
    bool typeFilter = false;
    QString typeLetter;
};

// The card debts' currencies (normalised), which need a rate as well.
QStringList EmployeeCardDebtCurrencies(const mrl::db::Database &db, const TEmployeeDebtInputs &inputs);

// Round(amount × 10000 × rate10000 / base rate / 10000), ties to even; a
// blank code converts roubles (amount × 10000 / base rate).
qint64 EmployeeDebtConvertScaled(qint64 amountScaled, qint64 rate10000, double baseRate, bool roubles);
double EmployeeDebtConvert(double amount, qint64 rate10000, double baseRate, bool roubles);

QList<TEmployeeDebtRow> LoadEmployeeDebts(const mrl::db::Database &db, const TEmployeeDebtInputs &inputs,
                                          const TBaseCurrency &base, const QDate &day);

} // namespace tvrx
