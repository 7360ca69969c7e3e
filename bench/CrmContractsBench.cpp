// MarelCRM's contracts register over 50,000 contracts (60,000 links to
// organisations), sorted by DG_DATE with the status and date filters on,
// opened into the register's contract data set beside the same statement
// into a bare data set on the same connection; and the delete of a contract
// of 100 stages, each with a payment, an event and a goods row.
//
//   bench_crm_contracts     (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCrm.h"
#include "bench/BenchEngines.h"

#include "crm/records/model/ContractRegisters.h"
#include "server/ProcedureRegistry.h"
#include "server/crm/DemoCrm.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Procedure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kContracts = 50000;
constexpr int kSecondLinks = 10000;

// Lets the engine generate the rows with INSERT ... SELECT over a recursive counter, so 50,000
// contracts take one statement and no round trip per row. The links are then derived from the
// stored contracts, which is why the contracts must go in first.
void fillContracts(mrl::db::Database db)
{
    srv::EnsureCrmDirectories(db);
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(kContracts);
    // Dates cycle through 730 days: i = 729 falls on 2026-12-31 and i = 730 is back on 2025-01-01.
    // The two engines need different date arithmetic for the same result.
    const QString day = sqlite ? QStringLiteral("datetime('2025-01-01', '+' || (i % 730) || ' days')")
                               : QStringLiteral("TIMESTAMP '2025-01-01' + ((i % 730) * INTERVAL '1 day')");
    // Turns a number into an organisation code, 7 into O7. The brackets matter in SQLite, where ||
    // binds tighter than +: without them DG_NUMBER + 50000 would add to the joined text instead of
    // the number. PostgreSQL gets an explicit cast.
    const QString code = sqlite ? QStringLiteral("'O' || (%1)") : QStringLiteral("'O' || CAST(%1 AS TEXT)");
    // Added when missing, because one contract in four below takes this status.
    db.exec(QStringLiteral("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) SELECT 'Закрыт' WHERE NOT EXISTS"
                           " (SELECT 1 FROM CRM_SPR_STATUS_DOGOVORA WHERE SD_VALUE = 'Закрыт')"));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVORS (DG_NUMBER, DG_DOPNUMBER, DG_TD_VALUE, DG_SD_VALUE, DG_DATE, DG_DATE_BEGIN,"
                           " DG_DATE_END, DG_DESCR, DG_SUM_RUB, DG_CREATE_US_ID, DG_CORR_US_ID) ")
            + numbers
            + QStringLiteral("SELECT i, '', 'Поставка', CASE WHEN i % 4 = 0 THEN 'Закрыт' ELSE 'Действует' END, %1, %1, %1,"
                             " 'Договор ' || CAST(i AS VARCHAR(10)), i * 10, 1, 1 FROM n")
                  .arg(day));
    // One link per contract, to the organisation with the contract's own number.
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT DG_ID, %1 FROM CRM_DOGOVORS")
                .arg(code.arg(QStringLiteral("DG_NUMBER"))));
    // Contracts 1 to 10,000 get a second organisation, numbered 50,000 higher: contract 1 is
    // linked to O1 and O50001. That makes 60,000 links, with no organisation linked twice.
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT DG_ID, %1 FROM CRM_DOGOVORS WHERE DG_NUMBER <= %2")
                .arg(code.arg(QStringLiteral("DG_NUMBER + %1").arg(kContracts)))
                .arg(kSecondLinks));
    tx.commit();
    // Refreshes the planner's statistics after the bulk load, so that the timed queries are not
    // planned on estimates from before it.
    db.exec(QStringLiteral("ANALYZE"));
}

// Times the register's own Rebuild, then runs the statement and parameters it produced through a
// plain data set. What separates the two figures is the register's work around the query.
void contractsRegister(mrl::db::Database db, const char *engine)
{
    crm::TCrmOtbors set;
    set.BeginUpdate();
    auto *status = set.As<crm::TVarStringCompare>("DogSD");
    status->SetValue(QStringLiteral("Действует"));
    status->SetActive(true);
    auto *dates = set.As<crm::TVarDate>("DogDT");
    // With both end days counted, the range covers 365 of the 730 days in use, and the status
    // above matches three contracts in four, so the filters leave a large result to load.
    dates->SetDateFrom(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    dates->SetDateTo(QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    dates->SetActive(true);
    set.EndUpdate();
    crm::TContractRegister reg(set, db, tvrx::TSecurityRights::Granted(1, {}));
    int rows = 0;
    const double window = bench::BestSeconds([&] {
        reg.Rebuild();
        rows = reg.Rows().recordCount();
    });
    // Read after the timed rebuilds, so the bare statement runs with the filter values the
    // register used.
    const QVariantMap params = reg.Rows().params();
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] {
        mrl::data::SqlDataSet ds(db, reg.Sql());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            ds.setParam(it.key(), it.value());
        ds.open();
        bareRows = ds.recordCount();
    });
    // A difference in row counts is reported on stderr, but the timing is still printed and the
    // exit code stays 0.
    if (rows != bareRows)
        std::fprintf(stderr, "%s: the register has %d rows, the bare data set %d\n", engine, rows, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("\"Договоры\", two filters, by DG_DATE", window, bare, rows);
}

// The delete consumes its contract, so a new one is made for each of the three runs, outside the
// timer. The best run is reported.
void deleteContract(mrl::db::Database db, const char *engine)
{
    // One product serves the goods rows of all three contracts, 300 in total.
    const int product = srv::EnsureCrmProduct(db, QStringLiteral("BENCH-1"), QStringLiteral("Товар"), 10);
    const auto make = [&] {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        // Number 900000 lies well above the 50,000 filled numbers, so the contract to delete
        // cannot be mistaken for one of them.
        const int dg = srv::AddCrmContract(db, {QStringLiteral("O1"), 900000, QString(), QDate(2026, 1, 10)});
        for (int n = 1; n <= 100; ++n) {
            const int st = srv::AddCrmStage(db, dg, n, QStringLiteral("Э%1").arg(n));
            db.exec(QStringLiteral("INSERT INTO CRM_OPLATA (OP_ST_ID, OP_SUM_RUB) VALUES (:s, 100)"), {{"s", st}});
            db.exec(QStringLiteral("INSERT INTO CRM_EVENTS (EV_ST_ID, EV_DESCR) VALUES (:s, 'Звонок')"), {{"s", st}});
            srv::AddCrmGoods(db, st, product, 1, 10, false);
        }
        tx.commit();
        return dg;
    };
    // Kept in seconds, starting from a value that the first run replaces: 25,000,000 ns become
    // 0.025 here and print as 25.00 ms.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const int dg = make();
        QElapsedTimer timer;
        timer.start();
        mrl::db::callProcedure(db, QStringLiteral("CRM_DOGOVOR_DELETE"), {{"@DG_ID", dg}, {"@US_ID", 1}});
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    std::printf("%s: delete of a contract of 100 stages (each with a payment, an event, a goods row): %.2f ms\n", engine, best * 1000);
}

void run(mrl::db::Database db, const char *engine, bool)
{
    // The delete calls a stored procedure by name, so the procedures are installed first.
    // Organisations come before the contracts whose links carry their codes, and the delete runs
    // last, so its extra contract, dated inside the filtered range, stays out of the register's
    // figures.
    srv::installProcedures();
    bench::FillCrmOrganisations(db);
    fillContracts(db);
    contractsRegister(db, engine);
    deleteContract(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
