#pragma once
// A named connection to the company database (or to a local SQLite file).
//
// Database is a small copyable handle: every handle of one name shares the
// same connection and state, as the aliases MARELMAIN, MARELSCLAD, An0 ...
// did. A default-constructed handle is null; a handle whose connection was
// removed becomes null too (isNull()), and using it raises InternalError.
//
// Connections belong to the thread that uses them (the user-interface
// thread); the registry of names is safe to read from any thread.

#include "platform/db/ConnectionParams.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>

class QSqlDatabase;

namespace mrl::db {

class Catalogue;
class Dialect;

// Parameter values by name: {{"id", id}, {"name", name}}. Names compare
// without regard to case; a leading ':' or '@' is ignored.
using Params = QVariantMap;

enum class TxMode {
    Read,  // SQLite: BEGIN (deferred); PostgreSQL: READ COMMITTED
    Write, // SQLite: BEGIN IMMEDIATE (the write lock at once); PostgreSQL: READ COMMITTED
    // Reads only, every statement seeing the database as it stood at the
    // first one (Dialect::beginTransaction()).
    Snapshot
};

class Database {
public:
    Database() = default;

    // Registers a connection under Name without connecting; it connects on
    // first use. Raises InternalError when the name is taken.
    static Database add(const ConnectionParams &params, const QString &name);
    // Registers and connects; on failure nothing stays registered and
    // SqlError is raised (a missing SQLite file: "Файл базы данных не найден").
    static Database open(const ConnectionParams &params, const QString &name);
    // The connection registered under Name (case-sensitive), or a null handle.
    static Database find(const QString &name);
    static bool contains(const QString &name);

    bool isNull() const;
    QString name() const;
    const ConnectionParams &params() const;
    Engine engine() const;
    const Dialect &dialect() const;

    // Connects when not connected (no-op otherwise); SqlError on failure.
    void open();
    bool isOpen() const;
    // Disconnects; an open transaction is rolled back. The name stays
    // registered and the next use connects again.
    void close();
    // Disconnects and unregisters the name; every handle becomes null.
    void remove();

    // A new connection registered as NewName with the same parameters; it
    // connects on first use.
    Database clone(const QString &newName) const;

    // --- transactions -------------------------------------------------------
    // A begin inside a transaction joins it (depth + 1). The outermost commit
    // commits; an inner rollback dooms the whole transaction: the outermost
    // commit then rolls back and raises SqlError.
    void begin(TxMode mode = TxMode::Read);
    void commit();
    void rollback();
    bool inTransaction() const;
    int transactionDepth() const;
    // A transaction the engine holds open that this handle did not begin
    // (a "BEGIN" an add-in ran through a query) is rolled back: true when
    // there was one. Nothing happens inside a transaction of the handle's.
    bool rollbackForeignTransaction();
    // A value the caller keeps for the rest of the current transaction
    // (what its procedures looked up once); the next transaction begins
    // without it. Outside a transaction nothing is kept: invalid.
    QVariant transactionValue(const QString &key) const;
    void setTransactionValue(const QString &key, const QVariant &value);

    // The procedure server's connections run every call for the login that
    // authenticated to it, not for their own role: the login catalogue
    // (Logins.h) then answers who the current user is with Login. Empty
    // restores the connection's own login.
    void setActingLogin(const QString &login);
    QString actingLogin() const;

    // Queries of this connection holding rows not yet read to the end.
    int openResultSets() const;
    // An open result set or an open transaction: the pool hands the
    // connection to nobody else meanwhile.
    bool isBusy() const;
    // Rows changed by the last statement run on this connection.
    int lastRowsAffected() const;

    // Runs one statement; returns the rows it changed.
    int exec(const QString &sql, const Params &params = {});
    // exec(), the text parsed once for the rest of the current transaction
    // (Query::prepareForTransaction()).
    int execForTransaction(const QString &sql, const Params &params = {});
    // Runs a text of several statements, without parameters, through the
    // engine's own multi-statement call (SQLite's statement loop, PQexec):
    // a setup script, as it is written. Stops at the first failing
    // statement with its SqlError; inside a transaction what ran before it
    // goes with the rollback. A script works on its own database: SQLite's
    // ATTACH and DETACH are refused before they touch a file.
    void execScript(const QString &sql);
    // The first value of the first row; an invalid QVariant when no row.
    QVariant scalar(const QString &sql, const Params &params = {});

    // Questions about tables and columns (include Catalogue.h).
    Catalogue catalogue() const;

    // The Qt connection underneath (connected first). For the engine handle
    // only (driver()->handle()); statements go through Query.
    QSqlDatabase qtDatabase() const;

    bool operator==(const Database &other) const { return m_state == other.m_state; }
    bool operator!=(const Database &other) const { return m_state != other.m_state; }

    struct State;

private:
    friend class Query;
    explicit Database(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    State &state() const; // raises InternalError for a null or removed handle

    std::shared_ptr<State> m_state;
};

// A transaction for the life of a scope: rolls back unless committed.
//   Transaction tx(db, TxMode::Write); ...; tx.commit();
class Transaction {
public:
    explicit Transaction(Database db, TxMode mode = TxMode::Read);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Database m_db;
    bool m_active = false;
};

// A page cache of Kib for the connection's own pages while a long job reads
// and writes a file many times the default cache, restored after (nothing
// where the server keeps the cache).
class WidePageCache {
public:
    WidePageCache(Database db, int kib);
    ~WidePageCache();
    WidePageCache(const WidePageCache &) = delete;
    WidePageCache &operator=(const WidePageCache &) = delete;

private:
    Database m_db;
    QString m_was;
};

// Inside a transaction: Work run in the savepoint Name (an identifier of the
// program's own), released when it returns; when it throws, what it did is
// rolled back and the savepoint released, the transaction going on (on
// PostgreSQL too, where a failed statement spoils all but what a savepoint
// fences off), and the exception goes on.
template <typename Work>
auto inSavepoint(Database db, const QString &name, Work &&work) -> decltype(work());
// The savepoint Name rolled back to and released.
void rollBackSavepoint(Database db, const QString &name);

// Inside a write transaction: true when it holds Table alone from now until
// it ends, nobody else reading or adding rows meanwhile; false at once, the
// transaction going on unharmed, while another session holds any lock on it.
// Always true on SQLite, whose write transaction holds the whole file.
bool holdTableAlone(Database db, const QString &table);

// A connection of its own for the life of a scope, registered under a name
// no other connection has (Prefix and a unique tail) and removed at the end.
//   ScopedConnection c(params, "MARELJOB"); c.db().exec(...);
class ScopedConnection {
public:
    ScopedConnection(const ConnectionParams &params, const QString &prefix);
    ~ScopedConnection();
    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    Database &db() { return m_db; }
    // Prefix followed by "_" and a unique tail.
    static QString uniqueName(const QString &prefix);

private:
    Database m_db;
};

// Runs Work in a transaction that may only read (PostgreSQL READ ONLY,
// SQLite query_only), committed when Work returns and rolled back when it
// throws; a statement of Work that writes fails with SqlError. Used where
// text the program did not write runs (user formulas, stored queries).
void runReadOnly(Database db, const std::function<void()> &work);

template <typename Work>
auto inSavepoint(Database db, const QString &name, Work &&work) -> decltype(work())
{
    db.exec(QStringLiteral("SAVEPOINT ") + name);
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            db.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
        } else {
            auto result = work();
            db.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
            return result;
        }
    } catch (...) {
        rollBackSavepoint(db, name);
        throw;
    }
}

} // namespace mrl::db
