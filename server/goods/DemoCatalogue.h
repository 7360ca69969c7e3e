#pragma once
// The demo company's goods catalogue beyond its first goods: goods kinds,
// a six-level group path, some hundreds of goods (or, for benchmarks, tens
// of thousands) on the three warehouses with stock, prices in roubles and
// some in currency, units, taxes, packing, bar codes, cash-register codes and
// the common fields of each article.

#include <QList>

namespace mrl::db {
class Database;
}

namespace srv {

struct DemoCatalogueOptions {
    int goods = 300; // generated articles
};
// The options the next FillDemoCompany uses (the demo tool sets them).
DemoCatalogueOptions &DemoCatalogueSettings();

// The goods kind of the demo's stock-keeping goods (TIP_TOVR).
extern const char *const kDemoGoodsKind;

// Adds the catalogue inside the caller's transaction. Warehouses: the
// three ids, the first the main one. Rates: today's dollar and euro rate.
// Every article already in SCL_ARTC gets its bar code and common fields too.
void FillDemoCatalogue(mrl::db::Database &db, const QList<int> &warehouses, double usdRate, double eurRate,
                       const DemoCatalogueOptions &options);

} // namespace srv
