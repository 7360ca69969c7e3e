/*
 * Adds three pieces of equipment to the given warehouse and sells one of each on a single unpaid
 * cash invoice. The buyer and a pattern article are looked up before anything is written, so a
 * missing one leaves the tables as they were. The same pass over the goods inserts the stock row
 * and builds its invoice line, which keeps code, price and rate equal in both.
 */
#include "server/documents/DemoDepartmentSale.h"

#include "server/DemoRequisites.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"

#include <QDate>

namespace srv {

int FillDemoDepartmentSale(mrl::db::Database &db, int main, const QDate &today)
{
    // MIN over no rows still returns a row, holding NULL, so a missing buyer or article shows up
    // as a null value in the check below.
    const QVariant buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE N_USER <> :own"),
                                     {{"own", DemoOwnFirm()}});
    // This article is the pattern: the insert copies its two group columns, so the new goods land
    // in an existing group of the warehouse.
    const QVariant group = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s"), {{"s", main}});
    if (buyer.isNull() || group.isNull())
        return 0;
    // The prices add up to 4,115,000.75, above the receipt limit, while no single one reaches it.
    // Keep both true when changing a price.
    const struct {
        const char *code, *name;
        int department;
        double price, rate;
    } goods[] = {
        {"ОБ-ВИТР", "Витрина холодильная", 1, 1850000, 20},
        {"ОБ-ВЕСЫ", "Весы торговые с печатью этикеток", 2, 1275000.5, 10},
        {"ОБ-СТЕЛ", "Стеллаж складской", 3, 990000.25, 20},
    };
    QList<TStagingLine> lines;
    for (const auto &g : goods) {
        // Two in stock from the start of the books; one of each is sold.
        db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, DEPARTAM, NDS_ARTIC, NACH_KOLCH,"
                               " KON_KOLCH, REZ_KOLCH, NGROUP_TVR, NGROUP_TV2, EDIN_IZMER, CENA_ARTIC, CENA_BZNAL, UCHET_CENA, UCHET_0_C)"
                               " SELECT :a, ID_SCLAD, :n, :d, :r, 2, 2, 0, NGROUP_TVR, NGROUP_TV2, :u, :p, :p, :c, :c"
                               " FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :g"),
                {{"a", QString::fromUtf8(g.code)}, {"n", QString::fromUtf8(g.name)}, {"d", g.department},
                 {"r", g.rate}, {"u", QStringLiteral("шт")}, {"p", g.price}, {"c", g.price * 0.8}, {"s", main},
                 {"g", group}});
        TStagingLine l;
        l.number = int(lines.size()) + 1;
        l.article = QString::fromUtf8(g.code);
        l.kind = KindOutgoing;
        l.quantity = l.requested = 1;
        l.price = l.sum = g.price;
        l.currency = QStringLiteral("RUB");
        // The price includes the tax, so the tax is taken out of the sum: 990,000.25 at 20 percent
        // gives 990,000.25 * 20 / 120 = 165,000.04.
        l.tax = l.sum * g.rate / (100 + g.rate);
        l.warehouse = main;
        lines << l;
    }
    // Sold a week ago and still unpaid, like the other debts of the demo.
    return SaveDemoDocument(db, KindOutgoing, today.addDays(-7), buyer.toString(), lines, {{"not_nal", true}});
}

} // namespace srv
