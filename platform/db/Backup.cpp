/*
 * Copies a live SQLite or PostgreSQL database into a backup sink, loads such a copy into a new
 * database, counts table checksums and puts one database in another's place. Public functions at
 * the end pick the engine; the work is done by the helpers in the unnamed namespace. A copy fixes
 * one moment of the source, streams it out, and counts row sums on a second thread so that a
 * restored database can be compared with them. A restore goes by stages: drop leftovers, load into
 * a scratch name, then rename the scratch over the target. Failures are thrown as exceptions, and
 * both loaders remove their half-built target before passing one on.
 */
#include "platform/db/Backup.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/PgRunLog.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/SqliteSpan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace mrl::db {

namespace {

// One mebibyte (1048576 bytes): the most that is read from pg_dump at once, and a quarter of what
// may wait in pg_restore's write buffer.
constexpr qint64 kChunk = 1 << 20;
constexpr qint64 kPgPage = 8192;
// These endings are how later runs find what an interrupted restore left behind: RestoreScratchOf
// and ReplaceDatabase add them, IsRestoreLeftover and DropRestoreLeftovers look for them.
// Leftovers made under an old ending are no longer recognised once it is changed.
constexpr char kSqliteScratchSuffix[] = ".restore";
constexpr char kPgScratchSuffix[] = "__restore";
constexpr char kPgOldSuffix[] = "__old";

// A connection of our own for the length of one step.
class OwnConnection : public ScopedConnection {
public:
    explicit OwnConnection(const ConnectionParams &p) : ScopedConnection(p, QStringLiteral("MARELBACKUP")) {}
};

// Borrows the raw connection from Qt's driver. The pointer still belongs to Db, so it must not be
// closed here or used after Db is closed. The type name is checked first because the cast below
// would otherwise reinterpret whatever another driver keeps in its handle.
sqlite3 *sqliteHandle(Database &db)
{
    const QVariant handle = db.qtDatabase().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw InternalError(QStringLiteral("Драйвер QSQLITE не дал описатель соединения"));
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The message is read from the connection itself, so call this before anything else is run on H,
// or the text may describe a later call.
[[noreturn]] void sqliteFailed(sqlite3 *h, const QString &what)
{
    throw Error(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(h))));
}

// Runs Work on a thread of its own; finish() waits for it and passes its
// failure on. Destroyed unfinished (the caller failed), it still waits.
class BesideTask {
public:
    explicit BesideTask(std::function<void()> work)
        : m_thread([this, work = std::move(work)] {
              // An exception that left a thread's function would end the whole process, so it is
              // stored here and thrown again by finish() on the waiting thread.
              try {
                  work();
              } catch (...) {
                  m_failed = std::current_exception();
              }
          })
    {
    }
    ~BesideTask()
    {
        // finish() has already joined in the normal case, and joining twice is an error. Since
        // this waits, whatever Work captured by reference must be declared before the task, so
        // that it outlives the thread.
        if (m_thread.joinable())
            m_thread.join();
    }
    void finish()
    {
        // The join comes before m_failed is read: it is what makes the other thread's write to it
        // visible here.
        m_thread.join();
        if (m_failed)
            std::rethrow_exception(m_failed);
    }

private:
    // Declared before m_thread on purpose: members are initialised in this order, and the thread
    // may write m_failed as soon as it starts.
    std::exception_ptr m_failed;
    std::thread m_thread;
};

// --- SQLite: table sums -------------------------------------------------------

// marel_rowsum(c1, c2, ...): the wrapping sum of a hash of each row's values
// with their types, so equal tables give equal sums whatever the row order.
void rowSumStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // SQLite hands out the same zeroed block for each row of one aggregate, so the sum starts at 0
    // with no set-up step.
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(ctx, sizeof(quint64)));
    if (!sum)
        return;
    quint64 h = 0x9E3779B97F4A7C15ull;
    // Mixes one 64-bit word into the row's hash. The result depends on the order of the words, so
    // swapping two values within a row changes it, while swapping whole rows does not.
    auto word = [&h](quint64 w) {
        h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
        h ^= h >> 31;
    };
    auto bytes = [&](const void *data, int size) {
        const auto *p = static_cast<const unsigned char *>(data);
        int i = 0;
        for (; i + 8 <= size; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            word(w);
        }
        // The tail word holds the up to seven bytes left over in its low 56 bits and the low byte
        // of the length on top. For 11 bytes, one full word is mixed, then bytes 8 to 10 go in at
        // shifts 0, 8 and 16 under the value 11. Without the length, a value and the same value
        // with zero bytes added could hash alike.
        quint64 rest = quint64(size) << 56;
        for (int k = 0; i < size; ++i, k += 8)
            rest ^= quint64(p[i]) << k;
        word(rest);
    };
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        // Type and column position go in ahead of the value, so NULL, 0 and an empty text differ,
        // and so do equal values in different columns. A NULL (type 5) in the second column gives
        // 5 | 256 = 261, and no value word follows it.
        word(quint64(type) | (quint64(i) << 8));
        switch (type) {
        case SQLITE_INTEGER:
            word(quint64(sqlite3_value_int64(argv[i])));
            break;
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(argv[i]);
            quint64 w;
            // The bits of the double are hashed, not a printed form, so no rounding can make two
            // different values look equal.
            std::memcpy(&w, &v, 8);
            word(w);
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            // Texts and blobs are both taken as raw bytes; the type word above keeps them apart. A
            // zero-length blob comes back as a null pointer and is hashed with length 0.
            const void *blob = sqlite3_value_blob(argv[i]);
            bytes(blob, blob ? sqlite3_value_bytes(argv[i]) : 0);
        }
        }
    }
    // A last scramble before the addition, so that small differences between rows spread over all
    // the bits. Adding, unlike XOR, also keeps duplicates: two equal rows count twice instead of
    // cancelling out.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    *sum += h;
}

void rowSumFinal(sqlite3_context *ctx)
{
    // Size 0 asks for the block without creating it: the pointer is null when no row was stepped,
    // and an empty table then gives 0. SQLite has no unsigned integer, so the sum travels as a
    // signed one and is cast back by the reader.
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, sqlite3_int64(sum ? *sum : 0));
}

// A name exactly as the catalogue spells it, quoted for either engine
// (the dialect's quoting folds case on PostgreSQL).
QString quotedName(const QString &name)
{
    // A quote inside the name is doubled: a"b becomes "a""b". Names can't be bound as parameters,
    // so the statements below that put a table, column or database name into their text rely on
    // this.
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Runs Sql and returns its first column as strings. The loop ends on a finished result and on an
// error alike, so the code after it tells the two apart; otherwise a broken read would pass for a
// short list.
QStringList sqliteColumn(sqlite3 *h, const QString &sql)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        sqliteFailed(h, QStringLiteral("Не удалось прочитать схему базы"));
    QStringList values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        sqliteFailed(h, QStringLiteral("Не удалось прочитать схему базы"));
    return values;
}

// One piece of the counting: a table, or a range of its row ids.
struct SumTask {
    // Index into the list of sums, not a name: several tasks may share one table, and their parts
    // are added up under it.
    std::size_t table;
    QByteArray sql;
    qint64 weight = 0; // rows by columns, about
    qint64 rows = 0;
    quint64 sum = 0;
};

// A database file, or a copy in a span of a backup file.
struct SumsSource {
    QString path;
    // Negative means the whole file is the database. Zero is a real offset, that of a copy lying
    // at the very start of the file.
    qint64 spanOffset = -1;
};

// Opens read-only and registers marel_rowsum, which SQLite knows only on the connection it was
// created on, so each worker's connection needs this call. The handle goes out through H even when
// this throws, and the caller's SqliteHandle closes it.
void openForSums(sqlite3 **h, const SumsSource &source)
{
    const bool span = source.spanOffset >= 0;
    const QByteArray name = span ? SqliteSpanUri(source.path, source.spanOffset) : QFile::encodeName(source.path);
    // NOMUTEX drops SQLite's own locking on the connection, which holds as long as one connection
    // is used by one thread at a time.
    if (sqlite3_open_v2(name.constData(), h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | (span ? SQLITE_OPEN_URI : 0),
                        span ? SqliteSpanVfs() : nullptr)
        != SQLITE_OK)
        sqliteFailed(*h, QStringLiteral("Не удалось открыть базу %1").arg(source.path));
    if (sqlite3_create_function_v2(*h, "marel_rowsum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   rowSumStep, rowSumFinal, nullptr)
        != SQLITE_OK)
        sqliteFailed(*h, QStringLiteral("Не удалось подготовить подсчёт строк"));
}

struct SqliteHandle {
    sqlite3 *h = nullptr;
    // Closing a null handle does nothing, so this also suits an object whose open was never
    // reached.
    ~SqliteHandle() { sqlite3_close_v2(h); }
};

// Every table's rows and checksum of Source, which nobody writes to (a
// copy): a large table is counted in ranges of its row ids by several
// connections at once, as the sums add up.
std::vector<TableSum> sqliteSums(const SumsSource &source)
{
    // Plans the work on this connection, runs it on up to four, then adds up the parts. The
    // workers' connections share no transaction, which is why the source must not change
    // meanwhile.
    SqliteHandle main;
    openForSums(&main.h, source);
    std::vector<TableSum> sums;
    std::vector<SumTask> tasks;
    const int workers = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    for (const QString &table : sqliteColumn(main.h, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"
                                                                    " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"))) {
        QStringList columns;
        for (const QString &c : sqliteColumn(main.h, QStringLiteral("SELECT name FROM pragma_table_info(%1)")
                                                         .arg(QLatin1Char('\'') + QString(table).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''))))
            columns << quotedName(c);
        const QString select = QStringLiteral("SELECT count(*), marel_rowsum(%1) FROM %2").arg(columns.join(QLatin1Char(',')), quotedName(table));
        const std::size_t index = sums.size();
        sums.push_back({table, 0, QString()});
        sqlite3_stmt *st = nullptr;
        const QByteArray bounds = QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(quotedName(table)).toUtf8();
        // These defaults give a span of 0, which stays when the table is empty or when the query
        // can't be prepared because the table has no row ids. Such a table is then counted whole.
        qint64 lo = 0, hi = -1;
        if (sqlite3_prepare_v2(main.h, bounds.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW
            && sqlite3_column_type(st, 0) != SQLITE_NULL) {
            lo = sqlite3_column_int64(st, 0);
            hi = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
        const qint64 span = hi - lo + 1;
        if (span < 20000 || workers == 1) { // small, empty or without row ids: whole
            tasks.push_back({index, select.toUtf8(), std::max<qint64>(span, 1) * columns.size()});
            continue;
        }
        // Several ranges a worker, so that none is left counting alone.
        const qint64 step = span / (workers * 4) + 1;
        // With 4 workers and row ids 1 to 100000, the step is 100000 / 16 + 1 = 6251: sixteen
        // ranges, 1 to 6251, 6252 to 12502 and so on, the last one 93766 to 100000. They neither
        // overlap nor leave gaps, so their counts and sums add up to those of the table. Gaps in
        // the ids only make the weight too high, not the result wrong.
        for (qint64 from = lo; from <= hi; from += step)
            tasks.push_back({index, (select + QStringLiteral(" WHERE rowid BETWEEN %1 AND %2").arg(from).arg(std::min(hi, from + step - 1))).toUtf8(),
                             std::min(step, hi - from + 1) * columns.size()});
    }
    // Heaviest first: a big task taken last would keep one worker busy while the others stand
    // idle.
    std::stable_sort(tasks.begin(), tasks.end(), [](const SumTask &a, const SumTask &b) { return a.weight > b.weight; });
    // The workers share this counter, and each value is handed out once. So a task is written by
    // just one thread, and with the vectors no longer growing the results need no lock.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        SqliteHandle own;
        openForSums(&own.h, source);
        for (std::size_t i = next++; i < tasks.size(); i = next++) {
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(own.h, tasks[i].sql.constData(), -1, &st, nullptr) != SQLITE_OK
                || sqlite3_step(st) != SQLITE_ROW) {
                // The statement must be finalized on failure too; finalizing the null one left by
                // a failed prepare does nothing.
                sqlite3_finalize(st);
                sqliteFailed(own.h, QStringLiteral("Не удалось подсчитать строки таблицы %1").arg(sums[tasks[i].table].table));
            }
            tasks[i].rows = sqlite3_column_int64(st, 0);
            tasks[i].sum = quint64(sqlite3_column_int64(st, 1));
            sqlite3_finalize(st);
        }
    };
    // Declared after the tasks, the counter and the lambda, so it is destroyed first: if the call
    // to work() below throws, the helpers are waited for while the data they use still exists. The
    // calling thread is one of the workers, hence one helper fewer.
    std::vector<std::unique_ptr<BesideTask>> helpers;
    for (int w = 1; w < workers; ++w)
        helpers.push_back(std::make_unique<BesideTask>(work));
    work();
    for (const auto &h : helpers)
        h->finish();
    // Unsigned addition wraps in the same way as inside marel_rowsum, so a table cut into ranges
    // gets the same checksum as one counted whole.
    std::vector<quint64> totals(sums.size(), 0);
    for (const SumTask &t : tasks) {
        sums[t.table].rows += t.rows;
        totals[t.table] += t.sum;
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        sums[i].checksum = QString::number(totals[i], 16);
    return sums;
}

// Removes the database with the side files SQLite may keep next to it. A file that isn't there is
// simply passed over.
void removeSqliteFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// Takes the file out of WAL mode and holds it exclusively: that succeeds
// only while no other connection has it open. Released by close.
class SqliteExclusive {
public:
    explicit SqliteExclusive(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            sqliteFailed(m_h, QStringLiteral("Не удалось открыть базу %1").arg(path));
        // No waiting for locks: a database in use is reported at once.
        sqlite3_busy_timeout(m_h, 0);
        // The order matters. The journal mode can't be changed inside a transaction, and in WAL
        // mode an exclusive transaction would still let others read. Leaving WAL also folds the
        // -wal file into the database.
        if (!leaveWal() || sqlite3_exec(m_h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // A constructor that throws gets no destructor call, so the connection has to be
            // closed here.
            sqlite3_close_v2(m_h);
            m_h = nullptr;
            throw Error(QStringLiteral("База %1 открыта другими пользователями: закройте её у всех и повторите")
                            .arg(QFileInfo(path).fileName()));
        }
    }
    ~SqliteExclusive()
    {
        if (m_h) {
            sqlite3_exec(m_h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(m_h);
        }
    }

private:
    // Another connection keeps the file in WAL mode (busy, or the mode
    // stays "wal").
    bool leaveWal()
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(m_h, "PRAGMA journal_mode = DELETE", -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
        const bool left = sqlite3_step(st) == SQLITE_ROW
                          && qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "delete") == 0;
        sqlite3_finalize(st);
        return left;
    }
    sqlite3 *m_h = nullptr;
};

// Pages of an SQLite copy between two progress reports (4 MB of 4 KB pages).
constexpr int kCopyPagesPerStep = 1024;

// Copies the pages into the place that Start gives, then counts the sums on the finished copy.
// Progress runs to 90 for the pages, 95 once the sink has taken the copy, and 100 when the sums
// are ready.
DatabaseCopy sqliteCopy(const ConnectionParams &params, const CopyStart &start, const CopyProgress &progress)
{
    OwnConnection source(params);
    sqlite3 *src = sqliteHandle(source.db());
    DatabaseCopy copy;
    copy.engine = QStringLiteral("sqlite");
    CopySink sink;
    // Holds sink by reference, so the message names the file that Start gives later. A system
    // error number, when there is one, says more than SQLite's general I/O code and is preferred.
    const auto failed = [&](int rc, int err) {
        return Error(QStringLiteral("Не удалось скопировать базу %1 в файл %2: %3")
                         .arg(params.databaseName(), sink.file,
                              err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : QString::fromUtf8(sqlite3_errstr(rc))));
    };
    {
        if (progress)
            progress(0);
        // The copy goes in steps of pages, so that a window can repaint
        // between them, all inside one read transaction of the source: one
        // moment of the database, whatever other connections write
        // meanwhile. The source's pages are read through a mapping of its
        // file (the connection is ours and ends with the copy).
        if (sqlite3_exec(src, "PRAGMA mmap_size = 2147418112; BEGIN; SELECT COUNT(*) FROM sqlite_schema", nullptr, nullptr, nullptr)
            != SQLITE_OK)
            sqliteFailed(src, QStringLiteral("Не удалось начать копирование базы"));
        // BEGIN alone takes no snapshot; the SELECT run with it is what starts the read. This
        // guard ends that read on every way out of the block, after the copy's connection has been
        // closed, as locals go in reverse order.
        struct EndRead {
            sqlite3 *h;
            ~EndRead() { sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr); }
        } endRead{src};
        // Taken right after the read began, and before Start is called, since Start is given the
        // copy with its engine and moment filled in.
        copy.moment = QDateTime::currentDateTimeUtc();
        sink = start(copy);
        if (sink.file.isEmpty() || !sink.placed)
            throw InternalError(QStringLiteral("Копии базы SQLite не дано место в файле"));
        // The pages go once, straight into their place in the file: with
        // no journal (a copy cut short is a torn set, which the file's
        // readers ignore) and no sync of its own (the whole set is synced).
        sqlite3 *dst = nullptr;
        // The result is dropped on purpose: an error number left over from earlier work must not
        // be reported as this copy's.
        TakeSqliteSpanErrno();
        const int opened = sqlite3_open_v2(SqliteSpanUri(sink.file, sink.offset).constData(), &dst,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, SqliteSpanVfs());
        struct Close {
            sqlite3 *h;
            ~Close() { sqlite3_close_v2(h); }
        } closeDst{dst};
        if (opened != SQLITE_OK)
            throw failed(opened, TakeSqliteSpanErrno());
        if (const int rc = sqlite3_exec(dst, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            throw failed(rc, TakeSqliteSpanErrno());
        sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b)
            sqliteFailed(dst, QStringLiteral("Не удалось начать копирование базы"));
        int rc = SQLITE_OK;
        // SQLITE_OK means more pages remain and SQLITE_DONE ends the copy; other codes, busy ones
        // included, end the loop too and are thrown below.
        while (rc == SQLITE_OK) {
            rc = sqlite3_backup_step(b, kCopyPagesPerStep);
            // At least 1, as it is divided by. With 5000 pages the first step of 1024 reports 90 *
            // 1024 / 5000 = 18.
            const int pages = std::max(sqlite3_backup_pagecount(b), 1);
            if (progress && rc == SQLITE_OK)
                progress(int(90 * (pages - sqlite3_backup_remaining(b)) / pages));
        }
        // Finished before the code is checked, so the backup object is released on failure as
        // well. The check uses the kept rc and not the connection's last message.
        sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            throw failed(rc, TakeSqliteSpanErrno());
    }
    // The last run of pages reaches the file as the copy's connection closes.
    if (const int err = TakeSqliteSpanErrno(); err != 0)
        throw failed(SQLITE_IOERR_WRITE, err);
    source.db().close();
    if (progress)
        progress(90);
    // The copy is taken to reach from its offset to the end of the file, so nothing may be written
    // behind it before this line. With offset 4096 and a file of 1052672 bytes the size is
    // 1048576. It can be measured only now that the copy's connection is closed.
    const qint64 size = QFileInfo(sink.file).size() - sink.offset;
    if (size <= 0)
        throw Error(QStringLiteral("Не удалось скопировать базу %1 в файл %2").arg(params.databaseName(), sink.file));
    // The sums are counted on the copy where it lies, on connections of
    // their own, while the set takes the copy's digest.
    BesideTask counter([&] { copy.sums = sqliteSums({sink.file, sink.offset}); });
    // Runs while the counter thread reads the same bytes, so they must stay where they are. If it
    // throws, the counter's destructor still waits, and copy and sink outlive the thread.
    sink.placed(size);
    if (progress)
        progress(95);
    // copy.sums belongs to the other thread until this returns; a failed count is thrown here and
    // fails the copy.
    counter.finish();
    if (progress)
        progress(100);
    return copy;
}

// Writes the payload out as a new database file. The file must not exist yet: O_EXCL refuses an
// existing one, and as that is thrown before the try block, the cleanup can't delete a file this
// call didn't create.
void sqliteLoad(const ConnectionParams &target, const CopyPayload &payload, const CopyProgress &progress)
{
    const QByteArray path = QFile::encodeName(target.path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        throw Error(QStringLiteral("Не удалось создать файл %1: %2").arg(target.path, QString::fromLocal8Bit(std::strerror(errno))));
    QFile out;
    try {
        // Qt closes the descriptor only if this open succeeds, so on failure it is closed by hand.
        // Unbuffered writing makes a full disk show at the write it happens on.
        if (!out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw Error(QStringLiteral("Не удалось записать файл %1").arg(target.path));
        }
        qint64 done = 0;
        // An empty chunk marks the end of the payload.
        for (QByteArray chunk = payload.read(); !chunk.isEmpty(); chunk = payload.read()) {
            if (out.write(chunk) != chunk.size())
                throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(target.path, QString::fromLocal8Bit(std::strerror(errno))));
            done += chunk.size();
            // Held at 99 because the data isn't on disk yet; LoadDatabaseCopy reports 100 after
            // the return. The divisor is at least 1, in case the payload gives no size.
            if (progress)
                progress(int(std::min<qint64>(99, 100 * done / std::max<qint64>(payload.size, 1))));
        }
        // Without the fsync a power cut soon after the restore could leave a file that has its
        // name but not all its data.
        if (!out.flush() || ::fsync(out.handle()) != 0)
            throw Error(QStringLiteral("Не удалось записать файл %1: %2").arg(target.path, out.errorString()));
        out.close();
    } catch (...) {
        out.close();
        removeSqliteFiles(target.path);
        throw;
    }
}

// --- PostgreSQL ------------------------------------------------------------------

ConnectionParams maintenance(const ConnectionParams &p)
{
    // PostgreSQL can't create, drop or rename the database a session is connected to, so such
    // commands go through the server's "postgres" database.
    return p.withDatabase(QStringLiteral("postgres"));
}

// The first number in the text: "16.4" gives 16, and a text without digits gives 0, which is below
// any real server version.
int majorOf(const QString &versionText)
{
    static const QRegularExpression number(QStringLiteral("(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = number.match(versionText);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The client program Name of at least the server's major version.
QString pgProgram(const BackupTools &tools, const QString &name, int serverMajor)
{
    // A configured folder is the only one searched; otherwise the installed versions are tried
    // from the newest down. Folder names that aren't numbers sort as 0, to the end.
    QStringList folders;
    if (!tools.pgBinFolder.isEmpty()) {
        folders << tools.pgBinFolder;
    } else {
        QDir base(QStringLiteral("/usr/lib/postgresql"));
        QStringList versions = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
        for (const QString &v : versions)
            folders << base.filePath(v + QStringLiteral("/bin"));
    }
    // Remembers a program that runs but is too old, so that the error can tell "too old" from "not
    // installed".
    QString found;
    for (const QString &folder : folders) {
        const QString program = QDir(folder).absoluteFilePath(name);
        if (!QFileInfo(program).isExecutable())
            continue;
        QProcess version;
        version.start(program, {QStringLiteral("--version")});
        if (!version.waitForFinished(30000) || version.exitCode() != 0)
            continue;
        found = program;
        // The program prints something like "pg_dump (PostgreSQL) 16.4"; the part after the first
        // bracket is read, giving 16. An older pg_dump refuses to work with a newer server, so
        // equal or newer is required.
        if (majorOf(QString::fromLocal8Bit(version.readAllStandardOutput()).section(QLatin1Char(')'), 1)) >= serverMajor)
            return program;
    }
    if (!found.isEmpty())
        throw Error(QStringLiteral("Программа %1 старше сервера PostgreSQL %2: установите postgresql-client версии %2 или новее")
                        .arg(found).arg(serverMajor));
    throw Error(QStringLiteral("Не найдена программа %1 (пакет postgresql-client версии %2 или новее)").arg(name).arg(serverMajor));
}

// The server gives its version as one number: 160004 / 10000 is 16.
int pgServerMajor(Database &db)
{
    return db.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int / 10000")).toInt();
}

// The password travels in the environment because command-line arguments can be seen by other
// users of the machine.
QProcessEnvironment pgEnvironment(const ConnectionParams &p)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), p.password);
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));
    env.remove(QStringLiteral("PGPASSFILE"));
    // English messages: the progress is read from their words, and a lost
    // connection is told by libpq's.
    env.remove(QStringLiteral("LC_ALL"));
    // LC_ALL and LANGUAGE both take precedence over LC_MESSAGES, so setting that one alone would
    // not be enough.
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    return env;
}

// An empty host becomes localhost, as libpq would otherwise pick its own default, usually a Unix
// socket. With --no-password the program fails instead of waiting for an answer that nobody can
// type.
QStringList pgConnectionArguments(const ConnectionParams &p)
{
    return {QStringLiteral("--host=") + (p.host.isEmpty() ? QStringLiteral("localhost") : p.host),
            QStringLiteral("--port=%1").arg(p.port), QStringLiteral("--username=") + p.user,
            QStringLiteral("--dbname=") + p.database, QStringLiteral("--no-password")};
}

// The client program's failure; a connection its server ended or lost
// is told apart (libpq's own words for it), as the job's would be.
[[noreturn]] void throwProcessFailure(QProcess &process, const QString &program, PgRunLog *log = nullptr)
{
    QString text;
    if (log) {
        // The added line break ends a last line that the program left unfinished, so it counts in
        // the failure text.
        log->feed(process.readAllStandardError() + '\n');
        text = log->failureText();
    } else {
        text = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    }
    if (process.exitStatus() == QProcess::CrashExit)
        text = QStringLiteral("программа прервана. ") + text;
    // A program that never started has written nothing, so QProcess's own explanation stands in
    // for the empty text.
    const QString message = QStringLiteral("%1: %2").arg(QFileInfo(program).fileName(), text.isEmpty() ? process.errorString() : text);
    static const QRegularExpression lost(
        QStringLiteral("server closed the connection unexpectedly|terminating connection due to administrator command"
                       "|could not receive data from server|could not send data to server|no connection to the server"));
    if (lost.match(text).hasMatch())
        throw SqlError(SqlError::Kind::LostConnection, message);
    throw Error(message);
}

// The caller should hold a repeatable-read transaction, or each table may be counted at a
// different moment. A partitioned table is listed along with its partitions, so their rows appear
// under both names. These checksums are decimal sums of PostgreSQL's own hash and can't be
// compared with SQLite's.
std::vector<TableSum> pgSums(Database &db)
{
    std::vector<TableSum> sums;
    QStringList tables;
    {
        Query q(db, QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                   " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.relname"));
        q.exec();
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString &table : tables) {
        // Each row is hashed in its text form and the hashes are added, so the order of rows
        // doesn't matter. Adding as numeric avoids a bigint overflow, and COALESCE turns the empty
        // table's NULL into 0. The text form follows session settings such as the date style, so
        // sums are comparable only between sessions that share them.
        Query q(db, QStringLiteral("SELECT count(*), CAST(COALESCE(SUM(CAST(hashtextextended(CAST(t AS text), 0) AS numeric)), 0) AS text)"
                                   " FROM %1 t")
                        .arg(quotedName(table)));
        q.exec();
        q.next();
        sums.push_back({table, q.value(0).toLongLong(), q.value(1).toString()});
    }
    return sums;
}

// One transaction exports a snapshot, and pg_dump and the summing connection both read from it, so
// the archive and the sums describe the same rows while others go on writing.
DatabaseCopy pgCopy(const ConnectionParams &params, const BackupTools &tools, const CopyStart &start,
                    const CopyProgress &progress)
{
    OwnConnection source(params);
    Database &db = source.db();
    const QString pgDump = pgProgram(tools, QStringLiteral("pg_dump"), pgServerMajor(db));
    // pg_dump names each table as it starts writing its data: the tables'
    // sizes weigh them, the archive's bytes move the bar within one.
    QHash<QString, qint64> tableSizes;
    qint64 size = 0;
    {
        Query q(db, QStringLiteral("SELECT n.nspname, c.relname, pg_table_size(c.oid) FROM pg_class c"
                                   " JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relkind IN ('r', 'm')"
                                   " AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\\_toast%'"));
        q.exec();
        while (q.next()) {
            // One page is added to each table so that an empty one still counts: it weighs 8192,
            // and a table of 1048576 bytes weighs 1056768.
            const qint64 weight = q.value(2).toLongLong() + kPgPage;
            tableSizes.insert(q.value(0).toString() + QLatin1Char('.') + q.value(1).toString(), weight);
            size += weight;
        }
    }
    // Gives the weight of the table that a line names, or -1 when the line names none. A table
    // missing from the list, perhaps created since, counts as one page.
    PgRunLog log(QStringLiteral("pg_dump"), size, [&](const QString &text) -> qint64 {
        const QString table = PgDumpDataTable(text);
        return table.isEmpty() ? -1 : tableSizes.value(table, kPgPage);
    });
    // An exported snapshot can be taken up only while the transaction that exported it is open, so
    // this one is committed last. Being declared before the counter, it also stays open until that
    // thread ends when something throws.
    Transaction tx(db);
    db.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    const QString snapshot = db.scalar(QStringLiteral("SELECT pg_export_snapshot()")).toString();
    DatabaseCopy copy;
    copy.engine = QStringLiteral("postgresql");
    copy.moment = QDateTime::currentDateTimeUtc();
    const ChunkSink sink = start(copy).write;
    if (progress)
        progress(0);
    // The sums, on a connection of their own in the same snapshot, while
    // pg_dump writes.
    BesideTask counter([&] {
        // A second connection is needed: the first must sit in its exporting transaction, and a
        // connection can't be shared between threads.
        OwnConnection own(params);
        Transaction sumsTx(own.db());
        own.db().exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
        // The command takes no parameter: the id, the server's own
        // answer, is checked to be one before it goes in as a literal.
        static const QRegularExpression snapshotId(QStringLiteral("^[0-9A-Fa-f-]+$"));
        if (!snapshotId.match(snapshot).hasMatch())
            throw InternalError(QStringLiteral("Сервер дал снимок базы в неизвестном виде: %1").arg(snapshot));
        // Must come after the isolation level, which it requires, and before the first query,
        // which would fix a snapshot of this transaction's own.
        own.db().exec(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot));
        copy.sums = pgSums(own.db());
        sumsTx.commit();
    });

    QProcess dump;
    dump.setProcessEnvironment(pgEnvironment(params));
    QStringList arguments{QStringLiteral("--format=custom"), QStringLiteral("--verbose"), QStringLiteral("--snapshot=") + snapshot};
    arguments << pgConnectionArguments(params);
    dump.start(pgDump, arguments, QIODevice::ReadOnly);
    if (!dump.waitForStarted(30000))
        throwProcessFailure(dump, pgDump);
    auto drain = [&] {
        // Messages first, so that a newly named table is known before the bytes read below are
        // added to the current item.
        log.feed(dump.readAllStandardError());
        for (QByteArray chunk = dump.read(kChunk); !chunk.isEmpty(); chunk = dump.read(kChunk)) {
            sink(chunk);
            log.addToItem(chunk.size());
            if (progress)
                progress(log.percent());
        }
    };
    try {
        // The wait is limited to a second so that messages are passed on even while no data comes.
        // Reading goes on until the program ends, as a full pipe would stop it.
        while (dump.state() != QProcess::NotRunning) {
            dump.waitForReadyRead(1000);
            drain();
        }
        // Output can still be waiting in the buffers when the program has ended; without this last
        // read the archive could lose its tail.
        drain();
    } catch (...) {
        // Sink or progress may throw, for instance on a full disk. The program is stopped and
        // waited for, so that it doesn't run on against the server.
        dump.kill();
        dump.waitForFinished();
        throw;
    }
    if (dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0)
        throwProcessFailure(dump, pgDump, &log);
    // Both readers of the snapshot must be done before the commit. If pg_dump failed, this line
    // isn't reached and the counter's destructor does the waiting.
    counter.finish();
    tx.commit();
    if (progress)
        progress(100);
    return copy;
}

// The weights of the archive's items, from its table of contents at the
// payload's head: a table's data weighs its rows, any other item one.
// pg_restore --list reads no further than the contents; the chunks it read
// are kept in Head for the load.
qint64 pgArchiveWeight(const QString &pgRestore, const CopyPayload &payload, std::vector<QByteArray> &head,
                       const QHash<QString, qint64> &rows)
{
    QProcess list;
    list.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    list.start(pgRestore, {QStringLiteral("--list")});
    if (!list.waitForStarted(30000))
        throwProcessFailure(list, pgRestore);
    // Feeds the payload until the program has seen enough and exits. The payload is read forward
    // only, so each chunk taken here is kept in Head, even one that the program no longer wanted.
    for (QByteArray chunk = payload.read(); !chunk.isEmpty(); chunk = list.state() == QProcess::Running ? payload.read() : QByteArray()) {
        head.push_back(chunk);
        list.write(chunk);
        while (list.bytesToWrite() > 0 && list.state() == QProcess::Running)
            list.waitForBytesWritten(1000);
    }
    list.closeWriteChannel();
    list.waitForFinished(-1);
    if (list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        throwProcessFailure(list, pgRestore);
    // "3349; 0 16386 TABLE DATA public goods marel": an item of the archive.
    static const QRegularExpression item(QStringLiteral("^\\d+; \\d+ \\d+ (TABLE DATA \\S+ (\\S+))?"));
    qint64 weight = 0;
    for (const QByteArray &line : list.readAllStandardOutput().split('\n')) {
        // For the sample line above, with 500 rows in goods, the weight is 501. An index line
        // weighs 1, comment lines starting with ";" don't match, and a table with unknown rows
        // weighs 1.
        const QRegularExpressionMatch m = item.match(QString::fromUtf8(line));
        if (m.hasMatch())
            weight += m.capturedLength(1) > 0 ? rows.value(m.captured(2)) + 1 : 1;
    }
    return weight;
}

// Creates the target and streams the archive into pg_restore. The program is found and the
// contents are read before the database is created, so a missing program or an unreadable archive
// leaves nothing behind.
void pgLoad(const ConnectionParams &target, const BackupTools &tools, const CopyPayload &payload,
            const CopyProgress &progress)
{
    OwnConnection server(maintenance(target));
    Database &admin = server.db();
    const QString pgRestore = pgProgram(tools, QStringLiteral("pg_restore"), pgServerMajor(admin));
    // pg_restore names each item as it starts on it; the bytes it has taken
    // of the payload tell as much while one table's data loads.
    QHash<QString, qint64> rows;
    for (const TableSum &t : payload.tables)
        rows.insert(t.table, t.rows);
    std::vector<QByteArray> head;
    // Must weigh items by the same rule as pgArchiveWeight, rows plus one or just one, or the
    // percentage would drift away from the total computed there.
    PgRunLog log(QStringLiteral("pg_restore"), pgArchiveWeight(pgRestore, payload, head, rows), [&](const QString &text) -> qint64 {
        QString table;
        if (!PgRestoreItem(text, &table))
            return -1;
        return table.isEmpty() ? 1 : rows.value(table) + 1;
    });
    qint64 fed = 0;
    // Starts below zero so that 0 itself is reported; afterwards only a higher value gets through,
    // and the bar never moves back.
    int shown = -1;
    auto report = [&](QProcess &restore) {
        log.feed(restore.readAllStandardError());
        // What the program has taken, not what waits in our write buffer.
        const qint64 taken = std::max<qint64>(0, fed - restore.bytesToWrite());
        // The further of two measures: finished items, or bytes taken. The bytes stop at 99
        // because indexes are still built after the last one is read.
        const int percent = std::max<int>(log.percent(), int(std::min<qint64>(99, 100 * taken / std::max<qint64>(payload.size, 1))));
        if (progress && percent > shown)
            progress(shown = percent);
    };
    // template0 is the pristine template and the one that allows an encoding other than the
    // template's own. This stands outside the try: if the database already exists the command
    // fails, and the cleanup below must not drop it.
    admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quotedName(target.database)));
    try {
        QProcess restore;
        restore.setProcessEnvironment(pgEnvironment(target));
        // With one transaction and a stop at the first error, the load is either complete or fails
        // as a whole.
        QStringList arguments{QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), QStringLiteral("--verbose")};
        arguments << pgConnectionArguments(target);
        restore.start(pgRestore, arguments);
        if (!restore.waitForStarted(30000))
            throwProcessFailure(restore, pgRestore);
        try {
            std::size_t next = 0;
            // Hands out the chunks already read by pgArchiveWeight first, moving them so that
            // their memory is freed along the way, then goes on with the payload. Any other order
            // would break the archive.
            auto chunkOf = [&]() { return next < head.size() ? std::move(head[next++]) : payload.read(); };
            for (QByteArray chunk = chunkOf(); !chunk.isEmpty(); chunk = chunkOf()) {
                restore.write(chunk);
                fed += chunk.size();
                // Holds the write buffer near 4 MB; without it a payload read faster than the
                // server loads it would pile up in memory.
                while (restore.bytesToWrite() > 4 * kChunk && restore.state() == QProcess::Running) {
                    restore.waitForBytesWritten(1000);
                    report(restore);
                }
                // The program ended early, so further chunks have nowhere to go. Its exit code is
                // judged below, where the log supplies the reason.
                if (restore.state() != QProcess::Running)
                    break;
            }
            while (restore.bytesToWrite() > 0 && restore.state() == QProcess::Running) {
                restore.waitForBytesWritten(1000);
                report(restore);
            }
        } catch (...) {
            restore.kill();
            restore.waitForFinished();
            throw;
        }
        // The end of input tells pg_restore that the archive is complete; without it the program
        // could wait for more forever.
        restore.closeWriteChannel();
        // The indexes and constraints come after the data.
        while (!restore.waitForFinished(500) && restore.state() != QProcess::NotRunning)
            report(restore);
        if (restore.exitStatus() != QProcess::NormalExit || restore.exitCode() != 0)
            throwProcessFailure(restore, pgRestore, &log);
        report(restore);
    } catch (...) {
        // By now the inner QProcess is gone and no longer holds a session in the database, which
        // would block the drop. A failure to drop is swallowed so that the first error, the useful
        // one, reaches the caller.
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(target.database)));
        } catch (const Error &) {
        }
        throw;
    }
}

// The name is compared exactly, case included, in line with the spelling that quotedName keeps.
bool pgExists(Database &admin, const QString &name)
{
    return admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"), {{QStringLiteral("n"), name}}).isValid();
}

} // namespace

// These strings must stay equal to the ones that sqliteCopy and pgCopy put into
// DatabaseCopy::engine.
QString CopyEngineName(const ConnectionParams &params)
{
    return params.engine == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

DatabaseCopy CopyDatabase(const ConnectionParams &params, const BackupTools &tools, const CopyStart &start,
                          const CopyProgress &progress)
{
    return params.engine == Engine::SQLite ? sqliteCopy(params, start, progress)
                                           : pgCopy(params, tools, start, progress);
}

void LoadDatabaseCopy(const ConnectionParams &target, const BackupTools &tools, const CopyPayload &payload,
                      const CopyProgress &progress)
{
    if (target.engine == Engine::SQLite)
        sqliteLoad(target, payload, progress);
    else
        pgLoad(target, tools, payload, progress);
    // Reached only when the loader returned normally, so 100 always means a complete load.
    if (progress)
        progress(100);
}

std::vector<TableSum> TableSums(const ConnectionParams &params)
{
    // For SQLite the counting opens connections of its own by path, and they share no transaction,
    // so nobody should write to the file meanwhile. For PostgreSQL one repeatable-read transaction
    // covers all the tables.
    OwnConnection conn(params);
    if (params.engine == Engine::SQLite)
        return sqliteSums({params.path}); // the login was checked by opening
    Transaction tx(conn.db());
    conn.db().exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    std::vector<TableSum> sums = pgSums(conn.db());
    tx.commit();
    return sums;
}

// Names the place a restore is built in: shop.db becomes shop.db.restore, and database shop
// becomes shop__restore. The SQLite scratch file lies in the target's folder, which lets
// ReplaceDatabase move it with a plain rename.
ConnectionParams RestoreScratchOf(const ConnectionParams &target)
{
    ConnectionParams p = target;
    if (p.engine == Engine::SQLite)
        p.path += QLatin1String(kSqliteScratchSuffix);
    else
        p.database += QLatin1String(kPgScratchSuffix);
    p.createIfMissing = false;
    p.requiredTable.clear();
    return p;
}

// Goes by the ending alone, whichever engine it belongs to, so any database with such a name
// counts as a leftover.
bool IsRestoreLeftover(const QString &name)
{
    return name.endsWith(QLatin1String(kSqliteScratchSuffix)) || name.endsWith(QLatin1String(kPgScratchSuffix))
           || name.endsWith(QLatin1String(kPgOldSuffix));
}

// Clears the way for a new restore, since both loaders refuse a target that already exists. On
// PostgreSQL it also drops the replaced database, which remains when ReplaceDatabase got through
// its renames but not its last drop.
void DropRestoreLeftovers(const ConnectionParams &target)
{
    const ConnectionParams scratch = RestoreScratchOf(target);
    if (target.engine == Engine::SQLite) {
        removeSqliteFiles(scratch.path); // ours alone: nobody else opens it
        return;
    }
    OwnConnection server(maintenance(target));
    for (const QString &name : {scratch.database, target.database + QLatin1String(kPgOldSuffix)})
        server.db().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(name)));
}

bool DatabaseExists(const ConnectionParams &params)
{
    if (params.engine == Engine::SQLite)
        return QFileInfo::exists(params.path);
    OwnConnection server(maintenance(params));
    return pgExists(server.db(), params.database);
}

void DropDatabase(const ConnectionParams &params)
{
    if (params.engine == Engine::SQLite) {
        // A missing file counts as already dropped, matching the IF EXISTS used for PostgreSQL.
        if (!QFileInfo::exists(params.path))
            return;
        {
            // Taken only to prove that nobody else is using the file: it throws if someone is. The
            // block closes the connection again before the files are deleted.
            SqliteExclusive hold(params.path);
        }
        removeSqliteFiles(params.path);
        return;
    }
    OwnConnection server(maintenance(params));
    server.db().exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(params.database)));
}

// Puts From in To's place, leaving no database under From's name. Both must use the same engine,
// as only From's is looked at.
void ReplaceDatabase(const ConnectionParams &from, const ConnectionParams &to)
{
    if (from.engine == Engine::SQLite) {
        // Held across the rename, so nobody starts using the old file at that moment. Taking it
        // also ends WAL mode, so no -wal file of the old database is left to be picked up by the
        // new one. It is released on return, when the old file no longer has a name.
        std::optional<SqliteExclusive> hold;
        if (QFileInfo::exists(to.path))
            hold.emplace(to.path);
        // A rename within one file system swaps the file in a single step: others see either the
        // old database or the new one, never a part.
        if (std::rename(QFile::encodeName(from.path).constData(), QFile::encodeName(to.path).constData()) != 0)
            throw Error(QStringLiteral("Не удалось заменить файл %1: %2").arg(to.path, QString::fromLocal8Bit(std::strerror(errno))));
        for (const char *suffix : {"-wal", "-shm"})
            QFile::remove(from.path + QLatin1String(suffix));
        return;
    }
    OwnConnection server(maintenance(to));
    Database &admin = server.db();
    const QString old = to.database + QLatin1String(kPgOldSuffix);
    // An earlier run may have stopped before its final drop, and the rename to this name would
    // then fail.
    admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quotedName(old)));
    // With nothing to replace, one rename is enough and there is no old database to drop.
    if (!pgExists(admin, to.database)) {
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(from.database), quotedName(to.database)));
        return;
    }
    // RENAME, unlike CREATE and DROP, runs inside a transaction: both
    // renames happen together or not at all.
    {
        Transaction tx(admin, TxMode::Write);
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(to.database), quotedName(old)));
        admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quotedName(from.database), quotedName(to.database)));
        tx.commit();
    }
    // Outside the transaction, as DROP DATABASE can't run in one. If it fails, the new database is
    // already in place and the old one waits under its "__old" name for DropRestoreLeftovers.
    admin.exec(QStringLiteral("DROP DATABASE %1").arg(quotedName(old)));
}

} // namespace mrl::db
