#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "platform/db/Db.h"

#include <QHash>

namespace tvrx {

namespace {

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

// The customer order's rows of Table for product P.
QString billChainOrderOf(const char *alias)
{
    return QStringLiteral("CAST(%1.bp_id AS VARCHAR(20)) = N.BUHSCHETPL").arg(QLatin1String(alias));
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
                                                                       " COALESCE((SELECT SUM(D.bpd_amount) FROM SCM_BP_DELIVERY D WHERE ")
        + billChainOrderOf("D")
        + QStringLiteral(" AND D.pr_id = P.pr_id), 0) AS bpd_amount"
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
    // Columns of every stage, in this order.
    const QString partner = QStringLiteral(" LEFT JOIN scm_partner SP ON SP.par_id = S.par_id"
                                           " LEFT JOIN _PARTNER PA ON PA.N_USER = SP.par_nuser");
    const QString head = QStringLiteral(" FROM SCL_NAKL N, ");
    const QString orderWhere = QStringLiteral(" WHERE N.UNICUM_NUM = :unicum_num AND ");
    const QString ordered =
        QStringLiteral("SELECT 1 AS step, P.pr_articul AS articul, P.pr_name AS pr_name, O.bo_amount AS amount,"
                       " S.so_number, S.so_ship_plan, SP.par_nuser, PA.NAME_USER AS partner_name,"
                       // Typed here, so that the later stages' values decide nothing.
                       " CAST(NULL AS VARCHAR(30)) AS oi_number, CAST(NULL AS TIMESTAMP) AS oi_date,"
                       " CAST(NULL AS TIMESTAMP) AS dl_arrival, CAST(NULL AS TIMESTAMP) AS oi_arrival_plan,"
                       " CAST(NULL AS VARCHAR(50)) AS parcel, CAST(:stageOrdered AS VARCHAR(50)) AS stage,"
                       " CAST(NULL AS TIMESTAMP) AS stage_date, CAST(NULL AS INTEGER) AS income_number")
        + head + QStringLiteral("scm_bo_ordered O JOIN CRM_PRODUCT P ON P.pr_id = O.pr_id"
                                " JOIN scm_supplier_order S ON S.so_id = O.so_id")
        + partner + orderWhere + billChainOrderOf("O");
    const QString accepted =
        QStringLiteral("SELECT 2, P.pr_articul, P.pr_name, B.ba_amount, S.so_number, S.so_ship_plan, SP.par_nuser,"
                       " PA.NAME_USER, NULL, NULL, NULL, NULL, NULL, CAST(:stageAccepted AS VARCHAR(50)), NULL, NULL")
        + head + QStringLiteral("scm_bo_accepted B JOIN CRM_PRODUCT P ON P.pr_id = B.pr_id"
                                " JOIN scm_supplier_order S ON S.so_id = B.so_id")
        + partner + orderWhere + billChainOrderOf("B");
    const QString received = QStringLiteral(
        "(SELECT SUM(RM.KOLC_PREDM) FROM SCM_TOMOVE TM JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO WHERE TM.oi_id = I.oi_id)");
    const QString invoice =
        QStringLiteral(" JOIN CRM_PRODUCT P ON P.pr_id = I.pr_id JOIN scm_supplier_order S ON S.so_id = I.so_id"
                       " LEFT JOIN scm_delivery DL ON DL.dl_id = I.dl_id LEFT JOIN scm_waybill WB ON WB.wb_id = DL.wb_id")
        + partner;
    const QString expected =
        QStringLiteral("SELECT 3, P.pr_articul, P.pr_name, I.oi_amount - COALESCE(") + received
        + QStringLiteral(", 0), S.so_number, S.so_ship_plan, SP.par_nuser, PA.NAME_USER, I.oi_number, I.oi_date,"
                         " DL.dl_arrival, I.oi_arrival_plan, COALESCE(WB.wb_number, DL.dl_name), DL.dl_stage,"
                         " DL.dl_stage_date, NULL")
        + head + QStringLiteral("scm_offer_invoice I") + invoice + orderWhere + billChainOrderOf("I")
        + QStringLiteral(" AND I.oi_amount > COALESCE(") + received + QStringLiteral(", 0)");
    const QString income =
        QStringLiteral("SELECT 4, P.pr_articul, P.pr_name, RM.KOLC_PREDM, S.so_number, S.so_ship_plan, SP.par_nuser,"
                       " PA.NAME_USER, I.oi_number, I.oi_date, DL.dl_arrival, I.oi_arrival_plan,"
                       " COALESCE(WB.wb_number, DL.dl_name), CAST(:stageReceived AS VARCHAR(50)), RN.DATE_P_POR, RN.N_PLAT_POR")
        + head
        + QStringLiteral("scm_offer_invoice I JOIN SCM_TOMOVE TM ON TM.oi_id = I.oi_id"
                         " JOIN SCL_MOVE RM ON RM.RECNO = TM.RECNO JOIN SCL_NAKL RN ON RN.UNICUM_NUM = RM.UNICUM_NUM")
        + invoice + orderWhere + billChainOrderOf("I");
    const auto sumOf = [](const char *table, const char *column) {
        return QStringLiteral("COALESCE((SELECT SUM(X.%2) FROM %1 X WHERE X.bp_id = D.bp_id AND X.pr_id = D.pr_id), 0)")
            .arg(QLatin1String(table), QLatin1String(column));
    };
    const QString rest = QStringLiteral("D.bpd_amount - ") + sumOf("scm_bo_ordered", "bo_amount")
                         + QStringLiteral(" - ") + sumOf("scm_bo_accepted", "ba_amount") + QStringLiteral(" - ")
                         + sumOf("scm_offer_invoice", "oi_amount");
    const QString notOrdered =
        QStringLiteral("SELECT 5, P.pr_articul, P.pr_name, ") + rest
        + QStringLiteral(", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, CAST(:stageNotOrdered AS VARCHAR(50)), NULL, NULL")
        + head + QStringLiteral("SCM_BP_DELIVERY D JOIN CRM_PRODUCT P ON P.pr_id = D.pr_id") + orderWhere
        + billChainOrderOf("D") + QStringLiteral(" AND ") + rest + QStringLiteral(" > 0");
    return QStringLiteral("SELECT U.articul, U.pr_name, U.amount, U.so_number, U.so_ship_plan, U.par_nuser,"
                          " U.partner_name, U.oi_number, U.oi_date, U.dl_arrival, U.oi_arrival_plan, U.parcel,"
                          " U.stage, U.stage_date, U.income_number FROM (")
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
        {"pr_name", "Название"},          {"amount", "Кол-во"},             {"so_number", "Заказ"},
        {"so_ship_plan", "План дата отгрузки"}, {"par_nuser", "Кр.имя"},    {"partner_name", "Поставщик"},
        {"oi_number", "Счет поставщика"}, {"oi_date", "Дата счета"},        {"dl_arrival", "Дата прибытия"},
        {"oi_arrival_plan", "План дата прибытия"}, {"parcel", "Посылка"},   {"stage", "Этап"},
        {"stage_date", "Дата этапа"},     {"income_number", "№ прих накладной"},
    };
    return captions.value(column.toLower());
}

} // namespace tvrx
