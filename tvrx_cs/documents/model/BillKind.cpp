/*
 * Holds the bill page's rules as functions over the entry model, leaving the radio group, tab and
 * combo box to the caller. LeaveBillKind is the one that changes state: it clears the page's Saved
 * mark when a change is accepted.
 */
#include "tvrx_cs/documents/model/BillKind.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"
#include "tvrx_cs/documents/model/EntryRights.h"
#include "tvrx_cs/core/model/NumberFormats.h"

namespace tvrx {

TBillKindExit LeaveBillKind(TDocEntryModel &entry, int page, int remembered, int index, bool &creditTest)
{
    // Cleared before the early returns, so neither an unchanged nor a refused choice can leave a
    // stale true with the caller.
    creditTest = false;
    if (index == remembered)
        return TBillKindExit::Unchanged;
    if (page == PageBill && remembered == 1 && !entry.doc.isEmpty(page)
        && !EntryFunctionDenied(QStringLiteral("CorrPriceNkl")) && EntryFunctionDenied(QStringLiteral("CorrPriceOnlyNUSch"))) {
        WarnEntry(QStringLiteral("Изменение запрещено: счет не пуст"));
        return TBillKindExit::Refused;
    }
    entry.doc.state(page).Saved = false;
    // Leaving 1 for 0 gives true; leaving 0 for 1 gives false.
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

TBillKindCaptions BillKindCaptions(const TDocEntryModel &entry, int page, double docSum)
{
    TBillKindCaptions c;
    if (page != PageBill)
        return c;
    const bool accounted = entry.header(page).accounted;
    if (!entry.env.billCaption.isEmpty()) {
        c.tab = accounted ? QStringLiteral("Счет") : entry.env.billCaption;
        c.numberLabel = c.tab + QStringLiteral(" N");
    }
    // Needs specialMode as well as an accounted bill; otherwise group stays empty.
    if (entry.env.specialMode && accounted)
        c.group = QStringLiteral("Исх.сумма:") + FormatSum(12, entry.doc.values(page).RubDigits, docSum).trimmed();
    return c;
}

int OperationKindDropDownWidth(int mainWidth, int left, int width, int boxWidth)
{
    // With mainWidth 1000, left 100, width 700 and boxWidth 150 the room is 200 and the list gets
    // 350.
    const int room = mainWidth - left - width;
    return room > 0 ? boxWidth + room : 0;
}

} // namespace tvrx
