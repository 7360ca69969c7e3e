/*
 * Each filter kind has a row with its dialog settings and a slot with the addresses of its text
 * and flags, either in the main window's values or in the lots window's. Reading and storing both
 * go through the slot, so the kind number alone decides which fields are touched. Typed text is
 * meant to be cleaned before it is stored; storing then trims it, cuts it to the kept length and
 * sets the flags the kind has. Two kinds depart from this path: 121 writes its match choice into
 * the text, and 30 updates both windows' values.
 */
#include "tvrx_cs/catalogue/model/FilterValueDialog.h"

namespace tvrx {

namespace {

// Looked up by number, so the order of rows is free. The prefix and exclusion columns agree with
// the slots in slotOf: a row that offers a flag needs a pointer to keep it in.
const TFilterValueKind kFilterValueKinds[] = {
    {0, "N39", "Введите контракт для отбора", 10, 20, true, true, false},
    {1, "N41", "Введите имя источника информации для отбора", 30, 30, false, false, false},
    {4, "N44", "Введите имя группы товара для отбора", 30, 30, false, false, false},
    {7, "Nvidoper", "Введите тип операции для отбора", 30, 30, false, true, false},
    {8, "NPostav", "Введите имя для отбора по товарам поставщика", 50, 50, false, false, false},
    {9, "notbvidtov", "Введите имя для отбора по виду товара", 20, 20, true, true, false},
    {12, "NSelPartia", "Введите имя партии товаров для отбора", 20, 20, false, false, false},
    {121, "NPartPost", "Введите имя партии товаров для отбора", 20, 20, false, false, false},
    {14, "NSaler", "Введите имя продавца для отбора", 20, 20, false, false, false},
    {18, "", "Введите имя для отбора по товарам поставщика", 50, 0, false, false, true},
    {21, "NTipPart", "Введите тип контактов для отбора", 30, 30, false, false, false},
    {22, "NVidDeat", "Введите тип контактов для отбора", 30, 30, false, false, false},
    {23, "", "Введите имя партии товаров для отбора", 20, 0, false, false, true},
    {25, "NDOPINF", "Введите дополнительную информацию для отбора", 30, 30, false, false, false},
    {27, "NGORODBANK", "Введите город банка для отбора", 30, 30, false, false, false},
    {30, "notbnazntov", "Введите имя для отбора по назначению товара", 10, 30, false, true, false},
    {122, "", "Введите имя партии поставщика для отбора", 10, 0, false, false, true},
};

// A null flag pointer means that the filter has no such flag; a null text means that the kind is
// unknown.
struct TextSlot {
    QString *text = nullptr;
    bool *exact = nullptr;
    bool *prefix = nullptr;
    bool *except = nullptr;
};

TextSlot slotOf(int kind, TOtborValues &v, TLotFilterValues &l)
{
    switch (kind) {
    case 0: return {&v.Contract, &v.ContractExact, &v.ContractPrefix, &v.ContractExcept};
    case 1: return {&v.InfoSource, &v.InfoSourceExact};
    case 4: return {&v.GoodsGroup, &v.GoodsGroupExact};
    case 7: return {&v.OpKind, &v.OpKindExact, nullptr, &v.OpKindExcept};
    case 8: return {&v.Supplier, &v.SupplierExact};
    case 9: return {&v.GoodsKind, &v.GoodsKindExact, &v.GoodsKindPrefix, &v.GoodsKindExcept};
    // Both kinds edit the same main window lot, so storing one replaces the value of the other.
    case 12:
    case 121: return {&v.Lot, &v.LotExact};
    case 14: return {&v.Seller, &v.SellerExact};
    case 18: return {&l.supplier, &l.supplierExact};
    case 21: return {&v.ContactType, &v.ContactTypeExact};
    case 22: return {&v.Activity, &v.ActivityExact};
    case 23: return {&l.lot, &l.lotExact};
    case 25: return {&v.ExtraInfo, &v.ExtraInfoExact};
    case 27: return {&v.BankCity, &v.BankCityExact};
    case 30: return {&v.Purpose, &v.PurposeExact, nullptr, &v.PurposeExcept};
    case 122: return {&l.supplierLot, &l.supplierLotExact};
    default: return {};
    }
}

} // namespace

const TFilterValueKind *FilterValueKind(int kind)
{
    for (const TFilterValueKind &k : kFilterValueKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

QString FilterValueCaption(int kind, bool vistex)
{
    // Has to come before the table lookup, which would give the ordinary caption of kind 25.
    if (kind == 25 && vistex)
        return QStringLiteral("Введите тип оборудования для отбора");
    const TFilterValueKind *k = FilterValueKind(kind);
    return k ? QString::fromUtf8(k->caption) : QString();
}

QString LotsItemOfKind(int kind)
{
    switch (kind) {
    case 18: return QStringLiteral("NPostt");
    case 23: return QStringLiteral("NPartt");
    case 122: return QStringLiteral("NNPartPost");
    // Kind 30 belongs to the main window, yet it has an item here because StoreFilterValue copies
    // it into the lots window's goods type.
    case 30: return QStringLiteral("NTip_tovr");
    default: return {};
    }
}

TFilterValueEntry CurrentFilterValue(int kind, const TOtborValues &values, const TLotFilterValues &lots)
{
    // slotOf hands out writable pointers, so it works on local copies; the result takes its text
    // and flags from them before they go out of scope. For kind 121 the text comes back with its
    // marks, for example "=ABC+" with exact false.
    TOtborValues v = values;
    TLotFilterValues l = lots;
    const TextSlot s = slotOf(kind, v, l);
    TFilterValueEntry e;
    if (!s.text)
        return e;
    e.text = *s.text;
    e.exact = s.exact && *s.exact;
    e.prefix = s.prefix && *s.prefix;
    e.except = s.except && *s.except;
    return e;
}

QString CleanFilterValueText(const QString &text, bool matchEnabled, bool &changed)
{
    // Taken from the text as typed, before the quotes go: AB"1 becomes AB_1 with the match choice
    // and AB1 without it, and both report a change.
    changed = text.contains(QLatin1Char('"'));
    QString cleaned = text;
    if (matchEnabled)
        cleaned.replace(QLatin1Char('"'), QLatin1Char('_'));
    else
        cleaned.remove(QLatin1Char('"'));
    return cleaned;
}

QString StoredFilterValueText(const QString &text, bool matchEnabled)
{
    QString stored = text;
    if (!matchEnabled)
        stored.remove(kFilterAnyChar);
    return stored;
}

bool StoreFilterValue(int kind, const TFilterValueEntry &entry, TOtborValues &values, TLotFilterValues &lots)
{
    const TFilterValueKind *k = FilterValueKind(kind);
    const TextSlot s = slotOf(kind, values, lots);
    if (!k || !s.text)
        return false;
    // These two kinds accept an empty text, which clears the stored lot. For the others the
    // function returns before the first write, leaving text and flags as they were.
    const bool lotKind = kind == 12 || kind == 122;
    if (entry.text.trimmed().isEmpty() && !lotKind)
        return false;
    // Trimmed before the cut, so leading blanks do not use up the kept length. With kept 0 the
    // text stays whole.
    QString value = entry.text.trimmed();
    if (k->kept > 0)
        value = value.left(k->kept);
    // The exact choice travels inside the text, so the flag is cleared: ABC is stored as "=ABC+"
    // when exact and as "=ABC" otherwise. Returning here keeps the code below from setting the
    // flag again.
    if (kind == 121) {
        // The supplier's part of a generated lot: "=" + supplier, "+" closing an exact one.
        *s.text = (QLatin1Char('=') + value + (entry.exact ? QStringLiteral("+") : QString())).left(20);
        *s.exact = false;
        return true;
    }
    *s.text = value;
    if (kind == 0) {
        *s.exact = entry.exact;
        // An exact contract leaves the earlier prefix choice as it was; kind 9 below overwrites
        // its own every time.
        if (!entry.exact)
            *s.prefix = entry.prefix;
    } else {
        *s.exact = entry.exact;
        if (s.prefix)
            *s.prefix = entry.prefix;
    }
    if (s.except)
        *s.except = entry.except;
    // Uses the trimmed and cut value, so both windows hold the same text and flags.
    if (kind == 30) {
        // The goods purpose of the main window is the lots window's goods type too.
        lots.goodsType = value;
        lots.goodsTypeExact = entry.exact;
        lots.goodsTypeExcept = entry.except;
    }
    return true;
}

} // namespace tvrx
