// Saving a 20-line outgoing invoice with the overdue-debt hold on (a
// positive limit, the user refused the hold's function) beside the same
// save with the hold off, on a company with 200,000 documents and
// 1,000,000 lines and a counterparty with 2,000 invoices, none overdue.
// SQLite, and PostgreSQL when MAREL_TEST_PG_* name a server.

#include "bench/BenchCompany.h"
#include "bench/SaveCalls.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/documents/model/DebtCheck.h"

#include "platform/db/testing/TestDatabases.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// The line insert multiplies this by kLinesPerDocument, so 200,000 × 5 gives the million lines;
// change either and the table grows with it.
constexpr int kDocuments = 200000;
constexpr int kLinesPerDocument = 5;
constexpr int kDebtorInvoices = 2000;
// Both the number of articles put in stock and the number of lines on the timed invoice, so each
// line has an article of its own.
constexpr int kGoods = 20;

// Must run once on an empty company, since the document numbers start at 1. Everything after the
// warehouse row goes in under one transaction, which spares a commit for each statement.
// Even-numbered documents are marked paid and odd ones fall due far in the future, so the debtor
// has many unpaid invoices to look through but none that is late.
void fill(mrl::db::Database db)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int i = 0; i < kGoods; ++i)
        db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                " VALUES (:a, 1, :a, 1e9, 1e9, 1e9)",
                {{"a", bench::line(0, i).article}});
    // The first documents are the debtor's, all paid or not due; the rest
    // belong to a thousand other counterparties.
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :docs)"
            " INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, N_PLAT_POR, NUM_YEAR, CONTRLDATE,"
            " OPLATA_SCH, BRIEFORG, ORGANIZNKL, STND_UCHET, NOT_NAL, VALUTROUBL, CHAST_OPLT, VOZVRAT_PR, OTMETKA,"
            " ROW_VERSION)"
            " SELECT I, 'Р', 1, :date, I, 2020, :due, CASE WHEN I % 2 = 0 THEN :yes ELSE :no END,"
            " CASE WHEN I <= :debtor THEN 'DEBT' ELSE 'O' || CAST(I % 1000 AS VARCHAR(8)) END,"
            " CASE WHEN I <= :debtor THEN 'Должник' ELSE 'Покупатель' END, :no, :no, :no, :no, :no, :no, 0 FROM N",
            {{"docs", kDocuments}, {"debtor", kDebtorInvoices}, {"date", QDate(2020, 1, 1)},
             {"due", QDate(2100, 1, 1)}, {"yes", true}, {"no", false}});
    // Integer division deals the lines out: I = 0 to 4 go to document 1, 5 to 9 to document 2, and
    // the last, 999,999, to document 200,000.
    db.exec("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < :lines - 1)"
            " INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, ID_SCLAD, SUM_PREDM, SUM_OPL, STND_UCHET, NOT_NAL,"
            " VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
            " SELECT I / :per + 1, 'G00000', 1, 100, 0, :no, :no, :no, :no, :no, :no FROM N",
            {{"lines", kDocuments * kLinesPerDocument}, {"per", kLinesPerDocument}, {"no", false}});
    db.exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'OwingLimit', '50', NULL)");
    tx.commit();
    // A working company's tables have their statistics.
    db.exec("ANALYZE");
}

void run(const char *engine, mrl::db::Database db)
{
    fill(db);
    QList<srv::TStagingLine> lines;
    for (int i = 0; i < kGoods; ++i)
        lines << bench::line(i + 1, i);
    tvrx::TDebtCheckServices s;
    // The check gets the same connection that the save uses, so the two timings differ by the
    // check's own work and not by a second connection.
    s.connection = [db] { return db; };
    // Answers true for this one code and false for others, so no other right is reported as
    // refused.
    s.denied = [](const QString &code) { return code == QLatin1String("OutCntrlSrok"); };
    // An empty login stands for nobody answering, which lets the benchmark run without a person at
    // the screen.
    s.askSupervisor = [] { return std::optional<tvrx::TSupervisorLogin>(); };
    tvrx::TDebtCheck check(s);
    tvrx::TDebtCheckPage page;
    page.orgCode = QStringLiteral("DEBT");
    page.recipient = QStringLiteral("Должник");
    // Adds up what the check returns over the runs; printing it shows whether the hold answered as
    // the data intends.
    int held = 0;
    // Times the check and the save together, while the second figure times the save alone. Their
    // ratio is therefore the whole price of the hold: 11.5 ms against 10 ms prints 1.15, and 13 ms
    // against 10 ms prints 1.30 with the remark.
    const double on = bench::BestSeconds([&] {
        held += check.CheckDebtLimits(page);
        bench::saveDocument(db, lines);
    }, 20);
    const double off = bench::BestSeconds([&] { bench::saveDocument(db, lines); }, 20);
    std::printf("%-10s 20-line invoice  hold on %7.2f ms  off %7.2f ms  ratio %.2f%s  (held %d)\n", engine, on * 1000,
                off * 1000, on / off, on / off <= 1.2 ? "" : "  (above the aim)", held);
    // Shows this engine's line at once, before the next engine's long fill begins.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    for (const mrl::db::Engine engine : {mrl::db::Engine::SQLite, mrl::db::Engine::PostgreSQL}) {
        mrl::dbtest::ScratchDatabase scratch(engine);
        // An engine that cannot be reached is passed over and the program still returns 0, so a
        // missing PostgreSQL line is not an error.
        if (!scratch.isAvailable())
            continue;
        schema::CreateCompanyDatabase(scratch.db(), schema::CompanySchemaFolder());
        run(engine == mrl::db::Engine::SQLite ? "SQLite" : "PostgreSQL", scratch.db());
    }
    return 0;
}
