#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "platform/db/Db.h"
#include "platform/db/Fixed4Sql.h"

#include <QHash>

namespace tvrx {

namespace {

// A receipt line's link (SCM_TOMOVE TM) to offer line I: the line's whole key.
const char *const kOfferLineLink =
    "TM.soi_sde_id = I.soi_sde_id AND TM.soi_swb_id = I.soi_swb_id AND TM.soi_sdp_pr_id = I.soi_sdp_pr_id"
    " AND TM.soi_bof_id = I.soi_bof_id AND TM.soi_suo_id = I.soi_suo_id AND TM.soi_pr_id = I.soi_pr_id"
    " AND TM.soi_soa_deliverydate = I.soi_soa_deliverydate";

// Lines of accounted bills like the current one, of lines table L and
// header table H.
QString billChainAccounted(const char *lines, const char *heads)
{
    return QStringLiteral("COALESCE((SELECT SUM(L.KOLC_PREDM) FROM %1 L JOIN %2 H ON H.UNICUM_NUM = L.UNICUM_NUM"
                          " WHERE L.STND_UCHET = :accounted AND L.TYPDOCM_PR = :billLine AND L.NAME_PREDM = M.NAME_PREDM"
                          " AND H.ORGANIZNKL = N.ORGANIZNKL AND H.DATE_P_POR = N.DATE_P_POR"
                          " AND H.N_PLAT_POR = N.N_PLAT_POR), 0)")
        .arg(QLatin1String(lines), QLatin1String(heads));
}

// The rows of the bill's customer request: Column of them is the request.
QString billChainOrderOf(const char *column)
{
    return QStringLiteral("CAST(%1 AS VARCHAR(20)) = N.BUHSCHETPL").arg(QLatin1String(column));
}

// What the receipts linked to offer line I took in, x 10000 as the order
// tables keep it.
QString receivedOfOfferLine()
{
    return QStringLiteral("COALESCE((SELECT ") + mrl::db::NumberAsFixed4Sql(QStringLiteral("SUM(RM.KOLC_PREDM)"))
           + QStringLiteral(" FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO WHERE ")
           + QLatin1String(kOfferLineLink) + QStringLiteral("), 0)");
}

} // namespace

qint64 CheckSchetForChain(const mrl::db::Database &db, qint64 documentId)
{
    if (documentId <= 0)
        return documentId;
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :unicum_num"));
    q.bind(QStringLiteral("unicum_num"), documentId);
    q.exec();
    if (!q.next())
        return -1;
    const bool bill = q.value(0).toString().trimmed().toUpper() == QStringLiteral("С");
    return bill && !q.value(1).toBool() ? documentId : -1;
}

QString BillChainBillSql()
{
    const QString inner =
        QStringLiteral("SELECT M.RECNO AS recno, A.NAME_ARTIC AS name_artic, M.NAME_PREDM AS name_predm,"
                       " M.KOLC_PREDM AS kolc_predm, ")
        + billChainAccounted("SCL_MOVE", "SCL_NAKL") + QStringLiteral(" AS uch_sum, ")
        + billChainAccounted("SCL_ARCM", "SCL_ARCN") + QStringLiteral(" AS arh_uch_sum,"
                                                                       " ")
        + mrl::db::Fixed4AsNumberSql(QStringLiteral("COALESCE((SELECT SUM(D.bpd_amount) FROM scm_bp_delivery D WHERE ")
                                     + billChainOrderOf("D.bpd_bof_id") + QStringLiteral(" AND D.bpd_pr_id = P.pr_id), 0)"))
        + QStringLiteral(" AS bpd_amount"
                         " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                         " JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                         " JOIN CRM_PRODUCT P ON P.pr_articul = M.NAME_PREDM"
                         " WHERE M.UNICUM_NUM = :unicum_num");
    return QStringLiteral("SELECT T.name_artic, T.name_predm, T.kolc_predm, T.bpd_amount, T.uch_sum, T.arh_uch_sum,"
                          " T.uch_sum + T.arh_uch_sum AS reserved,"
                          " T.kolc_predm - (T.uch_sum + T.arh_uch_sum) AS not_delivered,"
                          " CASE WHEN T.kolc_predm = T.uch_sum + T.arh_uch_sum THEN :plus ELSE :blank END AS delivered,"
                          " CASE WHEN T.kolc_predm = T.uch_sum + T.arh_uch_sum AND T.uch_sum = 0"
                          " AND T.arh_uch_sum <> 0 THEN :plus ELSE :blank END AS shipped"
                          " FROM (")
           + inner + QStringLiteral(") T ORDER BY T.recno");
}

QString BillChainOrderSql()
{
    using mrl::db::Fixed4AsNumberSql;
    // Columns of every stage, in this order.
    const QString partner = QStringLiteral(" LEFT JOIN scm_partner SP ON SP.par_id = S.suo_supplier"
                                           " LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser");
    const QString head = QStringLiteral(" FROM SCL_NAKL N, ");
    const QString orderWhere = QStringLiteral(" WHERE N.UNICUM_NUM = :unicum_num AND ");
    const QString ordered =
        QStringLiteral("SELECT 1 AS step, P.pr_articul AS articul, P.pr_name AS pr_name, ")
        + Fixed4AsNumberSql(QStringLiteral("O.bpo_amount"))
        + QStringLiteral(" AS amount, S.suo_id, SO.sop_deliverydate AS ship_date, SP.par_nuser, PA.NAME_USER AS partner_name,"
                         // Typed here, so that the later stages' values decide nothing.
                         " CAST(NULL AS VARCHAR(30)) AS sde_invoice_num, CAST(NULL AS TIMESTAMP) AS sde_invoice_date,"
                         " CAST(NULL AS TIMESTAMP) AS swb_arrival_date, CAST(NULL AS TIMESTAMP) AS swb_plan_arrival_date,"
                         " CAST(NULL AS VARCHAR(50)) AS parcel, CAST(:stageOrdered AS VARCHAR(50)) AS stage,"
                         " CAST(NULL AS TIMESTAMP) AS stage_date, CAST(NULL AS INTEGER) AS income_number")
        + head + QStringLiteral("scm_bo_ordered O JOIN CRM_PRODUCT P ON P.pr_id = O.bpo_pr_id"
                                " JOIN SCM_supplier_order S ON S.suo_id = O.bpo_suo_id"
                                " LEFT JOIN scm_so_products SO ON SO.sop_suo_id = O.bpo_suo_id AND SO.sop_pr_id = O.bpo_pr_id")
        + partner + orderWhere + billChainOrderOf("O.bpo_bof_id");
    const QString accepted =
        QStringLiteral("SELECT 2, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(QStringLiteral("B.boa_amount"))
        + QStringLiteral(", S.suo_id, B.boa_soa_deliverydate, SP.par_nuser, PA.NAME_USER, NULL, NULL, NULL, NULL, NULL,"
                         " CAST(:stageAccepted AS VARCHAR(50)), NULL, NULL")
        + head + QStringLiteral("scm_bo_accepted B JOIN CRM_PRODUCT P ON P.pr_id = B.boa_pr_id"
                                " JOIN SCM_supplier_order S ON S.suo_id = B.boa_suo_id")
        + partner + orderWhere + billChainOrderOf("B.boa_bof_id");
    const QString received = receivedOfOfferLine();
    const QString invoice =
        QStringLiteral(" JOIN CRM_PRODUCT P ON P.pr_id = I.soi_pr_id JOIN SCM_supplier_order S ON S.suo_id = I.soi_suo_id"
                       " LEFT JOIN scm_delivery DL ON DL.sde_id = I.soi_sde_id"
                       " LEFT JOIN scm_waybill WB ON WB.swb_id = I.soi_swb_id")
        + partner;
    const QString invoiceColumns =
        QStringLiteral("S.suo_id, I.soi_soa_deliverydate, SP.par_nuser, PA.NAME_USER, DL.sde_invoice_num, DL.sde_invoice_date,"
                       " WB.swb_arrival_date, WB.swb_plan_arrival_date, CAST(WB.swb_id AS VARCHAR(50)), ");
    const QString expected =
        QStringLiteral("SELECT 3, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(QStringLiteral("I.soi_amount - ") + received)
        + QStringLiteral(", ") + invoiceColumns + QStringLiteral("WB.swb_stepname, WB.swb_stepdate, NULL")
        + head + QStringLiteral("scm_offer_invoice I") + invoice + orderWhere + billChainOrderOf("I.soi_bof_id")
        + QStringLiteral(" AND I.soi_amount > ") + received;
    const QString income =
        QStringLiteral("SELECT 4, P.pr_articul, P.pr_name, RM.KOLC_PREDM, ") + invoiceColumns
        + QStringLiteral("CAST(:stageReceived AS VARCHAR(50)), RN.DATE_P_POR, RN.N_PLAT_POR")
        + head + QStringLiteral("scm_offer_invoice I JOIN SCM_TOMOVE TM ON ") + QLatin1String(kOfferLineLink)
        + QStringLiteral(" JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO JOIN SCL_NAKL RN ON RN.UNICUM_NUM = RM.UNICUM_NUM")
        + invoice + orderWhere + billChainOrderOf("I.soi_bof_id");
    const auto sumOf = [](const char *table, const char *column, const char *request, const char *product) {
        return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X WHERE X.%3 = D.bpd_bof_id AND X.%4 = D.bpd_pr_id), 0)")
            .arg(QLatin1String(table), QLatin1String(column), QLatin1String(request), QLatin1String(product));
    };
    const QString rest = QStringLiteral("D.bpd_amount - ") + sumOf("scm_bo_ordered", "bpo_amount", "bpo_bof_id", "bpo_pr_id")
                         + QStringLiteral(" - ") + sumOf("scm_bo_accepted", "boa_amount", "boa_bof_id", "boa_pr_id")
                         + QStringLiteral(" - ") + sumOf("scm_offer_invoice", "soi_amount", "soi_bof_id", "soi_pr_id");
    const QString notOrdered =
        QStringLiteral("SELECT 5, P.pr_articul, P.pr_name, ") + Fixed4AsNumberSql(rest)
        + QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, CAST(:stageNotOrdered AS VARCHAR(50)), NULL, NULL")
        + head + QStringLiteral("scm_bp_delivery D JOIN CRM_PRODUCT P ON P.pr_id = D.bpd_pr_id") + orderWhere
        + billChainOrderOf("D.bpd_bof_id") + QStringLiteral(" AND ") + rest + QStringLiteral(" > 0");
    return QStringLiteral("SELECT U.articul, U.pr_name, U.amount, U.suo_id, U.ship_date, U.par_nuser,"
                          " U.partner_name, U.sde_invoice_num, U.sde_invoice_date, U.swb_arrival_date, U.swb_plan_arrival_date,"
                          " U.parcel, U.stage, U.stage_date, U.income_number FROM (")
           + ordered + QStringLiteral(" UNION ALL ") + accepted + QStringLiteral(" UNION ALL ") + expected
           + QStringLiteral(" UNION ALL ") + income + QStringLiteral(" UNION ALL ") + notOrdered
           + QStringLiteral(") U ORDER BY U.articul, U.step");
}

mrl::db::Params BillChainParams(qint64 documentId)
{
    return {{"unicum_num", documentId},
            {"accounted", true},
            {"billLine", QStringLiteral("С")},
            {"plus", QStringLiteral("+")},
            {"blank", QString(QLatin1String(""))},
            {"stageOrdered", QStringLiteral("Заказано поставщику")},
            {"stageAccepted", QStringLiteral("Принято поставщиком")},
            {"stageReceived", QStringLiteral("Получено")},
            {"stageNotOrdered", QStringLiteral("Не заказано")}};
}

QString BillChainCaption(const QString &column)
{
    static const QHash<QString, QString> captions = {
        {"name_artic", "Название"},       {"name_predm", "Артикул"},        {"kolc_predm", "Кол-во"},
        {"bpd_amount", "Заказано"},       {"reserved", "Зарезервировано"},  {"not_delivered", "Не доставлено"},
        {"delivered", "Доставлено"},      {"shipped", "Отгружено"},         {"articul", "Артикул"},
        {"pr_name", "Название"},          {"amount", "Кол-во"},             {"suo_id", "Заказ"},
        {"ship_date", "План дата отгрузки"}, {"par_nuser", "Кр.имя"},       {"partner_name", "Поставщик"},
        {"sde_invoice_num", "Счет поставщика"}, {"sde_invoice_date", "Дата счета"}, {"swb_arrival_date", "Дата прибытия"},
        {"swb_plan_arrival_date", "План дата прибытия"}, {"parcel", "Посылка"}, {"stage", "Этап"},
        {"stage_date", "Дата этапа"},     {"income_number", "№ прих накладной"},
    };
    return captions.value(column.toLower());
}

} // namespace tvrx
