#include "server/exchange/DemoPos.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"

namespace srv {

void FillDemoPosBuyer(mrl::db::Database &db)
{
    InsertDemoRow(db, QStringLiteral("_PARTNER"),
                  {{"N_USER", QStringLiteral("ПОКУП")},
                   {"NAME_USER", QStringLiteral("Покупатель в кассе")},
                   {"NAMEP_USER", QStringLiteral("Розничный покупатель РМК")},
                   {"MY_ORGANIZ", QStringLiteral("К")}});
}

} // namespace srv
