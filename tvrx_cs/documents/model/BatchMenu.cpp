/*
 * Turns the entry page, the current line and the window settings into the lot menu's items, as
 * data with no widget touched. The line facts come ready in TBatchMenuLine; its returnReceipt flag
 * stands for the answer of IsReturnReceipt, which BatchMenuItems does not call itself. The
 * conditions are worked out first into a few flags, and the table at the end combines them per
 * item.
 */
#include "tvrx_cs/documents/model/BatchMenu.h"

#include "tvrx_cs/documents/model/DocEntryModel.h"

namespace tvrx {

bool IsReturnReceipt(const TDocEntryModel &entry, int page)
{
    // The kind is upper-cased and searched, so "Возврат от покупателя" counts too; a blank OrgCode
    // gives false whatever the kind says.
    return page == PageIncoming && !entry.doc.values(page).OrgCode.trimmed().isEmpty() &&
           entry.doc.comboText(page, TGoodsDocument::ComboText::OperationKind).toUpper().contains(QStringLiteral("ВОЗВРАТ"));
}

QList<TBatchMenuItem> BatchMenuItems(const TDocEntryModel &entry, int page, const TBatchMenuLine &line,
                                     bool chngPartDenied)
{
    const TInpDocSettings &set = entry.settings;
    const int method = set.windowInt(QStringLiteral("MethodParty"));
    const bool bill = page == PageBill;
    // MethodParty 5 switches the lot items off on every page but the bill, even when the grid has
    // lines.
    const bool present = line.lineCount > 0 && (method != 5 || bill);
    bool pick = false;
    // Picking takes goods out, so the sign matters: quantity 3 on an outgoing invoice enables it
    // and -3 does not, while an assembly line needs the minus. MethodParty 4 or 5 closes this
    // branch except on the bill.
    if (page != PageIncoming && present && ((method != 4 && method != 5) || bill) &&
        (((page == PageOutgoing || bill) && line.quantity > 0) || (page == PageAssembly && line.quantity < 0)))
        pick = true;
    else if (page == PageIncoming &&
             (set.windowBool(QStringLiteral("RazmnSer")) || set.windowBool(QStringLiteral("GenMPS")) ||
              set.windowBool(QStringLiteral("Barty"))) &&
             (set.windowBool(QStringLiteral("Barty")) || line.quantity > 1))
        pick = true;
    else if (line.returnReceipt)
        pick = true;
    // Only the single-line pick is held back here: an outgoing invoice with PodborNakl on and
    // PodborNovok off still offers the pick for all goods.
    const bool pickOne = pick && !(page == PageOutgoing && set.windowBool(QStringLiteral("PodborNakl")) &&
                                   !set.windowBool(QStringLiteral("PodborNovok")));
    const bool serial = set.windowBool(QStringLiteral("PScan"));
    const QString allCaption = bill && !set.windowBool(QStringLiteral("PodbSchOrg"))
                                   ? QStringLiteral("Подбор по складам для все&х товаров")
                                   : QStringLiteral("Подбор партий для все&х товаров");
    // Each row is name, caption, visible, enabled. Hidden items stay in the list, so its length
    // and order are the same on every page.
    return {
        {"NInpParty", QStringLiteral("&Данные о партии"), true, present},
        {"NAllSrok", QStringLiteral("Общие свойства партии"), false, true},
        {"NNewParty", QStringLiteral("&Ввод другой партии товара"), true, present},
        {"NPodborParty", QStringLiteral("&Подбор партий товара"), !bill, pickOne},
        {"NPodborAll", allCaption, true, pick},
        {"NPScan", QStringLiteral("Ввод серийных номеров                Ctrl+L"), serial && present, true},
        {"NInpChess", QStringLiteral("Ввод количеств по размерам"), false, true},
        {"NSoedParty", QStringLiteral("О&бъединить партии товара"), !bill, present},
        {"NSoedAll", QStringLiteral("Объединить партии в&сех товаров"), !bill, present},
        {"NGenParty", QStringLiteral("&Генерировать партию товара"), true, present},
        {"NGenAll", QStringLiteral("Г&енерировать партии для всех товаров"), true, present},
        {"NRegenAll", QStringLiteral("Генерировать партии новых товаров"), true, present},
        {"NFillParty", QStringLiteral("Заполнить все партии текущим значением"), true,
         (line.hasBatch || line.hasExpiry) && !chngPartDenied},
        {"NAllGTD", QStringLiteral("Заменить все номера ГТД на текущий"), true, line.hasGtd},
        {"NLastGTD", QStringLiteral("Подобрать номера ГТД"), !set.windowText(QStringLiteral("DefCGTD")).isEmpty(),
         (page == PageIncoming || page == PageAssembly) && present},
        {"NAddStrPart", QStringLiteral("Добавить строку ко всем партиям"), page == PageIncoming, present},
        {"NUstnParty", QStringLiteral("&Установки учета партий"), !bill, true},
        {"NPodbScl", QStringLiteral("Подбор по складам для всех товаров"), false, true},
        {"N47", QStringLiteral("&Отмена"), true, true},
    };
}

} // namespace tvrx
