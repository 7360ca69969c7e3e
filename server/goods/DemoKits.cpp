/*
 * Adds two goods to SCL_ARTC, then the kit lines in SCL_CMPL that use them, and last points one
 * article of the catalogue at the packaging kit. Kits have no record of their own here: lines with
 * the same NAMECOMPL in a warehouse form one kit, so the name must be spelt alike in each line.
 */
#include "server/goods/DemoKits.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"

namespace srv {

void FillDemoKits(mrl::db::Database &db, int w)
{
    // Goods of their own: the product of the recipe and the packaging box.
    const struct {
        const char *code, *name, *unit, *group, *subgroup;
        double price, cost, stock;
    } goods[] = {
        {"60001", "Подарочный набор «Сладкий»", "шт", "Продукты питания", "Кондитерские изделия", 990.00, 700.00, 4},
        {"70001", "Коробка подарочная", "шт", "Продукты питания", "Кондитерские изделия", 45.00, 30.00, 400},
    };
    // The same quantity goes into all three stock columns, 4 in each for the gift set, so the
    // goods start with their opening and current figures equal.
    for (const auto &g : goods)
        InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                      {{"COD_ARTIC", QString::fromUtf8(g.code)},
                       {"ID_SCLAD", w},
                       {"NAME_ARTIC", QString::fromUtf8(g.name)},
                       {"EDIN_IZMER", QString::fromUtf8(g.unit)},
                       {"NGROUP_TVR", QString::fromUtf8(g.group)},
                       {"NGROUP_TV2", QString::fromUtf8(g.subgroup)},
                       {"NACH_KOLCH", g.stock},
                       {"KON_KOLCH", g.stock},
                       {"REZ_KOLCH", g.stock},
                       {"CENA_ARTIC", g.price},
                       {"CENA_BZNAL", g.price},
                       {"UCHET_CENA", g.cost},
                       {"TIP_TOVR", QStringLiteral("ТОВАР")},
                       {"PRICE_LIST", true}});

    // In the recipe the sign tells the two sides apart: one 60001 is produced (1) from two of
    // 10201 (-2) and five of 10202 (-5). The lines of the plain kit are all positive.
    const struct {
        const char *kit, *article;
        double qty;
    } rows[] = {
        {"Набор школьника", "40002", 3},
        {"Набор школьника", "40101", 2},
        {"Набор школьника", "40102", 1},
        // Named after its product, as recipes are.
        {"Подарочный набор «Сладкий»", "60001", 1},
        {"Подарочный набор «Сладкий»", "10201", -2},
        {"Подарочный набор «Сладкий»", "10202", -5},
        {"Упаковка$", "70001", 1},
    };
    for (const auto &r : rows)
        InsertDemoRow(db, QStringLiteral("SCL_CMPL"),
                      {{"NAMECOMPL", QString::fromUtf8(r.kit)},
                       {"ARTICTOVAR", QString::fromUtf8(r.article)},
                       {"KOLCHTOVAR", r.qty},
                       {"ID_SCLAD", w}});
    // The value must match the kit's NAMECOMPL, "$" included. Being an UPDATE, it changes nothing
    // if article 10203 is not in this warehouse yet.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET DOP3_ARTIC = :k WHERE COD_ARTIC = :a AND ID_SCLAD = :w"),
            {{"k", QStringLiteral("Упаковка$")}, {"a", QStringLiteral("10203")}, {"w", w}});
}

} // namespace srv
