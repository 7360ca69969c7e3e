#pragma once
// The procedure server: runs the stored procedures of server/ for the
// workstations on a pool of its own connections to one company database
// (platform/db/ProcedureWire.h is what they say to each other).
//
// A client first authenticates: its login and password are checked by
// PostgreSQL itself (LoginCatalogue::verifyPassword, a connection of its
// own closed at once); every call of the session then runs for that login
// (Database::setActingLogin), whatever names its parameters carry, and a
// plain login's under the procedure server's plain role
// (LoginCatalogue::procedureServerRole), an administrator's under the
// pool's own, so the database itself keeps the administrators' tables to
// administrators. Each
// request is one transaction on one pooled connection (runProcedures),
// committed only while its client is still connected; no transaction
// outlives its request.
//
// What a client may cost is bounded: at most maxConnections sessions, at
// most maxUnauthenticatedPerPeer not yet authenticated from one peer (the
// user id of a Unix socket's peer), authTimeoutMs to authenticate,
// idleTimeoutMs between requests, frameTimeoutMs to finish a frame begun,
// maxRequest bytes a frame; over TLS the peer is its address. A bad frame is answered with the reason and
// ends the session; nothing of it runs.

#include "platform/db/ConnectionParams.h"
#include "platform/db/ProcedureWire.h"
#include "platform/net/Frames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class QIODevice;
class QLocalServer;
class QSslServer;
class QLocalSocket;
class QThread;
class QTimer;

namespace srv::procd {

struct ServerSettings {
    QString socketPath; // empty: no Unix socket
    // TLS over TCP when the address is set: the certificate and its key
    // (PEM files); port 0 takes a free one (tlsPort()).
    QString tlsAddress;
    int tlsPort = 0;
    QString tlsCertificate;
    QString tlsKey;
    // The pool's database and role; the clients' logins are checked on the
    // same host, port and database. No database: the one each client names
    // (a test server's many), each worker keeping connections to at most
    // databasesPerWorker of them, those used last.
    mrl::db::ConnectionParams database;
    int workers = 4;
    int databasesPerWorker = 4;
    int maxConnections = 256;
    int maxUnauthenticatedPerPeer = 16;
    int authTimeoutMs = 10 * 1000;
    int idleTimeoutMs = 10 * 60 * 1000;
    int frameTimeoutMs = 30 * 1000;
    quint32 maxRequest = mrl::db::wire::DefaultMaxRequest;
};

class Worker;

class ProcServer : public QObject {
    Q_OBJECT
public:
    explicit ProcServer(ServerSettings settings, QObject *parent = nullptr);
    ~ProcServer() override;

    // Opens the pool and listens; raises mrl::Error with the reason.
    void start();
    int sessionCount() const { return int(m_sessions.size()); }
    int tlsPort() const;

private:
    enum class Stage { Hello, Authenticating, Ready, Running };
    struct Session {
        quint64 id = 0;
        QIODevice *socket = nullptr; // a QLocalSocket or a QSslSocket
        mrl::net::FrameDecoder decoder;
        Stage stage = Stage::Hello;
        QString peer;
        QString login;
        QString database;
        QString role; // the database role its calls run under (empty: the pool's)
        qint64 lastHeardMs = 0;
        qint64 frameBegunMs = -1;
        std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>>(false);
    };
    struct Job {
        quint64 session = 0;
        bool authenticate = false;
        QString login;
        QString password;
        QString database;
        QString role;
        QList<mrl::db::ProcCall> calls;
        int readOnlyMs = -1; // >= 0: a read-only call, rolled back
        std::shared_ptr<std::atomic<bool>> gone;
    };

    void listenTls();
    void startClock();
    void admit(QIODevice *socket, const QString &peer);
    void readFrames(quint64 id);
    void handleFrame(Session &s, const QByteArray &frame);
    void finishJob(int worker, quint64 session, bool authenticated, const QString &role, const QByteArray &reply);
    void dispatch();
    void reply(Session &s, const QByteArray &body);
    void end(quint64 id, const QString &why);
    void checkTimes();
    int unauthenticatedOf(const QString &peer) const;

    friend class Worker;

    ServerSettings m_settings;
    QLocalServer *m_server = nullptr;
    QSslServer *m_tlsServer = nullptr;
    QTimer *m_clock = nullptr;
    QElapsedTimer m_elapsed;
    quint64 m_nextId = 1;
    QHash<quint64, Session *> m_sessions;
    std::vector<QThread *> m_threads;
    std::vector<Worker *> m_workers;
    std::vector<int> m_idle;
    std::deque<Job> m_jobs;
    quint64 m_refused = 0;
};

} // namespace srv::procd
