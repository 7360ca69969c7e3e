/*
 * Rewrites stored prices from exchange rates in two directions: rouble prices of goods into
 * currency, and the currency side of extra prices into roubles. Each procedure checks the right,
 * builds one WHERE clause and hands it, inside both a trace SELECT and an UPDATE, to recalcWrite,
 * which runs them once per currency. The params gathered while the clause is built travel with it,
 * so a mark added to the SQL needs its value there too. Stored codes are compared trimmed and in
 * upper case, so the keys of the rates must already be upper case.
 */
#include "server/goods/PriceRecalcProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <cmath>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

void requirePriceRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("CorrPriceSpr")))
        throw mrl::Error(QStringLiteral("Изменение цен Вам запрещено"));
}

// ":prw0, :prw1, ..." for the warehouses of the call, their values put in Params.
QString recalcWarehouses(ProcContext &c, Params &params)
{
    QStringList marks;
    const QVariantList ids = c.param(QStringLiteral("sclads")).toList();
    for (int i = 0; i < ids.size(); ++i) {
        bool ok = false;
        const int id = ids[i].toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код склада: \"%1\"").arg(ids[i].toString()));
        const QString name = QStringLiteral("prw%1").arg(i);
        marks << u':' + name;
        params.insert(name, id);
    }
    // An empty list gives IN (NULL), which is valid SQL and matches no row: no warehouses means
    // nothing is changed, not every warehouse.
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", "));
}

// The rates of the call by code, each checked before anything is written.
QVariantMap recalcRates(ProcContext &c)
{
    const QVariantMap rates = c.param(QStringLiteral("rates")).toMap();
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        bool ok = false;
        const double rate = it.value().toDouble(&ok);
        // isfinite is needed beside the sign test: NaN compares false with 0 and would pass it. A
        // zero rate would divide by zero in the rouble to currency formula.
        if (!ok || !std::isfinite(rate) || rate <= 0)
            throw mrl::Error(QStringLiteral("Неверный курс валюты %1: «%2»").arg(it.key(), it.value().toString()));
    }
    return rates;
}

// Per currency of Rates, with :pr_code and :pr_rate bound: the trace rows
// when asked for, then the update.
ProcResult recalcWrite(ProcContext &c, Params params, const QString &traceSelect, const QStringList &traceFields,
                       const QString &update)
{
    Database &db = c.db();
    const bool traced = c.param(QStringLiteral("trace")).toBool();
    // Checks all the rates before the loop, so a bad second currency cannot stop the call after
    // the first was written.
    const QVariantMap rates = recalcRates(c);
    ProcResult out;
    mrl::db::ResultTable trace;
    trace.fields = traceFields;
    // QVariantMap iterates in key order, which gives the trace its order by currency code; each
    // insert replaces the previous currency's code and rate in params.
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        params.insert(QStringLiteral("pr_code"), it.key());
        params.insert(QStringLiteral("pr_rate"), it.value().toDouble());
        if (traced) {
            mrl::db::Query q(db, traceSelect);
            q.bindAll(params);
            q.exec();
            while (q.next()) {
                QVariantList row;
                // The last field, RATE, is not selected but appended from the map, hence one
                // column fewer than traceFields.
                for (int i = 0; i < traceFields.size() - 1; ++i)
                    row << q.value(i);
                row << it.value().toDouble();
                trace.rows.push_back(row);
            }
        }
        db.exec(update, params);
    }
    if (traced)
        out.resultSets.push_back(trace);
    return out;
}

ProcResult recalcValtPrices(ProcContext &c)
{
    Database &db = c.db();
    requirePriceRight(db);
    const mrl::db::Dialect &d = db.dialect();
    Params params{{QStringLiteral("pr_rouble"), false},
                  {QStringLiteral("pr_rd"), c.param(QStringLiteral("rub_digits")).toInt()},
                  {QStringLiteral("pr_vd"), c.param(QStringLiteral("val_digits")).toInt()}};
    // A NULL CENA_ARTIC fails the <> 0 test as well. The test also governs CENA_V_BZN, so goods
    // with only a non-cash price are left alone.
    const QString where =
        QStringLiteral(" WHERE PRIZN_VALT = :pr_rouble AND COD_VALT IS NOT NULL AND ID_SCLAD IN (%1) AND CENA_ARTIC <> 0"
                       " AND %2 = :pr_code")
            .arg(recalcWarehouses(c, params), d.upper(d.trim(QStringLiteral("COD_VALT"))));
    // The rouble price rounded to the rouble decimals, over the rate, rounded
    // to the currency decimals: in numeric on both engines.
    const auto priceOf = [](const QString &column) {
        // With 2 digits each, 1234.567 at a rate of 90 is 1234.57 / 90 = 13.717, stored as 13.72;
        // a NULL price counts as 0.
        return QStringLiteral("ROUND(CAST(ROUND(CAST(COALESCE(%1, 0) AS NUMERIC), :pr_rd) / :pr_rate AS NUMERIC), :pr_vd)")
            .arg(column);
    };
    return recalcWrite(
        c, params,
        QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, %1, CENA_ARTIC FROM SCL_ARTC").arg(priceOf(QStringLiteral("CENA_ARTIC"))) +
            where + QStringLiteral(" ORDER BY COD_ARTIC, ID_SCLAD"),
        {QStringLiteral("COD_ARTIC"), QStringLiteral("ID_SCLAD"), QStringLiteral("VALT"), QStringLiteral("CENA_ARTIC"),
         QStringLiteral("RATE")},
        QStringLiteral("UPDATE SCL_ARTC SET CENA_VALT = %1, CENA_V_BZN = %2")
                .arg(priceOf(QStringLiteral("CENA_ARTIC")), priceOf(QStringLiteral("CENA_BZNAL"))) +
            where);
}

ProcResult recalcExtraPrices(ProcContext &c)
{
    Database &db = c.db();
    requirePriceRight(db);
    const mrl::db::Dialect &d = db.dialect();
    Params params{{QStringLiteral("pr_currency"), true},
                  {QStringLiteral("pr_rd"), c.param(QStringLiteral("rub_digits")).toInt()},
                  {QStringLiteral("pr_vd"), c.param(QStringLiteral("val_digits")).toInt()}};
    const QString currencySide = QStringLiteral("ROUND(CAST(COALESCE(SCL_PRIC.VALT_PRICE, 0) AS NUMERIC), :pr_vd)");
    // Starts from the rounded currency side: 12.346 at 90 with 2 digits is 12.35 * 90 = 1111.50,
    // where the unrounded figure would give 1111.14.
    const QString roubleSide = QStringLiteral("ROUND(CAST(:pr_rate * %1 AS NUMERIC), :pr_rd)").arg(currencySide);
    // EXISTS in place of a join, with SCL_PRIC spelled out, lets the same clause serve both the
    // SELECT and the UPDATE.
    QString where = QStringLiteral(" WHERE SCL_PRIC.ID_SCLAD IN (%1) AND EXISTS (SELECT 1 FROM SCL_ARTC a"
                                   " WHERE a.COD_ARTIC = SCL_PRIC.COD_ARTIC AND a.ID_SCLAD = SCL_PRIC.ID_SCLAD"
                                   " AND a.PRIZN_VALT = :pr_currency AND %2 = :pr_code)")
                        .arg(recalcWarehouses(c, params), d.upper(d.trim(QStringLiteral("a.COD_VALT"))));
    // The test is on the rounded value, so 0.004 at 2 digits counts as 0 and is skipped; without
    // the flag such rows get RUB_PRICE 0.
    if (c.param(QStringLiteral("val_not_zero")).toBool())
        where += QStringLiteral(" AND %1 <> 0").arg(currencySide);
    return recalcWrite(c, params,
                       QStringLiteral("SELECT SCL_PRIC.ID, %1, %2 FROM SCL_PRIC").arg(currencySide, roubleSide) + where +
                           QStringLiteral(" ORDER BY SCL_PRIC.ID"),
                       {QStringLiteral("ID"), QStringLiteral("VALT"), QStringLiteral("RUB"), QStringLiteral("RATE")},
                       QStringLiteral("UPDATE SCL_PRIC SET RUB_PRICE = %1").arg(roubleSide) + where);
}

} // namespace

void RegisterPriceRecalcProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_RECALC_VALT_PRICES"), &recalcValtPrices);
    registry.registerProcedure(QStringLiteral("I_RECALC_EXTRA_PRICES"), &recalcExtraPrices);
}

} // namespace srv
