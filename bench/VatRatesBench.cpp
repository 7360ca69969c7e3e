// bench_vat_rates: sales and payments by VAT rate, outgoing invoices, over a
// year.
//
// 200,000 documents of five lines (1,000,000 lines; --rows=N for another
// count of lines), three of every four outgoing invoices, lines at 18 %,
// 10 % and 0 %, and every second document paid by one payment of three
// lines (300,000 payment lines), some ahead of the shipment; on SQLite in a
// temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD
// name a server, on PostgreSQL. Timed, best of five runs, on the same
// connection, for the whole year:
//
//   Report: the report's rows and its total (kind 0, no switches);
//   Bare:   the invoices' lines grouped by invoice and their payment lines
//           up to the year's end grouped by invoice, the sums and VAT summed
//           by the server, read to their end.
//
// The totals must agree. The aim is the report within 2 times the bare
// grouping. --dump=FILE writes the report's rows to FILE.<engine>, every
// figure to its last digit, for comparing two builds.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/reports/model/VatRates.h"

#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr int DefaultLines = 1000000;
constexpr int NdsLinesPerDocument = 5;

void fillVatRateYear(mrl::db::Database &db, const char *engine, int lineCount, const QDate &start)
{
    std::fprintf(stderr, "%s: filling %d lines...\n", engine, lineCount);
    const mrl::db::Dialect &d = db.dialect();
    const int documents = std::max(1, lineCount / NdsLinesPerDocument);
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("CREATE TABLE BENCH_N (I INTEGER NOT NULL)"));
    {
        mrl::db::Query n(db, QStringLiteral("INSERT INTO BENCH_N (I) VALUES (:i)"));
        for (int i = 1; i <= 1000; ++i) {
            n.bind(QStringLiteral("i"), i);
            n.exec();
        }
    }
    const QString id = QStringLiteral("((b.I - 1) * 1000 + a.I)");
    const QString f = d.boolLiteral(false), t = d.boolLiteral(true);
    db.exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, DATE_P_POR, TYPE_DOC, BRIEFORG, ORGANIZNKL,"
                           " ID_SCLAD, SUM_POR, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA)"
                           " SELECT %1, %1, %2, CASE WHEN %1 % 4 = 0 THEN 'П' ELSE 'Р' END, 'ORG', 'ООО «Покупатель»', 1,"
                           " 1500, %3, %4, %4, %4, %4, %4, %4 FROM BENCH_N a, BENCH_N b WHERE %1 <= %5")
                .arg(id, d.addDays(QStringLiteral(":start"), QStringLiteral("((%1 - 1) * 365 / %2)").arg(id).arg(documents), false), t, f)
                .arg(documents),
            {{QStringLiteral("start"), QDateTime(start, QTime(10, 0))}});
    // Lines by their number: 18 %, 10 % or no VAT, the VAT inside the sum;
    // each document's lines stored together, as its save writes them.
    db.exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                           " KOLC_PREDM, SUM_PREDM, NALOGMONEY, NAL_PR_RUB, STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH,"
                           " VOZVRAT_PR, OTMETKA)"
                           " SELECT n.UNICUM_NUM, k.I, 'A' || CAST((n.UNICUM_NUM * 7 + k.I * 131) % 20000 + 1 AS VARCHAR(10)),"
                           " 1, n.TYPE_DOC, n.DATE_P_POR, k.I, 100 * k.I,"
                           " CASE k.I % 3 WHEN 0 THEN 100 * k.I * 18 / 118.0 WHEN 1 THEN 100 * k.I * 10 / 110.0 ELSE 0 END,"
                           " 0, %1, %2, %2, %2, %2, %2 FROM SCL_NAKL n, BENCH_N k WHERE k.I <= %3"
                           " ORDER BY n.UNICUM_NUM, k.I")
                .arg(t, f)
                .arg(NdsLinesPerDocument));
    // Every second document paid by a payment of its own over its first
    // three lines, some days before or after the shipment.
    db.exec(QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, TYPE_POR, NOT_NAL, DATE_P_POR, SUM_POR, NALOG_POR,"
                           " NOTOVAROST, VALUTROUBL, L_NAME_POR, ORG_PREDM, STND_UCHET, UCHET_MOVE, OTMETKA, ID_SCLAD)"
                           " SELECT n.UNICUM_NUM, n.UNICUM_NUM, %1, %2, %3, 600, 0, 0, %2, 'ООО «Покупатель»', 'ORG', %1, %1,"
                           " %2, 1 FROM SCL_NAKL n WHERE n.UNICUM_NUM % 2 = 1")
                .arg(t, f, d.addDays(QStringLiteral("n.DATE_P_POR"), QStringLiteral("(n.UNICUM_NUM % 20 - 5)"), false)));
    db.exec(QStringLiteral("INSERT INTO SCL_PMOV (UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM,"
                           " NALOGMONEY, NAL_PR_RUB, TYPDOCM_PR, DATE_PREDM, STND_UCHET)"
                           " SELECT m.UNICUM_NUM, m.UNICUM_NUM, m.NAME_PREDM, m.ID_SCLAD, m.KOLC_PREDM, m.SUM_PREDM,"
                           " m.NALOGMONEY, 0, m.TYPDOCM_PR, m.DATE_PREDM, %1 FROM SCL_MOVE m"
                           " WHERE m.UNICUM_NUM % 2 = 1 AND m.NUM_PREDMT <= 3 ORDER BY m.UNICUM_NUM, m.NUM_PREDMT")
                .arg(f));
    db.exec(QStringLiteral("DROP TABLE BENCH_N"));
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

void dumpRows(const tvrx::TVatRateReport &report, const QByteArray &path, const char *engine)
{
    QFile out(QString::fromLocal8Bit(path + '.' + engine));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const tvrx::TVatRateRow &r : report.rows) {
        QByteArray line = QStringList{r.type_doc, r.n_plat_por.toString(), r.date_p_por.toString(), r.numschetpl,
                                      r.sch_date.toString(), r.organiznkl, r.brieforg, r.my_organiz,
                                      r.unicum_num.toString()}
                              .join(QLatin1Char('|'))
                              .toUtf8();
        for (double a : r.amounts)
            line += '|' + QByteArray::number(a, 'g', 17);
        out.write(line + '\n');
    }
}

void runVatRates(mrl::db::Database &db, const char *engine, int lineCount, const QByteArray &dump)
{
    const QDate start(2026, 1, 1);
    fillVatRateYear(db, engine, lineCount, start);

    tvrx::TFilterMenuState menu;
    tvrx::TOtborValues values;
    values.DateFrom = start;
    values.DateTo = QDate(2026, 12, 31);
    tvrx::TVatRateInputs in;
    in.documents.dialect = &db.dialect();
    in.documents.menu = &menu;
    in.documents.values = &values;
    in.documents.allWarehouses = true;
    tvrx::TVatRateReport report;
    const double reportTime = bench::BestSeconds([&] { report = tvrx::BuildVatRateReport(db, in, {}); });

    double bareSum = 0, bareVat = 0, barePaid = 0;
    int groups = 0;
    const mrl::db::Params period{{QStringLiteral("r"), QStringLiteral("Р")},
                                 {QStringLiteral("b"), QDateTime(start, QTime(0, 0))},
                                 {QStringLiteral("e"), QDateTime(values.DateTo.addDays(1), QTime(0, 0))}};
    const double bare = bench::BestSeconds([&] {
        groups = 0;
        bareSum = bareVat = barePaid = 0;
        mrl::db::Query lines(db, QStringLiteral(
            "SELECT m.UNICUM_NUM, SUM(m.SUM_PREDM), SUM(ABS(m.NALOGMONEY)) FROM SCL_MOVE m"
            " JOIN SCL_NAKL d ON d.UNICUM_NUM = m.UNICUM_NUM"
            " WHERE d.TYPE_DOC = :r AND d.DATE_P_POR >= :b AND d.DATE_P_POR < :e GROUP BY m.UNICUM_NUM"));
        lines.bindAll(period);
        lines.exec();
        while (lines.next()) {
            ++groups;
            bareSum += lines.value(1).toDouble();
            bareVat += lines.value(2).toDouble();
        }
        mrl::db::Query paid(db, QStringLiteral(
            "SELECT pm.UNICUM_NUM, SUM(pm.SUM_PREDM), SUM(ABS(pm.NALOGMONEY)) FROM SCL_PMOV pm"
            " JOIN SCL_NAKL d ON d.UNICUM_NUM = pm.UNICUM_NUM JOIN SCL_PLAT p ON p.UNICUM_PLT = pm.UNICUM_PLT"
            " WHERE d.TYPE_DOC = :r AND d.DATE_P_POR >= :b AND d.DATE_P_POR < :e AND p.DATE_P_POR < :e"
            " GROUP BY pm.UNICUM_NUM"));
        paid.bindAll(period);
        paid.exec();
        while (paid.next()) {
            barePaid += paid.value(1).toDouble();
            paid.value(2);
        }
    });
    const tvrx::TVatRateRow &total = report.rows.last();
    const double lineSum = total.amounts[tvrx::VrSum0] + total.amounts[tvrx::VrSum10] + total.amounts[tvrx::VrSum18]
        + total.amounts[tvrx::VrSum20];
    const double paidSum = total.amounts[tvrx::VrSumOplAll] + total.amounts[tvrx::VrSumPredoplAll];
    std::printf("%s (%d invoices; lines %.2f / %.2f, VAT %.2f / %.2f, paid %.2f / %.2f)\n", engine, groups, lineSum,
                bareSum, total.amounts[tvrx::VrNalAll], bareVat, paidSum, barePaid);
    if (std::abs(lineSum - bareSum) > 0.01 || std::abs(total.amounts[tvrx::VrNalAll] - bareVat) > 0.01
        || std::abs(paidSum - barePaid) > 0.01)
        std::printf("  the totals differ\n");
    bench::ReportAgainstBare("Report", reportTime, bare, int(report.rows.size()), 2.0);
    if (!dump.isEmpty())
        dumpRows(report, dump, engine);
}

} // namespace

int main(int argc, char **argv)
{
    const int lines = bench::RowsArgument(argc, argv, DefaultLines);
    const QByteArray dump = bench::TextArgument(argc, argv, "--dump=");
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    bench::RunOnBothEngines([lines, dump](mrl::db::Database db, const char *engine, bool) {
        runVatRates(db, engine, lines, dump);
    });
    return 0;
}
