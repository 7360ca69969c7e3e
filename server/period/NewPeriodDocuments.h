#pragma once
// The documents of a new period made in the database the period goes to,
// from what a closing copied into its exchange tables (EXP_*, EXPLD_R):
// the old lines keep their unpaid rest and what the new period paid, the
// headers their original sums in the grounds, the receiving warehouses'
// opening balances leave out the old lines that come back as documents,
// then B_MULTI makes the documents and payments, and the closing of each
// source warehouse is noted for a rerun (PERIOD_CLOSE). All of it in one
// transaction:
//
//   I_NEW_PERIOD_DOCUMENTS (@date, @multi_rests, @sum_decimals, @sources,
//     @destinations, @source_base, @mark, @target_name): with the right
//     NNewPeriodNew or NNewPeriodOld; @sources pair with @destinations,
//     which must be warehouses of this database; @mark (the run's mark of
//     the source warehouses) is noted when given. The log of the steps as
//     rows (format, first value, second value), @target_name naming this
//     database in them.
//   I_HOLD_OVERPAYMENT (@unicum_plt, @in_currency, @stored): the first
//     call of a batch extinguishing an overpayment, with the same rights:
//     holds the payment to the batch's end and answers 1 when it is gone or
//     its sum (the currency one with @in_currency) is no longer @stored, so
//     that nothing of the batch is stored twice; 0 otherwise.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace srv {

class ProcedureRegistry;

struct TNewPeriodDocuments {
    QDate date;                     // the first day of the new period
    bool multiPaymentRests = false; // shared payments keep their non-goods rest
    int sumDecimals = 2;            // of rouble sums in the rewritten grounds
    QList<int> sources, destinations;
    QString targetName;
};
// A step of the log: its format ("%1", "%2") and values.
using TNewPeriodLog = std::function<void(const QString &format, const QStringList &values)>;

// The rework and B_MULTI in Db, inside its caller's transaction.
void MakeNewPeriodDocuments(mrl::db::Database db, const TNewPeriodDocuments &run, const TNewPeriodLog &log);

// Either closing window's right, of the connection's login.
void RequirePeriodClosingRight(mrl::db::Database &db);

void RegisterNewPeriodDocuments(ProcedureRegistry &registry);

} // namespace srv
