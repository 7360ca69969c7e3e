/*
 * Builds the setup a report form starts from: a callback that fills the named values, and the
 * program's functions. The filter is copied into the callback, so later changes to the caller's
 * filter do not reach it.
 */
#include "tvrx_cs/printforms/catalogue/ReportForm.h"

#include "tvrx_cs/printforms/catalogue/model/ReportFunctions.h"
#include "tvrx_cs/printforms/catalogue/model/ReportParams.h"
#include "tvrx_cs/shell/RegisterFilterSession.h"

namespace tvrx {

TReportFormSetup SessionReportSetup()
{
    TRegisterFilterSession filter;
    FillRegisterFilterSession(filter);
    return SessionReportSetup(filter);
}

TReportFormSetup SessionReportSetup(const TRegisterFilterSession &filter)
{
    TReportFormSetup setup;
    setup.startValues = [filter](TNamedParam &values) {
        SetFilterReportParams(values, filter);
        // With three chosen warehouses the count is 3; with all warehouses it is not set here.
        if (!filter.allWarehouses)
            values.SetParam(QStringLiteral("ОТБСКЛАД_КОЛ"), int(filter.warehouseIds.size()));
        // Runs last, so a default would replace a filter value of the same name.
        SetWindowParamDefaults(values);
    };
    setup.functions = ProgramReportFunctions();
    return setup;
}

} // namespace tvrx
