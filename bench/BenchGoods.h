#pragma once
// The demo company of the goods list benchmarks: Goods generated goods on
// its three warehouses, every warehouse chosen for the goods list.

#include "client/ConfigType.h"
#include "platform/db/Db.h"
#include "server/DemoCompany.h"
#include "server/goods/DemoCatalogue.h"

namespace bench {

inline void FillGoodsCompany(mrl::db::Database db, int goods)
{
    srv::DemoCatalogueSettings().goods = goods;
    srv::FillDemoCompany(db);
    tvrx::Config().warehouseIds.clear();
    mrl::db::Query ids(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
    ids.exec();
    while (ids.next())
        tvrx::Config().warehouseIds << ids.value(0).toString();
}

} // namespace bench
