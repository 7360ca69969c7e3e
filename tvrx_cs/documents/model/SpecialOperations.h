#pragma once
// Special operations of a page: operation kinds listed in the page's
// IntOper switch the document's and the lines' tax signs and sales tax as
// IO_NDS and IO_NsP say, and on the issue page (IO_UchC) sell at the
// accounting price.
//
//   if (IsSpecialOperation(entry, page)) ApplySpecialOperationSettings(entry, page, pricing);

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;
class TLinePricing;

// The page's operation kind is one of IntOper (its kinds written in upper case).
bool IsSpecialOperation(const TDocEntryModel &entry, int page);
// A rate by the mode: -1 negative, 0 zero, 2 positive, another mode keeps it.
double SpecialOperationRate(int mode, double rate);
// The current line of a special operation: its taxes, its sales tax, the
// accounting price on the issue page (MaskPrices first hides the prices).
void ApplySpecialOperationToLine(TDocEntryModel &entry, int page, mrl::data::DataSet &lines, TLinePricing &pricing,
                                 const std::function<void()> &maskPrices = {});
// The document's sales tax and rates (names gone with rate 0), then every line.
void ApplySpecialOperationSettings(TDocEntryModel &entry, int page, TLinePricing &pricing,
                                   const std::function<void()> &maskPrices = {});

} // namespace tvrx
