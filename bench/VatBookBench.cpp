// bench_vat_book: the sales book by shipment over a year of invoices.
//
// The movement company of the journal benchmarks shaped as a year of
// outgoing invoices of ten lines (1,000,000 lines, 100,000 invoices by
// default, --rows=N for another count) with tax-invoice numbers and dates,
// the buyer's requisites, lines at 20 %, 10 % and 0 %, and every fourth
// invoice paid whole by a cash receipt five days later, on SQLite in a
// temporary file and, when MAREL_TEST_PG_HOST, _PORT, _USER and _PASSWORD
// name a server, on PostgreSQL. Timed, best of five runs, on the same
// connection, for the whole year:
//
//   Book: the sales book by shipment, its rows and totals;
//   Bare: the invoices' lines grouped by invoice and rate class, the eight
//         amounts summed by the server, read to their end.
//
// The two totals must agree. The aim is the book within 2 times the bare
// grouping. --dump=FILE writes the book's rows to FILE.<engine>, every
// figure to its last digit, for comparing two builds. --transport=procd
// asks PostgreSQL's procedures of marel_procd, as a company server does.

#include "bench/BenchArgs.h"
#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMovementLines.h"
#include "platform/db/Db.h"
#include "server/ProcedureRegistry.h"
#include "tvrx_cs/reports/vatbook/model/VatBook.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr int DefaultLines = 1000000;

void dumpRows(const tvrx::TVatBook &book, const QByteArray &path, const char *engine)
{
    QFile out(QString::fromLocal8Bit(path + '.' + engine));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const tvrx::TVatBookRow &r : book.rows) {
        QByteArray line = QStringList{QString::number(int(r.kind)), QString::number(r.nnpp), r.invoiceDate.toString(Qt::ISODate),
                                      r.invoiceNumber, r.receivedDate.toString(Qt::ISODate),
                                      r.paymentDate.toString(Qt::ISODate), r.postedDate.toString(Qt::ISODate),
                                      r.organisation, r.inn, r.kpp, r.customs, r.sortDate.toString(Qt::ISODate),
                                      QString::number(r.serial), QString::number(r.sys1)}
                              .join(QLatin1Char('|'))
                              .toUtf8();
        for (double a : r.amounts)
            line += '|' + QByteArray::number(a, 'g', 17);
        line += '|' + QByteArray::number(r.sum, 'g', 17) + '|' + QByteArray::number(r.nn, 'g', 17);
        out.write(line + '\n');
    }
}

void runVatBook(mrl::db::Database &db, const char *engine, int lineCount, const QByteArray &dump)
{
    const QDate start(2026, 1, 1);
    bench::TMovementShape shape;
    shape.linesPerDocument = 10;
    shape.kinds = {"Р"};
    bench::FillMovementLines(db, engine, lineCount, start, shape);
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET NUMSCHETPL = CAST(UNICUM_NUM AS VARCHAR(12)), SCH_DATE = DATE_P_POR"));
        // Lines by their number: 20 %, 10 % or no VAT, the VAT inside the sum.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET NALOGMONEY = CASE NUM_PREDMT % 3 WHEN 0 THEN SUM_PREDM * 20 / 120"
                               " WHEN 1 THEN SUM_PREDM * 10 / 110 ELSE 0 END, NAL_PR_RUB = 0"));
        // The invoice's sum is its lines'.
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET SUM_POR = (SELECT SUM(m.SUM_PREDM) FROM SCL_MOVE m"
                               " WHERE m.UNICUM_NUM = SCL_NAKL.UNICUM_NUM)"));
        db.exec(QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, L_INN_POR, L_KPP, C_INN_POR, C_KPP)"
                               " SELECT UNICUM_NUM, '3906000001', '390601001', '7701' || CAST(UNICUM_NUM % 500 + 100000 AS VARCHAR(6)),"
                               " '770101001' FROM SCL_NAKL"));
        // Every fourth invoice paid whole five days later, line by line.
        mrl::db::Query pay(db, QStringLiteral(
            "INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, VALUTROUBL, STND_UCHET, UCHET_MOVE,"
            " OTMETKA, SUM_POR, NOTOVAROST, NALOG_POR, NALOGPRCNT, ID_SCLAD, ORG_PREDM, L_NAME_POR)"
            " SELECT d.UNICUM_NUM, d.UNICUM_NUM, %1, :t, :f, :f, :t, :t, :f, d.SUM_POR, 0,"
            " (SELECT SUM(m.NALOGMONEY) FROM SCL_MOVE m WHERE m.UNICUM_NUM = d.UNICUM_NUM), 20, d.ID_SCLAD, d.BRIEFORG,"
            " d.ORGANIZNKL FROM SCL_NAKL d WHERE d.UNICUM_NUM % 4 = 0")
                                   .arg(db.dialect().addDays(QStringLiteral("d.DATE_P_POR"), QStringLiteral("5"), false)));
        pay.bind(QStringLiteral("t"), true);
        pay.bind(QStringLiteral("f"), false);
        pay.exec();
        mrl::db::Query lines(db, QStringLiteral(
            "INSERT INTO SCL_PMOV (RECNO, UNICUM_PLT, UNICUM_NUM, NAME_PREDM, ID_SCLAD, KOLC_PREDM, SUM_PREDM, NALOGMONEY,"
            " NAL_PR_RUB, STND_UCHET, DATE_PREDM, TYPDOCM_PR, RECNO_MOVE)"
            " SELECT m.RECNO, m.UNICUM_NUM, m.UNICUM_NUM, m.NAME_PREDM, m.ID_SCLAD, m.KOLC_PREDM, m.SUM_PREDM, m.NALOGMONEY,"
            " 0, :t, m.DATE_PREDM, m.TYPDOCM_PR, m.RECNO FROM SCL_MOVE m WHERE m.UNICUM_NUM % 4 = 0"));
        lines.bind(QStringLiteral("t"), true);
        lines.exec();
        mrl::db::Query paid(db, QStringLiteral("UPDATE SCL_NAKL SET OPLATA_SCH = :t WHERE UNICUM_NUM % 4 = 0"));
        paid.bind(QStringLiteral("t"), true);
        paid.exec();
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM WHERE UNICUM_NUM % 4 = 0"));
        tx.commit();
    }
    if (db.engine() == mrl::db::Engine::PostgreSQL)
        db.exec(QStringLiteral("ANALYZE"));

    tvrx::TVatBookInputs in;
    in.dateFilter = true;
    in.from = start;
    in.to = QDate(2026, 12, 31);
    tvrx::TVatBookSettings settings;
    tvrx::TVatBook book;
    const double report = bench::BestSeconds([&] { book = tvrx::BuildSalesBook(db, in, settings, false); });

    double bareSum = 0, bareVat = 0;
    int groups = 0;
    const double bare = bench::BestSeconds([&] {
        mrl::db::Query q(db, QStringLiteral(
            "SELECT UNICUM_NUM, c, SUM(v), SUM(o) FROM (SELECT m.UNICUM_NUM, ABS(COALESCE(m.NALOGMONEY, 0)) AS v,"
            " ABS(COALESCE(m.SUM_PREDM, 0)) - ABS(COALESCE(m.NAL_PR_RUB, 0)) AS o,"
            " CASE WHEN ABS(COALESCE(m.NALOGMONEY, 0)) < 0.0001 THEN 0"
            " WHEN ABS(COALESCE(m.NALOGMONEY, 0)) / ABS(m.SUM_PREDM) > 0.16 THEN 20"
            " WHEN ABS(COALESCE(m.NALOGMONEY, 0)) / ABS(m.SUM_PREDM) > 0.12 THEN 18 ELSE 10 END AS c"
            " FROM SCL_MOVE m JOIN SCL_NAKL d ON d.UNICUM_NUM = m.UNICUM_NUM"
            " WHERE d.TYPE_DOC = :r AND d.DATE_P_POR >= :b AND d.DATE_P_POR < :e) x GROUP BY UNICUM_NUM, c"));
        q.bind(QStringLiteral("r"), QStringLiteral("Р"));
        q.bind(QStringLiteral("b"), QDateTime(in.from, QTime(0, 0)));
        q.bind(QStringLiteral("e"), QDateTime(in.to.addDays(1), QTime(0, 0)));
        q.exec();
        groups = 0;
        bareSum = bareVat = 0;
        while (q.next()) {
            ++groups;
            bareVat += q.value(2).toDouble();
            bareSum += q.value(3).toDouble();
        }
    });
    const double bookVat = book.totals.amounts[tvrx::VbNds20] + book.totals.amounts[tvrx::VbNds10]
                           + book.totals.amounts[tvrx::VbNds18];
    std::printf("%s (%d invoice and rate groups; sum %.2f / %.2f, VAT %.2f / %.2f)\n", engine, groups, book.totals.sum,
                bareSum, bookVat, bareVat);
    // The book rounds each invoice's amounts, the bare sum does not.
    if (std::abs(book.totals.sum - bareSum) > 0.01 || std::abs(bookVat - bareVat) > 0.01 * groups)
        std::printf("  the totals differ\n");
    bench::ReportAgainstBare("Book", report, bare, int(book.rows.size()), 2.0);
    if (!dump.isEmpty())
        dumpRows(book, dump, engine);
}

} // namespace

int main(int argc, char **argv)
{
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    const int lines = bench::RowsArgument(argc, argv, DefaultLines);
    const QByteArray dump = bench::TextArgument(argc, argv, "--dump=");
    QTemporaryDir dir;
    bench::UseTemporaryFolders(dir);
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    bench::RunOnBothEngines([lines, dump](mrl::db::Database db, const char *engine, bool) {
        runVatBook(db, engine, lines, dump);
    });
    return 0;
}
