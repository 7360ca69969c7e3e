/*
 * Makes one SQL statement that sets each supplier's stock value against the debt to it, runs it,
 * and turns the result into rows followed by a separator and a total. The statement's text and its
 * bound values come from the same calls: each warehouse or supplier condition adds its values to a
 * shared map while its text is rendered. The text must therefore be complete before anything is
 * bound.
 */
#include "tvrx_cs/reports/model/SupplierDebts.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/model/FilterConditions.h"
#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

namespace tvrx {

namespace {

// Keeps references to the dialect and the inputs, so it must not outlive either; it is meant for
// one statement, since params only grows.
class SupplierDebtSql {
public:
    SupplierDebtSql(const mrl::db::Dialect &d, const TJournalFilterInputs &in, int manyDoc)
        : d(d), in(in), manyDoc(manyDoc)
    {
        // Text that is no number becomes 0 here, without an error.
        for (const QString &id : in.warehouseIds)
            ids << id.toInt();
        filter = in.menu->IsChecked(QStringLiteral("NPostav"));
    }

    const mrl::db::Dialect &d;
    const TJournalFilterInputs &in;
    int manyDoc;
    QVariantList ids;
    bool filter = false;
    QVariantMap params;

    QString inChosen(const QString &column)
    {
        return SqlCondition::in(column, ids, QStringLiteral("sd_sclad")).render(d, params);
    }

    // " AND " the warehouse test of Column, nothing with all warehouses.
    QString warehouses(const QString &column)
    {
        return in.allWarehouses ? QString() : QStringLiteral(" AND ") + inChosen(column);
    }

    // A document (lines SCL_MOVE) or a payment (SCL_PMOV) of the chosen
    // warehouses; one without a warehouse as the setting says.
    QString headerWarehouses(const QString &alias, const QString &key, const QString &lines, bool payment)
    {
        if (in.allWarehouses)
            return {};
        const QString header = inChosen(alias + QStringLiteral(".ID_SCLAD"));
        // A null ID_SCLAD never satisfies IN, so this test alone drops documents without a
        // warehouse.
        if (manyDoc == 0)
            return QStringLiteral(" AND ") + header;
        // Left without a closing bracket's worth of conditions: the branches below append their
        // own AND inside EXISTS.
        const QString sub = QStringLiteral("SELECT 1 FROM %1 sd_l WHERE sd_l.%2 = %3.%2").arg(lines, key, alias);
        const QString lineIn = inChosen(QStringLiteral("sd_l.ID_SCLAD"));
        // The + binds tighter than ?:, so NOT EXISTS belongs only to the branch for values other
        // than 2. With warehouses 1 and 2 chosen and lines in 1 and 3, the value 2 accepts the
        // document for its line in 1, while 1 rejects it for its line in 3.
        const QString free = manyDoc == 2 ? QStringLiteral("EXISTS (%1 AND %2)").arg(sub, lineIn)
                                          : (payment ? QStringLiteral("EXISTS (%1) AND ").arg(sub) : QString())
                + QStringLiteral("NOT EXISTS (%1 AND NOT (%2))").arg(sub, lineIn);
        // The outer brackets keep this OR from escaping the AND conditions around it.
        return QStringLiteral(" AND (%1 OR (%2.ID_SCLAD IS NULL AND %3))").arg(header, alias, free);
    }

    QString supplier(const QString &column)
    {
        if (!filter)
            return {};
        return TypedTextCondition(column, in.values->Supplier.trimmed(), in.values->SupplierExact, QStringLiteral("sd_postav"))
            .andClause(d, params);
    }

    // Stock and debt are each summed by upper-case supplier name, then joined from the stock side,
    // so a supplier with debt but no article is not listed. Stock 64 against debt 100 gives
    // OPLREALIZ −36 and PEREPLACHENO 0; against debt 50 it gives 0 and 14. UNION ALL matters: a
    // plain UNION would merge two equal amounts of one supplier into one.
    QString sql()
    {
        // Only the first 50 characters of the organisation's name form the key, so longer names
        // that agree that far share one debt.
        const QString name = d.substring(QStringLiteral("pt.NAME_USER"), QStringLiteral("1"), QStringLiteral("50"));
        // Ends inside a WHERE so that clauses starting with " AND " can follow; "WHERE 1 = 1" in
        // sd_lots serves the same end.
        const QString money = QStringLiteral(
            "SELECT upper(%1) AS SKEY, %1 AS SNAME, %2 FROM %3 JOIN _PARTNER pt ON pt.N_USER = %4 WHERE pt.NAME_USER IS NOT NULL AND pt.NAME_USER <> ''");
        // Lots and moves are summed per article and warehouse before the join, otherwise several
        // lots would multiply the article's row. Lots are valued at their own N5, the rest of
        // NACH_KOLCH at UCHET_0_C. With 10 at the start, 4 of them in lots at 6, UCHET_0_C 5,
        // receipts 30 and issues 20, the value is (10 − 4) × 5 + 24 + 10 = 64.
        return QStringLiteral("WITH sd_lots AS (SELECT ARTICUL, ID_SCLAD, SUM(COALESCE(OSTATOK_NEWPERIOD, 0)) AS Q,"
                              " SUM(COALESCE(N5, 0) * COALESCE(OSTATOK_NEWPERIOD, 0)) AS V FROM SCL_SROK WHERE 1 = 1")
            + warehouses(QStringLiteral("ID_SCLAD"))
            + QStringLiteral(" GROUP BY ARTICUL, ID_SCLAD),"
                             " sd_moves AS (SELECT NAME_PREDM, ID_SCLAD, SUM(CASE WHEN TYPDOCM_PR = 'П' THEN COALESCE(SUM_UCHET, 0)"
                             " ELSE -COALESCE(SUM_UCHET, 0) END) AS S FROM SCL_MOVE WHERE TYPDOCM_PR <> 'С'")
            + warehouses(QStringLiteral("ID_SCLAD"))
            + QStringLiteral(" GROUP BY NAME_PREDM, ID_SCLAD),"
                             " sd_stock AS (SELECT upper(a.DOP2_ARTIC) AS SKEY, MIN(a.DOP2_ARTIC) AS POSTAV,"
                             " SUM((COALESCE(a.NACH_KOLCH, 0) - COALESCE(sd_lots.Q, 0)) * COALESCE(a.UCHET_0_C, 0)"
                             " + COALESCE(sd_lots.V, 0) + COALESCE(sd_moves.S, 0)) AS OSTATKISUM FROM SCL_ARTC a"
                             " LEFT JOIN sd_lots ON sd_lots.ARTICUL = a.COD_ARTIC AND sd_lots.ID_SCLAD = a.ID_SCLAD"
                             " LEFT JOIN sd_moves ON sd_moves.NAME_PREDM = a.COD_ARTIC AND sd_moves.ID_SCLAD = a.ID_SCLAD"
                             " WHERE a.DOP2_ARTIC IS NOT NULL AND a.DOP2_ARTIC <> ''")
            + warehouses(QStringLiteral("a.ID_SCLAD")) + supplier(QStringLiteral("a.DOP2_ARTIC"))
            + QStringLiteral(" GROUP BY upper(a.DOP2_ARTIC)), sd_money AS (")
            + money.arg(name, QStringLiteral("CASE WHEN n.TYPE_DOC = 'П' THEN COALESCE(n.SUM_POR, 0) ELSE -COALESCE(n.SUM_POR, 0) END AS S"),
                        QStringLiteral("SCL_NAKL n"), QStringLiteral("n.BRIEFORG"))
            + QStringLiteral(" AND n.TYPE_DOC <> 'С' AND n.TYPE_DOC <> 'Б'")
            + headerWarehouses(QStringLiteral("n"), QStringLiteral("UNICUM_NUM"), QStringLiteral("SCL_MOVE"), false)
            + supplier(name) + QStringLiteral(" UNION ALL ")
            + money.arg(name,
                        QStringLiteral("CASE WHEN p.TYPE_POR = %1 THEN COALESCE(p.SUM_POR, 0) ELSE -COALESCE(p.SUM_POR, 0) END AS S")
                            .arg(d.boolLiteral(true)),
                        QStringLiteral("SCL_PLAT p"), QStringLiteral("p.ORG_PREDM"))
            + headerWarehouses(QStringLiteral("p"), QStringLiteral("UNICUM_PLT"), QStringLiteral("SCL_PMOV"), true)
            + supplier(name)
            + QStringLiteral("), sd_debt AS (SELECT SKEY, MIN(SNAME) AS SNAME, SUM(S) AS ZADOLGSUM FROM sd_money"
                             " GROUP BY SKEY), sd_rows AS (SELECT COALESCE(sd_debt.SNAME, sd_stock.POSTAV) AS POSTAV, sd_stock.OSTATKISUM AS OSTATKISUM,"
                             " COALESCE(sd_debt.ZADOLGSUM, 0) AS ZADOLGSUM FROM sd_stock LEFT JOIN sd_debt ON sd_debt.SKEY = sd_stock.SKEY)"
                             " SELECT POSTAV, OSTATKISUM, ZADOLGSUM,"
                             " CASE WHEN OSTATKISUM - ZADOLGSUM > 0 THEN 0 ELSE OSTATKISUM - ZADOLGSUM END AS OPLREALIZ,"
                             " CASE WHEN OSTATKISUM - ZADOLGSUM < 0 THEN 0 ELSE OSTATKISUM - ZADOLGSUM END AS PEREPLACHENO"
                             " FROM sd_rows ORDER BY upper(POSTAV)");
    }
};

} // namespace

QString SupplierDebtSeparator()
{
    return QString(50, QLatin1Char('_'));
}

QList<TSupplierDebtRow> LoadSupplierDebts(const mrl::db::Database &db, const TJournalFilterInputs &in, int manyDoc)
{
    // Tested before the builder exists, because its constructor already reads the menu.
    if (!in.menu || !in.values)
        throw mrl::InternalError(QStringLiteral("Отчету о задолженности перед поставщиками не заданы отборы"));
    SupplierDebtSql s(db.dialect(), in, manyDoc);
    // sql() fills s.params, so it has to run before bindAll.
    mrl::db::Query q(db, s.sql());
    q.bindAll(s.params);
    q.exec();
    QList<TSupplierDebtRow> out;
    double totals[4] = {0, 0, 0, 0};
    while (q.next()) {
        double v[4];
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            v[i] = q.value(i + 1).toDouble();
            totals[i] += v[i];
            any = any || v[i] != 0;
        }
        // Only a supplier whose stock and debt are both 0 is left out; equal non-zero ones stay,
        // with 0 in the last two columns.
        if (any)
            out.append({q.value(0).toString(), v[0], v[1], v[2], v[3]});
    }
    out.append({SupplierDebtSeparator(), {}, {}, {}, {}});
    // Owed and overpaid are added up separately, not netted between suppliers, so both totals can
    // be non-zero. This row comes even when no supplier does.
    out.append({QStringLiteral("Итого по всем поставщикам"), totals[0], totals[1], totals[2], totals[3]});
    return out;
}

} // namespace tvrx
