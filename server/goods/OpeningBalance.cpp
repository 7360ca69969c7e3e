/*
 * Computes how much of an article was in stock before a given day and offers it as a procedure.
 * The request is turned into a TOpeningBalanceQuery, and the balance comes from up to two sums: an
 * opening quantity, then the signed movements before the date. Both sums get the same warehouse,
 * login and lot conditions, each with its own alias and its own parameters, so a change to one
 * filter must reach both or they stop describing the same goods.
 */
#include "server/goods/OpeningBalance.h"

#include "server/MainProcedures.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/BatchProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

namespace srv {

namespace {

// " AND <column> IN (:w0, :w1 ...)" with each id bound; empty for every warehouse.
QString balanceWarehouseList(const QList<int> &ids, const QString &column, mrl::db::Params &params)
{
    if (ids.isEmpty())
        return QString();
    QStringList names;
    for (int i = 0; i < ids.size(); ++i) {
        // Ids 3 and 7 give "IN (:w0, :w1)" with w0 = 3 and w1 = 7. The names restart at w0 in each
        // call, so each statement needs its own params.
        const QString name = QStringLiteral("w%1").arg(i);
        params.insert(name, ids[i]);
        names << QLatin1Char(':') + name;
    }
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + names.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

// The batch and expiry conditions on a table of lots or lines (Prefix: its
// alias with the dot); both keep PARTIA and SROK.
QString balanceLotCondition(const TOpeningBalanceQuery &query, const QString &prefix, mrl::db::Params &params)
{
    QString sql;
    if (query.byBatch) {
        const QString batch = NormalBatch(query.batch);
        if (batch.isEmpty()) {
            // A blank batch asks for goods without one, which may be stored as NULL or as a lone
            // no-break space (U+00A0), so equality alone would miss rows.
            sql += QStringLiteral(" AND (%1PARTIA IS NULL OR %1PARTIA IN ('', :nb))").arg(prefix);
            params.insert(QStringLiteral("nb"), QString(QChar(0xA0)));
        } else {
            sql += QStringLiteral(" AND %1PARTIA = :b").arg(prefix);
            params.insert(QStringLiteral("b"), batch);
        }
    }
    if (query.byExpiry) {
        // The upper bound is the day after, exclusive, so a SROK with a time of day still counts
        // on the last day: 1 to 31 March becomes >= 1 March and < 1 April. Rows without a SROK
        // drop out.
        sql += QStringLiteral(" AND %1SROK >= :s1 AND %1SROK < :s2").arg(prefix);
        params.insert(QStringLiteral("s1"), query.expiryFrom);
        params.insert(QStringLiteral("s2"), query.expiryTo.addDays(1));
    }
    return sql;
}

mrl::db::ProcResult openingBalanceProcedure(mrl::db::ProcContext &c)
{
    TOpeningBalanceQuery q;
    q.article = c.param(QStringLiteral("cod_artic")).toString();
    q.warehouses = ParseChosenWarehouses(c.param(QStringLiteral("S_ID")), c.param(QStringLiteral("str_id")));
    q.date = OptionalDateOfValue(c.param(QStringLiteral("date")), QStringLiteral("Неверная дата остатка"));
    q.byBatch = c.param(QStringLiteral("b_p")).toBool();
    q.batch = c.param(QStringLiteral("partia")).toString();
    q.byExpiry = c.param(QStringLiteral("b_s")).toBool();
    if (q.byExpiry) {
        const QString bad = QStringLiteral("Неверная дата срока годности");
        q.expiryFrom = OptionalDateOfValue(c.param(QStringLiteral("srok1")), bad);
        q.expiryTo = OptionalDateOfValue(c.param(QStringLiteral("srok2")), bad);
        // The lot condition binds both ends without checking them, so a missing one is stopped
        // here.
        if (!q.expiryFrom.isValid() || !q.expiryTo.isValid())
            throw mrl::Error(QStringLiteral("Не задан срок годности"));
    }
    mrl::db::ProcResult r;
    r.setOutput(QStringLiteral("ost"), OpeningBalance(c.db(), q));
    return r;
}

} // namespace

double OpeningBalance(mrl::db::Database db, const TOpeningBalanceQuery &query)
{
    const bool byLot = query.byBatch || query.byExpiry;
    // The opening of the goods rows, or under a lot condition the opening
    // of those lots (what the period closing carried over into them).
    mrl::db::Params p{{QStringLiteral("a"), query.article}};
    QString sql = byLot ? QStringLiteral("SELECT COALESCE(SUM(A.OSTATOK_NEWPERIOD), 0) FROM SCL_SROK A WHERE A.ARTICUL = :a")
                        : QStringLiteral("SELECT COALESCE(SUM(A.NACH_KOLCH), 0) FROM SCL_ARTC A WHERE A.COD_ARTIC = :a");
    sql += balanceWarehouseList(query.warehouses, QStringLiteral("A.ID_SCLAD"), p);
    // Added besides the caller's list, not instead of it, so naming a warehouse cannot widen what
    // the login sees.
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("A.ID_SCLAD"), p);
    if (!visible.isEmpty())
        sql += QStringLiteral(" AND ") + visible;
    sql += balanceLotCondition(query, QStringLiteral("A."), p);
    const double balance = db.scalar(sql, p).toDouble();
    if (!query.date.isValid())
        return balance;
    mrl::db::Params m{{QStringLiteral("a"), query.article},
                      {QStringLiteral("d"), query.date},
                      {QStringLiteral("pin"), QStringLiteral("П")},
                      {QStringLiteral("pout"), QStringLiteral("Р")}};
    // ELSE may subtract only because the IN condition lets through no kinds but these two. The
    // date test is strict: opening 10, a receipt of 5 and an issue of 3 before the day give 12,
    // and lines of the day itself stay out.
    QString lines = QStringLiteral("SELECT COALESCE(SUM(CASE WHEN M.TYPDOCM_PR = :pin THEN M.KOLC_PREDM"
                                   " ELSE -M.KOLC_PREDM END), 0) FROM SCL_MOVE M WHERE M.NAME_PREDM = :a"
                                   " AND M.TYPDOCM_PR IN (:pin, :pout) AND M.DATE_PREDM < :d")
        + balanceWarehouseList(query.warehouses, QStringLiteral("M.ID_SCLAD"), m);
    const QString seen = LoginWarehouseCondition(db, QStringLiteral("M.ID_SCLAD"), m);
    if (!seen.isEmpty())
        lines += QStringLiteral(" AND ") + seen;
    lines += balanceLotCondition(query, QStringLiteral("M."), m);
    return balance + db.scalar(lines, m).toDouble();
}

void RegisterOpeningBalanceProcedure(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_NACH_OST"), &openingBalanceProcedure);
}

} // namespace srv
