// A year's storage bill of 1,000 lots: 500 depositors with a main and a
// second lot each, weekly acceptances, returns every other week, monthly
// warehouse works and a tariff change on the 15th of every quarter's
// middle month, billed on 31.12 without an earlier act. Beside it the bare
// SQL of the same day-by-day sums: each depositor's movements grouped by
// day and kind, and his tariff rows. SQLite, and PostgreSQL when
// MAREL_TEST_PG_* name a server (--transport=procd: the tariffs through the
// procedure server). Aim: within 3x.

#include "bench/BenchCompany.h"
#include "bench/BenchEngines.h"
#include "server/ProcedureRegistry.h"
#include "stockmini/model/StorageCharge.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kDepositors = 500;
// The last week can reach past the act: its day is 357 + i % 7 days after 1 January, so with i % 7
// = 6 the return two days later falls on 1 January 2026. The :after bound in run keeps such rows
// out of the bare sums.
constexpr int kWeeks = 52;
const QDate kYear(2025, 1, 1);
const QDate kAct(2025, 12, 31);

// Pads to four digits: 7 gives D0007. fill and run both build the code here, so the queries find
// what was inserted. It also names the main lot; the second lot adds /2.
QString depositor(int i)
{
    return QStringLiteral("D%1").arg(i, 4, 10, QLatin1Char('0'));
}

void fill(mrl::db::Database db)
{
    const QString unit = stockmini::StorageUnitArticle();
    db.exec("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Склад ответственного хранения')");
    // One transaction around 45,500 documents and 91,000 lines; a commit per insert would make the
    // filling far slower.
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR) VALUES (:a, 1, 'Хранение', 'ХРАНЕНИЕ')",
            {{"a", unit}});
    db.exec("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2, VALT_PRICE,"
            " COEF_PRICE, CONTRACT) VALUES (:a, 1, '', :d, 3.5, 1.25, 2, 1, 'тн')",
            {{"a", unit}, {"d", kYear}});
    mrl::db::Query price(db, "INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, N_USER, DATE_PRICE, RUB_PRICE, RUB_PRICE2,"
                             " VALT_PRICE, COEF_PRICE, CONTRACT) VALUES (:a, 1, :o, :d, :p, 1.5, 3, 1.1, 'паллет')");
    mrl::db::Query head(db, "INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, BRIEFORG, ID_SCLAD, DATE_P_POR)"
                            " VALUES (:u, :k, :o, 1, :d)");
    mrl::db::Query line(db, "INSERT INTO SCL_MOVE (UNICUM_NUM, NUM_PREDMT, NAME_PREDM, ID_SCLAD, TYPDOCM_PR, DATE_PREDM,"
                            " ORG_PREDM, KOLC_PREDM, PARTIA) VALUES (:u, :n, :a, 1, :t, :d, :o, :q, :l)");
    int id = 0;
    // Writes a header and its two lines under one new number. The main lot gets q and the second
    // lot half of it, so 12 becomes 12 and 6. kind goes into the header and dir into the lines,
    // because for Б the kind alone does not tell the direction.
    const auto document = [&](const QString &kind, const QString &org, const QDate &day, const QString &dir, double q) {
        head.bindAll({{"u", ++id}, {"k", kind}, {"o", org}, {"d", day}});
        head.exec();
        for (int n = 0; n < 2; ++n) {
            line.bindAll({{"u", id}, {"n", n + 1}, {"a", unit}, {"t", dir}, {"d", day}, {"o", org},
                          {"q", n == 0 ? q : q / 2}, {"l", n == 0 ? org : org + QStringLiteral("/2")}});
            line.exec();
        }
    };
    for (int i = 0; i < kDepositors; ++i) {
        const QString org = depositor(i);
        for (int month : {2, 5, 8, 11}) {
            // Depositor 8 in May: 3.0 + 1.25 + 1 = 5.25.
            price.bindAll({{"a", unit}, {"o", org}, {"d", QDate(2025, month, 15)}, {"p", 3.0 + month * 0.25 + i % 7}});
            price.exec();
        }
        for (int week = 0; week < kWeeks; ++week) {
            // Spreads the depositors over the days of the week: depositor 9 in week 3 gets 21 + 2
            // days after 1 January, the 24th.
            const QDate day = kYear.addDays(week * 7 + i % 7);
            // At least 10 comes in weekly against 6 out every second week, so the balances stay
            // above zero.
            document(QStringLiteral("П"), org, day, QStringLiteral("П"), 10 + i % 5);
            if (week % 2 == 1)
                document(QStringLiteral("Р"), org, day.addDays(2), QStringLiteral("Р"), 6);
            // Weeks count from 0: week 3 brings 2 in, week 7 takes 2 out, and so on in turn.
            if (week % 4 == 3)
                document(QStringLiteral("Б"), org, day.addDays(3), week % 8 == 3 ? QStringLiteral("П") : QStringLiteral("Р"), 2);
        }
    }
    tx.commit();
    // Run after the commit, so that the planner's statistics cover the rows just written.
    db.exec("ANALYZE");
}

void run(const char *engine, mrl::db::Database db)
{
    fill(db);
    qsizetype lines = 0;
    const double bill = bench::BestSeconds([&] {
        // The step is timed more than once; without the reset the count would add up over the
        // runs.
        lines = 0;
        for (int i = 0; i < kDepositors; ++i)
            lines += stockmini::ComputeStorageCharge(db, {depositor(i), 1, kAct}).storage.size();
    }, 3);
    // The bare reads of the same sums.
    const QString day = db.dialect().dateOnly(QStringLiteral("N.DATE_P_POR"));
    // Keeps the fetched values in use; this mix of quantities and prices has no meaning and is
    // printed only as 1 or 0.
    double sink = 0;
    const double bare = bench::BestSeconds([&] {
        for (int i = 0; i < kDepositors; ++i) {
            const QString org = depositor(i);
            mrl::db::Query q(db, QStringLiteral("SELECT M.PARTIA, %1, N.TYPE_DOC, M.TYPDOCM_PR, SUM(M.KOLC_PREDM)"
                                                " FROM SCL_MOVE M JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
                                                " WHERE M.ID_SCLAD = 1 AND N.BRIEFORG = :o AND M.NAME_PREDM = :a"
                                                " AND M.PARTIA IN (:l1, :l2) AND N.DATE_P_POR < :after"
                                                " GROUP BY M.PARTIA, %1, N.TYPE_DOC, M.TYPDOCM_PR")
                                     .arg(day));
            q.bindAll({{"o", org}, {"a", stockmini::StorageUnitArticle()}, {"l1", org},
                       {"l2", org + QStringLiteral("/2")}, {"after", kAct.addDays(1)}});
            q.exec();
            while (q.next())
                sink += q.value(4).toDouble();
            mrl::db::Query t(db, "SELECT RUB_PRICE, RUB_PRICE2, VALT_PRICE, COEF_PRICE, DATE_PRICE FROM SCL_PRIC"
                                 " WHERE COD_ARTIC = :a AND ID_SCLAD = 1 AND (N_USER = :o OR N_USER = '')");
            t.bindAll({{"a", stockmini::StorageUnitArticle()}, {"o", org}});
            t.exec();
            while (t.next())
                sink += t.value(0).toDouble();
        }
    }, 3);
    std::printf("%-10s year's bill of %d lots: %lld lines  bill %8.1f ms  bare %8.1f ms  ratio %.2f%s  (%g)\n", engine,
                kDepositors * 2, static_cast<long long>(lines), bill * 1000, bare * 1000, bill / bare,
                bill / bare <= 3 ? "" : "  (above the aim)", sink > 0 ? 1.0 : 0.0);
    // Shows an engine's line at once even through a pipe, before another engine's long filling.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A refused option ends the program with code 2 before anything is filled.
    if (!bench::TakeTransportOption(argc, argv))
        return 2;
    srv::installProcedures();
    bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { run(engine, db); });
    return 0;
}
