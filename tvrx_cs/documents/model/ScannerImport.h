#pragma once
// A scanner's file brought into a page: the quantities are prepared before
// the file is read, and the lines put in order after it.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/LineEntry.h"

namespace tvrx {

inline constexpr const char *kScannedNewGoodsText = "Добавлены новые товары! Уточните цены.";

enum class TScanPreparation { Clear, Negate };

// Every line's quantity cleared (a scanned invoice of a bill, an inventory
// by method "1") or negated (an inventory: the count is added to it).
void PrepareScanQuantities(TDocEntryModel &entry, int page, TScanPreparation how);

// After the scan of an invoice made from a bill: a line with a lot takes the
// prices of its goods' line without lot, the lines without quantity go.
// True when new goods came in (a line without such a price source).
bool SettleScannedBillLines(TDocEntryModel &entry, TLineEntry &lines, int page);

// An inventory by method "1": each line's quantity becomes the counted
// quantity less its fact balance.
void CountedLessFact(TDocEntryModel &entry, int page);

} // namespace tvrx
