#pragma once
// What the price list takes from the goods list when its goods are chosen
// "В соответствии с отбором справочника товаров": the chosen group path
// and the stock condition of the goods filter.

#include "tvrx_cs/catalogue/model/GoodsQuery.h"
#include "tvrx_cs/shell/model/PriceListFilter.h"

namespace tvrx {

// A stock condition against the minimum or maximum stock has no number the
// price list could compare with: the price list then has none.
void CopyGoodsListFilter(const GoodsQueryState &state, TPriceOtborInfo &info);
// "CopyGoodsListFilter": the open goods list's filter into the run's
// price-list object; without an open goods list nothing changes.
void RegisterCopyGoodsListFilter();

} // namespace tvrx
