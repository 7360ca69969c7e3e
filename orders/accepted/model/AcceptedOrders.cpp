/*
 * Reads confirmed supplier orders and their progress from the database and derives the states,
 * prices and remainders shown with them. ReadAcceptedOrders gives the list; ReadAcceptedLines
 * gives one order's lines, whose product and delivery date, together with the order, are the key
 * for ReadLineRequests and ReadLineParcels. A row from ReadLineParcels in turn selects the
 * requests in ReadParcelRequests, while ReadAcceptedExecution lays out the whole order by invoice.
 * The functions share no state beyond the database passed in. Quantities and sums are stored as
 * whole ten-thousandths and pass through fixedOf on the way in.
 */
#include "orders/accepted/model/AcceptedOrders.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ParamDates.h"

#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// The column holds units of 1/10000: 12500 is 1.25. NULL becomes 0, which the outer joins below
// rely on for lines and orders without shipments.
Fixed4 fixedOf(const QVariant &v)
{
    return Fixed4::fromUnits(v.toLongLong());
}

// A zero divisor gives 0 instead of a division error, so a line without quantity has price 0.
Fixed4 divided(Fixed4 a, Fixed4 b)
{
    return b.isZero() ? Fixed4() : a / b;
}

// The rows of Table (scm_bo_accepted or scm_offer_invoice, columns named
// Prefix_...) of one confirmed line (:s, :p, :d) and More, by request, with
// the request's party.
QList<TLineRequest> requestsOf(mrl::db::Database db, const QString &table, const QString &prefix, const QString &more,
                               const mrl::db::Params &params)
{
    mrl::db::Query q(db);
    // Table, prefix and More become part of the SQL text, so callers pass literals there and put
    // values into params, which must bind each name that More mentions. A request whose party has
    // no _PARTNER row is kept, with an empty name.
    q.exec(QStringLiteral("SELECT r.%2_bof_id, p.par_nuser, n.NAME_USER, r.%2_amount FROM %1 r"
                          " JOIN scm_business_offer o ON o.bof_id = r.%2_bof_id JOIN scm_partner p ON p.par_id = o.bof_person"
                          " LEFT JOIN _PARTNER n ON n.N_USER = p.par_nuser"
                          " WHERE r.%2_suo_id = :s AND r.%2_pr_id = :p AND r.%2_soa_deliverydate = :d%3 ORDER BY r.%2_bof_id")
               .arg(table, prefix, more),
           params);
    QList<TLineRequest> rows;
    while (q.next())
        rows << TLineRequest{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), fixedOf(q.value(3))};
    return rows;
}

} // namespace

// Shipment is judged first: with 10 confirmed and 4 shipped the order is in work, whatever was
// received. With 10 shipped, 10 received makes it done, and 7 received makes it done by register.
// The state filter in ReadAcceptedOrders repeats these comparisons in SQL, so the two must change
// together.
int AcceptedOrderState(Fixed4 confirmed, Fixed4 shipped, Fixed4 received)
{
    if (shipped < confirmed)
        return AcceptedInWork;
    return confirmed <= received ? AcceptedDone : AcceptedDoneByRegister;
}

// An order in a currency is compared by its currency sums, others by the plain ones. With 100
// confirmed, nothing billed gives an empty mark, 60 billed gives the partial mark, and 100 or more
// gives "+".
QString InvoiceCoverage(bool valuted, Fixed4 confirmed, Fixed4 billed, Fixed4 confirmedValut, Fixed4 billedValut)
{
    const Fixed4 whole = valuted ? confirmedValut : confirmed;
    const Fixed4 part = valuted ? billedValut : billed;
    if (part.isZero())
        return {};
    return whole <= part ? QStringLiteral("+") : QStringLiteral("Ч");
}

// Gives a bracketed subquery with suo_id and z5, the received quantity in units. A completed
// delivery counts as received in full; for others the moved quantity counts, or 0 when there are
// no moves. Invoice rows are summed by order, delivered product and delivery before the moves are
// joined on the same three columns; joined to single invoice rows, one moved total would be
// counted several times. KOLC_PREDM is multiplied by 10000 to match the units: 2.5 becomes 25000.
QString ReceivedPerOrderSql(const mrl::db::Dialect &dialect)
{
    return QStringLiteral(
               "(SELECT g.sdi_suo_id AS suo_id, SUM(CASE WHEN d.sde_complited = %1 THEN g.shipped ELSE COALESCE(mv.moved, 0) END) AS z5"
               " FROM (SELECT sdi_suo_id, sdi_sdp_pr_id, sdi_sde_id, SUM(sdi_amount) AS shipped FROM scm_order_invoice"
               " GROUP BY sdi_suo_id, sdi_sdp_pr_id, sdi_sde_id) g"
               " JOIN scm_delivery d ON d.sde_id = g.sdi_sde_id"
               " LEFT JOIN (SELECT T.soi_sde_id, T.soi_sdp_pr_id, T.soi_suo_id, CAST(%2 AS BIGINT) AS moved"
               " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO GROUP BY T.soi_sde_id, T.soi_sdp_pr_id, T.soi_suo_id) mv"
               " ON mv.soi_sde_id = g.sdi_sde_id AND mv.soi_sdp_pr_id = g.sdi_sdp_pr_id AND mv.soi_suo_id = g.sdi_suo_id"
               " GROUP BY g.sdi_suo_id)")
        .arg(dialect.boolLiteral(true), dialect.roundTo(QStringLiteral("SUM(M.KOLC_PREDM) * 10000"), 0));
}

QList<TAcceptedOrder> ReadAcceptedOrders(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    const mrl::db::Dialect &d = db.dialect();
    tvrx::TQueryNodes tree(
        QStringLiteral("select SCM_supplier_order.suo_id, suo_date, name_user, us_name, suo_cod_valut, suo_sum, suo_sum_valut,"
                       " suo_description, suo_dopnomer, suo_snomer, suo_plan_surcharge, suo_createdate, suo_updatedate,"
                       " t1.soa_amount, sh.sdi_amount, COALESCE(rc.z5, 0) AS z5, t1.soa_sum, t1.soa_sum_valut, t1.soa_sum_pf,"
                       " t1.soa_sum_valut_pf from "),
        QStringLiteral("q"), QStringLiteral("SCM_supplier_order"));
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {}, QStringLiteral(" on suo_supplier = par_id "));
    tree.AddTable(QStringLiteral("join"), QStringLiteral("_partner"), {}, QStringLiteral(" on par_nuser = n_user "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("crm_users"), {}, QStringLiteral(" on suo_user_id = us_id "));
    // The inner join drops orders that have no confirmation rows. The pf sums take in just the
    // rows with soa_pf_id set and serve as the billed part for InvoiceCoverage.
    tree.AddTable(QStringLiteral("join"),
                  QStringLiteral("(SELECT soa_suo_id, SUM(soa_amount) AS soa_amount, SUM(soa_sum) AS soa_sum,"
                                 " SUM(soa_sum_valut) AS soa_sum_valut,"
                                 " SUM(CASE WHEN soa_pf_id IS NOT NULL THEN soa_sum ELSE 0 END) AS soa_sum_pf,"
                                 " SUM(CASE WHEN soa_pf_id IS NOT NULL THEN soa_sum_valut ELSE 0 END) AS soa_sum_valut_pf"
                                 " FROM scm_so_accepted GROUP BY soa_suo_id)"),
                  QStringLiteral("t1"), QStringLiteral(" on t1.soa_suo_id = SCM_supplier_order.suo_id "));
    // Shipments are summed per order before joining. Joined row by row, 2 confirmed rows and 3
    // invoice rows would make 6 and inflate both totals.
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(SELECT i.sdi_suo_id, SUM(i.sdi_amount) AS sdi_amount FROM scm_order_invoice i"
                                 " JOIN scm_delivery dl ON dl.sde_id = i.sdi_sde_id GROUP BY i.sdi_suo_id)"),
                  QStringLiteral("sh"), QStringLiteral(" on sh.sdi_suo_id = SCM_supplier_order.suo_id "));
    tree.AddTable(QStringLiteral("left join"), ReceivedPerOrderSql(d), QStringLiteral("rc"),
                  QStringLiteral(" on rc.suo_id = SCM_supplier_order.suo_id "));
    if (const auto *state = filters.Find<TDocStateOtbor>(otbor::AcceptedState); state && state->Active()) {
        // Indexed by DocState: 0 is done, 1 in work, 2 shipped in full but not yet received in
        // full. COALESCE matters because an order without shipments has NULL in sh, and a
        // comparison with NULL would leave it out of state 1.
        static const char *const conditions[] = {
            " (t1.soa_amount <= COALESCE(sh.sdi_amount, 0)) and (t1.soa_amount <= COALESCE(rc.z5, 0)) ",
            " t1.soa_amount > COALESCE(sh.sdi_amount, 0) ",
            " (t1.soa_amount <= COALESCE(sh.sdi_amount, 0)) and (t1.soa_amount > COALESCE(rc.z5, 0)) ",
        };
        // A number outside the array adds no condition, so the list is then not narrowed by state.
        if (state->DocState() >= 0 && state->DocState() <= 2)
            tree.MainTable()->AddCondition()->AddText(QString::fromLatin1(conditions[state->DocState()]));
    }
    // With null rights the manager condition is left out.
    if (rights)
        AddManagerCondition(tree, filters, *rights);
    ApplyOtborsToQuery(tree, filters);
    tree.AddTailText(QStringLiteral(" order by SCM_supplier_order.suo_id"));
    tvrx::TSqlCommandBuilder b(d);
    tree.BuildCommand(b);
    mrl::db::Query q(db, b.CommandText());
    q.bindAll(b.Params());
    q.exec();
    QList<TAcceptedOrder> list;
    while (q.next()) {
        TAcceptedOrder o;
        // Columns are read by position, so this sequence must follow the select list above
        // exactly; a column added there needs its reading at the same place here.
        int c = 0;
        o.id = q.value(c++).toLongLong();
        o.date = srv::DateOfValue(q.value(c++));
        o.supplier = q.value(c++).toString();
        o.manager = q.value(c++).toString();
        // Blanks are cut because an empty code decides below that the order is not in a currency;
        // a code of spaces would otherwise switch the coverage to the currency sums.
        o.codValut = q.value(c++).toString().trimmed();
        o.sum = fixedOf(q.value(c++));
        o.sumValut = fixedOf(q.value(c++));
        o.description = q.value(c++).toString();
        o.dopnomer = q.value(c++).toString();
        o.snomer = q.value(c++).toString();
        o.planSurcharge = fixedOf(q.value(c++));
        o.created = srv::DateTimeOfValue(q.value(c++));
        o.updated = srv::DateTimeOfValue(q.value(c++));
        o.confirmed = fixedOf(q.value(c++));
        o.shipped = fixedOf(q.value(c++));
        o.received = fixedOf(q.value(c++));
        o.confirmedSum = fixedOf(q.value(c++));
        o.confirmedValut = fixedOf(q.value(c++));
        o.billedSum = fixedOf(q.value(c++));
        o.billedValut = fixedOf(q.value(c++));
        o.state = AcceptedOrderState(o.confirmed, o.shipped, o.received);
        o.coverage = InvoiceCoverage(!o.codValut.isEmpty(), o.confirmedSum, o.billedSum, o.confirmedValut, o.billedValut);
        list << o;
    }
    return list;
}

void WriteAcceptedOrderNotes(mrl::db::Database db, qint64 id, const QString &description, Fixed4 planSurcharge)
{
    // Both columns are written on each call, so the caller passes the current value of the one it
    // doesn't change. An empty description is stored as NULL and the surcharge in units.
    db.exec(QStringLiteral("UPDATE SCM_supplier_order SET suo_description = :d, suo_plan_surcharge = :p WHERE suo_id = :id"),
            {{"d", description.isEmpty() ? QVariant() : QVariant(description)}, {"p", planSurcharge.units()}, {"id", id}});
}

void ComputeAcceptedLine(TAcceptedLine &l)
{
    // Prices come first, since the sums below use them. With quantity 4, sum 100 and 1 shipped,
    // the price is 25, the shipped sum 25 and the rest 3 for 75. Prices keep four decimals, so
    // sums rebuilt from them can differ slightly from the stored one: 100 for 3 gives 33.3333, and
    // 3 shipped come to 99.9999.
    l.price = divided(l.sum, l.amount);
    l.valPrice = divided(l.sumValut, l.amount);
    l.shippedSum = l.shipped * l.price;
    l.shippedValut = l.shipped * l.valPrice;
    // Goes below zero when more was shipped than confirmed, and the two sums of the rest follow
    // it.
    l.notShipped = l.amount - l.shipped;
    l.notShippedSum = l.price * l.notShipped;
    l.notShippedValut = l.valPrice * l.notShipped;
    l.points = l.ball * l.amount.toDouble();
}

QList<TAcceptedLine> ReadAcceptedLines(mrl::db::Database db, qint64 orderId)
{
    mrl::db::Query q(db);
    // One product may stand on several delivery dates, so shipments are grouped and joined by
    // order, product and date together. Grouping first keeps a line single when several invoices
    // serve it. Lines confirmed with quantity 0 are left out.
    q.exec(QStringLiteral("SELECT a.soa_pr_id, p.pr_articul, p.pr_name, sp.sop_mark, a.soa_pf_id, a.soa_deliverydate, sp.sop_ball,"
                          " a.soa_amount, a.soa_sum, a.soa_sum_valut, sh.sdi_amount"
                          " FROM scm_so_accepted a JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id"
                          " JOIN scm_so_products sp ON sp.sop_suo_id = a.soa_suo_id AND sp.sop_pr_id = a.soa_pr_id"
                          " LEFT JOIN (SELECT i.sdi_suo_id, i.sdi_pr_id, i.sdi_soa_deliverydate, SUM(i.sdi_amount) AS sdi_amount"
                          " FROM scm_order_invoice i JOIN scm_waybill w ON w.swb_id = i.sdi_swb_id"
                          " GROUP BY i.sdi_suo_id, i.sdi_pr_id, i.sdi_soa_deliverydate) sh"
                          " ON sh.sdi_suo_id = a.soa_suo_id AND sh.sdi_pr_id = a.soa_pr_id AND sh.sdi_soa_deliverydate = a.soa_deliverydate"
                          " WHERE a.soa_suo_id = :id AND a.soa_amount <> 0 ORDER BY p.pr_articul, a.soa_deliverydate"),
           {{"id", orderId}});
    QList<TAcceptedLine> lines;
    while (q.next()) {
        TAcceptedLine l;
        l.productId = q.value(0).toLongLong();
        l.articul = q.value(1).toString();
        l.name = q.value(2).toString();
        l.mark = q.value(3).toString();
        l.pfId = q.value(4).toString();
        l.date = srv::DateOfValue(q.value(5));
        l.ball = q.value(6).toDouble();
        l.amount = fixedOf(q.value(7));
        l.sum = fixedOf(q.value(8));
        l.sumValut = fixedOf(q.value(9));
        l.shipped = fixedOf(q.value(10));
        // Needs amount, both sums, shipped and ball, so it runs after they are read.
        ComputeAcceptedLine(l);
        lines << l;
    }
    return lines;
}

QList<TLineRequest> ReadLineRequests(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date)
{
    // The delivery date is compared for equality, so it is bound as a date with time 00:00; the
    // same holds for the two readers below.
    return requestsOf(db, QStringLiteral("scm_bo_accepted"), QStringLiteral("boa"), {},
                      {{"s", orderId}, {"p", productId}, {"d", QDateTime(date, QTime(0, 0))}});
}

QList<TLineParcel> ReadLineParcels(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date)
{
    mrl::db::Query q(db);
    // Rows are not summed: a parcel with two invoices for this line gives two rows. Parcel,
    // invoice and delivered product are kept in each, because ReadParcelRequests needs the three
    // to find its requests.
    q.exec(QStringLiteral("SELECT oi.sdi_swb_id, oi.sdi_sde_id, oi.sdi_sdp_pr_id, w.swb_consignor, oi.sdi_amount"
                          " FROM scm_order_invoice oi JOIN scm_waybill w ON w.swb_id = oi.sdi_swb_id"
                          " WHERE oi.sdi_suo_id = :s AND oi.sdi_pr_id = :p AND oi.sdi_soa_deliverydate = :d"
                          " ORDER BY oi.sdi_swb_id, oi.sdi_sde_id, oi.sdi_sdp_pr_id"),
           {{"s", orderId}, {"p", productId}, {"d", QDateTime(date, QTime(0, 0))}});
    QList<TLineParcel> rows;
    while (q.next())
        rows << TLineParcel{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toString(),
                            fixedOf(q.value(4))};
    return rows;
}

QList<TLineRequest> ReadParcelRequests(mrl::db::Database db, qint64 orderId, qint64 productId, const QDate &date,
                                       const TLineParcel &shipped)
{
    // The product is bound twice: :p is the one ordered, :dp the one delivered as the invoice
    // names it.
    return requestsOf(db, QStringLiteral("scm_offer_invoice"), QStringLiteral("soi"),
                      QStringLiteral(" AND r.soi_swb_id = :w AND r.soi_sde_id = :e AND r.soi_sdp_pr_id = :dp"),
                      {{"s", orderId},
                       {"p", productId},
                       {"d", QDateTime(date, QTime(0, 0))},
                       {"w", shipped.parcel},
                       {"e", shipped.invoice},
                       {"dp", shipped.deliveredProduct}});
}

QList<TExecutionRow> ReadAcceptedExecution(mrl::db::Database db, qint64 orderId)
{
    const mrl::db::Dialect &d = db.dialect();
    // The left joins keep confirmed lines that have no invoice yet; they are needed for the
    // remainder rows.
    const QString source =
        QStringLiteral("SELECT p.pr_articul, a.soa_pr_id, a.soa_amount, a.soa_deliverydate, dl.sde_invoice_num, dl.sde_invoice_date,"
                       " dl.sde_id, w.swb_id, w.swb_plan_arrival_date, w.swb_arrival_date, oi.sdi_amount"
                       " FROM scm_so_accepted a JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id"
                       " LEFT JOIN scm_order_invoice oi ON oi.sdi_pr_id = a.soa_pr_id AND oi.sdi_suo_id = a.soa_suo_id"
                       " AND oi.sdi_soa_deliverydate = a.soa_deliverydate"
                       " LEFT JOIN scm_deliveredProduct dp ON oi.sdi_sdp_pr_id = dp.sdp_pr_id AND oi.sdi_swb_id = dp.sdp_swb_id"
                       " AND oi.sdi_sde_id = dp.sdp_sde_id"
                       " LEFT JOIN scm_delivery dl ON dp.sdp_swb_id = dl.sde_swb_id AND dp.sdp_sde_id = dl.sde_id"
                       " LEFT JOIN scm_waybill w ON dl.sde_swb_id = w.swb_id"
                       " WHERE a.soa_suo_id = :id");
    // The rollup adds subtotals to the detail rows, and agg tells how many of the ten columns are
    // folded. At agg 0 a row is one invoice; at agg 6 the invoice and parcel columns are folded
    // and article, product, quantity and date remain, which is one confirmed line.
    const QString rollup = d.groupByRollup(
        source,
        {QStringLiteral("pr_articul"), QStringLiteral("soa_pr_id"), QStringLiteral("soa_amount"), QStringLiteral("soa_deliverydate"),
         QStringLiteral("sde_invoice_num"), QStringLiteral("sde_invoice_date"), QStringLiteral("sde_id"), QStringLiteral("swb_id"),
         QStringLiteral("swb_plan_arrival_date"), QStringLiteral("swb_arrival_date")},
        {QStringLiteral("SUM(sdi_amount) AS shipped")}, QStringLiteral("agg"));
    // K1 article ... K4 date, K5 invoice number, K6 invoice date, K7 invoice, K8 parcel, K9 planned arrival.
    mrl::db::Query q(db);
    // Kept are the invoice rows with a number and the line subtotals whose confirmed and shipped
    // quantities differ. Sorting by agg last puts a line's remainder after its invoices.
    q.exec(QStringLiteral("SELECT K1, K3, K4, K5, K6, K7, K8, K9, shipped, agg FROM (%1) R"
                          " WHERE (agg = 0 AND K5 IS NOT NULL) OR (agg = 6 AND K3 <> COALESCE(shipped, 0))"
                          " ORDER BY K1, K4, agg")
               .arg(rollup),
           {{"id", orderId}});
    QList<TExecutionRow> rows;
    while (q.next()) {
        TExecutionRow r;
        r.articul = q.value(0).toString();
        const Fixed4 confirmed = fixedOf(q.value(1));
        r.date = srv::DateOfValue(q.value(2));
        r.invoiceNumber = q.value(3).toString();
        r.invoiceDate = srv::DateOfValue(q.value(4));
        r.invoiceId = q.value(5);
        r.parcelId = q.value(6);
        r.planArrival = srv::DateOfValue(q.value(7));
        const bool none = q.value(8).isNull();
        const Fixed4 shipped = fixedOf(q.value(8));
        r.rest = q.value(9).toInt() == 6;
        // With 10 confirmed and invoices of 4 and 3, the rows are 4, 3 and a rest of 3. With no
        // invoice at all, the shipped NULL reads as 0 and one rest row of 10 remains. Shipping
        // more than was confirmed gives a negative rest.
        r.quantity = r.rest ? confirmed - shipped : (none ? confirmed : shipped);
        rows << r;
    }
    return rows;
}

} // namespace orders
