// A bank receipt paying one line of each of 100 invoices, saved through the
// payment procedures (staging, then INSERT_PLAT) against the bare inserts
// and updates of the same rows, and several workstations entering payments
// at once. SQLite company file in a temporary folder, PostgreSQL when the
// test server is configured.

#include "bench/BenchEngines.h"
#include "bench/SaveCalls.h"
#include "server/ProcedureRegistry.h"
#include "server/payments/PaymentProcedures.h"

#include <QCoreApplication>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Also the number of lines in the timed payment, since one line of each invoice is paid.
constexpr int kInvoices = 100;
constexpr int kLinesPerInvoice = 10;
// Each payment pays 0.001 of a unit at the invoices' price (bench::line):
// the most paid line takes 570 payments below, so every save is accepted.
constexpr double kPaid = 0.001;
constexpr double kPrice = 12.5;

// A saved invoice line as a payment needs it: record is its RECNO in SCL_MOVE, doc the UNICUM_NUM
// of its invoice.
struct GoodsLine {
    qint64 record;
    int doc;
    QString article;
};

// One payment line per goods line, paying kPaid of it.
QList<srv::TStagingLine> paymentLines(const std::vector<GoodsLine> &paid)
{
    QList<srv::TStagingLine> lines;
    for (const GoodsLine &g : paid) {
        srv::TStagingLine l;
        l.kind = srv::KindPaymentLine;
        l.number = int(lines.size()) + 1;
        l.article = g.article;
        // The paid line is named by its RECNO, carried as a double, which keeps whole numbers
        // exact up to 2^53. barePayment puts the same value into KOLTREB_PR.
        l.requested = double(g.record);
        l.quantity = kPaid;
        l.price = kPrice;
        l.sum = kPrice * kPaid;
        l.currency = QStringLiteral("RUB");
        l.warehouse = 1;
        lines << l;
    }
    return lines;
}

// The payment's result code.
int savePayment(mrl::db::Database db, const QList<srv::TStagingLine> &lines)
{
    // The first call passes 0 and a later one the number returned by the call before it, so the
    // packs of one payment stay together. INSERT_PLAT then gets the last number returned.
    int staging = 0;
    double sum = 0;
    for (const srv::TStagingLine &l : lines)
        sum += l.sum;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, "INS_TMP_MOV3", {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        staging = r.output("unicum_num").toInt();
    }
    return mrl::db::callProcedure(db, "INSERT_PLAT",
                                  {{"unicum_tmp", staging}, {"type_por", true}, {"not_nal", true}, {"sclad", 1},
                                   {"date_p_por", "20.03.2026"}, {"sum_por", sum}, {"l_name_por", "Покупатель"},
                                   {"org_predm", "ORG"}, {"stnd_uchet", true}, {"uchet_move", true},
                                   {"valutroubl", true}, {"family", "bench"}, {"corr_unicum", 0}})
        .returnValue;
}

// The rows the save writes, on the same connection and in one transaction.
void barePayment(mrl::db::Database db, const std::vector<GoodsLine> &paid, int id)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    int n = 0;
    for (const GoodsLine &g : paid)
        db.exec("INSERT INTO TMP_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, KOLC_PREDM, KOLTREB_PR, CENA_PREDM, SUM_PREDM,"
                " TYPDOCM_PR, ID_SCLAD) VALUES (:u, :n, :a, :q, :r, :p, :s, 'L', 1)",
                {{"u", id}, {"n", ++n}, {"a", g.article}, {"q", kPaid}, {"r", g.record}, {"p", kPrice},
                 {"s", kPrice * kPaid}});
    // The id is both key and payment number, so the caller must pass a new one for each run.
    db.exec("INSERT INTO SCL_PLAT (UNICUM_PLT, TYPE_POR, NOT_NAL, ID_SCLAD, DATE_P_POR, N_PLAT_POR, SUM_POR)"
            " VALUES (:u, :t, :t, 1, :d, :u, :s)",
            {{"u", id}, {"t", true}, {"d", QDate(2026, 3, 20)}, {"s", kPrice * kPaid * double(paid.size())}});
    for (const GoodsLine &g : paid) {
        db.exec("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, RECNO_MOVE, KOLC_PREDM, SUM_PREDM)"
                " VALUES (:p, :u, :a, 1, :r, :q, :s)",
                {{"p", id}, {"u", g.doc}, {"a", g.article}, {"r", g.record}, {"q", kPaid}, {"s", kPrice * kPaid}});
        // NULL plus a number stays NULL, so a line without paid sums needs the COALESCE to start
        // from 0.
        db.exec("UPDATE SCL_MOVE SET KOLC_OPL = COALESCE(KOLC_OPL, 0) + :q, SUM_OPL = COALESCE(SUM_OPL, 0) + :s"
                " WHERE RECNO = :r",
                {{"q", kPaid}, {"s", kPrice * kPaid}, {"r", g.record}});
        db.exec("UPDATE SCL_NAKL SET CHAST_OPLT = :t WHERE UNICUM_NUM = :u", {{"t", true}, {"u", g.doc}});
    }
    db.exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", id}});
    tx.commit();
}

// One object gathers the results of both engines. The counters behind count() are atomic because
// workstations may report at the same time; duplicates and mismatches are added by runOn after
// their rounds.
struct RunTotals {
    std::atomic<int> saved = 0, refused = 0;
    std::atomic<int> byCode[8] = {};
    int duplicates = 0, mismatches = 0;
    void count(int code)
    {
        (code == 0 ? saved : refused)++;
        // Keeps the index inside the array: a code of 12 is counted in slot 7.
        byCode[std::clamp(code, 0, 7)]++;
    }
};

void runOn(mrl::db::Database db, const char *engine, std::initializer_list<int> workstationCounts, RunTotals &totals)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        for (int i = 0; i < kInvoices * kLinesPerInvoice; ++i)
            db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, NACH_KOLCH, KON_KOLCH, REZ_KOLCH)"
                    " VALUES (:a, 1, :a, 1e9, 1e9, 1e9)",
                    {{"a", bench::line(0, i).article}});
        tx.commit();
    }
    // Invoice d holds goods d*10 .. d*10+9.
    std::vector<std::vector<GoodsLine>> invoices;
    for (int d = 0; d < kInvoices; ++d) {
        QList<srv::TStagingLine> lines;
        for (int i = 0; i < kLinesPerInvoice; ++i)
            lines << bench::line(i + 1, d * kLinesPerInvoice + i);
        if (bench::saveDocument(db, lines) != 0)
            throw mrl::Error(QStringLiteral("invoice refused"));
        // The invoice just saved is taken to be the one with the highest number, which holds while
        // nothing else writes invoices here.
        const int doc = db.scalar("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL").toInt();
        std::vector<GoodsLine> goods;
        // The order by line number fixes the positions in goods: the single payment takes position
        // 0, the workstations positions 1 to 9, so the two parts pay different lines.
        mrl::db::Query q(db, "SELECT RECNO, NAME_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT");
        q.bind("u", doc);
        q.exec();
        while (q.next())
            goods.push_back({q.value(0).toLongLong(), doc, q.value(1).toString()});
        invoices.push_back(goods);
    }
    // A company's tables have their statistics (autovacuum's analyze): without
    // them the lookups of a run of lines read whole tables.
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec("ANALYZE");

    std::vector<GoodsLine> firstLines;
    for (const auto &inv : invoices)
        firstLines.push_back(inv.front());
    const QList<srv::TStagingLine> lines = paymentLines(firstLines);
    // Starts high so that the deletes below can tell the bare payments by UNICUM_PLT > 999999; the
    // first run uses 1000001.
    int bareId = 1000000;
    const double save = bench::BestSeconds([&] { totals.count(savePayment(db, lines)); }, 10);
    const double bare = bench::BestSeconds([&] { barePayment(db, firstLines, ++bareId); }, 10);
    std::printf("%s\n", engine);
    bench::ReportAgainstBare("payment", save, bare, kInvoices, 3.0);
    // Undo the bare rows so that the paid sums below are the procedures' own.
    db.exec("DELETE FROM SCL_PMOV WHERE UNICUM_PLT > 999999");
    db.exec("DELETE FROM SCL_PLAT WHERE UNICUM_PLT > 999999");
    // The bare runs raised the same paid sums as the procedures, so the sums are rebuilt from the
    // payment lines that remain. A line without any gets NULL, which the last check reads as 0.
    db.exec("UPDATE SCL_MOVE SET KOLC_OPL = (SELECT SUM(P.KOLC_PREDM) FROM SCL_PMOV P WHERE P.RECNO_MOVE = SCL_MOVE.RECNO),"
            " SUM_OPL = (SELECT SUM(P.SUM_PREDM) FROM SCL_PMOV P WHERE P.RECNO_MOVE = SCL_MOVE.RECNO)");

    for (const bool same : {false, true})
        for (const int workstations : workstationCounts) {
            // With 30 payments per workstation, the most paid lines on the server are those of
            // workstation 0: 4 * 30 = 120 in the distinct rounds and (1 + 2 + 4 + 8) * 30 = 450 in
            // the shared ones, 570 in all. More rounds or payments raise that figure.
            const double rate = bench::WorkstationRate(db, workstations, 30, [&](int w) {
                // Ten lines of invoices of its own, or the same ten invoices' lines for all.
                std::vector<GoodsLine> paid;
                // Workstation 2 takes invoices 20 to 29; the remainder would wrap only from
                // workstation 10 on. The line position runs 1 to 9 and returns to 1 for i = 9.
                for (int i = 0; i < 10; ++i)
                    paid.push_back(invoices[std::size_t(same ? i : (w * 10 + i) % kInvoices)][std::size_t(1 + i % 9)]);
                // The lines are packed into the closure by value, since paid ends with this call.
                return [&totals, mine = paymentLines(paid)](mrl::db::Database conn) { totals.count(savePayment(conn, mine)); };
            });
            std::printf("%-9s invoices  %d workstations  %.1f payments/s per workstation\n", same ? "same ten" : "distinct",
                        workstations, rate);
        }

    // Counts the numbers given out more than once within a type, NOT_NAL and warehouse: three
    // payments sharing a number add 1, not 2.
    totals.duplicates += db.scalar("SELECT COUNT(*) FROM (SELECT N_PLAT_POR FROM SCL_PLAT GROUP BY TYPE_POR, NOT_NAL,"
                                   " ID_SCLAD, N_PLAT_POR HAVING COUNT(*) > 1) D")
                             .toInt();
    // The tolerance is a thousandth of one payment's 0.001, so rounding in the sums passes while a
    // single lost or doubled payment shows.
    totals.mismatches += db.scalar("SELECT COUNT(*) FROM SCL_MOVE M WHERE ABS(COALESCE(M.KOLC_OPL, 0) - COALESCE("
                                   "(SELECT SUM(P.KOLC_PREDM) FROM SCL_PMOV P WHERE P.RECNO_MOVE = M.RECNO), 0)) > 0.000001")
                             .toInt();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    srv::installProcedures();
    RunTotals totals;
    // SQLite lets one connection write at a time, so the file gets fewer rounds than the server.
    bench::RunOnBothEngines([&](mrl::db::Database db, const char *engine, bool server) {
        if (server)
            runOn(db, engine, {1, 2, 4, 8}, totals);
        else
            runOn(db, engine, {1, 4}, totals);
    });
    std::printf("saved=%d refused=%d duplicate_numbers=%d paid_mismatches=%d\n", totals.saved.load(), totals.refused.load(),
                totals.duplicates, totals.mismatches);
    // Slot 7 also holds the codes above 7.
    for (int code = 1; code < 8; ++code)
        if (totals.byCode[code])
            std::printf("refused with code %d: %d\n", code, totals.byCode[code].load());
    return 0;
}
