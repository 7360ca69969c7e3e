/*
 * Joins the print engine and the expression evaluator to the program by handing them callbacks;
 * nothing is printed here.
 */
#include "tvrx_cs/printforms/PrintFormServices.h"

#include "client/EvalSql.h"
#include "client/Evaluator.h"
#include "clientui/InpVarDlg.h"
#include "tvrx_cs/core/model/OtborInfo.h"
#include "tvrx_cs/printforms/PrintTexts.h"
#include "tvrx_cs/printforms/ScriptObjects.h"

namespace tvrx {

void InstallPrintFormServices()
{
    InstallPrintTextHooks();
    InstallScriptObjects();
    mrl::eval::InstallEvalSql();
    mrl::eval::SetEvalInputDialog(AskEvalValue);
    mrl::eval::SetEvalReportPeriodSource([] {
        // Read at each call, so a later change of the filter counts without installing again;
        // DateOn false gives a default-constructed period.
        const TOtborInfo &filter = MainOtborInfo();
        if (!filter.DateOn)
            return mrl::eval::EvalReportPeriod();
        return mrl::eval::EvalReportPeriod{filter.DateFrom, filter.DateTo};
    });
}

} // namespace tvrx
