#pragma once
// The rules of the two range dialogs: the from-to number range of six
// filters (Tselectsum) and the from-to date range of the global filter's
// period and its document dates (TSelectDiap), limited to the periods the
// user may see.
//
// The opener says which filter a dialog edits through RangeDialogKind (the
// run's OtborSelectors().DateRangeKind) and sets it back to 0 afterwards.

#include <QDate>
#include <QString>

#include <optional>

namespace tvrx {

struct TOtborValues;

// ---- number ranges --------------------------------------------------------------------

enum class TRangeNumber { RoubleSum, Quantity };

struct TSumRangeKind {
    int Kind;
    const char *Caption;
    TRangeNumber Shown;   // how the stored values are shown
    TRangeNumber Mask;    // the decimals of the edits' mask
    const char *OnText;   // the item's caption with a range is OnText + low + " до " + high (kinds 1..3)
    const char *OffText;  // the item's caption without one
};
// The six kinds 0..5; nullptr for any other.
const TSumRangeKind *SumRangeKind(int kind);

// The edits' width: 12 digits, then "." and Decimals digits when there are any.
int SumRangeWidth(int decimals);
// The number a range edit holds: blanks and thousands separators ignored,
// any text that is no number counts as 0.
double SumRangeValue(const QString &text);

// Low and High as the filter takes them: 0..x (x > 0) means above zero,
// 0..0 means exactly zero. The message when Low is above High.
std::optional<QString> NormalizeSumRange(double &low, double &high);

// ---- date ranges ----------------------------------------------------------------------

struct TDateRangeKind {
    int Kind;
    const char *Item;     // the filter menu's item
    const char *Caption;  // nullptr: the dialog's own
    bool EmptyDate;       // "Пустая дата" is offered
};
// Kinds 0, 20, 30, 31, 32, 33, 50, 55; nullptr for any other.
const TDateRangeKind *DateRangeKind(int kind);
// The dialog's own caption.
extern const QString DateRangeOwnCaption; // "Введите диапазон  дат для отбора"
// The caption of the lots directory's expiry range.
extern const QString LotsExpiryCaption;

struct TDateRangeCheck {
    QDate Start, End;
    QString Info;  // shown first: the start was moved to the closed date
    QString Error; // the range is refused
};
// Start and End limited to the open period: a user who may not see the
// closed period (MayOpenClosed false) gets the start moved to Closed.
TDateRangeCheck ClampDateRange(const QDate &start, const QDate &end, const QDate &closed, bool mayOpenClosed);

// The stored pair of a kind of the global filter (kind 0: its period).
void DateRangeOf(const TOtborValues &values, int kind, QDate &start, QDate &end);
void SetDateRangeOf(TOtborValues &values, int kind, const QDate &start, const QDate &end);
// The empty-date switch of kinds 50 and 55 (false for others).
bool *DateRangeEmptySwitch(TOtborValues &values, int kind);

} // namespace tvrx
