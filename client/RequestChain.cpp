/*
 * Builds one SELECT that follows the goods of a request through five stages: ordered from the
 * supplier, accepted by him, invoiced but not yet received, received, and not ordered at all. Each
 * stage is a branch of a UNION ALL with the same 21 columns, and the first branch gives them their
 * names and types. Pieces of SQL are shared between branches through fixed table aliases, so an
 * alias cannot be changed in one place only. The stage names are bound parameters, and their
 * values come from a separate function that the caller has to use along with the text.
 */
#include "client/RequestChain.h"

#include "platform/db/Fixed4Sql.h"

namespace tvrx {

namespace {

// A receipt line's link (SCM_TOMOVE TM) to offer line I: the line's whole key.
const char *const kOfferLineLink =
    "TM.soi_sde_id = I.soi_sde_id AND TM.soi_swb_id = I.soi_swb_id AND TM.soi_sdp_pr_id = I.soi_sdp_pr_id"
    " AND TM.soi_bof_id = I.soi_bof_id AND TM.soi_suo_id = I.soi_suo_id AND TM.soi_pr_id = I.soi_pr_id"
    " AND TM.soi_soa_deliverydate = I.soi_soa_deliverydate";

// What the receipts linked to offer line I took in, x 10000 as the order
// tables keep it.
QString receivedOfOfferLine()
{
    return QStringLiteral("COALESCE((SELECT ") + mrl::db::NumberAsFixed4Sql(QStringLiteral("SUM(RM.KOLC_PREDM)"))
           + QStringLiteral(" FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO WHERE ")
           + QLatin1String(kOfferLineLink) + QStringLiteral("), 0)");
}

} // namespace

// From is written straight after " FROM " and straight before a branch's first table, so it must
// be empty or end where a table name can follow. Request is a condition with %1 in place of the
// request column: "%1 = :id" becomes "O.bpo_bof_id = :id" in the first branch. Markers of the
// caller's own in either text are bound by the caller. The rows come in no set order; the step
// column, 1 to 5, is there to sort by.
QString RequestChainSql(const QString &from, const QString &request)
{
    using mrl::db::Fixed4AsNumberSql;
    // Needs the supplier order as S. Both joins are LEFT, so an order whose supplier has no
    // partner record keeps its row, with the partner columns NULL.
    const QString partner = QStringLiteral(" LEFT JOIN scm_partner SP ON SP.par_id = S.suo_supplier"
                                           " LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser");
    const QString head = QStringLiteral(" FROM ") + from;
    const auto where = [&](const char *column) { return QStringLiteral(" WHERE ") + request.arg(QLatin1String(column)); };
    const QString ordered =
        QStringLiteral("SELECT 1 AS step, P.pr_articul AS articul, P.pr_name AS pr_name, ")
        + Fixed4AsNumberSql(QStringLiteral("O.bpo_amount"))
        + QStringLiteral(" AS amount, S.suo_id, SO.sop_deliverydate AS ship_date, SP.par_nuser, PA.NAME_USER AS partner_name,"
                         // Typed here, so that the later stages' values decide nothing.
                         " CAST(NULL AS BIGINT) AS sde_id, CAST(NULL AS VARCHAR(30)) AS sde_invoice_num,"
                         " CAST(NULL AS TIMESTAMP) AS sde_invoice_date,"
                         " CAST(NULL AS TIMESTAMP) AS swb_arrival_date, CAST(NULL AS TIMESTAMP) AS swb_plan_arrival_date,"
                         " CAST(NULL AS VARCHAR(50)) AS parcel, CAST(:stageOrdered AS VARCHAR(50)) AS stage,"
                         " CAST(NULL AS TIMESTAMP) AS stage_date, CAST(NULL AS INTEGER) AS income_number,"
                         " CAST(NULL AS VARCHAR(50)) AS swb_stepname, CAST(NULL AS TIMESTAMP) AS swb_stepdate,"
                         " CAST(NULL AS INTEGER) AS move_number, CAST(NULL AS TIMESTAMP) AS move_date")
        + head + QStringLiteral("scm_bo_ordered O JOIN CRM_PRODUCT P ON P.pr_id = O.bpo_pr_id"
                                " JOIN SCM_supplier_order S ON S.suo_id = O.bpo_suo_id"
                                " LEFT JOIN scm_so_products SO ON SO.sop_suo_id = O.bpo_suo_id AND SO.sop_pr_id = O.bpo_pr_id")
        + partner + where("O.bpo_bof_id");
    // Columns are matched by position alone: a column added to the first branch needs a value or a
    // NULL at the same place in each of the other four.
    const QString accepted =
        QStringLiteral("SELECT 2, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(QStringLiteral("B.boa_amount"))
        + QStringLiteral(", S.suo_id, B.boa_soa_deliverydate, SP.par_nuser, PA.NAME_USER, NULL, NULL, NULL, NULL, NULL, NULL,"
                         " CAST(:stageAccepted AS VARCHAR(50)), NULL, NULL, NULL, NULL, NULL, NULL")
        + head + QStringLiteral("scm_bo_accepted B JOIN CRM_PRODUCT P ON P.pr_id = B.boa_pr_id"
                                " JOIN SCM_supplier_order S ON S.suo_id = B.boa_suo_id")
        + partner + where("B.boa_bof_id");
    const QString received = receivedOfOfferLine();
    // Shared by the expected and income branches, which must both name the offer line I. Delivery
    // and waybill are LEFT joined, so a line without them still shows.
    const QString invoice =
        QStringLiteral(" JOIN CRM_PRODUCT P ON P.pr_id = I.soi_pr_id JOIN SCM_supplier_order S ON S.suo_id = I.soi_suo_id"
                       " LEFT JOIN scm_delivery DL ON DL.sde_id = I.soi_sde_id"
                       " LEFT JOIN scm_waybill WB ON WB.swb_id = I.soi_swb_id")
        + partner;
    const QString invoiceColumns =
        QStringLiteral("S.suo_id, I.soi_soa_deliverydate, SP.par_nuser, PA.NAME_USER, I.soi_sde_id, DL.sde_invoice_num,"
                       " DL.sde_invoice_date, WB.swb_arrival_date, WB.swb_plan_arrival_date, CAST(WB.swb_id AS VARCHAR(50)), ");
    // Only what is still to come: an amount of 50000 with 20000 received leaves 30000, shown as 3,
    // and a line received in full fails the condition and drops out. The waybill's step serves as
    // the stage name here, so the stage is NULL when there is no waybill.
    const QString expected =
        QStringLiteral("SELECT 3, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(QStringLiteral("I.soi_amount - ") + received)
        + QStringLiteral(", ") + invoiceColumns
        + QStringLiteral("WB.swb_stepname, WB.swb_stepdate, NULL, WB.swb_stepname, WB.swb_stepdate, NULL, NULL")
        + head + QStringLiteral("scm_offer_invoice I") + invoice + where("I.soi_bof_id")
        + QStringLiteral(" AND I.soi_amount > ") + received;
    // One row for each receipt linked to the offer line, so a line received in two parts gives two
    // rows. KOLC_PREDM is already a plain number and needs no conversion, unlike the amounts of
    // the order tables.
    const QString income =
        QStringLiteral("SELECT 4, P.pr_articul, P.pr_name, RM.KOLC_PREDM, ") + invoiceColumns
        + QStringLiteral("CAST(:stageReceived AS VARCHAR(50)), RN.DATE_P_POR, RN.N_PLAT_POR, WB.swb_stepname, WB.swb_stepdate,"
                         " RM.NUMDOCM_PR, RM.DATE_PREDM")
        + head + QStringLiteral("scm_offer_invoice I JOIN SCM_TOMOVE TM ON ") + QLatin1String(kOfferLineLink)
        + QStringLiteral(" JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO JOIN SCL_NAKL RN ON RN.UNICUM_NUM = RM.UNICUM_NUM")
        + invoice + where("I.soi_bof_id");
    // Sums a column over the rows with the request and product of the line D; COALESCE makes 0 of
    // no rows, since a single NULL would turn the whole remainder into NULL.
    const auto sumOf = [](const char *table, const char *column, const char *requestColumn, const char *product) {
        return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X WHERE X.%3 = D.bpd_bof_id AND X.%4 = D.bpd_pr_id), 0)")
            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(requestColumn), QLatin1String(product));
    };
    // The requested amount less what stands in the three later tables: 100000 - 40000 - 30000 -
    // 10000 leaves 20000, shown as 2. A quantity standing in two of the tables at once would be
    // taken off twice.
    const QString rest = QStringLiteral("D.bpd_amount - ") + sumOf("scm_bo_ordered", "bpo_amount", "bpo_bof_id", "bpo_pr_id")
                         + QStringLiteral(" - ") + sumOf("scm_bo_accepted", "boa_amount", "boa_bof_id", "boa_pr_id")
                         + QStringLiteral(" - ") + sumOf("scm_offer_invoice", "soi_amount", "soi_bof_id", "soi_pr_id");
    const QString notOrdered =
        QStringLiteral("SELECT 5, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(rest)
        + QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, CAST(:stageNotOrdered AS VARCHAR(50)),"
                         " NULL, NULL, NULL, NULL, NULL, NULL")
        + head + QStringLiteral("scm_bp_delivery D JOIN CRM_PRODUCT P ON P.pr_id = D.bpd_pr_id") + where("D.bpd_bof_id")
        + QStringLiteral(" AND ") + rest + QStringLiteral(" > 0");
    // UNION ALL keeps equal rows apart; a plain UNION would merge two receipts that agree in every
    // column and lose an amount.
    return ordered + QStringLiteral(" UNION ALL ") + accepted + QStringLiteral(" UNION ALL ") + expected
           + QStringLiteral(" UNION ALL ") + income + QStringLiteral(" UNION ALL ") + notOrdered;
}

mrl::db::Params RequestChainParams()
{
    // The keys must match the :stage... markers in the SQL. The expected stage has none, as it
    // takes its name from the waybill.
    return {{"stageOrdered", QStringLiteral("Заказано поставщику")},
            {"stageAccepted", QStringLiteral("Принято поставщиком")},
            {"stageReceived", QStringLiteral("Получено")},
            {"stageNotOrdered", QStringLiteral("Не заказано")}};
}

} // namespace tvrx
