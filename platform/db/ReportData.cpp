/*
 * Reads tables, selects and procedure results for report templates, under names that must first be
 * registered here. A template's database name resolves to a mapped connection, and the read runs
 * on a clone of it, in a transaction that is rolled back. EXEC text goes through the procedure
 * allow list, other text must pass as one SELECT. The name maps, the allow list and the time limit
 * are one process-wide state. One-off reads open and end their own transaction, while a read
 * session keeps one open across queries and reuses prepared statements by text.
 */
#include "platform/db/ReportData.h"

#include "platform/db/ProcedureClient.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace mrl::db {

namespace {

struct ReportDataState {
    // Lookups use the upper-case keys; the spelling lists exist beside them so that names can be
    // listed as they were written, in order of registration.
    QHash<QString, QString> databases; // upper template name -> connection
    QSet<QString> procedures;          // upper names
    QStringList databaseSpellings, procedureSpellings; // as first given
    // Milliseconds; 0 means no limit.
    int timeLimitMs = 30000;
};

ReportDataState &reportDataState()
{
    static ReportDataState state;
    return state;
}

// One key for every spelling of a procedure: " dbo.Stock_List " and "stock_list" both give
// "STOCK_LIST". Registration and the check must both use it, or allowed names stop matching.
QString reportProcKey(QString name)
{
    name = name.trimmed();
    if (name.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    return name.toUpper();
}

// The connection reports read on: a clone of the mapped one, so that a
// read-only transaction never meets a caller's open one. A name connected
// again to another database (another company) gets a new clone.
Database reportConnection(const Database &db)
{
    const QString name = db.name() + QStringLiteral(".report");
    Database ro = Database::find(name);
    // The clone is found by name alone, so its parameters are compared too. After remove() the
    // handle is reset to null, which sends it into the cloning branch below.
    if (!ro.isNull() && !(ro.params() == db.params())) {
        ro.remove();
        ro = Database();
    }
    if (ro.isNull())
        ro = db.clone(name);
    ro.open();
    return ro;
}

// Gives null when the driver's handle is not a sqlite3*. Callers then install no progress handler,
// so the pointer must be tested before use.
sqlite3 *sqliteHandle(const Database &db)
{
    const QVariant handle = db.qtDatabase().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

// SQLite calls this while a statement runs; a non-zero answer interrupts it. The pointer must stay
// valid as long as the handler is installed.
int reportDeadlinePassed(void *deadline) { return static_cast<QDeadlineTimer *>(deadline)->hasExpired() ? 1 : 0; }

// What a template is told of a failed read under the time limit Limit.
Error reportFailure(const SqlError &e, int limit, bool expired)
{
    // A timeout shows itself in two ways: by the local deadline, or by the server's message text.
    // With limit 0 neither counts as one. The message gives seconds, so 1500 ms reads as 1.5.
    if (limit > 0 && (expired || e.message().contains(QLatin1String("statement timeout"))))
        return Error(QStringLiteral("Запрос шаблона прерван: он шел дольше %1 с").arg(limit / 1000.0));
    return Error(QStringLiteral("Запрос шаблона не выполнен: %1").arg(e.message()));
}

// Runs F in a read-only transaction of Db under the time limit; always
// rolled back.
template <class F>
ResultTable reportReadOnly(Database db, F f)
{
    const bool sqlite = db.engine() == Engine::SQLite;
    const int limit = reportDataState().timeLimitMs;
    QDeadlineTimer deadline = limit > 0 ? QDeadlineTimer(limit) : QDeadlineTimer(QDeadlineTimer::Forever);
    sqlite3 *handle = sqlite ? sqliteHandle(db) : nullptr;
    if (sqlite)
        db.exec(QStringLiteral("PRAGMA query_only = ON"));
    // Undoes the set-up on every way out, whether F returns or throws. It is created before
    // begin() so that a failure there still switches query_only off, and after the deadline so
    // that it is destroyed first, while the handler's pointer is still valid.
    struct Restore {
        Database db;
        bool sqlite;
        sqlite3 *handle;
        ~Restore()
        {
            try {
                // The handler goes first so that an expired deadline cannot interrupt the
                // rollback. Nothing may leave this destructor, since it can run while another
                // exception is passing.
                if (handle)
                    sqlite3_progress_handler(handle, 0, nullptr, nullptr);
                if (db.inTransaction())
                    db.rollback();
                if (sqlite)
                    db.exec(QStringLiteral("PRAGMA query_only = OFF"));
            } catch (...) {
            }
        }
    } restore{db, sqlite, handle};
    db.begin(TxMode::Read);
    if (!sqlite) {
        // PostgreSQL accepts this only before the transaction's first query. SET LOCAL ends with
        // the transaction, so the clone keeps no timeout afterwards; a value of 0 turns the
        // timeout off.
        db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        db.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(limit));
    } else if (handle && limit > 0) {
        sqlite3_progress_handler(handle, 1000, reportDeadlinePassed, &deadline);
    }
    try {
        return f(db);
    } catch (const SqlError &e) {
        throw reportFailure(e, limit, deadline.hasExpired());
    }
}

// The text without comments, string literals kept, for the statement checks.
QString reportSqlWithoutComments(const QString &sql)
{
    // Used for checking only; the text sent to the engine is the caller's. Each literal shrinks to
    // '' so that a semicolon or comment mark inside it does not count: "SELECT ';--' -- x" becomes
    // "SELECT ''" and trailing spaces. A comment becomes a space, so the words around it do not
    // join.
    QString out;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'') {
            const qsizetype end = sql.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringLiteral("''");
            // The loop's own ++i then steps onto the character after the closing quote. A doubled
            // quote needs no case of its own: 'a''b' is read as two literals side by side.
            i = stop - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? sql.size() : end;
            out += u' ';
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 1;
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Refuses anything but one SELECT.
void checkReportSelect(const QString &sql)
{
    QString text = reportSqlWithoutComments(sql).trimmed();
    // Closing semicolons are dropped first, so one that remains stands between statements: "SELECT
    // 1;" passes, "SELECT 1; DELETE FROM T" is refused. The text must begin with SELECT itself, so
    // a WITH query is refused too.
    while (text.endsWith(u';'))
        text.chop(1);
    static const QRegularExpression select(QStringLiteral("^select\\b"), QRegularExpression::CaseInsensitiveOption);
    if (text.contains(u';') || !select.match(text).hasMatch())
        throw Error(QStringLiteral("Запрос шаблона должен быть одним SELECT: %1").arg(sql.simplified().left(80)));
}

} // namespace

// Mapping a name again replaces its connection but keeps the spelling and place it first had in
// the list.
void ReportData::mapDatabaseName(const QString &templateName, const QString &connectionName)
{
    ReportDataState &state = reportDataState();
    if (!state.databases.contains(templateName.toUpper()))
        state.databaseSpellings.append(templateName);
    state.databases.insert(templateName.toUpper(), connectionName);
}

void ReportData::clearDatabaseNames()
{
    reportDataState().databases.clear();
    reportDataState().databaseSpellings.clear();
}

QStringList ReportData::databaseNames() { return reportDataState().databaseSpellings; }

// Returns the mapped connection itself, not the clone; callers pass it through reportConnection()
// before reading.
Database ReportData::connectionFor(const QString &databaseName)
{
    const QString name = databaseName.trimmed();
    // Templates may give a folder path where a database name belongs; these characters mark one
    // and get their own message.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        throw Error(QStringLiteral("Папка \"%1\" не может быть базой данных шаблона").arg(name));
    const auto it = reportDataState().databases.constFind(name.toUpper());
    if (it == reportDataState().databases.cend())
        throw Error(QStringLiteral("Неизвестная база данных шаблона \"%1\"").arg(name));
    const Database db = Database::find(*it);
    if (db.isNull())
        throw Error(QStringLiteral("Нет соединения с базой данных \"%1\"").arg(name));
    return db;
}

void ReportData::setTimeLimit(int ms) { reportDataState().timeLimitMs = ms < 0 ? 0 : ms; }
int ReportData::timeLimit() { return reportDataState().timeLimitMs; }

void ReportData::allowProcedure(const QString &name)
{
    ReportDataState &state = reportDataState();
    if (!state.procedures.contains(reportProcKey(name)))
        state.procedureSpellings.append(name.trimmed());
    state.procedures.insert(reportProcKey(name));
}

void ReportData::clearProcedures()
{
    reportDataState().procedures.clear();
    reportDataState().procedureSpellings.clear();
}

QStringList ReportData::allowedProcedures() { return reportDataState().procedureSpellings; }
bool ReportData::isProcedureAllowed(const QString &name)
{
    return reportDataState().procedures.contains(reportProcKey(name));
}

// The name is checked against the catalogue before it becomes part of the SQL, and is then quoted
// by the dialect, as an identifier cannot be bound as a parameter.
ResultTable ReportData::openTable(const QString &databaseName, const QString &tableName)
{
    const Database db = connectionFor(databaseName);
    if (!db.catalogue().tableExists(tableName))
        throw Error(QStringLiteral("Нет таблицы \"%1\" в базе данных \"%2\"").arg(tableName, databaseName));
    return reportReadOnly(reportConnection(db), [&](Database ro) {
        Query q(ro, QStringLiteral("SELECT * FROM ") + ro.dialect().quoteIdentifier(tableName));
        q.exec();
        return ResultTable::fromQuery(q);
    });
}

// Returns false, leaving the outputs untouched, when the text is no EXEC call; malformed arguments
// raise an Error instead. For "exec dbo.P @g = :grp, @n = 5, @s = 'it''s'" the name is "dbo.P", g
// takes the caller's grp, n is the integer 5 and s is "it's". Arguments must be named; a
// positional one is refused.
bool ReportData::parseExec(const QString &sql, const Params &params, QString *name, Params *arguments)
{
    static const QRegularExpression head(QStringLiteral("^\\s*exec(?:ute)?\\s+([\\w.]+)\\s*(.*?)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch())
        return false;
    *name = m.captured(1);
    arguments->clear();
    const QString rest = m.captured(2);
    if (rest.isEmpty())
        return true;
    static const QRegularExpression arg(
        QStringLiteral("^\\s*@(\\w+)\\s*=\\s*(:\\w+|-?\\d+(?:\\.\\d+)?|'(?:[^']|'')*')\\s*(?:,|$)"));
    // The pattern is anchored at the current place and takes the comma with it, so each pass
    // starts exactly at the next argument and anything unparsable stops the loop with an error.
    qsizetype at = 0;
    while (at < rest.size()) {
        const QRegularExpressionMatch a = arg.match(QStringView(rest).mid(at));
        if (!a.hasMatch())
            throw Error(QStringLiteral("Не удалось разобрать вызов процедуры \"%1\": %2").arg(*name, rest.mid(at)));
        const QString value = a.captured(2);
        QVariant v;
        if (value.startsWith(u':'))
            v = params.value(value.mid(1));
        else if (value.startsWith(u'\''))
            v = value.mid(1, value.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
        else
            v = value.contains(u'.') ? QVariant(value.toDouble()) : QVariant(value.toLongLong());
        arguments->insert(a.captured(1), v);
        at += a.capturedLength(0);
    }
    return true;
}

// The allow list is checked here, so calls written as EXEC text pass it as well. Only the first
// result set is returned, and an empty table when there is none.
ResultTable ReportData::openProcedure(const QString &databaseName, const QString &name, const Params &params)
{
    const Database db = connectionFor(databaseName);
    if (!isProcedureAllowed(name))
        throw Error(QStringLiteral("Процедура \"%1\" недоступна печатным формам").arg(name));
    QString bare = name.trimmed();
    if (bare.startsWith(QLatin1String("dbo."), Qt::CaseInsensitive))
        bare = bare.mid(4);
    const Database connection = reportConnection(db);
    if (UsesProcedureServer(connection)) {
        // The server runs it read-only under the same limit.
        const int limit = reportDataState().timeLimitMs;
        try {
            const ProcResult result = CallReadOnlyProcedureServer(connection, bare, params, limit);
            return result.resultSets.empty() ? ResultTable() : result.resultSets.front();
        } catch (const SqlError &e) {
            // No local deadline runs here, so only the message can tell a timeout.
            throw reportFailure(e, limit, false);
        }
    }
    return reportReadOnly(connection, [&](Database ro) {
        ProcResult result = callProcedure(ro, bare, params);
        return result.resultSets.empty() ? ResultTable() : result.resultSets.front();
    });
}

ResultTable ReportData::openQuery(const QString &databaseName, const QString &sql, const Params &params)
{
    QString procedure;
    Params arguments;
    // Tried before the SELECT check, which would refuse an EXEC text.
    if (parseExec(sql, params, &procedure, &arguments))
        return openProcedure(databaseName, procedure, arguments);
    checkReportSelect(sql);
    const Database db = connectionFor(databaseName);
    return reportReadOnly(reportConnection(db), [&](Database ro) {
        Query q(ro);
        q.prepare(sql.trimmed().endsWith(u';') ? sql.trimmed().chopped(1) : sql);
        // Goes by the statement's names rather than the caller's: exec() needs each of them bound,
        // and bind() raises for a name the text does not use.
        for (const QString &p : q.parameterNames())
            q.bind(p, params.value(p));
        q.exec();
        return ResultTable::fromQuery(q);
    });
}

struct ReportReadSession::State {
    Database db;
    bool sqlite = false;
    sqlite3 *handle = nullptr;
    int limit = 0;
    // The progress handler holds this member's address, so it is renewed in place and must not
    // move while the handler is installed.
    QDeadlineTimer deadline;
    QHash<QString, std::shared_ptr<Query>> prepared;
};

ReportReadSession::ReportReadSession(const QString &databaseName) : d(std::make_unique<State>())
{
    d->db = reportConnection(ReportData::connectionFor(databaseName));
    d->sqlite = d->db.engine() == Engine::SQLite;
    // Taken once: a later setTimeLimit() does not reach an open session.
    d->limit = reportDataState().timeLimitMs;
    d->handle = d->sqlite ? sqliteHandle(d->db) : nullptr;
    if (d->sqlite)
        d->db.exec(QStringLiteral("PRAGMA query_only = ON"));
    try {
        begin();
    } catch (const SqlError &e) {
        if (d->sqlite)
            d->db.exec(QStringLiteral("PRAGMA query_only = OFF"));
        throw Error(QStringLiteral("Запрос шаблона не выполнен: %1").arg(e.message()));
    }
}

void ReportReadSession::begin()
{
    d->db.begin(TxMode::Read);
    if (!d->sqlite) {
        d->db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        // The server counts this for each statement, so setting it once per transaction gives
        // every query the full limit. On SQLite query() renews the deadline for the same effect.
        d->db.exec(QStringLiteral("SET LOCAL statement_timeout = %1").arg(d->limit));
    } else if (d->handle && d->limit > 0) {
        sqlite3_progress_handler(d->handle, 1000, reportDeadlinePassed, &d->deadline);
    }
}

// A failed read aborts a PostgreSQL transaction: the next read gets a new one.
void ReportReadSession::restart()
{
    // The statements are dropped before the transaction they ran in is rolled back; later queries
    // prepare theirs again.
    d->prepared.clear();
    if (d->db.inTransaction())
        d->db.rollback();
    begin();
}

ReportReadSession::~ReportReadSession()
{
    try {
        d->prepared.clear();
        if (d->handle)
            sqlite3_progress_handler(d->handle, 0, nullptr, nullptr);
        if (d->db.inTransaction())
            d->db.rollback();
        if (d->sqlite)
            d->db.exec(QStringLiteral("PRAGMA query_only = OFF"));
    } catch (...) {
    }
}

// Runs one SELECT in the session's transaction. The first call with a text checks and prepares it,
// and later calls with exactly the same text only bind and run. EXEC is not accepted here.
ResultTable ReportReadSession::query(const QString &sql, const Params &params)
{
    // This adds an empty entry for a new text; the last handler below removes it if the check or
    // the preparation fails.
    std::shared_ptr<Query> &q = d->prepared[sql];
    d->deadline = d->limit > 0 ? QDeadlineTimer(d->limit) : QDeadlineTimer(QDeadlineTimer::Forever);
    try {
        if (!q) {
            checkReportSelect(sql);
            auto made = std::make_shared<Query>(d->db);
            made->prepare(sql.trimmed().endsWith(u';') ? sql.trimmed().chopped(1) : sql);
            q = made;
        }
        for (const QString &p : q->parameterNames())
            q->bind(p, params.value(p));
        q->exec();
        return ResultTable::fromQuery(*q);
    } catch (const SqlError &e) {
        // Decided before restart(), so that the time the rollback takes is not counted against the
        // query.
        const bool late =
            d->limit > 0 && (d->deadline.hasExpired() || e.message().contains(QLatin1String("statement timeout")));
        // This empties the prepared statements, so the reference q must not be used after it.
        restart();
        if (late)
            throw Error(QStringLiteral("Запрос шаблона прерван: он шел дольше %1 с").arg(d->limit / 1000.0));
        throw Error(QStringLiteral("Запрос шаблона не выполнен: %1").arg(e.message()));
    } catch (...) {
        d->prepared.remove(sql);
        throw;
    }
}

} // namespace mrl::db
