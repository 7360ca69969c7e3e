/*
 * Builds and runs one statement that gives the selected partner cards their first purchase day and
 * purchase totals. CustomerPurchasesSql writes the text together with its parameters;
 * LoadCustomerPurchases runs it and copies each result row by position. The column order of the
 * SELECT must therefore stay that of CustomerPurchasesFields.
 */
#include "tvrx_cs/reports/model/CustomerPurchases.h"

#include "tvrx_cs/registers/model/FilterConditions.h"

#include "platform/db/Db.h"

namespace tvrx {

QStringList CustomerPurchasesFields()
{
    return {QStringLiteral("N_USER"),    QStringLiteral("NAME_USER"), QStringLiteral("DATE_FIRST"), QStringLiteral("SUM_FIRST"),
            QStringLiteral("COUNT_ALL"), QStringLiteral("SUM_ALL"),   QStringLiteral("CP_1"),       QStringLiteral("CP_2"),
            QStringLiteral("DATE1PRT"),  QStringLiteral("INF_FIRST"), QStringLiteral("FAM_FIRST"),  QStringLiteral("INDEX_USER")};
}

TReportSql CustomerPurchasesSql(const mrl::db::Dialect &d, const TCustomerPurchasesInputs &in)
{
    TReportSql q;
    // These conditions use bare column names because they apply inside cp_buy, where SCL_NAKL is
    // the only table. The later steps read purchases from cp_buy, so a purchase filter added here
    // reaches all the figures.
    SqlCondition purchases;
    purchases.add(SqlCondition::equals(QStringLiteral("TYPE_DOC"), QStringLiteral("Р"), QStringLiteral("cp_kind")));
    purchases.add(SqlCondition::equals(QStringLiteral("VOZVRAT_PR"), false, QStringLiteral("cp_return")));
    purchases.add(SqlCondition::prefix(QStringLiteral("VID_DOC"), QStringLiteral("!"), QStringLiteral("cp_op")));
    if (!in.allWarehouses) {
        QVariantList ids;
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        purchases.add(SqlCondition::in(QStringLiteral("ID_SCLAD"), ids, QStringLiteral("cp_sclad")));
    }
    SqlCondition cards;
    if (in.dated)
        cards.add(DayRangeCondition(QStringLiteral("p.DATE1PRT"), in.from, in.to, QStringLiteral("DTSTART"),
                                    QStringLiteral("DTEND")));
    const QString day = d.dateOnly(QStringLiteral("DATE_P_POR"));
    // Days, not moments: two purchases of the first day are its sum and count once.
    q.sql = QStringLiteral("WITH cp_buy AS (SELECT BRIEFORG, ") + day
        + QStringLiteral(" AS BUY_DAY, SUM_POR, L_CP1_PLAT, FAMILY FROM SCL_NAKL WHERE 1 = 1")
        + purchases.andClause(d, q.params)
        + QStringLiteral("), cp_all AS (SELECT BRIEFORG, MIN(BUY_DAY) AS DATE_FIRST, COUNT(DISTINCT BUY_DAY) AS COUNT_ALL,"
                         " SUM(SUM_POR) AS SUM_ALL FROM cp_buy GROUP BY BRIEFORG),"
                         " cp_first AS (SELECT b.BRIEFORG, SUM(b.SUM_POR) AS SUM_FIRST, MIN(b.L_CP1_PLAT) AS INF_FIRST,"
                         " MIN(b.FAMILY) AS FAM_FIRST FROM cp_buy b JOIN cp_all a ON a.BRIEFORG = b.BRIEFORG"
                         " AND b.BUY_DAY = a.DATE_FIRST GROUP BY b.BRIEFORG)"
                         " SELECT p.N_USER, p.NAME_USER, cp_all.DATE_FIRST, cp_first.SUM_FIRST, COALESCE(cp_all.COUNT_ALL, 0),"
                         " cp_all.SUM_ALL, p.CP_1, p.CP_2, p.DATE1PRT, cp_first.INF_FIRST, cp_first.FAM_FIRST, p.INDEX_USER"
                         " FROM _PARTNER p LEFT JOIN cp_all ON cp_all.BRIEFORG = p.N_USER"
                         " LEFT JOIN cp_first ON cp_first.BRIEFORG = p.N_USER WHERE 1 = 1")
        + cards.andClause(d, q.params)
        + QStringLiteral(" ORDER BY p.N_USER, p.NAME_USER, p.CP_1, p.CP_2, p.DATE1PRT, p.INDEX_USER");
    return q;
}

QList<QVariantList> LoadCustomerPurchases(const mrl::db::Database &db, const TCustomerPurchasesInputs &in)
{
    mrl::db::Query query = RunReportSql(db, CustomerPurchasesSql(db.dialect(), in));
    QList<QVariantList> rows;
    const int width = int(CustomerPurchasesFields().size());
    while (query.next()) {
        QVariantList r;
        for (int i = 0; i < width; ++i)
            r << query.value(i);
        // SQLite gives the day as text.
        if (r[2].typeId() == QMetaType::QString)
            r[2] = QDate::fromString(r[2].toString().left(10), Qt::ISODate);
        rows.append(r);
    }
    return rows;
}

} // namespace tvrx
