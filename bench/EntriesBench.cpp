// bench_entries, generation: one selection run of the demo accounting plan
// over 10,000 goods documents (8,000 outgoing, 2,000 incoming), 50,000
// lines and 5,000 payments (--rows=N documents for another count), on
// SQLite in a temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and
// _PASSWORD name a server, on PostgreSQL in a database it creates and
// drops. Timed, best of three, on the same connection, each in one
// transaction, each after emptying STD_BMP1:
//
//   Run:  TToBufferBuh over the document register's page and the payment
//         register's page, every entry appended to STD_BMP1;
//   Bare: the same three source reads, the same lines queries of the named
//         sums (one per document) and the inserts of the entries the run
//         made, every column bound.
//
// The aim is the run within 2 times the bare work.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "server/accounting/DemoAccounting.h"
#include "tvrx_cs/exchange/model/ToBufferBuh.h"

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace tvrx::exchange;

const char *const kDocuments = "SELECT scl_nakl.* FROM SCL_NAKL scl_nakl ORDER BY scl_nakl.BRIEFORG";
const char *const kLines = "SELECT scl_move.* FROM SCL_MOVE scl_move ORDER BY scl_move.NAME_PREDM, scl_move.RECNO";
const char *const kPayments = "SELECT scl_plat.* FROM SCL_PLAT scl_plat";
const QStringList kEntryColumns = {
    "NAMEBMP",   "SUMBMP",    "DEBBMP",    "CREDBMP",   "ORGBMP",    "NUM_DOCUM", "NUM_DOP",   "DATE_DOCUM",
    "TYPE_DOCUM", "NAME_SCLAD", "ARTICUL",  "NAME_TOVAR", "KOLICH",   "CENA",      "CENAVAL",   "SUMMAVAL",
    "COD_VAL",   "Kontrakt",  "AN_DEBET1", "AN_DEBET2", "AN_DEBET3", "AN_DEBET4", "AN_DEBET5", "AN_KREDIT1",
    "AN_KREDIT2", "AN_KREDIT3", "AN_KREDIT4", "AN_KREDIT5"};

void fillEntrySources(mrl::db::Database &db, const char *engine, int documents)
{
    std::fprintf(stderr, "%s: filling %d documents...\n", engine, documents);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query w(db, QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Склад')"));
    w.returnId(QStringLiteral("ID_SCLAD"));
    w.exec();
    const QVariant warehouse = w.lastInsertId();
    mrl::db::Query doc(db, QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, SUM_POR,"
                                          " DATE_P_POR, ID_SCLAD, NOT_NAL, VOZVRAT_PR, VID_DOC)"
                                          " VALUES (:id, :n, :t, :org, :sum, :d, :w, :nn, :no, :k)"));
    mrl::db::Query line(db, QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, KOLC_PREDM, SUM_PREDM,"
                                           " SUM_UCHET, NALOGMONEY, TYPDOCM_PR, NUMDOCM_PR, ORG_PREDM, DATE_PREDM,"
                                           " ID_SCLAD, NOT_NAL, VOZVRAT_PR, CENA_PREDM)"
                                           " VALUES (:doc, :a, 2, 240, 150, 40, :t, :n, :org, :d, :w, :nn, :no, 120)"));
    for (int i = 1; i <= documents; ++i) {
        const QString type = i % 5 == 0 ? QStringLiteral("П") : QStringLiteral("Р");
        const QString org = QStringLiteral("K%1").arg(i % 300);
        const QDateTime day(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0));
        doc.bindAll({{"id", i}, {"n", i}, {"t", type}, {"org", org}, {"sum", 1200.0}, {"d", day}, {"w", warehouse},
                     {"nn", i % 2 == 0}, {"no", false}, {"k", i % 4 == 0 ? QStringLiteral("ОПТ") : QString()}});
        doc.exec();
        for (int l = 0; l < 5; ++l) {
            line.bindAll({{"doc", i}, {"a", QStringLiteral("A%1").arg((i * 5 + l) % 2000)}, {"t", type}, {"n", i},
                          {"org", org}, {"d", day}, {"w", warehouse}, {"nn", i % 2 == 0}, {"no", false}});
            line.exec();
        }
    }
    mrl::db::Query pay(db, QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR,"
                                          " SUM_POR, ORG_PREDM, ID_SCLAD) VALUES (:id, :id, :r, :b, :d, 500, :org, :w)"));
    for (int i = 1; i <= documents / 2; ++i) {
        pay.bindAll({{"id", i}, {"r", i % 2 == 0}, {"b", i % 3 == 0},
                     {"d", QDateTime(QDate(2026, 1, 1).addDays(i % 365), QTime(0, 0))},
                     {"org", QStringLiteral("K%1").arg(i % 300)}, {"w", warehouse}});
        pay.exec();
    }
    srv::FillDemoAccounting(db);
    tx.commit();
}

// The same reads, lines queries and inserts without the generator.
void bareWork(mrl::db::Database &db, const QList<QVariantList> &entries)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    bench::ReadToEnd(db, QString::fromUtf8(kDocuments));
    bench::ReadToEnd(db, QString::fromUtf8(kLines));
    bench::ReadToEnd(db, QString::fromUtf8(kPayments));
    // The plan names sums of the lines of every invoice; the run reads each
    // invoice's lines once.
    mrl::db::Query ids(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL ORDER BY BRIEFORG"));
    ids.exec();
    QList<int> docs;
    while (ids.next())
        docs << ids.value(0).toInt();
    mrl::db::Query lines(db);
    lines.prepareForTransaction(QStringLiteral("SELECT * FROM SCL_MOVE WHERE UNICUM_NUM = :doc ORDER BY NAME_PREDM, RECNO"));
    for (int id : docs) {
        lines.bind(QStringLiteral("doc"), id);
        lines.exec();
        bench::ReadToEnd(lines);
    }
    // The very entries the run made, with every column bound.
    mrl::db::Query insert(db);
    QStringList marks;
    for (int i = 0; i < kEntryColumns.size(); ++i)
        marks << QStringLiteral(":c%1").arg(i);
    insert.prepareForTransaction(QStringLiteral("INSERT INTO STD_BMP1 (%1) VALUES (%2)")
                                     .arg(kEntryColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariantList &row : entries) {
        for (int i = 0; i < row.size(); ++i)
            insert.bind(marks[i], row[i]);
        insert.exec();
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int documents = bench::RowsArgument(argc, argv, 10000);
    bench::RunOnBothEngines([documents](mrl::db::Database db, const char *engine, bool) {
        fillEntrySources(db, engine, documents);
        TEntryRunInputs in;
        in.scope.warehouseIds = {db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCLAD_R")).toString()};
        in.selection = [](TEntryMode mode, int) {
            TEntrySelection s;
            if (mode == EntryModeDocRegister) {
                s.documents = QString::fromUtf8(kDocuments);
                s.lines = QString::fromUtf8(kLines);
            } else {
                s.payments = QString::fromUtf8(kPayments);
            }
            return s;
        };
        int entries = 0;
        const double run = bench::BestSeconds(
            [&] {
                db.exec(QStringLiteral("DELETE FROM STD_BMP1"));
                TToBufferBuh generator(db, in);
                entries = generator.MakeEntries({}, EntryModeDocRegister, 0) + generator.MakeEntries({}, EntryModePayRegister, 0);
                if (!generator.error().isEmpty())
                    std::fprintf(stderr, "%s\n", qPrintable(generator.error()));
            },
            3);
        QList<QVariantList> made;
        {
            mrl::db::Query q(db, QStringLiteral("SELECT %1 FROM STD_BMP1 ORDER BY RecNo").arg(kEntryColumns.join(", ")));
            q.exec();
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < kEntryColumns.size(); ++i)
                    row << (q.isNull(i) ? QVariant() : q.value(i));
                made << row;
            }
        }
        const double bare = bench::BestSeconds(
            [&] {
                db.exec(QStringLiteral("DELETE FROM STD_BMP1"));
                bareWork(db, made);
            },
            3);
        std::printf("%s: %d entries, run %.0f ms, bare %.0f ms, %.2fx\n", engine, entries, run * 1000, bare * 1000,
                    run / bare);
    });
    return 0;
}
