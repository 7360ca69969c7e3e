/*
 * Adds, changes, deletes, renames and copies rows of SCL_CMPL for callers that reach these
 * functions by name through the registry. Here a kit is simply the set of rows sharing one
 * NAMECOMPL, and a single row is addressed by kit name, article and warehouse together. Each
 * procedure checks the login's right before it looks anything up or writes. A name given by adding
 * or renaming is cut to the column's length first, so that what is compared is what gets stored.
 */
#include "server/goods/KitProcedures.h"

#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlCondition.h"

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

void requireKitRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("corr_scl_cmpl")))
        throw mrl::Error(QStringLiteral("Изменение комплектов товаров Вам запрещено"));
}

QString kitText(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toString();
}

// The longest kit name the column holds, as the catalogue tells it; 70 when the catalogue gives no
// positive length, so that a zero never cuts a name to nothing.
int nameLength(Database &db)
{
    const int length = db.catalogue().columnMaxLength(QStringLiteral("SCL_CMPL"), QStringLiteral("NAMECOMPL"));
    return length > 0 ? length : 70;
}

// " AND ID_SCLAD IN (...)" for the warehouses of "str_id", or nothing.
QString warehouseClause(Database &db, const ProcContext &c, Params &params)
{
    const QList<int> ids = ParseWarehouseIds(kitText(c, "str_id"));
    if (ids.isEmpty())
        return {};
    QVariantList values;
    for (int id : ids)
        values << id;
    return mrl::db::SqlCondition::in(QStringLiteral("ID_SCLAD"), values, QStringLiteral("kit_sclad"))
        .andClause(db.dialect(), params);
}

// A kit can have many rows, so the first one found is enough; an invalid scalar means no row came
// back. No warehouse is named: a name in use anywhere counts.
bool nameTaken(Database &db, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM SCL_CMPL WHERE NAMECOMPL = :n ") + db.dialect().limit(1), {{"n", name}})
        .isValid();
}

ProcResult withOutput(const char *name, const QVariant &value)
{
    ProcResult r;
    r.setOutput(QLatin1String(name), value);
    return r;
}

// dbo.I_KIT_ADD_GOODS: a row of the goods with no quantity; added 0 when the kit has it.
ProcResult iKitAddGoods(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    // Trimmed and cut before the lookup below, since the lookup and the insert must see the same
    // name; an uncut one would miss the row stored earlier under its shortened form.
    const QString kit = kitText(c, "kit").trimmed().left(nameLength(db));
    if (kit.isEmpty())
        return withOutput("added", 0);
    const Params key{{"n", kit}, {"a", kitText(c, "artic")}, {"s", c.param(QStringLiteral("id_sclad")).toInt()}};
    if (db.scalar(QStringLiteral("SELECT 1 FROM SCL_CMPL WHERE NAMECOMPL = :n AND ARTICTOVAR = :a AND ID_SCLAD = :s"), key)
            .isValid())
        return withOutput("added", 0);
    db.exec(QStringLiteral("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD) VALUES (:n, :a, NULL, :s)"), key);
    return withOutput("added", 1);
}

// dbo.I_KIT_SET_ROW: the quantity and warehouse of a row.
ProcResult iKitSetRow(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    // The row is found by old_sclad and moved to id_sclad, so a caller changing only the quantity
    // passes the same warehouse in both. The kit name must come as stored: nothing trims or cuts
    // it here.
    db.exec(QStringLiteral("UPDATE SCL_CMPL SET KOLCHTOVAR = :q, ID_SCLAD = :s"
                           " WHERE NAMECOMPL = :n AND ARTICTOVAR = :a AND ID_SCLAD = :old_s"),
            {{"q", c.param(QStringLiteral("kolch"))},
             {"s", c.param(QStringLiteral("id_sclad")).toInt()},
             {"n", kitText(c, "kit")},
             {"a", kitText(c, "artic")},
             {"old_s", c.param(QStringLiteral("old_sclad")).toInt()}});
    return {};
}

// dbo.I_KIT_DEL_ROW: one row.
ProcResult iKitDelRow(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    db.exec(QStringLiteral("DELETE FROM SCL_CMPL WHERE NAMECOMPL = :n AND ARTICTOVAR = :a AND ID_SCLAD = :s"),
            {{"n", kitText(c, "kit")}, {"a", kitText(c, "artic")}, {"s", c.param(QStringLiteral("id_sclad")).toInt()}});
    return {};
}

// dbo.I_KIT_DELETE: every row of the kit in the warehouses.
ProcResult iKitDelete(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    Params params{{"n", kitText(c, "kit")}};
    // Runs before the DELETE is issued because it also puts the warehouse ids into params.
    const QString where = warehouseClause(db, c, params);
    return withOutput("rows", db.exec(QStringLiteral("DELETE FROM SCL_CMPL WHERE NAMECOMPL = :n") + where, params));
}

// dbo.I_KIT_RENAME: the kit's rows in the warehouses under the new name (cut
// to the column); nothing for a name equal to the old one ignoring case, a
// refusal for a name another kit holds in any warehouse.
ProcResult iKitRename(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    const QString oldName = kitText(c, "n_old");
    const QString name = kitText(c, "n_new").trimmed().left(nameLength(db));
    // Comes before nameTaken, which would otherwise find the kit itself and refuse an unchanged
    // name as a duplicate.
    if (name.isEmpty() || name.compare(oldName, Qt::CaseInsensitive) == 0)
        return withOutput("rows", 0);
    if (nameTaken(db, name))
        throw mrl::Error(QStringLiteral("Такое название комплекта товаров \"%1\" уже есть, повторное имя комплекта невозможно!")
                             .arg(name));
    Params params{{"n_new", name}, {"n_old", oldName}};
    const QString where = warehouseClause(db, c, params);
    // Only rows of the chosen warehouses move: with ",3," a kit held in warehouses 3 and 7 keeps
    // its old name in 7, and from then on the two are separate kits.
    return withOutput("rows",
                      db.exec(QStringLiteral("UPDATE SCL_CMPL SET NAMECOMPL = :n_new WHERE NAMECOMPL = :n_old") + where, params));
}

// dbo.I_KIT_COPY: every row of the kit (all warehouses) under a free name.
ProcResult iKitCopy(ProcContext &c)
{
    Database &db = c.db();
    requireKitRight(db);
    const QString kit = kitText(c, "kit");
    const QString name = KitCopyName(kit, nameLength(db), [&db](const QString &n) { return nameTaken(db, n); });
    db.exec(QStringLiteral("INSERT INTO SCL_CMPL (NAMECOMPL, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD)"
                           " SELECT :new_name, ARTICTOVAR, KOLCHTOVAR, ID_SCLAD FROM SCL_CMPL WHERE NAMECOMPL = :old_name"),
            {{"new_name", name}, {"old_name", kit}});
    return withOutput("new_name", name);
}

} // namespace

// Tries names in three stages until one is free: more "#", then one "&", then "&" with a number.
// For "Набор" in a column of 7 characters: "Набор#", "Набор##", then, as a third "#" would make 8,
// "Набор&", "Набор&2", "Набор&3".
QString KitCopyName(const QString &name, int length, const std::function<bool(const QString &)> &taken)
{
    // Shortens the base and not the suffix, so the mark that makes the name differ survives:
    // "Подарочный" in 10 characters gives "Подарочны#".
    auto fit = [length](const QString &base, const QString &suffix) {
        return base.left(std::max(0, int(length - suffix.size()))) + suffix;
    };
    // A name of 30 characters or more goes on from its characters 21 to 30 plus "#", 11 in all.
    QString candidate = name.trimmed().size() >= 30 ? name.mid(20, 10) + u'#' : fit(name, QStringLiteral("#"));
    bool ampersand = false;
    while (taken(candidate)) {
        if (!ampersand) {
            candidate += u'#';
            if (candidate.trimmed().size() >= 30 || candidate.size() > length) {
                candidate = fit(name, QStringLiteral("&"));
                ampersand = true;
            }
            // Back to the loop's test, since the new candidate, ending in "#" or "&", has not been
            // checked yet.
            continue;
        }
        // "&" taken too: number it until a name is free.
        for (int n = 2;; ++n) {
            candidate = fit(name, QStringLiteral("&%1").arg(n));
            if (!taken(candidate))
                return candidate;
        }
    }
    return candidate;
}

void RegisterKitProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_KIT_ADD_GOODS"), &iKitAddGoods);
    registry.registerProcedure(QStringLiteral("I_KIT_SET_ROW"), &iKitSetRow);
    registry.registerProcedure(QStringLiteral("I_KIT_DEL_ROW"), &iKitDelRow);
    registry.registerProcedure(QStringLiteral("I_KIT_DELETE"), &iKitDelete);
    registry.registerProcedure(QStringLiteral("I_KIT_RENAME"), &iKitRename);
    registry.registerProcedure(QStringLiteral("I_KIT_COPY"), &iKitCopy);
}

} // namespace srv
