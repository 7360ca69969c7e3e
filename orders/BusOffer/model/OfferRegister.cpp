#include "orders/BusOffer/model/OfferRegister.h"

#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// The progress of every request, one column each; completed counts a
// delivery marked complete by what was invoiced, another by what the
// warehouse received of it.
QString registerSql()
{
    return RegisterSelect(
        "scm_business_offer", "bof_", "bof_person",
        "COALESCE(k1.q, 0) AS k1, COALESCE(k2.q, 0) AS k2, COALESCE(k3.q, 0) AS k3, COALESCE(k4.q, 0) AS k4, COALESCE(k5.q, 0) AS k5",
        " LEFT JOIN (SELECT bpd_bof_id AS id, SUM(bpd_amount) AS q FROM scm_bp_delivery GROUP BY bpd_bof_id) k1 ON k1.id = d.bof_id"
        " LEFT JOIN (SELECT bpo_bof_id AS id, SUM(bpo_amount) AS q FROM scm_bo_ordered GROUP BY bpo_bof_id) k2 ON k2.id = d.bof_id"
        " LEFT JOIN (SELECT boa_bof_id AS id, SUM(boa_amount) AS q FROM scm_bo_accepted GROUP BY boa_bof_id) k3 ON k3.id = d.bof_id"
        " LEFT JOIN (SELECT soi_bof_id AS id, SUM(soi_amount) AS q FROM scm_offer_invoice GROUP BY soi_bof_id) k4 ON k4.id = d.bof_id"
        " LEFT JOIN (SELECT x.id, SUM(CASE WHEN e.sde_complited = :complete THEN x.invoiced ELSE COALESCE(r.received, 0) END) AS q"
        "   FROM (SELECT soi_bof_id AS id, soi_sde_id AS sde, SUM(soi_amount) AS invoiced FROM scm_offer_invoice"
        "         GROUP BY soi_bof_id, soi_sde_id) x"
        "   JOIN scm_delivery e ON e.sde_id = x.sde"
        "   LEFT JOIN (SELECT t.soi_bof_id AS id, t.soi_sde_id AS sde, CAST(ROUND(SUM(m.KOLC_PREDM) * 10000) AS BIGINT) AS received"
        "              FROM SCM_TOMOVE t JOIN SCL_MOVE m ON m.RECNO = t.RECNO GROUP BY t.soi_bof_id, t.soi_sde_id) r"
        "     ON r.id = x.id AND r.sde = x.sde"
        "   GROUP BY x.id) k5 ON k5.id = d.bof_id");
}

} // namespace

QString RegisterSelect(const char *table, const char *prefix, const char *partnerColumn, const char *columns, const char *joins)
{
    return QStringLiteral("SELECT d.%2id, d.%2date, p.NAME_USER, d.%2cod_valut, d.%2description, u.US_NAME, l.Name, d.Urgency_ID,"
                          " d.%2dopnomer, d.%2snomer, d.%2sum, d.%2sum_valut, d.%2accepted, d.%2otmetka, %4"
                          " FROM %1 d"
                          " LEFT JOIN scm_partner s ON s.par_id = d.%3"
                          " LEFT JOIN _PARTNER p ON p.N_USER = s.par_nuser"
                          " LEFT JOIN CRM_USERS u ON u.US_ID = d.%2user_id"
                          " LEFT JOIN SCM_Library_Urgency l ON l.Urgency_ID = d.Urgency_ID")
               .arg(QLatin1String(table), QLatin1String(prefix), QLatin1String(partnerColumn), QLatin1String(columns))
        + QLatin1String(joins);
}

void ReadRegisterDocument(const mrl::db::Query &q, TRegisterDocument &r, QString &partner)
{
    r.id = q.value(0).toLongLong();
    r.date = q.value(1).toDate().isValid() ? q.value(1).toDate() : q.value(1).toDateTime().date();
    partner = q.value(2).toString();
    r.currency = q.value(3).toString().trimmed();
    r.description = q.value(4).toString();
    r.manager = q.value(5).toString();
    r.urgency = q.value(6).toString();
    if (!q.value(7).isNull())
        r.urgencyId = q.value(7).toLongLong();
    r.dopnomer = q.value(8).toLongLong();
    r.snomer = q.value(9).toString();
    r.sum = Fixed4::fromUnits(q.value(10).toLongLong());
    r.sumValut = Fixed4::fromUnits(q.value(11).toLongLong());
    r.accepted = q.value(12).toBool();
    r.marked = q.value(13).toBool();
}

// Completed first; then whether the later stages cover the request.
TOfferState OfferStateOf(const TOfferProgress &k)
{
    if (k.requested == k.completed)
        return TOfferState::Done;
    return k.ordered + k.accepted + k.shipped >= k.requested ? TOfferState::DoneByOrders : TOfferState::InWork;
}

QString OfferStateCondition(TOfferState state)
{
    switch (state) {
    case TOfferState::Done: return QStringLiteral("k1 = k5");
    case TOfferState::DoneByOrders: return QStringLiteral("k1 <> k5 AND k2 + k3 + k4 >= k1");
    case TOfferState::InWork: break;
    }
    return QStringLiteral("k1 <> k5 AND k2 + k3 + k4 < k1");
}

QList<TOfferRow> ReadOfferRegister(mrl::db::Database db, const TOfferRegisterFilter &filter)
{
    QStringList where;
    mrl::db::Params p{{"complete", true}};
    if (filter.state)
        where << OfferStateCondition(*filter.state);
    if (filter.marked) {
        where << QStringLiteral("bof_otmetka = :marked");
        p.insert(QStringLiteral("marked"), *filter.marked);
    }
    QString sql = QStringLiteral("SELECT * FROM (%1) r").arg(registerSql());
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY bof_id");
    QList<TOfferRow> rows;
    mrl::db::Query q(db);
    q.exec(sql, p);
    while (q.next()) {
        TOfferRow r;
        ReadRegisterDocument(q, r, r.customer);
        r.progress = {q.value(14).toLongLong(), q.value(15).toLongLong(), q.value(16).toLongLong(), q.value(17).toLongLong(),
                      q.value(18).toLongLong()};
        r.state = OfferStateOf(r.progress);
        rows << r;
    }
    return rows;
}

} // namespace orders
