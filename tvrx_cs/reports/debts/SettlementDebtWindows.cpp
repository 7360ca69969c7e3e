/*
 * Pairs the meta-object of each settlement and debt window class with a function that creates a
 * new window without a parent, so that the window factory can make them on request.
 */
#include "tvrx_cs/reports/debts/SettlementDebtWindows.h"

#include "tvrx_cs/reports/debts/OverdueBandsWindow.h"
#include "tvrx_cs/reports/debts/OverdueDebtsWindow.h"
#include "tvrx_cs/reports/debts/SettlementsWindow.h"

#include "clientui/WindowFactory.h"

namespace tvrx {

void RegisterSettlementDebtWindows()
{
    RegisterChildClass(TControlDolgov::staticMetaObject, [] { return new TControlDolgov; });
    RegisterChildClass(TOldDolgRepForm::staticMetaObject, [] { return new TOldDolgRepForm; });
    RegisterChildClass(TRschOrgDoc::staticMetaObject, [] { return new TRschOrgDoc; });
}

} // namespace tvrx
