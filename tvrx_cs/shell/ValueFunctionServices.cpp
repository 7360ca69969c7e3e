#include "tvrx_cs/shell/ValueFunctionServices.h"

#include "tvrx_cs/core/model/FilterValueFunctions.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/model/PriceListFilter.h"

namespace tvrx {

void InstallValueFunctionServices()
{
    InstallDocumentSumHooks();
    RegisterFilterValueFunctions([]() -> std::unique_ptr<IFilterMenu> {
        TForm512 *form = MainForm();
        return form ? std::make_unique<TFormFilterMenu>(*form) : nullptr;
    });
    RegisterPriceListFunctions();
    // The price-list dialog names the built-in form of its choice; its
    // texts read the dialog's filter through P_GOS and P_PARAM.
    RegisterMenuOperation(QStringLiteral("PrintPriceList"), [](const TMenuCall &call) {
        PrintResourceFormPlain(call.args.value(0).toString(), true);
        return QVariant();
    });
}

} // namespace tvrx
