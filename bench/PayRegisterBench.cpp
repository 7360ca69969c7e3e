// bench_payregister: the payment register on a large company.
//
// The demo company and N generated payments (100,000 unless --rows=N),
// every fourth with a line, written straight into the payment tables of a
// SQLite file in a temporary folder, and of a PostgreSQL database when
// MAREL_TEST_PG_* name a server. Timed, best of five runs, each beside the
// bare work on the same connection:
//
//   Open: the register created and shown on the tab "Все", with the VAT by
//         rate, the names for the payment and of the own firm, the sales
//         tax of the lines and the totals, to its first painted screen,
//         against a hand-written SELECT of the same rows and columns (the
//         names by joins) plus the totals' GROUP BY, read through the plain
//         query.
//
// The aim is at most 2 times the bare work.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "platform/ui/DataGrid.h"
#include "server/DemoCompany.h"
#include "server/payments/RegisterPayments.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/registers/PaymentRegisterWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int DefaultPayments = 100000;

void run(const char *engine, mrl::db::Database db, int payments)
{
    srv::FillDemoCompany(db);
    srv::AddGeneratedPayments(db, payments);
    db.exec(QStringLiteral("ANALYZE"));

    tvrx::TFilterMenuState menu;
    menu.SetEnabled(QStringLiteral("N66"), false); // every date
    tvrx::TOtborValues values;
    auto inputs = [&] {
        tvrx::TPaymentFilterInputs in;
        in.menu = &menu;
        in.values = &values;
        in.allWarehouses = true;
        return in;
    };
    int rows = 0;
    QString totals;
    const double open = bench::BestSeconds([&] {
        tvrx::TForm101 form(db, inputs, [](const QString &) { return true; });
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        form.list()->viewport()->grab();
        rows = form.list()->model()->rowCount();
        totals = form.totalsPanel()->text();
    });
    const double bare = bench::BestSeconds([&] {
        mrl::db::Query q(db, QStringLiteral(
            "SELECT P.UNICUM_PLT, P.N_PLAT_POR, P.TYPE_POR, P.DATE_P_POR, P.L_NAME_POR, P.SUM_POR, P.NOT_NAL, P.OTMETKA,"
            " P.STND_UCHET, P.VALUTROUBL, P.COD_VALUT, P.SUMVAL_POR, P.NALOG_POR, P.NALOGPRCNT, P.ORG_PREDM, P.OSNOVANIE,"
            " P.CODCEL_POR, P.CONTR_POR, P.VID_DOC, P.MY_ORG, P.ID_SCLAD, P.NOTOVAROST, P.IS_NALPROD, P.CREATEDATE,"
            " P.FAMILY, P.N_SF_POR, P.IST_INF, P.BUHSCHETPL, O.NAMEP_USER, M.NAME_USER, L.NSP"
            " FROM SCL_PLAT P LEFT JOIN _PARTNER O ON O.N_USER = P.ORG_PREDM LEFT JOIN _PARTNER M ON M.N_USER = P.MY_ORG"
            " LEFT JOIN (SELECT UNICUM_PLT, SUM(NAL_PR_RUB) AS NSP FROM SCL_PMOV GROUP BY UNICUM_PLT) L"
            " ON L.UNICUM_PLT = P.UNICUM_PLT ORDER BY P.DATE_P_POR, P.N_PLAT_POR, P.UNICUM_PLT"));
        q.exec();
        while (q.next())
            for (int c = 0; c < 31; ++c)
                q.value(c);
        mrl::db::Query t(db, QStringLiteral("SELECT TYPE_POR, COUNT(*), SUM(SUM_POR), SUM(NALOG_POR) FROM SCL_PLAT"
                                            " GROUP BY TYPE_POR"));
        t.exec();
        while (t.next())
            t.value(2);
    });
    std::printf("%-10s ", engine);
    bench::ReportAgainstBare("Open", open, bare, rows, 2.0);
    std::printf("%-10s %s\n", engine, qPrintable(totals));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::UseOffscreenUnlessChosen();
    const int payments = bench::RowsArgument(argc, argv, DefaultPayments);
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QApplication app(argc, argv);
    for (const mrl::db::Engine engine : {mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL}) {
        mrl::dbtest::ScratchDatabase scratch(engine);
        if (!scratch.isAvailable())
            continue;
        schema::CreateCompanyDatabase(scratch.db(), schema::CompanySchemaFolder());
        run(engine == mrl::db::Engine::SQLite ? "SQLite" : "PostgreSQL", scratch.db(), payments);
    }
    return 0;
}
