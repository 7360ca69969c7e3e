#pragma once
// The column set-up of grids and the sort set-up of tables, with the rights
// that guard them.
//
//   if (ChooseDataSetColumns(goods) == 1 && ColumnsAdded()) goods.refresh();
//   QString order = "NAME,PRICE DESC", name = "По названию";
//   if (ChooseSortOrder(goods, order, name, true) == 1) ...
//
// Rights: the rights model installs SetFunctionRightCheck at login; until
// then every function is allowed.

#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace mrl::data {
class DataSet;
}

namespace tvrx {

// --- rights -------------------------------------------------------------------------

using TFunctionRightCheck = std::function<bool(const QString &function)>;
// Replaces the check; returns the previous one.
TFunctionRightCheck SetFunctionRightCheck(TFunctionRightCheck check);
// Whether the current user may use Function, asked anew at every call.
bool IsFunctionAllowedHere(const QString &function);

// The hook of the print-form designer: switching it on needs the right
// "use_designer" (mrl::Abort otherwise); switching it off always works.
void CheckDesignerRight(bool switchingOn);

// --- columns ------------------------------------------------------------------------

enum class TColumnsLock { Undecided, Locked, Unlocked };
// Decided at the first ChooseDataSetColumns of the session from the right
// "SetColumns". This state, the checks and the last sort order belong to
// the current session (client/ClientSession.h).
TColumnsLock &ColumnsLocked();
// Columns moved from the hidden to the visible list in the last dialog.
bool &ColumnsAdded();

// Where warnings go (the message box unless set; tests). Returns the
// previous sink.
using TColumnsMessageSink = std::function<void(const QString &text)>;
TColumnsMessageSink SetColumnsMessageSink(TColumnsMessageSink sink);

// The dialog over DataSet's fields: 1 when confirmed (the fields are
// changed), 2 when cancelled or locked.
int ChooseDataSetColumns(mrl::data::DataSet &dataSet, QWidget *parent = nullptr);

// --- sorting ------------------------------------------------------------------------

inline constexpr int MaxSortFields = 9;
// Index + 1 of the fields of the last confirmed sort order (1 for empty
// places), and their descending flags.
std::array<int, MaxSortFields> &SortFieldIndexes();
std::array<bool, MaxSortFields> &SortDescending();

// OrderBy: field names joined by commas, each optionally followed by
// " DESC". A name that is no field of DataSet raises mrl::Error before any
// dialog. Returns 1 when confirmed (always without the dialog), and only
// then sets OrderBy and SortName to the new order and name. A SortName of
// the single no-break space hides the name edit.
int ChooseSortOrder(mrl::data::DataSet &dataSet, QString &orderBy, QString &sortName, bool showDialog,
                    QWidget *parent = nullptr);

} // namespace tvrx
