// The orders catalogue's product list of a top group with its subgroups:
// 100,000 products under 2,020 groups three deep (a top group holds a
// twentieth of them), opened through the catalogue's data module, beside
// the bare SQL of those rows on the same connection. Then the supplier
// price list of all products ordered by article: its first page with
// "SCR" (read on a second connection) beside the whole list read as
// without it, each with the memory the process grew by at its peak.
//
//   bench_orders_catalogue [--rows=N]   (N products, 100,000 unless given; SQLite,
//                                        then PostgreSQL when MAREL_TEST_PG_* are set)

#include "bench/BenchArgs.h"
#include "bench/BenchEngines.h"
#include "bench/BenchMemory.h"

#include "client/ProductCatalog.h"
#include "client/ProductGroups.h"
#include "client/ForeignPrice.h"

#include "platform/db/Query.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kTop = 20, kSecond = 10, kThird = 9;
int g_products = 100000;

void fill(mrl::db::Database db)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    QList<int> leaves;
    const auto add = [&](const QString &name, const QVariant &parent) {
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO crm_productgroups (pg_groupname, pg_parent) VALUES (:n, :p)"));
        ins.returnId(QStringLiteral("pg_groupid"));
        ins.bindAll({{"n", name}, {"p", parent}});
        ins.exec();
        return ins.lastInsertId().toInt();
    };
    for (int t = 0; t < kTop; ++t) {
        const int top = add(QStringLiteral("Группа %1").arg(t), {});
        for (int s = 0; s < kSecond; ++s) {
            const int second = add(QStringLiteral("Группа %1.%2").arg(t).arg(s), top);
            for (int h = 0; h < kThird; ++h)
                leaves << add(QStringLiteral("Группа %1.%2.%3").arg(t).arg(s).arg(h), second);
        }
    }
    mrl::db::Query product(db, QStringLiteral("INSERT INTO crm_product (pr_articul, pr_name, pr_groupid, pr_weight, pr_volume)"
                                              " VALUES (:a, :n, :g, 1.5, 0.25)"));
    product.returnId(QStringLiteral("pr_id"));
    mrl::db::Query price(db, QStringLiteral("INSERT INTO crm_ourprice (OP_PR_ID, OU_PRICE, OP_PRVAL, OP_VALPRICE) VALUES (:p, :r, :v, 0)"));
    for (int i = 0; i < g_products; ++i) {
        product.bindAll({{"a", QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0'))},
                         {"n", QStringLiteral("Товар номер %1").arg(i)},
                         {"g", leaves.at(i % leaves.size())}});
        product.exec();
        price.bindAll({{"p", product.lastInsertId()}, {"r", 100 + i % 997}, {"v", false}});
        price.exec();
    }
    tx.commit();
    db.exec(QStringLiteral("ANALYZE"));
}

// The first page is measured first: the whole read's memory, once taken,
// stays with the process.
void priceList(mrl::db::Database db, const char *engine)
{
    const QString byArticle = QStringLiteral("PR_ARTICUL");
    long pagedKb = 0, wholeKb = 0;
    int pageRows = 0, wholeRows = 0;
    mrl::db::Database cursorDb = db.clone(QStringLiteral("bench_cursor"));
    const double paged = bench::BestSeconds([&] {
        const long before = bench::MemoryKb("RssAnon:");
        bench::AnonymousPeak peak;
        tvrx::TForeignPriceDM dm(db);
        dm.UseServerCursor(cursorDb);
        dm.PagedProducts()->setSortField(byArticle);
        dm.ShowGroup(tvrx::kAllProducts, false);
        pageRows = dm.PagedProducts()->rowCount();
        pagedKb = std::max(pagedKb, peak.stop() - before);
    });
    const double whole = bench::BestSeconds([&] {
        const long before = bench::MemoryKb("RssAnon:");
        bench::AnonymousPeak peak;
        tvrx::TForeignPriceDM dm(db);
        dm.ShowGroup(tvrx::kAllProducts, false);
        dm.Products().setSort({{byArticle}});
        wholeRows = dm.Products().rowCount();
        wholeKb = std::max(wholeKb, peak.stop() - before);
    });
    std::printf("%s: price list by article, first page of %d rows %8.2f ms, %ld KB; whole list of %d rows %8.2f ms, %ld KB\n",
                engine, pageRows, paged * 1000, pagedKb, wholeRows, whole * 1000, wholeKb);
    cursorDb.remove();
}

void run(mrl::db::Database db, const char *engine, bool)
{
    fill(db);
    const int top = db.scalar(QStringLiteral("SELECT MIN(pg_groupid) FROM crm_productgroups WHERE pg_parent IS NULL")).toInt();
    tvrx::TOurPriceViewDM dm(db);
    int rows = 0;
    const double window = bench::BestSeconds([&] {
        dm.OpenProducts(top, true);
        rows = dm.Products().rowCount();
    });
    int bareRows = 0;
    const double bare = bench::BestSeconds([&] { bareRows = bench::ReadToEnd(db, tvrx::ProductListSql(top, true)); });
    if (rows != bareRows)
        std::fprintf(stderr, "%s: the catalogue lists %d rows, the bare select %d\n", engine, rows, bareRows);
    std::printf("%s: ", engine);
    bench::ReportAgainstBare("top group with subgroups", window, bare, rows);
    priceList(db, engine);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_products = bench::RowsArgument(argc, argv, g_products);
    bench::RunOnBothEngines(run);
    return 0;
}
