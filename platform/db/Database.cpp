/*
 * Keeps named connections and runs their transactions. Handles share one State, which a registry
 * holds by name until the connection is removed, so depth, doom and held statements are common to
 * all copies of a handle. Adding a connection only records it; ensureOpen connects when it is
 * first needed. Nested begins only raise a counter: the outermost level alone talks to the engine,
 * and an inner rollback makes the outer commit fail. The scope classes at the end undo in their
 * destructors what their constructors did.
 */
#include "platform/db/Database.h"

#include "platform/db/Catalogue.h"
#include "platform/db/DbInternal.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include "platform/base/Errors.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUuid>

#include <atomic>
#include <utility>

namespace mrl::db {

namespace {

// The mutex guards the map only, not the states in it. The map's shared pointer keeps a connection
// alive even when no handle refers to it, until remove takes it out.
struct Registry {
    QMutex mutex;
    QHash<QString, std::shared_ptr<Database::State>> byName;
};

// Never destroyed: connections may still be referenced while the program
// ends, after Qt's own globals are gone.
Registry &registry()
{
    static Registry *r = new Registry;
    return *r;
}

// Qt's list of connections is one per process, while a program that loads
// the setup library holds two copies of this layer: the names carry the
// copy's own address so neither takes the other's.
QString newQtName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("mrl_db_%1_%2").arg(quintptr(&counter), 0, 16).arg(++counter);
}

std::shared_ptr<Database::State> makeState(const ConnectionParams &params, const QString &name)
{
    if (name.isEmpty())
        throw InternalError(QStringLiteral("Соединению с базой данных не задано имя"));
    auto s = std::make_shared<Database::State>();
    s->name = name;
    s->params = params;
    s->qtName = newQtName();
    s->dialect = &Dialect::forEngine(params.engine);
    return s;
}

void registerState(const std::shared_ptr<Database::State> &s)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // The check and the insert happen under one lock, so two threads cannot both register the same
    // name.
    if (r.byName.contains(s->name))
        throw InternalError(QStringLiteral("Соединение с базой данных «%1» уже существует").arg(s->name));
    r.byName.insert(s->name, s);
}

void unregisterState(Database::State &s)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto it = r.byName.find(s.name);
    // Compares the pointer as well as the name, so a state can take out only its own entry.
    if (it != r.byName.end() && it->get() == &s)
        r.byName.erase(it);
}

} // namespace

std::shared_ptr<Database::State> detail::stateNamed(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // An unknown name gives a null pointer, not an error.
    return r.byName.value(name);
}

// --- State ---------------------------------------------------------------------------

void Database::State::ensureOpen()
{
    if (removed)
        throw InternalError(QStringLiteral("Соединение с базой данных «%1» уже удалено").arg(name));
    // Inside a transaction a lost server is left as it is: a silent reconnect would let later
    // statements run without the work done before them.
    if (connected && pg && depth == 0) {
        // A server that went away is reconnected between transactions.
        if (detail::postgresConnectionBad(pg))
            disconnect();
    }
    if (!connected)
        connect();
}

void Database::State::forgetTransaction()
{
    // Statements still held for the commit are dropped here without being run, so this may be
    // called only once they have run or their transaction is given up or not yet begun.
    txValues.clear();
    txStatements.clear();
    txLastText.clear();
    txLastStatement.reset();
    held.clear();
}

void Database::State::disconnect()
{
    if (!connected)
        return;
    // The rollback has to come first, while the session can still take a statement. A failure is
    // only logged, so that closing goes on and the state is always reset.
    if (depth > 0) {
        try {
            detail::execDirect(*this, QStringLiteral("ROLLBACK"));
        } catch (const std::exception &e) {
            qWarning("mrl::db: rollback on close of %s failed: %s", qPrintable(name), e.what());
        }
    }
    depth = 0;
    doomed = false;
    // SQLite does not fully close a connection that still has unfinalized statements, so they go
    // before qt.close().
    detail::finalizeSqliteStatements(*this);
    sqlite = nullptr;
    pg = nullptr;
    pgStatements.clear(); // they end with the session
    forgetTransaction();
    connected = false;
    qt.close();
}

// --- Database ------------------------------------------------------------------------

Database Database::add(const ConnectionParams &params, const QString &name)
{
    // Nothing is opened yet, so wrong parameters show up at the first use or in open().
    auto s = makeState(params, name);
    registerState(s);
    return Database(s);
}

Database Database::open(const ConnectionParams &params, const QString &name)
{
    Database db = add(params, name);
    try {
        db.open();
    } catch (...) {
        // Frees the name again, so the caller can retry with the same one after a failed connect.
        db.remove();
        throw;
    }
    return db;
}

Database Database::find(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // An unknown name gives a null handle; isNull() tells it apart.
    return Database(r.byName.value(name));
}

bool Database::contains(const QString &name)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.byName.contains(name);
}

Database::State &Database::state() const
{
    // The common gate of the methods that need a live connection: it refuses an empty handle and
    // one whose connection was removed through another copy.
    if (!m_state)
        throw InternalError(QStringLiteral("Не задано соединение с базой данных"));
    if (m_state->removed)
        throw InternalError(QStringLiteral("Соединение с базой данных «%1» уже удалено").arg(m_state->name));
    return *m_state;
}

bool Database::isNull() const
{
    return !m_state || m_state->removed;
}

QString Database::name() const
{
    return m_state ? m_state->name : QString();
}

const ConnectionParams &Database::params() const
{
    // Does not test for removal, so the parameters, and the engine read from them, stay readable
    // after remove().
    if (!m_state)
        throw InternalError(QStringLiteral("Не задано соединение с базой данных"));
    return m_state->params;
}

Engine Database::engine() const
{
    return params().engine;
}

const Dialect &Database::dialect() const
{
    return Dialect::forEngine(engine());
}

void Database::open()
{
    state().ensureOpen();
}

bool Database::isOpen() const
{
    return m_state && !m_state->removed && m_state->connected;
}

void Database::close()
{
    if (m_state && !m_state->removed)
        m_state->disconnect();
}

void Database::remove()
{
    if (!m_state || m_state->removed)
        return;
    State &s = *m_state;
    // Marked removed only after the disconnect, which may still have to roll back; from then on
    // every copy of the handle reports null.
    s.disconnect();
    s.removed = true;
    unregisterState(s);
    // Qt warns that a connection is still in use if a QSqlDatabase refers to it when it is
    // removed, so the state's own copy is let go first.
    s.qt = QSqlDatabase();
    if (QSqlDatabase::contains(s.qtName))
        QSqlDatabase::removeDatabase(s.qtName);
}

Database Database::clone(const QString &newName) const
{
    // The clone gets the parameters alone: its own session, no transaction, and no acting login.
    return add(state().params, newName);
}

void Database::begin(TxMode mode)
{
    State &s = state();
    s.ensureOpen();
    // An inner begin ignores its mode, since the transaction is already running in the outer
    // one's.
    if (s.depth > 0) {
        ++s.depth;
        return;
    }
    detail::execDirect(s, Dialect::forEngine(s.params.engine).beginTransaction(mode));
    // Set only after the engine accepted the statement, so a failed begin leaves the depth at 0
    // and needs no rollback.
    s.depth = 1;
    s.doomed = false;
    s.forgetTransaction();
}

void Database::commit()
{
    State &s = state();
    if (s.depth == 0)
        throw InternalError(QStringLiteral("Подтверждение транзакции без её начала (%1)").arg(s.name));
    // Two begins take the depth to 2: the first commit only lowers it to 1, the second reaches the
    // engine.
    if (s.depth > 1) {
        --s.depth;
        return;
    }
    // Cleared before anything can throw: whether the commit succeeds or fails, this level is over
    // and the caller must not roll it back.
    s.depth = 0;
    const bool doomed = s.doomed;
    s.doomed = false;
    if (!s.connected)
        throw SqlError(SqlError::Kind::LostConnection, QStringLiteral("the connection was closed inside the transaction"));

    // Asked of the engine itself, since a failed statement can abort a transaction without any
    // rollback() having been called.
    const bool aborted = detail::engineTransactionAborted(s);
    if (doomed || aborted) {
        s.held.clear();
        try {
            detail::execDirect(s, QStringLiteral("ROLLBACK"));
        } catch (const SqlError &) {
            // The engine ended the transaction already.
        }
        SqlError::Details d;
        d.message = doomed ? QStringLiteral("Изменения не сохранены: часть операции была отменена.")
                           : QStringLiteral("Изменения не сохранены: транзакция прервана ошибкой.");
        throw SqlError(SqlError::Kind::Other,
                       doomed ? QStringLiteral("commit of a transaction an inner rollback had doomed")
                              : QStringLiteral("commit of an aborted transaction"),
                       d);
    }
    detail::RawResult r;
    try {
        // What was held for the commit goes with it, in one round trip.
        r = s.held.empty() ? detail::execDirect(s, QStringLiteral("COMMIT")) : Query::runWithHeld(s, {}, true);
    } catch (const SqlError &) {
        // SQLite keeps the transaction open when COMMIT fails, PostgreSQL
        // when a statement held for it failed; end it.
        if (detail::engineTransactionOpen(s)) {
            // Without this the engine would still be inside a transaction while the depth says 0,
            // and the next begin would fail.
            try {
                detail::execDirect(s, QStringLiteral("ROLLBACK"));
            } catch (const SqlError &) {
            }
        }
        throw;
    }
    // PostgreSQL answers COMMIT of an aborted transaction with the tag ROLLBACK and no error, so
    // the tag is the only sign that nothing was saved.
    if (r.commandTag.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
        SqlError::Details d;
        d.message = QStringLiteral("Изменения не сохранены: транзакция прервана ошибкой.");
        throw SqlError(SqlError::Kind::Other, QStringLiteral("the server rolled the transaction back at COMMIT"), d);
    }
}

void Database::rollback()
{
    State &s = state();
    if (s.depth == 0)
        throw InternalError(QStringLiteral("Откат транзакции без её начала (%1)").arg(s.name));
    // The engine cannot undo just the inner level, so its changes stay until the outermost commit
    // sees the doomed mark, rolls everything back and throws.
    if (s.depth > 1) {
        --s.depth;
        s.doomed = true;
        return;
    }
    s.depth = 0;
    s.doomed = false;
    // Held statements have not reached the engine, so dropping them is all the undoing they need.
    s.held.clear();
    if (!s.connected)
        return;
    try {
        detail::execDirect(s, QStringLiteral("ROLLBACK"));
    } catch (const SqlError &e) {
        // Nothing to undo when the engine ended the transaction itself
        // (an SQLite error that rolls back, a lost server).
        if (e.kind() != SqlError::Kind::LostConnection)
            qWarning("mrl::db: rollback on %s: %s", qPrintable(s.name), qPrintable(e.engineMessage()));
    }
}

void Database::setActingLogin(const QString &login)
{
    state().actingLogin = login;
}

QString Database::actingLogin() const
{
    return state().actingLogin;
}

QVariant Database::transactionValue(const QString &key) const
{
    const State &s = state();
    // Values live as long as the outermost transaction. Outside one, reading gives an invalid
    // value and setting does nothing.
    return s.depth > 0 ? s.txValues.value(key) : QVariant();
}

void Database::setTransactionValue(const QString &key, const QVariant &value)
{
    State &s = state();
    if (s.depth > 0)
        s.txValues.insert(key, value);
}

bool Database::inTransaction() const
{
    return m_state && !m_state->removed && m_state->depth > 0;
}

int Database::transactionDepth() const
{
    return m_state && !m_state->removed ? m_state->depth : 0;
}

int Database::openResultSets() const
{
    return m_state ? m_state->openResults : 0;
}

bool Database::isBusy() const
{
    return openResultSets() > 0 || inTransaction();
}

int Database::lastRowsAffected() const
{
    return m_state ? m_state->lastRowsAffected : 0;
}

int Database::exec(const QString &sql, const Params &params)
{
    Query q(*this, sql);
    q.bindAll(params);
    q.exec();
    // A negative count, meaning the number is not known, is returned as 0.
    return qMax(0, q.numRowsAffected());
}

int Database::execForTransaction(const QString &sql, const Params &params)
{
    Query q(*this);
    q.prepareForTransaction(sql);
    q.bindAll(params);
    q.exec();
    return qMax(0, q.numRowsAffected());
}

void Database::execScript(const QString &sql)
{
    State &s = state();
    s.ensureOpen();
    // Held statements were issued earlier, so they must run before the script to keep the order.
    Query::runHeld(*this);
    if (s.sqlite)
        detail::execSqliteScript(s, sql);
    else
        detail::execDirect(s, sql);
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    Query q(*this, sql);
    q.bindAll(params);
    q.exec();
    return q.scalar();
}

Catalogue Database::catalogue() const
{
    state();
    return Catalogue(*this);
}

QSqlDatabase Database::qtDatabase() const
{
    State &s = state();
    s.ensureOpen();
    // Whatever runs on the handle comes after what was held for the commit.
    Query::runHeld(*this);
    return s.qt;
}

// --- Transaction ---------------------------------------------------------------------

Transaction::Transaction(Database db, TxMode mode) : m_db(std::move(db))
{
    // If begin throws, the object is never constructed and its destructor does not run, so there
    // is nothing to roll back.
    m_db.begin(mode);
    m_active = true;
}

QString ScopedConnection::uniqueName(const QString &prefix)
{
    return prefix + QLatin1Char('_') + QUuid::createUuid().toString(QUuid::Id128);
}

ScopedConnection::ScopedConnection(const ConnectionParams &params, const QString &prefix)
    : m_db(Database::open(params, uniqueName(prefix)))
{
}

ScopedConnection::~ScopedConnection()
{
    // The connection may have been removed already through another copy of the handle.
    if (!m_db.isNull())
        m_db.remove();
}

WidePageCache::WidePageCache(Database db, int kib) : m_db(std::move(db))
{
    // A dialect with no such setting leaves m_was empty, which tells the destructor to restore
    // nothing.
    const QString read = m_db.dialect().pageCacheSetting();
    if (read.isEmpty())
        return;
    m_was = m_db.scalar(read).toString();
    // A negative size is in KiB, not pages.
    m_db.exec(m_db.dialect().setPageCache(QString::number(-kib)));
}

WidePageCache::~WidePageCache()
{
    if (m_was.isEmpty())
        return;
    try {
        m_db.exec(m_db.dialect().setPageCache(m_was));
    } catch (const std::exception &e) {
        qWarning("mrl::db: page cache of %s not restored: %s", qPrintable(m_db.name()), e.what());
    }
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    // A destructor must not throw, least of all while another exception unwinds the stack, so a
    // failure is only logged.
    try {
        rollback();
    } catch (const std::exception &e) {
        qWarning("mrl::db: rollback of %s failed: %s", qPrintable(m_db.name()), e.what());
    }
}

void Transaction::commit()
{
    if (!m_active)
        throw InternalError(QStringLiteral("Транзакция уже завершена"));
    // Cleared before the call because Database::commit ends its level even when it throws; the
    // destructor would otherwise roll back a second time.
    m_active = false;
    m_db.commit();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (!m_db.isNull())
        m_db.rollback();
}

bool holdTableAlone(Database db, const QString &table)
{
    // An empty text means the dialect has no such lock to take, and that counts as success.
    const QString lock = db.dialect().holdTableAloneNoWait(table);
    if (lock.isEmpty())
        return true;
    try {
        // In PostgreSQL a failed statement aborts the whole transaction. The savepoint confines
        // the failure, so the caller can go on after false.
        inSavepoint(db, QStringLiteral("hold_table_alone"), [&] { db.exec(lock); });
    } catch (const SqlError &e) {
        if (e.kind() != SqlError::Kind::Busy)
            throw;
        return false;
    }
    return true;
}

void rollBackSavepoint(Database db, const QString &name)
{
    // Rolling back to a savepoint leaves it defined, so it is released as well. The name goes into
    // the SQL as it stands and must be a plain identifier.
    db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    db.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
}

void runReadOnly(Database db, const std::function<void()> &work)
{
    const bool sqlite = db.engine() == Engine::SQLite;
    if (sqlite)
        db.exec(QStringLiteral("PRAGMA query_only = ON"));
    // Declared before the transaction and so destroyed after it: the transaction ends first, then
    // writing is allowed again, also when work throws.
    struct Restore {
        Database db;
        bool sqlite;
        ~Restore()
        {
            if (!sqlite)
                return;
            try {
                db.exec(QStringLiteral("PRAGMA query_only = OFF"));
            } catch (...) {
            }
        }
    } restore{db, sqlite};
    Transaction tx(db, TxMode::Read);
    if (!sqlite)
        db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    work();
    tx.commit();
}

} // namespace mrl::db
