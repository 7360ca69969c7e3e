#include "server/goods/OpeningBalance.h"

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
        const QString name = QStringLiteral("w%1").arg(i);
        params.insert(name, ids[i]);
        names << QLatin1Char(':') + name;
    }
    return QStringLiteral(" AND ") + column + QStringLiteral(" IN (") + names.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QList<int> balanceWarehouseIds(const QVariant &value)
{
    QList<int> ids;
    if (value.isNull() || !value.isValid())
        return ids;
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        throw mrl::Error(QStringLiteral("Список складов задается числами"));
    for (const QVariant &v : value.toList()) {
        bool ok = false;
        const int id = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Список складов задается числами"));
        ids << id;
    }
    return ids;
}

mrl::db::ProcResult openingBalanceProcedure(mrl::db::ProcContext &c)
{
    TOpeningBalanceQuery q;
    q.article = c.param(QStringLiteral("cod_artic")).toString();
    const QVariant one = c.param(QStringLiteral("S_ID"));
    if (!one.isNull() && one.isValid())
        q.warehouses << one.toInt();
    else
        q.warehouses = balanceWarehouseIds(c.param(QStringLiteral("str_id")));
    q.date = DateOfValue(c.param(QStringLiteral("date")));
    q.byBatch = c.param(QStringLiteral("b_p")).toBool();
    q.batch = c.param(QStringLiteral("partia")).toString();
    q.byExpiry = c.param(QStringLiteral("b_s")).toBool();
    q.expiryFrom = DateOfValue(c.param(QStringLiteral("srok1")));
    q.expiryTo = DateOfValue(c.param(QStringLiteral("srok2")));
    mrl::db::ProcResult r;
    r.setOutput(QStringLiteral("ost"), OpeningBalance(c.db(), q));
    return r;
}

} // namespace

double OpeningBalance(mrl::db::Database db, const TOpeningBalanceQuery &query)
{
    const bool byLot = query.byBatch || query.byExpiry;
    double balance = 0;
    if (!byLot) {
        mrl::db::Params p{{QStringLiteral("a"), query.article}};
        QString sql = QStringLiteral("SELECT COALESCE(SUM(A.NACH_KOLCH), 0) FROM SCL_ARTC A WHERE A.COD_ARTIC = :a")
            + balanceWarehouseList(query.warehouses, QStringLiteral("A.ID_SCLAD"), p);
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("A.ID_SCLAD"), p);
        if (!visible.isEmpty())
            sql += QStringLiteral(" AND ") + visible;
        balance = db.scalar(sql, p).toDouble();
    }
    if (!query.date.isValid())
        return balance;
    mrl::db::Params p{{QStringLiteral("a"), query.article},
                      {QStringLiteral("d"), query.date},
                      {QStringLiteral("pin"), QStringLiteral("П")},
                      {QStringLiteral("pout"), QStringLiteral("Р")}};
    QString sql = QStringLiteral("SELECT COALESCE(SUM(CASE WHEN M.TYPDOCM_PR = :pin THEN M.KOLC_PREDM"
                                 " ELSE -M.KOLC_PREDM END), 0) FROM SCL_MOVE M WHERE M.NAME_PREDM = :a"
                                 " AND M.TYPDOCM_PR IN (:pin, :pout) AND M.DATE_PREDM < :d")
        + balanceWarehouseList(query.warehouses, QStringLiteral("M.ID_SCLAD"), p);
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("M.ID_SCLAD"), p);
    if (!visible.isEmpty())
        sql += QStringLiteral(" AND ") + visible;
    if (query.byBatch) {
        const QString batch = NormalBatch(query.batch);
        if (batch.isEmpty()) {
            sql += QStringLiteral(" AND (M.PARTIA IS NULL OR M.PARTIA IN ('', :nb))");
            p.insert(QStringLiteral("nb"), QString(QChar(0xA0)));
        } else {
            sql += QStringLiteral(" AND M.PARTIA = :b");
            p.insert(QStringLiteral("b"), batch);
        }
    }
    if (query.byExpiry) {
        sql += QStringLiteral(" AND M.SROK >= :s1 AND M.SROK < :s2");
        p.insert(QStringLiteral("s1"), query.expiryFrom);
        p.insert(QStringLiteral("s2"), query.expiryTo.addDays(1));
    }
    return balance + db.scalar(sql, p).toDouble();
}

void RegisterOpeningBalanceProcedure(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_NACH_OST"), &openingBalanceProcedure);
}

} // namespace srv
