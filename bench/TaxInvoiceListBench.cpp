// bench_tax_invoices: "Все счета-фактуры" on a large company.
//
// 100,000 outgoing invoices with tax invoices (every tenth with its
// requisites row) and 50,000 received payments with dated tax invoices,
// numbered with a gap every thousand, written straight into the tables of
// a SQLite file in a temporary folder, and of a PostgreSQL database when
// MAREL_TEST_PG_* name a server. Timed, best of five runs, on one
// connection:
//
//   List: the list's one query read into rows, sorted by the leading
//         number and marked (gaps, dates, kinds), as the window builds it;
//   Bare: the same SELECT with the same bound values, every column read.
//
// The aim is at most 2 times the bare SELECT.

#include "bench/BenchEngines.h"

#include "tvrx_cs/payments/model/TaxInvoiceList.h"

#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr int kInvoices = 100000, kPayments = 50000;
constexpr double kAim = 2.0;

void fill(mrl::db::Database db)
{
    db.exec(QStringLiteral("INSERT INTO SCLAD_R (ID_SCLAD, NAME_SCLAD) VALUES (1, 'Основной'), (2, 'Второй')"));
    const mrl::db::Dialect &d = db.dialect();
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    db.begin(mrl::db::TxMode::Write);
    // Numbers skip every thousandth, so the list has gaps to mark.
    db.exec(numbers.arg(kInvoices) +
                QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, N_PLAT_POR, TYPE_DOC, DATE_P_POR, SCH_DATE, ID_SCLAD,"
                               " NUMSCHETPL, NOT_NAL, SUM_POR, ORGANIZNKL, BRIEFORG, OSNOVANIE)"
                               " SELECT i, i, :k, %1, %1, 1 + i % 2, CAST(i + i / 1000 AS VARCHAR(13)), :b, i % 977,"
                               " 'Покупатель', 'ORG1', 'Договор' FROM n")
                    .arg(d.addDays(QStringLiteral(":d"), QStringLiteral("i % 365"), false)),
            {{"k", QStringLiteral("Р")}, {"b", true}, {"d", QDate(2025, 1, 1)}});
    db.exec(numbers.arg(kInvoices / 10) +
                QStringLiteral("INSERT INTO SCL_ADDN (UNICUM_NUM, L_INN_POR, L_KPP, N_PR_DOC, D_PR_DOC)"
                               " SELECT i * 10, '7701000001', '770101001', CAST(i AS VARCHAR(12)), :d FROM n"),
            {{"d", QDate(2025, 2, 1)}});
    db.exec(numbers.arg(kPayments) +
                QStringLiteral("INSERT INTO SCL_PLAT (UNICUM_PLT, N_PLAT_POR, DATE_P_POR, TYPE_POR, NOT_NAL, ID_SCLAD,"
                               " N_SF_POR, IS_NALPROD, SUM_POR, L_NAME_POR, ORG_PREDM, OSNOVANIE)"
                               " SELECT i, i, %1, :t, :b, 1 + i % 2, CAST(%2 + i AS VARCHAR(13)), 1024 * (1 + i % 5),"
                               " i % 541, 'Покупатель', 'ORG1', 'Оплата' FROM n")
                    .arg(d.addDays(QStringLiteral(":d"), QStringLiteral("i % 365"), false))
                    .arg(kInvoices + kInvoices / 1000),
            {{"t", true}, {"b", false}, {"d", QDate(2025, 1, 1)}});
    db.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

double best(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

void runEngine(mrl::db::Database db, const char *engine)
{
    std::fprintf(stderr, "filling %s...\n", engine);
    fill(db);
    tvrx::TTaxInvoiceFilter filter;
    filter.warehouseIds = {QStringLiteral("1"), QStringLiteral("2")};
    std::vector<double> list, bare;
    int rows = 0, gaps = 0;
    auto configure = [](benchmark::internal::Benchmark *b) {
        b->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(false);
    };
    auto timed = [](benchmark::State &state, std::vector<double> &out, const std::function<void()> &step) {
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            step();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            out.push_back(s);
            state.SetIterationTime(s);
        }
    };
    configure(benchmark::RegisterBenchmark((std::string(engine) + "/List").c_str(), [&](benchmark::State &state) {
        timed(state, list, [&] {
            const QList<tvrx::TTaxInvoiceRow> r = tvrx::LoadTaxInvoices(db, filter);
            rows = int(r.size());
            gaps = int(std::count_if(r.begin(), r.end(), [](const tvrx::TTaxInvoiceRow &x) { return x.gap; }));
        });
    }));
    configure(benchmark::RegisterBenchmark((std::string(engine) + "/BareSelect").c_str(), [&](benchmark::State &state) {
        timed(state, bare, [&] {
            mrl::db::Params p;
            mrl::db::Query q(db, tvrx::TaxInvoiceListSql(db.dialect(), filter, p));
            q.bindAll(p);
            q.exec();
            while (q.next())
                for (int c = 0; c < q.fieldCount(); ++c)
                    benchmark::DoNotOptimize(q.value(c));
        });
    }));
    // A reporter of its own each time: the library's default one does not
    // survive a second run in one process.
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::ClearRegisteredBenchmarks();
    const double l = best(list) * 1000, b = best(bare) * 1000;
    std::printf("%-10s %7d rows %5d gaps  list %9.1f ms  bare select %9.1f ms  ratio %.2f  %s\n", engine, rows, gaps, l,
                b, b > 0 ? l / b : 0, b > 0 && l / b <= kAim ? "within 2x" : "NOT within 2x");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { runEngine(db, engine); });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_tax_invoices: %s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
