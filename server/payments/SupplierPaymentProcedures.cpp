/*
 * Shares out the quantity customers have paid for among a supplier's open incoming lines, in one
 * SQL statement. The two procedures read their parameters into a SupplierPaymentAsk and run that
 * statement. SupplierPaymentLines gives rows of the same shape for lines and quantities the caller
 * has already settled. One column table supplies both the select list and the field names, so the
 * two results keep the same layout.
 */
#include "server/payments/SupplierPaymentProcedures.h"

#include "server/MainProcedures.h"
#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::ResultTable;
using mrl::db::SqlCondition;

namespace {

// Column, and the expression that gives it over M (SCL_MOVE), A (SCL_ARTC) and R (SCLAD_R).
const std::pair<const char *, const char *> kSupplierPaymentColumns[] = {
    {"RECNO", "M.RECNO"},
    {"UNICUM_NUM", "M.UNICUM_NUM"},
    {"NAME_PREDM", "M.NAME_PREDM"},
    {"KOLC_NOOPL", "M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0)"},
    {"KOLC_TO_OPLT", nullptr},
    {"KOLC_PREDM", "M.KOLC_PREDM"},
    {"NACH_KOLCH", "A.NACH_KOLCH"},
    {"CENA_PREDM", "M.CENA_PREDM"},
    {"SUM_PREDM", "M.SUM_PREDM"},
    {"ORG_PREDM", "M.ORG_PREDM"},
    {"DATE_PREDM", "M.DATE_PREDM"},
    {"NUMDOCM_PR", "M.NUMDOCM_PR"},
    {"NUMDCM_DOP", "M.NUMDCM_DOP"},
    {"TYPDOCM_PR", "M.TYPDOCM_PR"},
    {"STND_UCHET", "M.STND_UCHET"},
    {"NOT_NAL", "M.NOT_NAL"},
    {"CONTRACT_N", "M.CONTRACT_N"},
    {"VALUT_CENA", "M.VALUT_CENA"},
    {"COD_VALUT", "M.COD_VALUT"},
    {"SUM_VALUT", "M.SUM_VALUT"},
    {"NACENKA", "M.NACENKA"},
    {"VALUTROUBL", "M.VALUTROUBL"},
    {"NALOGMONEY", "M.NALOGMONEY"},
    {"NALOGVALUT", "M.NALOGVALUT"},
    {"SUM_UCHET", "M.SUM_UCHET"},
    {"SUM_UCVAL", "M.SUM_UCVAL"},
    {"PARTIA", "M.PARTIA"},
    {"SROK", "M.SROK"},
    {"ID_SCLAD", "M.ID_SCLAD"},
    {"NAME_ARTIC", "A.NAME_ARTIC"},
    {"NDS_TORGN", "COALESCE(A.NDS_TORGN, :no_nds)"},
    {"EDIN_IZMER", "A.EDIN_IZMER"},
    {"EDN_V_UPAK", "A.EDN_V_UPAK"},
    {"MIN_PARTIA", "A.MIN_PARTIA"},
    {"SCHET_ART", "A.SCHET_ART"},
    {"NAL1_ART", "A.NAL1_ART"},
    {"NAL2_ART", "A.NAL2_ART"},
    {"OTBOR", "CAST(NULL AS VARCHAR(1))"},
    {"NAME_SCLAD", "R.NAME_SCLAD"},
    {"NAL_PR_RUB", "M.NAL_PR_RUB"},
    {"NAL_PROD", "A.NAL_PROD"},
    {"NAL_PR_VAL", "M.NAL_PR_VAL"},
};

QVariantList supplierWarehouseValues(const SupplierPaymentAsk &ask)
{
    QVariantList ids;
    for (int id : ask.warehouses)
        ids << id;
    return ids;
}

// "SELECT <the row's columns> FROM SCL_MOVE M <joins>" with the quantity to pay as ToPay.
QString supplierPaymentSelect(Database &db, const SupplierPaymentAsk &ask, const QString &toPay, QVariantMap &params)
{
    QStringList columns;
    // A null expression in the table marks the column that toPay fills; the rest are taken as they
    // stand. The aliases follow the table's order, on which supplierPaymentRun relies.
    for (const auto &[name, expr] : kSupplierPaymentColumns)
        columns << (expr ? QString::fromLatin1(expr) : toPay) + QStringLiteral(" AS ") + QString::fromLatin1(name);
    // NDS_TORGN names :no_nds in every select built here, so the value is always put in. A line
    // with no matching article gets false.
    params.insert(QStringLiteral("no_nds"), false);
    QString articles = QStringLiteral(" LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD");
    // The condition extends the ON of the left join and is not a WHERE. With warehouses {1}, an
    // incoming line of warehouse 3 is still returned, but its article columns are null.
    if (!ask.warehouses.isEmpty())
        articles += SqlCondition::in(QStringLiteral("A.ID_SCLAD"), supplierWarehouseValues(ask), QStringLiteral("art_sclad"))
                        .andClause(db.dialect(), params);
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM SCL_MOVE M") + articles +
           QStringLiteral(" LEFT JOIN SCLAD_R R ON R.ID_SCLAD = M.ID_SCLAD");
}

ResultTable supplierPaymentRun(Database &db, const QString &sql, const QVariantMap &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    ResultTable t = ResultTable::fromQuery(q);
    // Renames the fields by position, so that lookups such as indexOf("RECNO") do not depend on
    // how an engine reports the aliases.
    t.fields = SupplierPaymentFields();
    return t;
}

ResultTable supplierPaymentOnServer(Database &db, const SupplierPaymentAsk &ask)
{
    // Lines are compared as earlier than the day after, so a sale at any hour of the payment day
    // still counts.
    QVariantMap params{{"full", ask.fullName},
                       {"short", ask.shortName},
                       {"sale", KindOutgoing},
                       {"incoming", KindIncoming},
                       {"ret", false},
                       {"after", ask.date.addDays(1)}};
    QVariantList kinds;
    for (const QString &k : ask.kinds)
        kinds << k;
    // These conditions go into SOLD only; OWED has no filter on kind or warehouse. Each list has
    // its own parameter prefix, because all of them share one map.
    SqlCondition sales;
    sales.add(SqlCondition::in(QStringLiteral("M.VID_DOC"), kinds, QStringLiteral("kind")));
    if (!ask.warehouses.isEmpty())
        sales.add(SqlCondition::in(QStringLiteral("M.ID_SCLAD"), supplierWarehouseValues(ask), QStringLiteral("sclad")));
    // Both walks order an article's lines alike: by date, then by line.
    const QString walk = QStringLiteral("PARTITION BY M.NAME_PREDM ORDER BY M.DATE_PREDM, M.RECNO"
                                        " ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW");
    // Takes the smaller of REST and the unpaid quantity. The alias P exists only because the final
    // statement joins PAY after this select.
    const QString select = supplierPaymentSelect(
        db, ask, QStringLiteral("CASE WHEN P.REST > P.KOLC_DOLG THEN P.KOLC_DOLG ELSE P.REST END"), params);
    // The arg call belongs to the last literal alone and fills both of its %1 marks with the same
    // window, so the text joined before and after it is not touched. An article with nothing sold
    // has no row in SOLD, and the inner join in PAY drops its open lines.
    const QString sql =
        QStringLiteral("WITH SOLD AS (SELECT M.NAME_PREDM AS ARTIC, SUM(M.KOLC_OPL) AS KOLC_OPLAT FROM SCL_MOVE M"
                       " JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                       " WHERE M.TYPDOCM_PR = :sale AND A.DOP2_ARTIC = :full AND M.KOLC_OPL > 0 AND M.DATE_PREDM < :after"
                       " AND (M.VOZVRAT_PR IS NULL OR M.VOZVRAT_PR = :ret)") +
        sales.andClause(db.dialect(), params) +
        QStringLiteral(" GROUP BY M.NAME_PREDM),"
                       " OWED AS (SELECT M.RECNO, M.NAME_PREDM AS ARTIC, M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0) AS KOLC_DOLG,"
                       " SUM(COALESCE(M.KOLC_OPL, 0)) OVER (%1) AS PAID_TO,"
                       " SUM(M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0)) OVER (%1) AS DOLG_TO FROM SCL_MOVE M"
                       " JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD"
                       " WHERE A.DOP2_ARTIC = :full AND M.ORG_PREDM = :short AND M.TYPDOCM_PR = :incoming"
                       " AND M.KOLC_PREDM > COALESCE(M.KOLC_OPL, 0) AND (M.VOZVRAT_PR IS NULL OR M.VOZVRAT_PR = :ret)),"
                       " PAY AS (SELECT O.RECNO, O.KOLC_DOLG, S.KOLC_OPLAT - O.PAID_TO - (O.DOLG_TO - O.KOLC_DOLG) AS REST"
                       " FROM OWED O JOIN SOLD S ON S.ARTIC = O.ARTIC) ")
            .arg(walk) +
        select + QStringLiteral(" JOIN PAY P ON P.RECNO = M.RECNO WHERE P.REST > 0 ORDER BY M.DATE_PREDM, M.RECNO");
    return supplierPaymentRun(db, sql, params);
}

SupplierPaymentAsk supplierPaymentAsk(ProcContext &c, bool allWarehouses)
{
    SupplierPaymentAsk ask;
    ask.fullName = c.param(QStringLiteral("sORG_DOP2")).toString().trimmed();
    ask.shortName = c.param(QStringLiteral("sORG_PREDM")).toString().trimmed();
    ask.date = DateOfValue(c.param(QStringLiteral("date_opl")));
    // Stops here, before any query, because the limit on sale dates is worked out from this day.
    if (!ask.date.isValid())
        throw mrl::Error(QStringLiteral("Не задана дата оплаты"));
    for (const QString &k : c.param(QStringLiteral("VIDDOC")).toStringList())
        ask.kinds << k.trimmed();
    // For all warehouses sID_SCLAD is not even read, and the list stays empty, which the queries
    // take as no filter.
    if (!allWarehouses)
        ask.warehouses = ParseWarehouseIds(c.param(QStringLiteral("sID_SCLAD")).toString());
    return ask;
}

ProcResult supplierPaymentCall(ProcContext &c, bool allWarehouses)
{
    ProcResult r;
    r.resultSets.push_back(supplierPaymentOnServer(c.db(), supplierPaymentAsk(c, allWarehouses)));
    return r;
}

} // namespace

QStringList SupplierPaymentFields()
{
    QStringList names;
    for (const auto &column : kSupplierPaymentColumns)
        names << QString::fromLatin1(column.first);
    return names;
}

// Lines are picked by RECNO alone. Of ask only the warehouses matter here, and only for the
// article columns; its names, date and kinds have no effect.
ResultTable SupplierPaymentLines(Database &db, const SupplierPaymentAsk &ask, const std::map<qint64, double> &toPay)
{
    QVariantMap params;
    QVariantList records;
    // Entries of 0 or less are left out, so the result can have fewer rows than toPay has entries.
    for (const auto &[record, quantity] : toPay)
        if (quantity > 0)
            records << record;
    // The zero only holds the column's place; the loop below writes the real quantities over it.
    QString sql = supplierPaymentSelect(db, ask, QStringLiteral("CAST(0 AS FLOAT)"), params);
    sql += QStringLiteral(" WHERE ") + SqlCondition::in(QStringLiteral("M.RECNO"), records, QStringLiteral("rec")).render(db.dialect(), params) +
           QStringLiteral(" ORDER BY M.DATE_PREDM, M.RECNO");
    ResultTable t = supplierPaymentRun(db, sql, params);
    const int recno = t.indexOf(QStringLiteral("RECNO")), quantity = t.indexOf(QStringLiteral("KOLC_TO_OPLT"));
    // at() finds each record, since the WHERE let through only RECNO values that are keys of
    // toPay.
    for (QVariantList &row : t.rows)
        row[quantity] = toPay.at(row[recno].toLongLong());
    return t;
}

// Both names run the same code; the flag alone decides whether sID_SCLAD is read.
void RegisterSupplierPaymentProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("B_AVTO_MSC"), [](ProcContext &c) { return supplierPaymentCall(c, false); });
    registry.registerProcedure(QStringLiteral("B_AVTO_MSCALLSCLAD"), [](ProcContext &c) { return supplierPaymentCall(c, true); });
}

} // namespace srv
