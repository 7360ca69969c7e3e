/*
 * Reads the invoices register and its detail tabs from the database and turns each result row into
 * a plain struct or a list of cells; nothing here writes. ReadInvoices assembles its SQL from a
 * node tree so that filters can attach conditions to single tables, while the other readers run
 * one fixed query by id. The quantity taken in comes from one shared sub-query, used both for the
 * invoice totals and for the product lines. State and arrival date are not columns: they are
 * worked out per row once the quantities are read.
 */
#include "orders/logistics/model/InvoiceRegister.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ParamDates.h"

#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// A NULL, as left joins give for an absent partner or transport, becomes an empty string here, so
// callers need no null check.
QString trimmed(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

Fixed4 InvoiceNumberOf(const QVariant &v)
{
    // The value travels as a double and is brought back to four decimals. NULL gives 0, and so
    // does a number that fromDouble cannot represent, so the result is always usable in
    // comparisons.
    return v.isNull() ? Fixed4() : Fixed4::fromDouble(v.toDouble()).value_or(Fixed4());
}

QString TakenPerInvoiceProductSql()
{
    // Grouped by invoice and product so that joining it adds at most one row to a delivered line.
    // Without the grouping, a line of 10 received as 4 and 6 would appear twice and its quantity
    // would sum to 20. The text has no alias; the caller appends one.
    return QStringLiteral("(SELECT T.soi_sde_id, T.soi_sdp_pr_id, SUM(M.KOLC_PREDM) AS kolc_predm, MAX(M.DATE_PREDM) AS date_predm"
                          " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO GROUP BY T.soi_sde_id, T.soi_sdp_pr_id)");
}

int InvoiceState(bool closed, Fixed4 amount, Fixed4 taken)
{
    // The closed flag wins whatever the quantities are. Otherwise taking in more than the invoice
    // holds also counts as loaded: 10 against 12 is loaded, 10 against 9.5 is in work, and 0
    // against 0 is loaded.
    if (closed)
        return InvoiceClosed;
    return amount <= taken ? InvoiceLoaded : InvoiceInWork;
}

QString InvoiceStateText(int state)
{
    switch (state) {
    case InvoiceClosed:
        return QStringLiteral("закрыт");
    case InvoiceInWork:
        return QStringLiteral("в работе");
    case InvoiceLoaded:
        return QStringLiteral("загружен");
    default:
        return {};
    }
}

QDate InvoiceArrivalDate(Fixed4 amount, Fixed4 taken, const QDate &lastIntake)
{
    // Equality, not the <= of InvoiceState: with 10 invoiced and 12 taken in, the invoice is
    // loaded but has no arrival date. The date is also null when both quantities are 0 and there
    // was no receipt.
    return amount == taken ? lastIntake : QDate();
}

QList<TInvoiceRow> ReadInvoices(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    const mrl::db::Dialect &d = db.dialect();
    // The order of these columns is a contract with the reading loop below, which takes them by
    // position. A column added or moved here must be added or moved there as well.
    tvrx::TQueryNodes tree(
        QStringLiteral("select sde_id, sde_swb_id, p1.par_nuser, p2.name_user, sde_currency, sde_invoice_num, sde_unic,"
                       " sde_invoice_date, swb_plan_arrival_date, swb_department, sde_complited, sde_id_sclad, NAME_SCLAD,"
                       " sde_boxes, sde_weightb, us_name, srt_id, srt_unic, srt_transport, srt_agent, srt_arrival,"
                       " srt_arrival_date, _p1.par_nuser, _p2.name_user, t.sdp_amount, t.kolc_predm, t.date_predm,"
                       " t.sdp_sum, t.sdp_sum_val from "),
        QStringLiteral("q"), QStringLiteral("SCM_waybill"));
    // This join comes first because the conditions of the later ones use its sde_ columns. Being
    // an inner join, it leaves out parcels that have no invoice.
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_delivery"), {}, QStringLiteral(" on sde_swb_id = swb_id "));
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), QStringLiteral("p1"),
                  QStringLiteral(" on sde_supplier = p1.par_id "));
    // The manager, names, warehouse and transport are left joined, so an invoice lacking one of
    // them still appears, with empty texts and zero ids.
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("crm_users"), {}, QStringLiteral(" on sde_user_id = us_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), QStringLiteral("p2"),
                  QStringLiteral(" on p2.n_user = p1.par_nuser "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("SCLAD_R"), {}, QStringLiteral(" on ID_SCLAD = sde_id_sclad "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("scm_route"), {}, QStringLiteral(" on sde_srt_id = srt_id "));
    // The partner tables are joined a second time for the carrier. The aliases _p1 and _p2 keep it
    // apart from the supplier's p1 and p2.
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("scm_partner"), QStringLiteral("_p1"),
                  QStringLiteral(" on srt_transporter = _p1.par_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), QStringLiteral("_p2"),
                  QStringLiteral(" on _p2.n_user = _p1.par_nuser "));
    // One row of totals per invoice. COALESCE makes a line without receipts count as 0 taken in.
    // The invoice quantities are converted to plain numbers so that they can be compared with
    // kolc_predm, which is summed as it is stored. The join is an inner one, so an invoice without
    // product lines is not listed.
    tree.AddTable(QStringLiteral("join"),
                  QStringLiteral("(SELECT dp.sdp_sde_id, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_amount)")) + QStringLiteral(" AS sdp_amount, SUM(COALESCE(mv.kolc_predm, 0)) AS kolc_predm,"
                                 " MAX(mv.date_predm) AS date_predm, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum)")) + QStringLiteral(" AS sdp_sum, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum_val)")) + QStringLiteral(" AS sdp_sum_val"
                                 " FROM scm_deliveredProduct dp LEFT JOIN ")
                      + TakenPerInvoiceProductSql()
                      + QStringLiteral(" mv ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_sdp_pr_id = dp.sdp_pr_id GROUP BY dp.sdp_sde_id)"),
                  QStringLiteral("t"), QStringLiteral(" on t.sdp_sde_id = sde_id "));
    if (const auto *f = filters.Find<TVarDate>(otbor::WayBillDate))
        AddDateRangeCondition(tree.MainTable(), QStringLiteral("swb_department"), *f);
    // The condition goes on p1, the supplier; the same table under _p1 is the carrier.
    if (const auto *f = filters.Find<TPartnerOtbor>(otbor::SupplierID))
        AddPartnerCondition(tree.FindTable(QStringLiteral("p1")), *f);
    // The very rule InvoiceState shows.
    if (const auto *state = filters.Find<TDocStateOtbor>(otbor::WayBillState); state && state->Active()) {
        // State 0 gathers closed and loaded invoices, state 1 the open ones with something still
        // missing; other values add no condition. An open invoice with 10 of 10 taken in falls
        // under 0, with 9 of 10 under 1. Change this together with InvoiceState, or the filter and
        // the displayed state will disagree.
        if (state->DocState() == 0)
            tree.MainTable()->AddCondition()->AddText(
                QStringLiteral(" ((sde_complited = %1) OR (t.kolc_predm >= t.sdp_amount)) ").arg(d.boolLiteral(true)));
        else if (state->DocState() == 1)
            tree.MainTable()->AddCondition()->AddText(
                QStringLiteral(" ((sde_complited = %1) AND (t.kolc_predm < t.sdp_amount)) ").arg(d.boolLiteral(false)));
    }
    // Without rights no manager condition is added at all, not even one chosen in the filters.
    if (rights)
        AddManagerCondition(tree, filters, *rights);
    // The id settles the order of invoices that left on the same day.
    tree.AddTailText(QStringLiteral(" order by swb_department, sde_id"));
    tvrx::TSqlCommandBuilder b(d);
    // The command text and its parameters exist only after this call, and both must come from the
    // same builder so that the placeholders match the bound values.
    tree.BuildCommand(b);
    mrl::db::Query q(db, b.CommandText());
    q.bindAll(b.Params());
    q.exec();
    QList<TInvoiceRow> rows;
    while (q.next()) {
        TInvoiceRow r;
        // Each read advances the counter by one, so the statements below must stay in the order of
        // the select list, with one read per column.
        int c = 0;
        r.id = q.value(c++).toLongLong();
        r.parcel = q.value(c++).toLongLong();
        r.supplierCode = trimmed(q.value(c++));
        r.supplierName = trimmed(q.value(c++));
        r.currency = trimmed(q.value(c++));
        r.number = trimmed(q.value(c++));
        r.invoiceUnic = trimmed(q.value(c++));
        r.invoiceDate = srv::DateOfValue(q.value(c++));
        r.planArrival = srv::DateOfValue(q.value(c++));
        r.departure = srv::DateOfValue(q.value(c++));
        r.closed = q.value(c++).toBool();
        r.warehouse = q.value(c++).toInt();
        r.warehouseName = trimmed(q.value(c++));
        r.boxes = q.value(c++).toInt();
        r.weight = q.value(c++).toDouble();
        r.manager = trimmed(q.value(c++));
        r.routeId = q.value(c++).toLongLong();
        r.routeUnic = trimmed(q.value(c++));
        r.routeKind = trimmed(q.value(c++));
        r.routeAgent = trimmed(q.value(c++));
        r.routeArrivalPlace = trimmed(q.value(c++));
        r.routeArrival = srv::DateOfValue(q.value(c++));
        r.carrierCode = trimmed(q.value(c++));
        r.carrierName = trimmed(q.value(c++));
        r.amount = InvoiceNumberOf(q.value(c++));
        r.taken = InvoiceNumberOf(q.value(c++));
        r.lastIntake = srv::DateOfValue(q.value(c++));
        r.sum = InvoiceNumberOf(q.value(c++));
        r.sumValut = InvoiceNumberOf(q.value(c++));
        // Needs closed, amount and taken, so it has to follow their reads; the same holds for the
        // arrival date.
        r.state = InvoiceState(r.closed, r.amount, r.taken);
        r.arrival = InvoiceArrivalDate(r.amount, r.taken, r.lastIntake);
        rows << r;
    }
    return rows;
}

Fixed4 TInvoiceProductRow::price() const
{
    // The guard avoids a division by zero. The price is derived from the sum, so 30 for 3 pieces
    // gives 10, and the taken and missing sums of the row are built on it.
    return amount.isZero() ? Fixed4() : sum / amount;
}

Fixed4 TInvoiceProductRow::priceValut() const
{
    return amount.isZero() ? Fixed4() : sumValut / amount;
}

QList<TInvoiceProductRow> ReadInvoiceProducts(mrl::db::Database db, qint64 invoice)
{
    mrl::db::Query q(db);
    // The left join keeps products of which nothing has been received, with 0 taken in. Columns
    // are read by their index below, so the select list and the indexes change together.
    q.exec(QStringLiteral("SELECT dp.sdp_pr_id, p.pr_articul, p.pr_name, p.pr_okdp_artic, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_amount")) + QStringLiteral(", ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum")) + QStringLiteral(","
                          " ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("dp.sdp_sum_val")) + QStringLiteral(", COALESCE(mv.kolc_predm, 0), p.pr_weight FROM scm_deliveredProduct dp"
                          " JOIN CRM_PRODUCT p ON p.pr_id = dp.sdp_pr_id LEFT JOIN ")
               + TakenPerInvoiceProductSql()
               + QStringLiteral(" mv ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_sdp_pr_id = dp.sdp_pr_id"
                                " WHERE dp.sdp_sde_id = :i ORDER BY p.pr_articul"),
           {{"i", invoice}});
    QList<TInvoiceProductRow> rows;
    while (q.next()) {
        TInvoiceProductRow r;
        r.product = q.value(0).toLongLong();
        r.articul = trimmed(q.value(1));
        r.name = trimmed(q.value(2));
        r.catalogueNumber = trimmed(q.value(3));
        r.amount = InvoiceNumberOf(q.value(4));
        r.sum = InvoiceNumberOf(q.value(5));
        r.sumValut = InvoiceNumberOf(q.value(6));
        r.taken = InvoiceNumberOf(q.value(7));
        r.unitWeight = q.value(8).toDouble();
        rows << r;
    }
    return rows;
}

namespace {

// Rows of four texts (number, additional number, short and full name of
// the party) and an amount in ten-thousandths.
QList<QStringList> readAmountRows(mrl::db::Database db, const QString &sql, const mrl::db::Params &params)
{
    mrl::db::Query q(db);
    q.exec(sql, params);
    QList<QStringList> rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 4; ++c)
            cells << trimmed(q.value(c));
        // The fifth column is read as a whole count of ten-thousandths, unlike the quantities that
        // go through InvoiceNumberOf: 125000 stands for 12.5. A NULL sum becomes 0.
        cells << Fixed4::fromUnits(q.value(4).toLongLong()).toString(4);
        rows << cells;
    }
    return rows;
}

// The lines of the scope: those of the invoice, or of the transport's invoices.
QString scopeOf(TProductScope scope, const QString &invoiceColumn)
{
    // Both variants end inside a WHERE clause and bind :id, so the caller must continue with AND.
    // The transport variant also adds a join, which is why this text has to follow all the
    // caller's own joins.
    return scope == TProductScope::Invoice
               ? QStringLiteral(" WHERE %1 = :id").arg(invoiceColumn)
               : QStringLiteral(" JOIN scm_routedelivery l ON l.srd_sde_id = %1 WHERE l.srd_srt_id = :id").arg(invoiceColumn);
}

} // namespace

QList<QStringList> ReadProductRequests(mrl::db::Database db, TProductScope scope, qint64 id, qint64 product)
{
    // Grouping by request merges its lines over the whole scope: 2 pieces on one invoice and 3 on
    // another of the same transport give one row of 5.
    return readAmountRows(db,
                          QStringLiteral("SELECT b.bof_id, b.bof_dopnomer, p.par_nuser, n.name_user, SUM(o.soi_amount)"
                                         " FROM scm_offer_invoice o JOIN scm_business_offer b ON b.bof_id = o.soi_bof_id"
                                         " LEFT JOIN scm_partner p ON p.par_id = b.bof_person LEFT JOIN _partner n ON n.n_user = p.par_nuser")
                              + scopeOf(scope, QStringLiteral("o.soi_sde_id"))
                              + QStringLiteral(" AND o.soi_sdp_pr_id = :p"
                                               " GROUP BY b.bof_id, b.bof_dopnomer, p.par_nuser, n.name_user ORDER BY b.bof_id"),
                          {{"id", id}, {"p", product}});
}

QList<QStringList> ReadProductOrders(mrl::db::Database db, TProductScope scope, qint64 id, qint64 product)
{
    // Has the same shape as the requests query, with the supplier as the party. The five columns
    // must keep the order readAmountRows expects.
    return readAmountRows(db,
                          QStringLiteral("SELECT s.suo_id, s.suo_dopnomer, p.par_nuser, n.name_user, SUM(o.sdi_amount)"
                                         " FROM scm_order_invoice o JOIN SCM_supplier_order s ON s.suo_id = o.sdi_suo_id"
                                         " LEFT JOIN scm_partner p ON p.par_id = s.suo_supplier LEFT JOIN _partner n ON n.n_user = p.par_nuser")
                              + scopeOf(scope, QStringLiteral("o.sdi_sde_id"))
                              + QStringLiteral(" AND o.sdi_sdp_pr_id = :p"
                                               " GROUP BY s.suo_id, s.suo_dopnomer, p.par_nuser, n.name_user ORDER BY s.suo_id"),
                          {{"id", id}, {"p", product}});
}

QString RouteDeliveredText(bool delivered)
{
    return delivered ? QStringLiteral("Доставлен") : QStringLiteral("Не доставлен");
}

QList<TInvoiceRouteRow> ReadInvoiceRoutes(mrl::db::Database db, qint64 invoice)
{
    mrl::db::Query q(db);
    // The link table gives every transport of the invoice, not just the current one. The
    // sub-select looks for invoices whose current transport is this one; MIN reduces several of
    // them to one value and yields NULL when there are none.
    q.exec(QStringLiteral("SELECT r.srt_id, r.srt_unic, r.srt_transport, r.srt_agent, r.srt_departure, r.srt_arrival,"
                          " r.srt_departure_date, r.srt_arrival_date, r.srt_sum, p.par_nuser, n.name_user,"
                          " (SELECT MIN(c.sde_id) FROM scm_delivery c WHERE c.sde_srt_id = r.srt_id)"
                          " FROM scm_routedelivery l JOIN scm_route r ON r.srt_id = l.srd_srt_id"
                          " LEFT JOIN scm_partner p ON p.par_id = r.srt_transporter LEFT JOIN _partner n ON n.n_user = p.par_nuser"
                          " WHERE l.srd_sde_id = :i ORDER BY r.srt_departure_date, r.srt_id"),
           {{"i", invoice}});
    QList<TInvoiceRouteRow> rows;
    while (q.next()) {
        TInvoiceRouteRow r;
        r.id = q.value(0).toLongLong();
        r.unic = trimmed(q.value(1));
        r.kind = trimmed(q.value(2));
        r.agent = trimmed(q.value(3));
        r.departurePlace = trimmed(q.value(4));
        r.arrivalPlace = trimmed(q.value(5));
        r.departure = srv::DateOfValue(q.value(6));
        r.arrival = srv::DateOfValue(q.value(7));
        r.costs = Fixed4::fromUnits(q.value(8).toLongLong());
        r.carrierCode = trimmed(q.value(9));
        r.carrierName = trimmed(q.value(10));
        // Only the presence of an id matters, and it may belong to an invoice other than the one
        // asked for.
        r.delivered = !q.value(11).isNull();
        rows << r;
    }
    return rows;
}

TInvoiceRecord InvoiceRecordOf(const TInvoiceRow &row)
{
    // Filled by position in the member order of TInvoiceRecord. Warehouse and boxes are both int,
    // so swapping them would still compile.
    return {row.id, row.parcel, row.warehouse, row.boxes, row.weight};
}

} // namespace orders
