/*
 * Computes what a partner owes from the opening debt on its card, the goods moved and the money
 * paid. Goods shipped and money paid out raise the debt; goods taken in and money received lower
 * it. One function reads the parts for a single partner in roubles or another currency, the other
 * returns SQL that does the sum in roubles for all partners. The signs and date limits are written
 * out in both, so a change to one belongs in the other as well.
 */
#include "server/partners/PartnerDebt.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

namespace srv {

using mrl::db::Database;
using mrl::db::SqlCondition;

// Dates are compared with < next, so next is the day after the last one counted: 1 April for a
// debt at the end of March. The parts come back separately; as in PartnerDebtsTable, the debt is
// opening + goods - payments, for example 2500 + 1000 - 400 = 3100.
TPartnerDebt ReadPartnerDebt(Database db, const QString &org, const QString &currency, const QDate &next,
                             const TDebtScope &scope)
{
    const mrl::db::Dialect &d = db.dialect();
    // An empty currency means rouble sums of all rows, whatever their COD_VALUT; passing "RUB"
    // would instead filter by that code and read the currency columns.
    const bool roubles = currency.isEmpty();
    TPartnerDebt debt;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT DOLG, DOLGVALUT, KREDIT, VALUTA FROM _PARTNER WHERE N_USER = :org"));
        q.bindAll({{"org", org}});
        q.exec();
        if (q.next()) {
            debt.currency = q.value(3).toString().trimmed();
            // The card holds one currency, so for another one the opening debt and credit limit
            // are left as they were initialised.
            if (roubles || debt.currency == currency) {
                debt.opening = q.value(roubles ? 0 : 1).toDouble();
                // A NULL limit stays an empty QVariant, which differs from a limit of 0.
                debt.credit = q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toDouble());
            }
        }
    }
    QVariantMap params{{QStringLiteral("org"), org},         {QStringLiteral("next"), next},
                       {QStringLiteral("incoming"), QStringLiteral("П")}, {QStringLiteral("outgoing"), QStringLiteral("Р")},
                       {QStringLiteral("bill"), QStringLiteral("С")},    {QStringLiteral("income"), true}};
    if (!roubles)
        params.insert(QStringLiteral("cur"), currency);
    // Used for three conditions with the same ids and the same parameter name. All calls must come
    // before bindAll, since the ids are passed on through params.
    const auto warehouses = [&](const QString &column) {
        if (scope.allWarehouses)
            return QString();
        QVariantList ids;
        for (int id : scope.warehouses)
            ids << id;
        return SqlCondition::in(column, ids, QStringLiteral("sclad")).andClause(d, params);
    };
    const QString lineSum = roubles ? QStringLiteral("M.SUM_PREDM") : QStringLiteral("M.SUM_VALUT");
    const QString lines = QStringLiteral("sum(case when M.TYPDOCM_PR = :incoming then -coalesce(%1, 0)"
                                         " when M.TYPDOCM_PR = :outgoing then coalesce(%1, 0) else 0 end) from SCL_MOVE M")
                              .arg(lineSum);
    QString lineWhere = QStringLiteral(" where M.ORG_PREDM = :org and M.TYPDOCM_PR <> :bill and M.DATE_PREDM < :next")
                        + (roubles ? QString() : QStringLiteral(" and M.COD_VALUT = :cur"));
    // Leaves one document out of both goods sums, as they share lineWhere; payments are not
    // affected.
    if (scope.excludeDocument > 0) {
        lineWhere += QStringLiteral(" and M.UNICUM_NUM <> :own");
        params.insert(QStringLiteral("own"), scope.excludeDocument);
    }
    // The leading number tells the rows of the union apart, so the reading loop need not rely on
    // their order.
    QString sql = QStringLiteral("select 11, ") + lines + lineWhere + warehouses(QStringLiteral("M.ID_SCLAD"));
    // Row 12 repeats row 11 for documents whose control date is before next. It is a portion of
    // the goods sum and must not be added to it; documents without a control date drop out.
    sql += QStringLiteral("\r\nunion all select 12, ") + lines + QStringLiteral(" join SCL_NAKL N on N.UNICUM_NUM = M.UNICUM_NUM")
           + lineWhere + QStringLiteral(" and N.CONTRLDATE < :next") + warehouses(QStringLiteral("M.ID_SCLAD"));
    const QString paySum = roubles ? QStringLiteral("P.SUM_POR") : QStringLiteral("P.SUMVAL_POR");
    sql += QStringLiteral("\r\nunion all select 17, sum(case when P.TYPE_POR = :income then coalesce(%1, 0)"
                          " else -coalesce(%1, 0) end) from SCL_PLAT P"
                          " where P.ORG_PREDM = :org and P.DATE_P_POR < :next")
               .arg(paySum)
           + (roubles ? QString() : QStringLiteral(" and P.COD_VALUT = :cur")) + warehouses(QStringLiteral("P.ID_SCLAD"));
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    while (q.next()) {
        // A sum over no rows is NULL and reads as 0.
        const double amount = q.value(1).toDouble();
        switch (q.value(0).toInt()) {
        case 11:
            debt.goods += amount;
            break;
        case 12:
            debt.overdueGoods += amount;
            break;
        default:
            debt.payments += amount;
        }
    }
    return debt;
}

// Returns a subquery in brackets without an alias; the caller names it, joins on DEBT_ORG and
// binds params with the same query. Goods and payments are each summed per partner before the
// join, otherwise 3 lines and 2 payments would pair up into 6 rows and be counted repeatedly. Left
// joins keep partners with no movement, who then show their opening debt.
QString PartnerDebtsTable(const QDate &next, QVariantMap &params)
{
    params.insert(QStringLiteral("debt_next"), next);
    params.insert(QStringLiteral("debt_incoming"), QStringLiteral("П"));
    params.insert(QStringLiteral("debt_outgoing"), QStringLiteral("Р"));
    params.insert(QStringLiteral("debt_bill"), QStringLiteral("С"));
    params.insert(QStringLiteral("debt_income"), true);
    return QStringLiteral(
        "(SELECT DP.N_USER AS DEBT_ORG, coalesce(DP.DOLG, 0) + coalesce(DG.S, 0) - coalesce(DY.S, 0) AS DEBT FROM _PARTNER DP"
        " LEFT JOIN (SELECT M.ORG_PREDM AS ORG, sum(case when M.TYPDOCM_PR = :debt_incoming then -coalesce(M.SUM_PREDM, 0)"
        " when M.TYPDOCM_PR = :debt_outgoing then coalesce(M.SUM_PREDM, 0) else 0 end) AS S FROM SCL_MOVE M"
        " WHERE M.TYPDOCM_PR <> :debt_bill AND M.DATE_PREDM < :debt_next GROUP BY M.ORG_PREDM) DG ON DG.ORG = DP.N_USER"
        " LEFT JOIN (SELECT P.ORG_PREDM AS ORG, sum(case when P.TYPE_POR = :debt_income then coalesce(P.SUM_POR, 0)"
        " else -coalesce(P.SUM_POR, 0) end) AS S FROM SCL_PLAT P WHERE P.DATE_P_POR < :debt_next GROUP BY P.ORG_PREDM) DY"
        " ON DY.ORG = DP.N_USER)");
}

// "1, 2,,3" gives 1, 2, 3 and an empty text an empty list. An item of spaces alone is not skipped:
// it fails as a number and throws, like any other text.
QList<int> WarehouseIdsOfText(const QString &text)
{
    QList<int> ids;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = item.trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код склада: \"%1\"").arg(item));
        ids << id;
    }
    return ids;
}

} // namespace srv
