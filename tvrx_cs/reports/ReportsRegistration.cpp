/*
 * Binds six report window classes to the window factory. A call passes the class's static
 * meta-object together with a lambda that creates a fresh, parentless instance, so no window is
 * built here. A further report needs its header and one more such pair.
 */
#include "tvrx_cs/reports/CurrencyMovementWindow.h"
#include "tvrx_cs/reports/DebtStatementWindow.h"
#include "tvrx_cs/reports/GoodsPaymentWindow.h"
#include "tvrx_cs/reports/GoodsReportWindow.h"
#include "tvrx_cs/reports/SalesByPeriodsWindow.h"

#include "clientui/WindowFactory.h"

namespace tvrx {

void RegisterReportWindows()
{
    RegisterChildClass(TOtc_opltovar::staticMetaObject, [] { return new TOtc_opltovar; });
    RegisterChildClass(Trelzdays::staticMetaObject, [] { return new Trelzdays; });
    RegisterChildClass(TOtc_premium::staticMetaObject, [] { return new TOtc_premium; });
    RegisterChildClass(TDood2::staticMetaObject, [] { return new TDood2; });
    RegisterChildClass(TForm103::staticMetaObject, [] { return new TForm103; });
    RegisterChildClass(TTvOtcItog::staticMetaObject, [] { return new TTvOtcItog; });
}

} // namespace tvrx
