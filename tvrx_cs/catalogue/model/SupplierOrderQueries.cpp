#include "tvrx_cs/catalogue/model/SupplierOrderQueries.h"

#include "platform/base/Errors.h"

namespace tvrx {

namespace {

// Received of an invoice line: the stock lines it was moved to.
const char *const kReceivedOfInvoice =
    "COALESCE((SELECT SUM(RM.KOLC_PREDM) FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO"
    " WHERE TM.oi_id = I.oi_id), 0)";

QString sumOver(const char *table, const char *column, const char *extra = "")
{
    return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X JOIN CRM_PRODUCT P ON P.pr_id = X.pr_id"
                          " WHERE P.pr_articul = :cod_artic%3), 0)")
        .arg(QLatin1String(table), QLatin1String(column), QLatin1String(extra));
}

QString inTransitSum(const char *extra)
{
    return QStringLiteral("COALESCE((SELECT SUM(I.oi_amount - %1) FROM scm_offer_invoice I JOIN CRM_PRODUCT P"
                          " ON P.pr_id = I.pr_id WHERE P.pr_articul = :cod_artic%2), 0)")
        .arg(QLatin1String(kReceivedOfInvoice), QLatin1String(extra));
}

QString positive(const QString &expr)
{
    return QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(expr);
}

// Per supplier order of the article: ordered, accepted, in transit, received.
QString perOrderSums(const char *orderAlias)
{
    const QString o = QLatin1String(orderAlias);
    auto sum = [&o](const char *table, const char *column) {
        return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X WHERE X.so_id = %3.so_id AND X.pr_id = P.pr_id), 0)")
            .arg(QLatin1String(table), QLatin1String(column), o);
    };
    const QString transit = QStringLiteral("COALESCE((SELECT SUM(I.oi_amount - %1) FROM scm_offer_invoice I"
                                           " WHERE I.so_id = %2.so_id AND I.pr_id = P.pr_id), 0)")
                                .arg(QLatin1String(kReceivedOfInvoice), o);
    const QString received = QStringLiteral("COALESCE((SELECT SUM(%1) FROM scm_offer_invoice I"
                                            " WHERE I.so_id = %2.so_id AND I.pr_id = P.pr_id), 0)")
                                 .arg(QLatin1String(kReceivedOfInvoice), o);
    return sum("scm_bo_ordered", "bo_amount") + QStringLiteral(" AS ordered, ") + sum("scm_bo_accepted", "ba_amount") +
           QStringLiteral(" AS accepted, ") + transit + QStringLiteral(" AS in_transit, ") + received +
           QStringLiteral(" AS received");
}

const char *const kPartnerJoin =
    " LEFT JOIN scm_partner SP ON SP.par_id = S.par_id LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser";

} // namespace

QString SupplierOrdersMissingText()
{
    return QStringLiteral("Отсутствует модуль \"Заказ-Поставка\"");
}

SupplierOrderQuery BuildSupplierOrderQuery(int kind, const QString &article)
{
    SupplierOrderQuery q;
    q.params = {{"cod_artic", article}};
    switch (kind) {
    case 6: {
        const QString c21 = sumOver("scm_bo_ordered", "bo_amount"), c22 = sumOver("scm_bo_accepted", "ba_amount"),
                      c23 = sumOver("scm_bo_ordered", "bo_amount", " AND X.bp_id IS NOT NULL"),
                      c31 = c22, c32 = sumOver("scm_offer_invoice", "oi_amount"),
                      c33 = sumOver("scm_bo_accepted", "ba_amount", " AND X.bp_id IS NOT NULL"),
                      c41 = inTransitSum(""), c42 = inTransitSum(" AND I.bp_id IS NULL");
        q.sql = QStringLiteral("SELECT %1 AS C1, %2 AS C2, %3 AS C3, %4 AS C4, %5 AS c4_1, %6 AS C6 FROM ("
                               "SELECT %7 AS c2_1, %8 AS c2_2, %9 AS c2_3, %10 AS c3_1, %11 AS c3_2, %12 AS c3_3,"
                               " %13 AS c4_1, %14 AS c4_2) T")
                    .arg(positive("T.c2_1 - T.c2_2"), positive("T.c2_1 - T.c2_2 - T.c2_3"),
                         positive("T.c3_1 - T.c3_2"), positive("T.c3_1 - T.c3_2 - T.c3_3"),
                         QStringLiteral("T.c4_1"), QStringLiteral("T.c4_1 - T.c4_2"), c21, c22, c23)
                    .arg(c31, c32, c33, c41, c42);
        q.captions = {{"C1", "Заказано, факт."},     {"C2", "Заказано, своб."}, {"C3", "Подтверждено, факт."},
                      {"C4", "Подтверждено, своб."}, {"c4_1", "В пути, факт."}, {"C6", "В пути, своб."}};
        break;
    }
    case 7: {
        // Per parcel and invoice: a complete delivery counts all it brought
        // as done, another what was received of it.
        const char *const done = "CASE WHEN DL.sde_complited = :complete THEN X.sdp_amount ELSE X.received END";
        q.params.insert(QStringLiteral("complete"), true);
        q.sql = QStringLiteral("SELECT WB.swb_id, WB.swb_dopnomer, DL.sde_id, WB.swb_department, WB.swb_plan_arrival_date,"
                               " PA.NAME_USER AS partner_name, WB.swb_car_id, WB.swb_stepname, WB.swb_stepdate,"
                               " SUM(X.sdp_amount) AS sent, SUM(X.sdp_amount - %1) AS in_transit, SUM(X.received) AS received,"
                               " SUM(%1 - X.received) AS closed"
                               " FROM (SELECT D.sdp_sde_id, D.sdp_swb_id, D.sdp_amount, COALESCE((SELECT SUM(RM.KOLC_PREDM)"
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
                    .arg(QLatin1String(done));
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
        q.sql = QStringLiteral("SELECT T.* FROM (SELECT S.so_number, S.so_ship_plan, PA.NAME_USER AS partner_name, ") +
                perOrderSums("S") +
                QStringLiteral(" FROM scm_supplier_order S JOIN CRM_PRODUCT P ON P.pr_articul = :cod_artic%1"
                               " WHERE EXISTS (SELECT 1 FROM scm_bo_ordered O WHERE O.so_id = S.so_id"
                               " AND O.pr_id = P.pr_id)) T WHERE T.ordered > T.received ORDER BY T.so_number")
                    .arg(QLatin1String(kPartnerJoin));
        q.captions = {{"so_number", kind == 12 ? "№ заказа" : "Номер Заказа"},
                      {"so_ship_plan", kind == 12 ? "Дата заказа" : "Дата"},
                      {"partner_name", kind == 12 ? "Поствщик" : "Поставщик"},
                      {"ordered", kind == 12 ? "Заказано факт" : "Количество"},
                      {"accepted", "Подтверждено"},
                      {"in_transit", "В пути"},
                      {"received", "Оприходовано"}};
        break;
    case 11:
        q.sql = QStringLiteral(
            "SELECT T.* FROM (SELECT D.bp_id, D.bpd_amount,"
            " COALESCE((SELECT SUM(X.bo_amount) FROM scm_bo_ordered X WHERE X.bp_id = D.bp_id AND X.pr_id = D.pr_id), 0) AS ordered,"
            " COALESCE((SELECT SUM(X.ba_amount) FROM scm_bo_accepted X WHERE X.bp_id = D.bp_id AND X.pr_id = D.pr_id), 0) AS accepted,"
            " COALESCE((SELECT SUM(I.oi_amount - ") + QLatin1String(kReceivedOfInvoice) +
                QStringLiteral(") FROM scm_offer_invoice I WHERE I.bp_id = D.bp_id AND I.pr_id = D.pr_id), 0) AS in_transit,"
                               " COALESCE((SELECT SUM(") + QLatin1String(kReceivedOfInvoice) +
                QStringLiteral(") FROM scm_offer_invoice I WHERE I.bp_id = D.bp_id AND I.pr_id = D.pr_id), 0) AS received"
                               " FROM SCM_BP_DELIVERY D JOIN CRM_PRODUCT P ON P.pr_id = D.pr_id"
                               " WHERE P.pr_articul = :cod_artic) T WHERE T.bpd_amount > T.received ORDER BY T.bp_id");
        q.captions = {{"bp_id", "№ заявки"},  {"bpd_amount", "Заявлено"}, {"ordered", "Заказано"},
                      {"accepted", "Потдверждено"}, {"in_transit", "В пути"}, {"received", "Оприходовано"}};
        break;
    default:
        throw mrl::InternalError(QStringLiteral("BuildSupplierOrderQuery: вид %1").arg(kind));
    }
    return q;
}

} // namespace tvrx
