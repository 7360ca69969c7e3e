/*
 * Builds the two selects that show how far a bill has come, and the parameters that both share.
 * CheckSchetForChain decides whether a document qualifies; its id then goes into BillChainParams.
 * The bill select counts accounted quantities in the current and the archive tables, while the
 * order select wraps RequestChainSql and ties it to the bill's customer request through
 * billChainOrderOf. Parameter names in the SQL texts and in BillChainParams must stay in step.
 */
#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "client/RequestChain.h"

#include "platform/db/Db.h"
#include "platform/db/Fixed4Sql.h"

#include <QHash>

namespace tvrx {

namespace {

// Lines of accounted bills like the current one, of lines table L and
// header table H.
QString billChainAccounted(const char *lines, const char *heads)
{
    // A subselect that depends on the outer query: M and N must be the bill line and its header
    // there. COALESCE turns a missing sum into 0, as a NULL would make the sums and comparisons
    // built on it NULL as well.
    return QStringLiteral("COALESCE((SELECT SUM(L.KOLC_PREDM) FROM %1 L JOIN %2 H ON H.UNICUM_NUM = L.UNICUM_NUM"
                          " WHERE L.STND_UCHET = :accounted AND L.TYPDOCM_PR = :billLine AND L.NAME_PREDM = M.NAME_PREDM"
                          " AND H.ORGANIZNKL = N.ORGANIZNKL AND H.DATE_P_POR = N.DATE_P_POR"
                          " AND H.N_PLAT_POR = N.N_PLAT_POR), 0)")
        .arg(QLatin1String(lines), QLatin1String(heads));
}

// The rows of the bill's customer request: Column of them is the request.
QString billChainOrderOf(const char *column)
{
    // The id is compared as text, so a BUHSCHETPL that is not a number simply matches nothing
    // instead of failing in a conversion.
    return QStringLiteral("CAST(%1 AS VARCHAR(20)) = N.BUHSCHETPL").arg(QLatin1String(column));
}

} // namespace

qint64 CheckSchetForChain(const mrl::db::Database &db, qint64 documentId)
{
    if (documentId <= 0)
        return documentId;
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, STND_UCHET FROM SCL_NAKL WHERE UNICUM_NUM = :unicum_num"));
    q.bind(QStringLiteral("unicum_num"), documentId);
    q.exec();
    // An id without a document gives -1, the same answer as for a document of another type or an
    // accounted bill.
    if (!q.next())
        return -1;
    const bool bill = q.value(0).toString().trimmed().toUpper() == QStringLiteral("С");
    return bill && !q.value(1).toBool() ? documentId : -1;
}

QString BillChainBillSql()
{
    // The inner select names the sums once per line so that the outer one can calculate with them;
    // SQL does not let a select list use its own aliases. RECNO is fetched only for the final
    // order.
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
    // For 10 pieces with 3 in uch_sum and none archived, reserved is 3 and not_delivered 7. With 4
    // and 6 the line counts as delivered but not shipped; with 0 and 10 it is both, because
    // shipped requires the whole quantity to come from the archive tables.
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
    // The first argument adds the bill header to the tables of the chain, the second limits it to
    // this bill. The "%1" given to billChainOrderOf survives its arg call and stays as a place for
    // RequestChainSql to fill. U.step is used for sorting and not returned.
    return QStringLiteral("SELECT U.articul, U.pr_name, U.amount, U.suo_id, U.ship_date, U.par_nuser,"
                          " U.partner_name, U.sde_invoice_num, U.sde_invoice_date, U.swb_arrival_date, U.swb_plan_arrival_date,"
                          " U.parcel, U.stage, U.stage_date, U.income_number FROM (")
           + RequestChainSql(QStringLiteral("SCL_NAKL N, "),
                             QStringLiteral("N.UNICUM_NUM = :unicum_num AND ") + billChainOrderOf("%1"))
           + QStringLiteral(") U ORDER BY U.articul, U.step");
}

mrl::db::Params BillChainParams(qint64 documentId)
{
    // Starts from the chain's own constants, since the order select contains RequestChainSql; the
    // rest are the names used in this file's SQL.
    mrl::db::Params params = RequestChainParams();
    params.insert(QStringLiteral("unicum_num"), documentId);
    params.insert(QStringLiteral("accounted"), true);
    params.insert(QStringLiteral("billLine"), QStringLiteral("С"));
    params.insert(QStringLiteral("plus"), QStringLiteral("+"));
    params.insert(QStringLiteral("blank"), QString(QLatin1String("")));
    return params;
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
    // The keys are in lower case, hence the conversion, which also accepts names an engine returns
    // in capitals. A column without an entry, such as uch_sum, gets an empty caption.
    return captions.value(column.toLower());
}

} // namespace tvrx
