/*
 * Counts how much material a set of warehouses holds, both as loose stock and as the components
 * already built into products. A kit is the SCL_CMPL rows sharing NAMECOMPL and warehouse: the
 * product has a positive quantity, its components negative ones. The calculation runs in steps
 * that depend on each other: signed warehouses go into one temporary table, semi-finished amounts
 * derived from them into a second, and the final query reads both. The totals then become display
 * rows, with headers when sub-groups are wanted. The group list at the end supplies ids for the
 * subtraction option.
 */
#include "tvrx_cs/reports/model/KitMaterials.h"
#include "tvrx_cs/reports/model/ReportTempTables.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

namespace tvrx {

namespace {

using mrl::db::Database;
using mrl::db::Params;

// The groups that hold products made by kits (finished, semi-finished), as
// a condition on Alias's group; an unnamed kind has no goods.
QString kitMaterialsProductGroups(const TKitMaterialsOptions &o, const QString &alias, Params &params)
{
    // Only the names that appear in the returned text are bound here, so the caller must pass the
    // same Params it later binds to that query.
    QStringList tests;
    if (!o.finished.isEmpty()) {
        tests << alias + QStringLiteral(".NGROUP_TVR = :km_got");
        params.insert(QStringLiteral("km_got"), o.finished);
    }
    if (!o.semiFinished.isEmpty()) {
        tests << alias + QStringLiteral(".NGROUP_TVR = :km_pol");
        params.insert(QStringLiteral("km_pol"), o.semiFinished);
    }
    // The parentheses matter because callers append this after AND; a bare OR would let
    // semi-finished rows bypass the other conditions.
    return tests.isEmpty() ? QStringLiteral("1 = 0") : QStringLiteral("(") + tests.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// Zero is a class of its own: 3.5 gives 1, -2 gives -1 and 0 gives 0.
int kitMaterialsSign(double v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// Throws when the material group is blank. If multiProductKits comes back filled, rows is empty
// because nothing was counted, so check it first.
TKitMaterials LoadKitMaterials(const Database &dbIn, const TKitMaterialsOptions &in)
{
    TKitMaterialsOptions o = in;
    o.finished = o.finished.trimmed();
    o.semiFinished = o.semiFinished.trimmed();
    o.materials = o.materials.trimmed();
    if (o.materials.isEmpty())
        throw mrl::Error(QString::fromUtf8(KitMaterialsNoGroupText));
    Database db = dbIn;
    TReportTempTables temp(db, {QStringLiteral("kastor_part"), QStringLiteral("kastor_semi")});

    // Every warehouse of the report with the sign of its part: the chosen
    // ones add, those of the subtraction group take away.
    Params params;
    QString parts = QStringLiteral("SELECT ID_SCLAD, 1 AS SGN FROM SCLAD_R");
    if (!o.allWarehouses) {
        QVariantList ids;
        for (int id : o.warehouses)
            ids << id;
        parts += QStringLiteral(" WHERE ")
            + mrl::db::SqlCondition::in(QStringLiteral("ID_SCLAD"), ids, QStringLiteral("km_sclad")).render(db.dialect(), params);
    }
    // A warehouse that is both chosen and in the subtraction group gets two rows, +1 and -1, and
    // its amounts cancel out in the final sums. Group 0 means no subtraction.
    if (o.subtractGroup != 0) {
        parts += QStringLiteral(" UNION ALL SELECT ID_SCLAD, -1 AS SGN FROM SCLAD_R WHERE PTRSCLADGROUP = :km_group");
        params.insert(QStringLiteral("km_group"), o.subtractGroup);
    }
    temp.fill("kastor_part", parts, params);
    const QString part = temp.name("kastor_part"), semi = temp.name("kastor_semi");

    TKitMaterials out;
    // A kit with two products has no one product stock to count from.
    {
        Params p;
        // The warehouse test uses IN, not a join: a warehouse listed with both signs would
        // otherwise double COUNT(*) and report a kit with one product.
        const QString sql = QStringLiteral("SELECT DISTINCT k.NAMECOMPL FROM (SELECT c.NAMECOMPL, c.ID_SCLAD FROM SCL_CMPL c"
                                           " JOIN SCL_ARTC a ON a.COD_ARTIC = c.ARTICTOVAR AND a.ID_SCLAD = c.ID_SCLAD"
                                           " WHERE c.KOLCHTOVAR > 0 AND c.ID_SCLAD IN (SELECT ID_SCLAD FROM %1) AND %2"
                                           " GROUP BY c.NAMECOMPL, c.ID_SCLAD HAVING COUNT(*) > 1) k ORDER BY k.NAMECOMPL")
                                .arg(part, kitMaterialsProductGroups(o, QStringLiteral("a"), p));
        mrl::db::Query q(db, sql);
        q.bindAll(p);
        q.exec();
        while (q.next())
            out.multiProductKits << q.value(0).toString();
        if (!out.multiProductKits.isEmpty())
            return out;
    }

    // The semi-finished amounts inside the stock of finished products, per
    // semi-finished article, warehouse and part (the sign applied later, once).
    {
        Params p{{QStringLiteral("km_got"), o.finished}, {QStringLiteral("km_pol"), o.semiFinished}};
        // Components per unit of product, times the product's stock: a kit making 2 pieces from 6
        // semi-finished ones, with 10 pieces in stock, gives 6 * 10 / 2 = 30. SGN is only carried
        // along as a grouping key. Both group names stay in the text even when one is empty, so
        // both are bound.
        temp.fill("kastor_semi",
                  QStringLiteral("SELECT w.SGN, c.ID_SCLAD, c.ARTICTOVAR AS COD_ARTIC,"
                                 " SUM(-c.KOLCHTOVAR * COALESCE(pa.KON_KOLCH, 0) / g.KOLCHTOVAR) AS QTY"
                                 " FROM %1 w"
                                 " JOIN SCL_CMPL c ON c.ID_SCLAD = w.ID_SCLAD AND c.KOLCHTOVAR < 0"
                                 " JOIN SCL_ARTC ca ON ca.COD_ARTIC = c.ARTICTOVAR AND ca.ID_SCLAD = c.ID_SCLAD AND ca.NGROUP_TVR = :km_pol"
                                 " JOIN SCL_CMPL g ON g.NAMECOMPL = c.NAMECOMPL AND g.ID_SCLAD = c.ID_SCLAD AND g.KOLCHTOVAR > 0"
                                 " JOIN SCL_ARTC pa ON pa.COD_ARTIC = g.ARTICTOVAR AND pa.ID_SCLAD = g.ID_SCLAD AND pa.NGROUP_TVR = :km_got"
                                 "%2 GROUP BY w.SGN, c.ID_SCLAD, c.ARTICTOVAR")
                      .arg(part, o.finished.isEmpty() || o.semiFinished.isEmpty() ? QStringLiteral(" WHERE 1 = 0") : QString()),
                  p);
    }

    // The materials: inside those semi-finished amounts, inside the stock of
    // finished and semi-finished products, and their own stock.
    Params p{{QStringLiteral("km_mat"), o.materials}};
    // Relies on an alias g for the kit's product row, which both queries that append this fragment
    // define.
    const QString material = QStringLiteral(" JOIN SCL_CMPL m ON m.NAMECOMPL = g.NAMECOMPL AND m.ID_SCLAD = g.ID_SCLAD AND m.KOLCHTOVAR < 0"
                                            " JOIN SCL_ARTC ma ON ma.COD_ARTIC = m.ARTICTOVAR AND ma.ID_SCLAD = m.ID_SCLAD"
                                            " AND ma.NGROUP_TVR = :km_mat");
    // Continuing the example, if a kit makes 4 semi-finished pieces from 8 of a material, the 30
    // found above hold 8 * 30 / 4 = 60 of it, negated for a subtracted warehouse. Building this
    // text also adds the product group names to p, so p may be bound only afterwards.
    const QString rows =
        QStringLiteral("SELECT COALESCE(ma.NGROUP_TV2, '') AS SUBGROUP, s.SGN * -m.KOLCHTOVAR * s.QTY / g.KOLCHTOVAR AS QTY,"
                       " m.ARTICTOVAR AS COD_ARTIC, ma.NAME_ARTIC FROM %1 s"
                       " JOIN SCL_CMPL g ON g.ARTICTOVAR = s.COD_ARTIC AND g.ID_SCLAD = s.ID_SCLAD AND g.KOLCHTOVAR > 0")
            .arg(semi)
        + material
        + QStringLiteral(" UNION ALL SELECT COALESCE(ma.NGROUP_TV2, ''), w.SGN * -m.KOLCHTOVAR * COALESCE(pa.KON_KOLCH, 0) / g.KOLCHTOVAR,"
                         " m.ARTICTOVAR, ma.NAME_ARTIC FROM %1 w"
                         " JOIN SCL_CMPL g ON g.ID_SCLAD = w.ID_SCLAD AND g.KOLCHTOVAR > 0"
                         " JOIN SCL_ARTC pa ON pa.COD_ARTIC = g.ARTICTOVAR AND pa.ID_SCLAD = g.ID_SCLAD AND %2")
              .arg(part, kitMaterialsProductGroups(o, QStringLiteral("pa"), p))
        + material
        + QStringLiteral(" UNION ALL SELECT COALESCE(ma.NGROUP_TV2, ''), w.SGN * COALESCE(ma.KON_KOLCH, 0), ma.COD_ARTIC, ma.NAME_ARTIC"
                         " FROM %1 w JOIN SCL_ARTC ma ON ma.ID_SCLAD = w.ID_SCLAD AND ma.NGROUP_TVR = :km_mat")
              .arg(part);
    // Sorting by KOLICH within a sub-group keeps equal signs together, negative first, then zero,
    // then positive; the section headers below depend on that.
    const QString sql = o.bySubgroup
        ? QStringLiteral("SELECT SUBGROUP, SUM(QTY) AS KOLICH, COD_ARTIC, NAME_ARTIC FROM (%1) r"
                         " GROUP BY SUBGROUP, NAME_ARTIC, COD_ARTIC ORDER BY SUBGROUP, KOLICH, NAME_ARTIC, COD_ARTIC")
              .arg(rows)
        : QStringLiteral("SELECT '' AS SUBGROUP, SUM(QTY) AS KOLICH, COD_ARTIC, NAME_ARTIC FROM (%1) r"
                         " GROUP BY NAME_ARTIC, COD_ARTIC ORDER BY NAME_ARTIC, COD_ARTIC")
              .arg(rows);
    mrl::db::Query q(db, sql);
    q.bindAll(p);
    q.exec();
    bool first = true;
    QString lastSubgroup;
    int lastSign = 0;
    while (q.next()) {
        const QString subgroup = q.value(0).toString();
        const double qty = q.value(1).toDouble();
        if (o.bySubgroup) {
            // A section per sub-group and sign of the quantity, each under its header.
            const int sign = kitMaterialsSign(qty);
            // The first flag is needed because an empty sub-group with a zero total equals the
            // starting values and would otherwise get no header.
            if (first || subgroup != lastSubgroup || sign != lastSign) {
                if (!first)
                    out.rows.append({QStringLiteral(" "), {}, subgroup, {}});
                // The sub-group is substituted last, so a percent mark in its name is not taken
                // for a placeholder.
                out.rows.append({QStringLiteral("Подгруппа %1\"%2\"").arg(sign).arg(subgroup), {}, subgroup, {}});
            }
            first = false;
            lastSubgroup = subgroup;
            lastSign = sign;
        }
        out.rows.append({q.value(3).toString(), q.value(2).toString(), subgroup, qty});
    }
    return out;
}

// The list starts with an unnamed entry of id 0, the value LoadKitMaterials takes as no
// subtraction, so it is never empty.
QList<TWarehouseGroup> LoadWarehouseGroups(const Database &dbIn)
{
    Database db = dbIn;
    mrl::db::Query q(db, QStringLiteral("SELECT grpID, grpDescr FROM ScladGroup ORDER BY grpDescr, grpID"));
    q.exec();
    QList<TWarehouseGroup> out{{0, QString()}};
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

} // namespace tvrx
