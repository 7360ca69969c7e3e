/*
 * Translates the goods list's group path and stock condition into the price list's filter fields,
 * and registers that copy as a menu operation, which does nothing when there is no goods list
 * instance.
 */
#include "tvrx_cs/catalogue/GoodsListPriceFilter.h"

#include "tvrx_cs/catalogue/GoodsList.h"
#include "tvrx_cs/shell/MainMenuCommands.h"

namespace tvrx {

void CopyGoodsListFilter(const GoodsQueryState &state, TPriceOtborInfo &info)
{
    info.ClearGroups();
    info.Group = state.groupFilter[0];
    for (int i = 0; i < 5; ++i)
        info.SubGroups[i] = state.groupFilter[std::size_t(i) + 1];

    // The goods list writes ">" "<" ">=" "<=" "=" "<>", the price list
    // "<" "<=" "=" ">=" ">" "<>".
    static const int priceListOp[] = {4, 0, 3, 1, 2, 5};
    const GoodsFilter &f = state.filter;
    const bool number = f.OtborZapas != 1 && f.OtborZapas != 2;
    const bool valid = f.OtborZnak >= 0 && f.OtborZnak <= 5 && (f.OtborFact == 0 || f.OtborFact == 1);
    if (!valid || !number) {
        // QtyKind 0 stands for no condition, so the operator and limit may keep their former
        // values.
        info.QtyKind = 0;
        return;
    }
    info.QtyKind = f.OtborFact + 1;
    // OtborZnak 2, the goods list's ">=", picks 3, which is ">=" in the price list's order.
    info.QtyOp = priceListOp[f.OtborZnak];
    info.QtyLimit = f.OtborVal.trimmed().toDouble();
}

void RegisterCopyGoodsListFilter()
{
    RegisterMenuOperation(QStringLiteral("CopyGoodsListFilter"), [](const TMenuCall &) {
        if (TForm202 *list = GoodsListInstance())
            CopyGoodsListFilter(list->state(), PriceOtborInfo());
        return QVariant();
    });
}

} // namespace tvrx
