// The settlement history window's load (the procedure's rows folded,
// sorted and given running balances in the display table) of a
// counterparty with 2,500 invoices of two lines and 2,500 payments, among
// 50,000 documents of other counterparties, beside the bare SELECT of the
// same lines and payments on the same connection. SQLite, and PostgreSQL
// when MAREL_TEST_PG_* name a server.

#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/dialogs/model/DebtHistory.h"

#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kDebtorDocuments = 2500;
constexpr int kDebtorPayments = 2500;
// Added to the debtor's 2,500 this makes 52,500 documents and, at two lines each, 105,000 lines,
// of which the history should pick out only 5,000.
constexpr int kOtherDocuments = 50000;

// The order matters: documents go in before lines, because the line insert joins to them for type
// and counterparty. The warehouse and partner rows are written ahead of the transaction, and the
// days are spread only after it commits.
void fill(mrl::db::Database db)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    db.exec("INSERT INTO _PARTNER (N_USER, NAME_USER, DOLG, DOLGVALUT, VALUTA) VALUES ('DEBT', 'Должник', 1000, 0, 'USD')");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // The debtor's documents first, every tenth in dollars, every 25th a receipt.
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :docs)"
            " INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, ID_SCLAD, DATE_P_POR, N_PLAT_POR, BRIEFORG, ORGANIZNKL,"
            " STND_UCHET, OTMETKA, VID_DOC, OSNOVANIE)"
            " SELECT I, CASE WHEN I % 25 = 0 THEN 'П' ELSE 'Р' END, 1, :date, I,"
            " CASE WHEN I <= :debtor THEN 'DEBT' ELSE 'O' || CAST(I % 1000 AS VARCHAR(8)) END, 'Покупатель',"
            " :no, :no, 'ОПТ', 'Поставка' FROM N",
            {{"docs", kDebtorDocuments + kOtherDocuments}, {"debtor", kDebtorDocuments}, {"date", QDate(2021, 1, 1)},
             {"no", false}});
    db.exec("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < :lines - 1)"
            " INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM, ORG_PREDM,"
            " KOLC_PREDM, SUM_PREDM, SUM_VALUT, COD_VALUT, SUM_ROZN, STND_UCHET)"
            " SELECT N.I / 2 + 1, N.I % 2 + 1, 'G1', 1, D.TYPE_DOC, :date, D.BRIEFORG, 1, 100 + N.I % 7,"
            " CASE WHEN (N.I / 2 + 1) % 10 = 0 THEN 1.5 ELSE 0 END,"
            " CASE WHEN (N.I / 2 + 1) % 10 = 0 THEN 'USD' ELSE 'RUB' END, 110, :no"
            " FROM N JOIN SCL_NAKL D ON D.UNICUM_NUM = N.I / 2 + 1",
            {{"lines", 2 * (kDebtorDocuments + kOtherDocuments)}, {"date", QDate(2021, 1, 1)}, {"no", false}});
    // All payments belong to the debtor. Each is 180, less than the 200 or more that any
    // document's two lines come to, so sums do not simply cancel out. Every tenth one is in USD
    // for 3, the same as two lines of 1.5.
    db.exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :pays)"
            " INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE, OTMETKA,"
            " ORG_PREDM, DATE_P_POR, SUM_POR, SUMVAL_POR, COD_VALUT, ID_SCLAD, OSNOVANIE)"
            " SELECT I, I, :yes, CASE WHEN I % 2 = 0 THEN :yes ELSE :no END, :yes, :yes, :yes, :no, 'DEBT', :date, 180,"
            " CASE WHEN I % 10 = 0 THEN 3 ELSE 0 END, CASE WHEN I % 10 = 0 THEN 'USD' ELSE 'RUB' END, 1, 'Оплата' FROM N",
            {{"pays", kDebtorPayments}, {"date", QDate(2021, 1, 2)}, {"yes", true}, {"no", false}});
    tx.commit();
    // Up to here all documents share one day and all payments another, which would leave the sort
    // by date almost nothing to do.
    bench::SpreadDocumentDays(db, QDate(2021, 1, 1), 1800, QStringLiteral("UNICUM_PLT + 3"));
}

// Measures the window's load first and the bare reads second, on one filled database. The rows are
// not changed between the two, so both see the same history.
void run(const char *engine, mrl::db::Database db)
{
    fill(db);
    tvrx::TDebtHistoryContext context;
    tvrx::TDebtHistoryArgs args;
    args.name = QStringLiteral("Должник");
    args.orgCode = QStringLiteral("DEBT");
    int shown = 0;
    // A new table is built in every run, so its construction and release are part of the time and
    // no run can profit from rows loaded by the one before.
    const double window = bench::BestSeconds([&] {
        tvrx::TDebtHistoryTable t;
        t.Load(db, args, context);
        // Kept from the last run for the report; the data does not change, so each run should show
        // the same number.
        shown = t.display().recordCount();
    });
    int rows = 0;
    const mrl::db::Params org{{QStringLiteral("org"), args.orgCode}};
    // Reads the debtor's 5,000 lines with their documents and then the 2,500 payments, 7,500
    // records in all, with no folding, sorting or balances. What the window takes beyond this is
    // the cost of that work.
    const double bare = bench::BestSeconds([&] {
        rows = bench::ReadToEnd(db,
                                QStringLiteral("SELECT M.UNICUM_NUM, M.DATE_PREDM, M.TYPDOCM_PR, M.COD_VALUT, M.SUM_PREDM,"
                                               " M.SUM_VALUT, M.SUM_ROZN, N.N_PLAT_POR, N.OSNOVANIE, N.VID_DOC FROM SCL_MOVE M"
                                               " JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM WHERE M.ORG_PREDM = :org"),
                                org)
               + bench::ReadToEnd(db,
                                  QStringLiteral("SELECT P.UNICUM_PLT, P.DATE_P_POR, P.TYPE_POR, P.COD_VALUT, P.SUM_POR,"
                                                 " P.SUMVAL_POR, P.NOT_NAL, P.N_PLAT_POR, P.OSNOVANIE, P.VID_DOC FROM SCL_PLAT P"
                                                 " WHERE P.ORG_PREDM = :org"),
                                  org);
    });
    // The two counts need not agree: the first is of rows after folding, the second of raw
    // records.
    std::printf("%-10s history of %d rows (%d lines and payments read bare)\n", engine, shown, rows);
    // The shown rows, not the records read, are passed as the row count, and 2.0 is the aim for
    // the ratio.
    bench::ReportAgainstBare("history", window, bare, shown, 2.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    // The third argument is of no use here, so it is left unnamed.
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { run(engine, db); });
    return 0;
}
