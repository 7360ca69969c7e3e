/*
 * Implements the stored-procedure style calls that edit the report catalogue: folders
 * (FR_REPTREE), reports (FR_REPORTS), call-place menus (FR_MENU) and the denials on menu items
 * (FR_DENIED). RegisterCatalogueProcedures binds each handler to a call name. A handler first
 * checks the connection's right, then reads its parameters, checks that the rows it refers to
 * exist, and writes; a failed check leaves by exception with a text for the user. Code that hands
 * out ids or reorders a tree first builds a CatalogueIds, whose locked counter row makes such
 * calls on the same table wait for one another. After new ids are taken, store() must run before
 * the handler returns.
 */
#include "server/reports/CatalogueProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Refusal texts are kept as UTF-8 bytes and decoded in catalogueRefuse, so this file has to stay
// saved in UTF-8.
const char kMissingReport[] = "Указан код несуществующего отчета";
const char kMissingNode[] = "Указан код несуществующего узла";
const char kMissingItem[] = "Указан код несуществующего пункта меню";
const char kOnlyIntoSubmenu[] = "Пункт меню можно перенести только в подменю";

// Ends the call with a message for the user. Since it does not return, callers go straight on to
// use the row they have just checked, without an else branch.
[[noreturn]] void catalogueRefuse(const char *text)
{
    throw mrl::Error(QString::fromUtf8(text));
}

// Called first in every handler, before parameters are looked at, so a login without the right
// learns nothing about which ids exist.
void requireCatalogueRight(Database &db)
{
    if (!ConnectionLoginAllows(db, QStringLiteral("NFastRepSet")))
        catalogueRefuse("Настройка отчетов Вам запрещена");
}

// A NULL or non-numeric parameter comes out as 0, because QVariant::toInt falls back to 0. The
// existence checks that follow then decide whether 0 is acceptable.
int catalogueInt(const ProcContext &c, const char *name)
{
    return c.param(QLatin1String(name)).toInt();
}

// A parent given as NULL or 0: the top level.
QVariant catalogueParent(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    // Both spellings of the top level become a null QVariant, which is later bound as SQL NULL.
    // The handlers therefore test isNull() and do not compare with 0.
    return v.isNull() || v.toInt() == 0 ? QVariant() : QVariant(v.toInt());
}

// The usual answer of handlers that create a row. frMenuStep also uses it, with 0 meaning that
// nothing was exchanged.
ProcResult catalogueWithId(int id)
{
    ProcResult r;
    r.setOutput(QStringLiteral("id"), id);
    return r;
}

// Fresh ids of Table's Column from its counter row, which stays locked to
// the end of the call. The stored ids bound it from below too, for rows
// written before the counter was (an older database, the demo).
class CatalogueIds {
public:
    // The counter's name is "TABLE.COLUMN", for example FR_MENU.IDITEM, so each id column has its
    // own row and its own lock. Merely constructing the object takes the lock, which is why the
    // move handlers create one without taking an id.
    CatalogueIds(Database &db, const QString &table, const QString &column)
        : m_db(db), m_name(table + u'.' + column)
    {
        // Makes sure the counter row exists before it is selected for update: a select that finds
        // no row would lock nothing.
        m_db.exec(m_db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}),
                  {{"CNT_NAME", m_name}});
        // The counter remembers ids whose rows are gone. If id 7 was the highest and has been
        // deleted, MAX gives 6 but the counter still holds 7, so the next id is 8 and 7 is not
        // reused.
        const int counted = m_db.scalar(QStringLiteral("SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n")
                                            + m_db.dialect().forUpdate(),
                                        {{"n", m_name}})
                                .toInt();
        // Read after the lock is held, so another holder of the same counter cannot be adding rows
        // meanwhile. An empty table gives NULL, which reads as 0, and with a fresh counter the
        // first id is then 1.
        const int stored = m_db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toInt();
        // The larger value wins: with the counter at 5 and a stored maximum of 9, take() returns
        // 10.
        m_last = m_stored = std::max(counted, stored);
    }
    // Advances in memory without touching the database, so a long copy costs one counter update at
    // the end. The ids are not recorded in the counter row until store() runs.
    int take() { return ++m_last; }
    // Writes the last id taken back to the counter row.
    void store()
    {
        // Skips the update when no id was taken since construction or the last store().
        if (m_last != m_stored)
            m_db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"),
                      {{"v", m_last}, {"n", m_name}});
        m_stored = m_last;
    }

private:
    Database &m_db;
    QString m_name;
    int m_last = 0;
    // The value of m_last at construction or at the last store(). It can be higher than what the
    // counter row holds when the starting point came from MAX.
    int m_stored = 0;
};

// Ids and lock for the whole of FR_MENU, shared by all call places. Menu handlers that assign
// NUMORD create this before they ask for the order.
CatalogueIds menuIds(Database &db)
{
    return CatalogueIds(db, QStringLiteral("FR_MENU"), QStringLiteral("IDITEM"));
}

// The next NUMORD of a level of Place (Parent NULL: the top), asked under
// the menu's counter lock.
int nextMenuOrder(Database &db, int place, const QVariant &parent)
{
    // COALESCE lets one condition serve both cases, since IDUPITEM = NULL would match no row. An
    // empty level gives 1; a level numbered 1, 2, 5 gives 6, so gaps are not filled.
    return db.scalar(QStringLiteral("SELECT COALESCE(MAX(NUMORD), 0) + 1 FROM FR_MENU"
                                    " WHERE IDPLACE = :p AND COALESCE(IDUPITEM, 0) = :u"),
                     {{"p", place}, {"u", parent.isNull() ? 0 : parent.toInt()}})
        .toInt();
}

// Name checked against Column's length before anything is written.
QString catalogueName(Database &db, const QString &table, const QString &column, const QString &name)
{
    // A length of 0 or less switches the check off. Otherwise a name of exactly the column's
    // length passes and one character more is refused, counted in QString's UTF-16 units.
    const int length = db.catalogue().columnMaxLength(table, column);
    if (length > 0 && name.size() > length)
        throw mrl::Error(QStringLiteral("Наименование длиннее %1 символов").arg(length));
    return name;
}

// A menu name made from a report's or folder's: "-" would make a separator.
QString menuNameOf(const QString &name)
{
    // Used wherever a name reaches FR_MENU from a report, a folder or a rename, so that the name
    // "-" stays reserved for separators.
    return name == QLatin1String("-") ? QStringLiteral("_") : name;
}

// One FR_MENU row. The table has no column for the kind of item, so it is derived: a report id
// makes it a report item, the name "-" without a report a separator, and anything else without a
// report a submenu.
struct MenuRow {
    int place = 0;
    QVariant parent;
    QString name;
    QVariant report;
    bool isSubmenu() const { return report.isNull() && name != QLatin1String("-"); }
};

// Doubles as the existence check for a menu item: frMenuDelete and frSetDenied call it just for
// its refusal and drop the result.
MenuRow readMenuRow(Database &db, int id)
{
    Query q(db, QStringLiteral("SELECT IDPLACE, IDUPITEM, NMITEM, IDREPORT FROM FR_MENU WHERE IDITEM = :id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (!q.next())
        catalogueRefuse(kMissingItem);
    MenuRow row;
    row.place = q.value(0).toInt();
    // NULL is turned into an invalid QVariant, so later isNull() tests do not depend on how the
    // driver represents a typed NULL.
    row.parent = q.isNull(1) ? QVariant() : q.value(1);
    row.name = q.value(2).toString();
    row.report = q.isNull(3) ? QVariant() : q.value(3);
    return row;
}

void requirePlace(Database &db, int place)
{
    // Relies on scalar() giving an invalid QVariant when no row matched; the selected 1 carries no
    // meaning of its own. requireNode works the same way.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM FR_CALLPLACE WHERE IDPLACE = :p"), {{"p", place}}).isValid())
        catalogueRefuse("Указан код несуществующего места вызова");
}

// The parent of a new or moved item: the top of Place or a submenu of it.
void requireMenuParent(Database &db, int place, const QVariant &parent)
{
    // Checked even for the top level, where there is no parent row that could prove the place
    // exists.
    requirePlace(db, place);
    if (parent.isNull())
        return;
    const MenuRow row = readMenuRow(db, parent.toInt());
    // Keeps parent and child in the same call place, and keeps report items and separators from
    // getting children.
    if (row.place != place || !row.isSubmenu())
        catalogueRefuse(kOnlyIntoSubmenu);
}

// An id of 0 gets no special treatment here, so callers that accept the top level must skip this
// call for a null parent.
void requireNode(Database &db, int id)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM FR_REPTREE WHERE IDNODE = :id"), {{"id", id}}).isValid())
        catalogueRefuse(kMissingNode);
}

// The first column of the row Sql finds by :id (NULL reads as empty);
// Missing when there is none.
QString catalogueNameOf(Database &db, const QString &sql, int id, const char *missing)
{
    // Uses Query and not scalar(), so that a row with a NULL name (found, empty text) is told
    // apart from no row at all (refused).
    Query q(db, sql);
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (!q.next())
        catalogueRefuse(missing);
    return q.value(0).toString().trimmed();
}

// Also serves as the existence check for a report; frReportDelete, frReportSetData and frRename
// ignore the name it returns.
QString reportNameOf(Database &db, int id)
{
    return catalogueNameOf(db, QStringLiteral("SELECT NMREPORT FROM FR_REPORTS WHERE IDREPORT = :id"), id, kMissingReport);
}

// Writes one item with the next id. The caller has checked place and parent, supplies a free order
// number for the level, and calls ids.store() once after its last insert.
int insertMenuItem(Database &db, CatalogueIds &ids, int place, const QVariant &parent, const QString &name,
                   const QVariant &report, int order)
{
    const int id = ids.take();
    db.exec(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                           " VALUES (:id, :n, :r, :p, :u, :o)"),
            {{"id", id}, {"n", name}, {"r", report}, {"p", place}, {"u", parent}, {"o", order}});
    return id;
}

// Ids of the items below Root, parents before their children.
QList<int> menuSubtree(Database &db, int root)
{
    QList<int> all;
    // Walks breadth first, one query per parent. With 2 and 3 below root 1, and 4 below 2, the
    // result is 2, 3, 4; the root itself is left out. frMenuDelete depends on this order when it
    // reverses the list.
    QList<int> level{root};
    while (!level.isEmpty()) {
        QList<int> next;
        for (int parent : level) {
            Query q(db, QStringLiteral("SELECT IDITEM FROM FR_MENU WHERE IDUPITEM = :u"));
            q.bind(QStringLiteral("u"), parent);
            q.exec();
            while (q.next())
                next << q.value(0).toInt();
        }
        all += next;
        level = next;
    }
    return all;
}

// Whether Candidate lies in the folder subtree of Node (Node itself included).
bool nodeWithin(Database &db, int candidate, int node)
{
    // Climbs from Candidate towards the top. With 3 inside 2 inside 1, nodeWithin(3, 1) visits 3,
    // 2, 1 and is true, so 1 may not be moved into 3. The set of visited ids ends the walk if the
    // stored parents already form a loop.
    QSet<int> seen;
    QVariant at = candidate;
    while (!at.isNull() && !seen.contains(at.toInt())) {
        if (at.toInt() == node)
            return true;
        seen.insert(at.toInt());
        at = db.scalar(QStringLiteral("SELECT IDUPNODE FROM FR_REPTREE WHERE IDNODE = :id"), {{"id", at.toInt()}});
        if (!at.isValid())
            break;
    }
    return false;
}

// The same climb as nodeWithin, over FR_MENU and IDUPITEM; an item counts as lying within itself.
bool menuWithin(Database &db, int candidate, int item)
{
    QSet<int> seen;
    QVariant at = candidate;
    while (!at.isNull() && !seen.contains(at.toInt())) {
        if (at.toInt() == item)
            return true;
        seen.insert(at.toInt());
        at = db.scalar(QStringLiteral("SELECT IDUPITEM FROM FR_MENU WHERE IDITEM = :id"), {{"id", at.toInt()}});
        if (!at.isValid())
            break;
    }
    return false;
}

// Creates a folder under a fixed default name, which MRL_FR_RENAME can change later. The type is
// stored just as the caller passed it.
ProcResult frNodeNew(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const QVariant parent = catalogueParent(c, "parent");
    if (!parent.isNull())
        requireNode(db, parent.toInt());
    CatalogueIds ids(db, QStringLiteral("FR_REPTREE"), QStringLiteral("IDNODE"));
    const int id = ids.take();
    db.exec(QStringLiteral("INSERT INTO FR_REPTREE (IDNODE, NMNODE, IDUPNODE, IDTYPE) VALUES (:id, :n, :u, :t)"),
            {{"id", id}, {"n", QStringLiteral("Новый узел")}, {"u", parent}, {"t", catalogueInt(c, "type")}});
    // Must follow take() before returning: otherwise the counter lags behind, and the id could be
    // given out again once this row is deleted.
    ids.store();
    return catalogueWithId(id);
}

ProcResult frNodeMove(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    const QVariant target = catalogueParent(c, "target");
    // Two moves at once could each pass the loop check and make a loop together.
    CatalogueIds lock(db, QStringLiteral("FR_REPTREE"), QStringLiteral("IDNODE"));
    // Read after the lock is taken, so the parent compared below is not one that another move is
    // about to replace.
    Query q(db, QStringLiteral("SELECT IDUPNODE FROM FR_REPTREE WHERE IDNODE = :id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    if (!q.next())
        catalogueRefuse(kMissingNode);
    const QVariant parent = q.isNull(0) ? QVariant() : q.value(0);
    // Closes the result set before further statements run on the same connection.
    q.finish();
    if (!target.isNull()) {
        requireNode(db, target.toInt());
        // The target is the candidate here and the moved node the possible ancestor. Since a node
        // is within itself, a target equal to id is refused as well.
        if (nodeWithin(db, target.toInt(), id))
            catalogueRefuse("Узел нельзя перенести в самого себя или во вложенный в него узел");
    }
    // The top level needs its own test, because a null QVariant would read as 0 in the number
    // comparison. A move counts as pointless when both sides are the top or both are the same id.
    if ((parent.isNull() && target.isNull()) || (!parent.isNull() && !target.isNull() && parent.toInt() == target.toInt()))
        catalogueRefuse("Узел уже находится в этом узле");
    db.exec(QStringLiteral("UPDATE FR_REPTREE SET IDUPNODE = :u WHERE IDNODE = :id"), {{"u", target}, {"id", id}});
    return {};
}

ProcResult frNodeDelete(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    requireNode(db, id);
    // The leading space separates the limit clause from the :id it is appended to. One row is
    // enough to prove that the folder is not empty.
    const QString limit = QStringLiteral(" ") + db.dialect().limit(1);
    if (db.scalar(QStringLiteral("SELECT 1 FROM FR_REPTREE WHERE IDUPNODE = :id") + limit, {{"id", id}}).isValid())
        catalogueRefuse("Невозможно удалить узел, в котором есть вложенные узлы");
    if (db.scalar(QStringLiteral("SELECT 1 FROM FR_REPORTS WHERE IDNODE = :id") + limit, {{"id", id}}).isValid())
        catalogueRefuse("Невозможно удалить узел, в котором есть отчеты");
    // The checks above give an exact reason in the usual case; the foreign key is what decides in
    // the end. By then it is not known whether a folder or a report got in the way, so the text
    // names both. Other SQL errors pass through unchanged.
    try {
        db.exec(QStringLiteral("DELETE FROM FR_REPTREE WHERE IDNODE = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        // Something was put into it after the checks.
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            catalogueRefuse("Невозможно удалить узел, в котором есть вложенные узлы или отчеты");
        throw;
    }
    return {};
}

// A report has to lie in an existing folder: the parameter is read with catalogueInt, so there is
// no top-level case as there is for folders.
ProcResult frReportNew(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int folder = catalogueInt(c, "folder");
    requireNode(db, folder);
    CatalogueIds ids(db, QStringLiteral("FR_REPORTS"), QStringLiteral("IDREPORT"));
    const int id = ids.take();
    db.exec(QStringLiteral("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT, IDNODE) VALUES (:id, :n, :f)"),
            {{"id", id}, {"n", QStringLiteral("Новый отчет")}, {"f", folder}});
    ids.store();
    return catalogueWithId(id);
}

ProcResult frReportMove(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    const int folder = catalogueInt(c, "folder");
    // One value carries three answers: invalid means no such report, NULL a report without a
    // folder, and a number its present folder.
    const QVariant current = db.scalar(QStringLiteral("SELECT IDNODE FROM FR_REPORTS WHERE IDREPORT = :id"), {{"id", id}});
    if (!current.isValid())
        catalogueRefuse(kMissingReport);
    // Comes before requireNode so that the top level gets its own explanation and not the text
    // about a missing node.
    if (folder <= 0)
        catalogueRefuse("Отчет можно перенести только в папку");
    requireNode(db, folder);
    if (!current.isNull() && current.toInt() == folder)
        catalogueRefuse("Отчет уже находится в этом узле");
    db.exec(QStringLiteral("UPDATE FR_REPORTS SET IDNODE = :f WHERE IDREPORT = :id"), {{"f", folder}, {"id", id}});
    return {};
}

ProcResult frReportDelete(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    // Called for its refusal alone: deleting a row that does not exist would otherwise succeed
    // silently.
    reportNameOf(db, id);
    const char inMenu[] = "Невозможно удалить отчет, который используется в меню";
    if (db.scalar(QStringLiteral("SELECT 1 FROM FR_MENU WHERE IDREPORT = :id ") + db.dialect().limit(1), {{"id", id}})
            .isValid())
        catalogueRefuse(inMenu);
    // A menu item may be added between the check and the delete. The foreign key then refuses, and
    // the user sees the same text as from the check.
    try {
        db.exec(QStringLiteral("DELETE FROM FR_REPORTS WHERE IDREPORT = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            catalogueRefuse(inMenu);
        throw;
    }
    return {};
}

// Replaces the whole report body with the bytes given. Without the existence check, an unknown id
// would update no rows and still look like success.
ProcResult frReportSetData(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    reportNameOf(db, id);
    db.exec(QStringLiteral("UPDATE FR_REPORTS SET REPDATA = :d WHERE IDREPORT = :id"),
            {{"d", c.param(QStringLiteral("data")).toByteArray()}, {"id", id}});
    return {};
}

// One call for three tables, chosen by "kind". In each branch the length and existence checks come
// before the update.
ProcResult frRename(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const QString kind = c.param(QStringLiteral("kind")).toString();
    const int id = catalogueInt(c, "id");
    QString name = c.param(QStringLiteral("name")).toString();
    if (kind == QLatin1String("node")) {
        name = catalogueName(db, QStringLiteral("FR_REPTREE"), QStringLiteral("NMNODE"), name);
        requireNode(db, id);
        db.exec(QStringLiteral("UPDATE FR_REPTREE SET NMNODE = :n WHERE IDNODE = :id"), {{"n", name}, {"id", id}});
    } else if (kind == QLatin1String("report")) {
        name = catalogueName(db, QStringLiteral("FR_REPORTS"), QStringLiteral("NMREPORT"), name);
        reportNameOf(db, id);
        db.exec(QStringLiteral("UPDATE FR_REPORTS SET NMREPORT = :n WHERE IDREPORT = :id"), {{"n", name}, {"id", id}});
    } else if (kind == QLatin1String("item")) {
        // The replacement of "-" goes first, so an ordinary item cannot be turned into a separator
        // by renaming it.
        name = catalogueName(db, QStringLiteral("FR_MENU"), QStringLiteral("NMITEM"), menuNameOf(name));
        // A separator is known by its name alone; with any other name and no report it would count
        // as a submenu.
        if (readMenuRow(db, id).name == QLatin1String("-"))
            catalogueRefuse("Разделитель нельзя переименовать");
        db.exec(QStringLiteral("UPDATE FR_MENU SET NMITEM = :n WHERE IDITEM = :id"), {{"n", name}, {"id", id}});
    } else {
        // An unknown kind is a mistake of the calling program and not of the user, hence
        // InternalError instead of a refusal.
        throw mrl::InternalError(QStringLiteral("MRL_FR_RENAME: неизвестный вид %1").arg(kind));
    }
    return {};
}

ProcResult frMenuNew(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int place = catalogueInt(c, "place");
    const QVariant parent = catalogueParent(c, "parent");
    requireMenuParent(db, place, parent);
    // Created before nextMenuOrder is called, so two additions to the same level cannot both be
    // given the same NUMORD.
    CatalogueIds ids = menuIds(db);
    const bool separator = c.param(QStringLiteral("separator")).toBool();
    // Both kinds are inserted without a report; the name alone makes the row a separator or a
    // submenu.
    const int id = insertMenuItem(db, ids, place, parent,
                                  separator ? QStringLiteral("-") : QStringLiteral("Новое подменю"), QVariant(),
                                  nextMenuOrder(db, place, parent));
    ids.store();
    return catalogueWithId(id);
}

ProcResult frMenuAddReport(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int place = catalogueInt(c, "place");
    const QVariant parent = catalogueParent(c, "parent");
    requireMenuParent(db, place, parent);
    const int report = catalogueInt(c, "report");
    // Copies the report's present name into the menu. The item keeps its own NMITEM, which
    // frRename changes separately from NMREPORT.
    const QString name = menuNameOf(reportNameOf(db, report));
    CatalogueIds ids = menuIds(db);
    const int id = insertMenuItem(db, ids, place, parent, name, report, nextMenuOrder(db, place, parent));
    ids.store();
    return catalogueWithId(id);
}

// A submenu named after Folder under Parent, holding its reports by name,
// then its subfolders by name, each filled the same way.
int addFolderMenu(Database &db, CatalogueIds &ids, int place, const QVariant &parent, int folder, const QString &name,
                  int order, int depth)
{
    // The starting folder has depth 0, so 65 nested levels pass and the next is refused. This also
    // stops the recursion if the folder tree contains a loop.
    if (depth > 64)
        catalogueRefuse("Слишком глубокая вложенность узлов");
    const int submenu = insertMenuItem(db, ids, place, parent, menuNameOf(name), QVariant(), order);
    // Reports and subfolders share one numbering within the new submenu: two reports and one
    // subfolder get 1, 2 and 3.
    int next = 1;
    Query reports(db, QStringLiteral("SELECT IDREPORT, NMREPORT FROM FR_REPORTS WHERE IDNODE = :f ORDER BY NMREPORT"));
    reports.bind(QStringLiteral("f"), folder);
    reports.exec();
    // The rows are gathered first and inserted afterwards, so the inserts and the recursion do not
    // run while this result is still being read.
    QList<std::pair<int, QString>> rows;
    while (reports.next())
        rows.append({reports.value(0).toInt(), reports.value(1).toString().trimmed()});
    for (const auto &[report, reportName] : rows)
        insertMenuItem(db, ids, place, submenu, menuNameOf(reportName), report, next++);
    Query folders(db, QStringLiteral("SELECT IDNODE, NMNODE FROM FR_REPTREE WHERE IDUPNODE = :f ORDER BY NMNODE"));
    folders.bind(QStringLiteral("f"), folder);
    folders.exec();
    rows.clear();
    while (folders.next())
        rows.append({folders.value(0).toInt(), folders.value(1).toString()});
    // The same ids object goes down through the recursion; the counter row is written once, by
    // frMenuAddFolder.
    for (const auto &[sub, subName] : rows)
        addFolderMenu(db, ids, place, submenu, sub, subName, next++, depth + 1);
    return submenu;
}

ProcResult frMenuAddFolder(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int place = catalogueInt(c, "place");
    const QVariant parent = catalogueParent(c, "parent");
    requireMenuParent(db, place, parent);
    const int folder = catalogueInt(c, "folder");
    const QString name =
        catalogueNameOf(db, QStringLiteral("SELECT NMNODE FROM FR_REPTREE WHERE IDNODE = :id"), folder, kMissingNode);
    CatalogueIds ids = menuIds(db);
    // Builds the whole branch and returns the id of its top submenu, which goes to the end of the
    // chosen level.
    const int id = addFolderMenu(db, ids, place, parent, folder, name, nextMenuOrder(db, place, parent), 0);
    ids.store();
    return catalogueWithId(id);
}

ProcResult frMenuMove(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    const QVariant target = catalogueParent(c, "target");
    // Taken before the row is read: the loop check and the new NUMORD both rest on a menu that
    // other moves cannot change meanwhile.
    CatalogueIds lock = menuIds(db);
    const MenuRow row = readMenuRow(db, id);
    // The target is checked against the item's own place, so an item cannot be moved to another
    // call place here, and its descendants need no update.
    requireMenuParent(db, row.place, target);
    if (!target.isNull() && menuWithin(db, target.toInt(), id))
        catalogueRefuse("Пункт меню нельзя перенести в самого себя или в его подменю");
    // The first comparison is true when both are the top or neither is; the second then settles
    // which, without reading a null parent as 0.
    if (row.parent.isNull() == target.isNull() && (target.isNull() || row.parent.toInt() == target.toInt()))
        catalogueRefuse("Пункт меню уже находится в этом подменю");
    // The item goes to the end of the target level. Its old level keeps a gap, which does no harm,
    // because frMenuStep looks for the nearest number and not for order plus or minus one.
    db.exec(QStringLiteral("UPDATE FR_MENU SET IDUPITEM = :u, NUMORD = :o WHERE IDITEM = :id"),
            {{"u", target}, {"o", nextMenuOrder(db, row.place, target)}, {"id", id}});
    return {};
}

// Exchanges NUMORD with the nearest item of the same level above (Up) or below.
ProcResult frMenuStep(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    const bool up = c.param(QStringLiteral("up")).toBool();
    CatalogueIds lock = menuIds(db);
    const MenuRow row = readMenuRow(db, id);
    const int order = db.scalar(QStringLiteral("SELECT NUMORD FROM FR_MENU WHERE IDITEM = :id"), {{"id", id}}).toInt();
    // Sorting away from the item's own number and keeping one row finds the nearest neighbour. In
    // a level numbered 1, 2, 5, stepping up from 5 finds 2, and stepping down from 2 finds 5.
    Query q(db, QStringLiteral("SELECT IDITEM, NUMORD FROM FR_MENU WHERE IDPLACE = :p AND COALESCE(IDUPITEM, 0) = :u AND ")
                    + (up ? QStringLiteral("NUMORD < :o ORDER BY NUMORD DESC ") : QStringLiteral("NUMORD > :o ORDER BY NUMORD "))
                    + db.dialect().limit(1));
    q.bindAll({{"p", row.place}, {"u", row.parent.isNull() ? 0 : row.parent.toInt()}, {"o", order}});
    q.exec();
    // The item is already first or last in its level. That is no error: id 0 tells the caller that
    // nothing changed.
    if (!q.next())
        return catalogueWithId(0);
    const int other = q.value(0).toInt();
    const int otherOrder = q.value(1).toInt();
    q.finish();
    // The key (IDPLACE, IDUPITEM, NUMORD) would meet itself half-way: park one first.
    db.exec(QStringLiteral("UPDATE FR_MENU SET NUMORD = NULL WHERE IDITEM = :id"), {{"id", id}});
    // The neighbour can take this number because the item has just given it up. For A=1 and B=2,
    // moving B up runs B=NULL, A=2, B=1.
    db.exec(QStringLiteral("UPDATE FR_MENU SET NUMORD = :o WHERE IDITEM = :id"), {{"o", order}, {"id", other}});
    db.exec(QStringLiteral("UPDATE FR_MENU SET NUMORD = :o WHERE IDITEM = :id"), {{"o", otherOrder}, {"id", id}});
    return catalogueWithId(other);
}

ProcResult frMenuDelete(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int id = catalogueInt(c, "id");
    readMenuRow(db, id);
    const char withItems[] = "Невозможно удалить подменю, в котором есть пункты меню";
    // The subtree is read even when the caller did not ask to delete it, because a submenu with
    // items is refused unless "subtree" is set.
    QList<int> below = menuSubtree(db, id);
    if (!below.isEmpty() && !c.param(QStringLiteral("subtree")).toBool())
        catalogueRefuse(withItems);
    // With the root in front and the list then reversed, root 1 with items 2, 3, 4 is deleted as
    // 4, 3, 2, 1, and no row goes while a listed child still points to it.
    below.prepend(id);
    // Children before their parents; the denials go with their items.
    std::reverse(below.begin(), below.end());
    // Both statements are prepared once and rebound for each item. An item's denials are deleted
    // first, since they refer to it.
    Query denials(db);
    denials.prepare(QStringLiteral("DELETE FROM FR_DENIED WHERE IDITEM = :id"));
    Query items(db);
    items.prepare(QStringLiteral("DELETE FROM FR_MENU WHERE IDITEM = :id"));
    try {
        for (int item : below) {
            denials.bind(QStringLiteral("id"), item);
            denials.exec();
            items.bind(QStringLiteral("id"), item);
            items.exec();
        }
    } catch (const mrl::db::SqlError &e) {
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            catalogueRefuse(withItems);
        throw;
    }
    return {};
}

// The menu of Source appended to the top level of Place, level by level,
// each copy with the denials of its original.
ProcResult frMenuCopy(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int source = catalogueInt(c, "source");
    const int place = catalogueInt(c, "place");
    if (source == place)
        catalogueRefuse("Нельзя скопировать меню из текущего места вызова");
    // Source is checked too, so a wrong id is refused and not reported as a successful copy of 0
    // items.
    requirePlace(db, source);
    requirePlace(db, place);
    struct SourceItem {
        int id;
        int parent;
        QString name;
        QVariant report;
    };
    // The source menu grouped by parent id, with 0 for the top level; each list keeps the menu
    // order. Everything is read before the first insert, so the copy needs no queries per level.
    QHash<int, QList<SourceItem>> byParent;
    {
        Query q(db, QStringLiteral("SELECT IDITEM, COALESCE(IDUPITEM, 0), NMITEM, IDREPORT FROM FR_MENU WHERE IDPLACE = :p"
                                   " ORDER BY NUMORD, IDITEM"));
        q.bind(QStringLiteral("p"), source);
        q.exec();
        while (q.next())
            byParent[q.value(1).toInt()].append(
                {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.isNull(3) ? QVariant() : q.value(3)});
    }
    // Denied groups by original item id; the copies get the same groups under their new ids.
    QHash<int, QList<int>> deniedGroups;
    {
        Query q(db, QStringLiteral("SELECT D.IDITEM, D.GROUP_ID FROM FR_DENIED D JOIN FR_MENU M ON M.IDITEM = D.IDITEM"
                                   " WHERE M.IDPLACE = :p"));
        q.bind(QStringLiteral("p"), source);
        q.exec();
        while (q.next())
            deniedGroups[q.value(0).toInt()].append(q.value(1).toInt());
    }
    CatalogueIds ids = menuIds(db);
    Query insert(db);
    insert.prepare(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                                  " VALUES (:id, :n, :r, :p, :u, :o)"));
    Query deny(db);
    deny.prepare(QStringLiteral("INSERT INTO FR_DENIED (IDITEM, GROUP_ID) VALUES (:i, :g)"));
    // (original parent, its copy) of the level being copied.
    QList<std::pair<int, QVariant>> level{{0, QVariant()}};
    int order = nextMenuOrder(db, place, QVariant());
    int copied = 0;
    while (!level.isEmpty()) {
        QList<std::pair<int, QVariant>> next;
        for (const auto &[original, copy] : level) {
            // Copies at the top continue after what Place already holds; deeper levels are new and
            // start at 1. With 2 as the highest number at the top of Place, source items numbered
            // 1 and 5 become 3 and 4.
            int childOrder = copy.isNull() ? order : 1;
            for (const SourceItem &item : byParent.value(original)) {
                const int id = ids.take();
                insert.bindAll({{"id", id}, {"n", item.name}, {"r", item.report}, {"p", place}, {"u", copy},
                                {"o", childOrder++}});
                insert.exec();
                for (int group : deniedGroups.value(item.id)) {
                    deny.bindAll({{"i", id}, {"g", group}});
                    deny.exec();
                }
                // Items without children are queued as well; byParent.value() then gives an empty
                // list and the loop passes over them.
                next.append({item.id, id});
                ++copied;
            }
            if (copy.isNull())
                order = childOrder;
        }
        level = next;
    }
    ids.store();
    ProcResult r;
    r.setOutput(QStringLiteral("copied"), copied);
    return r;
}

// Whether Group holds rights here: a SEC_GROUP row whose code is a role of
// the database, or with Users a user of the program (CRM_USERS).
bool isRightsHolder(Database &db, int group, bool users)
{
    // CRM_USERS may be absent from a database, so its existence is tested before the query, which
    // would otherwise fail. Without the table, no user id is accepted.
    if (users)
        return db.catalogue().tableExists(QStringLiteral("CRM_USERS"))
               && db.scalar(QStringLiteral("SELECT 1 FROM CRM_USERS WHERE US_ID = :g"), {{"g", group}}).isValid();
    const QVariant code = db.scalar(QStringLiteral("SELECT COD_GROUP FROM SEC_GROUP WHERE GROUP_ID = :g"), {{"g", group}});
    if (!code.isValid())
        return false;
    // A SEC_GROUP row alone is not enough: its code, trimmed and compared without regard to case,
    // must match an existing database role.
    const QStringList roles = mrl::db::LoginCatalogue(db).roles();
    return std::any_of(roles.cbegin(), roles.cend(), [&](const QString &role) {
        return role.compare(code.toString().trimmed(), Qt::CaseInsensitive) == 0;
    });
}

ProcResult frSetDenied(ProcContext &c)
{
    Database &db = c.db();
    requireCatalogueRight(db);
    const int item = catalogueInt(c, "item");
    const int group = catalogueInt(c, "group");
    readMenuRow(db, item);
    // Lifting a denial does not check the group, so a row left for a group or user that no longer
    // exists can still be removed. If there was no denial, the delete touches nothing.
    if (!c.param(QStringLiteral("denied")).toBool()) {
        db.exec(QStringLiteral("DELETE FROM FR_DENIED WHERE GROUP_ID = :GROUP_ID AND IDITEM = :IDITEM"),
                {{"GROUP_ID", group}, {"IDITEM", item}});
        return {};
    }
    if (!isRightsHolder(db, group, c.param(QStringLiteral("users")).toBool()))
        catalogueRefuse("Указан код несуществующей группы");
    // The upsert has key columns and no others, so denying the same group twice leaves one row and
    // raises no duplicate error.
    db.exec(db.dialect().upsert(QStringLiteral("FR_DENIED"), {QStringLiteral("IDITEM"), QStringLiteral("GROUP_ID")}, {}),
            {{"GROUP_ID", group}, {"IDITEM", item}});
    return {};
}

} // namespace

// The one function here with external linkage: the handlers sit in an unnamed namespace and are
// reached through the names registered below. Callers use these strings, so renaming one breaks
// them without any compile error.
void RegisterCatalogueProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_FR_NODE_NEW"), &frNodeNew);
    registry.registerProcedure(QStringLiteral("MRL_FR_NODE_MOVE"), &frNodeMove);
    registry.registerProcedure(QStringLiteral("MRL_FR_NODE_DELETE"), &frNodeDelete);
    registry.registerProcedure(QStringLiteral("MRL_FR_REPORT_NEW"), &frReportNew);
    registry.registerProcedure(QStringLiteral("MRL_FR_REPORT_MOVE"), &frReportMove);
    registry.registerProcedure(QStringLiteral("MRL_FR_REPORT_DELETE"), &frReportDelete);
    registry.registerProcedure(QStringLiteral("MRL_FR_REPORT_SET_DATA"), &frReportSetData);
    registry.registerProcedure(QStringLiteral("MRL_FR_RENAME"), &frRename);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_NEW"), &frMenuNew);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_ADD_REPORT"), &frMenuAddReport);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_ADD_FOLDER"), &frMenuAddFolder);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_MOVE"), &frMenuMove);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_STEP"), &frMenuStep);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_DELETE"), &frMenuDelete);
    registry.registerProcedure(QStringLiteral("MRL_FR_MENU_COPY"), &frMenuCopy);
    registry.registerProcedure(QStringLiteral("MRL_FR_SET_DENIED"), &frSetDenied);
}

} // namespace srv
