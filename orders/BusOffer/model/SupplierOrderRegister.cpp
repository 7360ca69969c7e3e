#include "orders/BusOffer/model/SupplierOrderRegister.h"

#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// Received: per invoice line, what was shipped when its delivery is
// complete, else what the warehouse received of it.
const char *const kOrdersSql =
    "SELECT o.suo_id, o.suo_date, p.NAME_USER, o.suo_cod_valut, o.suo_description, u.US_NAME, l.Name, o.Urgency_ID,"
    " o.suo_dopnomer, o.suo_snomer, o.suo_sum, o.suo_sum_valut, o.suo_accepted, o.suo_otmetka, o.suo_waiting,"
    " COALESCE(z1.q, 0) AS ordered, COALESCE(z2.q, 0) AS accepted, COALESCE(z5.q, 0) AS received,"
    " CASE WHEN o.suo_waiting = :yes THEN 1 ELSE 0 END AS waiting"
    " FROM SCM_supplier_order o"
    " LEFT JOIN scm_partner s ON s.par_id = o.suo_supplier"
    " LEFT JOIN _PARTNER p ON p.N_USER = s.par_nuser"
    " LEFT JOIN CRM_USERS u ON u.US_ID = o.suo_user_id"
    " LEFT JOIN SCM_Library_Urgency l ON l.Urgency_ID = o.Urgency_ID"
    " LEFT JOIN (SELECT sop_suo_id AS id, SUM(sop_amount) AS q FROM scm_so_products GROUP BY sop_suo_id) z1 ON z1.id = o.suo_id"
    " LEFT JOIN (SELECT soa_suo_id AS id, SUM(soa_amount) AS q FROM scm_so_accepted GROUP BY soa_suo_id) z2 ON z2.id = o.suo_id"
    " LEFT JOIN (SELECT x.id, SUM(CASE WHEN d.sde_complited = :yes THEN x.shipped ELSE COALESCE(r.received, 0) END) AS q"
    "   FROM (SELECT sdi_suo_id AS id, sdi_sde_id AS sde, sdi_sdp_pr_id AS pr, SUM(sdi_amount) AS shipped FROM scm_order_invoice"
    "         GROUP BY sdi_suo_id, sdi_sde_id, sdi_sdp_pr_id) x"
    "   JOIN scm_delivery d ON d.sde_id = x.sde"
    "   LEFT JOIN (SELECT t.soi_suo_id AS id, t.soi_sde_id AS sde, t.soi_sdp_pr_id AS pr,"
    "              CAST(ROUND(SUM(m.KOLC_PREDM) * 10000) AS BIGINT) AS received"
    "              FROM SCM_TOMOVE t JOIN SCL_MOVE m ON m.RECNO = t.RECNO GROUP BY t.soi_suo_id, t.soi_sde_id, t.soi_sdp_pr_id) r"
    "     ON r.id = x.id AND r.sde = x.sde AND r.pr = x.pr"
    "   GROUP BY x.id) z5 ON z5.id = o.suo_id";

QDate dayOf(const QVariant &v)
{
    return v.toDate().isValid() ? v.toDate() : v.toDateTime().date();
}

} // namespace

// Received in full first; then whether it still waits for confirmation.
TOfferState OrderStateOf(const TOrderProgress &k)
{
    if (k.ordered <= k.received)
        return TOfferState::Done;
    return k.accepted < k.ordered && k.waiting ? TOfferState::InWork : TOfferState::DoneByOrders;
}

QString OrderStateCondition(TOfferState state)
{
    switch (state) {
    case TOfferState::Done: return QStringLiteral("ordered <= received");
    case TOfferState::InWork: return QStringLiteral("ordered > received AND accepted < ordered AND waiting = 1");
    case TOfferState::DoneByOrders: break;
    }
    return QStringLiteral("ordered > received AND (accepted >= ordered OR waiting = 0)");
}

QString SupplierOrdersSelect(std::optional<TOfferState> state)
{
    QString sql = QStringLiteral("SELECT * FROM (%1) r").arg(QLatin1String(kOrdersSql));
    if (state)
        sql += QStringLiteral(" WHERE ") + OrderStateCondition(*state);
    return sql + QStringLiteral(" ORDER BY suo_id");
}

QList<TOrderRow> ReadSupplierOrders(mrl::db::Database db, std::optional<TOfferState> state)
{
    QList<TOrderRow> rows;
    mrl::db::Query q(db);
    q.exec(SupplierOrdersSelect(state), {{"yes", true}});
    while (q.next()) {
        TOrderRow r;
        r.id = q.value(0).toLongLong();
        r.date = dayOf(q.value(1));
        r.supplier = q.value(2).toString();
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
        r.progress = {q.value(15).toLongLong(), q.value(16).toLongLong(), q.value(17).toLongLong(), q.value(14).toBool()};
        r.state = OrderStateOf(r.progress);
        rows << r;
    }
    return rows;
}

QList<TOrderLineRow> ReadSupplierOrderLines(mrl::db::Database db, qint64 order)
{
    QList<TOrderLineRow> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT s.sop_pr_id, p.pr_articul, p.pr_name, s.sop_amount, COALESCE(a.q, 0), s.sop_sum, s.sop_sum_valut,"
                          " s.sop_deliverydate FROM scm_so_products s JOIN crm_product p ON p.pr_id = s.sop_pr_id"
                          " LEFT JOIN (SELECT soa_pr_id AS pr, SUM(soa_amount) AS q FROM scm_so_accepted WHERE soa_suo_id = :o"
                          " GROUP BY soa_pr_id) a ON a.pr = s.sop_pr_id"
                          " WHERE s.sop_suo_id = :o ORDER BY p.pr_articul, s.sop_pr_id"),
           {{"o", order}});
    while (q.next())
        rows << TOrderLineRow{q.value(0).toLongLong(),
                              q.value(1).toString(),
                              q.value(2).toString(),
                              Fixed4::fromUnits(q.value(3).toLongLong()),
                              Fixed4::fromUnits(q.value(4).toLongLong()),
                              Fixed4::fromUnits(q.value(5).toLongLong()),
                              Fixed4::fromUnits(q.value(6).toLongLong()),
                              dayOf(q.value(7))};
    return rows;
}

} // namespace orders
