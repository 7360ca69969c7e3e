/*
 * Composes, without running it, the SELECT for one kind of the supplier-order pane, together with
 * its bind values and column captions. BuildSupplierOrderQuery switches on the kind and splices in
 * text from the helpers above it. Some of these fragments name the aliases S, P or D, which the
 * surrounding SELECT has to define. Most kinds add and compare amounts x 10000 in a derived table
 * T and convert them in the outer SELECT; kind 7 converts the sent amount inside its derived table
 * X instead. The article is bound as :cod_artic and never becomes part of the text.
 */
#include "tvrx_cs/catalogue/model/SupplierOrderQueries.h"

#include "platform/base/Errors.h"
#include "platform/db/Fixed4Sql.h"

namespace tvrx {

namespace {

using mrl::db::Fixed4AsNumberSql;
using mrl::db::NumberAsFixed4Sql;

// The order tables keep their amounts x 10000; what the receipts took in
// (a warehouse quantity) is brought to that scale to be subtracted, and
// every figure shown goes back to a plain number.
QString receivedWhere(const QString &condition)
{
    // SUM over no rows is NULL, and NULL in a subtraction would blank the whole figure, so an
    // article without receipts has to come out as 0. Condition may use TM and RM as well as the
    // aliases of the query around it, which makes the subselect run per outer row.
    return QStringLiteral("COALESCE((SELECT ") + NumberAsFixed4Sql(QStringLiteral("SUM(RM.KOLC_PREDM)"))
           + QStringLiteral(" FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO WHERE ") + condition
           + QStringLiteral("), 0)");
}

// Sum of Column over Table's rows of the article (ProductColumn its product).
QString articleSum(const char *table, const char *column, const char *productColumn)
{
    // The order tables know only product ids, so the article is reached through CRM_PRODUCT, and
    // the amounts of every product carrying that pr_articul are added together. The names go into
    // the text unescaped and must be literals from this file.
    return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X JOIN CRM_PRODUCT P ON P.pr_id = X.%3"
                          " WHERE P.pr_articul = :cod_artic), 0)")
        .arg(QLatin1String(table), QLatin1String(column), QLatin1String(productColumn));
}

// In transit of the article's order lines: invoiced less received. Without
// requests: only the lines' part no request takes, and what came in for none.
// A receipt's link names no order or request by 0 or NULL.
QString articleInTransit(bool withoutRequests)
{
    const QString invoiced = articleSum("scm_order_invoice", "sdi_amount", "sdi_pr_id");
    // IN tests each receipt once, so the product lookup cannot multiply its quantity. The request
    // filter is added only for the part that no request takes.
    const QString received = receivedWhere(
        QStringLiteral("COALESCE(TM.soi_suo_id, 0) <> 0 AND TM.soi_pr_id IN (SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :cod_artic)")
        + (withoutRequests ? QStringLiteral(" AND COALESCE(TM.soi_bof_id, 0) = 0") : QString()));
    if (!withoutRequests)
        return invoiced + QStringLiteral(" - ") + received;
    // With 100 invoiced, 30 of it for requests, and 50 received, 20 of it for requests, the full
    // figure is 100 - 50 = 50 and the one without requests 100 - 30 - 30 = 40. Both results are
    // bare differences without brackets: fine as a select column, but wrong if placed after
    // another minus.
    return invoiced + QStringLiteral(" - ") + articleSum("scm_offer_invoice", "soi_amount", "soi_pr_id")
           + QStringLiteral(" - ") + received;
}

// A difference below zero shows as 0: 80000 - 50000 gives 3, 50000 - 80000 gives 0. Expr lands in
// the text twice, so callers pass short column names of T rather than whole subselects. The
// in-transit figures do not pass through here and can come out negative.
QString positive(const QString &expr)
{
    return Fixed4AsNumberSql(QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(expr));
}

// Per supplier order S of the article's product P: ordered, accepted, in
// transit, received (each x 10000).
QString perOrderSums()
{
    // Correlated to both the order and the product, unlike articleSum, which adds up over all
    // orders. The same text serves two columns below, since a select list cannot refer to its own
    // aliases.
    const QString received =
        receivedWhere(QStringLiteral("TM.soi_suo_id = S.suo_id AND TM.soi_pr_id = P.pr_id"));
    return QStringLiteral("SO.sop_amount AS ordered,"
                          " COALESCE((SELECT SUM(A.soa_amount) FROM scm_so_accepted A WHERE A.soa_suo_id = S.suo_id"
                          " AND A.soa_pr_id = P.pr_id), 0) AS accepted,"
                          " COALESCE((SELECT SUM(I.sdi_amount) FROM scm_order_invoice I WHERE I.sdi_suo_id = S.suo_id"
                          " AND I.sdi_pr_id = P.pr_id), 0) - ")
           + received + QStringLiteral(" AS in_transit, ") + received + QStringLiteral(" AS received");
}

// Left joins, so that an order whose supplier has no scm_partner or _PARTNER row is still listed,
// with an empty name. The text expects the order table under the alias S.
const char *const kPartnerJoin =
    " LEFT JOIN scm_partner SP ON SP.par_id = S.suo_supplier LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser";

} // namespace

QString SupplierOrdersMissingText()
{
    return QStringLiteral("Отсутствует модуль \"Заказ-Поставка\"");
}

SupplierOrderQuery BuildSupplierOrderQuery(int kind, const QString &article)
{
    SupplierOrderQuery q;
    // Every kind filters on the article, so its bind value is set once here; only kind 7 adds
    // another.
    q.params = {{"cod_artic", article}};
    switch (kind) {
    case 6: {
        // The accepted sum serves twice: it is taken off what was ordered (c2_2) and is the
        // starting amount of the confirmed figures (c3_1). For example, 100 ordered, 60 accepted
        // and 15 in scm_bo_ordered give C1 = 40 and C2 = 25; with 45 invoiced and 20 in
        // scm_bo_accepted, C3 = 15 and C4 = 0, because 60 - 45 - 20 is negative.
        const QString c21 = articleSum("scm_so_products", "sop_amount", "sop_pr_id"),
                      c22 = articleSum("scm_so_accepted", "soa_amount", "soa_pr_id"),
                      c23 = articleSum("scm_bo_ordered", "bpo_amount", "bpo_pr_id"), c31 = c22,
                      c32 = articleSum("scm_order_invoice", "sdi_amount", "sdi_pr_id"),
                      c33 = articleSum("scm_bo_accepted", "boa_amount", "boa_pr_id"), c41 = articleInTransit(false),
                      c42 = articleInTransit(true);
        // The inner SELECT has no FROM and only scalar subselects, so the result is a single row,
        // even for an unknown article. The first arg call fills %1 to %9 and the second %10 to
        // %14; a fragment from the first call that held a percent sign and digit would be filled
        // by the second.
        q.sql = QStringLiteral("SELECT %1 AS C1, %2 AS C2, %3 AS C3, %4 AS C4, %5 AS c4_1, %6 AS C6 FROM ("
                               "SELECT %7 AS c2_1, %8 AS c2_2, %9 AS c2_3, %10 AS c3_1, %11 AS c3_2, %12 AS c3_3,"
                               " %13 AS c4_1, %14 AS c4_2) T")
                    .arg(positive("T.c2_1 - T.c2_2"), positive("T.c2_1 - T.c2_2 - T.c2_3"),
                         positive("T.c3_1 - T.c3_2"), positive("T.c3_1 - T.c3_2 - T.c3_3"),
                         Fixed4AsNumberSql(QStringLiteral("T.c4_1")), Fixed4AsNumberSql(QStringLiteral("T.c4_1 - T.c4_2")),
                         c21, c22, c23)
                    .arg(c31, c32, c33, c41, c42);
        q.captions = {{"C1", "Заказано, факт."},     {"C2", "Заказано, своб."}, {"C3", "Подтверждено, факт."},
                      {"C4", "Подтверждено, своб."}, {"c4_1", "В пути, факт."}, {"C6", "В пути, своб."}};
        break;
    }
    case 7: {
        // Per parcel and invoice: a complete delivery counts all it brought
        // as done, another what was received of it.
        const char *const done = "CASE WHEN DL.sde_complited = :complete THEN X.sdp_amount ELSE X.received END";
        // The placeholder occurs three times in the finished text, in two sums and in HAVING,
        // because Done is spliced in at each; one value bound by name has to serve them all.
        q.params.insert(QStringLiteral("complete"), true);
        // Receipts are already plain quantities here, so sdp_amount is converted in X before the
        // two are compared. With 10 sent and 4 received, an open delivery has 6 in transit; a
        // complete one counts 10 as done, has 0 in transit and is dropped by HAVING, as 10 > 10
        // fails. A NULL sde_complited falls to ELSE and counts as open.
        q.sql = QStringLiteral("SELECT WB.swb_id, WB.swb_dopnomer, DL.sde_id, WB.swb_department, WB.swb_plan_arrival_date,"
                               " PA.NAME_USER AS partner_name, WB.swb_car_id, WB.swb_stepname, WB.swb_stepdate,"
                               " SUM(X.sdp_amount) AS sent, SUM(X.sdp_amount - %1) AS in_transit, SUM(X.received) AS received,"
                               " SUM(%1 - X.received) AS closed"
                               " FROM (SELECT D.sdp_sde_id, D.sdp_swb_id, %2 AS sdp_amount, COALESCE((SELECT SUM(RM.KOLC_PREDM)"
                               " FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO WHERE TM.soi_sde_id = D.sdp_sde_id"
                               " AND TM.soi_swb_id = D.sdp_swb_id AND TM.soi_sdp_pr_id = D.sdp_pr_id), 0) AS received"
                               " FROM scm_deliveredProduct D JOIN CRM_PRODUCT P ON P.pr_id = D.sdp_pr_id"
                               " WHERE P.pr_articul = :cod_artic) X"
                               " JOIN scm_delivery DL ON DL.sde_id = X.sdp_sde_id AND DL.sde_swb_id = X.sdp_swb_id"
                               " JOIN scm_waybill WB ON WB.swb_id = DL.sde_swb_id"
                               " LEFT JOIN scm_partner SP ON SP.par_id = DL.sde_supplier"
                               " LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser"
                               " GROUP BY WB.swb_id, WB.swb_dopnomer, DL.sde_id, WB.swb_department, WB.swb_plan_arrival_date,"
                               " PA.NAME_USER, WB.swb_car_id, WB.swb_stepname, WB.swb_stepdate"
                               " HAVING SUM(X.sdp_amount) > SUM(%1) ORDER BY WB.swb_id, DL.sde_id")
                    .arg(QLatin1String(done), Fixed4AsNumberSql(QStringLiteral("D.sdp_amount")));
        q.captions = {{"swb_id", "№ пос"},
                      {"swb_dopnomer", "Доп № пос"},
                      {"sde_id", "№ инвойса"},
                      {"swb_department", "Дата отправления"},
                      {"swb_plan_arrival_date", "Планируемая дата прибытия"},
                      {"partner_name", "Поставщик"},
                      {"swb_car_id", "№ вагона"},
                      {"swb_stepname", "Этап посылки"},
                      {"swb_stepdate", "Дата этапа"},
                      {"sent", "Отправлено"},
                      {"in_transit", "В пути"},
                      {"received", "Оприходовано"},
                      {"closed", "Закрыто"}};
        break;
    }
    case 10:
    case 12:
    case 13:
        // Each arg call binds to its own literal before the pieces are joined, so the %1 of the
        // last piece takes the partner join and not T.ordered. The derived table lets WHERE use
        // the names ordered and received; both are x 10000 there, so 5 ordered and 3 received
        // compares 50000 > 30000 and stays, while 5 and 5 is left out.
        q.sql = QStringLiteral("SELECT T.suo_id, T.suo_dopnomer, T.suo_date, T.partner_name, %1 AS ordered, %2 AS accepted,"
                               " %3 AS in_transit, %4 AS received FROM (SELECT S.suo_id, S.suo_dopnomer, S.suo_date,"
                               " PA.NAME_USER AS partner_name, ")
                    .arg(Fixed4AsNumberSql(QStringLiteral("T.ordered")), Fixed4AsNumberSql(QStringLiteral("T.accepted")),
                         Fixed4AsNumberSql(QStringLiteral("T.in_transit")), Fixed4AsNumberSql(QStringLiteral("T.received")))
                + perOrderSums()
                + QStringLiteral(" FROM SCM_supplier_order S JOIN scm_so_products SO ON SO.sop_suo_id = S.suo_id"
                                 " JOIN CRM_PRODUCT P ON P.pr_id = SO.sop_pr_id%1"
                                 " WHERE P.pr_articul = :cod_artic) T WHERE T.ordered > T.received ORDER BY T.suo_id")
                      .arg(QLatin1String(kPartnerJoin));
        // The three kinds share the query and differ only in wording: kind 12 has its own captions
        // for the first five columns.
        q.captions = {{"suo_id", kind == 12 ? "№ заказа" : "Номер Заказа"},
                      {"suo_dopnomer", kind == 12 ? "Доп № заказа" : "Доп.номер"},
                      {"suo_date", kind == 12 ? "Дата заказа" : "Дата"},
                      {"partner_name", kind == 12 ? "Поствщик" : "Поставщик"},
                      {"ordered", kind == 12 ? "Заказано факт" : "Количество"},
                      {"accepted", "Подтверждено"},
                      {"in_transit", "В пути"},
                      {"received", "Оприходовано"}};
        break;
    case 11: {
        const QString received =
            receivedWhere(QStringLiteral("TM.soi_bof_id = D.bpd_bof_id AND TM.soi_pr_id = D.bpd_pr_id"));
        // Sums one table for the request and product of the current row D, so two requests for the
        // same article keep separate figures.
        const auto lineSum = [](const char *table, const char *column, const char *request, const char *product) {
            return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X WHERE X.%3 = D.bpd_bof_id AND X.%4 = D.bpd_pr_id), 0)")
                .arg(QLatin1String(table), QLatin1String(column), QLatin1String(request), QLatin1String(product));
        };
        // In transit starts from scm_offer_invoice, the invoiced part assigned to requests, and
        // not from the whole invoice. A line disappears once receipts reach the requested amount,
        // whatever its ordered and accepted figures say.
        q.sql = QStringLiteral("SELECT T.bpd_bof_id, %1 AS bpd_amount, %2 AS ordered, %3 AS accepted, %4 AS in_transit,"
                               " %5 AS received FROM (SELECT D.bpd_bof_id, D.bpd_amount, ")
                    .arg(Fixed4AsNumberSql(QStringLiteral("T.bpd_amount")), Fixed4AsNumberSql(QStringLiteral("T.ordered")),
                         Fixed4AsNumberSql(QStringLiteral("T.accepted")), Fixed4AsNumberSql(QStringLiteral("T.in_transit")),
                         Fixed4AsNumberSql(QStringLiteral("T.received")))
                + lineSum("scm_bo_ordered", "bpo_amount", "bpo_bof_id", "bpo_pr_id") + QStringLiteral(" AS ordered, ")
                + lineSum("scm_bo_accepted", "boa_amount", "boa_bof_id", "boa_pr_id") + QStringLiteral(" AS accepted, ")
                + lineSum("scm_offer_invoice", "soi_amount", "soi_bof_id", "soi_pr_id") + QStringLiteral(" - ") + received
                + QStringLiteral(" AS in_transit, ") + received
                + QStringLiteral(" AS received FROM scm_bp_delivery D JOIN CRM_PRODUCT P ON P.pr_id = D.bpd_pr_id"
                                 " WHERE P.pr_articul = :cod_artic) T WHERE T.bpd_amount > T.received ORDER BY T.bpd_bof_id");
        q.captions = {{"bpd_bof_id", "№ заявки"},  {"bpd_amount", "Заявлено"}, {"ordered", "Заказано"},
                      {"accepted", "Потдверждено"}, {"in_transit", "В пути"}, {"received", "Оприходовано"}};
        break;
    }
    default:
        // Thrown before anything is returned, so a caller never gets a query with empty text.
        throw mrl::InternalError(QStringLiteral("BuildSupplierOrderQuery: вид %1").arg(kind));
    }
    return q;
}

} // namespace tvrx
