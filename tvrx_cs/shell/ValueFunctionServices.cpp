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
    // form, shown in the preview; kinds 1 to 4 print the goods entry
    // window's document through the file, 5 and 6 the payment entry
    // window's; 7 opens the report viewer.
    RegisterMenuOperation(QStringLiteral("PrintCurrentDocument"), [](const TMenuCall &call) {
        const int kind = call.args.value(0).toInt();
        const QString path = call.args.value(1).toString();
        if (kind == 0)
            PrintFileFormPlain(path, true);
        else if (kind >= 1 && kind <= 4)
            RunMenuOperation(QStringLiteral("PrintEntryDocumentFile"), {call.form, call.item, {path}});
        else if (kind == 5 || kind == 6)
            RunMenuOperation(QStringLiteral("PrintPaymentDocumentFile"), {call.form, call.item, {path}});
        else if (kind == 7)
            RunMenuOperation(QStringLiteral("TvRptOnly"), {call.form, call.item, {path}});
        return QVariant();
    });
}

} // namespace tvrx
