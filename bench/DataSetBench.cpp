// bench_dataset: what a data set costs over the engine itself.
//
// A goods-like table of 20 columns is filled with N rows (100,000 unless
// --rows=N), on SQLite in a temporary file and, when MAREL_TEST_PG_HOST,
// _PORT, _USER and _PASSWORD name a server, on PostgreSQL in a database of
// its own. On each engine two things are timed on the same connection:
//
//   DataSet:   an SqlDataSet opened on "SELECT * FROM BENCH_GOODS" (every row
//              loaded), a DataSetModel built over it and the display text of
//              the first screen (40 rows x all columns) read from the model;
//   BareLoop:  the same select run through the engine's C API
//              (sqlite3_prepare_v2/sqlite3_step, or libpq PQexec/PQgetvalue)
//              with every cell read into plain locals.
//
// Each is run three times; the summary at the end gives the best of each and
// their ratio. The aim is a data set within 3x of the bare loop.

#include "platform/base/TimeZone.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/SqlDataSet.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;

namespace {

constexpr int DefaultRows = 100000;
constexpr int ScreenRows = 40;
constexpr int Repetitions = 3;
// Only decides whether the summary prints "met" or "NOT met"; a ratio above it does not change the
// exit code.
constexpr double Aim = 3.0;
constexpr int InsertBatch = 25; // rows per INSERT; binding by name costs the square of the parameters
// Ties together the column list, the value list of a row, the placeholder numbering and the check
// in timeDataSet. Adding a column means changing all of these in step, because the INSERT names no
// columns and relies on position alone.
constexpr int ColumnCount = 20;

const QString TableName = QStringLiteral("BENCH_GOODS");
const QString SelectAll = QStringLiteral("SELECT * FROM BENCH_GOODS");

using Clock = std::chrono::steady_clock;

// Clock is steady_clock, so a change of the system time during a run cannot distort the
// difference.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- the table ------------------------------------------------------------------

QString createTableSql(const mrl::db::Dialect &d)
{
    // The types are written once in a common spelling and turned into the engine's own by the
    // dialect's columnType, so both engines get the same logical table. The order here is the
    // order in which GoodsMaker::row must return its values.
    const struct {
        const char *name;
        const char *type;
    } columns[ColumnCount] = {
        {"ID", "int"},           {"CODE", "varchar(20)"},   {"ARTICLE", "varchar(30)"},
        {"NAME", "varchar(100)"}, {"FULL_NAME", "varchar(200)"}, {"UNIT", "varchar(10)"},
        {"ID_GROUP", "int"},     {"ID_MAKER", "int"},       {"PRICE_IN", "float"},
        {"PRICE_OUT", "float"},  {"PRICE_OPT", "float"},    {"NDS", "float"},
        {"QUANT", "float"},      {"QUANT_RES", "float"},    {"MIN_QUANT", "int"},
        {"DATE_IN", "date"},     {"DATE_EDIT", "datetime"}, {"ACTIVE", "bit"},
        {"WEIGHT", "bit"},       {"BARCODE", "varchar(13)"},
    };
    QStringList parts;
    for (const auto &c : columns) {
        QString part = QLatin1String(c.name) + u' ' + d.columnType(QLatin1String(c.type));
        // The key needs distinct ids; fillGoods numbers the rows from 1 upwards without gaps or
        // repeats.
        if (qstrcmp(c.name, "ID") == 0)
            part += QStringLiteral(" PRIMARY KEY");
        parts << part;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(TableName, parts.join(QStringLiteral(", ")));
}

// Plausible goods: Russian names of a few dozen characters, prices with
// kopecks, a few empty values, dates over five years.
class GoodsMaker {
public:
    // Returns one value per column, in the order of createTableSql. Apart from the id and the code
    // made from it, the values come from the generator, so a row depends on how many draws were
    // made before it and not on its id alone.
    QVariantList row(int id)
    {
        static const char *const goods[] = {
            "Молоко пастеризованное", "Кефир", "Сметана", "Творог", "Сыр российский",
            "Масло сливочное", "Хлеб ржаной", "Батон нарезной", "Печенье овсяное", "Конфеты шоколадные",
            "Чай чёрный", "Кофе молотый", "Сахар-песок", "Соль поваренная", "Мука пшеничная",
            "Крупа гречневая", "Рис круглозёрный", "Макароны", "Колбаса варёная", "Сосиски молочные",
            "Шпроты в масле", "Сок яблочный", "Вода минеральная", "Мыло хозяйственное",
            "Порошок стиральный", "Паста зубная", "Шампунь", "Тетрадь в клетку", "Ручка шариковая",
            "Батарейка пальчиковая",
        };
        static const char *const makers[] = {
            "«Весёлый молочник»", "«Простоквашино»", "«Красный Октябрь»", "«Бабаевский»", "«Макфа»",
            "«Невская косметика»", "ООО «Северный край»", "АО «Уральские зори»",
        };
        static const char *const packs[] = {"1 л", "0,5 л", "400 г", "200 г", "1 кг", "5 кг", "12 шт.", "750 мл"};
        static const char *const units[] = {"шт", "кг", "л", "уп", "м"};

        // Padded with zeros to six digits, so a draw of 42 gives "АРТ-000042" and the articles are
        // all equally long.
        const QString article = QStringLiteral("АРТ-%1").arg(pick(1000000), 6, 10, QLatin1Char('0'));
        const QString name = QString::fromUtf8(goods[pick(std::size(goods))]) + u' '
                             + QString::fromUtf8(makers[pick(std::size(makers))]) + u' '
                             + QString::fromUtf8(packs[pick(std::size(packs))]);
        // Gives 10.00 to 5009.99: the draw is 0 to 499999 hundredths, added to 10.
        const double priceIn = money(10 + pick(500000) / 100.0);
        // The largest draw, 1799 days, gives 2024-12-04; the edit date below falls 0 to 29 days
        // after this one, never before it.
        const QDate dateIn = QDate(2020, 1, 1).addDays(pick(1800));
        const QDateTime edited(dateIn.addDays(pick(30)),
                               QTime(int(pick(24)), int(pick(60)), int(pick(60)), int(pick(1000))));
        // The two fixed digits and eleven drawn ones make 13 characters, the full width of the
        // BARCODE column. The last digit is drawn like the others, not computed as a check digit.
        QString barcode = QStringLiteral("46");
        for (int i = 0; i < 11; ++i)
            barcode += QChar(u'0' + pick(10));

        // A braced list is evaluated from left to right, so the draws inside it happen in column
        // order. Empty values appear in NDS (about one row in 20) and BARCODE (about one in 10),
        // which gives both reads some NULL cells to handle.
        return {
            id,
            QStringLiteral("Т-%1").arg(id, 7, 10, QLatin1Char('0')),
            article,
            name,
            name + QStringLiteral(", арт. ") + article + QStringLiteral(", партия №") + QString::number(pick(100000)),
            QString::fromUtf8(units[pick(std::size(units))]),
            int(1 + pick(300)),
            int(1 + pick(2000)),
            priceIn,
            money(priceIn * 1.25),
            money(priceIn * 1.12),
            pick(20) == 0 ? QVariant() : QVariant(pick(3) == 0 ? 10.0 : 20.0),
            money(pick(1000000) / 1000.0),
            pick(4) == 0 ? QVariant(money(pick(100000) / 1000.0)) : QVariant(0.0),
            int(pick(50)),
            dateIn,
            edited,
            pick(10) != 0,
            pick(5) == 0,
            pick(10) == 0 ? QVariant() : QVariant(barcode),
        };
    }

private:
    // Gives 0 to bound - 1. The bound must not be zero, since it is the divisor of the remainder.
    unsigned pick(std::size_t bound) { return unsigned(m_random() % bound); }
    // Rounds to two decimals, halves away from zero: 12.50 * 1.25 = 15.625 becomes 1562.5
    // hundredths, then 1563, then 15.63.
    static double money(double v) { return std::round(v * 100) / 100; }

    // The seed is constant and fillGoods makes a new GoodsMaker for each engine, so within a run
    // SQLite and PostgreSQL are filled with the same rows.
    std::mt19937 m_random{20240601};
};

// Expects a database without the table, as CREATE TABLE fails on an existing one. The rows go in
// as multi-row INSERTs inside one transaction, which spares a commit per statement.
void fillGoods(Database &db, int rows)
{
    db.exec(createTableSql(db.dialect()));
    GoodsMaker maker;
    // Builds the INSERT text for a given number of rows. Placeholders are numbered r * ColumnCount
    // + c, so the second row starts at :v20 and a full batch of 25 rows ends at :v499. The loop
    // that fills the parameters must use the same formula.
    auto insertText = [](int batchRows) {
        QStringList tuples;
        for (int r = 0; r < batchRows; ++r) {
            QStringList values;
            for (int c = 0; c < ColumnCount; ++c)
                values << QStringLiteral(":v%1").arg(r * ColumnCount + c);
            tuples << u'(' + values.join(QStringLiteral(", ")) + u')';
        }
        return QStringLiteral("INSERT INTO %1 VALUES %2").arg(TableName, tuples.join(QStringLiteral(", ")));
    };
    // Built once and reused, as the text is the same for each full batch; only a shorter last
    // batch needs a text of its own.
    const QString fullBatch = insertText(InsertBatch);

    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int first = 1; first <= rows; first += InsertBatch) {
        // The last batch may be short. With 60 rows the batches start at 1, 26 and 51, and the
        // last one holds min(25, 60 - 51 + 1) = 10 rows.
        const int batchRows = std::min(InsertBatch, rows - first + 1);
        mrl::db::Params params;
        for (int r = 0; r < batchRows; ++r) {
            const QVariantList values = maker.row(first + r);
            for (int c = 0; c < ColumnCount; ++c)
                params.insert(QStringLiteral("v%1").arg(r * ColumnCount + c), values.at(c));
        }
        db.exec(batchRows == InsertBatch ? fullBatch : insertText(batchRows), params);
    }
    // PostgreSQL refuses VACUUM inside a transaction block, so the commit has to come before it.
    tx.commit();
    // Hint bits and statistics now, so that the first timed read is not the
    // one that writes them.
    if (db.engine() == Engine::PostgreSQL)
        db.exec(QStringLiteral("VACUUM ANALYZE %1").arg(TableName));
}

// --- the two reads ----------------------------------------------------------------

// What a bare loop read, kept so that the compiler keeps the reads.
struct BareTotals {
    qint64 rows = 0;
    // A sum to keep the reads alive rather than a size: the first byte of each text is added to
    // its length, so the text itself has to be touched.
    qint64 bytes = 0;
    // This and the sum of reals are filled by the SQLite loop only. The PostgreSQL loop gets its
    // cells as text and adds them to the bytes.
    qint64 integers = 0;
    double reals = 0;
};

// Opens the data set, shows it in a model and reads the first screen.
// Returns the rows loaded; Seconds gets the time of that alone (freeing the
// rows afterwards is not counted).
qint64 timeDataSet(const Database &db, double *seconds)
{
    // The clock covers construction, the opening of the data set, the model and the first screen.
    // It is stopped before the checks and before the two objects are destroyed.
    const Clock::time_point start = Clock::now();
    auto dataSet = std::make_unique<mrl::data::SqlDataSet>(db, SelectAll);
    dataSet->open();
    // The model gets a plain pointer to the data set. Being declared later, it is destroyed first
    // and so never outlives what it points to.
    auto model = std::make_unique<mrl::data::DataSetModel>(dataSet.get());
    qint64 shown = 0;
    // A table shorter than the screen is read whole: with --rows=10 the loop reads 10 x 20 = 200
    // cells.
    const int screen = std::min(ScreenRows, model->rowCount());
    const int columns = model->columnCount();
    for (int r = 0; r < screen; ++r)
        for (int c = 0; c < columns; ++c)
            shown += model->data(model->index(r, c), Qt::DisplayRole).toString().size();
    *seconds = secondsSince(start);
    // Uses the total, so that the compiler cannot drop the reading of the texts as having no
    // effect.
    benchmark::DoNotOptimize(shown);
    if (columns != ColumnCount)
        throw std::runtime_error("the data set has " + std::to_string(columns) + " columns");
    return dataSet->recordCount();
}

// Takes the engine's own connection pointer out of the Qt driver, so that the bare loop runs on
// the very connection the data set uses. The pointer is borrowed: the Qt connection still owns it,
// and it must not be closed here or used after that connection is gone.
template <typename Handle>
Handle engineHandle(const Database &db, const char *typeName, const char *otherName = nullptr)
{
    const QVariant handle = db.qtDatabase().driver()->handle();
    // constData() is an untyped pointer, so the cast below is right only if the variant really
    // holds a Handle. The type name is the check for that; a second spelling may be accepted for
    // the same pointer type.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), typeName) != 0 && (!otherName || qstrcmp(handle.typeName(), otherName) != 0)))
        throw std::runtime_error("the Qt driver gave no engine handle");
    return *static_cast<const Handle *>(handle.constData());
}

BareTotals bareSqlite(sqlite3 *h)
{
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = SelectAll.toUtf8();
    // On failure SQLite leaves the statement null, so there is nothing to finalize before the
    // throw.
    if (sqlite3_prepare_v2(h, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite3_prepare_v2: ") + sqlite3_errmsg(h));
    BareTotals t;
    const int columns = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++t.rows;
        for (int c = 0; c < columns; ++c) {
            // SQLite stores a type with each value, not with the column, so the type is asked for
            // each cell. NULL falls to the default branch and adds nothing.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                t.integers += sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                t.reals += sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT: {
                // The text is fetched before its length, because fetching may convert the value
                // and the length must be that of the converted text. An empty text still has its
                // terminator, so text[0] is then 0.
                const unsigned char *text = sqlite3_column_text(st, c);
                t.bytes += sqlite3_column_bytes(st, c) + (text ? text[0] : 0);
                break;
            }
            case SQLITE_BLOB:
                sqlite3_column_blob(st, c);
                t.bytes += sqlite3_column_bytes(st, c);
                break;
            default:
                break;
            }
        }
    }
    // Finalized before the result is judged, so the statement is released on the error path too;
    // an open statement would keep the connection from closing properly.
    sqlite3_finalize(st);
    // The loop ends on anything but a row, so an error halfway looks like the end of the data
    // until rc is compared with SQLITE_DONE.
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string("sqlite3_step: ") + sqlite3_errmsg(h));
    return t;
}

BareTotals barePostgres(PGconn *conn)
{
    const QByteArray sql = SelectAll.toUtf8();
    // PQexec returns only when the whole result is in client memory, so the loops below walk over
    // memory and do not wait for the server.
    PGresult *r = PQexec(conn, sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        // The message is copied before the result is released. A null result, which PQexec can
        // return, is reported by PQresultStatus as a fatal error and accepted by PQclear.
        const std::string message = PQerrorMessage(conn);
        PQclear(r);
        throw std::runtime_error("PQexec: " + message);
    }
    BareTotals t;
    const int rows = PQntuples(r);
    const int columns = PQnfields(r);
    for (int row = 0; row < rows; ++row) {
        ++t.rows;
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(r, row, c))
                continue;
            const char *v = PQgetvalue(r, row, c);
            // libpq ends each value with a zero byte, so reading v[0] is valid for an empty text
            // as well and adds 0.
            t.bytes += PQgetlength(r, row, c) + static_cast<unsigned char>(v[0]);
        }
    }
    PQclear(r);
    return t;
}

// --- engines --------------------------------------------------------------------

struct Timings {
    // Both lists get a value only after a run has succeeded and its row count has been accepted,
    // so an empty list means that read has no result.
    std::vector<double> dataSet; // seconds, one per run
    std::vector<double> bare;
    // -1 stands for "no read has finished yet"; checkRows replaces it with the first count.
    qint64 rows = -1;
};

// A database holding the table, made for this run and removed after it.
class BenchDatabase {
public:
    // Virtual because main owns the databases through pointers to this base, and the clean-up sits
    // in the derived destructors.
    virtual ~BenchDatabase() = default;
    virtual QString engineName() const = 0;
    virtual BareTotals bareRead() = 0;
    Database db() const { return m_db; }
    Timings timings;

protected:
    Database m_db;
};

class SqliteBench : public BenchDatabase {
public:
    // The catch block is needed because C++ does not run the destructor of an object whose
    // constructor threw; without it a failed fill would leave the file and folder behind.
    explicit SqliteBench(int rows)
    {
        // The folder is ours: made here, and only the files made in it are
        // removed before the (then empty) folder itself.
        m_folder.setAutoRemove(false);
        if (!m_folder.isValid())
            throw std::runtime_error("cannot create a temporary folder: " + m_folder.errorString().toStdString());
        m_file = QDir(m_folder.path()).filePath(QStringLiteral("bench_goods.db"));
        ConnectionParams p;
        p.engine = Engine::SQLite;
        p.path = m_file;
        p.createIfMissing = true;
        try {
            m_db = Database::open(p, QStringLiteral("bench_sqlite"));
            fillGoods(m_db, rows);
            m_handle = engineHandle<sqlite3 *>(m_db, "sqlite3*");
        } catch (...) {
            removeFiles();
            throw;
        }
    }
    ~SqliteBench() override { removeFiles(); }
    QString engineName() const override { return QStringLiteral("SQLite"); }
    BareTotals bareRead() override { return bareSqlite(m_handle); }

private:
    void removeFiles()
    {
        // The connection goes first, so that the files are no longer open when they are deleted.
        // After this m_handle points to nothing usable.
        if (!m_db.isNull())
            m_db.remove();
        const QString folder = m_folder.path();
        // Besides the database itself, SQLite may leave -wal, -shm or -journal files next to it.
        // Removing one that does not exist merely returns false, which is ignored.
        if (!m_file.isEmpty() && QFileInfo(m_file).isAbsolute())
            for (const char *suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(m_file + QLatin1String(suffix));
        // rmdir removes an empty folder only, so the folder stays if anything else was put into
        // it.
        if (!folder.isEmpty() && QFileInfo(folder).isAbsolute())
            QDir().rmdir(folder);
    }

    QTemporaryDir m_folder{QDir(QDir::tempPath()).filePath(QStringLiteral("marel-bench-XXXXXX"))};
    QString m_file;
    sqlite3 *m_handle = nullptr;
};

// Works over two connections: the administrative one creates and drops the database, the other one
// fills and reads it. They must be separate, because PostgreSQL does not let a session drop the
// database it is connected to.
class PostgresBench : public BenchDatabase {
public:
    PostgresBench(const ConnectionParams &server, int rows)
    {
        m_admin = Database::open(server, QStringLiteral("bench_pg_admin"));
        // The prefix and 16 hexadecimal digits make 28 characters, within PostgreSQL's limit of 63
        // bytes for a name. Lower case matters because the name is used unquoted and the server
        // folds such names to lower case.
        const QString name = QStringLiteral("marel_bench_")
                             + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
        // Cyrillic must fold in ILIKE and upper(), as in every company database.
        m_admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"
                                    " TEMPLATE template0")
                         .arg(name));
        // Set only once CREATE DATABASE has succeeded, so dropDatabase never tries to drop a
        // database this object did not make.
        m_created = name;
        try {
            ConnectionParams p = server;
            p.database = name;
            m_db = Database::open(p, QStringLiteral("bench_pg"));
            fillGoods(m_db, rows);
            // PGconn is a typedef of struct pg_conn, so the variant may carry either name for the
            // same pointer type.
            m_conn = engineHandle<PGconn *>(m_db, "PGconn*", "pg_conn*");
        } catch (...) {
            dropDatabase();
            throw;
        }
    }
    ~PostgresBench() override { dropDatabase(); }
    QString engineName() const override { return QStringLiteral("PostgreSQL"); }
    BareTotals bareRead() override { return barePostgres(m_conn); }

private:
    // Called from the destructor and from the constructor's catch block. A failed drop is
    // therefore printed and not thrown: an exception leaving the destructor would end the program,
    // and one leaving the catch block would replace the original error.
    void dropDatabase()
    {
        if (!m_db.isNull())
            m_db.remove();
        if (!m_created.isEmpty() && mrl::db::Dialect::isValidIdentifier(m_created)) {
            try {
                // FORCE ends sessions still connected to the database, which would otherwise make
                // the drop fail.
                m_admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_created));
            } catch (const std::exception &e) {
                std::fprintf(stderr, "database %s not dropped: %s\n", qPrintable(m_created), e.what());
            }
        }
        m_created.clear();
        if (!m_admin.isNull())
            m_admin.remove();
    }

    Database m_admin;
    QString m_created;
    PGconn *m_conn = nullptr;
};

// --- benchmarks and the summary -------------------------------------------------

double best(const std::vector<double> &v)
{
    // The check keeps an empty list from dereferencing end(). The function serves both the summary
    // and, through ComputeStatistics, the library's own report.
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// The first read to finish sets the count and later ones, of either kind, must match it. It is
// called before the time is stored, so a run with a different count throws and leaves no timing in
// the summary.
void checkRows(BenchDatabase &bench, qint64 rows)
{
    if (bench.timings.rows >= 0 && bench.timings.rows != rows)
        throw std::runtime_error("the two reads gave different row counts");
    bench.timings.rows = rows;
}

// The callbacks keep a reference to the bench and run later, inside RunSpecifiedBenchmarks, so the
// bench must live until that returns.
void registerBenchmarks(BenchDatabase &bench)
{
    auto configure = [](benchmark::internal::Benchmark *b) {
        // Manual time makes the library report the seconds handed to SetIterationTime instead of
        // its own measure. With one iteration per repetition, the three repetitions give three
        // separate samples.
        b->UseManualTime()
            ->Iterations(1)
            ->Repetitions(Repetitions)
            ->Unit(benchmark::kMillisecond)
            ->ComputeStatistics("best", &best);
    };
    const std::string engine = bench.engineName().toStdString();
    configure(benchmark::RegisterBenchmark((engine + "/DataSet").c_str(), [&bench](benchmark::State &state) {
        for (auto _ : state) {
            try {
                double seconds = 0;
                const qint64 rows = timeDataSet(bench.db(), &seconds);
                checkRows(bench, rows);
                bench.timings.dataSet.push_back(seconds);
                state.SetIterationTime(seconds);
                state.counters["rows"] = double(rows);
            } catch (const std::exception &e) {
                // Exceptions are turned into a skipped benchmark here, so a failure on one engine
                // does not stop the others. The library requires leaving the loop after
                // SkipWithError, hence the break.
                state.SkipWithError(e.what());
                break;
            }
        }
    }));
    configure(benchmark::RegisterBenchmark((engine + "/BareLoop").c_str(), [&bench](benchmark::State &state) {
        for (auto _ : state) {
            try {
                const Clock::time_point start = Clock::now();
                const BareTotals t = bench.bareRead();
                const double seconds = secondsSince(start);
                benchmark::DoNotOptimize(t.bytes);
                benchmark::DoNotOptimize(t.integers);
                benchmark::DoNotOptimize(t.reals);
                checkRows(bench, t.rows);
                bench.timings.bare.push_back(seconds);
                state.SetIterationTime(seconds);
                state.counters["rows"] = double(t.rows);
            } catch (const std::exception &e) {
                state.SkipWithError(e.what());
                break;
            }
        }
    }));
}

void printSummary(const std::vector<std::unique_ptr<BenchDatabase>> &benches, int rows)
{
    std::printf("\nData set against the bare loop: %d rows x %d columns, best of %d runs\n", rows, ColumnCount,
                Repetitions);
    std::printf("Aim: data set within %gx of the bare loop\n\n", Aim);
    std::printf("%-12s %10s %14s %14s %8s  %s\n", "engine", "rows", "data set, ms", "bare loop, ms", "ratio",
                "aim");
    for (const auto &b : benches) {
        const Timings &t = b->timings;
        const QByteArray engine = b->engineName().toUtf8();
        // Happens when a --benchmark_filter left out one of the two reads or when one kept
        // failing; a ratio needs both.
        if (t.dataSet.empty() || t.bare.empty()) {
            std::printf("%-12s %10s %14s %14s %8s  %s\n", engine.constData(), "-", "-", "-", "-", "not run");
            continue;
        }
        const double ds = best(t.dataSet) * 1000;
        const double bare = best(t.bare) * 1000;
        // For example, 240 ms against 100 ms gives 2.40 and "met", while 310 ms against 100 ms
        // gives 3.10 and "NOT met".
        const double ratio = bare > 0 ? ds / bare : 0;
        std::printf("%-12s %10lld %14.1f %14.1f %8.2f  %s\n", engine.constData(), static_cast<long long>(t.rows), ds,
                    bare, ratio, ratio <= Aim ? "met" : "NOT met");
    }
}

// Must run after benchmark::Initialize, which takes the library's own flags out of argv; otherwise
// those would be refused here as unknown. If --rows= is given more than once, the last one counts.
int parseRows(int argc, char **argv)
{
    int rows = DefaultRows;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0) {
            bool ok = false;
            // Skips the seven characters of "--rows=". An empty or non-numeric rest, or a number
            // too large for int, clears ok and is refused below together with zero and negative
            // counts.
            rows = QByteArray(argv[i] + 7).toInt(&ok);
            if (!ok || rows <= 0)
                throw std::runtime_error(std::string("bad row count: ") + argv[i]);
        } else {
            throw std::runtime_error(std::string("unknown argument: ") + argv[i]
                                     + " (bench_dataset [--rows=N] [--benchmark_...])");
        }
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    mrl::FixTimeZoneLookup();   // as the programs do at start-up
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        const int rows = parseRows(argc, argv);
        std::vector<std::unique_ptr<BenchDatabase>> benches;
        std::fprintf(stderr, "filling SQLite with %d rows...\n", rows);
        benches.push_back(std::make_unique<SqliteBench>(rows));
        // Without the server settings the result is empty and the run goes on with SQLite alone.
        // If opening or filling PostgreSQL throws, the vector is unwound and the SQLite files are
        // removed before the error is printed.
        if (const auto server = mrl::dbtest::postgresTestServer()) {
            std::fprintf(stderr, "filling PostgreSQL with %d rows...\n", rows);
            benches.push_back(std::make_unique<PostgresBench>(*server, rows));
        } else {
            std::fprintf(stderr, "PostgreSQL skipped: MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD are not set\n");
        }
        for (auto &b : benches)
            registerBenchmarks(*b);
        benchmark::RunSpecifiedBenchmarks();
        printSummary(benches, rows);
        // Removes the databases while the application object still exists. It has to follow the
        // run and the summary, since both read from these objects.
        benches.clear();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_dataset: %s\n", e.what());
        return 1;
    }
}
