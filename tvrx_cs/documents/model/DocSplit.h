#pragma once
// A page's document split into one part per warehouse (ID_SCLAD) or per
// tax rate (|NALOG1_PROC + NALOG2_PROC| to the nearest whole percent),
// parts in ascending order of their key. Showing a part filters the page's
// line table to its lines and numbers them from 1; removing the split
// shows all lines numbered again. Printing and saving walk the parts.
//
//   for (int key = SplitFirstPart(entry, page); key >= 0; key = SplitNextPart(entry, page, key)) ...
//   SplitReset(entry, page);

#include <QList>
#include <QString>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;

enum class SplitBy { None = 0, Warehouse = 1, TaxRate = 2 };

// The page's MultiBreak setting.
SplitBy PageSplitBy(const TDocEntryModel &entry, int page);

// The page's parts are saved one by one, each a new document (MultiSchool).
bool PartsSavedOneByOne(const TDocEntryModel &entry, int page);

// The split key of the current line.
int SplitKeyOfLine(const mrl::data::DataSet &lines, SplitBy by);
// The distinct keys of the lines (all of them, whatever filter is on), ascending.
QList<int> SplitKeys(mrl::data::DataSet &lines, SplitBy by);
// Whether the page's lines fall into more than one part.
bool SplitNeeded(TDocEntryModel &entry, int page);

// Shows the first part: its key (>= 0); -2 when selecting it failed or the page
// does not split (the split is removed then).
int SplitFirstPart(TDocEntryModel &entry, int page);
// Shows the part after Key: its key; -1 when there is none (the split is
// removed; parts saved one by one leave the page saved and say so), -2
// when selecting it failed.
int SplitNextPart(TDocEntryModel &entry, int page, int key);
// All lines shown and numbered again.
void SplitReset(TDocEntryModel &entry, int page);
// The key of the part shown; -1 when the page is not split.
int SplitCurrentKey(const TDocEntryModel &entry, int page);
// The new-document button's caption: "Сл.Док" while a part is shown.
QString NewDocCaption(const TDocEntryModel &entry, int page);

inline constexpr const char *kAllPartsShownText = "Все документы выбраны";

} // namespace tvrx
