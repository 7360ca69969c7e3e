/*
 * Reads supplier orders with their progress, the product lines of one order and, below a line, the
 * requests, confirmations and shipments behind it. An order's state is worked out in two places,
 * by OrderStateOf for rows already read and by OrderStateCondition for the SQL filter, and the two
 * must agree. The detail readers share readDetail and form a chain: a row from
 * ReadLineConfirmations or ReadLineShipments carries the keys that ReadConfirmationRequests or
 * ReadShipmentRequests binds to go one level deeper.
 */
#include "orders/BusOffer/model/SupplierOrderRegister.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// Received: per invoice line, what was shipped when its delivery is
// complete, else what the warehouse received of it.
TRegisterStatement ordersStatement(const mrl::db::Dialect &dialect, const TRegisterFilter &filter)
{
    // The extra columns below keep a fixed order, because ReadSupplierOrders reads them by
    // position from 14 on. The alias waiting turns the flag into 1 or 0 for OrderStateCondition.
    const char *const head = "SCM_supplier_order.suo_id";
    // Shipments are summed per order, delivery and product before the warehouse receipts are
    // joined, so several shipment rows of one delivery do not count a receipt repeatedly. A
    // complete delivery with 10 shipped and 9 received gives 10, an open one with 5 shipped and 3
    // received gives 3, together 13. Warehouse quantities are multiplied by 10000 to match the
    // units of the other sums.
    TRegisterStatement s = RegisterStatement(
        dialect, "SCM_supplier_order", "suo_", "suo_supplier",
        QStringLiteral("SCM_supplier_order.suo_waiting, COALESCE(z1.q, 0) AS ordered, COALESCE(z2.q, 0) AS accepted,"
                       " COALESCE(z5.q, 0) AS received, CASE WHEN SCM_supplier_order.suo_waiting = :yes THEN 1 ELSE 0 END AS waiting"),
        {RegisterSumJoin("z1", "scm_so_products", "sop_suo_id", "sop_amount", head),
         RegisterSumJoin("z2", "scm_so_accepted", "soa_suo_id", "soa_amount", head),
         {QStringLiteral("(SELECT x.id, SUM(CASE WHEN e.sde_complited = :yes THEN x.shipped ELSE COALESCE(r.received, 0) END) AS q"
                         " FROM (SELECT sdi_suo_id AS id, sdi_sde_id AS sde, sdi_sdp_pr_id AS pr, SUM(sdi_amount) AS shipped"
                         " FROM scm_order_invoice GROUP BY sdi_suo_id, sdi_sde_id, sdi_sdp_pr_id) x"
                         " JOIN scm_delivery e ON e.sde_id = x.sde"
                         " LEFT JOIN (SELECT t.soi_suo_id AS id, t.soi_sde_id AS sde, t.soi_sdp_pr_id AS pr,"
                         " CAST(ROUND(SUM(m.KOLC_PREDM) * 10000) AS BIGINT) AS received"
                         " FROM SCM_TOMOVE t JOIN SCL_MOVE m ON m.RECNO = t.RECNO GROUP BY t.soi_suo_id, t.soi_sde_id, t.soi_sdp_pr_id) r"
                         " ON r.id = x.id AND r.sde = x.sde AND r.pr = x.pr"
                         " GROUP BY x.id)"),
          QStringLiteral("z5"), QStringLiteral(" on z5.id = %1 ").arg(QLatin1String(head))}},
        filter, filter.state ? OrderStateCondition(*filter.state) : QString());
    // Both the selected columns and the joined query name :yes, so it is bound once for the whole
    // statement.
    s.params.insert(QStringLiteral("yes"), true);
    return s;
}

QDate dayOf(const QVariant &v)
{
    // A value that gives no valid date directly is read as a timestamp; an empty one ends as an
    // invalid date.
    return v.toDate().isValid() ? v.toDate() : v.toDateTime().date();
}

// Amount and Money both come as Fixed4 units and differ in the decimals shown, 4 against 2.
enum class Cell { Text, Amount, Money, Date };

// The request and its customer of a detail row (bof_id = :bof column).
const char *const kCustomerJoin = " JOIN scm_business_offer b ON b.bof_id = %1"
                                  " LEFT JOIN scm_partner c ON c.par_id = b.bof_person"
                                  " LEFT JOIN _PARTNER cp ON cp.N_USER = c.par_nuser";

// The rows of Sql, its first Keys columns the row's keys (date, invoice,
// parcel), the others shown as Cells say.
QList<TDetailRow> readDetail(mrl::db::Database db, const QString &sql, const mrl::db::Params &params,
                             const QList<Cell> &cells, int keys)
{
    QList<TDetailRow> rows;
    mrl::db::Query q(db);
    q.exec(sql, params);
    while (q.next()) {
        TDetailRow r;
        // Keys have a fixed order, so a reader with 3 keys must select date, invoice and parcel as
        // columns 0 to 2. The date stays a raw value, to be bound again in a later query.
        if (keys > 0)
            r.date = q.value(0);
        if (keys > 1)
            r.invoice = q.value(1).toLongLong();
        if (keys > 2)
            r.parcel = q.value(2).toLongLong();
        // Shown cells start after the keys: with 3 keys, the first cell reads column 3. A column
        // needed both as key and as text must therefore be selected twice.
        for (int c = 0; c < cells.size(); ++c) {
            const QVariant v = q.value(keys + c);
            switch (cells[c]) {
            case Cell::Text: r.cells << v.toString().trimmed(); break;
            case Cell::Amount: r.cells << Fixed4::fromUnits(v.toLongLong()).toString(4); break;
            case Cell::Money: r.cells << Fixed4::fromUnits(v.toLongLong()).toString(2); break;
            case Cell::Date: r.cells << (v.isNull() ? QString() : dayOf(v).toString(QStringLiteral("dd.MM.yyyy"))); break;
            }
        }
        rows << r;
    }
    return rows;
}

} // namespace

// Received in full first; then whether it still waits for confirmation.
TOfferState OrderStateOf(const TOrderProgress &k)
{
    // An order with nothing ordered counts as done too, since 0 <= 0.
    if (k.ordered <= k.received)
        return TOfferState::Done;
    // With 10 ordered, 4 received and 6 accepted, the order is in work while it waits; once it no
    // longer waits, or all 10 are accepted, it is done by orders.
    return k.accepted < k.ordered && k.waiting ? TOfferState::InWork : TOfferState::DoneByOrders;
}

// The names compared are the column aliases that ordersStatement gives its sums. The three
// conditions repeat the cases of OrderStateOf, so a change to one belongs in both.
QString OrderStateCondition(TOfferState state)
{
    switch (state) {
    case TOfferState::Done: return QStringLiteral("ordered <= received");
    case TOfferState::InWork: return QStringLiteral("ordered > received AND accepted < ordered AND waiting = 1");
    case TOfferState::DoneByOrders: break;
    }
    // The brackets keep the OR inside: without them an order that does not wait would match even
    // when received in full.
    return QStringLiteral("ordered > received AND (accepted >= ordered OR waiting = 0)");
}

TRegisterStatement SupplierOrdersSelect(const mrl::db::Dialect &dialect, const TRegisterFilter &filter)
{
    return ordersStatement(dialect, filter);
}

QList<TOrderRow> ReadSupplierOrders(mrl::db::Database db, const TRegisterFilter &filter)
{
    const TRegisterStatement s = ordersStatement(db.dialect(), filter);
    QList<TOrderRow> rows;
    mrl::db::Query q(db);
    q.exec(s.sql, s.params);
    while (q.next()) {
        TOrderRow r;
        ReadRegisterDocument(q, r, r.supplier);
        // Columns 14 to 17 are suo_waiting, ordered, accepted and received; the flag comes first
        // in the query but last in the progress.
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
    // Confirmations are summed per product before the join, so a line confirmed in three parts
    // stays one row. A line with none shows 0.
    q.exec(QStringLiteral("SELECT s.sop_pr_id, p.pr_articul, p.pr_name, s.sop_amount, COALESCE(a.q, 0), s.sop_sum, s.sop_sum_valut,"
                          " s.sop_deliverydate, COALESCE(a.sq, 0), COALESCE(a.vq, 0), s.sop_ball, s.sop_mark"
                          " FROM scm_so_products s JOIN crm_product p ON p.pr_id = s.sop_pr_id"
                          " LEFT JOIN (SELECT soa_pr_id AS pr, SUM(soa_amount) AS q, SUM(soa_sum) AS sq, SUM(soa_sum_valut) AS vq"
                          " FROM scm_so_accepted WHERE soa_suo_id = :o GROUP BY soa_pr_id) a ON a.pr = s.sop_pr_id"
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
                              dayOf(q.value(7)),
                              Fixed4::fromUnits(q.value(8).toLongLong()),
                              Fixed4::fromUnits(q.value(9).toLongLong()),
                              q.value(10).toDouble(),
                              q.value(11).toString().trimmed()};
    return rows;
}

} // namespace orders

namespace orders {

QList<TDetailRow> ReadLineRequests(mrl::db::Database db, qint64 order, qint64 product)
{
    // No keys are read, and the request id is an ordinary shown cell. The customer joins are
    // outer, so a request whose customer is not found still appears, with blank fields.
    return readDetail(db,
                      QStringLiteral("SELECT o.bpo_amount, o.bpo_bof_id, c.par_nuser, cp.NAME_USER FROM scm_bo_ordered o")
                          + QString::fromLatin1(kCustomerJoin).arg(QStringLiteral("o.bpo_bof_id"))
                          + QStringLiteral(" WHERE o.bpo_suo_id = :o AND o.bpo_pr_id = :p ORDER BY o.bpo_bof_id"),
                      {{"o", order}, {"p", product}}, {Cell::Amount, Cell::Text, Cell::Text, Cell::Text}, 0);
}

QList<TDetailRow> ReadLineConfirmations(mrl::db::Database db, qint64 order, qint64 product)
{
    // The delivery date is selected twice, as the key that ReadConfirmationRequests needs and as
    // the last shown cell.
    return readDetail(db,
                      QStringLiteral("SELECT soa_deliverydate, soa_amount, soa_sum, soa_sum_valut, soa_deliverydate"
                                     " FROM scm_so_accepted WHERE soa_suo_id = :o AND soa_pr_id = :p ORDER BY soa_deliverydate"),
                      {{"o", order}, {"p", product}}, {Cell::Amount, Cell::Money, Cell::Money, Cell::Date}, 1);
}

QList<TDetailRow> ReadConfirmationRequests(mrl::db::Database db, qint64 order, qint64 product, const TDetailRow &confirmation)
{
    // What was shipped of each request's confirmed quantity; confirmed is both.
    QList<TDetailRow> rows = readDetail(
        db,
        QStringLiteral("SELECT a.boa_bof_id, c.par_nuser, cp.NAME_USER, a.boa_amount, COALESCE(s.q, 0) FROM scm_bo_accepted a")
            + QString::fromLatin1(kCustomerJoin).arg(QStringLiteral("a.boa_bof_id"))
            + QStringLiteral(" LEFT JOIN (SELECT soi_bof_id AS bof, SUM(soi_amount) AS q FROM scm_offer_invoice"
                             " WHERE soi_suo_id = :o AND soi_pr_id = :p AND soi_soa_deliverydate = :d GROUP BY soi_bof_id) s"
                             " ON s.bof = a.boa_bof_id"
                             " WHERE a.boa_suo_id = :o AND a.boa_pr_id = :p AND a.boa_soa_deliverydate = :d ORDER BY a.boa_bof_id"),
        {{"o", order}, {"p", product}, {"d", confirmation.date}}, {Cell::Text, Cell::Text, Cell::Text, Cell::Amount, Cell::Amount},
        0);
    for (TDetailRow &r : rows) {
        // boa_amount holds the part not yet shipped, so the confirmed quantity is rebuilt as a
        // sixth cell: 6 left plus 4 shipped gives 10. The indexes 3 and 4 follow the cell list
        // above, and the four decimals printed there lose nothing when parsed back.
        const std::optional<Fixed4> notSent = Fixed4::parse(r.cells[3]), sent = Fixed4::parse(r.cells[4]);
        r.cells << (notSent && sent ? (*notSent + *sent).toString(4) : QString());
    }
    return rows;
}

QList<TDetailRow> ReadLineShipments(mrl::db::Database db, qint64 order, qint64 product)
{
    // The first three columns become the keys and the next three repeat them for display.
    return readDetail(db,
                      QStringLiteral("SELECT sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id, sdi_soa_deliverydate, sdi_sde_id,"
                                     " sdi_swb_id, sdi_amount FROM scm_order_invoice WHERE sdi_suo_id = :o AND sdi_pr_id = :p"
                                     " ORDER BY sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id"),
                      {{"o", order}, {"p", product}}, {Cell::Date, Cell::Text, Cell::Text, Cell::Amount}, 3);
}

QList<TDetailRow> ReadShipmentRequests(mrl::db::Database db, qint64 order, qint64 product, const TDetailRow &shipment)
{
    // All three keys of the shipment row are bound, so it has to come from ReadLineShipments; a
    // confirmation row carries the date alone.
    return readDetail(db,
                      QStringLiteral("SELECT i.soi_bof_id, i.soi_amount, c.par_nuser, cp.NAME_USER FROM scm_offer_invoice i")
                          + QString::fromLatin1(kCustomerJoin).arg(QStringLiteral("i.soi_bof_id"))
                          + QStringLiteral(" WHERE i.soi_suo_id = :o AND i.soi_pr_id = :p AND i.soi_soa_deliverydate = :d"
                                           " AND i.soi_sde_id = :sde AND i.soi_swb_id = :swb ORDER BY i.soi_bof_id"),
                      {{"o", order}, {"p", product}, {"d", shipment.date}, {"sde", shipment.invoice}, {"swb", shipment.parcel}},
                      {Cell::Text, Cell::Amount, Cell::Text, Cell::Text}, 0);
}

} // namespace orders
