#pragma once
// The one definition of a counterparty's debt, used by the debt procedures
// of the server and by the client's debt texts:
//
//   srv::TPartnerDebt d = srv::ReadPartnerDebt(db, "ORG", {}, today.addDays(1), {});
//   d.current();   // DOLG + goods issued - goods received - payments, before the day
//
// In roubles (Currency empty) or in one currency (then the register's
// currency debt counts only when its VALUTA is that currency). Bills count
// nothing. Goods lines: outgoing ("Р") add, incoming ("П") subtract; the
// overdue part takes only the documents whose CONTRLDATE is before the day.
// Payments: received (TYPE_POR true) subtract, paid out add.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace srv {

struct TDebtScope {
    bool allWarehouses = true;
    QList<int> warehouses; // when not all: lines and payments of these only
    int excludeDocument = 0; // above 0: that document's lines are not counted
};

struct TPartnerDebt {
    double opening = 0;    // DOLG (DOLGVALUT) of the register
    QVariant credit;       // KREDIT; NULL: no credit limit
    QString currency;      // the register's VALUTA
    double goods = 0;      // goods issued less goods received
    double overdueGoods = 0;
    double payments = 0;   // received less paid out

    double current() const { return opening + goods - payments; }
    double overdue() const { return opening + overdueGoods - payments; }
};

// Counts what is dated before Next. Raises the database's errors.
TPartnerDebt ReadPartnerDebt(mrl::db::Database db, const QString &org, const QString &currency, const QDate &next,
                             const TDebtScope &scope = {});

// The same current debt in roubles, of every counterparty at once, as a
// derived table (DEBT_ORG, DEBT) to join on the code: its parameters,
// named debt_*, go into Params. Counts what ReadPartnerDebt() counts over
// all warehouses, dated before Next.
QString PartnerDebtsTable(const QDate &next, QVariantMap &params);

// ",3,7,12," (the old warehouse list text) as ids; mrl::Error for an item
// that is no number.
QList<int> WarehouseIdsOfText(const QString &text);

} // namespace srv
