/*
 * Tells the window factory how to make five report windows, pairing each class's Qt meta-object
 * with a function that returns a new window without a parent. The factory needs this call before
 * it is asked for one of them.
 */
#include "tvrx_cs/reports/sales/SalesSplitRegistration.h"

#include "tvrx_cs/reports/sales/ClientRatingWindow.h"
#include "tvrx_cs/reports/sales/GoodsPaymentShipmentWindows.h"
#include "tvrx_cs/reports/sales/SalesBySuppliersWindow.h"

#include "clientui/WindowFactory.h"

namespace tvrx {

void RegisterSalesSplitWindows()
{
    RegisterChildClass(TTombelo1::staticMetaObject, [] { return new TTombelo1; });
    RegisterChildClass(TVTROTCHET::staticMetaObject, [] { return new TVTROTCHET; });
    RegisterChildClass(TOtc_opltovardat::staticMetaObject, [] { return new TOtc_opltovardat; });
    RegisterChildClass(TOtc_oplotgrtovar::staticMetaObject, [] { return new TOtc_oplotgrtovar; });
    RegisterChildClass(TOtc_opltovardat2::staticMetaObject, [] { return new TOtc_opltovardat2; });
}

} // namespace tvrx
