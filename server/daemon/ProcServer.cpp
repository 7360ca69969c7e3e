/*
 * Serves procedure calls to clients over a Unix socket, TLS or both: sessions live in the server's
 * thread, while blocking database work runs in a pool of workers with a thread each. Received
 * bytes become frames, a valid frame becomes a job in one queue, an idle worker runs it, and the
 * reply is posted back to finishJob(), which answers and hands out the next job. A session must
 * log in before it may call and has at most one request in progress. A worker knows it by its id
 * and its shared gone flag, so a result for a session that has ended finds nobody and is dropped.
 */
#include "server/daemon/ProcServer.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/SqlError.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdio>
#include <list>
#include <type_traits>

namespace srv::procd {

namespace {

// Timeouts are found by polling, so a session can outlive its limit by about this long.
constexpr int CheckIntervalMs = 250;

// "ok" is inserted last and so replaces any value of that key in extra.
QByteArray okReply(const QCborMap &extra = {})
{
    QCborMap m = extra;
    m.insert(QStringLiteral("ok"), true);
    return m.toCborValue().toCbor();
}

QByteArray failReply(const std::exception &e)
{
    return QCborMap{{QStringLiteral("ok"), false}, {QStringLiteral("error"), mrl::db::wire::encodeError(e)}}
        .toCborValue()
        .toCbor();
}

// A session's stream: a Unix socket or TLS over TCP, told apart here only.
template <class F>
void onSocket(QIODevice *socket, F f)
{
    // The two socket classes share no base offering flush(), abort() or state(), so the generic
    // callable is instantiated once for each. TLS sockets take the second branch, and a device of
    // neither type leaves f uncalled.
    if (auto *local = qobject_cast<QLocalSocket *>(socket))
        f(*local);
    else if (auto *tcp = qobject_cast<QAbstractSocket *>(socket))
        f(*tcp);
}

void flushSocket(QIODevice *socket)
{
    onSocket(socket, [](auto &s) { s.flush(); });
}

// An orderly close: data still buffered is written out first, so the socket may stay open for a
// while after this returns.
void closeSocket(QIODevice *socket)
{
    onSocket(socket, [](auto &s) {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, QLocalSocket>)
            s.disconnectFromServer();
        else
            s.disconnectFromHost();
    });
}

// Drops unsent data and closes at once, unlike closeSocket().
void abortSocket(QIODevice *socket)
{
    onSocket(socket, [](auto &s) { s.abort(); });
}

bool socketClosed(QIODevice *socket)
{
    bool closed = true;
    onSocket(socket, [&closed](auto &s) { closed = s.state() == std::decay_t<decltype(s)>::UnconnectedState; });
    return closed;
}

// Calls Slot when the socket's peer is gone.
template <class Slot>
void onDisconnected(QIODevice *socket, QObject *context, Slot slot)
{
    // The connection belongs to context, so socket->disconnect(context) cuts it. end() and the
    // destructor rely on that.
    onSocket(socket, [&](auto &s) { QObject::connect(&s, &std::decay_t<decltype(s)>::disconnected, context, slot); });
}

// The peer of a Unix socket is its user: workstations of one user share a limit.
QString peerOf(QLocalSocket *socket)
{
    // The kernel fills in these credentials, so the client does not choose the name it is counted
    // under.
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0)
        return QStringLiteral("uid %1").arg(cred.uid);
    // Peers that cannot be identified share this one name, and with it one limit on
    // unauthenticated connections.
    return QStringLiteral("uid ?");
}

void log(const QString &line)
{
    std::fprintf(stderr, "marel_procd: %s\n", qPrintable(line));
    std::fflush(stderr);
}

} // namespace

// One worker of the pool, in a thread of its own, with its connection to
// the database (or to each of the last databases its clients named).
class Worker : public QObject {
public:
    // At least one database is kept, so that connection() cannot evict the entry it is about to
    // return.
    Worker(int index, const mrl::db::ConnectionParams &params, int databases)
        : m_index(index), m_params(params), m_maxDatabases(std::max(1, databases))
    {
    }
    // ~ProcServer() runs this in the worker's own thread, the one in which the connections were
    // opened and used.
    ~Worker() override
    {
        for (Connection &c : m_connections)
            c.db.remove();
    }

    // In the worker's thread: the fixed database's connection, or a check
    // that the server lets the pool's role in.
    void open()
    {
        if (!m_params.database.isEmpty()) {
            connection(m_params.database);
            return;
        }
        mrl::db::ConnectionParams p = m_params;
        // With no fixed database there is nothing definite to connect to yet, so PostgreSQL's
        // usual maintenance database serves for the check. The connection is closed at once and
        // does not enter the list.
        p.database = QStringLiteral("postgres");
        mrl::db::Database probe = mrl::db::Database::open(p, QStringLiteral("PROCD_%1_PROBE").arg(m_index));
        probe.remove();
    }

    // In the worker's thread; the reply goes back to Server's thread.
    void run(ProcServer *server, const ProcServer::Job &job)
    {
        // Success and the failures caught below all lead to the finishJob() call at the end. The
        // worker becomes idle again only there, so a path that skipped it would lose the worker
        // for good.
        QByteArray reply;
        bool authenticated = false;
        QString role;
        try {
            if (job.authenticate) {
                mrl::db::ConnectionParams p = m_params;
                p.database = job.database;
                p.user = job.login;
                p.password = job.password;
                // The password is checked with the client's own login in a copy of the parameters.
                // The connection used afterwards is the pool's, opened as the pool's user.
                mrl::db::LoginCatalogue::verifyPassword(p);
                role = callRoleOf(connection(job.database), job.login);
                // Set only after both the password check and the role lookup have succeeded; an
                // exception in either leaves it false and ends the session.
                authenticated = true;
                reply = okReply({{QStringLiteral("v"), mrl::db::wire::ProtocolVersion}});
            } else {
                reply = runCalls(connection(job.database), job);
            }
        } catch (const mrl::db::SqlError &e) {
            // The broken connection is dropped but the request is not repeated: this client gets
            // the error, and the next job for the database opens a new connection.
            if (e.kind() == mrl::db::SqlError::Kind::LostConnection)
                forget(job.database); // connects again for the next request
            reply = failReply(e);
        } catch (const std::exception &e) {
            reply = failReply(e);
        }
        const int index = m_index;
        const quint64 session = job.session;
        // Everything needed is captured by value, because job is gone by the time the server's
        // thread gets to this.
        QMetaObject::invokeMethod(server, [server, index, session, authenticated, role, reply] {
            server->finishJob(index, session, authenticated, role, reply);
        }, Qt::QueuedConnection);
    }

private:
    struct Connection {
        QString database;
        mrl::db::Database db;
        QString role; // set on the connection now
    };

    // The connection to Database, opened when missing; the one used least
    // lately goes when there are too many.
    Connection &connection(const QString &database)
    {
        // The list is kept in order of use. With room for two databases, using A, B and then C
        // leaves C, B and closes A.
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
            if (it->database == database) {
                // splice() relinks the node without moving the Connection, so references to it
                // stay valid.
                if (it != m_connections.begin())
                    m_connections.splice(m_connections.begin(), m_connections, it);
                return m_connections.front();
            }
        mrl::db::ConnectionParams p = m_params;
        p.database = database;
        // The growing number gives a reopened database a new connection name within this worker.
        Connection c{database, mrl::db::Database::open(p, QStringLiteral("PROCD_%1_%2").arg(m_index).arg(++m_opened)), {}};
        m_connections.push_front(std::move(c));
        // The new entry is at the front and the limit is at least one, so only older connections
        // can go.
        while (int(m_connections.size()) > m_maxDatabases) {
            m_connections.back().db.remove();
            m_connections.pop_back();
        }
        return m_connections.front();
    }

    // Destroys the Connection, so no reference to it may be in use; run() calls this after the
    // failed work has been unwound.
    void forget(const QString &database)
    {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
            if (it->database == database) {
                it->db.remove();
                m_connections.erase(it);
                return;
            }
    }

    // The role a login's calls run under: none (the pool's own) for an
    // administrator, else the procedure server's plain role, so the
    // database refuses what the login's rights do not reach (the rights
    // tables, the administrators' settings) whichever procedure writes it.
    static QString callRoleOf(Connection &c, const QString &login)
    {
        // Clears the acting login on every way out, exceptions included, since the same connection
        // serves other logins next.
        struct Acting {
            mrl::db::Database &db;
            ~Acting() { db.setActingLogin(QString()); }
        } acting{c.db};
        c.db.setActingLogin(login);
        const mrl::db::LoginCatalogue logins(c.db);
        // An empty role means that calls run under the pool's own role. The same result follows
        // when no catalogue is installed or no plain role is named.
        if (!logins.isInstalled() || logins.isAdministrator())
            return QString();
        const QString role = logins.procedureServerRole();
        // The name is later pasted into the SET ROLE text, where a bound parameter is not
        // possible, so it is checked here before a session stores it.
        if (!role.isEmpty())
            mrl::db::LoginCatalogue::checkName(role);
        return role;
    }

    // PostgreSQL keeps a role set this way until it is changed, so remembering it saves a
    // statement per job. It must run outside a transaction: a rollback would undo SET ROLE and
    // leave c.role wrong. As c.role is assigned after exec(), a failed statement keeps the old
    // value.
    static void setRole(Connection &c, const QString &role)
    {
        if (role == c.role)
            return;
        c.db.exec(role.isEmpty() ? QStringLiteral("RESET ROLE") : QStringLiteral("SET ROLE \"%1\"").arg(role));
        c.role = role;
    }

    static QByteArray runCalls(Connection &c, const ProcServer::Job &job)
    {
        struct Acting {
            mrl::db::Database &db;
            ~Acting() { db.setActingLogin(QString()); }
        } acting{c.db};
        c.db.setActingLogin(job.login);
        // Needed for every job, because the previous one on this connection may have belonged to a
        // login with another role.
        setRole(c, job.role);
        const std::shared_ptr<std::atomic<bool>> gone = job.gone;
        std::vector<mrl::db::ProcResult> results;
        // A negative value marks an ordinary call, which may write.
        if (job.readOnlyMs >= 0) {
            // A print form's call: the procedures join a read-only
            // transaction that is never committed.
            mrl::db::Transaction ro(c.db, mrl::db::TxMode::Read);
            c.db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
            // SET LOCAL ends with the transaction, so the limit does not reach the next client's
            // calls. It is in milliseconds and applies to each statement by itself: 30000 allows
            // each one 30 seconds. PostgreSQL takes 0 as no limit.
            c.db.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(job.readOnlyMs));
            results = mrl::db::runProcedures(c.db, job.calls);
        } else {
            // A lookup that writes only to bring its own tables up to date
            // (a procedure of its own transactions) is not held to the check.
            results = mrl::db::runProcedures(c.db, job.calls, [&gone] {
                // A client that left gets nothing stored: it cannot learn the outcome.
                if (gone->load())
                    throw mrl::Error(QStringLiteral("Клиент отключился до конца вызова"));
            });
        }
        QCborArray list;
        for (const mrl::db::ProcResult &r : results)
            list.append(mrl::db::wire::encodeResult(r));
        QByteArray reply = okReply({{QStringLiteral("results"), list}});
        // The size is known only after encoding. The exception becomes an ordinary error reply in
        // run(), and the session can go on calling.
        if (quint64(reply.size()) > mrl::db::wire::MaxReply)
            throw mrl::Error(QStringLiteral("Ответ процедуры %1 больше допустимого").arg(job.calls.front().name));
        return reply;
    }

    int m_index;
    mrl::db::ConnectionParams m_params;
    int m_maxDatabases;
    std::list<Connection> m_connections; // the one used last first
    int m_opened = 0;
};

ProcServer::ProcServer(ServerSettings settings, QObject *parent) : QObject(parent), m_settings(std::move(settings))
{
    // All session times are milliseconds counted from here, so changes of the system clock do not
    // affect the timeouts.
    m_elapsed.start();
}

ProcServer::~ProcServer()
{
    // Sessions go before the workers: the raised flag lets a writing call that is still running
    // give up instead of committing for nobody.
    for (Session *s : std::as_const(m_sessions)) {
        s->gone->store(true);
        // Has to precede the abort, whose disconnected signal would otherwise call end() and
        // change m_sessions during this loop.
        s->socket->disconnect(this);
        abortSocket(s->socket);
        delete s->socket;
        delete s;
    }
    m_sessions.clear();
    for (std::size_t i = 0; i < m_threads.size(); ++i) {
        Worker *w = m_workers[i];
        // Waits for the job the worker is on, then deletes it in its own thread. The thread may be
        // stopped only after that, since this call needs its event loop.
        QMetaObject::invokeMethod(w, [w] { delete w; }, Qt::BlockingQueuedConnection);
        m_threads[i]->quit();
        m_threads[i]->wait();
        delete m_threads[i];
    }
    if (m_server)
        m_server->close();
    if (m_tlsServer)
        m_tlsServer->close();
}

void ProcServer::start()
{
    for (int i = 0; i < std::max(1, m_settings.workers); ++i) {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("procd-worker-%1").arg(i));
        auto *worker = new Worker(i, m_settings.database, m_settings.databasesPerWorker);
        worker->moveToThread(thread);
        thread->start();
        // Stored before the connection is tried, so that the destructor also cleans up a worker
        // whose opening failed.
        m_threads.push_back(thread);
        m_workers.push_back(worker);
        QString failure;
        // An exception cannot cross threads, so its text is carried over. Capturing failure by
        // reference works because this thread is blocked until the lambda has finished.
        QMetaObject::invokeMethod(worker, [worker, &failure] {
            try {
                worker->open();
            } catch (const mrl::Error &e) {
                failure = e.message();
            }
        }, Qt::BlockingQueuedConnection);
        if (!failure.isEmpty())
            throw mrl::Error(QStringLiteral("Нет соединения с базой данных %1: %2")
                                 .arg(m_settings.database.describe(), failure));
        m_idle.push_back(i);
    }

    if (!m_settings.tlsAddress.isEmpty())
        listenTls();
    // A server with TLS alone still needs the clock for its timeouts.
    if (m_settings.socketPath.isEmpty())
        return startClock();
    m_server = new QLocalServer(this);
    // A socket left by a server that ended without removing it; one still
    // answering belongs to a running server and stays.
    {
        QLocalSocket probe;
        probe.connectToServer(m_settings.socketPath);
        if (probe.waitForConnected(1000))
            throw mrl::Error(QStringLiteral("Сервер процедур уже слушает %1").arg(m_settings.socketPath));
    }
    QLocalServer::removeServer(m_settings.socketPath);
    // Any local user may connect; what a user may do is settled by the login. The option takes
    // effect only when set before listen().
    m_server->setSocketOptions(QLocalServer::WorldAccessOption);
    if (!m_server->listen(m_settings.socketPath))
        throw mrl::Error(QStringLiteral("Не удалось слушать %1: %2").arg(m_settings.socketPath, m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, hence the loop.
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            admit(socket, peerOf(socket));
    });
    startClock();
}

void ProcServer::startClock()
{
    m_clock = new QTimer(this);
    m_clock->setInterval(CheckIntervalMs);
    connect(m_clock, &QTimer::timeout, this, &ProcServer::checkTimes);
    m_clock->start();
}

// Counts the peer's sessions that have not finished logging in; those already logged in do not use
// up its allowance.
int ProcServer::unauthenticatedOf(const QString &peer) const
{
    int n = 0;
    for (const Session *s : m_sessions)
        if (s->peer == peer && (s->stage == Stage::Hello || s->stage == Stage::Authenticating))
            ++n;
    return n;
}

void ProcServer::listenTls()
{
    QFile certificateFile(m_settings.tlsCertificate), keyFile(m_settings.tlsKey);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочесть сертификат %1 или его ключ %2")
                             .arg(m_settings.tlsCertificate, m_settings.tlsKey));
    const QSslCertificate certificate(&certificateFile, QSsl::Pem);
    const QByteArray keyPem = keyFile.readAll();
    // QSslKey must be told the algorithm, so EC is tried first and RSA second. The PEM text is
    // kept in memory because the file has been read to its end by then.
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull())
        throw mrl::Error(QStringLiteral("Сертификат %1 или ключ %2 не читается (нужен PEM)")
                             .arg(m_settings.tlsCertificate, m_settings.tlsKey));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    // Clients are not asked for a certificate; they identify themselves by login and password in
    // the first frame.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_tlsServer = new QSslServer(this);
    m_tlsServer->setSslConfiguration(configuration);
    // Covers the handshake only. The login time starts afresh in admit(), so with a limit of 10000
    // a client has up to 10 seconds for each.
    m_tlsServer->setHandshakeTimeout(m_settings.authTimeoutMs);
    if (!m_tlsServer->listen(QHostAddress(m_settings.tlsAddress), quint16(m_settings.tlsPort)))
        throw mrl::Error(QStringLiteral("Не удалось слушать %1:%2: %3")
                             .arg(m_settings.tlsAddress)
                             .arg(m_settings.tlsPort)
                             .arg(m_tlsServer->errorString()));
    // Handed out once its handshake is done; the address is the peer's.
    connect(m_tlsServer, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_tlsServer->nextPendingConnection())
            admit(socket, QStringLiteral("address %1").arg(socket->peerAddress().toString()));
    });
}

// Gives the port actually bound, which differs from the setting when that is 0 and the system
// picks one; 0 here means TLS is not listening.
int ProcServer::tlsPort() const
{
    return m_tlsServer ? int(m_tlsServer->serverPort()) : 0;
}

// Takes over the socket: it either becomes part of a session or is answered, closed and deleted
// here.
void ProcServer::admit(QIODevice *socket, const QString &peer)
{
    {
        const char *refusal = nullptr;
        if (m_sessions.size() >= m_settings.maxConnections)
            refusal = "too many connections";
        else if (unauthenticatedOf(peer) >= m_settings.maxUnauthenticatedPerPeer)
            refusal = "too many unauthenticated connections of the peer";
        if (refusal) {
            // One line per hundred: a flood must not flood the log too.
            if (m_refused++ % 100 == 0)
                log(QStringLiteral("%1 refused: %2 (%3 in all)").arg(peer, QLatin1String(refusal)).arg(m_refused));
            socket->write(mrl::net::EncodeFrame(
                mrl::db::wire::errorReply(QStringLiteral("Сервер процедур занят: слишком много соединений"))));
            flushSocket(socket);
            closeSocket(socket);
            // No session exists for this socket, so it is its own context and deletes itself.
            onDisconnected(socket, socket, [socket] { socket->deleteLater(); });
            // The close may have completed already, before the slot above was connected, and then
            // no signal would come. A second deleteLater() does no harm.
            if (socketClosed(socket))
                socket->deleteLater();
            return;
        }
        auto *s = new Session;
        s->id = m_nextId++;
        s->socket = socket;
        s->decoder = mrl::net::FrameDecoder(m_settings.maxRequest);
        s->peer = peer;
        s->lastHeardMs = m_elapsed.elapsed();
        m_sessions.insert(s->id, s);
        // The slots hold the id and not the pointer, because the session may be deleted before a
        // signal arrives; the lookup then finds nothing.
        const quint64 id = s->id;
        connect(socket, &QIODevice::readyRead, this, [this, id] { readFrames(id); });
        onDisconnected(socket, this, [this, id] { end(id, QString()); });
    }
}

void ProcServer::readFrames(quint64 id)
{
    Session *s = m_sessions.value(id);
    if (!s)
        return;
    mrl::net::FrameDecoder::Output out;
    s->decoder.feed(s->socket->readAll(), out);
    const qint64 now = m_elapsed.elapsed();
    // Before the login the time runs from the connection on, whatever comes.
    if (s->stage != Stage::Hello)
        s->lastHeardMs = now;
    // Checked before the complete frames, so requests that came in the same read as an oversized
    // one are not run.
    if (!out.refusedSizes.isEmpty()) {
        reply(*s, mrl::db::wire::errorReply(
                      QStringLiteral("Запрос больше допустимого (%1 байт, можно не больше %2)")
                          .arg(out.refusedSizes.front())
                          .arg(m_settings.maxRequest)));
        end(id, QStringLiteral("a frame of %1 bytes over the limit").arg(out.refusedSizes.front()));
        return;
    }
    for (const QByteArray &frame : std::as_const(out.frames)) {
        handleFrame(*s, frame);
        // handleFrame() can end the session and delete *s, so the id is looked up before s is
        // touched again.
        if (!m_sessions.contains(id))
            return;
    }
    // Keeps the time at which an unfinished frame was first noticed: begun at 1000 with more bytes
    // at 4000, it stays 1000, so sending slowly does not extend the limit. -1 means no frame is
    // open.
    s->frameBegunMs = s->decoder.inFrame() ? (s->frameBegunMs < 0 ? now : s->frameBegunMs) : -1;
}

void ProcServer::handleFrame(Session &s, const QByteArray &frame)
{
    const quint64 id = s.id;
    if (frame.isEmpty())
        return; // a sign of life
    try {
        // Requests cannot be sent ahead: a second one before the reply ends the session, and its
        // gone flag then stops the first.
        if (s.stage == Stage::Authenticating || s.stage == Stage::Running)
            throw mrl::db::wire::badFrame(QStringLiteral("запрос до ответа на предыдущий"));
        const QCborMap request = mrl::db::wire::parseFrame(frame);
        const QString op = request.value(QLatin1String("op")).toString();
        Job job;
        job.session = id;
        // Shared ownership lets the worker read the flag after the session has been deleted.
        job.gone = s.gone;
        if (s.stage == Stage::Hello) {
            if (op != QLatin1String("hello"))
                throw mrl::db::wire::badFrame(QStringLiteral("вызов до входа пользователя"));
            // A missing version reads as -1 and is refused like a wrong one.
            const qint64 version = request.value(QLatin1String("v")).toInteger(-1);
            if (version != mrl::db::wire::ProtocolVersion)
                throw mrl::db::wire::badFrame(
                    QStringLiteral("версия протокола %1 не поддерживается (нужна %2)")
                        .arg(version)
                        .arg(mrl::db::wire::ProtocolVersion));
            const QString database = request.value(QLatin1String("database")).toString();
            // With a fixed database the client must name exactly that one; otherwise any valid
            // identifier is accepted here, and connecting decides whether it exists.
            if (m_settings.database.database.isEmpty() ? !mrl::db::Dialect::isValidIdentifier(database)
                                                       : database != m_settings.database.database)
                throw mrl::db::wire::badFrame(
                    QStringLiteral("сервер процедур обслуживает другую базу данных, не «%1»").arg(database.left(64)));
            s.database = database;
            job.database = database;
            job.authenticate = true;
            job.login = request.value(QLatin1String("login")).toString();
            // The password goes into the job alone; the session keeps just the login name.
            job.password = request.value(QLatin1String("password")).toString();
            if (job.login.trimmed().isEmpty())
                throw mrl::db::wire::badFrame(QStringLiteral("нет имени пользователя"));
            s.login = job.login;
            s.stage = Stage::Authenticating;
        } else {
            if (op != QLatin1String("call"))
                throw mrl::db::wire::badFrame(QStringLiteral("неизвестная операция «%1»").arg(op.left(32)));
            job.calls = mrl::db::wire::decodeCalls(request);
            job.readOnlyMs = mrl::db::wire::readOnlyLimitOf(request);
            // Login, database and role come from the session and not from the request, so a call
            // cannot name others than those established at login.
            job.login = s.login;
            job.database = s.database;
            job.role = s.role;
            // Set after decoding, which may throw, and before dispatch(), so the next frame
            // already finds the session busy.
            s.stage = Stage::Running;
        }
        m_jobs.push_back(std::move(job));
        dispatch();
    } catch (const mrl::Error &e) {
        // The reply must come first: end() deletes the session, and s may not be used after it.
        reply(s, mrl::db::wire::errorReply(e.message()));
        end(id, e.message());
    }
}

void ProcServer::dispatch()
{
    while (!m_jobs.empty() && !m_idle.empty()) {
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // A client that left while waiting costs no worker; its job is simply discarded.
        if (job.gone->load())
            continue;
        // The worker freed last is taken first, so under light load the same few workers do the
        // work.
        const int index = m_idle.back();
        m_idle.pop_back();
        Worker *w = m_workers[std::size_t(index)];
        QMetaObject::invokeMethod(w, [this, w, job] { w->run(this, job); }, Qt::QueuedConnection);
    }
}

void ProcServer::finishJob(int worker, quint64 session, bool authenticated, const QString &role, const QByteArray &body)
{
    // The worker is free even when its session has ended meanwhile, so this stands outside the
    // lookup.
    m_idle.push_back(worker);
    if (Session *s = m_sessions.value(session)) {
        // Idle time counts from the end of the call, so a long one does not use up the client's
        // allowance.
        s->lastHeardMs = m_elapsed.elapsed();
        if (s->stage == Stage::Authenticating) {
            if (authenticated) {
                s->stage = Stage::Ready;
                s->role = role;
                reply(*s, body);
            } else {
                log(QStringLiteral("%1: login %2 refused").arg(s->peer, s->login.left(64)));
                reply(*s, body);
                // A refused login ends the session, so another attempt needs a new connection,
                // which is counted against the limits again.
                end(session, QString());
            }
        } else {
            s->stage = Stage::Ready;
            reply(*s, body);
        }
    }
    dispatch();
}

void ProcServer::reply(Session &s, const QByteArray &body)
{
    s.socket->write(mrl::net::EncodeFrame(body));
    flushSocket(s.socket);
}

void ProcServer::end(quint64 id, const QString &why)
{
    // Removed from the map first, so a second call for the same id returns at once.
    Session *s = m_sessions.take(id);
    if (!s)
        return;
    // A running call sees this before its commit and rolls back.
    s->gone->store(true);
    if (!why.isEmpty())
        log(QStringLiteral("%1%2: session ended: %3")
                .arg(s->peer, s->login.isEmpty() ? QString() : QStringLiteral(" (") + s->login.left(64) + u')', why));
    // Without this the close below would signal back into end().
    s->socket->disconnect(this);
    closeSocket(s->socket);
    // Deleted later because this may be running inside a signal of that very socket.
    s->socket->deleteLater();
    delete s;
}

void ProcServer::checkTimes()
{
    const qint64 now = m_elapsed.elapsed();
    // Collected first, since end() removes entries from the map being walked.
    QList<std::pair<quint64, QString>> ending;
    for (const Session *s : std::as_const(m_sessions)) {
        // A session waiting for a worker or the database is not held to these limits; the delay is
        // not the client's.
        if (s->stage == Stage::Authenticating || s->stage == Stage::Running)
            continue;
        if (s->frameBegunMs >= 0 && now - s->frameBegunMs > m_settings.frameTimeoutMs)
            ending.append({s->id, QStringLiteral("a frame left unfinished")});
        else if (s->stage == Stage::Hello && now - s->lastHeardMs > m_settings.authTimeoutMs)
            ending.append({s->id, QStringLiteral("no login in time")});
        else if (s->stage == Stage::Ready && m_settings.idleTimeoutMs > 0 && now - s->lastHeardMs > m_settings.idleTimeoutMs)
            ending.append({s->id, QStringLiteral("idle")});
    }
    for (const auto &[id, why] : ending) {
        // Sent without a request, and marked by the key "closing" instead of "ok", so the client
        // can tell it from a reply.
        if (Session *s = m_sessions.value(id))
            reply(*s, QCborMap{{QStringLiteral("closing"), why}}.toCborValue().toCbor());
        end(id, why);
    }
}

} // namespace srv::procd
