// bench_period_close_other: closing a period into another company database
// (TransferDocuments: the copy into the exchange tables in batches, their
// rework and B_MULTI in the final transaction) beside the bare copy of the
// same rows into the target's tables with prepared batched inserts, over
// the same two connections in the same run. See README.md.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"

#include "server/ProcedureRegistry.h"
#include "tvrx_cs/period/model/PeriodTransfer.h"

#include "platform/base/TimeZone.h"
#include "platform/db/BatchInsert.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <cstdio>

namespace {

using mrl::db::Database;

// Keep this a multiple of 1000: the fill makes articles in blocks of 1000, and lines refer to
// numbers up to the full count.
constexpr int PeriodArticles = 20000;
// At most 1000, the highest number in BENCH_N, from which the line numbers come.
constexpr int PeriodLinesPerDocument = 20;
const QDate PeriodStart(2026, 1, 1);
// Documents of this day already belong to the new period: the conditions below use >= for it and <
// for the old one.
const QDate PeriodClose(2026, 11, 1);

// Makes a table of the numbers 1 to 1000, which periodFill joins to produce many rows with one
// statement and drops before its commit.
void periodNumbers(Database &db)
{
    db.exec(QStringLiteral("CREATE TABLE BENCH_N (I INTEGER NOT NULL)"));
    mrl::db::Query n(db, QStringLiteral("INSERT INTO BENCH_N (I) VALUES (:i)"));
    for (int i = 1; i <= 1000; ++i) {
        n.bind(QStringLiteral("i"), i);
        n.exec();
    }
}

// One warehouse with the articles and a lot of each; in Source documents
// of 20 lines over the year, those before the close paid but every fifth,
// and a payment for each document of the new period. The lots have no
// prices (each takes its article's at the close) or, with Held, hold their
// article's opening price as the last and the current one already, as a
// lot does whose article's book price held since the last close.
int periodFill(Database &db, int lines, bool source, bool held = false)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query w(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)"));
    // Names the column whose generated value lastInsertId() gives back below.
    w.returnId(QStringLiteral("ID_SCLAD"));
    w.bind(QStringLiteral("n"), source ? QStringLiteral("Старый период") : QStringLiteral("Новый период"));
    w.exec();
    const int sclad = w.lastInsertId().toInt();
    periodNumbers(db);
    // Row b = 3, a = 5 gives A2005; with b up to 20 this yields A1 to A20000, each once. The lots
    // below take only a, so A2005 has the lot L5.
    const QString article = QStringLiteral("'A' || CAST((b.I - 1) * 1000 + a.I AS VARCHAR(10))");
    db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, UCHET_CENA, UCHET_0_C)"
                           " SELECT %1, :s, 'Товар', 1000, 1000, 50, 50 FROM BENCH_N a, BENCH_N b WHERE b.I <= %2")
                .arg(article)
                .arg(PeriodArticles / 1000),
            {{"s", sclad}});
    // Held: the article's opening prices, 50 and its currency price's 0.
    db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, PARTIA, ID_SCLAD, OSTATOK, OSTATOK_NEWPERIOD, N1, N3, N5, N2, N4, N6)"
                           " SELECT %1, 'L' || CAST(a.I AS VARCHAR(10)), :s, 1000, 1000, :p, :p, :p, :v, :v, :v"
                           " FROM BENCH_N a, BENCH_N b WHERE b.I <= %2")
                .arg(article)
                .arg(PeriodArticles / 1000),
            {{"s", sclad}, {"p", held ? QVariant(50) : QVariant()}, {"v", held ? QVariant(0) : QVariant()}});
    // The target is filled without documents, so that any line found there after the transfer was
    // carried by it.
    if (source) {
        // Whole documents only: 1,010 lines give 50 documents, that is 1,000 lines.
        const int documents = lines / PeriodLinesPerDocument;
        mrl::db::Query head(db, QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG,"
                                               " ID_SCLAD, SUM_POR, STND_UCHET, OPLATA_SCH) VALUES (:id, :id, :d, :k, :o, :s,"
                                               " 0, :t, :p)"));
        for (int i = 1; i <= documents; ++i) {
            // 37 and 365 share no factor, so 365 documents in a row fall on 365 different days.
            // Document 1 lands on 7 February, document 10 on 6 January (370 % 365 = 5).
            const QDate date = PeriodStart.addDays((i * 37) % 365);
            head.bind(QStringLiteral("id"), i);
            head.bind(QStringLiteral("d"), date);
            head.bind(QStringLiteral("k"), i % 2 ? QStringLiteral("Р") : QStringLiteral("П"));
            head.bind(QStringLiteral("o"), QStringLiteral("ORG%1").arg(i % 500));
            head.bind(QStringLiteral("s"), sclad);
            head.bind(QStringLiteral("t"), true);
            // Document 5, of 5 July, stays unpaid although it is older than the close; such
            // documents have to be carried along with those of the new period.
            head.bind(QStringLiteral("p"), date < PeriodClose && i % 5 != 0);
            head.exec();
        }
        db.exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                               " ORG_PREDM, KOLC_PREDM, CENA_PREDM, SUM_PREDM, KOLC_OPL, SUM_OPL, PARTIA, STND_UCHET,"
                               " NALOGMONEY, NALOGVALUT, NAL_PR_RUB, NAL_PR_VAL, SUM_ROZN, VALUT_CENA, SUM_VALUT)"
                               " SELECT d.UNICUM_NUM, n.I, 'A' || CAST((d.UNICUM_NUM * 7 + n.I * 131) % %1 + 1 AS VARCHAR(10)),"
                               " d.ID_SCLAD, d.TYPE_DOC, d.DATE_P_POR, d.BRIEFORG, 2, 100, 200,"
                               " CASE WHEN d.OPLATA_SCH = :t THEN 2 ELSE 0 END, CASE WHEN d.OPLATA_SCH = :t THEN 200 ELSE 0 END,"
                               " 'L' || CAST((d.UNICUM_NUM * 7 + n.I * 131) % %1 % 1000 + 1 AS VARCHAR(10)), :t,"
                               " 33.33, 0, 0, 0, 0, 0, 0 FROM SCL_NAKL d, BENCH_N n WHERE n.I <= %2")
                    .arg(PeriodArticles)
                    .arg(PeriodLinesPerDocument),
                {{"t", true}});
        // The payment takes its document's number as its own key. Its 200 is the sum of one line,
        // the one the next statement attaches to it.
        db.exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, ID_SCLAD, SUM_POR,"
                               " NOTOVAROST, NOTOVARVAL, ORG_PREDM, NALOGPRCNT) SELECT UNICUM_NUM, UNICUM_NUM, DATE_P_POR, :t,"
                               " ID_SCLAD, 200, 0, 0, BRIEFORG, 20 FROM SCL_NAKL WHERE DATE_P_POR >= :d"),
                {{"d", PeriodClose}, {"t", true}});
        // Needs the lines to be in SCL_MOVE already, as RECNO_MOVE points to the RECNO they got
        // there.
        db.exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM,"
                               " SUM_VALUT, NALOGMONEY, NALOGVALUT, PARTIA, TYPDOCM_PR, DATE_PREDM, RECNO_MOVE)"
                               " SELECT M.UNICUM_NUM, M.UNICUM_NUM, M.NAME_PREDM, M.ID_SCLAD, 2, 200, 0, 33.33, 0, M.PARTIA,"
                               " M.TYPDOCM_PR, M.DATE_PREDM, M.RECNO FROM SCL_MOVE M WHERE M.NUM_PREDMT = 1"
                               " AND M.DATE_PREDM >= :d"),
                {{"d", PeriodClose}});
        // Brings the paid sums of the first lines into step with the payment lines just written;
        // until here the new period's documents were wholly unpaid.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET KOLC_OPL = 2, SUM_OPL = 200 WHERE NUM_PREDMT = 1 AND DATE_PREDM >= :d"),
                {{"d", PeriodClose}});
    }
    db.exec(QStringLiteral("DROP TABLE BENCH_N"));
    tx.commit();
    // Run after the commit, so that the planner has statistics on the filled tables before
    // anything is timed.
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));
    return sclad;
}

// The bare copy of rows of Table chosen by Where into Into: prepared
// inserts of 50 rows each, 5,000 rows a transaction.
int periodBareCopy(Database source, Database target, const QString &table, const QString &into, const QString &where,
                   const mrl::db::Params &params)
{
    // The source's column list serves both the SELECT and the insert, so values and columns keep
    // the same order; the table copied into must have columns of the same names.
    QStringList columns;
    for (const mrl::db::ColumnInfo &c : source.catalogue().columns(table))
        columns << c.name;
    mrl::db::Query read(source, QStringLiteral("SELECT %1 FROM %2 X WHERE %3").arg(columns.join(QStringLiteral(", ")), table, where));
    read.bindAll(params);
    read.exec();
    int copied = 0;
    // The loop reads one row ahead: more means that a row is waiting to be copied. An empty result
    // opens no transaction.
    bool more = read.next();
    while (more) {
        mrl::db::Transaction tx(target, mrl::db::TxMode::Write);
        mrl::db::BatchInsert ins(target, into, columns);
        // The step reads the next row even after the last one of a batch, and that row opens the
        // next transaction. 12,000 rows make batches of 5,000, 5,000 and 2,000; exactly 10,000
        // make two, with no empty third.
        for (int inBatch = 0; more && inBatch < tvrx::TransferBatchRows; ++inBatch, more = read.next()) {
            QVariantList values;
            for (int c = 0; c < columns.size(); ++c)
                values << read.value(c);
            ins.add(values);
        }
        // Writes the rows still held in the last, partly filled insert; it has to come before the
        // commit and the count.
        ins.flush();
        tx.commit();
        copied += ins.rowsWritten();
    }
    return copied;
}

// Uses the steady clock, which does not jump when the system time is set.
double periodSeconds(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each side starts with the write-ahead logs of SQLite's two files written
// back, so that neither pays in its commits for what was written before it.
void periodSettle(Database source, Database target)
{
    for (Database db : {source, target})
        if (db.engine() == mrl::db::Engine::SQLite)
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Runs the transfer once and then the bare copy once, on the same two connections. The bare copy
// writes into the exchange tables after they are emptied, so the carried lines must be counted and
// the log read from the transfer alone.
void periodRun(Database source, Database target, const char *engine, int lines, bool held)
{
    std::fprintf(stderr, "%s: filling %d lines%s...\n", engine, lines, held ? ", the target's lots at their prices" : "");
    const int from = periodFill(source, lines, true);
    const int to = periodFill(target, 0, false, held);

    tvrx::TPeriodClosing run;
    run.source = source;
    run.target = target;
    run.targetName = target.params().databaseName();
    run.sources = {from};
    run.destinations = {to};
    run.options.date = PeriodClose;
    QTemporaryDir logs;
    run.log.SetFolder(logs.path());
    run.log.Recorder().TimeFormat = QStringLiteral("hh:mm:ss.zzz");
    periodSettle(source, target);
    const double transfer = periodSeconds([&] { tvrx::TransferDocuments(run); });
    // Printed after the timing, so that writing to stderr does not count as transfer time.
    if (qEnvironmentVariableIsSet("BENCH_PERIOD_LOG"))
        for (const QString &l : run.log.Lines())
            std::fprintf(stderr, "%s\n", l.toUtf8().constData());
    const int carried = target.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_MOVE")).toInt();

    // The same rows, bare: the documents, lines, payments and payment
    // lines the run carried, chosen by plain keys, copied again into the
    // emptied exchange tables (their indexes as the run had them).
    tvrx::ClearExportTables(target);
    // The transfer has filled the logs again, so they are written back a second time for the bare
    // copy.
    periodSettle(source, target);
    // Takes a document if one of its lines is of the new period or not fully paid. Document 5 of
    // July qualifies by 2 > 0; document 1 of February, with 2 > 2 false, stays behind.
    const QString docs = QStringLiteral("X.UNICUM_NUM IN (SELECT M.UNICUM_NUM FROM SCL_MOVE M WHERE M.ID_SCLAD = :s AND"
                                        " (M.DATE_PREDM >= :d OR M.KOLC_PREDM > M.KOLC_OPL))");
    const QString goodsLines = QStringLiteral("X.ID_SCLAD = :s AND (X.DATE_PREDM >= :d OR X.KOLC_PREDM > X.KOLC_OPL)");
    const QString pays = QStringLiteral("X.ID_SCLAD = :s AND X.DATE_P_POR >= :d");
    const mrl::db::Params p{{"s", from}, {"d", PeriodClose}};
    int bareRows = 0;
    const double bare = periodSeconds([&] {
        // One read transaction on the source spans the four copies, while periodBareCopy commits
        // batch by batch on the target.
        mrl::db::Transaction read(source, mrl::db::TxMode::Read);
        // In the PMOV condition the inner X hides the outer one, so the text of pays tests
        // SCL_PLAT there and not the payment lines being copied.
        for (const auto &[table, where] : {std::pair{"NAKL", docs}, {"MOVE", goodsLines}, {"PLAT", pays},
                                           {"PMOV", QStringLiteral("X.UNICUM_PLT IN (SELECT X.UNICUM_PLT FROM SCL_PLAT X WHERE ")
                                                        + pays + QLatin1Char(')')}})
            bareRows += periodBareCopy(source, target, QStringLiteral("SCL_") + QLatin1String(table),
                                       QStringLiteral("EXP_") + QLatin1String(table), where, p);
        read.commit();
    });
    // The aim is a ratio of at most 3; a higher one only adds the remark to the line.
    std::printf("%-10s %8d source lines  %8d carried lines  transfer %8.2f s  bare copy %8d rows %8.2f s  ratio %.2f%s\n",
                engine, lines, carried, transfer, bareRows, bare, transfer / bare, transfer / bare <= 3 ? "" : "  (above the aim)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    mrl::FixTimeZoneLookup();
    srv::installProcedures();
    const int lines = bench::RowsArgument(argc, argv, 1000000);
    const bool held = bench::FlagArgument(argc, argv, "--held-prices");
    {
        QTemporaryDir dir;
        Database source = bench::CreateCompanyFile(dir);
        // The target is opened with the source's parameters and another path, so both files work
        // under the same settings.
        mrl::db::ConnectionParams p = source.params();
        p.path = dir.filePath(QStringLiteral("company2.db"));
        Database target = Database::open(p, QStringLiteral("MarelExport"));
        schema::CreateCompanyDatabase(target, schema::CompanySchemaFolder());
        periodRun(source, target, "SQLite", lines, held);
        // Both come before the end of the block, where dir deletes the folder with the two files.
        target.remove();
        source.remove();
    }
    const auto server = mrl::dbtest::postgresTestServer();
    if (!server) {
        std::fprintf(stderr, "PostgreSQL skipped: MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD are not set\n");
        return 0;
    }
    // A connection apart from the two benched databases: it creates them and must outlast them,
    // since PostgreSQL does not drop a database from a connection to itself.
    Database admin = Database::open(*server, QStringLiteral("bench_pg_admin"));
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        // The random part keeps runs on one server from colliding. Lower case matters because
        // CREATE DATABASE folds an unquoted name, while the connection below asks for it as
        // written.
        names << QStringLiteral("marel_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(16).toLower();
        // PostgreSQL accepts an encoding or locale different from the template's only with
        // template0.
        admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0")
                       .arg(names.last()));
    }
    // A failure in the run is reported here instead of leaving main, so that the databases are
    // still dropped below.
    try {
        QList<Database> dbs;
        for (int i = 0; i < 2; ++i) {
            mrl::db::ConnectionParams p = *server;
            p.database = names.at(i);
            dbs << Database::open(p, i ? QStringLiteral("MarelExport") : QStringLiteral("MARELMAIN"));
            schema::CreateCompanyDatabase(dbs.last(), schema::CompanySchemaFolder());
        }
        periodRun(dbs[0], dbs[1], "PostgreSQL", lines, held);
        for (Database &db : dbs)
            db.remove();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
    }
    // FORCE ends connections still open to a database, as after an exception that skipped the
    // remove() loop.
    for (const QString &name : names)
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin.remove();
    return 0;
}
