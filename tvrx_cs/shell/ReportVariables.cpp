// The document variables that print forms may use between << and >>, in the
// order the print-form framework hands them out.

#include "tvrx_cs/shell/GetVarNameDlg.h"
#include "tvrx_cs/printforms/model/DocVariables.h"

namespace tvrx {

QStringList DocumentVariableNames()
{
    QStringList names;
    FillDocVariableList(names);
    return names;
}

} // namespace tvrx
