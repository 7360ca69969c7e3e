// A supplier's price list of 100,000 mapped articles as an .xlsx book
// (written by openpyxl), each row with its base price and its price under
// the setting's price kind, read by our reader a row at a time and saved by
// the importer, beside the bare bound inserts of the same scm_artcmap and
// crm_foreignprice rows in one transaction on the same connection; the
// process's peak memory over the import is reported.
//
//   bench_orders_price_import [--rows=N] [--all-in-memory]
//       N rows, 100,000 unless given; --all-in-memory keeps every prepared
//       row in memory until the save, as the importer once did (the memory
//       it takes). SQLite, then PostgreSQL when MAREL_TEST_PG_* are set.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMemory.h"

#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"

#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Generates a price book and a matching database, imports the book through the add-in reader, then
// replays the imported rows as plain inserts. The book, the seeded article map and the column list
// in run() describe the same data and must change together. The import has to come first, because
// the bare part reads its rows back from the tables before emptying them. The book and the add-in
// folder are shared by both engines, while the database is seeded for each. The settings here are
// globals that main() sets before any run starts.
int g_rows = 100000;
bool g_allInMemory = false;

// A host for the add-in that accepts each announcement and drops it, so the import runs without
// any user interface.
class QuietHost : public tvrx::TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

// Created at the first call and kept until the process ends, when the directory is removed with
// the book and the copied library.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString book()
{
    const QString path = folder().filePath(QStringLiteral("price.xlsx"));
    // The second engine finds the book already written. The row count does not change within a
    // process, so the file still fits.
    if (QFile::exists(path))
        return path;
    QProcess python;
    // Row 3 becomes S000003 at 10.03 with USD, row 4 S000004 at 10.04 with an empty currency.
    // arg() replaces only the lowest numbered marker, %1, so the '%06d' of the script stays as it
    // is. Write-only mode streams the rows instead of holding the whole sheet.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, openpyxl\n"
                                                       "wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet()\n"
                                                       "for i in range(%1):\n"
                                                       "    ws.append(['S%06d' % i, 'Товар поставщика %d' % i, 10 + (i % 997) / 100, 12, 'USD' if i % 3 == 0 else None])\n"
                                                       "wb.save(sys.argv[1])\n")
                                         .arg(g_rows),
                  path});
    // Waits up to ten minutes, since the default of 30 seconds may not do for a large --rows. The
    // path is returned even after a failure.
    if (!python.waitForFinished(600000) || python.exitCode() != 0)
        std::fprintf(stderr, "openpyxl: %s\n", python.readAllStandardError().constData());
    return path;
}

void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The codes ПОСТ, Опт and USD are the ones that the import settings and the book refer to.
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, MY_ORGANIZ) VALUES ('ПОСТ', 'Поставщик', 'Т')"));
    db.exec(QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES ('ПОСТ')"));
    db.exec(QStringLiteral("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('Опт')"));
    db.exec(QStringLiteral("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES ('USD', 'Доллар')"));
    // No condition is needed, as the table holds just the one supplier inserted above.
    const int supplier = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner")).toInt();
    mrl::db::Query product(db, QStringLiteral("INSERT INTO crm_product (pr_articul, pr_name) VALUES (:a, :n)"));
    product.returnId(QStringLiteral("pr_id"));
    mrl::db::Query map(db, QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_price) VALUES (:p, :s, :a, 1)"));
    for (int i = 0; i < g_rows; ++i) {
        product.bindAll({{"a", QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'))}, {"n", QStringLiteral("Товар %1").arg(i)}});
        product.exec();
        // The supplier's article has the same form as in the book, S and six digits, so each row
        // of the book finds its product. The starting price of 1 differs from all prices in the
        // book, which begin at 10.
        map.bindAll({{"p", product.lastInsertId()}, {"s", supplier}, {"a", QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'))}});
        map.exec();
    }
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

void run(mrl::db::Database db, const char *engine, bool)
{
    fill(db);
    // The book is made before the clock and the memory reading start, so Python's work is not
    // counted.
    const QString file = book();
    const tvrx::TAddInFolders folders(folder().filePath(QStringLiteral("exp")));
    QDir().mkpath(folders.Folders()[1]);
    // The library is put where the add-in folders are searched. QFile::copy does not overwrite, so
    // on the second engine the copy from the first stays in use.
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../AddIn/libcsv_price_reader.so"),
                folders.Folders()[1] + QStringLiteral("libcsv_price_reader.so"));
    // Column numbers count from 0 and follow the order in which the script in book() appends its
    // values.
    const tvrx::TFPPrice price{QStringLiteral("ПОСТ"), QStringLiteral("libcsv_price_reader.so"), "xlsx|Опт",
                               QString(), file,
                               {{0, QStringLiteral("АРТИКУЛ_ПОСТАВЩИКА")}, {1, QStringLiteral("ИМЯ_ТОВАРА")},
                                {2, QStringLiteral("ЦЕНА")}, {3, QStringLiteral("КОЛВО_В_УПАК")}, {4, QStringLiteral("ВАЛЮТА")}}};
    int saved = 0;
    // The peak mark covers the whole life of the process, so it is reset after the seeding;
    // otherwise fill() or the previous engine could set it.
    bench::ResetPeak();
    const long before = bench::MemoryKb("VmRSS:");
    const double import = bench::BestSeconds(
        [&] {
            tvrx::TPriceImportHooks hooks;
            // Answers yes to each question, as nobody is there to confirm.
            hooks.confirm = [](const QString &) { return true; };
            tvrx::TRowImporterSave importer(db, QStringLiteral("ПОСТ"), hooks);
            if (g_allInMemory)
                importer.SetRowsInMemory(g_rows);
            // The order of these declarations matters: locals are destroyed in reverse, so the
            // reader is released before the wrapper it came from, and the wrapper before the host
            // it was given.
            tvrx::TPriceOptions options(price);
            tvrx::TAddInRef<IMrlAddInHostInfo> host((new QuietHost)->Interface());
            tvrx::TaddInWrapper wrapper(price.libName, price.initData, folders, host.get());
            const auto reader = tvrx::TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlPriceReader>(MRL_IID_PRICE_READER);
            tvrx::RunPriceImport(reader.get(), wrapper.AddIn(), importer, options.Interface(), host.get());
            saved = importer.PreparedCount();
        },
        1);
    // Taken before the rows are read back below, so that list does not count towards the import's
    // peak.
    const long grew = bench::MemoryKb("VmHWM:") - before;
    // The bare writes of the same rows: the articles' values and the further prices.
    QList<QVariantList> rows;
    {
        // Reads back what the import stored, so that the bare inserts write the same values. The
        // block ends the query before its tables are emptied.
        mrl::db::Query q(db, QStringLiteral("SELECT sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_codval, sam_pieceperpack,"
                                            " FP_PRN_ID, FP_PRICE FROM scm_artcmap JOIN CRM_FOREIGNPRICE ON FP_PR_ID = sam_pr_id"
                                            " AND FP_PAR_ID = sam_prv_id"));
        q.exec();
        while (q.next()) {
            QVariantList r;
            for (int c = 0; c < 9; ++c)
                r << q.value(c);
            rows << r;
        }
    }
    db.exec(QStringLiteral("DELETE FROM CRM_FOREIGNPRICE"));
    db.exec(QStringLiteral("DELETE FROM scm_artcmap"));
    const double bare = bench::BestSeconds(
        [&] {
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            mrl::db::Query map(db, QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc, sam_name, sam_price, sam_codval,"
                                                  " sam_pieceperpack) VALUES (:p, :s, :a, :n, :v, :c, :k)"));
            mrl::db::Query further(db, QStringLiteral("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE) VALUES (:k, :p, :s, :v)"));
            for (const QVariantList &r : std::as_const(rows)) {
                map.bindAll({{"p", r[0]}, {"s", r[1]}, {"a", r[2]}, {"n", r[3]}, {"v", r[4]}, {"c", r[5]}, {"k", r[6]}});
                map.exec();
                // Product and supplier are shared with the map row; r[7] is the price kind and
                // r[8] the price under it.
                further.bindAll({{"k", r[7]}, {"p", r[0]}, {"s", r[1]}, {"v", r[8]}});
                further.exec();
            }
            // The bare rows are not kept, and the bare time holds the inserts and this rollback,
            // not a commit.
            tx.rollback();
        },
        1);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("import", import, bare, saved, 2.0);
    std::printf("%s: peak memory over the import %ld KB (%d rows read and saved)\n", engine, grew, saved);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The current value is passed as the default, so without --rows it stays at 100,000.
    g_rows = bench::RowsArgument(argc, argv, g_rows);
    g_allInMemory = bench::FlagArgument(argc, argv, "--all-in-memory");
    bench::RunOnBothEngines(run);
    return 0;
}
