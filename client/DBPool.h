#pragma once
// The pool of connections of the main database.
//
// A short-lived query must neither wait for nor disturb a window's open
// cursor or a running transaction, so after login the program keeps the
// main connection together with clones of it, and every query asks the pool
// for the name of a connection that is free at that moment:
//
//   Query q(GetFreeDatabase(), "SELECT ...");    // opened, read and closed at once
//   SqlDataSet grid(Database::find(ReserveDatabaseName()), sql); // stays open
//
// Nothing is given back: a connection counts as free again as soon as it has
// no open result set and no open transaction (mrl::db::Database::isBusy()).
//
// Clones are registered as "An0", "An1", ... (one counter for the whole
// pool), with the parameters of the connection they were made from, and
// connect on their first use. Everything runs on the thread that created
// the pool (the user-interface thread); the pool has no lock.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tvrx {

// Pool of cloned connections of the main database.
//
// Group 0 is the template (the login's main connection) in slot 0 followed
// by its clones. Further groups exist only for (server, database) pairs
// given at creation: slot 0 is a clone of the previous group's first
// connection pointed at that server and database, followed by clones of it.
class TDBPoolList {
public:
    // Most clones a group holds: the configured count is clamped to it, and
    // a group grows on demand up to it.
    static constexpr int MaxClones = 128;

    // Size (clamped to 0..MaxClones) clones of Template in group 0; then one
    // group for each pair of Pairs (item 2k the server name as marel.ini
    // writes it, 2k + 1 the database name; an odd last item is ignored).
    // Raises mrl::InternalError for a null template or a clone name already
    // taken, mrl::Error for a server name that does not parse.
    TDBPoolList(int size, const QStringList &pairs, const mrl::db::Database &templ);
    // Unregisters the clones the pool made (their handles become dead); the
    // template connection stays as it is.
    ~TDBPoolList();

    TDBPoolList(const TDBPoolList &) = delete;
    TDBPoolList &operator=(const TDBPoolList &) = delete;

    // Disconnects every connection of every group, slot 0 included; an open
    // transaction is rolled back. They reconnect on their next use.
    void CloseAll();

    // Chooses a connection of Group, stores Mark in its slot and returns its
    // name. The choice, walking the slots in order and never taking one that
    // is inside a transaction:
    //   1. a connected one with nothing open;
    //   2. else one not connected yet;
    //   3. else a connected one with an open result set and mark 0 (a
    //      short-lived query still being read; mark 1 means a long-lived
    //      data set holds it);
    //   4. else a new clone of the group's first connection, while the group
    //      has fewer than MaxClones clones;
    //   5. else, as the last resort, slot 0 whatever its state.
    // Raises mrl::InternalError for a group that does not exist.
    QString AcquireDatabaseName(int group, quint8 mark);

    // One new clone of Template named "An" + the clone counter, registered
    // and not connected; the counter goes up by one.
    mrl::db::Database CloneDatabase(const mrl::db::Database &templ);

    // --- what the pool holds (for the program's status and for tests) -----
    int GroupCount() const { return int(m_groups.size()); }
    // Slots of Group, slot 0 included.
    int SlotCount(int group) const;
    mrl::db::Database Connection(int group, int slot) const;
    quint8 Mark(int group, int slot) const;
    // Clones made so far, by the pool's whole life.
    int CloneCounter() const { return m_cloneCounter; }

private:
    struct Slot {
        mrl::db::Database db;
        quint8 mark = 0;
    };
    using Group = std::vector<Slot>;

    // Count slots: First in slot 0, clones of it in the others.
    void AddGroup(int count, const mrl::db::Database &first);
    void RemoveClones();
    Group &group(int index);
    const Group &group(int index) const;

    std::vector<Group> m_groups;
    int m_cloneCounter = 0;
};

// Creates the process-wide pool with Size clones of Template (the login
// calls it with GetConnectMode() and no pairs). Does nothing for a null
// template. When the pool exists already it only closes all its connections
// (a repeated login or a reconnection); the clones keep the parameters they
// were made with.
void InitDatabasePool(int size, const mrl::db::Database &templ, const QStringList &pairs = {});

// The name of a free connection of group 0, for a query that is opened, read
// and closed within one operation (mark 0). Raises mrl::InternalError before
// the pool exists.
QString GetFreeDatabaseName();
// The same for a data set that stays open for long (mark 1): such a
// connection is not handed out to others while its cursor is open.
QString ReserveDatabaseName();
// Database::find(GetFreeDatabaseName()).
mrl::db::Database GetFreeDatabase();

// The pool; nullptr before login.
TDBPoolList *DatabasePool();
// Frees the pool (tests, and the program's end before the application object
// goes). Nothing happens when there is none.
void FreeDatabasePool();

} // namespace tvrx
