// bench_price_import: a supplier's price list of 50,000 lines (--rows=N for
// another count) of articles already mapped to products, with two prices
// each (the base price and one price kind), read by our CSV reader and saved
// by the row importer, beside the bare bound writes of the same rows in one
// transaction on the same connection (the mapping's update and the price's
// insert). Both engines; the figure is the ratio of the two.

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "AddIn/AddInHost.h"
#include "AddIn/AddInLoader.h"
#include "AddIn/PriceImport.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using Clock = std::chrono::steady_clock;

// Subtracts on the steady clock, so a change of the system time during a run cannot distort a
// figure; the double keeps fractions of a second.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Answers every announcement with success and drops it, so that output adds nothing to the
// import's time.
class SilentHost : public tvrx::TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

// Pads to six digits, so article(42) is "П-000042"; a longer number is not cut. The product, the
// mapping and the CSV line all take their text from here, which is what lets a line match its
// mapping.
QString article(int i)
{
    return QStringLiteral("П-%1").arg(i, 6, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char **argv)
{
    // Declared first, so it is destroyed last on a normal return, after everything that uses files
    // in it.
    QTemporaryDir folders;
    bench::UseTemporaryFolders(folders);
    QCoreApplication app(argc, argv);
    const int lines = bench::RowsArgument(argc, argv, 50000);
    const tvrx::TAddInFolders addIns(folders.path() + QStringLiteral("/exp"));
    // QFile::copy creates no folders, so the target has to exist first.
    QDir().mkpath(addIns.Folders()[1]);
    // The copy gets the name that the options and the wrapper ask for below; the two names must
    // stay equal.
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../AddIn/libcsv_price_reader.so"),
                     addIns.Folders()[1] + QStringLiteral("libcsvprice.so"))) {
        std::fprintf(stderr, "our price reader is not built (AddIn/libcsv_price_reader.so)\n");
        return 1;
    }
    const QString file = folders.filePath(QStringLiteral("price.csv"));
    {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += article(i).toUtf8() + ";Товар " + QByteArray::number(i) + ";" + QByteArray::number(10 + i % 997) + ",25\r\n";
        QFile out(file);
        // A short write counts as a failure too. The file closes at the end of this block, before
        // an import opens it.
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return 1;
    }
    std::printf("%-11s %8s %10s %10s %7s\n", "engine", "lines", "import s", "bare s", "ratio");
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool) {
        db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES ('ХИМБЫТ', 'Химбыт')"));
        db.exec(QStringLiteral("INSERT INTO scm_partner (par_nuser) VALUES ('ХИМБЫТ')"));
        // The id is assigned by the database and read back without a WHERE, so this relies on the
        // partner just added being the only row.
        const int partner = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner")).toInt();
        // This name must equal the part after the bar in "utf-8|Опт" below.
        db.exec(QStringLiteral("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('Опт')"));
        const int kind = db.scalar(QStringLiteral("SELECT PRN_ID FROM SCM_PRICENAME")).toInt();
        {
            // The products and mappings are committed before either clock starts.
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            mrl::db::Query product(db, QStringLiteral("INSERT INTO crm_product (pr_id, pr_articul, pr_name) VALUES (:i, :a, :a)"));
            mrl::db::Query map(db, QStringLiteral("INSERT INTO scm_artcmap (sam_pr_id, sam_prv_id, sam_artc) VALUES (:i, :s, :a)"));
            for (int i = 0; i < lines; ++i) {
                for (mrl::db::Query *q : {&product, &map}) {
                    q->bind(QStringLiteral("i"), i + 1);
                    q->bind(QStringLiteral("a"), article(i));
                }
                map.bind(QStringLiteral("s"), partner);
                product.exec();
                map.exec();
            }
            tx.commit();
        }
        // The bare writes of the same rows.
        const Clock::time_point bareStart = Clock::now();
        {
            // Preparing the statements and the commit both fall within the bare time.
            mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
            mrl::db::Query map(db, QStringLiteral("UPDATE scm_artcmap SET sam_artc = :a, sam_price = :v, SAM_CODVAL = NULL, sam_name = :n"
                                                  " WHERE sam_pr_id = :i AND sam_prv_id = :s"));
            mrl::db::Query price(db, QStringLiteral("INSERT INTO CRM_FOREIGNPRICE (FP_PRN_ID, FP_PR_ID, FP_PAR_ID, FP_PRICE)"
                                                    " VALUES (:k, :i, :s, :v)"));
            for (int i = 0; i < lines; ++i) {
                const QString value = QStringLiteral("%1.2500").arg(10 + i % 997);
                map.bind(QStringLiteral("a"), article(i));
                map.bind(QStringLiteral("n"), QStringLiteral("Товар %1").arg(i));
                for (mrl::db::Query *q : {&map, &price}) {
                    q->bind(QStringLiteral("i"), i + 1);
                    q->bind(QStringLiteral("s"), partner);
                    q->bind(QStringLiteral("v"), value);
                }
                price.bind(QStringLiteral("k"), kind);
                map.exec();
                price.exec();
            }
            tx.commit();
        }
        const double bare = secondsSince(bareStart);
        // Removes the bare run's prices outside both times; otherwise the count below would
        // include them. The mappings were only updated in place and can stay.
        db.exec(QStringLiteral("DELETE FROM CRM_FOREIGNPRICE"));

        tvrx::TPriceImportHooks hooks;
        // Every question is answered yes, so the import never waits for a user.
        hooks.confirm = [](const QString &) { return true; };
        // Started before the importer, the options and the wrapper are made, so their setup counts
        // as import time.
        const Clock::time_point importStart = Clock::now();
        tvrx::TRowImporterSave importer(db, QStringLiteral("ХИМБЫТ"), hooks);
        // The pairs tie the file's fields, counted from 0, to their meaning: article, name, price.
        // Their order must follow the line built above.
        tvrx::TPriceOptions options({QStringLiteral("ХИМБЫТ"), QStringLiteral("libcsvprice.so"), "utf-8|Опт", {}, file,
                                     {{0, QStringLiteral("АРТИКУЛ_ПОСТАВЩИКА")}, {1, QStringLiteral("ИМЯ_ТОВАРА")}, {2, QStringLiteral("ЦЕНА")}}});
        tvrx::TAddInRef<IMrlAddInHostInfo> host((new SilentHost)->Interface());
        tvrx::TaddInWrapper wrapper(QStringLiteral("libcsvprice.so"), "utf-8|Опт", addIns, host.get());
        const auto reader = tvrx::TAddInRef<IMrlUnknown>::Borrow(wrapper.AddIn()).As<IMrlPriceReader>(MRL_IID_PRICE_READER);
        tvrx::RunPriceImport(reader.get(), wrapper.AddIn(), importer, options.Interface(), host.get());
        // Read before the count below, which is thus not timed.
        const double import = secondsSince(importStart);
        const int saved = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_FOREIGNPRICE")).toInt();
        // One price is expected for each line. Any other count makes the ratio meaningless, so the
        // program ends here without going on to another engine.
        if (saved != lines) {
            std::fprintf(stderr, "%d prices saved of %d\n", saved, lines);
            std::exit(1);
        }
        std::printf("%-11s %8d %10.2f %10.2f %7.2f\n", engine, lines, import, bare, import / bare);
    });
    return 0;
}
