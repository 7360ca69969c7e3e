#pragma once
// An accounted new bill saved by free stock (MaxFas): what the free stock
// does not cover goes first into an unaccounted bill (its suffix + "з"),
// then the rest into the accounted one. For an application ("ЗАЯВКА") the
// first bill holds all lines as entered, the second what is free.
//
//   first pass:  requested := quantity; a covered line gets requested 0, a
//                short one keeps its excess (quantity - free) and the
//                table shows the short lines only
//   second pass: a line with no free stock goes; a short line takes its
//                free stock; a covered line its quantity as requested

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QList>
#include <QVariantList>

namespace tvrx {

class TDocEntryModel;

// MaxFas on, the bill page, an accounted bill that is not under correction
// and whose operation kind is not "ТОВАР (-)".
bool FreeStockSplitApplies(TDocEntryModel &entry, int page);

// The free balance (SvobOstatok) of every line of the page read anew, less
// the minimum stock when the login may not reserve into it.
void RefreshFreeBalances(TDocEntryModel &entry, int page, mrl::db::Database db);

// The first pass over the lines with their free balances (SvobOstatok) as
// read last; true when some line is short: the lines shown are then the
// first bill's. False: nothing changed, no split.
bool PrepareFreeStockFirstPart(TDocEntryModel &entry, int page);

// The lines of the first pass shown again after RestoreLines: the short
// ones, numbered from 1 (an application's all).
void ShowFreeStockFirstPart(TDocEntryModel &entry, int page);

// The second pass over all lines; false when no line is left for the
// accounted bill.
bool PrepareFreeStockSecondPart(TDocEntryModel &entry, int page);

// A line's quantity changed with its sums and taxes in proportion (the
// prices stay), rounded to the page's decimals.
void SetLineQuantityKeepingPrices(TDocEntryModel &entry, int page, mrl::data::DataSet &lines, double quantity);

// Every row of the page's lines, to put back when a save fails.
struct TLinesSnapshot {
    QList<QVariantList> rows;
};
TLinesSnapshot SnapshotLines(mrl::data::DataSet &lines);
void RestoreLines(TDocEntryModel &entry, int page, const TLinesSnapshot &snapshot);

inline constexpr const char *kFreeStockSuffix = "з";

} // namespace tvrx
