// bench_catalogue_file: a catalogue file of 50,000 new articles (";" CSV,
// Windows-1251) applied through Imt_APP_ARTC in one transaction, beside the
// bare bound inserts of the same rows into SCL_ARTC in one transaction on
// the same connection (and beside those inserts with the ds_artc row of
// each new article, which the procedure writes as well); SQLite, and
// PostgreSQL when the test server is set. Aim: at most 2 times.
//
//   bench_catalogue_file [--rows=N]

#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/catalogue/model/CatalogueFileUpdate.h"

#include "platform/base/CodePage.h"
#include "platform/base/TimeZone.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// One generated article, the common source of the file's lines and of the bare inserts, so both
// sides store the same values. The rows are built by position, so the order of the fields matters.
struct CatalogueBenchRow {
    QString code, name, unit, group, okdp;
    double price = 0, vat = 0;
};

// Values depend on the index alone, so each run gets the same data. Index 7 gives code K000007,
// group 7 of the 40 numbered from 0, OKDP 100007, price 17.5 and VAT 20; index 9 divides by 3 and
// gets VAT 10.
QList<CatalogueBenchRow> catalogueBenchRows(int count)
{
    QList<CatalogueBenchRow> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back({QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')),
                        QStringLiteral("Товар каталога номер %1").arg(i), QStringLiteral("шт"),
                        QStringLiteral("Группа %1").arg(i % 40), QString::number(100000 + i), 10.5 + i % 900,
                        i % 3 ? 20.0 : 10.0});
    return rows;
}

// The generated texts contain no semicolon or quote, so the fields are joined without quoting.
// Prices are written with a decimal comma, 17.5 as 17,5.
void writeCatalogueBenchFile(const QString &path, const QList<CatalogueBenchRow> &rows)
{
    QByteArray text = "ARTICUL;NAME;UNIT;PRICE;NDS;GROUP;OKDP\r\n";
    for (const CatalogueBenchRow &r : rows)
        text += mrl::codepage::toCp1251(QStringLiteral("%1;%2;%3;%4;%5;%6;%7\r\n")
                                            .arg(r.code, r.name, r.unit, QString::number(r.price).replace('.', ','),
                                                 QString::number(r.vat), r.group, r.okdp));
    QFile f(path);
    // A short write counts as a failure too, since a cut file would make the import look faster
    // than it is.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw std::runtime_error("cannot write the catalogue file");
}

// Times a single run; the caller keeps the minimum, because the tables have to be emptied between
// runs outside the measured time.
double seconds(const std::function<void()> &step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    int count = 50000;
    // The last --rows given wins, and atoi turns text that is not a number into 0.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            count = std::atoi(argv[i] + 7);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    mrl::FixTimeZoneLookup(); // as the programs do at start-up
    // The import goes through a server procedure, so the procedures are installed before the first
    // database is opened.
    srv::installProcedures();
    const QList<CatalogueBenchRow> rows = catalogueBenchRows(count);
    const QString path = dir.filePath(QStringLiteral("goods.csv"));
    // Written once and outside the timing; both engines then import the same file.
    writeCatalogueBenchFile(path, rows);

    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        db.exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES ('Основной')"));
        // The id is read back from the new warehouse instead of being assumed, and is used by the
        // inserts and the import alike.
        const int w = db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R")).toInt();
        // The server engine gets two rounds and SQLite three; a round times all three variants
        // once.
        const int runs = server ? 2 : 3;
        double bare = 1e30, bareWithAudit = 1e30, import = 1e30;
        // The goods rows alone, or with the row of who made each article
        // (ds_artc), which the procedure writes too.
        auto inserts = [&](bool audit) {
            // The transaction opens and commits inside the timed step, so the cost of the commit
            // is part of the bare figure.
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            // Read once for all rows, which keeps the clock call out of the per-row cost.
            const QDateTime now = QDateTime::currentDateTime();
            for (const CatalogueBenchRow &r : rows) {
                db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, EDIN_IZMER, CENA_ARTIC,"
                                       " NDS_ARTIC, NGROUP_TVR, OKDP_ARTIC)"
                                       " VALUES (:c, :w, :n, :u, :p, :v, :g, :o)"),
                        {{"c", r.code}, {"w", w}, {"n", r.name}, {"u", r.unit}, {"p", r.price}, {"v", r.vat},
                         {"g", r.group}, {"o", r.okdp}});
                // The second insert shares the transaction of the first, so 50,000 articles make
                // 100,000 statements and still one commit.
                if (audit)
                    db.exec(QStringLiteral("INSERT INTO ds_artc (ar_cod_artic, ar_id_sclad, ar_create_date, ar_who_create)"
                                           " VALUES (:c, :w, :d, :u)"),
                            {{"c", r.code}, {"w", w}, {"d", now}, {"u", QStringLiteral("bench")}});
            }
            tx.commit();
        };
        for (int run = 0; run < runs; ++run) {
            bare = std::min(bare, seconds([&] { inserts(false); }));
            // The same codes come again in the next variant, so the goods are removed first;
            // otherwise its rows would no longer be new articles. The deletes stay outside the
            // timed steps.
            db.exec(QStringLiteral("DELETE FROM SCL_ARTC"));
            bareWithAudit = std::min(bareWithAudit, seconds([&] { inserts(true); }));
            db.exec(QStringLiteral("DELETE FROM SCL_ARTC"));
            db.exec(QStringLiteral("DELETE FROM ds_artc"));
            // Declared outside the timed step so that the count can be checked once the clock has
            // stopped.
            tvrx::TCatalogueFileResult result;
            import = std::min(import, seconds([&] {
                // Loading and parsing the file is timed together with applying it, while the bare
                // inserts take their rows from memory.
                result = tvrx::ApplyCatalogueFile(db, tvrx::LoadCatalogueFile(path), w);
            }));
            // A shortfall is reported and the run goes on, so the ratio printed below is
            // comparable only when this line did not appear.
            if (result.applied != count)
                std::fprintf(stderr, "%s: %d of %d lines applied\n", engine, result.applied, count);
            db.exec(QStringLiteral("DELETE FROM SCL_ARTC"));
            db.exec(QStringLiteral("DELETE FROM ds_artc"));
        }
        // An import of 900 ms beside 500 ms of bare inserts prints ratio 1.80; 1100 ms prints 2.20
        // with the remark. The ratio with the ds_artc rows is given for comparison and is not held
        // to the aim.
        std::printf("%-10s %8d lines  file %8.2f ms  bare inserts %8.2f ms  ratio %.2f%s;"
                    "  with ds_artc rows %8.2f ms  ratio %.2f\n",
                    engine, count, import * 1000, bare * 1000, import / bare, import / bare <= 2.0 ? "" : " (above the aim of 2)",
                    bareWithAudit * 1000, import / bareWithAudit);
    });
    return 0;
}
