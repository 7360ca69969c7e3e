#pragma once
// The client side of the procedure server: when a connection's parameters
// name one (ConnectionParams::procedureServer, "unix:" + socket path),
// callProcedure() and callProcedures() send their calls there instead of
// running them on the connection. Each thread keeps one authenticated
// session per connection name, made at the first call with the
// connection's login and password and made again when the server ended it.
//
// A server that cannot be reached raises SqlError LostConnection
// "Сервер процедур недоступен: <reason>". A call inside a transaction of
// the workstation's own connection is refused: the server could not join
// it.

#include "platform/db/Procedure.h"

#include <functional>

namespace mrl::db {

// The procedure server name's prefix of a Unix socket, and of TLS over TCP
// ("tls:host:port"; the server's certificate must have the SHA-256 of
// ConnectionParams::procedureServerFingerprint, or nothing is sent and
// SqlError LoginFailed says so).
inline constexpr char ProcedureServerUnixPrefix[] = "unix:";
inline constexpr char ProcedureServerTlsPrefix[] = "tls:";

bool UsesProcedureServer(const Database &db);
std::vector<ProcResult> CallProcedureServer(const Database &db, const QList<ProcCall> &calls);
// Sends Call to the procedure server and returns at once, while the server
// runs it: the function returned waits for its answer (in this thread) and
// returns it or raises its error, as CallProcedureServer would. A call of
// the same session made before takes the answer off the session first and
// keeps it for the function. Refused inside a transaction of Db's.
std::function<ProcResult()> SendProcedureServerCall(const Database &db, const ProcCall &call);
// The call Name in a read-only transaction of the server, always rolled
// back, its statements stopped after TimeLimitMs (0: no limit): what a
// print form may call.
ProcResult CallReadOnlyProcedureServer(const Database &db, const QString &name, const Params &params, int timeLimitMs);
// When Db's procedures run on a procedure server: logs in there now (at
// the workstation's login), raising what the first call would raise.
void CheckProcedureServer(const Database &db);
// Ends this thread's sessions with procedure servers.
void CloseProcedureServerSessions();

// While it lives, the procedures of Db run in this thread on Db itself
// even when a procedure server is named: the owner's set-up of a new
// database (the demo company), whose one transaction spans its calls, and
// tests of the procedures inside a caller's transaction or with this
// process's own hooks. A plain login gains nothing by it: the database
// refuses it what the procedures decide.
class InProcessProcedures {
public:
    explicit InProcessProcedures(const Database &db);
    // Every connection of this thread, also those opened while it lives
    // (a test's own procedures called on a connection a window opens).
    InProcessProcedures();
    ~InProcessProcedures();
    InProcessProcedures(const InProcessProcedures &) = delete;
    InProcessProcedures &operator=(const InProcessProcedures &) = delete;

private:
    QString m_name;
    bool m_added = false;
    bool m_every = false;
};

} // namespace mrl::db
