// bench_doc_lines: goods lines of the entry window on a SQLite company file.
//
//   Add:     1,000 lines added by article code to one outgoing invoice, each
//            priced, taxed, stock-tested and totalled, beside the bare calls
//            of I_GET_FROM_ARTC_TO_NAKL for the same articles on the same
//            connection (aim: at most 2 times);
//   Totals:  the totals of the document recomputed after one line changed,
//            at 1,000 and at 2,000 lines (the time should double, not
//            quadruple).

#include "bench/BenchCompany.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/DocLineEngine.h"
#include "tvrx_cs/documents/model/EntryRights.h"

#include "platform/db/Procedure.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString article(int i)
{
    return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
}

void fillGoods(mrl::db::Database &db, int count, int warehouse)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int i = 0; i < count; ++i)
        db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, KON_KOLCH, REZ_KOLCH, CENA_ARTIC,"
                               " CHECK_SAVE, NAL1_ART, NAL2_ART) VALUES (:c, :w, :n, 100, 100, :p, :yes, 0, 0)"),
                {{"c", article(i)}, {"w", warehouse}, {"n", QStringLiteral("Товар %1").arg(i)}, {"p", 10.0 + i % 90},
                 {"yes", true}});
    tx.commit();
}

// A document of Count lines; the best time of adding them, taken as the
// bare calls' is.
double addLines(tvrx::TDocEntryModel &entry, tvrx::TDocLineEngine &engine, int count, int warehouse)
{
    entry.doc.resetLines(tvrx::PageOutgoing);
    return bench::BestSeconds(
        [&] {
            entry.doc.resetLines(tvrx::PageOutgoing);
            for (int i = 0; i < count; ++i)
                engine.InputGoodsByCode(article(i), warehouse);
        },
        3);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    mrl::db::Database db = bench::CreateCompanyFile(dir);
    srv::installProcedures();
    tvrx::SetRightsQuestion([](const QString &) { return true; });
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (NAME_SCLAD, N_2) VALUES ('Основной', 1105)"));
    const int w = db.scalar(QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R")).toInt();
    constexpr int Lines = 1000;
    fillGoods(db, 2 * Lines, w);

    tvrx::TDocEntryModel entry;
    entry.doc.open();
    entry.SelectPage(tvrx::PageOutgoing);
    entry.header(tvrx::PageOutgoing).date = QStringLiteral("17.12.2026");
    entry.doc.values(tvrx::PageOutgoing).Tax1Rate = -20;
    entry.settings.setPageValue(QStringLiteral("DefKolc1"), tvrx::PageOutgoing, true);
    tvrx::TDocLineEngine engine(entry, db);
    engine.stock.reservations = [] { return static_cast<tvrx::IGetTvrOstatok *>(nullptr); };
    engine.lines.hooks.specials = [](const QString &) { return QString(); };
    engine.pricing.specials = engine.lines.hooks.specials;
    engine.Bind();

    const double bare = bench::BestSeconds(
        [&] {
            for (int i = 0; i < Lines; ++i)
                mrl::db::callProcedure(db, QStringLiteral("I_GET_FROM_ARTC_TO_NAKL"),
                                       {{"@cod_artic", article(i)}, {"@id_sclad", w}, {"@org", QString()},
                                        {"@contr", QString()}, {"@date", QStringLiteral("17.12.2026")},
                                        {"@partia", QVariant()}, {"@srok", QVariant()}});
        },
        3);
    const double add = addLines(entry, engine, Lines, w);
    bench::ReportAgainstBare("Add", add, bare, Lines, 2.0);

    mrl::data::DataSet &lines = entry.doc.lines(tvrx::PageOutgoing);
    auto totalsAfterOneChange = [&] {
        return bench::BestSeconds([&] {
            lines.setCurrentRow(lines.rowCount() / 2);
            engine.TypeQuantity(QStringLiteral("2"));
            lines.post();
        }, 25);
    };
    const double t1 = totalsAfterOneChange();
    addLines(entry, engine, 2 * Lines, w);
    const double t2 = totalsAfterOneChange();
    std::printf("Totals     %8d rows  %8.3f ms;  %8d rows  %8.3f ms  ratio %.2f (2.00 is proportional)\n", Lines,
                t1 * 1000, 2 * Lines, t2 * 1000, t2 / t1);
    return 0;
}
