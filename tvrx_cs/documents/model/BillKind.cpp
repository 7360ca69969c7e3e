#include "tvrx_cs/documents/model/BillKind.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"

namespace tvrx {

TBillKindExit LeaveBillKind(TDocEntryModel &entry, int page, int remembered, int index, bool &creditTest)
{
    creditTest = false;
    if (index == remembered)
        return TBillKindExit::Unchanged;
    if (page == PageBill && remembered == 1 && !entry.doc.isEmpty(page)
        && !EntryFunctionDenied(QStringLiteral("CorrPriceNkl")) && EntryFunctionDenied(QStringLiteral("CorrPriceOnlyNUSch"))) {
        WarnEntry(QStringLiteral("Изменение запрещено: счет не пуст"));
        return TBillKindExit::Refused;
    }
    entry.doc.state(page).Saved = false;
    creditTest = remembered > 0;
    return TBillKindExit::Changed;
}

bool IsRequestDoc(const TDocEntryModel &entry, int page)
{
    if (page != PageBill)
        return false;
    if (!entry.header(page).accounted && !entry.settings.windowBool(QStringLiteral("SchAllUch")))
        return true;
    return entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).trimmed().toUpper()
           == QStringLiteral("ЗАЯВКА");
}

} // namespace tvrx
