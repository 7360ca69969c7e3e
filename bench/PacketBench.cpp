// bench_packet: a remote-warehouse packet of 5,000 documents and 100,000
// lines. Writing (WritePacket and the zip) beside a bare SELECT of the same
// rows, our codec writing them from memory and libzip packing the files;
// applying (unzip, read, ApplyPacket) on a second company beside unzip(1),
// reading the tables and bare inserts of the same rows with their balance
// updates on one connection. Both engines. See README.md.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchMemory.h"

#include "server/ProcedureRegistry.h"
#include "server/exchange/ExchangePacket.h"

#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/office/DbfTable.h"
#include "platform/office/ZipFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using mrl::db::Database;

// Takes one set of generated documents through writing and applying a packet, and sets each half
// beside simpler work on the same data. packetRun gets three companies with identical books: home
// holds the documents, remote receives the packet, and bare gets the rows by plain inserts. The
// steps feed one another: the archive made by the writing half goes to both the apply and unzip,
// whose tables the bare inserts read. packetMs times each step once, as applying changes the
// company it runs on. main supplies new companies for each engine.
constexpr int PacketArticles = 500;

// Adds up the files directly in the folder, without descending; an absent or empty folder gives 0.
qint64 packetFolderBytes(const QString &folder)
{
    qint64 n = 0;
    for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
        n += f.size();
    return n;
}

// Wall time of a single run in milliseconds, fraction kept, on a clock that does not jump when the
// system time is set. An exception from the work passes through to the caller.
double packetMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Gives a company the goods its documents name: A0 to A499 in warehouse 1 with zero balances. All
// three companies get them; the bare balance update only changes existing rows and would match
// nothing without them.
void packetBooks(Database &db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)"), {{"n", QStringLiteral("Склад №2")}});
    mrl::db::Query a(db, QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                                        " VALUES (:a, 1, :n, 0, 0, 0)"));
    for (int i = 0; i < PacketArticles; ++i) {
        a.bind(QStringLiteral("a"), QStringLiteral("A%1").arg(i));
        a.bind(QStringLiteral("n"), QStringLiteral("Товар №%1").arg(i));
        a.exec();
    }
    tx.commit();
}

// Documents of LinesEach lines, receipts and invoices by turns.
void packetDocuments(Database &db, int documents, int linesEach)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // :id fills both the key and the document number, so documents are known by 1 to N from here
    // on.
    mrl::db::Query head(db, QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ID_SCLAD,"
                                           " SUM_POR, STND_UCHET, CREATEDATE, PRIMECH_PO) VALUES (:id, :id, :d, :k, 'ORG', 1, :s, :t, :c, :p)"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                                           " KOLC_PREDM, CENA_PREDM, SUM_PREDM, STND_UCHET) VALUES (:u, :n, :a, 1, :k, :d, :q, 10.5, :s, :t)"));
    const QDateTime created(QDate(2026, 12, 1), QTime(9, 30, 15, 250));
    for (int i = 1; i <= documents; ++i) {
        const QString kind = i % 2 ? QStringLiteral("П") : QStringLiteral("Р");
        // The remainder stays within 0 to 329, so dates run from 1 January to 26 November 2026.
        const QDate date = QDate(2026, 1, 1).addDays(i % 330);
        head.bind(QStringLiteral("id"), i);
        head.bind(QStringLiteral("d"), date);
        head.bind(QStringLiteral("k"), kind);
        head.bind(QStringLiteral("s"), 10.5 * linesEach);
        head.bind(QStringLiteral("t"), true);
        head.bind(QStringLiteral("c"), created.addSecs(i));
        head.bind(QStringLiteral("p"), QStringLiteral("Документ %1").arg(i));
        head.exec();
        for (int n = 1; n <= linesEach; ++n) {
            line.bind(QStringLiteral("u"), i);
            line.bind(QStringLiteral("n"), n);
            // Lines of one document take consecutive articles, wrapping at 500: document 1 has A8
            // to A27, while document 71 starts with A498, A499, A0.
            line.bind(QStringLiteral("a"), QStringLiteral("A%1").arg((i * 7 + n) % PacketArticles));
            line.bind(QStringLiteral("k"), kind);
            line.bind(QStringLiteral("d"), date);
            line.bind(QStringLiteral("q"), 1.0 + n * 0.1);
            line.bind(QStringLiteral("s"), 10.5 * (1.0 + n * 0.1));
            line.bind(QStringLiteral("t"), true);
            line.exec();
        }
    }
    tx.commit();
}

// The bare SELECT of the packet's documents and lines.
double packetBareSelect(Database &db)
{
    return packetMs([&] {
        // Whole tables match the packet's selection, because packetRun selects every document it
        // generated.
        for (const char *t : {"SCL_NAKL", "SCL_MOVE"}) {
            mrl::db::Query q(db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
            q.exec();
            bench::ReadToEnd(q);
        }
    });
}

// Our codec writing the same rows from memory (read once before the clock).
double packetCodecOnly(Database &db, const QString &folder)
{
    // A table held whole in memory; the values of a row stand in the order of fields.
    struct Table {
        QString name;
        QList<mrl::office::DbfField> fields;
        QList<QVariantList> rows;
    };
    QList<Table> tables;
    for (const char *t : {"SCL_NAKL", "SCL_MOVE"}) {
        Table table{QString::fromLatin1(t), {}, {}};
        for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table.name)) {
            // DBF field names hold at most ten characters, hence the cut. Memo is the starting
            // type and stays for columns that no branch below matches, such as text longer than
            // 254, the limit taken for a character field.
            mrl::office::DbfField f{c.name.toUpper().left(10), mrl::office::DbfType::Memo, 0, 0, true};
            if (c.type == QMetaType::Double)
                f.type = mrl::office::DbfType::Double;
            else if (c.type == QMetaType::Int || c.type == QMetaType::LongLong)
                f.type = mrl::office::DbfType::Integer;
            else if (c.type == QMetaType::QDateTime)
                f.type = mrl::office::DbfType::DateTime;
            else if (c.type == QMetaType::QDate)
                f.type = mrl::office::DbfType::Date;
            else if (c.type == QMetaType::Bool)
                f.type = mrl::office::DbfType::Logical;
            else if (c.length >= 1 && c.length <= 254)
                f.type = mrl::office::DbfType::Character, f.length = c.length;
            // Two long names may agree in their first ten characters. The later one then keeps
            // nine and ends in 1: ABCDEFGHIJK and ABCDEFGHIJL become ABCDEFGHIJ and ABCDEFGHI1.
            for (const auto &other : table.fields)
                if (other.name == f.name)
                    f.name = f.name.left(9) + QLatin1Char('1');
            table.fields << f;
        }
        mrl::db::Query q(db, QStringLiteral("SELECT * FROM %1").arg(table.name));
        q.exec();
        while (q.next()) {
            QVariantList row;
            // Cells are matched to fields by position, which relies on SELECT * giving the columns
            // in the catalogue's order.
            for (int i = 0; i < table.fields.size(); ++i)
                row << q.value(i);
            table.rows << row;
        }
        tables << table;
    }
    return packetMs([&] {
        for (const Table &t : tables) {
            mrl::office::DbfWriter out(QDir(folder).filePath(t.name + QStringLiteral(".DBF")), t.fields);
            for (const QVariantList &row : t.rows) {
                for (int i = 0; i < row.size(); ++i) {
                    const QVariant &v = row[i];
                    if (v.isNull()) {
                        // Marked as null, since the conversions below would turn it into 0, false
                        // or empty text.
                        out.setNull(i);
                        continue;
                    }
                    switch (t.fields[i].type) {
                    case mrl::office::DbfType::Double: out.setNumber(i, v.toDouble()); break;
                    case mrl::office::DbfType::Integer: out.setInteger(i, v.toLongLong()); break;
                    case mrl::office::DbfType::DateTime: out.setDateTime(i, v.toDateTime()); break;
                    case mrl::office::DbfType::Date: out.setDate(i, v.toDate()); break;
                    case mrl::office::DbfType::Logical: out.setLogical(i, v.toBool()); break;
                    default: out.setText(i, v.toString());
                    }
                }
                out.appendRow();
            }
            // Closing is inside the clock, so finishing the file counts as part of the codec's
            // work.
            out.close();
        }
    });
}

// Read the packet's two big tables to the end, then insert every column of
// their rows bare (one prepared statement a table) with a balance update a
// line, one transaction.
double packetBareApply(Database &db, const QString &folder)
{
    return packetMs([&] {
        // Row values stand in the order of columns; insert below binds them by that position.
        struct Rows {
            QStringList columns;
            QList<QVariantList> rows;
        };
        auto read = [&](const char *name, const QString &table) {
            Rows out;
            mrl::office::DbfReader in(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".DBF")));
            QList<int> fields;
            for (const mrl::db::ColumnInfo &c : db.catalogue().columns(table)) {
                // Looks the column up under its name cut to ten characters, as the file holds it.
                // Columns the file lacks are skipped, and RECNO is left out so that the database
                // numbers the new rows itself.
                const int f = in.fieldIndex(c.name.left(10));
                if (f >= 0 && c.name.toUpper() != QLatin1String("RECNO")) {
                    out.columns << c.name.toUpper();
                    fields << f;
                }
            }
            while (in.next()) {
                QVariantList row;
                for (int f : fields) {
                    // Tested first, as the integer and number results below are dereferenced
                    // without a check of their own.
                    if (in.isNull(f)) {
                        row << QVariant();
                        continue;
                    }
                    switch (in.fields()[f].type) {
                    case mrl::office::DbfType::Integer: row << QVariant(qint64(*in.integer(f))); break;
                    case mrl::office::DbfType::Double: row << QVariant(*in.number(f)); break;
                    case mrl::office::DbfType::DateTime: row << QVariant(in.dateTime(f)); break;
                    case mrl::office::DbfType::Date: row << QVariant(in.date(f)); break;
                    case mrl::office::DbfType::Logical: row << QVariant(in.logical(f).value_or(false)); break;
                    default: row << QVariant(in.text(f));
                    }
                }
                out.rows << row;
            }
            return out;
        };
        const Rows heads = read("EXP_NAKL", QStringLiteral("SCL_NAKL"));
        const Rows lines = read("EXP_MOVE", QStringLiteral("SCL_MOVE"));
        // Puts each row through one prepared statement with markers :p0, :p1 and so on, then hands
        // the row to after, still in the same transaction. That hook gives each line its balance
        // update, while the heads pass an empty one.
        auto insert = [&](const QString &table, const Rows &rows, const std::function<void(const QVariantList &)> &after) {
            QStringList marks;
            for (int i = 0; i < rows.columns.size(); ++i)
                marks << QStringLiteral(":p%1").arg(i);
            mrl::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, rows.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
            for (const QVariantList &row : rows.rows) {
                // bind takes a name without its colon, so mid(1) turns :p0 into p0.
                for (int i = 0; i < row.size(); ++i)
                    q.bind(marks[i].mid(1), row[i]);
                q.exec();
                after(row);
            }
        };
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // Heads go first, since the lines refer to them by UNICUM_NUM.
        insert(QStringLiteral("SCL_NAKL"), heads, [](const QVariantList &) {});
        mrl::db::Query stock(db, QStringLiteral("UPDATE SCL_ARTC SET KON_KOLCH = KON_KOLCH + :q, REZ_KOLCH = REZ_KOLCH + :q"
                                                " WHERE ID_SCLAD = :s AND COD_ARTIC = :a"));
        // Positions are looked up once, as every row follows the same column list.
        const int article = int(lines.columns.indexOf(QStringLiteral("NAME_PREDM")));
        const int warehouse = int(lines.columns.indexOf(QStringLiteral("ID_SCLAD")));
        const int quantity = int(lines.columns.indexOf(QStringLiteral("KOLC_PREDM")));
        insert(QStringLiteral("SCL_MOVE"), lines, [&](const QVariantList &l) {
            // :q stands twice in the statement; one bind serves both balances.
            stock.bind(QStringLiteral("q"), l.value(quantity));
            stock.bind(QStringLiteral("s"), l.value(warehouse));
            stock.bind(QStringLiteral("a"), l.value(article));
            stock.exec();
        });
        tx.commit();
    });
}

// Runs the whole comparison for one engine. The companies must come without documents: the
// generated ones are numbered from 1, and the bare inserts keep those numbers.
void packetRun(Database home, Database remote, Database bare, const char *engine, int documents, int linesEach)
{
    // The books' statistics on every side before anything is timed: else the
    // apply's balance update may be planned on the goods table before the
    // server's own analysis of it, and the bare inserts, run later, after it.
    // The document tables are left unanalysed, as empty tables are.
    for (Database *db : {&home, &remote, &bare}) {
        packetBooks(*db);
        for (const char *table : {"SCLAD_R", "SCL_ARTC"})
            db->exec(QStringLiteral("ANALYZE ") + QLatin1String(table));
    }
    // Only home is given documents; remote and bare get theirs in their own timed steps.
    packetDocuments(home, documents, linesEach);
    QTemporaryDir dir;
    // in and plain are separate so that neither unpacking finds the other's files already in
    // place.
    const QString out = dir.filePath(QStringLiteral("out")), in = dir.filePath(QStringLiteral("in")),
                  plain = dir.filePath(QStringLiteral("plain")), codec = dir.filePath(QStringLiteral("codec"));
    for (const QString &f : {out, in, plain, codec})
        QDir().mkpath(f);

    srv::TPacketSelection s;
    for (int i = 1; i <= documents; ++i)
        s.documents << i;
    s.warehouses = {1};
    // The base measured below covers only documents and their lines, so these four are switched
    // off.
    s.barCodes = s.lots = s.prices = s.partners = false;
    const QString zip = dir.filePath(QStringLiteral("bench-1220-120000.zip"));
    QStringList files;
    // Exporting, listing and packing form one timed step. files outlives it, so the pack-only run
    // below zips exactly the same set.
    const double write = packetMs([&] {
        srv::WritePacket(home, out, s);
        files = QDir(out).entryList(QDir::Files);
        mrl::office::ZipFiles(zip, out, files);
    });
    const double select = packetBareSelect(home);
    const double codecMs = packetCodecOnly(home, codec);
    // Written under another name, so the packet applied later stays as it was made.
    const double zipOnly = packetMs([&] { mrl::office::ZipFiles(dir.filePath(QStringLiteral("again.zip")), out, files); });
    const double writeBase = select + codecMs + zipOnly;

    srv::TPacketApplied applied;
    // VmHWM is the highest resident size the process has reached, and the codec step has just held
    // both tables in memory. The reset keeps that earlier peak out of the apply's figure.
    bench::ResetPeak();
    const long residentBefore = bench::MemoryKb("VmRSS:");
    const long anonymousBefore = bench::MemoryKb("RssAnon:");
    // Linux reports a peak for resident memory but none for its anonymous part, so that one is
    // followed separately, from just before the apply until stop.
    bench::AnonymousPeak anonymous;
    const double apply = packetMs([&] {
        mrl::office::UnzipChecked(zip, in);
        applied = srv::ApplyPacket(remote, in);
    });
    // Read at once, before packetBareApply loads every row into memory and could raise the mark.
    const long applyPeak = bench::MemoryKb("VmHWM:");
    const long anonymousPeak = anonymous.stop();
    // execute waits for the program to end, so starting the process is part of the time; -q keeps
    // it quiet and -o overwrites without asking.
    double unzipMs = packetMs([&] { QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zip, QStringLiteral("-d"), plain}); });
    const double bareMs = packetBareApply(bare, plain);
    const double applyBase = unzipMs + bareMs;
    std::printf("%s: %d documents, %d lines (%d applied)\n", engine, documents, documents * linesEach, applied.documentsAdded);
    std::printf("  write:  packet %.0f ms; bare select %.0f + codec %.0f + libzip %.0f = %.0f ms; ratio %.2f (aim 2)\n", write, select,
                codecMs, zipOnly, writeBase, write / writeBase);
    std::printf("  apply:  packet %.0f ms; unzip %.0f + read and bare inserts %.0f = %.0f ms; ratio %.2f (aim 2)\n", apply, unzipMs,
                bareMs, applyBase, apply / applyBase);
    // Memory values are in kilobytes and divided by 1024; shifting the folder's bytes by 20 bits
    // gives megabytes too.
    std::printf("  apply memory: resident %ld MB before, peak %ld MB (+%ld MB); packet %lld MB unpacked\n", residentBefore / 1024,
                applyPeak / 1024, (applyPeak - residentBefore) / 1024, packetFolderBytes(in) >> 20);
    // Anonymous memory leaves out pages backed by files, which the resident figures above include.
    std::printf("  apply memory without mapped tables: %ld MB before, peak %ld MB (+%ld MB)\n", anonymousBefore / 1024,
                anonymousPeak / 1024, (anonymousPeak - anonymousBefore) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // --rows=N documents of 20 lines each.
    const int documents = bench::RowsArgument(argc, argv, 5000);
    const int linesEach = 20;
    srv::installProcedures();
    {
        // Lives only in this scope, so the folder with the three database files is removed before
        // the server part starts.
        QTemporaryDir dir;
        auto open = [&](const char *name) {
            mrl::db::ConnectionParams p;
            p.engine = mrl::db::Engine::SQLite;
            p.path = dir.filePath(QString::fromLatin1(name));
            p.createIfMissing = true;
            Database db = Database::open(p, QString::fromLatin1(name));
            schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
            return db;
        };
        packetRun(open("home.db"), open("remote.db"), open("bare.db"), "SQLite", documents, linesEach);
    }
    const auto server = mrl::dbtest::postgresTestServer();
    // Without a server the SQLite figures stand alone and the program still ends with 0.
    if (!server) {
        std::fprintf(stderr, "PostgreSQL skipped: MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD are not set\n");
        return 0;
    }
    // Creates and drops the benchmark databases. It has to be a connection of its own, because
    // PostgreSQL refuses to drop the database a session is connected to.
    Database admin = Database::open(*server, QStringLiteral("bench_pg_admin"));
    QStringList made;
    auto open = [&](const char *tag) {
        // Twelve hex digits of a new UUID keep runs from clashing. The name is all lower case
        // because it goes unquoted into CREATE DATABASE, where PostgreSQL folds case, while the
        // connection uses it as written.
        const QString name = QStringLiteral("marel_bench_%1_").arg(QLatin1String(tag)) +
                             QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
        // PostgreSQL wants template0 when the encoding or locale may differ from that of
        // template1.
        admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8' TEMPLATE template0").arg(name));
        // Noted right after creation and before the schema is laid, so a database whose set-up
        // fails is still dropped below.
        made << name;
        mrl::db::ConnectionParams p = *server;
        p.database = name;
        Database db = Database::open(p, name);
        schema::CreateCompanyDatabase(db, schema::CompanySchemaFolder());
        return db;
    };
    // An error while creating, writing or applying is printed here, so that control still reaches
    // the clean-up loop.
    try {
        packetRun(open("home"), open("remote"), open("bare"), "PostgreSQL", documents, linesEach);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "PostgreSQL: %s\n", e.what());
    }
    for (const QString &name : made) {
        // The benchmark's own connection goes first; FORCE then ends sessions still open on the
        // database, which would otherwise block the drop.
        Database::find(name).remove();
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    admin.remove();
    return 0;
}
