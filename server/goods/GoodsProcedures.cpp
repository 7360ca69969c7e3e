/*
 * Saves, renames, copies and deletes article rows and the rows of other tables that hang on an
 * article code, as procedures called by name through the registry. A handler reads its parameters,
 * makes its checks and then writes, the card's saves through shared helpers: one column table
 * decides which parameters become assignments, and two tables of code columns drive renames and
 * deletes. Refusals come back as a return value where the caller can react to them, and as a
 * thrown error otherwise. Warehouse rows must be changed before the rows shared by all warehouses,
 * because the shared helpers first look whether SCL_ARTC still holds the old code.
 */
#include "server/goods/GoodsProcedures.h"
#include "server/goods/ExtraPriceProcedures.h"

#include "server/goods/ArticleAudit.h"
#include "server/goods/ExtraPriceRule.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"
#include "server/security/UserIdentity.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDate>

#include <cmath>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// Quantities are doubles, so a difference such as 0.1 + 0.2 - 0.3, about 5.6e-17, has to count as
// zero.
constexpr double QtyEps = 1e-9;

// The columns of SCL_ARTC the card sends, by the name of their parameter
// (the same but for letter case). Own: kept per warehouse, so a save over
// several warehouses writes them in the card's warehouse only.
struct ArticleColumn {
    const char *name;
    bool own;
};
// A card save writes only the parameters named here. COD_ARTIC, ID_SCLAD, KON_KOLCH and REZ_KOLCH
// must stay out, since insertArticle adds them itself and would name them twice.
// ImportableGoodsColumn answers from the same list, so a new entry opens the column to that check
// too.
const ArticleColumn ArticleColumns[] = {
    {"NAME_ARTIC", false}, {"EDIN_IZMER", false}, {"NGROUP_TVR", false}, {"NGROUP_TV2", false},
    {"NGROUP_TV3", false}, {"NGROUP_TV4", false}, {"NGROUP_TV5", false}, {"NGROUP_TV6", false},
    {"NACH_KOLCH", true},  {"CENA_ARTIC", false}, {"CENA_BZNAL", false}, {"PRIZN_VALT", false},
    {"CENA_VALT", false},  {"CENA_V_BZN", false}, {"COD_VALT", false},   {"UCHET_CENA", true},
    {"UCHET_VALT", true},  {"PRICE_LIST", false}, {"NDS_ARTIC", false},  {"NDS_TORGN", false},
    {"VES_EDINIC", false}, {"EDN_V_UPAK", false}, {"MIN_PARTIA", false}, {"DLINA_ART", false},
    {"SHIRIN_ART", false}, {"VYSOTA_ART", false}, {"RAZM_IZMER", false}, {"SCHET_ART", false},
    {"DOP1_ARTIC", false}, {"DOP2_ARTIC", false}, {"UCHET_0_C", true},   {"UCHET_0_VL", true},
    {"NAL1_ART", false},   {"NAL2_ART", false},   {"FIX_NACEN", false},  {"COEF_BZNAL", false},
    {"DOP3_ARTIC", false}, {"OKDP_ARTIC", false}, {"MIN_TVRZAP", false}, {"MAX_TVRZAP", false},
    {"BALL1", false},      {"BALL2", false},      {"BALL3", false},      {"BALL4", false},
    {"BALL5", false},      {"DEPARTAM", false},   {"NAL_PROD", false},   {"TIP_TOVR", false},
};
// Columns of ALL_ARTC, which has one row per code: a change made from one warehouse's card shows
// in every warehouse.
const char *const CommonColumns[] = {"COUNTRY", "S25", "S50", "S100", "S200", "S250", "S255", "DATE1", "DATE2"};

// Tables whose rows carry an article code per warehouse: a code change
// renames them warehouse by warehouse.
struct CodeColumn {
    const char *table;
    const char *column;
};
// Each table here needs an ID_SCLAD column, which the rename and delete statements name. SCL_ARTC
// is in the list, so the loops over it rename or delete the article row itself as well.
const CodeColumn WarehouseCodeColumns[] = {
    {"SCL_ARTC", "COD_ARTIC"},  {"SCL_MOVE", "NAME_PREDM"}, {"SCL_ARCM", "NAME_PREDM"}, {"SCL_PMOV", "NAME_PREDM"},
    {"SCL_SROK", "ARTICUL"},    {"SCL_PRIC", "COD_ARTIC"},  {"SCL_AMEM", "ARTICUL"},    {"SCL_NR", "RN_Artic"},
    {"SCL_NS", "SC_Artic"},
};
// Rows of the code whatever the warehouse: they follow the last warehouse.
const CodeColumn SharedCodeColumns[] = {{"ALL_ARTC", "COD_ARTIC"}, {"SCL_CODE", "ARTIC"}, {"ArtcPropValues", "COD_ARTIC"}};

// The text is not trimmed; callers trim where blanks must not count.
QString text(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toString();
}

// Text that is no number gives 0 without an error, so a caller that must tell the two apart has to
// use toInt with its flag.
int integer(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toInt();
}

bool exists(Database &db, const QString &sql, const Params &params)
{
    return db.scalar(sql, params).isValid();
}

// The whole list is read before it is returned, so callers can change the same tables while they
// walk it.
QList<int> intsOf(Database &db, const QString &sql, const Params &params)
{
    mrl::db::Query q(db, sql);
    q.bindAll(params);
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// The warehouses of @all_scl around Sclad, Sclad first.
QList<int> scopeOf(Database &db, int sclad, int allScl)
{
    // 0 is the given warehouse alone, 1 to 3 every warehouse of SCLAD_R, and 4 and 5 the
    // warehouses of the same group. With warehouses 3, 5, 7 and 9, sclad 7 and allScl 1 give 7, 3,
    // 5, 9.
    if (allScl < 0 || allScl > 5)
        throw mrl::Error(QStringLiteral("Неизвестная область складов %1").arg(allScl));
    QList<int> ids{sclad};
    if (allScl == 0)
        return ids;
    // A warehouse whose ptrScladGroup is NULL joins to nothing, not even to itself; the list then
    // holds only sclad, put in above.
    const QString sql =
        allScl <= 3 ? QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD")
                    : QStringLiteral("SELECT S.ID_SCLAD FROM SCLAD_R S JOIN SCLAD_R C ON C.ptrScladGroup = S.ptrScladGroup"
                                     " WHERE C.ID_SCLAD = :sclad ORDER BY S.ID_SCLAD");
    for (int id : intsOf(db, sql, {{"sclad", sclad}}))
        if (!ids.contains(id))
            ids << id;
    return ids;
}

// The warehouses of Ids that carry Code.
QList<int> holdingCode(Database &db, const QList<int> &ids, const QString &code)
{
    // Keeps the order of ids, so a list that starts with the card's warehouse still does if that
    // warehouse has the code.
    QList<int> out;
    for (int id : ids)
        if (exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :id"),
                   {{"code", code}, {"id", id}}))
            out << id;
    return out;
}

bool codeTakenIn(Database &db, const QList<int> &ids, const QString &code)
{
    return !holdingCode(db, ids, code).isEmpty();
}

// Column = :Column for every card column the call passes (own ones only
// when Own), and the parameters to bind.
struct Assignments {
    // Each column binds the parameter of the same name. The parameters may hold more than the
    // columns, as when updateArticle is given an extra expression with a bind of its own.
    QStringList columns;
    Params params;
};

Assignments articleValues(const ProcContext &c, bool own)
{
    Assignments a;
    for (const ArticleColumn &col : ArticleColumns) {
        const QString name = QLatin1String(col.name);
        // A column the call does not pass is left out and so keeps its stored value, while one
        // passed as NULL is written as NULL. The names put into the SQL text come from the table,
        // not from the call.
        if ((col.own && !own) || !c.hasParam(name))
            continue;
        a.columns << name;
        a.params.insert(name, c.param(name));
    }
    return a;
}

void upsertCommonFields(ProcContext &c, const QString &code)
{
    QStringList columns;
    Params params{{QStringLiteral("COD_ARTIC"), code}};
    for (const char *name : CommonColumns) {
        const QString column = QLatin1String(name);
        if (!c.hasParam(column))
            continue;
        columns << column;
        params.insert(column, c.param(column));
    }
    // Runs even when the call passes none of the common columns; the upsert then names the key
    // alone.
    c.db().exec(c.db().dialect().upsert(QStringLiteral("ALL_ARTC"), {QStringLiteral("COD_ARTIC")}, columns), params);
}

void insertArticle(Database &db, const Assignments &values, const QString &code, int sclad, double opening)
{
    QStringList columns = values.columns;
    Params params = values.params;
    // Both balances start at the opening quantity, as a new article has no movements yet.
    // NACH_KOLCH itself arrives in values, and only when those were built with own set.
    columns << QStringLiteral("COD_ARTIC") << QStringLiteral("ID_SCLAD") << QStringLiteral("KON_KOLCH")
            << QStringLiteral("REZ_KOLCH");
    params.insert(QStringLiteral("COD_ARTIC"), code);
    params.insert(QStringLiteral("ID_SCLAD"), sclad);
    params.insert(QStringLiteral("KON_KOLCH"), opening);
    params.insert(QStringLiteral("REZ_KOLCH"), opening);
    QStringList binds;
    for (const QString &col : columns)
        binds << QLatin1Char(':') + col;
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                         binds.join(QStringLiteral(", "))),
            params);
    NoteArticleSaved(db, code, sclad, true);
}

void updateArticle(Database &db, const Assignments &values, const QString &code, int sclad, const QString &extra = {})
{
    QStringList sets;
    // The code is never among these columns: a new code goes through renameInWarehouse, which
    // changes the other tables along with it.
    for (const QString &col : values.columns)
        sets << col + QStringLiteral(" = :") + col;
    // An SQL assignment taken as written; its binds must already be in values.params.
    if (!extra.isEmpty())
        sets << extra;
    // With nothing to set, the row stays untouched and no save is noted for the audit.
    if (sets.isEmpty())
        return;
    // The key binds carry a prefix of their own so that they cannot meet a bind named after a
    // column.
    Params params = values.params;
    params.insert(QStringLiteral("key_code"), code);
    params.insert(QStringLiteral("key_sclad"), sclad);
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :key_code AND ID_SCLAD = :key_sclad")
                .arg(sets.join(QStringLiteral(", "))),
            params);
    NoteArticleSaved(db, code, sclad, false);
}

// Renames the code in the rows of warehouse Sclad, then, once no
// warehouse keeps the old code, in the rows of the code itself (where the
// new code has rows of its own already, the old ones go).
void renameInWarehouse(Database &db, const QString &from, const QString &to, int sclad)
{
    // Does not look whether the new code is free in the warehouse: callers check that first.
    for (const CodeColumn &t : WarehouseCodeColumns)
        db.exec(QStringLiteral("UPDATE %1 SET %2 = :to WHERE %2 = :from AND ID_SCLAD = :sclad")
                    .arg(QLatin1String(t.table), QLatin1String(t.column)),
                {{"to", to}, {"from", from}, {"sclad", sclad}});
    RenameArticleAudit(db, from, to, sclad);
}

void renameShared(Database &db, const QString &from, const QString &to)
{
    // Has to run after the warehouse renames. Called earlier, it would still find the old code in
    // SCL_ARTC and return without doing anything.
    if (exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :from"), {{"from", from}}))
        return;
    for (const CodeColumn &t : SharedCodeColumns) {
        const QString table = QLatin1String(t.table);
        const QString column = QLatin1String(t.column);
        const Params p{{"to", to}, {"from", from}};
        // Decided table by table. If ALL_ARTC already has a row for the new code and SCL_CODE has
        // none, the old ALL_ARTC row is deleted while the old SCL_CODE rows are renamed.
        if (exists(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :to").arg(table, column), p))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :from").arg(table, column), p);
        else
            db.exec(QStringLiteral("UPDATE %1 SET %2 = :to WHERE %2 = :from").arg(table, column), p);
    }
}

void deleteSharedIfUnused(Database &db, const QString &code)
{
    // Must follow the delete of the SCL_ARTC row, or that row would keep the shared ones alive.
    if (exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :code"), {{"code", code}}))
        return;
    for (const CodeColumn &t : SharedCodeColumns)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :code").arg(QLatin1String(t.table), QLatin1String(t.column)),
                {{"code", code}});
}

// What a number means belongs to the procedure: 1 is a name already taken when a card is saved,
// but an article still in use when one is deleted.
ProcResult withResult(int value)
{
    ProcResult r;
    r.returnValue = value;
    return r;
}

// Another article of the warehouse carries the name.
bool nameTaken(Database &db, const QString &name, int sclad, const QString &ownCode)
{
    // The article's own code is left out, so saving it under an unchanged name is no clash.
    return exists(db,
                  QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE ID_SCLAD = :sclad AND NAME_ARTIC = :name"
                                 " AND COD_ARTIC <> :own"),
                  {{"sclad", sclad}, {"name", name}, {"own", ownCode}});
}

// A row of Code outside the warehouse Sclad (within Ids when given) with a
// supplier other than Supplier.
bool otherSupplier(Database &db, const QString &code, int sclad, const QString &supplier, const QList<int> &ids = {})
{
    // In SQL a NULL compared with <> is never true, so COALESCE turns a missing supplier into a
    // value that can differ from the given one.
    mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD <> :sclad"
                                        " AND COALESCE(DOP2_ARTIC, :none) <> :supplier"));
    q.bindAll({{"code", code}, {"sclad", sclad}, {"none", QStringLiteral("")}, {"supplier", supplier}});
    q.exec();
    // An empty ids means no limit, not no warehouse; a caller must not pass an empty list to say
    // that nothing is to be searched.
    while (q.next())
        if (ids.isEmpty() || ids.contains(q.value(0).toInt()))
            return true;
    return false;
}

// dbo.I_GET_TOVAR_INFO
ProcResult iGetTovarInfo(ProcContext &c)
{
    Database &db = c.db();
    // The LEFT JOINs keep an article that has no common row or no known goods type; the join to
    // SCLAD_R does need the warehouse's row. The inner query takes the latest rate of the
    // article's currency, and 0 stands in when there is none.
    mrl::db::Query q(
        db, QStringLiteral(
                "SELECT A.*, L.COUNTRY, L.S25, L.S50, L.S100, L.S200, L.S250, L.S255, L.DATE1, L.DATE2,"
                " COALESCE(T.SHOW_OSTATOK, :yes) AS SHOW_OSTATOK, S.N_2,"
                " COALESCE((SELECT R.VALCOTIR FROM COTIRVAL R WHERE R.CODVALUT = A.COD_VALT AND R.DATECOTIR ="
                " (SELECT MAX(R2.DATECOTIR) FROM COTIRVAL R2 WHERE R2.CODVALUT = A.COD_VALT AND R2.DATECOTIR < :tomorrow)),"
                " 0) AS VALCOTIR"
                " FROM SCL_ARTC A JOIN SCLAD_R S ON S.ID_SCLAD = A.ID_SCLAD"
                " LEFT JOIN ALL_ARTC L ON L.COD_ARTIC = A.COD_ARTIC"
                " LEFT JOIN TIP_TOVR T ON T.SIGNIFIC = A.TIP_TOVR"
                " WHERE A.COD_ARTIC = :artic AND A.ID_SCLAD = :sclad"));
    // The bound is the start of tomorrow and the comparison is strict, so a rate stamped at any
    // time today still counts and a later one does not.
    q.bindAll({{"yes", true},
               {"tomorrow", QDate::currentDate().addDays(1).startOfDay()},
               {"artic", text(c, "artic")},
               {"sclad", integer(c, "sclad")}});
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    return r;
}

// dbo.INSERT_TOVAR
ProcResult insertTovar(ProcContext &c)
{
    Database &db = c.db();
    const QString code = text(c, "COD_ARTIC").trimmed();
    const int sclad = integer(c, "ID_SCLAD");
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул товара"));
    const QList<int> scope = scopeOf(db, sclad, integer(c, "all_scl"));
    // The order of the checks decides which answer the caller gets when several apply: code taken
    // (2), name taken (1), other supplier (4). The last two can be passed over with skip_test and
    // skip_post; a taken code cannot.
    if (codeTakenIn(db, {sclad}, code))
        return withResult(2);
    if (!c.param(QStringLiteral("skip_test")).toBool() && nameTaken(db, text(c, "NAME_ARTIC"), sclad, code))
        return withResult(1);
    if (!c.param(QStringLiteral("skip_post")).toBool() && otherSupplier(db, code, sclad, text(c, "DOP2_ARTIC")))
        return withResult(4);

    const double opening = c.param(QStringLiteral("NACH_KOLCH")).toDouble();
    // Two workstations saving one new code: the second waits for the
    // first's row and is answered by the key.
    try {
        // The savepoint confines a failed insert. A database such as PostgreSQL refuses every
        // further statement after an error until it is rolled back, and here the call still has to
        // end normally with result 2.
        mrl::db::inSavepoint(db, QStringLiteral("insert_tovar"), [&] { insertArticle(db, articleValues(c, true), code, sclad, opening); });
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() != mrl::db::SqlError::Kind::UniqueKey)
            throw;
        return withResult(2);
    }
    // The other warehouses get the article without its own columns and with balances of 0. One
    // that already has the code is not touched, even if its data differ from the card's.
    const Assignments shared = articleValues(c, false);
    for (int id : scope)
        if (id != sclad && !codeTakenIn(db, {id}, code))
            insertArticle(db, shared, code, id, 0);
    upsertCommonFields(c, code);
    return withResult(0);
}

// dbo.I_UPDATE_TOVAR
ProcResult iUpdateTovar(ProcContext &c)
{
    Database &db = c.db();
    // Taken as sent, while the new code is trimmed: a stored code with outer blanks is still
    // found, and saving it counts as a rename.
    const QString oldCode = text(c, "old_artic");
    const int oldSclad = integer(c, "old_sclad");
    const QString code = text(c, "COD_ARTIC").trimmed();
    const int skipPost = integer(c, "skip_post");
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул товара"));

    // Read with the dialect's row lock, because the difference worked out below is right only
    // while nobody else changes the opening quantity.
    const QVariant stored =
        db.scalar(QStringLiteral("SELECT NACH_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad") +
                      db.dialect().forUpdate(),
                  {{"code", oldCode}, {"sclad", oldSclad}});
    if (!stored.isValid())
        return withResult(-1);

    const bool renamed = code != oldCode;
    // Cut to the warehouses that hold the old code, so an update never adds the article to a
    // warehouse, as insertTovar does. The row found above keeps oldSclad in the list, which is
    // therefore never empty.
    QList<int> scope = holdingCode(db, scopeOf(db, oldSclad, integer(c, "all_scl")), oldCode);
    if (renamed && codeTakenIn(db, scope, code))
        return withResult(2);
    if (!c.param(QStringLiteral("skip_test")).toBool() && nameTaken(db, text(c, "NAME_ARTIC"), oldSclad, oldCode))
        return withResult(1);
    const QString supplier = text(c, "DOP2_ARTIC");
    // Only 0 stops the save here. The search stays within the scope, whereas insertTovar looks at
    // every warehouse.
    if (skipPost == 0 && otherSupplier(db, oldCode, oldSclad, supplier, scope))
        return withResult(4);

    // The balances move by the change of the opening quantity, which keeps the effect of all
    // movements: with the opening going from 10 to 12, a balance of 7 becomes 9. A call without
    // NACH_KOLCH leaves them alone.
    double delta = 0;
    if (c.hasParam(QStringLiteral("NACH_KOLCH")))
        delta = c.param(QStringLiteral("NACH_KOLCH")).toDouble() - stored.toDouble();
    Assignments own = articleValues(c, true);
    // Bound even when nothing changed, because the expression below always names it; a difference
    // below QtyEps is written as a plain 0.
    own.params.insert(QStringLiteral("delta"), std::abs(delta) < QtyEps ? 0.0 : delta);
    // Keyed by the old code, so this has to come before the rename.
    updateArticle(db, own, oldCode, oldSclad,
                  QStringLiteral("KON_KOLCH = KON_KOLCH + :delta, REZ_KOLCH = REZ_KOLCH + :delta"));

    const Assignments shared = articleValues(c, false);
    for (int id : scope) {
        if (id == oldSclad)
            continue;
        if (skipPost == 1 && otherSupplier(db, oldCode, oldSclad, supplier, {id})) {
            scope.removeOne(id);
            continue;
        }
        updateArticle(db, shared, oldCode, id);
    }
    if (renamed) {
        for (int id : scope)
            renameInWarehouse(db, oldCode, code, id);
        // After the loop, when SCL_ARTC shows whether any warehouse still keeps the old code.
        renameShared(db, oldCode, code);
    }
    // Must follow renameShared. Written earlier, the row of the new code would already exist, and
    // renameShared would then delete the old common row instead of renaming it, losing the common
    // columns this call did not pass.
    upsertCommonFields(c, code);

    // Warehouses outside the scope keep their own copy of the article: the
    // card may offer to spread the change to them.
    const QList<int> all = intsOf(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = :code"),
                                  {{"code", code}});
    // Result 3 tells of a save that has been made, not of a refusal.
    for (int id : all)
        if (!scope.contains(id))
            return withResult(3);
    return withResult(0);
}

// dbo.I_UG_PRICES
ProcResult iUgPrices(ProcContext &c)
{
    Database &db = c.db();
    const QString code = text(c, "cod_artic").trimmed();
    const int sclad = integer(c, "id_sclad");
    QStringList columns;
    // UCHET_CENA and UCHET_VALT are kept per warehouse when a card is saved, but this copy takes
    // them along. The quantities are in neither list, so stock is not touched.
    if (c.param(QStringLiteral("upd_prices")).toBool())
        columns << QStringLiteral("CENA_ARTIC") << QStringLiteral("CENA_BZNAL") << QStringLiteral("CENA_VALT")
                << QStringLiteral("CENA_V_BZN") << QStringLiteral("UCHET_CENA") << QStringLiteral("UCHET_VALT")
                << QStringLiteral("PRIZN_VALT") << QStringLiteral("COD_VALT") << QStringLiteral("NDS_ARTIC")
                << QStringLiteral("COEF_BZNAL") << QStringLiteral("FIX_NACEN");
    if (c.param(QStringLiteral("upd_names")).toBool())
        columns << QStringLiteral("NAME_ARTIC") << QStringLiteral("DOP2_ARTIC");
    // With neither flag set there is nothing to select, and the statement below would have no
    // columns.
    if (columns.isEmpty())
        return {};
    mrl::db::Query src(db, QStringLiteral("SELECT %1 FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad")
                               .arg(columns.join(QStringLiteral(", "))));
    src.bindAll({{"code", code}, {"sclad", sclad}});
    src.exec();
    if (!src.next())
        return {};
    Assignments values;
    values.columns = columns;
    // The select list was joined from columns, so field i is the value of columns[i].
    for (int i = 0; i < columns.size(); ++i)
        values.params.insert(columns[i], src.value(i));
    // Ends the read before further statements run on the same connection.
    src.finish();
    // A warehouse without a group spreads to all warehouses here, whereas scopeOf with 4 or 5
    // would keep to that warehouse alone.
    const QString group = QStringLiteral(
        "SELECT S.ID_SCLAD FROM SCLAD_R S, SCLAD_R C WHERE C.ID_SCLAD = :sclad"
        " AND (C.ptrScladGroup IS NULL OR S.ptrScladGroup = C.ptrScladGroup)");
    for (int id : holdingCode(db, intsOf(db, group, {{"sclad", sclad}}), code))
        if (id != sclad)
            updateArticle(db, values, code, id);
    return {};
}

// dbo.I_SHOW_DOP_PRICES
ProcResult iShowDopPrices(ProcContext &c)
{
    // ID as the second sort key gives several prices of one kind a steady order.
    mrl::db::Query q(c.db(), QStringLiteral("SELECT COD_ARTIC, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE, RUB_PRICE,"
                                            " VALT_PRICE, DATE_PRICE, ID_SCLAD, ID FROM SCL_PRIC"
                                            " WHERE COD_ARTIC = :artic AND ID_SCLAD = :sclad ORDER BY NAME_PRICE, ID"));
    q.bindAll({{"artic", text(c, "artic")}, {"sclad", integer(c, "sclad")}});
    q.exec();
    ProcResult r;
    r.resultSets.push_back(mrl::db::ResultTable::fromQuery(q));
    return r;
}

// dbo.I_APPEND_PRICENAME
ProcResult iAppendPriceName(ProcContext &c)
{
    const QString name = text(c, "new_name").trimmed();
    // The upsert has a key and no other columns, so a name already listed is no error and nothing
    // about it changes. A blank name is passed over in silence.
    if (!name.isEmpty())
        c.db().exec(c.db().dialect().upsert(QStringLiteral("PRIZ_PRC"), {QStringLiteral("SIGNIFIC")}, {}),
                    {{"SIGNIFIC", name}});
    return {};
}

// dbo.I_COPY_DOP_PRICES: a new article copied from another takes the
// other's extra prices; a row with a positive coefficient derives its price
// of the calculation currency from the new article's price.
ProcResult iCopyDopPrices(ProcContext &c)
{
    Database &db = c.db();
    if (!MayChangeExtraPrices([&db](const char *right) { return ConnectionLoginAllows(db, QLatin1String(right)); }))
        throw mrl::Error(ExtraPricesDenied());
    const QString code = text(c, "code").trimmed();
    const QString source = text(c, "src").trimmed();
    if (code.isEmpty() || source.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул товара"));
    // Gives a value that tests false when the price is refused, with why() ending the message. The
    // check comes before the insert, so no price is derived from a refused number.
    const mrl::db::CheckedNumber price = mrl::db::OutsideMoney(c.param(QStringLiteral("price")), mrl::db::Sign::NotNegative);
    if (!price)
        throw mrl::Error(QStringLiteral("Цена товара «%1» %2").arg(text(c, "price"), price.why()));
    // 0 is a proper number of decimals, so the flag is needed to tell it from text that is no
    // number and would also read as 0.
    bool digitsOk = false;
    const int digits = c.param(QStringLiteral("dec")).toInt(&digitsOk);
    if (!digitsOk || digits < 0 || digits > 4)
        throw mrl::Error(QStringLiteral("Неверное число знаков цены «%1»").arg(text(c, "dec")));
    const bool currency = c.param(QStringLiteral("currency")).toBool();
    // Example: coefficient 1.2 and price 99.99 make 119.988, which two decimals turn into 119.99.
    // A coefficient of 0 or NULL falls to ELSE and keeps the source row's amount. The cast matters
    // on PostgreSQL, whose ROUND with a number of digits takes only NUMERIC.
    const QString derived = QStringLiteral("CASE WHEN COEF_PRICE > 0 THEN ROUND(CAST(COEF_PRICE * :price AS NUMERIC), :dec)"
                                           " ELSE %1 END");
    // Only the price of the calculation currency is derived; the other is copied as it stands, the
    // same split as in ApplyPriceCoefficient.
    const QString rub = currency ? QStringLiteral("RUB_PRICE") : derived.arg(QStringLiteral("RUB_PRICE"));
    const QString valt = currency ? derived.arg(QStringLiteral("VALT_PRICE")) : QStringLiteral("VALT_PRICE");
    // ID is not in the column list, so the source's ids are not carried over. Nothing here removes
    // prices the new article already has: the copied rows are added to them.
    db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, COEF_PRICE, CONTRACT,"
                           " DATE_PRICE, RUB_PRICE, VALT_PRICE) SELECT :code, :sclad, NAME_PRICE, N_USER, COEF_PRICE,"
                           " CONTRACT, DATE_PRICE, %1, %2 FROM SCL_PRIC WHERE COD_ARTIC = :src AND ID_SCLAD = :srcsclad")
                .arg(rub, valt),
            {{"code", code},
             {"sclad", integer(c, "sclad")},
             {"price", price.value},
             {"dec", digits},
             {"src", source},
             {"srcsclad", integer(c, "srcsclad")}});
    return {};
}

// dbo.I_SET_GOODS_NOTE: a document line's note into its article's goods
// rows (DOP1_ARTIC or DOP3_ARTIC), in the line's warehouse, in every
// warehouse the login sees (scope bit 1) or in every warehouse (bit 2);
// only for a login that may correct goods.
ProcResult iSetGoodsNote(ProcContext &c)
{
    Database &db = c.db();
    if (!ConnectionLoginAllows(db, QStringLiteral("CorrTovar")))
        throw mrl::Error(QStringLiteral("Коррекция Справочника товаров Вам запрещена"));
    const QString column = text(c, "column").toUpper();
    // A column name cannot be bound and goes into the SQL text, so just these two are let through.
    // Upper-casing above makes letter case irrelevant, and the message shows at most 32 characters
    // of a refused name.
    if (column != QLatin1String("DOP1_ARTIC") && column != QLatin1String("DOP3_ARTIC"))
        throw mrl::Error(QStringLiteral("Поле «%1» Справочника товаров не заполняется из документа").arg(column.left(32)));
    const QString code = text(c, "artic");
    if (code.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул товара"));
    const int scope = integer(c, "scope");
    Params params{{"t", text(c, "text")}, {"a", code}};
    QString sql = QStringLiteral("UPDATE SCL_ARTC SET %1 = :t WHERE COD_ARTIC = :a").arg(column);
    // Bit 1 is tested first, so scope 3 still keeps to the warehouses the login sees. Bit 2 alone
    // adds no condition, and with neither bit the line's warehouse is the limit.
    if (scope & 1) {
        // The call receives params to add the binds of its condition; an empty condition means
        // there is nothing to narrow.
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), params);
        if (!visible.isEmpty())
            sql += QStringLiteral(" AND ") + visible;
    } else if (!(scope & 2)) {
        sql += QStringLiteral(" AND ID_SCLAD = :s");
        params.insert(QStringLiteral("s"), integer(c, "sclad"));
    }
    db.exec(sql, params);
    return {};
}

// dbo.I_DELETE_TOVAR
ProcResult iDeleteTovar(ProcContext &c)
{
    Database &db = c.db();
    const Params key{{"code", text(c, "artic").trimmed()}, {"sclad", integer(c, "sclad")}};
    // The row is read with the dialect's lock, so the checks that follow and the deletes speak of
    // the same row.
    const QVariant opening = db.scalar(
        QStringLiteral("SELECT NACH_KOLCH FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad") + db.dialect().forUpdate(),
        key);
    if (!opening.isValid())
        return withResult(-1);
    // An opening quantity blocks the delete even if no document line names the article.
    if (std::abs(opening.toDouble()) > QtyEps)
        return withResult(1);
    // These tables are in WarehouseCodeColumns too, so without this check the loop below would
    // delete document lines along with the article.
    for (const char *lines : {"SCL_MOVE", "SCL_ARCM", "SCL_PMOV"})
        if (exists(db,
                   QStringLiteral("SELECT 1 FROM %1 WHERE NAME_PREDM = :code AND ID_SCLAD = :sclad")
                       .arg(QLatin1String(lines)),
                   key))
            return withResult(1);
    for (const CodeColumn &t : WarehouseCodeColumns)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :code AND ID_SCLAD = :sclad")
                    .arg(QLatin1String(t.table), QLatin1String(t.column)),
                key);
    DeleteArticleAudit(db, key.value(QStringLiteral("code")).toString(), key.value(QStringLiteral("sclad")).toInt());
    // Last, once the article row is gone: the common data go only with the last warehouse that had
    // the code.
    deleteSharedIfUnused(db, key.value(QStringLiteral("code")).toString());
    return withResult(0);
}

// dbo.I_UPD_ARTICUL
ProcResult iUpdArticul(ProcContext &c)
{
    Database &db = c.db();
    const QString to = text(c, "a").trimmed();
    const QString from = text(c, "o");
    // A blank or unchanged code ends the call quietly, with no error.
    if (to.isEmpty() || to == from)
        return {};
    // Looks in every warehouse, unlike iUpdateTovar, which looks only in its scope, since this
    // rename runs over every warehouse that holds the old code.
    if (exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :to"), {{"to", to}}))
        return withResult(2);
    // Locks all rows of the old code at once and has the complete list before the first rename
    // changes SCL_ARTC.
    for (int id : intsOf(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_ARTC WHERE COD_ARTIC = :from") + db.dialect().forUpdate(),
                         {{"from", from}}))
        renameInWarehouse(db, from, to, id);
    renameShared(db, from, to);
    return {};
}

// dbo.B_UPDATE_TOVAR: the article of one warehouse takes a new code in
// every table that keys it by code and warehouse, all in the call's
// transaction; a code the warehouse already holds is refused.
ProcResult bUpdateTovar(ProcContext &c)
{
    Database &db = c.db();
    const QString to = text(c, "COD_ARTIC").trimmed();
    const QString from = text(c, "old_artic");
    const int sclad = integer(c, "ID_SCLAD");
    if (to.isEmpty())
        throw mrl::Error(QStringLiteral("Не указан артикул товара"));
    // A length of exactly 20 passes. The check runs before any row is read or renamed.
    if (to.size() > 20)
        throw mrl::Error(QStringLiteral("Артикул \"%1\" длиннее 20 символов").arg(to));
    // The article stays in its warehouse: moving it is no rename.
    if (integer(c, "old_sclad") != sclad)
        throw mrl::Error(QStringLiteral("Артикул переименовывается только в своем складе"));
    Params visible;
    // An empty condition means no limit for this user; otherwise the warehouse must be found among
    // the visible ones.
    const QString mayChange = VisibleWarehouseCondition(db, CurrentUserId(db), QStringLiteral("ID_SCLAD"), visible);
    if (!mayChange.isEmpty()) {
        // The condition has already put its own binds into visible, so this one gets a distinct
        // name.
        visible.insert(QStringLiteral("sclad_own"), sclad);
        if (!exists(db, QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :sclad_own AND ") + mayChange, visible))
            throw mrl::Error(QStringLiteral("Нет доступа к складу %1").arg(sclad));
    }
    const Params key{{"code", from}, {"sclad", sclad}};
    if (!exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :code AND ID_SCLAD = :sclad") + db.dialect().forUpdate(),
                key))
        throw mrl::Error(QStringLiteral("Товар \"%1\" не найден на складе %2").arg(from).arg(sclad));
    // Comes after the checks, so an unchanged code still reports a missing article or a warehouse
    // the user cannot reach.
    if (to == from)
        return {};
    // Only this warehouse counts: the code may well exist in another one, and the article then
    // joins it under that code.
    if (exists(db, QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :to AND ID_SCLAD = :sclad"),
               {{"to", to}, {"sclad", sclad}}))
        throw mrl::Error(QStringLiteral("Артикул \"%1\" уже есть на складе %2").arg(to).arg(sclad));
    renameInWarehouse(db, from, to, sclad);
    // The common rows follow only if this was the last warehouse with the old code; otherwise they
    // stay with the warehouses that keep it.
    renameShared(db, from, to);
    return {};
}

// The goods rows of the login's chosen warehouses with a start quantity 0
// that nothing names, with their prices: both deletes or neither.
ProcResult deleteUnusedGoods(ProcContext &c)
{
    Database &db = c.db();
    RequireConnectionLoginRight(db, QStringLiteral("ndelete0_artc"));
    const bool all = c.param(QStringLiteral("all")).toBool();
    QVariantList ids;
    // One entry that is no whole number refuses the call instead of being skipped, and the list is
    // read this way even when all is set.
    for (const QVariant &v : c.param(QStringLiteral("sclads")).toList()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный код склада: \"%1\"").arg(v.toString()));
        ids << n;
    }
    ProcResult out;
    // Set before the early return, so the caller finds a count on that path too.
    out.setOutput(QStringLiteral("rows"), 0);
    // An empty choice means no warehouse. Without this test it would produce an empty IN list
    // below.
    if (!all && ids.isEmpty())
        return out;
    Params params;
    // The chosen warehouses, never beyond those the login sees.
    QString chosen;
    // {col} stands for the warehouse column, so one condition with one set of binds serves every
    // table: for warehouses 3 and 5 it reads {col} in (:sclad0, :sclad1).
    if (!all) {
        QStringList names;
        for (int i = 0; i < ids.size(); ++i) {
            names << QStringLiteral(":sclad%1").arg(i);
            params.insert(QStringLiteral("sclad%1").arg(i), ids[i]);
        }
        chosen = QStringLiteral(" and {col} in (%1)").arg(names.join(QStringLiteral(", ")));
    }
    // Added also when all is set, so all reaches no further than the warehouses the login sees.
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("{col}"), params);
    if (!visible.isEmpty())
        chosen += QStringLiteral(" and ") + visible;
    // Works on a copy, because replace changes the string in place and the pattern is needed
    // again.
    const auto w = [&](const QString &column) { return QString(chosen).replace(QStringLiteral("{col}"), column); };
    // Not used by a kit, a document line, an archived line or a lot.
    const auto unused = [&](const QString &article) {
        return QStringLiteral(" and not exists (select 1 from SCL_CMPL C where C.ARTICTOVAR = %1").arg(article) +
               w(QStringLiteral("C.ID_SCLAD")) +
               QStringLiteral(") and not exists (select 1 from SCL_MOVE M where M.NAME_PREDM = %1").arg(article) +
               w(QStringLiteral("M.ID_SCLAD")) +
               QStringLiteral(") and not exists (select 1 from SCL_ARCM R where R.NAME_PREDM = %1").arg(article) +
               w(QStringLiteral("R.ID_SCLAD")) +
               QStringLiteral(") and not exists (select 1 from SCL_SROK S where S.ARTICUL = %1").arg(article) +
               w(QStringLiteral("S.ID_SCLAD")) + QStringLiteral(")");
    };
    // Prices go first, because they are found through their SCL_ARTC row; after the second delete
    // that row would be gone and its prices would stay behind. A NULL start quantity is not equal
    // to 0, so such goods are kept.
    db.exec(QStringLiteral("delete from SCL_PRIC where exists (select 1 from SCL_ARTC A where A.NACH_KOLCH = 0") +
                w(QStringLiteral("A.ID_SCLAD")) +
                QStringLiteral(" and A.COD_ARTIC = SCL_PRIC.COD_ARTIC and A.ID_SCLAD = SCL_PRIC.ID_SCLAD)") +
                unused(QStringLiteral("SCL_PRIC.COD_ARTIC")),
            params);
    // The count is of goods rows alone; deleted prices are not in it.
    out.setOutput(QStringLiteral("rows"),
                  db.exec(QStringLiteral("delete from SCL_ARTC where NACH_KOLCH = 0") +
                              w(QStringLiteral("SCL_ARTC.ID_SCLAD")) + unused(QStringLiteral("SCL_ARTC.COD_ARTIC")),
                          params));
    return out;
}

} // namespace

bool ImportableGoodsColumn(const QString &column)
{
    // The opening quantity is held back although it is a card column, since a change to it has to
    // move KON_KOLCH and REZ_KOLCH as well, as iUpdateTovar does.
    if (column.compare(QLatin1String("NACH_KOLCH"), Qt::CaseInsensitive) == 0)
        return false;
    for (const ArticleColumn &c : ArticleColumns)
        if (column.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool GoodsCommonColumn(const QString &column)
{
    // A match means that the value belongs to ALL_ARTC, where it is stored by code without a
    // warehouse.
    for (const char *c : CommonColumns)
        if (column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<int> ArticleWarehouseScope(Database &db, int sclad, int allScl)
{
    // Gives other code the same list the card's saves use, sclad first; an allScl outside 0 to 5
    // throws.
    return scopeOf(db, sclad, allScl);
}

void RegisterGoodsProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_TOVAR_INFO"), &iGetTovarInfo);
    registry.registerProcedure(QStringLiteral("INSERT_TOVAR"), &insertTovar);
    registry.registerProcedure(QStringLiteral("I_UPDATE_TOVAR"), &iUpdateTovar);
    registry.registerProcedure(QStringLiteral("I_UG_PRICES"), &iUgPrices);
    registry.registerProcedure(QStringLiteral("I_SHOW_DOP_PRICES"), &iShowDopPrices);
    registry.registerProcedure(QStringLiteral("I_APPEND_PRICENAME"), &iAppendPriceName);
    registry.registerProcedure(QStringLiteral("I_COPY_DOP_PRICES"), &iCopyDopPrices);
    registry.registerProcedure(QStringLiteral("I_DELETE_TOVAR"), &iDeleteTovar);
    registry.registerProcedure(QStringLiteral("I_SET_GOODS_NOTE"), &iSetGoodsNote);
    registry.registerProcedure(QStringLiteral("I_UPD_ARTICUL"), &iUpdArticul);
    registry.registerProcedure(QStringLiteral("B_UPDATE_TOVAR"), &bUpdateTovar);
    registry.registerProcedure(QStringLiteral("I_DELETE_UNUSED_GOODS"), &deleteUnusedGoods);
    // One call of this function registers the extra price procedures as well, so they need no
    // separate registration.
    RegisterExtraPriceProcedures(registry);
}

} // namespace srv
