/*
 * Stores warehouse groups in three tables: the groups in SCLADGROUP, each warehouse's group in
 * SCLAD_R and the links between groups in SCLAD_GRLINK. One class feeds the list, widens a
 * selection by included groups and deletes; the other fills the editor's pick lists and stores
 * what was picked. Both ask the catalogue for the link table before they touch it, so a database
 * without it works as if no group included another. Changes to a group run in a write transaction
 * and count from its commit on; storeMembers opens none and relies on its callers for that.
 */
#include "tvrx_cs/shell/model/WarehouseGroups.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

namespace tvrx {

using mrl::db::Database;
using mrl::db::Query;

namespace {

// Asked anew at each call, not remembered; HasLinks of both classes ends here.
bool linksExist(const Database &db)
{
    return db.catalogue().tableExists(QStringLiteral("SCLAD_GRLINK"));
}

} // namespace

// ---- the list ------------------------------------------------------------------

TDM_grp::TDM_grp(Database db)
    : m_db(std::move(db)),
      m_groups(std::make_unique<mrl::data::SqlDataSet>(
          m_db, QStringLiteral("SELECT grpID, grpParentId, IsFolder, grpDescr FROM SCLADGROUP ORDER BY grpID")))
{
    // m_db is declared before m_groups in the class, so it is built when the data set takes it.
    // The parameter db is moved from by now and must not be used here.
    mrl::data::SqlDataSet &q = *m_groups;
    q.setObjectName(QStringLiteral("Q_grp"));
    q.addField(QStringLiteral("grpID"), mrl::data::FieldType::Integer).setVisible(false);
    q.addField(QStringLiteral("grpParentId"), mrl::data::FieldType::Integer).setVisible(false);
    q.addField(QStringLiteral("IsFolder"), mrl::data::FieldType::Integer).setVisible(false);
    mrl::data::Field &name = q.addField(QStringLiteral("grpDescr"), mrl::data::FieldType::String, 255);
    name.setDisplayLabel(QStringLiteral("Название группы"));
    name.setDisplayWidth(40);
}

TDM_grp::~TDM_grp() = default;

// Counts in the database, so it does not depend on what Q_grp has open or fetched.
int TDM_grp::Count() const
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCLADGROUP")).toInt();
}

bool TDM_grp::HasLinks() const
{
    return linksExist(m_db);
}

// With ids 1, 2 and the links 1-2, 1-5 and 2-7 the result is 1, 2, 5, 7: group 2 is there already,
// 5 and 7 go behind in link order. What 5 and 7 include is not looked up.
QStringList TDM_grp::WithIncludedGroups(const QStringList &ids) const
{
    QStringList result = ids;
    // An empty list would build "IN ()", which PostgreSQL rejects as a syntax error.
    if (ids.isEmpty() || !HasLinks())
        return result;
    mrl::db::Params params;
    QStringList names;
    // One placeholder per id (:g0, :g1 and so on), so the ids are bound as integers and never
    // become part of the SQL. Text that is no number is bound as 0.
    for (int i = 0; i < ids.size(); ++i) {
        names << QStringLiteral(":g%1").arg(i);
        params.insert(QStringLiteral("g%1").arg(i), ids.at(i).toInt());
    }
    Query q(m_db, QStringLiteral("SELECT GRPID_IN FROM SCLAD_GRLINK WHERE GRPID IN (%1) ORDER BY GRPID, GRPID_IN")
                      .arg(names.join(u',')));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        // Compared as text in plain decimal form, so an id passed in as "05" would not count as
        // the same group as "5".
        const QString id = QString::number(q.value(0).toInt());
        if (!result.contains(id))
            result << id;
    }
    return result;
}

// Both statements share one transaction, so no warehouse is left pointing to a group that is gone
// when the second one fails.
void TDM_grp::DeleteGroup(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    m_db.exec(QStringLiteral("UPDATE SCLAD_R SET ptrScladGroup = NULL WHERE ptrScladGroup = :id"), {{"id", id}});
    m_db.exec(QStringLiteral("DELETE FROM SCLADGROUP WHERE grpID = :id"), {{"id", id}});
    tx.commit();
}

// ---- the editor ----------------------------------------------------------------

TDM_grpcorr::TDM_grpcorr(Database db) : m_db(std::move(db)) {}

bool TDM_grpcorr::HasLinks() const
{
    return linksExist(m_db);
}

// Takes column 0 as the id and column 1 as the name; the SELECTs of all four pick lists must keep
// that order.
QList<TNamedId> TDM_grpcorr::read(const QString &sql, const mrl::db::Params &params) const
{
    Query q(m_db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<TNamedId> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString()});
    return rows;
}

QString TDM_grpcorr::GroupName(int id) const
{
    return m_db.scalar(QStringLiteral("SELECT grpDescr FROM SCLADGROUP WHERE grpID = :id"), {{"id", id}}).toString();
}

// The id breaks ties between equal names, so the order stays the same from one read to the next.
// The other lists do likewise.
QList<TNamedId> TDM_grpcorr::UngroupedWarehouses() const
{
    return read(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ptrScladGroup IS NULL"
                               " ORDER BY NAME_SCLAD, ID_SCLAD"));
}

QList<TNamedId> TDM_grpcorr::WarehousesOf(int group) const
{
    return read(QStringLiteral("SELECT ID_SCLAD, NAME_SCLAD FROM SCLAD_R WHERE ptrScladGroup = :g"
                               " ORDER BY NAME_SCLAD, ID_SCLAD"),
                {{"g", group}});
}

// Without the link table nothing can be included, so nothing is offered, rather than all the
// groups. NOT IN counts on GRPID_IN holding no NULL: a single one among this group's links would
// empty the list.
QList<TNamedId> TDM_grpcorr::OtherGroups(int group) const
{
    if (!HasLinks())
        return {};
    return read(QStringLiteral("SELECT grpID, grpDescr FROM SCLADGROUP WHERE grpID <> :g AND grpID NOT IN"
                               " (SELECT GRPID_IN FROM SCLAD_GRLINK WHERE GRPID = :g) ORDER BY grpDescr, grpID"),
                {{"g", group}});
}

// The inner join passes over links whose included group no longer exists, such as those
// DeleteGroup leaves behind.
QList<TNamedId> TDM_grpcorr::IncludedGroups(int group) const
{
    if (!HasLinks())
        return {};
    return read(QStringLiteral("SELECT G.grpID, G.grpDescr FROM SCLADGROUP G JOIN SCLAD_GRLINK L ON L.GRPID_IN = G.grpID"
                               " WHERE L.GRPID = :g ORDER BY G.grpDescr, G.grpID"),
                {{"g", group}});
}

// Must run within the caller's transaction. Setting the pointer also takes a warehouse out of the
// group it was in, which keeps it in one group at most. Links are only added, so old ones have to
// be removed beforehand.
void TDM_grpcorr::storeMembers(int id, const QList<int> &warehouses, const QList<int> &included)
{
    for (int warehouse : warehouses)
        m_db.exec(QStringLiteral("UPDATE SCLAD_R SET ptrScladGroup = :g WHERE ID_SCLAD = :w"),
                  {{"g", id}, {"w", warehouse}});
    if (!HasLinks())
        return;
    for (int group : included)
        m_db.exec(QStringLiteral("INSERT INTO SCLAD_GRLINK (GRPID, GRPID_IN) VALUES (:g, :in)"),
                  {{"g", id}, {"in", group}});
}

int TDM_grpcorr::AddGroup(const QString &name, const QList<int> &warehouses, const QList<int> &included)
{
    // Decided before the transaction opens, so a refusal touches nothing.
    if (warehouses.isEmpty())
        return -1;
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    // The id the insert made, not the largest one: another workstation may add a group meanwhile.
    Query insert(m_db, QStringLiteral("INSERT INTO ScladGroup (grpDescr) VALUES (:name)"));
    insert.returnId(QStringLiteral("grpID"));
    insert.bind(QStringLiteral("name"), name);
    insert.exec();
    const int id = insert.lastInsertId().toInt();
    storeMembers(id, warehouses, included);
    tx.commit();
    return id;
}

// Releases everything, then stores anew: a group with warehouses 3 and 5 that gets 5 and 8 first
// loses both, then takes 5 and 8, and 3 ends up without a group. Only the links in which this
// group is the including one are replaced; groups that include it keep theirs. Unlike AddGroup it
// accepts an empty warehouse list, and the name stays as it is.
void TDM_grpcorr::CorrectGroup(int id, const QList<int> &warehouses, const QList<int> &included)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    m_db.exec(QStringLiteral("UPDATE SCLAD_R SET ptrScladGroup = NULL WHERE ptrScladGroup = :g"), {{"g", id}});
    if (HasLinks())
        m_db.exec(QStringLiteral("DELETE FROM SCLAD_GRLINK WHERE GRPID = :g"), {{"g", id}});
    storeMembers(id, warehouses, included);
    tx.commit();
}

} // namespace tvrx
