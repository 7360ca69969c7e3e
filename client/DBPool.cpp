/*
 * Keeps the main database's connections in groups of slots and hands out the name of one that
 * suits the request. InitDatabasePool builds the process-wide TDBPoolList; GetFreeDatabaseName and
 * ReserveDatabaseName then go through AcquireDatabaseName on group 0 and differ only in the mark,
 * 0 or 1, left in the chosen slot. FreeDatabasePool destroys the pool, after which a request for a
 * name throws until InitDatabasePool runs again.
 */
#include "client/DBPool.h"

#include "platform/base/Errors.h"
#include "platform/db/ConnectionParams.h"
#include "client/ConfigType.h"

#include <QtGlobal>

namespace tvrx {

using mrl::db::ConnectionParams;
using mrl::db::Database;

namespace {

// The run's pool. A plain pointer on purpose: freed by FreeDatabasePool
// while the connection registry still exists, never by static destruction.
TDBPoolList *g_pool = nullptr;

} // namespace

TDBPoolList::TDBPoolList(int size, const QStringList &pairs, const Database &templ)
{
    if (templ.isNull())
        throw mrl::InternalError(QStringLiteral("Пул соединений создаётся без основного соединения"));
    // A negative size becomes 0 and leaves group 0 with the template alone. Size 3 gives four
    // slots, size 500 gives 129.
    const int clones = qBound(0, size, MaxClones);
    try {
        AddGroup(clones + 1, templ);
        for (qsizetype k = 0; k + 1 < pairs.size(); k += 2) {
            const Database &previous = m_groups.back().front().db;
            ConnectionParams p = previous.params();
            const ConnectionParams target = ConnectionParams::fromServerName(
                pairs.at(k), pairs.at(k + 1), p.user, p.password, Config().clientFolder);
            // A procedure server serves one database.
            if (target.engine != p.engine || target.host != p.host || target.port != p.port
                || target.database != p.database)
                p.procedureServer.clear();
            // Assigned only after the comparison above, which needs the previous group's values
            // still in p.
            p.engine = target.engine;
            p.path = target.path;
            p.host = target.host;
            p.port = target.port;
            p.database = target.database;
            // Shares the counter with CloneDatabase so that names do not collide: with size 2 and
            // one pair, group 0 takes An0 and An1, this connection is An2 and its clones are An3
            // and An4.
            const Database first = Database::add(p, QStringLiteral("An%1").arg(m_cloneCounter));
            ++m_cloneCounter;
            // Owned by the pool from here on, so that a failure below removes it.
            m_groups.push_back(Group{Slot{first, 0}});
            Group &g = m_groups.back();
            for (int i = 0; i < clones; ++i)
                g.push_back(Slot{CloneDatabase(first), 0});
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the connections registered so far
        // have to be removed here.
        RemoveClones();
        throw;
    }
}

TDBPoolList::~TDBPoolList()
{
    RemoveClones();
}

void TDBPoolList::RemoveClones()
{
    for (std::size_t gi = 0; gi < m_groups.size(); ++gi) {
        Group &g = m_groups[gi];
        // Slot 0 of group 0 is the login's connection, not ours.
        for (std::size_t si = gi == 0 ? 1 : 0; si < g.size(); ++si) {
            if (!g[si].db.isNull())
                g[si].db.remove();
        }
    }
    m_groups.clear();
}

void TDBPoolList::AddGroup(int count, const Database &first)
{
    // The group enters m_groups before it is filled, so when a later clone fails RemoveClones
    // finds the earlier ones.
    m_groups.push_back(Group{Slot{first, 0}});
    Group &g = m_groups.back();
    for (int i = 1; i < count; ++i)
        g.push_back(Slot{CloneDatabase(first), 0});
}

Database TDBPoolList::CloneDatabase(const Database &templ)
{
    // The counter moves only after clone() has returned; a failed clone uses up no number.
    Database clone = templ.clone(QStringLiteral("An%1").arg(m_cloneCounter));
    ++m_cloneCounter;
    return clone;
}

void TDBPoolList::CloseAll()
{
    // Marks stay as they are: a closed slot is chosen as unconnected whatever its mark, and gets a
    // new mark then.
    for (Group &g : m_groups)
        for (Slot &s : g)
            s.db.close();
}

TDBPoolList::Group &TDBPoolList::group(int index)
{
    if (index < 0 || index >= int(m_groups.size()))
        throw mrl::InternalError(QStringLiteral("В пуле соединений нет группы %1").arg(index));
    return m_groups[std::size_t(index)];
}

const TDBPoolList::Group &TDBPoolList::group(int index) const
{
    return const_cast<TDBPoolList *>(this)->group(index);
}

int TDBPoolList::SlotCount(int index) const
{
    return int(group(index).size());
}

Database TDBPoolList::Connection(int index, int slot) const
{
    const Group &g = group(index);
    if (slot < 0 || slot >= int(g.size()))
        throw mrl::InternalError(QStringLiteral("В группе %1 пула соединений нет места %2").arg(index).arg(slot));
    return g[std::size_t(slot)].db;
}

quint8 TDBPoolList::Mark(int index, int slot) const
{
    const Group &g = group(index);
    if (slot < 0 || slot >= int(g.size()))
        throw mrl::InternalError(QStringLiteral("В группе %1 пула соединений нет места %2").arg(index).arg(slot));
    return g[std::size_t(slot)].mark;
}

QString TDBPoolList::AcquireDatabaseName(int index, quint8 mark)
{
    Group &g = group(index);
    // Each pointer keeps the first slot of its kind. A connected slot with an open result set and
    // mark 1 fits none of them and is passed over.
    Slot *idle = nullptr;
    Slot *unconnected = nullptr;
    Slot *busyUnmarked = nullptr;
    for (Slot &s : g) {
        if (idle && unconnected && busyUnmarked)
            break;
        // Also a broken connection that still counts its transaction: the
        // owner of the transaction has to see the failure, not a borrower.
        if (s.db.inTransaction())
            continue;
        if (!s.db.isOpen()) {
            if (!unconnected)
                unconnected = &s;
        } else if (!s.db.isBusy()) {
            if (!idle)
                idle = &s;
        } else if (s.mark == 0 && !busyUnmarked) {
            busyUnmarked = &s;
        }
    }
    // If slot 1 is not connected yet and slot 2 is connected and idle, slot 2 wins although it
    // comes later.
    Slot *chosen = idle ? idle : unconnected ? unconnected : busyUnmarked;
    if (!chosen) {
        // Everything is inside a transaction or held by a long-lived data
        // set: one more connection is better than sharing one of those.
        if (int(g.size()) - 1 < MaxClones) {
            // A copy, because push_back may move the slots and leave a reference dangling.
            const Database first = g.front().db;
            g.push_back(Slot{CloneDatabase(first), 0});
            chosen = &g.back();
        } else {
            chosen = &g.front();
        }
    }
    // Overwritten at each choice, so a reserved slot whose cursor has closed becomes an ordinary
    // one when a short query takes it.
    chosen->mark = mark;
    return chosen->db.name();
}

void InitDatabasePool(int size, const Database &templ, const QStringList &pairs)
{
    if (templ.isNull())
        return;
    if (g_pool) {
        g_pool->CloseAll();
        return;
    }
    g_pool = new TDBPoolList(size, pairs, templ);
}

QString GetFreeDatabaseName()
{
    if (!g_pool)
        throw mrl::InternalError(QStringLiteral("Пул соединений с базой данных ещё не создан"));
    return g_pool->AcquireDatabaseName(0, 0);
}

QString ReserveDatabaseName()
{
    if (!g_pool)
        throw mrl::InternalError(QStringLiteral("Пул соединений с базой данных ещё не создан"));
    return g_pool->AcquireDatabaseName(0, 1);
}

Database GetFreeDatabase()
{
    return Database::find(GetFreeDatabaseName());
}

TDBPoolList *DatabasePool()
{
    return g_pool;
}

void FreeDatabasePool()
{
    delete g_pool;
    // Lets DatabasePool() answer null and InitDatabasePool build a new pool.
    g_pool = nullptr;
}

} // namespace tvrx
