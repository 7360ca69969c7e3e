/*
 * Makes six payment and debt windows available to the window factory. For a class, the static
 * meta-object goes in with a lambda returning a new instance without a parent, so construction,
 * with its settings and database reads, waits until the factory calls the lambda.
 * RegisterPaymentReportWindows has to run before such a window is requested.
 */
#include "tvrx_cs/reports/debts/DebtReportsRegistration.h"

#include "tvrx_cs/reports/debts/DocumentPaymentsWindow.h"
#include "tvrx_cs/reports/debts/LiquidAssetsWindow.h"
#include "tvrx_cs/reports/debts/PaymentMiniReportWindow.h"
#include "tvrx_cs/reports/debts/PaymentScheduleWindow.h"
#include "tvrx_cs/reports/debts/PaymentTermsWindow.h"
#include "tvrx_cs/reports/debts/SupplierDebtsWindow.h"

#include "clientui/WindowFactory.h"

namespace tvrx {

void RegisterPaymentReportWindows()
{
    RegisterChildClass(TAGENTOPL::staticMetaObject, [] { return new TAGENTOPL; });
    RegisterChildClass(TDebtRepForm::staticMetaObject, [] { return new TDebtRepForm; });
    RegisterChildClass(TMiniRepPlatForm::staticMetaObject, [] { return new TMiniRepPlatForm; });
    RegisterChildClass(TPostavDolgRealiz::staticMetaObject, [] { return new TPostavDolgRealiz; });
    RegisterChildClass(TTombelo::staticMetaObject, [] { return new TTombelo; });
    RegisterChildClass(TPlategPostupl::staticMetaObject, [] { return new TPlategPostupl; });
}

} // namespace tvrx
