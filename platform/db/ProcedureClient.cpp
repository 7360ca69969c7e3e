/*
 * Sends stored procedure calls to a separate server process over a Unix socket or TLS and turns
 * the replies into ProcResult values or exceptions. A public function picks this thread's session
 * by connection name, which encodes the calls, connects and logs in if needed, writes one frame
 * and reads one frame back. A call may also be sent ahead: its answer then stays in a queue that
 * the next request of the session empties before it writes. Sessions and the switches that keep
 * procedures in process are thread-local, so nothing here is shared between threads and a guard
 * affects just the thread that made it.
 */
#include "platform/db/ProcedureClient.h"

#include "platform/db/ProcedureWire.h"
#include "platform/db/SqlError.h"

#include "platform/net/Frames.h"

#include <QCborArray>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QLocalSocket>
#include <QSet>
#include <QSslCertificate>
#include <QSslSocket>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <utility>

namespace mrl::db {

namespace {

constexpr int ConnectTimeoutMs = 10000;
constexpr int WriteTimeoutMs = 30000;

// Also raised for a malformed address, a lost answer or a reply with too few results, so
// LostConnection does not by itself mean that a socket broke.
[[noreturn]] void unreachable(const QString &reason)
{
    SqlError::Details d;
    d.message = QStringLiteral("Сервер процедур недоступен: %1").arg(reason);
    throw SqlError(SqlError::Kind::LostConnection, QStringLiteral("procedure server: %1").arg(reason), d);
}

// The stream of a session: a Unix socket, or TLS over TCP.
class Channel {
public:
    virtual ~Channel() = default;
    virtual QIODevice &io() = 0;
    virtual bool connected() const = 0;
    virtual bool waitForReadyRead(int ms) = 0;
    virtual bool waitForBytesWritten(int ms) = 0;
    virtual QString errorString() const = 0;
};

// QLocalSocket and QSslSocket share the method names used here but no common base that has them
// all, so the template fits both to Channel.
template <class Socket>
class SocketChannel final : public Channel {
public:
    Socket socket;
    QIODevice &io() override { return socket; }
    bool connected() const override { return socket.state() == Socket::ConnectedState; }
    bool waitForReadyRead(int ms) override { return socket.waitForReadyRead(ms); }
    bool waitForBytesWritten(int ms) override { return socket.waitForBytesWritten(ms); }
    QString errorString() const override { return socket.errorString(); }
};
using LocalChannel = SocketChannel<QLocalSocket>;
using TlsChannel = SocketChannel<QSslSocket>;

// Hex digits alone, in lower case.
QString plainFingerprint(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c.isLetterOrNumber())
            out += c.toLower();
    return out;
}

// One logged-in connection and its unanswered calls. A null m_channel means there is no session:
// failed() leaves it so, and the next ensureSession() connects again.
class ServerSession {
public:
    explicit ServerSession(const ConnectionParams &params) : m_params(params), m_decoder(wire::MaxReply) {}

    const ConnectionParams &params() const { return m_params; }

    std::vector<ProcResult> call(const QList<ProcCall> &calls, int readOnlyMs = -1)
    {
        // Encoded before the session is touched, so a request that is too large raises without
        // connecting or disturbing an open session.
        const QByteArray request = encoded(calls, readOnlyMs);
        ensureSession();
        send(request);
        return resultsOf(readReply(), calls.size());
    }

    // The answer to a call sent without waiting for it.
    struct Sent {
        bool answered = false;
        QCborMap reply;
        std::exception_ptr error;
        qsizetype calls = 0;
    };

    // Sends Calls and returns at once; the answer is read by wait(), or
    // by the next request of the session, which takes it first.
    std::shared_ptr<Sent> sendWithoutWaiting(const QList<ProcCall> &calls)
    {
        const QByteArray request = encoded(calls, -1);
        // This empties m_sent before the new request goes out, so at most one request is
        // unanswered at a time. readReply() relies on that: it takes the first frame of what it
        // has read.
        ensureSession();
        send(request);
        // Held by both the queue and the caller's function, so the answer outlives the session if
        // that is replaced first.
        auto sent = std::make_shared<Sent>();
        sent->calls = calls.size();
        m_sent.push_back(sent);
        return sent;
    }

    void wait(const Sent &sent)
    {
        // Ends also when the queue runs empty, as it does on a session made after the call was
        // sent; resultsOf() then reports the answer as lost.
        while (!sent.answered && !m_sent.empty())
            takeOneAnswer();
    }

    // The results of an answered Sent, or the error it brought.
    static std::vector<ProcResult> resultsOf(const Sent &sent)
    {
        if (!sent.answered)
            unreachable(QStringLiteral("ответ на вызов потерян"));
        // Reply and error stay in Sent, so asking again gives the same outcome.
        if (sent.error)
            std::rethrow_exception(sent.error);
        return resultsOf(sent.reply, sent.calls);
    }

    // Connected and authenticated; a session the server ended (idle, or
    // restarted) is made again before anything is sent on it.
    void ensureSession()
    {
        // Answers still on their way are not a session the server ended.
        takeSentAnswers();
        if (m_channel && m_channel->connected()) {
            // A zero wait lets the socket notice a close or a farewell that has already arrived.
            // With no answer outstanding, any byte to read is unasked for, and the session is made
            // anew rather than taking it for the next reply.
            m_channel->waitForReadyRead(0);
            if (m_channel->connected() && m_channel->io().bytesAvailable() == 0)
                return;
        }
        // Part of a frame left from the old connection would otherwise be joined to the first
        // bytes of the new one.
        m_decoder.reset();
        const QString server = m_params.procedureServer;
        if (server.startsWith(QLatin1String(ProcedureServerUnixPrefix)))
            connectLocal(server.mid(qsizetype(qstrlen(ProcedureServerUnixPrefix))));
        else if (server.startsWith(QLatin1String(ProcedureServerTlsPrefix)))
            connectTls(server.mid(qsizetype(qstrlen(ProcedureServerTlsPrefix))));
        else
            unreachable(QStringLiteral("неизвестный вид адреса «%1»").arg(server));
        const QCborMap hello{{QStringLiteral("v"), wire::ProtocolVersion},
                             {QStringLiteral("op"), QStringLiteral("hello")},
                             {QStringLiteral("database"), m_params.database},
                             {QStringLiteral("login"), m_params.user},
                             {QStringLiteral("password"), m_params.password}};
        try {
            exchange(hello.toCborValue().toCbor());
        } catch (...) {
            // Refused (a wrong password): the server ends the session.
            m_channel.reset();
            throw;
        }
    }

private:
    void connectLocal(const QString &path)
    {
        auto channel = std::make_unique<LocalChannel>();
        QLocalSocket &socket = channel->socket;
        // Stored before connecting because failed() reads the error text from m_channel. The
        // reference stays valid, since moving the unique_ptr does not move the socket.
        m_channel = std::move(channel);
        socket.connectToServer(path);
        if (!socket.waitForConnected(ConnectTimeoutMs)) {
            // Qt calls a missing socket an invalid name: say what is missing.
            if (!QFileInfo::exists(path))
                failed(QStringLiteral("нет сокета %1 (сервер не запущен?)").arg(path));
            failed();
        }
    }

    // The certificate must be the one marel.ini names by its fingerprint:
    // checked before the login and password are sent.
    void connectTls(const QString &address)
    {
        // The last colon splits host and port: "db1:7000" gives colon 3 and port 7000. No colon,
        // or one at the start (an empty host), leaves ok false and is refused.
        const qsizetype colon = address.lastIndexOf(u':');
        bool ok = false;
        const int port = colon > 0 ? address.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port <= 0 || port > 65535)
            unreachable(QStringLiteral("неверный адрес «%1» (нужно tls:узел:порт)").arg(address));
        const QString wanted = plainFingerprint(m_params.procedureServerFingerprint);
        // Checked before connecting, so a missing setting is reported as such and not as a
        // mismatch.
        if (wanted.isEmpty())
            refuseCertificate(QStringLiteral("В marel.ini не задан отпечаток сертификата сервера процедур %1 "
                                             "(PROCEDURE SERVER FINGERPRINT)")
                                  .arg(address));
        auto channel = std::make_unique<TlsChannel>();
        QSslSocket &socket = channel->socket;
        m_channel = std::move(channel);
        // The chain is not what is trusted here: the pinned certificate is.
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        // The hello with the password is sent by ensureSession() after this method returns, so
        // each throw below keeps it from being written.
        socket.connectToHostEncrypted(address.left(colon), quint16(port));
        if (!socket.waitForEncrypted(ConnectTimeoutMs))
            failed();
        const QString shown = QString::fromLatin1(socket.peerCertificate().digest(QCryptographicHash::Sha256).toHex());
        if (shown != wanted) {
            m_channel.reset();
            refuseCertificate(QStringLiteral("Сертификат сервера процедур %1 не совпадает с отпечатком в marel.ini: "
                                             "соединение отклонено, пароль не отправлен")
                                  .arg(address));
        }
    }

    [[noreturn]] static void refuseCertificate(const QString &message)
    {
        SqlError::Details d;
        d.message = message;
        throw SqlError(SqlError::Kind::LoginFailed, QStringLiteral("procedure server certificate refused"), d);
    }

    // Calls must not be empty: the error text takes the first call's name. The size error is a
    // plain Error and not LostConnection, as the session is unaffected.
    static QByteArray encoded(const QList<ProcCall> &calls, int readOnlyMs)
    {
        QByteArray request = wire::encodeCalls(calls, readOnlyMs).toCborValue().toCbor();
        if (quint64(request.size()) > wire::DefaultMaxRequest)
            throw Error(QStringLiteral("Вызов процедуры %1 слишком велик для сервера процедур").arg(calls.front().name));
        return request;
    }

    static std::vector<ProcResult> resultsOf(const QCborMap &reply, qsizetype calls)
    {
        std::vector<ProcResult> results;
        for (const QCborValue &r : reply.value(QLatin1String("results")).toArray())
            results.push_back(wire::decodeResult(r));
        // One result per call, in order, is what lets the single-call functions use front() on the
        // list.
        if (results.size() != std::size_t(calls))
            unreachable(QStringLiteral("ответ не на все вызовы"));
        return results;
    }

    // The answers of calls sent without waiting come in the order they were
    // sent: each goes to its own Sent, its error kept there.
    void takeOneAnswer()
    {
        const std::shared_ptr<Sent> sent = m_sent.front();
        // Taken off the queue before reading, so a failure cannot leave it there to claim a later
        // call's reply.
        m_sent.pop_front();
        try {
            sent->reply = readReply();
        } catch (...) {
            // Kept, not thrown: whoever reads here may be making an unrelated call, and the error
            // belongs to the one who sent this.
            sent->error = std::current_exception();
            // A lost session loses the answers still on their way.
            if (!m_channel)
                for (const std::shared_ptr<Sent> &later : std::exchange(m_sent, {})) {
                    later->error = sent->error;
                    later->answered = true;
                }
        }
        sent->answered = true;
    }

    void takeSentAnswers()
    {
        while (!m_sent.empty())
            takeOneAnswer();
    }

    // Sends one request and returns its reply, raising the error it carries.
    QCborMap exchange(const QByteArray &request)
    {
        send(request);
        return readReply();
    }

    void send(const QByteArray &request)
    {
        m_channel->io().write(net::EncodeFrame(request));
        // The time limit holds for each wait, not for the whole request, so a large request may
        // take longer as long as bytes keep moving.
        while (m_channel->io().bytesToWrite() > 0)
            if (!m_channel->waitForBytesWritten(WriteTimeoutMs))
                failed();
    }

    // Two kinds of failure leave here. An error reply is raised with the channel kept, so the
    // session serves the next call; a closing notice, a bad frame or a broken connection goes
    // through failed() and drops it. takeOneAnswer() tells them apart by m_channel.
    QCborMap readReply()
    {
        for (;;) {
            net::FrameDecoder::Output out;
            // Buffered bytes are read before waiting, since waitForReadyRead() waits for new data
            // and could block on a reply already here.
            m_decoder.feed(m_channel->io().readAll(), out);
            if (!out.refusedSizes.isEmpty())
                failed(QStringLiteral("ответ больше допустимого"));
            if (!out.frames.isEmpty()) {
                QCborMap reply;
                try {
                    reply = wire::parseFrame(out.frames.front());
                } catch (const wire::WireError &e) {
                    failed(e.message());
                }
                if (reply.value(QLatin1String("ok")).toBool())
                    return reply;
                if (reply.contains(QLatin1String("closing")))
                    failed(reply.value(QLatin1String("closing")).toString());
                wire::raiseError(reply.value(QLatin1String("error")));
            }
            // No overall bound: a procedure may wait on locks as long as in-process.
            if (!m_channel->connected() || !m_channel->waitForReadyRead(-1))
                if (m_channel->io().bytesAvailable() == 0)
                    failed();
        }
    }

    [[noreturn]] void failed(const QString &reason = QString())
    {
        // The error text is read first, because the reset destroys the socket that holds it.
        const QString why = reason.isEmpty() ? m_channel->errorString() : reason;
        m_channel.reset();
        unreachable(why);
    }

    ConnectionParams m_params;
    std::unique_ptr<Channel> m_channel;
    net::FrameDecoder m_decoder;
    std::deque<std::shared_ptr<Sent>> m_sent;
};

// This thread's sessions, by connection name.
std::map<QString, std::unique_ptr<ServerSession>> &sessions()
{
    // Qt sockets belong to the thread that made them, so each thread has its own sessions, closed
    // when it ends.
    thread_local std::map<QString, std::unique_ptr<ServerSession>> s;
    return s;
}

// The connections of this thread under an InProcessProcedures.
QSet<QString> &setUpConnections()
{
    thread_local QSet<QString> names;
    return names;
}

// How many InProcessProcedures of every connection this thread holds.
int &everyConnectionInProcess()
{
    thread_local int depth = 0;
    return depth;
}

} // namespace

bool UsesProcedureServer(const Database &db)
{
    return db.engine() == Engine::PostgreSQL && !db.params().procedureServer.isEmpty()
        && everyConnectionInProcess() == 0 && !setUpConnections().contains(db.name());
}

// Guards of one connection may nest: the inner one finds the name present, leaves m_added false
// and removes nothing, so the outer one stays in force. They must end in reverse order, in the
// thread that made them.
InProcessProcedures::InProcessProcedures(const Database &db) : m_name(db.name())
{
    if (!setUpConnections().contains(m_name)) {
        setUpConnections().insert(m_name);
        m_added = true;
    }
}

InProcessProcedures::InProcessProcedures() : m_every(true)
{
    ++everyConnectionInProcess();
}

InProcessProcedures::~InProcessProcedures()
{
    if (m_every)
        --everyConnectionInProcess();
    else if (m_added)
        setUpConnections().remove(m_name);
}

namespace {
ServerSession &sessionOf(const Database &db)
{
    std::unique_ptr<ServerSession> &session = sessions()[db.name()];
    // Changed parameters, such as another password, replace the session; answers still awaited on
    // the old one are then reported as lost.
    if (!session || session->params() != db.params())
        session = std::make_unique<ServerSession>(db.params());
    return *session;
}
} // namespace

void CheckProcedureServer(const Database &db)
{
    if (UsesProcedureServer(db))
        sessionOf(db).ensureSession();
}

std::vector<ProcResult> CallProcedureServer(const Database &db, const QList<ProcCall> &calls)
{
    if (calls.isEmpty())
        return {};
    if (db.inTransaction())
        throw InternalError(QStringLiteral("Процедура %1 вызвана внутри транзакции рабочего места: сервер процедур "
                                           "не может войти в неё")
                                .arg(calls.front().name));
    return sessionOf(db).call(calls);
}

std::function<ProcResult()> SendProcedureServerCall(const Database &db, const ProcCall &call)
{
    if (db.inTransaction())
        throw InternalError(QStringLiteral("Процедура %1 вызвана внутри транзакции рабочего места: сервер процедур "
                                           "не может войти в неё")
                                .arg(call.name));
    const QString name = db.name();
    // Name and parameters are captured instead of the session, which may be destroyed before the
    // function is called.
    const ConnectionParams params = db.params();
    const std::shared_ptr<ServerSession::Sent> sent = sessionOf(db).sendWithoutWaiting({call});
    return [name, params, sent] {
        // Read from the session it was sent on, unless that was closed or made again since.
        const auto it = sessions().find(name);
        if (!sent->answered && it != sessions().end() && it->second && it->second->params() == params)
            it->second->wait(*sent);
        return ServerSession::resultsOf(*sent).front();
    };
}

ProcResult CallReadOnlyProcedureServer(const Database &db, const QString &name, const Params &params, int timeLimitMs)
{
    // A negative limit becomes 0, because -1 is what call() passes for an ordinary call.
    return sessionOf(db).call({ProcCall{name, params}}, std::max(0, timeLimitMs)).front();
}

void CloseProcedureServerSessions()
{
    sessions().clear();
}

} // namespace mrl::db
