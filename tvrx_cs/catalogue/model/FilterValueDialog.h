#pragma once
// The rules of the filter value dialog "Введите контракт для отбора": for
// each kind the filter item it sets, its caption, the length of the value
// typed and kept, the flags it shows, and what OK and "Снять отбор" change
// in the main window's filter values or in the lots window's.

#include "tvrx_cs/core/model/LotFilter.h"
#include "tvrx_cs/core/model/OtborValues.h"

#include <QString>

#include <optional>

namespace tvrx {

struct TFilterValueKind {
    int kind;
    const char *item;     // the main window's item; "" for the lots window's kinds
    const char *caption;
    int maskChars;        // the characters the box takes
    int kept;             // the characters kept; 0: the whole text
    bool prefix;          // "Частичное совпадение" offered
    bool exclusion;       // "Отбор по значению" shown
    bool lots;            // a filter of the lots window
};
// Kinds 0, 1, 4, 7, 8, 9, 12, 121, 14, 18, 21, 22, 23, 25, 27, 30, 122;
// nothing for any other.
const TFilterValueKind *FilterValueKind(int kind);
// The dialog's caption for Kind: under the vistex option the additional
// information (kind 25) is the type of equipment.
QString FilterValueCaption(int kind, bool vistex);
// The lots window's item a kind of it ticks ("NPostt", "NPartt", "NNPartPost", "NTip_tovr").
QString LotsItemOfKind(int kind);

// What the dialog shows and what the user chose.
struct TFilterValueEntry {
    QString text;
    bool exact = false;
    bool prefix = false;   // "начало"
    bool except = false;   // "исключая"
};
// The kind's current value and flags.
TFilterValueEntry CurrentFilterValue(int kind, const TOtborValues &values, const TLotFilterValues &lots);

// Double quotes of the text become "_" (any one character): with the match
// choice enabled the match becomes partial; without it they are dropped.
// Changed tells whether there were any.
QString CleanFilterValueText(const QString &text, bool matchEnabled, bool &changed);
// What OK stores of the typed text: with the match choice enabled its
// quotes stay as the any-character mark (kFilterAnyChar), so the value's
// own "_" and "%" are told apart from them; without it they are dropped.
QString StoredFilterValueText(const QString &text, bool matchEnabled);

// OK: stores the entry (already cleaned) into the values of the kind; false
// when nothing was stored (an empty text, except for a lot).
bool StoreFilterValue(int kind, const TFilterValueEntry &entry, TOtborValues &values, TLotFilterValues &lots);

} // namespace tvrx
