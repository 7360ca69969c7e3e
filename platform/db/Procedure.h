#pragma once
// Stored procedures of the company database. They are C++ functions of
// server/ (srv::ProcedureRegistry) behind one call:
//
//   ProcResult r = callProcedure(db, "B_PARENT", {{"cod", code}, {"group", group}});
//   if (r.returnValue != 0) ...; r.output("USERNAME"); r.resultSet().rows ...
//
// Each call is one transaction on the caller's connection: BEGIN IMMEDIATE on
// SQLite, READ COMMITTED on PostgreSQL, where a serialization failure or a
// deadlock runs the procedure again, MaxProcedureAttempts times in all
// (a procedure registered with ProcTx::Own begins its own where it writes).
// Called inside the caller's transaction the procedure joins it and is not
// retried (the caller's earlier work would be lost with the attempt).
// A failure rolls the call's transaction back and propagates.

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace mrl::db {

class Query;

constexpr int MaxProcedureAttempts = 3;

// The rows a procedure returns (a SELECT at its end on the old server).
struct ResultTable {
    QStringList fields;
    std::vector<QVariantList> rows;

    // Column index without regard to case; -1 when none.
    int indexOf(const QString &name) const;
    // Invalid QVariant for a row or column that is not there.
    QVariant value(int row, const QString &name) const;
    int rowCount() const { return int(rows.size()); }
    // Reads the remaining rows of an executed query.
    static ResultTable fromQuery(Query &query);
};

struct ProcResult {
    int returnValue = 0;          // the RETURN of the old procedure
    QVariantMap outputs;          // OUTPUT parameters by name
    std::vector<ResultTable> resultSets;

    // Without regard to case, leading '@' ignored; invalid when not set.
    QVariant output(const QString &name) const;
    void setOutput(const QString &name, const QVariant &value);
    // Raises InternalError when the procedure returned fewer sets.
    const ResultTable &resultSet(int index = 0) const;

    // Output Name as Value gives it once the statements held for the
    // commit (Query::execWithCommit()) have run: a number taken last. The
    // runners below ask Value after the call's commit (inside a caller's
    // transaction, when the call returns), before anyone reads the result.
    void setOutputAfterCommit(const QString &name, std::function<QVariant()> value);
    // Sets the outputs of setOutputAfterCommit() (the runners do).
    void settleOutputs();
    std::vector<std::pair<QString, std::function<QVariant()>>> lateOutputs;
};

// What a procedure receives: the connection (inside the call's transaction),
// its name and parameters, and the attempt number (1, 2, ...).
class ProcContext {
public:
    ProcContext(Database db, QString name, Params params);

    Database &db() { return m_db; }
    const QString &name() const { return m_name; }
    // Without regard to case, a leading '@' or ':' ignored; invalid when absent.
    QVariant param(const QString &name) const;
    bool hasParam(const QString &name) const;
    const Params &params() const { return m_params; }
    int attempt() const { return m_attempt; }
    void setAttempt(int attempt) { m_attempt = attempt; }

private:
    Database m_db;
    QString m_name;
    Params m_params;
    int m_attempt = 1;
};

using ProcedureFn = std::function<ProcResult(ProcContext &)>;

// How a procedure's calls run, as its registration says.
enum class ProcTx {
    // In a write transaction of the call (the usual).
    Write,
    // Without one: the procedure reads as plain statements do and begins a
    // Transaction of its own where it writes. For a lookup that only now
    // and then brings its own derived tables up to date, what it writes
    // being no outcome a caller has to learn (retries as above).
    Own
};

class ProcedureLibrary {
public:
    virtual ~ProcedureLibrary() = default;
    // The procedure named Name (without regard to case, "dbo." ignored), or nullptr.
    virtual const ProcedureFn *find(const QString &name) const = 0;
    // How the calls of Name run.
    virtual ProcTx transactionOf(const QString &) const { return ProcTx::Write; }
};

// The library callProcedure() uses (not owned; nullptr uninstalls).
void installProcedureLibrary(const ProcedureLibrary *library);
const ProcedureLibrary *installedProcedureLibrary();
// Whether the installed library has the procedure Name (a site's own
// procedures are called only then).
bool procedureInstalled(const QString &name);

// Runs the procedure Name of the installed library. Raises SqlError
// (UnknownObject) for an unknown procedure, InternalError when no library
// is installed, and whatever the procedure raises. When Db's parameters
// name a procedure server, the call runs there (ProcedureClient.h).
ProcResult callProcedure(Database db, const QString &name, const Params &params = {});

// callProcedure(Db, Name, Params) with its answer taken later: when Db's
// procedures run on a procedure server and Db is in no transaction, the
// call is sent at once and runs there while the caller goes on with its own
// statements; else it runs on Db when result() is first asked.
class ProcedureAhead {
public:
    ProcedureAhead(Database db, QString name, Params params);
    // The call's result, waited for or run now (once: later calls give the
    // same); raises what callProcedure would.
    const ProcResult &result();
    // Whether the call went to the procedure server at once.
    bool sent() const { return bool(m_answer); }

private:
    Database m_db;
    QString m_name;
    Params m_params;
    std::function<ProcResult()> m_answer;
    std::optional<ProcResult> m_result;
};

struct ProcCall {
    QString name;
    Params params;
    // The batch ends at this call unless it returns 0: nothing of it is
    // stored, and the calls after it do not run (their results keep
    // returnValue NotRunReturn).
    bool stopUnlessZero = false;
    // Set: a failure of this call (but a retry) fails the batch with
    // mrl::Error of this text instead of its own; FailureOwnMessage in it
    // stands for the call's own message.
    QString failureText;
};

inline constexpr QChar FailureOwnMessage{0x1f};

constexpr int NotRunReturn = -2147483647;

// A parameter of a call of a batch that takes the output Output of the
// earlier call Call (its index in the batch), as that call returned it
// inside the same transaction: the staged lines' id for the save.
QVariant EarlierOutput(int call, const QString &output);

// Runs Calls one after another in one procedure transaction (retried as a
// whole), on the procedure server when Db's parameters name one. Every
// name is looked up before anything runs. Never called inside a
// transaction of the caller's: the batch is the transaction.
std::vector<ProcResult> callProcedures(Database db, const QList<ProcCall> &calls);
// The same in this process; BeforeCommit, when set, runs after the last
// call and may raise to roll them all back. A call alone of a procedure that
// keeps its own transactions (ProcTx::Own) runs outside any, as
// callProcedure runs it, and BeforeCommit does not apply.
std::vector<ProcResult> runProcedures(Database db, const QList<ProcCall> &calls,
                                      const std::function<void()> &beforeCommit = {});

// Serialization failures and deadlocks met by procedure calls (each one ran
// the call again, or ended it after the last attempt), counted over the
// whole program: a fixed lock order keeps the deadlocks at 0.
struct ProcedureRetries {
    long long serialization = 0;
    long long deadlocks = 0;
};
ProcedureRetries ProcedureRetryCount();

// Runs Fn as a procedure call (transaction and retries as above; with
// ProcTx::Own the retries alone).
ProcResult runProcedure(const ProcedureFn &fn, Database db, const QString &name, const Params &params = {},
                        ProcTx tx = ProcTx::Write);

} // namespace mrl::db
