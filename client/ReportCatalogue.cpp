/*
 * Reads the stored reports and the menus that offer them, as one user may see them. A menu is
 * built from the top down, one query for each submenu, with the user's denials inside the SQL.
 * Whether a report is offered is worked out the other way, from each item that runs it up through
 * its parents. Both take their denial values from the same helper, so they rest on the same
 * holders.
 */
#include "client/ReportCatalogue.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

#include <QSet>

namespace tvrx {

namespace {

// Deeper than any menu a user makes; a cycle in the table stops here.
constexpr int kReportMenuMaxDepth = 32;

} // namespace

TReportCatalogue::TReportCatalogue(mrl::db::Database db, QList<int> holders, bool seesAll)
    : m_db(std::move(db)), m_holders(std::move(holders)), m_seesAll(seesAll)
{
}

// Puts a value h0, h1... into Params for each holder and returns the SQL that uses them: holders
// {4, 9} give "IN (:h0, :h1)". The text names the menu row by the alias M, so the query it is
// appended to must use that alias. An empty result leaves Params as it was and means that no
// denial applies.
QString TReportCatalogue::deniedCondition(mrl::db::Params &params) const
{
    if (m_seesAll || m_holders.isEmpty())
        return {};
    QStringList markers;
    for (qsizetype i = 0; i < m_holders.size(); ++i) {
        const QString name = QStringLiteral("h%1").arg(i);
        params.insert(name, m_holders.at(i));
        markers.append(u':' + name);
    }
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM FR_DENIED D WHERE D.IDITEM = M.IDITEM AND D.GROUP_ID IN (%1))")
        .arg(markers.join(QStringLiteral(", ")));
}

QList<TReportMenuEntry> TReportCatalogue::readLevel(int place, int parent, int depth) const
{
    QList<TReportMenuEntry> level;
    if (depth > kReportMenuMaxDepth)
        return level;
    mrl::db::Params params{{"place", place}};
    QString sql = QStringLiteral("SELECT M.IDITEM, M.NMITEM, M.IDREPORT FROM FR_MENU M WHERE M.IDPLACE = :place");
    // "= NULL" matches no row in SQL, so the top level needs its own IS NULL test and binds no
    // parent.
    if (parent == 0) {
        sql += QStringLiteral(" AND M.IDUPITEM IS NULL");
    } else {
        sql += QStringLiteral(" AND M.IDUPITEM = :parent");
        params.insert(QStringLiteral("parent"), parent);
    }
    sql += deniedCondition(params) + QStringLiteral(" ORDER BY COALESCE(M.NUMORD, 0), M.IDITEM");
    mrl::db::Query q(m_db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        TReportMenuEntry entry;
        entry.id = q.value(0).toInt();
        entry.caption = q.value(1).toString().trimmed();
        entry.reportId = q.value(2).isNull() ? 0 : q.value(2).toInt();
        level.append(entry);
    }
    // Submenus are filled only after the level's own rows are all read. A separator has no report
    // either; without the caption test it would be read as a submenu, come back empty and be
    // dropped.
    for (auto it = level.begin(); it != level.end();) {
        if (!it->isSeparator() && it->reportId == 0) {
            it->entries = readLevel(place, it->id, depth + 1);
            if (it->entries.isEmpty()) {
                it = level.erase(it);
                continue;
            }
        }
        ++it;
    }
    return level;
}

QList<TReportMenuEntry> TReportCatalogue::ReadMenu(int place) const
{
    if (!m_db.catalogue().tableExists(QStringLiteral("FR_MENU")))
        return {};
    return readLevel(place, 0, 0);
}

bool TReportCatalogue::IsReportOffered(int reportId) const
{
    if (m_seesAll)
        return true;
    if (!m_db.catalogue().tableExists(QStringLiteral("FR_MENU")))
        return false;
    // Every item with its parent; an item is seen when neither it nor a
    // parent of it is denied.
    QHash<int, int> parentOf;
    QList<int> runners;
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT IDITEM, IDUPITEM, IDREPORT FROM FR_MENU"));
        q.exec();
        while (q.next()) {
            const int id = q.value(0).toInt();
            parentOf.insert(id, q.value(1).isNull() ? 0 : q.value(1).toInt());
            if (!q.value(2).isNull() && q.value(2).toInt() == reportId)
                runners.append(id);
        }
    }
    QSet<int> denied;
    mrl::db::Params params;
    // Called for the holder values it puts into params; its text only tells whether denials apply,
    // since this query has no FR_MENU row to tie it to.
    const QString condition = deniedCondition(params);
    if (!condition.isEmpty()) {
        QStringList markers;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            markers.append(u':' + it.key());
        mrl::db::Query q(m_db, QStringLiteral("SELECT IDITEM FROM FR_DENIED WHERE GROUP_ID IN (%1)")
                                   .arg(markers.join(QStringLiteral(", "))));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            denied.insert(q.value(0).toInt());
    }
    for (int item : runners) {
        bool seen = true;
        // Climbs from the item to the top level, whose parent is held as 0. With item 7 under 3
        // and 3 denied, 7 passes, 3 stops the climb and the item does not count; another item
        // running the same report still may. The step limit ends the climb if the parents form a
        // circle.
        for (int step = 0, at = item; at != 0 && step <= kReportMenuMaxDepth; ++step, at = parentOf.value(at)) {
            if (denied.contains(at)) {
                seen = false;
                break;
            }
        }
        if (seen)
            return true;
    }
    return false;
}

TStoredReportRow TReportCatalogue::ReadReport(int reportId) const
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT IDREPORT, NMREPORT, REPDATA FROM FR_REPORTS WHERE IDREPORT = :id"));
    q.bind(QStringLiteral("id"), reportId);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Указан код несуществующего отчета. Обратитесь к адинистратору."));
    TStoredReportRow row;
    row.id = q.value(0).toInt();
    row.name = q.value(1).toString().trimmed();
    // A NULL REPDATA and an empty one both give an empty array, so this flag is what tells them
    // apart.
    row.hasData = !q.value(2).isNull();
    row.data = q.value(2).toByteArray();
    return row;
}

} // namespace tvrx
