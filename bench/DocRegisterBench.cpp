// bench_docregister: the goods-document register on a large company.
//
// The demo company and N generated documents (100,000 unless --rows=N) of 1
// to 20 lines each, written straight into the document tables of a SQLite
// file in a temporary folder. Timed, best of five runs, each beside the
// bare work on the same connection:
//
//   Open:    the register created and shown on the all-documents tab,
//            default columns, actual totals on, to its first painted screen,
//            against a hand-written SELECT of the same columns and rows plus
//            the totals' GROUP BY, read through the plain query;
//   Two of three: the same with the filter on two of the three warehouses.
//
// The aim for each is at most 2 times the bare work.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "platform/db/Db.h"
#include "server/DemoCompany.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/DocRegisterWindow.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int DefaultDocuments = 100000;

void addDocuments(mrl::db::Database &db, int count, const QList<int> &warehouses)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query head(db, QStringLiteral(
        "INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL, ID_SCLAD, SUM_POR,"
        " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
        " VALUES (:id, :num, :date, :kind, :org, :name, :sclad, :sum, :t, :f, :f, :f, :f, :f, :f)"));
    mrl::db::Query line(db, QStringLiteral(
        "INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, KOLC_PREDM, CENA_PREDM,"
        " SUM_PREDM, SUM_UCHET, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
        " VALUES (:id, :no, :art, :sclad, :kind, :qty, :price, :sum, :cost, :t, :f, :f, :f, :f, :f)"));
    static const char *const kinds[] = {"Р", "П", "С", "Б"};
    const QDate start = QDate::currentDate().addDays(-365);
    for (int i = 1; i <= count; ++i) {
        const QString kind = QString::fromUtf8(kinds[i % 4]);
        const int sclad = warehouses.at(i % warehouses.size());
        const int lines = 1 + i % 20;
        for (const auto &[k, v] : {std::pair{"id", QVariant(i)}, {"num", QVariant(i)},
                                   {"date", QVariant(QDateTime(start.addDays(i % 365), QTime(10, 0)))},
                                   {"kind", QVariant(kind)}, {"org", QVariant(QStringLiteral("ORG%1").arg(i % 500))},
                                   {"name", QVariant(QStringLiteral("ООО «Покупатель %1»").arg(i % 500))},
                                   {"sclad", QVariant(sclad)}, {"sum", QVariant(lines * 100.0)},
                                   {"t", QVariant(true)}, {"f", QVariant(false)}})
            head.bind(QLatin1String(k), v);
        head.exec();
        for (int n = 1; n <= lines; ++n) {
            for (const auto &[k, v] : {std::pair{"id", QVariant(i)}, {"no", QVariant(n)},
                                       {"art", QVariant(QStringLiteral("A%1").arg(n))}, {"sclad", QVariant(sclad)},
                                       {"kind", QVariant(kind)}, {"qty", QVariant(1.0)}, {"price", QVariant(100.0)},
                                       {"sum", QVariant(100.0)}, {"cost", QVariant(80.0)}, {"t", QVariant(true)},
                                       {"f", QVariant(false)}})
                line.bind(QLatin1String(k), v);
            line.exec();
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    const int documents = bench::RowsArgument(argc, argv, DefaultDocuments);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QApplication app(argc, argv);

    mrl::db::Database db = bench::CreateCompanyFile(dir);
    srv::FillDemoCompany(db);
    QList<int> warehouses;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
    }
    db.exec(QStringLiteral("DELETE FROM SCL_MOVE"));
    db.exec(QStringLiteral("DELETE FROM SCL_ARCM"));
    db.exec(QStringLiteral("DELETE FROM SCL_ARCN"));
    db.exec(QStringLiteral("DELETE FROM SCL_NAKL"));
    addDocuments(db, documents, warehouses);

    tvrx::TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), false); // no date filter: every document
    tvrx::TOtborValues values;
    for (const bool all : {true, false}) {
        QStringList ids;
        for (int i = 0; i < 2 && i < warehouses.size(); ++i)
            ids << QString::number(warehouses.at(i));
        auto inputs = [&] {
            tvrx::TDocFilterInputs in;
            in.dialect = &db.dialect();
            in.menu = &menu;
            in.values = &values;
            in.allWarehouses = all;
            in.warehouseIds = ids;
            return in;
        };
        int rows = 0;
        const double open = bench::BestSeconds([&] {
            tvrx::TForm100 form(db, inputs, [](const QString &) { return true; });
            form.resize(1000, 700);
            form.show();
            QApplication::processEvents();
            form.list()->viewport()->grab();
            rows = form.list()->model()->rowCount();
        });
        const QString where = all ? QString() : QStringLiteral(" WHERE ID_SCLAD IN (%1)").arg(ids.join(QLatin1Char(',')));
        const double bare = bench::BestSeconds([&] {
            mrl::db::Query q(db, QStringLiteral("SELECT UNICUM_NUM, TYPE_DOC, N_PLAT_POR, DOPN_SCHET, DATE_P_POR,"
                                                " ORGANIZNKL, SUM_POR, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, VID_DOC"
                                                " FROM SCL_NAKL")
                                     + where + QStringLiteral(" ORDER BY DATE_P_POR, N_PLAT_POR, UNICUM_NUM"));
            q.exec();
            while (q.next())
                for (int c = 0; c < 11; ++c)
                    q.value(c);
            mrl::db::Query t(db, QStringLiteral("SELECT TYPE_DOC, COUNT(*), SUM(SUM_POR), SUM(SUM_ROZN) FROM SCL_NAKL")
                                     + where + QStringLiteral(" GROUP BY TYPE_DOC"));
            t.exec();
            while (t.next())
                t.value(2);
        });
        bench::ReportAgainstBare(all ? "Open" : "Two of 3", open, bare, rows, 2.0);
    }
    db.remove();
    return 0;
}
