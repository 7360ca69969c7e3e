#include "tvrx_cs/reports/sales/SalesSplitRegistration.h"

#include "tvrx_cs/reports/sales/ClientRatingWindow.h"
#include "tvrx_cs/reports/sales/SalesBySuppliersWindow.h"

#include "clientui/WindowFactory.h"

namespace tvrx {

void RegisterSalesSplitWindows()
{
    RegisterChildClass(TTombelo1::staticMetaObject, [] { return new TTombelo1; });
    RegisterChildClass(TVTROTCHET::staticMetaObject, [] { return new TVTROTCHET; });
}

} // namespace tvrx
