// Table discounts of a 1,000-line invoice over 200 scale rows (group
// levels, suppliers, articles, the general scale): the server scheme
// (staging the lines and I_CALC_SKID) beside the bare inserts of the same
// staged rows and the bare reads of the scale rows, and the window's walk
// beside the bare reads alone, on the same connection. SQLite, and
// PostgreSQL when MAREL_TEST_PG_* name a server.

#include "bench/BenchEngines.h"
#include "bench/SaveCalls.h"
#include "server/ProcedureRegistry.h"
#include "server/discounts/DiscountProcedures.h"
#include "server/discounts/DiscountWalk.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Serves as the number of articles in stock and of invoice lines alike, so every article appears
// on the invoice once.
constexpr int kLines = 1000;
constexpr int kGroups = 20;
constexpr int kSuppliers = 10;
constexpr int kArticleScales = 10;

// These three remainders decide which scales can meet which article. As 20 is a multiple of 10, a
// group always goes with one supplier: G13 is found only with S3. The subgroup runs on its own
// cycle, so article 7 is G7 with T1 but article 27 is G7 with T0. Changing the counts changes how
// many lines the scales cover.
QString supplierOf(int i) { return QStringLiteral("S%1").arg(i % kSuppliers); }
QString groupOf(int i) { return QStringLiteral("G%1").arg(i % kGroups); }
QString subgroupOf(int i) { return QStringLiteral("T%1").arg(i % 3); }

void fill(mrl::db::Database db)
{
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной')");
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int i = 0; i < kLines; ++i)
        db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DOP2_ARTIC, NGROUP_TVR, NGROUP_TV2, KON_KOLCH,"
                " REZ_KOLCH) VALUES (:a, 1, :a, :p, :g, :t, 1e9, 1e9)",
                {{"a", bench::line(0, i).article}, {"p", supplierOf(i)}, {"g", groupOf(i)}, {"t", subgroupOf(i)}});
    // Writes one scale row with an empty SALER, which readScales relies on to find it, and with
    // all three UCH flags off. An empty supplier, group or subgroup leaves that level open.
    const auto skid = [&](const QString &supplier, const QString &group, const QString &sub, double summa, double skidka,
                          int rubVal) {
        db.exec("INSERT INTO SCL_SKID (SALER, POSTAV, NGROUP, NGROUP2, NGROUP3, NGROUP4, NGROUP5, NGROUP6, SUMMA, SKIDKA,"
                " RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP) VALUES ('', :p, :g, :t, '', '', '', '', :s, :d, :r, :f, :f, :f)",
                {{"p", supplier}, {"g", group}, {"t", sub}, {"s", summa}, {"d", skidka}, {"r", rubVal}, {"f", false}});
    };
    int rows = 0;
    // Steps at 0, 500, 1000, 1500 and 2000 with SKIDKA from 0 to -4. Only the subgroup g % 3 is
    // named, so about a third of each group's articles match. Every fourth group gets RUB_VAL 2.
    for (int g = 0; g < kGroups; ++g)          // 100 rows: five steps on every group at subgroup level
        for (int step = 0; step < 5; ++step, ++rows)
            skid({}, groupOf(g), subgroupOf(g), step * 500, -step, g % 4 == 0 ? 2 : 0);
    // Uses supplierOf(g) with groupOf(g), the pairing the articles themselves have; any other
    // pairing would match no line.
    for (int g = 0; g < kGroups; ++g)          // 40 rows: supplier and group
        for (int step = 0; step < 2; ++step, ++rows)
            skid(supplierOf(g), groupOf(g), {}, step * 300, -1 - step, 0);
    // Odd suppliers get -3 with RUB_VAL 1, even ones -0.5 with RUB_VAL 0, all from a sum of 0.
    for (int p = 0; p < kSuppliers; ++p, ++rows) // 20 rows: limits and supplier scales
        skid(supplierOf(p), {}, {}, 0, p % 2 ? -3 : -0.5, p % 2);
    for (int p = 0; p < kSuppliers; ++p, ++rows)
        skid(supplierOf(p), {}, {}, 1000, -4, 0);
    for (int step = 0; step < 10; ++step, ++rows) // 10 rows: the general scale
        skid({}, {}, {}, step * 2000, -0.5 * step, 0);
    // Every seventh article from 0 to 63 has its own scale, with steps at 0, 10 and 20 giving -2,
    // -3 and -4.
    for (int a = 0; a < kArticleScales; ++a)   // 30 article rows: 200 in all
        for (int step = 0; step < 3; ++step, ++rows)
            db.exec("INSERT INTO SCL_SKART (COD_ARTIC, PARTIA, SALER, SUMMA, SKIDKA, RUB_VAL, UCH_ALL, UCH_POST, UCH_GROUP)"
                    " VALUES (:a, '', '', :s, :d, 0, :f, :f, :f)",
                    {{"a", bench::line(0, a * 7).article}, {"s", step * 10}, {"d", -2 - step}, {"f", false}});
    tx.commit();
    // The count is taken as the rows are written, so a changed loop shows here if the total is no
    // longer 200.
    std::printf("scale rows: %d\n", rows);
}

// Retail sums run from 10 to 59 and start again, 34,500 over the thousand lines, which is beyond
// the general scale's last step at 18,000.
QList<srv::TStagingLine> invoice()
{
    QList<srv::TStagingLine> lines;
    for (int i = 0; i < kLines; ++i) {
        srv::TStagingLine l = bench::line(i + 1, i);
        l.retailSum = 10 + i % 50;
        lines << l;
    }
    return lines;
}

// As the entry window stages its lines: the calls of INS_TMP_MOV3 in one
// batch, which is one transaction (and one round trip to a procedure server).
int stage(mrl::db::Database db, const QList<srv::TStagingLine> &lines)
{
    // The last call's output holds the number under which the lines were staged, and callers need
    // it to find them again. The list must not be empty, because back() needs a result to read.
    return mrl::db::callProcedures(db, srv::StagingCalls(lines)).back().output("unicum_num").toInt();
}

// The bare measure for reading scales: it fetches every row and takes one value, with no matching.
// Only the SCL_SKID query narrows by SALER.
void readScales(mrl::db::Database db)
{
    for (const char *sql : {"SELECT SUMMA, SKIDKA, UCH_ALL, UCH_POST, RUB_VAL, SROK, POSTAV, NGROUP, NGROUP2, NGROUP3,"
                            " NGROUP4, NGROUP5, NGROUP6 FROM SCL_SKID WHERE COALESCE(SALER, '') = ''",
                            "SELECT SUMMA, SKIDKA, UCH_ALL, UCH_POST, RUB_VAL, SROK, UCH_GROUP, COD_ARTIC FROM SCL_SKART"}) {
        mrl::db::Query q(db, QString::fromLatin1(sql));
        q.exec();
        while (q.next())
            q.value(0);
    }
}

// The bare measure for staging: one prepared INSERT bound anew for each line, in one transaction.
// The rows go under number -1, and the DELETE before the commit takes them out again so that each
// run starts alike. That DELETE is timed, as it is in the staging measure.
void insertBare(mrl::db::Database db, const QList<srv::TStagingLine> &lines)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    mrl::db::Query q(db, "INSERT INTO TMP_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, KOLC_PREDM, SUM_ROZN, NACENKA, ID_SCLAD,"
                         " TYPDOCM_PR) VALUES (-1, :n, :a, :q, :r, 0, 1, :k)");
    for (const srv::TStagingLine &l : lines) {
        q.bindAll({{"n", l.number}, {"a", l.article}, {"q", l.quantity}, {"r", l.retailSum}, {"k", l.kind}});
        q.exec();
    }
    db.exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = -1");
    tx.commit();
}

// Called once before any timing, so reading the articles is not charged to the window. The sums
// follow the same 10 to 59 pattern, dealt out in the order of article codes.
QList<srv::TDiscountLine> windowLines(mrl::db::Database db)
{
    QList<srv::TDiscountLine> lines;
    mrl::db::Query q(db, "SELECT COD_ARTIC, DOP2_ARTIC, NGROUP_TVR, NGROUP_TV2 FROM SCL_ARTC ORDER BY COD_ARTIC");
    q.exec();
    int i = 0;
    while (q.next()) {
        srv::TDiscountLine l;
        l.article = q.value(0).toString();
        l.supplier = q.value(1).toString();
        l.group = q.value(2).toString();
        l.subgroups[0] = q.value(3).toString();
        l.quantity = 1;
        l.retailSum = 10 + i++ % 50;
        lines << l;
    }
    return lines;
}

void run(const char *engine, mrl::db::Database db)
{
    fill(db);
    const QList<srv::TStagingLine> lines = invoice();
    const QList<srv::TDiscountLine> forWindow = windowLines(db);
    // Printed with the engine's name so the results can be compared by eye; value(0) gives an
    // empty code when no discounts come back.
    QString firstCode;
    const double server = bench::BestSeconds([&] {
        const QList<srv::TServerDiscount> d = srv::CalcDiscountsOnServer(db, stage(db, lines), "ORG", {}, "15.03.2026", kLines);
        firstCode = d.value(0).code;
    });
    const double window = bench::BestSeconds([&] {
        // The walk works on a fresh copy, and the scales object is new too, so every run starts
        // from undiscounted lines and none reuses scales an earlier object has read. The copy is
        // part of the time.
        QList<srv::TDiscountLine> walked = forWindow;
        srv::TDbDiscountScales scales(db);
        srv::DiscountWalk(walked, scales, {"ORG", 0, {}});
    });
    const double staging = bench::BestSeconds([&] {
        const int number = stage(db, lines);
        db.exec("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u", {{"u", number}});
    });
    const double reads = bench::BestSeconds([&] { readScales(db); });
    const double inserts = bench::BestSeconds([&] { insertBare(db, lines); });
    std::printf("%s (first line: %s)\n", engine, qPrintable(firstCode));
    // The server does both jobs, so its bare measure is the sum of both: 60 ms against 20 ms of
    // inserts and 10 ms of reads is a ratio of 2.
    bench::ReportAgainstBare("server", server, inserts + reads, kLines, 2.0);
    bench::ReportAgainstBare("window", window, reads, kLines, 2.0);
    // Where the server scheme's time goes: the staging calls, and the procedure.
    bench::ReportAgainstBare("staging", staging, inserts, kLines, 2.0);
    // Worked out and not measured: 60 ms for the server less 35 ms of staging leaves 25 ms. Both
    // are best times from separate runs, and staging includes its DELETE, so take the result as an
    // estimate.
    bench::ReportAgainstBare("procedure", server - staging, reads, kLines, 2.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { run(engine, db); });
    return 0;
}
