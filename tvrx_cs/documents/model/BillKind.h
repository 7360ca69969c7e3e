#pragma once
// The bill page's choice "Документ" (0 "учитыв", 1 "неучитыв") and the
// rules that come with it.

#include <QString>

namespace tvrx {

class TDocEntryModel;

enum class TBillKindExit {
    Unchanged, // the same index: nothing happens, not even the credit test
    Refused,   // "Изменение запрещено: счет не пуст": the choice goes back
    Changed,   // the page counts as changed
};

// Leaving the radio group "Документ" of Page with the index it had on
// entering (Remembered) and its index now. A bill with lines may not leave
// "неучитыв" for a login allowed CorrPriceNkl but denied CorrPriceOnlyNUSch.
// CreditTest: the credit test is to run (an unaccounted bill became
// accounted); a refused change never runs it.
TBillKindExit LeaveBillKind(TDocEntryModel &entry, int page, int remembered, int index, bool &creditTest);

// A bill that is a request: on the bill page an unaccounted bill while
// SchAllUch is off, or any bill whose operation kind is "ЗАЯВКА" (any case).
bool IsRequestDoc(const TDocEntryModel &entry, int page);

// The drop-down width of an operation-kind box: its list reaches the main
// window's right edge (MainWidth) when the entry window (Left, Width within
// it) leaves room there; 0, the box's own width, when it leaves none.
int OperationKindDropDownWidth(int mainWidth, int left, int width, int boxWidth);

// What choosing the bill kind shows: the bill tab's caption and its number
// label (empty: unchanged; they change only while unaccounted bills have a
// caption of their own), and the group's caption ("Исх.сумма:" and the
// document sum DocSum for an accounted bill with SLCTSPRKTK, else empty:
// the group keeps its own).
struct TBillKindCaptions {
    QString tab, numberLabel, group;
};
TBillKindCaptions BillKindCaptions(const TDocEntryModel &entry, int page, double docSum);

} // namespace tvrx
