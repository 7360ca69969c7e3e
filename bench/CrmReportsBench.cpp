// MarelCRM's analyses on a large book:
// - "Количество контактов сотрудников" over 200,000 history contacts (50
//   employees, 2,000 organisations, 10 kinds): the report's portable rollup
//   (a UNION ALL of the levels) built and read, beside PostgreSQL's own
//   GROUP BY ROLLUP of the same rows read the same way;
// - "Анализ основных экономических показателей продаж" over 300,000 goods
//   lines of 15,000 expense documents registered for 2,000 contracts: the
//   window's build beside the same statement run bare and read to the end
//   on the same connection.
//
//   bench_crm_reports     (SQLite, then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"

#include "crm/reports/model/CrmReports.h"

#include "platform/data/SqlDataSet.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kOrganisations = 2000;
constexpr int kEmployees = 50;
constexpr int kKinds = 10;
constexpr int kContacts = 200000;
// 15,000 documents of 20 lines give the 300,000 goods lines.
constexpr int kDocuments = 15000;
constexpr int kLinesEach = 20;

// Gives a WITH prefix whose table n holds i = 1 to count, so one statement can insert many rows
// without a round trip for each. The count must be at least 1, as the first row is selected
// unconditionally. The trailing space lets a SELECT follow directly.
QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

// Loads everything in one transaction from formulas on i, so each run of the benchmark gets the
// same rows and the links between tables can be computed instead of looked up.
void fill(mrl::db::Database db)
{
    const bool sqlite = db.engine() == mrl::db::Engine::SQLite;
    const auto text = [&](const QString &expr) { return sqlite ? expr : QStringLiteral("CAST(%1 AS TEXT)").arg(expr); };
    const QString code = QStringLiteral("'O' || ") + text(QStringLiteral("i"));
    // A moment the given number of seconds after 1 January 2025. With "i * 60" contacts are a
    // minute apart: i = 1 is 00:01 that day and i = 200,000 falls on 19 May, 21:20.
    const QString second = sqlite ? QStringLiteral("datetime('2025-01-01', '+' || (%1) || ' seconds')")
                                  : QStringLiteral("(TIMESTAMP '2025-01-01' + (%1) * INTERVAL '1 second')");
    const QString yes = db.dialect().boolLiteral(true), no = db.dialect().boolLiteral(false);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("INSERT INTO CRM_USERS (US_LOGIN, US_NAME) ") + numbers(kEmployees)
            + QStringLiteral("SELECT 'u' || %1, 'Сотрудник ' || %1 FROM n").arg(text(QStringLiteral("i"))));
    db.exec(QStringLiteral("INSERT INTO CRM_SPR_CONTACT_VID (CV_VALUE, CV_ORDER) ") + numbers(kKinds)
            + QStringLiteral("SELECT 'Вид ' || %1, i FROM n").arg(text(QStringLiteral("i"))));
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, REALIZ) ") + numbers(kOrganisations)
            + QStringLiteral("SELECT %1, 'Организация ' || %2, %3 FROM n").arg(code, text(QStringLiteral("i")), no));
    db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) ") + numbers(kOrganisations) + QStringLiteral("SELECT %1 FROM n").arg(code));
    // History contacts, spread over employees, organisations and kinds.
    db.exec(QStringLiteral("INSERT INTO CRM_CONTACTS (CN_PL_N_USER, CN_CV_VALUE, CN_DATE, CN_HISTORY, CN_CREATE_US_ID) ") + numbers(kContacts)
            + QStringLiteral("SELECT 'O' || %1, 'Вид ' || %2, %3, %4, (SELECT MIN(US_ID) FROM CRM_USERS) + i % %5 FROM n")
                  .arg(text(QStringLiteral("(i % %1 + 1)").arg(kOrganisations)), text(QStringLiteral("(i / %1 * 3 % %2 + 1)").arg(kOrganisations).arg(kKinds)),
                       second.arg(QStringLiteral("i * 60")), yes)
                  .arg(kEmployees));
    // One contract an organisation, and its expense documents registered for it.
    db.exec(QStringLiteral("INSERT INTO CRM_SPR_TYPE_DOGOVORA (TD_VALUE) VALUES ('B')"));
    // The contracts below carry 'B' as both type and status, so the two lookup tables get that
    // value first.
    db.exec(QStringLiteral("INSERT INTO CRM_SPR_STATUS_DOGOVORA (SD_VALUE) VALUES ('B')"));
    // Id and number are both i, so contract i can be linked to organisation O<i> by arithmetic
    // alone.
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVORS (DG_ID, DG_NUMBER, DG_DOPNUMBER, DG_DATE, DG_TD_VALUE, DG_SD_VALUE) ")
            + numbers(kOrganisations) + QStringLiteral("SELECT i, i, '', %1, 'B', 'B' FROM n").arg(second.arg(QStringLiteral("i * 86400"))));
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) ") + numbers(kOrganisations)
            + QStringLiteral("SELECT i, %1 FROM n").arg(code));
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Склад')"));
    // Documents go round the organisations: number 4123 belongs to O124. Their dates are 17
    // seconds apart, so no two share a CREATEDATE, by which they are registered below.
    db.exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, BRIEFORG, ID_SCLAD, CREATEDATE, FAMILY, ROW_VERSION) ")
            + numbers(kDocuments)
            + QStringLiteral("SELECT i, i, 'Р', 'O' || %1, 1, %2, 'bench', 0 FROM n")
                  .arg(text(QStringLiteral("(i % %1 + 1)").arg(kOrganisations)), second.arg(QStringLiteral("i * 17"))));
    // Takes date and family straight from the documents, so the pair matches exactly. The contract
    // number uses the same formula as the document's organisation: document 4123 is registered for
    // contract 124, which is O124's.
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_DG_DOPNUMBER)"
                           " SELECT 1, CREATEDATE, FAMILY, UNICUM_NUM % %1 + 1, NULL FROM SCL_NAKL")
                .arg(kOrganisations));
    db.exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, ORG_PREDM, KOLC_PREDM, SUM_PREDM, SUM_UCHET,"
                           " COD_VALUT, SUM_VALUT, SUM_UCVAL) ")
            + numbers(kDocuments * kLinesEach)
            + QStringLiteral("SELECT (i - 1) / %1 + 1, (i - 1) % %1 + 1, 'A' || %2, 1, 'O' || %3, 2, 100 + i % 50, 80 + i % 30,"
                             " CASE WHEN i % 4 = 0 THEN 'USD' END, CASE WHEN i % 4 = 0 THEN 1.5 ELSE 0 END, CASE WHEN i % 4 = 0 THEN 1 ELSE 0 END"
                             " FROM n")
                  .arg(kLinesEach)
                  .arg(text(QStringLiteral("(i % 500)")), text(QStringLiteral("(((i - 1) / %1 + 1) % %2 + 1)").arg(kLinesEach).arg(kOrganisations))));
    tx.commit();
    // Run after the commit so that the statistics cover the loaded rows before anything is timed.
    db.exec(QStringLiteral("ANALYZE"));
}

// Opens Sql as the report opens it and walks every row.
int readAll(mrl::db::Database db, const QString &sql, const QVariantMap &params = {})
{
    mrl::data::SqlDataSet ds(db, sql);
    // Parameters are set by name before the open, since the statement runs there.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        ds.setParam(it.key(), it.value());
    ds.open();
    int rows = 0;
    for (ds.first(); !ds.eof(); ds.next())
        ++rows;
    return rows;
}

// The window's refresh and a walk over what it shows.
int buildAndRead(crm::TCrmReport &report)
{
    report.Refresh();
    int rows = 0;
    // Walking to the end makes the timing include reaching every row, as readAll does on the other
    // side.
    for (report.Rows().first(); !report.Rows().eof(); report.Rows().next())
        ++rows;
    return rows;
}

void contactCounts(mrl::db::Database db, const char *engine, bool server)
{
    crm::TCrmOtbors otbors;
    crm::TCrmReport report(crm::TCrmReport::Kind::ContactCounts, otbors, db);
    int rows = 0;
    const double window = bench::BestSeconds([&] { rows = buildAndRead(report); });
    std::printf("%s: ", engine);
    // SQLite has no GROUP BY ROLLUP, so there is nothing to compare with and only the portable
    // time is printed.
    if (!server) {
        std::printf("\"Количество контактов сотрудников\" %d rows, portable rollup %.2f ms\n", rows, window * 1000);
        return;
    }
    // GROUPING tells a total's NULL from a name that is really NULL, and NULLS FIRST puts each
    // total above its details. The filled contacts give 20,000 detail rows, 2,000 organisation
    // totals, 50 employee totals and one grand total: 22,051.
    const QString native = QStringLiteral(
        "SELECT CASE WHEN GROUPING(CRM_USERS.US_NAME) = 1 THEN 'Всего ' ELSE CRM_USERS.US_NAME END, COUNT(1)"
        " FROM CRM_CONTACTS JOIN CRM_USERS ON (CRM_USERS.US_ID = CRM_CONTACTS.CN_CREATE_US_ID AND CRM_CONTACTS.CN_HISTORY = TRUE)"
        " JOIN _PARTNER ON (_PARTNER.N_USER = CRM_CONTACTS.CN_PL_N_USER) WHERE 1=1"
        " GROUP BY ROLLUP (CRM_USERS.US_NAME, _PARTNER.NAME_USER, CRM_CONTACTS.CN_CV_VALUE)"
        " ORDER BY CRM_USERS.US_NAME NULLS FIRST, _PARTNER.NAME_USER NULLS FIRST, CRM_CONTACTS.CN_CV_VALUE NULLS FIRST");
    int nativeRows = 0;
    const double bare = bench::BestSeconds([&] { nativeRows = readAll(db, native); });
    if (rows != nativeRows)
        std::fprintf(stderr, "%s: the report has %d rows, the native rollup %d\n", engine, rows, nativeRows);
    bench::ReportAgainstBare("\"Количество контактов сотрудников\", portable rollup against GROUP BY ROLLUP", window, bare, rows);
}

void salesAnalysis(mrl::db::Database db, const char *engine)
{
    crm::TCrmOtbors otbors;
    crm::TCrmReport report(crm::TCrmReport::Kind::Sales, otbors, db);
    int rows = 0;
    const double window = bench::BestSeconds([&] { rows = buildAndRead(report); }, 3);
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] {
        // Runs the report's own statement through a plain query, not a data set, so the ratio
        // shows what the report adds on top of the database's work.
        mrl::db::Query q(db, report.Sql());
        q.exec();
        // Cleared in each run because the loop below counts up; the window's count is assigned
        // whole and needs no reset.
        bareRows = 0;
        while (q.next())
            ++bareRows;
    }, 3);
    if (rows != bareRows)
        std::fprintf(stderr, "%s: the window has %d rows, the bare statement %d\n", engine, rows, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("\"Анализ основных экономических показателей продаж\", 300,000 lines", window, bare, rows);
}

void run(mrl::db::Database db, const char *engine, bool server)
{
    // Filled once per engine; both measurements read the same rows.
    fill(db);
    contactCounts(db, engine, server);
    salesAnalysis(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines(run);
    return 0;
}
