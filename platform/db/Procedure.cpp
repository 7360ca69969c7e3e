/*
 * Runs named procedures, held as callable functions in a process-wide library, against a database
 * connection, or hands the calls to a procedure server when the connection uses one. Locally, a
 * single call and a batch both end in runProcedure, which owns the transaction and the retry loop;
 * a batch is wrapped as one function, so its calls share one transaction and are retried together.
 * Results carry outputs, some computed only when settleOutputs runs, normally after the commit. A
 * library must be installed before a local call.
 */
#include "platform/db/Procedure.h"

#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include "platform/base/Errors.h"

#include <atomic>
#include <utility>

namespace mrl::db {

namespace {

// Only the pointer is kept, so the installed library must outlive every call made through it.
std::atomic<const ProcedureLibrary *> g_library{nullptr};
std::atomic<long long> g_serializationRetries{0};
std::atomic<long long> g_deadlockRetries{0};

// Strips surrounding blanks and one leading mark, so " @Id " becomes "Id". Letter case is kept;
// callers compare without case.
QString bareName(const QString &name)
{
    // The usual name, without a mark or blanks, is its own bare form.
    if (!name.isEmpty() && name.front() != u'@' && name.front() != u':' && !name.front().isSpace()
        && !name.back().isSpace())
        return name;
    QString n = name.trimmed();
    if (n.startsWith(u'@') || n.startsWith(u':'))
        n.remove(0, 1);
    return n;
}

// Tries the exact key first, then scans all keys ignoring marks and case, so "@ID" finds "id". The
// pointer refers into the map and holds only while the map is unchanged; null means the name is
// absent.
const QVariant *findIn(const QVariantMap &map, const QString &name)
{
    const QString key = bareName(name);
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return &it.value();
    for (it = map.constBegin(); it != map.constEnd(); ++it)
        if (bareName(it.key()).compare(key, Qt::CaseInsensitive) == 0)
            return &it.value();
    return nullptr;
}

bool retryable(const SqlError &e)
{
    return e.kind() == SqlError::Kind::Serialization || e.kind() == SqlError::Kind::Deadlock;
}

} // namespace

// --- ResultTable ---------------------------------------------------------------------

int ResultTable::indexOf(const QString &name) const
{
    // With duplicate column names the leftmost wins; later ones can be reached by position only.
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ResultTable::value(int row, const QString &name) const
{
    const int c = indexOf(name);
    if (row < 0 || row >= rowCount() || c < 0)
        return QVariant();
    return rows[std::size_t(row)].value(c);
}

// Reads from the query's current position to its end, leaving it consumed. Values are taken by
// column position, so columns with equal names each keep their own value.
ResultTable ResultTable::fromQuery(Query &query)
{
    ResultTable t;
    for (const FieldInfo &f : query.fields())
        t.fields << f.name;
    while (query.next()) {
        QVariantList row;
        row.reserve(t.fields.size());
        for (int c = 0; c < t.fields.size(); ++c)
            row << query.value(c);
        t.rows.push_back(std::move(row));
    }
    return t;
}

// --- ProcResult ----------------------------------------------------------------------

QVariant ProcResult::output(const QString &name) const
{
    const QVariant *v = findIn(outputs, name);
    return v ? *v : QVariant();
}

// Keeps one entry per name whatever its case: after "Id" is set, setting "@ID" replaces the value
// under the key "Id".
void ProcResult::setOutput(const QString &name, const QVariant &value)
{
    const QString key = bareName(name);
    for (auto it = outputs.begin(); it != outputs.end(); ++it)
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    outputs.insert(key, value);
}

void ProcResult::setOutputAfterCommit(const QString &name, std::function<QVariant()> value)
{
    lateOutputs.emplace_back(name, std::move(value));
}

void ProcResult::settleOutputs()
{
    // The list is emptied before the functions run, so a second call does nothing and no value is
    // computed twice.
    for (auto &[name, value] : std::exchange(lateOutputs, {}))
        setOutput(name, value());
}

const ResultTable &ProcResult::resultSet(int index) const
{
    // The index is zero-based, while the message counts from one: asking for index 0 of an empty
    // result reports number 1.
    if (index < 0 || index >= int(resultSets.size()))
        throw InternalError(QStringLiteral("Процедура не вернула набор строк номер %1").arg(index + 1));
    return resultSets[std::size_t(index)];
}

// --- ProcContext ---------------------------------------------------------------------

ProcContext::ProcContext(Database db, QString name, Params params)
    : m_db(std::move(db)), m_name(std::move(name)), m_params(std::move(params))
{
}

QVariant ProcContext::param(const QString &name) const
{
    const QVariant *v = findIn(m_params, name);
    return v ? *v : QVariant();
}

// Tells a missing parameter from one passed with a null value.
bool ProcContext::hasParam(const QString &name) const
{
    return findIn(m_params, name) != nullptr;
}

// --- calls ---------------------------------------------------------------------------

void installProcedureLibrary(const ProcedureLibrary *library)
{
    g_library.store(library);
}

const ProcedureLibrary *installedProcedureLibrary()
{
    return g_library.load();
}

bool procedureInstalled(const QString &name)
{
    const ProcedureLibrary *library = installedProcedureLibrary();
    return library && library->find(name);
}

// The two counters are read one after the other, so calls running on other threads may change one
// between the reads.
ProcedureRetries ProcedureRetryCount()
{
    return {g_serializationRetries.load(), g_deadlockRetries.load()};
}

// Calls fn up to MaxProcedureAttempts times, repeating only after a serialization failure or a
// deadlock. The same context serves every attempt with just its number changed, so fn must be able
// to start over from the beginning.
ProcResult runProcedure(const ProcedureFn &fn, Database db, const QString &name, const Params &params, ProcTx tx)
{
    if (!fn)
        throw InternalError(QStringLiteral("Процедуре %1 не задана функция").arg(name));
    if (db.isNull())
        throw InternalError(QStringLiteral("Процедуре %1 не задано соединение с базой данных").arg(name));
    ProcContext context(db, name, params);
    // Inside the caller's transaction: join it; a retry would lose the caller's work.
    const bool joined = db.inTransaction();
    for (int attempt = 1;; ++attempt) {
        context.setAttempt(attempt);
        try {
            // The function manages its own transactions here, so none is opened around it and its
            // late outputs are settled as soon as it returns.
            if (tx == ProcTx::Own) {
                ProcResult result = fn(context);
                result.settleOutputs();
                return result;
            }
            Transaction call(db, TxMode::Write);
            ProcResult result = fn(context);
            // The commit stays inside the try because it can itself fail with a serialization
            // error, which must lead to another attempt.
            call.commit();
            result.settleOutputs();
            return result;
        } catch (const SqlError &e) {
            // Counted before the decision to retry, so a conflict that is passed on to the caller
            // is included too.
            if (retryable(e))
                ++(e.kind() == SqlError::Kind::Deadlock ? g_deadlockRetries : g_serializationRetries);
            if (joined || !retryable(e) || attempt >= MaxProcedureAttempts)
                throw;
            qWarning("mrl::db: procedure %s, attempt %d: %s; retrying", qPrintable(name), attempt,
                     qPrintable(e.engineMessage()));
        }
    }
}

namespace {

// Throws when there is no library or no such name, so the returned reference is always usable. It
// points at the library's own entry, not a copy.
const ProcedureFn &findProcedure(const QString &name, ProcTx *tx = nullptr)
{
    const ProcedureLibrary *library = installedProcedureLibrary();
    if (!library)
        throw InternalError(QStringLiteral("Не установлена библиотека процедур базы данных (вызов %1)").arg(name));
    const ProcedureFn *fn = library->find(name);
    if (!fn) {
        SqlError::Details d;
        d.message = QStringLiteral("В базе данных нет процедуры %1").arg(name);
        throw SqlError(SqlError::Kind::UnknownObject, QStringLiteral("procedure %1 does not exist").arg(name), d);
    }
    if (tx)
        *tx = library->transactionOf(name);
    return *fn;
}

} // namespace

ProcResult callProcedure(Database db, const QString &name, const Params &params)
{
    // This check precedes the lookup, so a connection using the server needs no library installed
    // in this process.
    if (UsesProcedureServer(db))
        return CallProcedureServer(db, {ProcCall{name, params}}).front();
    ProcTx tx = ProcTx::Write;
    const ProcedureFn &fn = findProcedure(name, &tx);
    return runProcedure(fn, std::move(db), name, params, tx);
}

ProcedureAhead::ProcedureAhead(Database db, QString name, Params params)
    : m_db(std::move(db)), m_name(std::move(name)), m_params(std::move(params))
{
    // Inside a transaction the call is not sent ahead; it waits for result() and goes through
    // callProcedure.
    if (UsesProcedureServer(m_db) && !m_db.inTransaction())
        m_answer = SendProcedureServerCall(m_db, ProcCall{m_name, m_params});
}

const ProcResult &ProcedureAhead::result()
{
    // The first successful answer is stored and returned from then on. If the call throws, nothing
    // is stored.
    if (!m_result)
        m_result = m_answer ? m_answer() : callProcedure(m_db, m_name, m_params);
    return *m_result;
}

std::vector<ProcResult> callProcedures(Database db, const QList<ProcCall> &calls)
{
    if (UsesProcedureServer(db))
        return CallProcedureServer(db, calls);
    return runProcedures(std::move(db), calls);
}

namespace {

const QString kEarlierCall = QStringLiteral("mrl.earlier.call");
const QString kEarlierOutput = QStringLiteral("mrl.earlier.output");

// A batch that ended at a call answering other than 0.
struct BatchStopped {};

// Replaces each reference made by EarlierOutput with the actual output of a call already run in
// this batch. Other values, including ordinary maps without exactly the two marker keys, pass
// unchanged.
Params resolvedParams(const Params &params, std::vector<ProcResult> &earlier, const QString &name)
{
    Params out = params;
    for (auto it = out.begin(); it != out.end(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap ref = it.value().toMap();
        if (ref.size() != 2 || !ref.contains(kEarlierCall) || !ref.contains(kEarlierOutput))
            continue;
        const int index = ref.value(kEarlierCall).toInt();
        // A call can refer only to those before it: for the second call earlier holds one result,
        // so index 0 is accepted and index 1 throws.
        if (index < 0 || std::size_t(index) >= earlier.size())
            throw InternalError(QStringLiteral("Параметр %1 процедуры %2 ссылается на вызов %3, которого ещё не было")
                                    .arg(it.key(), name)
                                    .arg(index));
        ProcResult &from = earlier[std::size_t(index)];
        // The output may be a late one, so it has to be computed now, before the batch commits,
        // for the next call to receive it.
        from.settleOutputs();
        it.value() = from.output(ref.value(kEarlierOutput).toString());
    }
    return out;
}

QString failureOf(const ProcCall &call, const QString &own)
{
    QString text = call.failureText;
    return text.replace(FailureOwnMessage, own);
}

} // namespace

// The call number is the zero-based position in the batch.
QVariant EarlierOutput(int call, const QString &output)
{
    return QVariantMap{{kEarlierCall, call}, {kEarlierOutput, output}};
}

std::vector<ProcResult> runProcedures(Database db, const QList<ProcCall> &calls,
                                      const std::function<void()> &beforeCommit)
{
    std::vector<const ProcedureFn *> fns;
    QStringList names;
    ProcTx tx = ProcTx::Write;
    for (const ProcCall &call : calls) {
        // All names are looked up before anything runs, so an unknown one fails the batch before
        // its transaction opens. After the loop tx holds the mode of the last call, which is why
        // it is used only for a batch of one.
        fns.push_back(&findProcedure(call.name, &tx));
        names << call.name;
    }
    // A call alone of a procedure that keeps its own transactions runs as a
    // single call does: no batch transaction to commit or to check before.
    if (calls.size() == 1 && tx == ProcTx::Own && calls.front().failureText.isEmpty())
        return {runProcedure(*fns.front(), std::move(db), calls.front().name, calls.front().params, tx)};
    std::vector<ProcResult> results;
    const ProcedureFn all = [&](ProcContext &c) {
        // A retry runs the whole batch again. Had attempt 1 failed at the third call, its two
        // results would otherwise stay in front and references would read the stale values.
        results.clear();
        for (qsizetype i = 0; i < calls.size(); ++i) {
            const ProcCall &call = calls[i];
            ProcContext one(c.db(), call.name, resolvedParams(call.params, results, call.name));
            one.setAttempt(c.attempt());
            try {
                results.push_back((*fns[std::size_t(i)])(one));
                // A call with its own failure text fails by its statements alone.
                if (!call.failureText.isEmpty())
                    Query::runHeld(c.db());
            } catch (const SqlError &e) {
                // A retryable error must leave as SqlError even when the call has its own text,
                // since runProcedure recognises nothing else as a reason to retry.
                if (call.failureText.isEmpty() || retryable(e))
                    throw;
                throw mrl::Error(failureOf(call, e.message()));
            } catch (const mrl::Abort &) {
                throw;
            } catch (const mrl::Error &e) {
                if (call.failureText.isEmpty())
                    throw;
                throw mrl::Error(failureOf(call, e.message()));
            } catch (const std::exception &e) {
                if (call.failureText.isEmpty())
                    throw;
                throw mrl::Error(failureOf(call, QString::fromUtf8(e.what())));
            }
            // The result is already stored, so the caller sees the value that stopped the batch.
            // The exception skips beforeCommit and the commit, and runProcedure does not retry it.
            if (call.stopUnlessZero && results.back().returnValue != 0)
                throw BatchStopped{};
        }
        if (beforeCommit)
            beforeCommit();
        return ProcResult();
    };
    try {
        runProcedure(all, std::move(db), names.join(u','));
    } catch (const BatchStopped &) {
        ProcResult notRun;
        notRun.returnValue = NotRunReturn;
        // Keeps one result per call: if the second of five calls stops the batch, two real results
        // are followed by three marked NotRunReturn.
        results.resize(std::size_t(calls.size()), notRun);
    }
    // runProcedure settled only the empty result returned by the batch function; the real ones are
    // settled here. Those already settled for a reference are unaffected.
    for (ProcResult &result : results)
        result.settleOutputs();
    return results;
}

} // namespace mrl::db
