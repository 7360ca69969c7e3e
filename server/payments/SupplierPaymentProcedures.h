#pragma once
// What a supplier is owed for the goods the firm's own customers have paid:
//
//   B_AVTO_MSC (@sORG_DOP2 the supplier's full name, @sORG_PREDM its code,
//     @date_opl, @VIDDOC the sale operation kinds as a list, @sID_SCLAD
//     "1,3") and B_AVTO_MSCALLSCLAD (the same over every warehouse).
//
// Sold: per article whose DOP2_ARTIC is the full name, the paid quantity
// (KOLC_OPL > 0) of its outgoing lines of the kinds, dated up to @date_opl,
// no returns, in the warehouses. Owed: the supplier's open incoming lines
// (ORG_PREDM the code, KOLC_PREDM > KOLC_OPL, no returns) of that article in
// any warehouse, oldest first. Walking them, what was sold first pays for
// what the supplier has been paid already (each line's KOLC_OPL), then for
// each line's unpaid quantity in turn; a line gets
//   min(unpaid, sold - paid up to and with it - unpaid before it)
// when that is above 0. One grouped query, read-only; the rows are shaped
// as SupplierPaymentFields gives them, by DATE_PREDM.

#include "platform/db/Procedure.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <map>

namespace srv {

class ProcedureRegistry;

struct SupplierPaymentAsk {
    QString fullName, shortName;
    QDate date;
    QStringList kinds;
    QList<int> warehouses; // empty: all
};

// The columns of a result row, in their order.
QStringList SupplierPaymentFields();

// The rows of the incoming lines ToPay (RECNO, quantity to pay now) as the
// procedures give them: the article's columns only from the warehouses of
// Ask, by DATE_PREDM.
mrl::db::ResultTable SupplierPaymentLines(mrl::db::Database &db, const SupplierPaymentAsk &ask,
                                          const std::map<qint64, double> &toPay);

void RegisterSupplierPaymentProcedures(ProcedureRegistry &registry);

} // namespace srv
