/*
 * Turns the transport tables into the rows of the register and sends its two changes to stored
 * procedures. ReadRoutes assembles one query from fixed joins plus the conditions of the filters
 * that are set, while the goods and invoice readers run fixed queries for a single transport id
 * taken from such a row. Goods and invoices are reached through the links in scm_routedelivery.
 * Nothing is cached between calls, so a caller reads again to see the effect of a deletion or a
 * new arrival date.
 */
#include "orders/logistics/model/RouteRegister.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ParamDates.h"

#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// NULL comes out as an empty string, and padding around codes and names is cut off.
QString cell(const QVariant &v)
{
    return v.toString().trimmed();
}

} // namespace

QList<TRouteRow> ReadRoutes(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    // The rows are read further down by position, so a column added, removed or moved here needs
    // the same change in the reading loop.
    tvrx::TQueryNodes tree(
        QStringLiteral("select srt_id, srt_unic, _p1.par_nuser, _p2.name_user, srt_transport, srt_agent, srt_departure,"
                       " srt_arrival, srt_departure_date, srt_arrival_date, srt_sum, srt_currency, us_name,"
                       " srt_plan_arrival_date, t1.sdp_sum, t1.sdp_sum_val, COALESCE(srt_weightb, t2.sde_weightb),"
                       " t2.sde_boxes from "),
        QStringLiteral("q"), QStringLiteral("scm_route"));
    // This is an inner join, so a transport whose srt_transporter matches no scm_partner row is
    // not listed. The other joins are left joins and only leave their columns NULL.
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), QStringLiteral("_p1"),
                  QStringLiteral(" on srt_transporter = _p1.par_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("crm_users"), {}, QStringLiteral(" on srt_user_id = us_id "));
    // Sums and weights are totalled per transport in two separate subqueries before they are
    // joined. In one flat join an invoice with three products would add its weight and boxes three
    // times; here t1 counts product lines, t2 counts invoices, and each gives at most one row per
    // transport.
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(SELECT l.srd_srt_id, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum)")) + QStringLiteral(" AS sdp_sum, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum_val)")) + QStringLiteral(" AS sdp_sum_val"
                                 " FROM scm_routedelivery l JOIN scm_deliveredProduct dp ON dp.sdp_sde_id = l.srd_sde_id"
                                 " AND dp.sdp_swb_id = l.srd_swb_id GROUP BY l.srd_srt_id)"),
                  QStringLiteral("t1"), QStringLiteral(" on t1.srd_srt_id = srt_id "));
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(SELECT l.srd_srt_id, SUM(d.sde_weightb) AS sde_weightb, SUM(d.sde_boxes) AS sde_boxes"
                                 " FROM scm_routedelivery l JOIN scm_delivery d ON d.sde_id = l.srd_sde_id GROUP BY l.srd_srt_id)"),
                  QStringLiteral("t2"), QStringLiteral(" on t2.srd_srt_id = srt_id "));
    // The name hangs on the carrier's code, so this join has to follow the one that introduces
    // _p1.
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), QStringLiteral("_p2"),
                  QStringLiteral(" on _p2.n_user = _p1.par_nuser "));
    if (const auto *f = filters.Find<TVarDate>(otbor::RouteDate))
        AddDateRangeCondition(tree.MainTable(), QStringLiteral("srt_departure_date"), *f);
    // The carrier's node is looked up by its alias, which must stay the same as in the join above.
    if (const auto *f = filters.Find<TPartnerOtbor>(otbor::TransporterID))
        AddPartnerCondition(tree.FindTable(QStringLiteral("_p1")), *f);
    // The state is derived from the arrival date alone. An active filter with a value other than 0
    // or 1 adds no condition.
    if (const auto *state = filters.Find<TDocStateOtbor>(otbor::RouteState); state && state->Active()) {
        if (state->DocState() == 0)
            tree.MainTable()->AddCondition()->AddText(QStringLiteral(" srt_arrival_date is not null "));
        else if (state->DocState() == 1)
            tree.MainTable()->AddCondition()->AddText(QStringLiteral(" srt_arrival_date is null "));
    }
    // With null rights no manager condition is added, even when the filters hold a manager.
    if (rights)
        AddManagerCondition(tree, filters, *rights);
    // The id settles the order of transports that leave on the same day, so it stays the same from
    // one reading to the next.
    tree.AddTailText(QStringLiteral(" order by srt_departure_date, srt_id"));
    tvrx::TSqlCommandBuilder b(db.dialect());
    // The text and its parameters come out of the same build, so they are taken from the same
    // builder and match each other.
    tree.BuildCommand(b);
    mrl::db::Query q(db, b.CommandText());
    q.bindAll(b.Params());
    q.exec();
    QList<TRouteRow> rows;
    while (q.next()) {
        TRouteRow r;
        // The counter follows the select list, and each read must advance it exactly once, also
        // for a value that might be NULL.
        int c = 0;
        r.id = q.value(c++).toLongLong();
        r.unic = cell(q.value(c++));
        r.carrierCode = cell(q.value(c++));
        r.carrierName = cell(q.value(c++));
        r.kind = cell(q.value(c++));
        r.agent = cell(q.value(c++));
        r.departurePlace = cell(q.value(c++));
        r.arrivalPlace = cell(q.value(c++));
        r.departure = srv::DateOfValue(q.value(c++));
        r.arrival = srv::DateOfValue(q.value(c++));
        // The transport's own costs arrive as raw Fixed4 units. The goods sums below were already
        // turned into numbers in the SQL, which is why they go through InvoiceNumberOf instead.
        r.costs = Fixed4::fromUnits(q.value(c++).toLongLong());
        r.currency = cell(q.value(c++));
        r.manager = cell(q.value(c++));
        r.planArrival = srv::DateOfValue(q.value(c++));
        r.sum = InvoiceNumberOf(q.value(c++));
        r.sumValut = InvoiceNumberOf(q.value(c++));
        // COALESCE falls back to the invoices' weight only when srt_weightb is NULL, so a stored 0
        // is shown as 0. With neither weight present the result is 0 as well.
        r.weight = q.value(c++).toDouble();
        r.boxes = q.value(c++).toInt();
        rows << r;
    }
    return rows;
}

QList<TRouteProductRow> ReadRouteProducts(mrl::db::Database db, qint64 route)
{
    mrl::db::Query q(db);
    // A product is summed over all linked invoices: 10 pieces in one and 5 in another give one row
    // with 15. The link has to match both the invoice and the parcel of the goods line.
    q.exec(QStringLiteral("SELECT p.pr_id, p.pr_articul, p.pr_name, p.pr_okdp_artic, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum)")) + QStringLiteral(", ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum_val)")) + QStringLiteral(","
                          " ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_amount)")) + QStringLiteral(" FROM scm_routedelivery l JOIN scm_deliveredProduct dp ON dp.sdp_sde_id = l.srd_sde_id"
                          " AND dp.sdp_swb_id = l.srd_swb_id JOIN CRM_PRODUCT p ON p.pr_id = dp.sdp_pr_id WHERE l.srd_srt_id = :r"
                          " GROUP BY p.pr_id, p.pr_articul, p.pr_name, p.pr_okdp_artic ORDER BY p.pr_articul"),
           {{"r", route}});
    QList<TRouteProductRow> rows;
    while (q.next())
        rows << TRouteProductRow{q.value(0).toLongLong(), cell(q.value(1)), cell(q.value(2)), cell(q.value(3)),
                                 InvoiceNumberOf(q.value(4)), InvoiceNumberOf(q.value(5)), InvoiceNumberOf(q.value(6))};
    return rows;
}

QList<TRouteInvoiceRow> ReadRouteInvoices(mrl::db::Database db, qint64 route)
{
    mrl::db::Query q(db);
    // The list follows the links, not sde_srt_id, so an invoice linked here can name a different
    // transport in currentRoute. Goods are totalled per invoice in t, and an invoice without goods
    // still appears. The totals rely on mv giving at most one row per invoice and product, since a
    // second one would count sdp_amount twice.
    q.exec(QStringLiteral("SELECT d.sde_id, d.sde_srt_id, d.sde_swb_id, p.par_nuser, n.name_user, w.swb_department, d.sde_currency,"
                          " w.swb_plan_arrival_date, t.sdp_sum, t.sdp_sum_val, d.sde_weightb, d.sde_boxes, d.sde_invoice_num,"
                          " d.sde_unic, d.sde_complited, t.sdp_amount, t.kolc_predm, t.date_predm"
                          " FROM scm_routedelivery l JOIN scm_delivery d ON d.sde_id = l.srd_sde_id"
                          " JOIN scm_waybill w ON w.swb_id = d.sde_swb_id"
                          " LEFT JOIN scm_partner p ON p.par_id = d.sde_supplier LEFT JOIN _partner n ON n.n_user = p.par_nuser"
                          " LEFT JOIN (SELECT dp.sdp_sde_id, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_amount)")) + QStringLiteral(" AS sdp_amount, ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum)")) + QStringLiteral(" AS sdp_sum,"
                          " ") + mrl::db::Fixed4AsNumberSql(QStringLiteral("SUM(dp.sdp_sum_val)")) + QStringLiteral(" AS sdp_sum_val, SUM(COALESCE(mv.kolc_predm, 0)) AS kolc_predm,"
                          " MAX(mv.date_predm) AS date_predm FROM scm_deliveredProduct dp LEFT JOIN ")
               + TakenPerInvoiceProductSql()
               + QStringLiteral(" mv ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_sdp_pr_id = dp.sdp_pr_id"
                                " GROUP BY dp.sdp_sde_id) t ON t.sdp_sde_id = d.sde_id"
                                " WHERE l.srd_srt_id = :r ORDER BY d.sde_id"),
           {{"r", route}});
    QList<TRouteInvoiceRow> rows;
    while (q.next()) {
        TRouteInvoiceRow r;
        r.invoice = q.value(0).toLongLong();
        r.currentRoute = q.value(1).toLongLong();
        r.parcel = q.value(2).toLongLong();
        r.supplierCode = cell(q.value(3));
        r.supplierName = cell(q.value(4));
        r.departure = srv::DateOfValue(q.value(5));
        r.currency = cell(q.value(6));
        r.planArrival = srv::DateOfValue(q.value(7));
        r.sum = InvoiceNumberOf(q.value(8));
        r.sumValut = InvoiceNumberOf(q.value(9));
        r.weight = q.value(10).toDouble();
        r.boxes = q.value(11).toInt();
        r.number = cell(q.value(12));
        r.invoiceUnic = cell(q.value(13));
        const Fixed4 amount = InvoiceNumberOf(q.value(15));
        // A closed invoice counts as delivered in full. With 100 invoiced and 60 received, an open
        // invoice compares 60 with 100 and has not arrived, while a closed one compares 100 with
        // 100 and takes the date of its last receipt.
        const Fixed4 delivered = q.value(14).toBool() ? amount : InvoiceNumberOf(q.value(16));
        r.arrival = InvoiceArrivalDate(amount, delivered, srv::DateOfValue(q.value(17)));
        rows << r;
    }
    return rows;
}

void DeleteRoute(mrl::db::Database db, qint64 route)
{
    mrl::db::callProcedure(db, QStringLiteral("scm_delete_route"), {{"srt_id", route}});
}

void SetRouteArrival(mrl::db::Database db, qint64 route, const QDate &date)
{
    // The procedure gets the date as text, so 5 March 2024 goes out as 05.03.2024, and a null
    // string stands for no date.
    mrl::db::callProcedure(db, QStringLiteral("scm_set_route_arrival"),
                           {{"srt_id", route}, {"srt_arrival_date", date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString()}});
}

} // namespace orders
