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

// A transfer read from the scanner: what each line asks for is what it held
// before the scan (OLD_KOL), and the save runs as a move to another of the
// firm's warehouses or as an ordinary registered save.
void NeedFromOldQuantity(TDocEntryModel &entry, int page);
int ScannerTransferSaveTag(bool move);

// A page checked against a scan on the assembly page. The scan's lines
// first keep their scanned quantity as what is still available (TREB_PREDM);
// then each line of Page (its own TREB_PREDM := its quantity) takes at most
// the available quantity of its goods and warehouse, which shrinks by what
// it took; a line of goods not scanned is cleared.
void ScannedAsAvailable(TDocEntryModel &entry, int assemblyPage);
// The available scanned quantity of Article at Warehouse, 0 when none.
double ScannedQtyOfArticle(const TDocEntryModel &entry, int assemblyPage, const QString &article, int warehouse);
void SettleAgainstScan(TDocEntryModel &entry, int page, int assemblyPage);

// After a save: each saved line's quantity comes off the assembly line of
// the same goods and warehouse (lots aside; never below nothing), and the
// emptied lines go. The assembly page must be the current one.
void DeductSavedFromScan(TDocEntryModel &entry, TLineEntry &lines, const mrl::data::DataSet &saved);

} // namespace tvrx
