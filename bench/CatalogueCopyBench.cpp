// bench_catalogue_copy: copying a call place's report menu in the catalogue
// editor ("Копировать меню").
//
// A menu of 2,000 items on five levels (5, 20, 75, 400 and 1,500 items,
// the last level report items) with 500 denials, written straight into a
// SQLite file in a temporary folder, and into a PostgreSQL database when
// MAREL_TEST_PG_* name a server. Timed, best of five runs, on one
// connection:
//
//   Copy: MRL_FR_MENU_COPY of the menu into an empty call place;
//   Bare: prepared inserts of the same 2,000 items and 500 denials in one
//         transaction.
//
// The copies are removed between runs, untimed. The aim is at most 3 times
// the bare inserts.

#include "bench/BenchEngines.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "server/ProcedureRegistry.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLevels[] = {5, 20, 75, 400, 1500};
constexpr int kDenials = 500;
constexpr double kAim = 3.0;

struct BenchItem {
    int id;
    QVariant parent;
    QVariant report;
    int order;
};

std::vector<BenchItem> menuItems()
{
    std::vector<BenchItem> items;
    int id = 0;
    int levelStart = 0, levelSize = 0;
    for (std::size_t level = 0; level < std::size(kLevels); ++level) {
        std::vector<int> orders(std::size_t(levelSize + 1), 0);
        const int start = int(items.size());
        for (int i = 0; i < kLevels[level]; ++i) {
            const int parentIndex = levelSize > 0 ? levelStart + i % levelSize : -1;
            const QVariant parent = parentIndex >= 0 ? QVariant(items[std::size_t(parentIndex)].id) : QVariant();
            const int order = ++orders[std::size_t(parentIndex >= 0 ? i % levelSize : 0)];
            const bool leaf = level + 1 == std::size(kLevels);
            items.push_back({++id, parent, leaf ? QVariant(1) : QVariant(), order});
        }
        levelStart = start;
        levelSize = kLevels[level];
    }
    return items;
}

void insertItems(mrl::db::Database db, const std::vector<BenchItem> &items, int place, int idOffset)
{
    mrl::db::Query menu(db);
    menu.prepare(QStringLiteral("INSERT INTO FR_MENU (IDITEM, NMITEM, IDREPORT, IDPLACE, IDUPITEM, NUMORD)"
                                " VALUES (:id, :n, :r, :p, :u, :o)"));
    for (const BenchItem &i : items) {
        menu.bindAll({{"id", i.id + idOffset}, {"n", QStringLiteral("Пункт %1").arg(i.id)}, {"r", i.report}, {"p", place},
                      {"u", i.parent.isNull() ? QVariant() : QVariant(i.parent.toInt() + idOffset)}, {"o", i.order}});
        menu.exec();
    }
    mrl::db::Query deny(db);
    deny.prepare(QStringLiteral("INSERT INTO FR_DENIED (IDITEM, GROUP_ID) VALUES (:i, :g)"));
    for (int d = 0; d < kDenials; ++d) {
        deny.bindAll({{"i", items[std::size_t(d % 100) * 7].id + idOffset}, {"g", 1 + d / 100}});
        deny.exec();
    }
}

void removePlace(mrl::db::Database db, int place)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    db.exec(QStringLiteral("DELETE FROM FR_DENIED WHERE IDITEM IN (SELECT IDITEM FROM FR_MENU WHERE IDPLACE = :p)"),
            {{"p", place}});
    db.exec(QStringLiteral("DELETE FROM FR_MENU WHERE IDPLACE = :p"), {{"p", place}});
    tx.commit();
}

// The best of five runs of Step, each after an untimed Reset.
double catalogueBest(const std::function<void()> &reset, const std::function<void()> &step)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        reset();
        best = std::min(best, bench::BestSeconds(step, 1));
    }
    return best;
}

void runEngine(mrl::db::Database db, const char *engine)
{
    std::fprintf(stderr, "filling %s...\n", engine);
    const std::vector<BenchItem> items = menuItems();
    {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        for (int place : {1, 2, 3})
            db.exec(QStringLiteral("INSERT INTO FR_CALLPLACE (IDPLACE, NMPLACE) VALUES (:p, :n)"),
                    {{"p", place}, {"n", QStringLiteral("Место %1").arg(place)}});
        db.exec(QStringLiteral("INSERT INTO FR_REPORTS (IDREPORT, NMREPORT) VALUES (1, 'Отчет')"));
        insertItems(db, items, 1, 0);
        tx.commit();
    }
    db.exec(QStringLiteral("ANALYZE"));
    int copied = 0;
    const double copy = catalogueBest([&] { removePlace(db, 2); }, [&] {
        copied = mrl::db::callProcedure(db, QStringLiteral("MRL_FR_MENU_COPY"), {{"source", 1}, {"place", 2}})
                     .output(QStringLiteral("copied"))
                     .toInt();
    });
    const double bare = catalogueBest([&] { removePlace(db, 3); }, [&] {
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        insertItems(db, items, 3, 1000000);
        tx.commit();
    });
    const int denied = db.scalar(QStringLiteral("SELECT COUNT(*) FROM FR_DENIED D JOIN FR_MENU M ON M.IDITEM = D.IDITEM"
                                                " WHERE M.IDPLACE = 2"))
                           .toInt();
    std::printf("%-10s %5d items %4d denials  copy %8.1f ms  bare inserts %8.1f ms  ratio %.2f  %s\n", engine, copied,
                denied, copy * 1000, bare * 1000, copy / bare, copy / bare <= kAim ? "within 3x" : "NOT within 3x");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    srv::installProcedures();
    try {
        bench::RunOnBothEngines([](mrl::db::Database db, const char *engine, bool) { runEngine(db, engine); });
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_catalogue_copy: %s\n", e.what());
        return 1;
    }
    return 0;
}
