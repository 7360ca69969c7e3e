#include "tvrx_cs/shell/ValueFunctionServices.h"

#include "platform/base/Errors.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/FilterValueFunctions.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/model/DocVariables.h"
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
    // The form of the price-list dialog's choice (the dialog names it too);
    // its texts read the dialog's filter through P_GOS and P_PARAM, its
    // free lines through ПРАЙС_ЗАГ and ПРАЙС_НИЗ.
    RegisterMenuOperation(QStringLiteral("PrintPriceList"), [](const TMenuCall &) {
        const TPriceOtborInfo &f = PriceOtborInfo();
        PrintProgramValues().priceHeader = f.HeadLines;
        PrintProgramValues().priceFooter = f.FootLines;
        PrintPlainFormFromTable(f.FormTable(), 10, f.NumPrice, true);
        return QVariant();
    });
    // A report of the local list ("Мои отчеты", kind 0) is a plain print
    // form, shown in the preview; the kinds with an entry window's document
    // wait for those windows.
    RegisterMenuOperation(QStringLiteral("PrintCurrentDocument"), [](const TMenuCall &call) {
        if (call.args.value(0).toInt() != 0)
            throw mrl::Error(FunctionNotAvailableText());
        PrintFileFormPlain(call.args.value(1).toString(), true);
        return QVariant();
    });
}

} // namespace tvrx
