/*
 * Hooks the catalogue's filter dialogs and the operation-kind choice into the client at start-up.
 */
#include "tvrx_cs/catalogue/FiltersRegistration.h"

#include "tvrx_cs/catalogue/RangeDialogs.h"
#include "tvrx_cs/catalogue/SelContrInform.h"
#include "tvrx_cs/catalogue/SelTovarDlg.h"
#include "tvrx_cs/catalogue/VidOperFrm.h"

#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

namespace tvrx {

void RegisterCatalogueFilters()
{
    RegisterRangeDialogs();
    RegisterGoodsFilterDialog();
    RegisterFilterValueDialog();
    // 0 cancelled, 1 chosen, -1 switched off; the filter keeps the description.
    RegisterMenuOperation(QStringLiteral("ChooseVidOpers"), [](const TMenuCall &) {
        // On 1 the description is loaded anew from the saved selection, on -1 it is emptied, and
        // on 0 the filter keeps its old text. The caller gets the code itself.
        const int result = ChooseVidOpers();
        if (result == 1)
            OtborValues().OpKindListText = LoadVidOperSelection();
        else if (result == -1)
            OtborValues().OpKindListText.clear();
        return QVariant(result);
    });
}

} // namespace tvrx
