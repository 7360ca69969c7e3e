/*
 * Builds a small production history in the order its parts depend on each other: group book
 * entries, stock rows, kit norms, assembly documents with their lines, and last a stock recount.
 * One article table feeds the groups and stock rows and supplies the unit costs that value the
 * documents. Kits and assemblies share one form of signed line, positive for what is made and
 * negative for what is used up. Kit rows are stored with that sign, while movement lines turn it
 * into a direction letter and an unsigned quantity.
 */
#include "server/goods/DemoProduction.h"

#include "server/DemoRequisites.h"
#include "server/DemoRows.h"
#include "server/MainProcedures.h"
#include "server/reports/DemoMovementReport.h"

#include "platform/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

namespace srv {

namespace {

// The two opening figures belong to different warehouses: opening to the main one, retailOpening
// to the retail one. cost also values the assembly documents, so changing it moves their sums as
// well as the stock rows.
struct ProductionDemoArticle {
    const char *code, *name, *unit, *group, *subgroup;
    double price, cost, opening, retailOpening;
};

// A null code marks an unused slot of the fixed-size arrays below; aggregate initialization leaves
// such slots zeroed, and every loop over them has to skip these.
struct ProductionDemoLine {
    const char *code;
    double qty; // positive made, negative consumed
};

} // namespace

void FillDemoProduction(mrl::db::Database &db, int mainWarehouse, int retailWarehouse, const QDate &today)
{
    // The numbers run price, cost, opening, retail opening: the table sells at 12000, costs 7000,
    // and starts with 2 in the main warehouse and none in retail.
    const ProductionDemoArticle articles[] = {
        {"ПР-СТОЛ", "Стол обеденный", "шт", DemoFinishedGoodsGroup, "Столы", 12000, 7000, 2, 0},
        {"ПР-ЩИТ", "Щит мебельный", "шт", DemoSemiFinishedGroup, "Щиты", 1500, 900, 3, 0},
        {"ПР-ДОСКА", "Доска сосновая", "шт", DemoMaterialsGroup, "Дерево", 300, 200, 40, 5},
        {"ПР-ГВОЗДЬ", "Гвоздь мебельный", "шт", DemoMaterialsGroup, "Метизы", 2, 1, 500, 0},
        {"ПР-ЛАК", "Лак мебельный, банка 1 л", "банка", DemoMaterialsGroup, "Химия", 400, 250, 6, 2},
        {"ПР-КЛЕЙ", "Клей столярный, туба", "туба", DemoMaterialsGroup, "Химия", 350, 220, 4, 0},
    };
    // Their groups and sub-groups in the group book, each once.
    QHash<QString, QVariant> groups;
    // Keys are "group" and "group/subgroup", so equal sub-group names under two groups would stay
    // apart. The hash maps each key to the gr_id of its row.
    for (const ProductionDemoArticle &a : articles) {
        const QString group = QString::fromUtf8(a.group), path = group + QLatin1Char('/') + QString::fromUtf8(a.subgroup);
        // The group has to come before its path, because the sub-group row reads the parent's id
        // from the hash. The code number is the hash size before the insert plus one: the first
        // group gets ПР01, its sub-group ПР02, and the six articles make eight rows in all. The
        // description is the part after the last slash, so a group name must not contain one.
        for (const QString &key : {group, path})
            if (!groups.contains(key))
                groups.insert(key, InsertDemoRow(db, QStringLiteral("msc_groupTvr"),
                                                 {{QStringLiteral("gr_parent_id"), key == group ? QVariant() : groups.value(group)},
                                                  {QStringLiteral("gr_descr"), key.section(QLatin1Char('/'), -1)},
                                                  {QStringLiteral("gr_code"), QStringLiteral("ПР%1").arg(groups.size() + 1, 2, 10, QLatin1Char('0'))},
                                                  {QStringLiteral("gr_active"), true}},
                                                 QStringLiteral("gr_id")));
    }
    for (const ProductionDemoArticle &a : articles)
        for (const auto &[w, opening] : {std::pair{mainWarehouse, a.opening}, std::pair{retailWarehouse, a.retailOpening}}) {
            // The main warehouse gets a row even at zero opening stock, since the kits and
            // assemblies work there. Retail gets rows just for the planks (5) and the varnish (2).
            if (w == retailWarehouse && opening == 0)
                continue;
            DemoRow row{{QStringLiteral("COD_ARTIC"), QString::fromUtf8(a.code)},
                        {QStringLiteral("ID_SCLAD"), w},
                        {QStringLiteral("NAME_ARTIC"), QString::fromUtf8(a.name)},
                        {QStringLiteral("EDIN_IZMER"), QString::fromUtf8(a.unit)},
                        {QStringLiteral("NGROUP_TVR"), QString::fromUtf8(a.group)},
                        {QStringLiteral("NGROUP_TV2"), QString::fromUtf8(a.subgroup)},
                        {QStringLiteral("TIP_TOVR"), QStringLiteral("ТОВАР")}};
            // Cost goes before price here, the reverse of their order in the article table.
            row << DemoArticleStockAndPrices(opening, a.cost, a.price, 0);
            InsertDemoRow(db, QStringLiteral("SCL_ARTC"), row);
        }
    // Quantities are per kit, so one shield takes 3 planks and 4 nails. Rows of one kit are tied
    // together by the kit's name alone, which therefore has to differ between kits.
    const struct {
        const char *kit;
        ProductionDemoLine rows[4];
    } kits[] = {
        {"Стол обеденный", {{"ПР-СТОЛ", 1}, {"ПР-ЩИТ", -2}, {"ПР-ГВОЗДЬ", -8}}},
        // A second kit of the same table adds to its norm.
        {"Стол обеденный, лакировка", {{"ПР-СТОЛ", 1}, {"ПР-ЛАК", -1}}},
        {"Щит мебельный", {{"ПР-ЩИТ", 1}, {"ПР-ДОСКА", -3}, {"ПР-ГВОЗДЬ", -4}}},
    };
    for (const auto &k : kits)
        for (const ProductionDemoLine &r : k.rows)
            if (r.code)
                InsertDemoRow(db, QStringLiteral("SCL_CMPL"),
                              {{QStringLiteral("NAMECOMPL"), QString::fromUtf8(k.kit)},
                               {QStringLiteral("ARTICTOVAR"), QString::fromUtf8(r.code)},
                               {QStringLiteral("KOLCHTOVAR"), r.qty},
                               {QStringLiteral("ID_SCLAD"), mainWarehouse}});

    // Assemblies: two shields by the norm; a table with two nails too many,
    // one can of varnish of two and glue outside its kits; a table without its nails and varnish.
    const struct {
        // Days before the given date, listed oldest first so that document numbers rise together
        // with the dates.
        int daysAgo;
        ProductionDemoLine lines[5];
    } assemblies[] = {
        {12, {{"ПР-ЩИТ", 2}, {"ПР-ДОСКА", -6}, {"ПР-ГВОЗДЬ", -8}}},
        {9, {{"ПР-СТОЛ", 1}, {"ПР-ЩИТ", -2}, {"ПР-ГВОЗДЬ", -10}, {"ПР-ЛАК", -1}, {"ПР-КЛЕЙ", -1}}},
        {6, {{"ПР-СТОЛ", 1}, {"ПР-ЩИТ", -2}}},
    };
    // A code missing from this map would be valued at 0 without an error, so the codes in the
    // assemblies must match the article table exactly.
    QHash<QString, double> costs;
    for (const ProductionDemoArticle &a : articles)
        costs.insert(QString::fromUtf8(a.code), a.cost);
    const QString own = DemoOwnFirm(), ownName = DemoPartnerName(db, own);
    // Numbers continue after the highest one in use, or start at 1 in an empty table. The three
    // documents take first to first + 2, and their lines refer to them by the same number.
    const int first = db.scalar(QStringLiteral("SELECT COALESCE(MAX(UNICUM_NUM), 0) FROM SCL_NAKL")).toInt() + 1;
    for (int i = 0; i < int(std::size(assemblies)); ++i) {
        const QDateTime date(today.addDays(-assemblies[i].daysAgo), QTime(14, 0));
        // The document's sum counts made goods alone, at cost: two shields give 2 * 900 = 1800,
        // and the materials used up are not added.
        double total = 0;
        for (const ProductionDemoLine &l : assemblies[i].lines)
            if (l.code && l.qty > 0)
                total += l.qty * costs.value(QString::fromUtf8(l.code));
        InsertDemoRow(db, QStringLiteral("SCL_NAKL"),
                      {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("N_PLAT_POR"), 9300 + i},
                       {QStringLiteral("DATE_P_POR"), date}, {QStringLiteral("TYPE_DOC"), QStringLiteral("Б")},
                       {QStringLiteral("BRIEFORG"), own}, {QStringLiteral("ORGANIZNKL"), ownName},
                       {QStringLiteral("MY_ORGANIZ"), ownName}, {QStringLiteral("ID_SCLAD"), mainWarehouse},
                       {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VALUTROUBL"), true},
                       {QStringLiteral("SUM_POR"), total}, {QStringLiteral("OPLATA_SCH"), false},
                       {QStringLiteral("CHAST_OPLT"), false}, {QStringLiteral("VOZVRAT_PR"), false},
                       {QStringLiteral("OTMETKA"), false}});
        // Line numbers start again at 1 in each document and have no gaps, as empty slots are
        // skipped before the number is raised.
        int no = 0;
        for (const ProductionDemoLine &l : assemblies[i].lines) {
            if (!l.code)
                continue;
            const QString code = QString::fromUtf8(l.code);
            // The sign moves into TYPDOCM_PR, П for made and Р for used up, so the quantity and
            // sums stay positive. Six planks at 200 become a Р line of 6 with a sum of 1200.
            const double qty = std::abs(l.qty), cost = costs.value(code);
            InsertDemoRow(db, QStringLiteral("SCL_MOVE"),
                          {{QStringLiteral("UNICUM_NUM"), first + i}, {QStringLiteral("NUM_PREDMT"), ++no},
                           {QStringLiteral("NAME_PREDM"), code}, {QStringLiteral("ID_SCLAD"), mainWarehouse},
                           {QStringLiteral("TYPDOCM_PR"), l.qty > 0 ? QStringLiteral("П") : QStringLiteral("Р")},
                           {QStringLiteral("DATE_PREDM"), date}, {QStringLiteral("ORG_PREDM"), own},
                           {QStringLiteral("KOLC_PREDM"), qty}, {QStringLiteral("CENA_PREDM"), cost},
                           {QStringLiteral("SUM_PREDM"), qty * cost}, {QStringLiteral("SUM_UCHET"), qty * cost},
                           {QStringLiteral("SUM_ROZN"), qty * cost}, {QStringLiteral("NUMDOCM_PR"), 9300 + i},
                           {QStringLiteral("STND_UCHET"), true}, {QStringLiteral("VALUTROUBL"), true},
                           {QStringLiteral("KOLC_OPL"), 0}, {QStringLiteral("SUM_OPL"), 0},
                           {QStringLiteral("OPLATA_SCH"), false}, {QStringLiteral("VOZVRAT_PR"), false},
                           {QStringLiteral("OTMETKA"), false}});
        }
    }
    // Must follow all the lines, since the stock rows were written with opening figures. For
    // shields the movements come to 3 + 2 - 2 - 2 = 1.
    RecountStock(db, {mainWarehouse, retailWarehouse});
}

} // namespace srv
