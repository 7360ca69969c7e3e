#pragma once
// Whether and how a save splits the page's document by warehouse or by tax
// rate (the page's MultiBreak): under correction the user may save it
// whole or stop; with MultiSchool the first part is shown and saved alone,
// and so is every part shown later (the prompts after the save move on);
// otherwise every part is saved, all in one transaction, under the typed
// suffix + "/" + its key and the number the first part was given.

#include <QList>

namespace tvrx {

class TDocEntryModel;

enum TSplitSaveStart : int {
    SplitSaveStop = -3,      // the save ends, nothing written
    SplitSaveShownPart = -2, // the part on the screen is saved as the document
    SplitSaveWhole = -1,     // no split
    // >= 0: the key of the first part, now shown
};

// The questions and the first part (from the checks after the lines up to
// the staging); the answer above or the first part's key.
int BeginSplitSave(TDocEntryModel &entry, int page);

// The warehouses of the lines shown (the first line's first, at most 32)
// and their common one (0 when they differ).
QList<int> ShownWarehouses(TDocEntryModel &entry, int page, int *common);

inline constexpr const char *kSplitCorrectionText = "Коррекция будет выполнена без разбивки. Продолжить?";
inline constexpr const char *kSplitShowFirstText = "Документ нуждается в разбивке! Показать первый документ перед сохранением?";
inline constexpr const char *kSplitNotAllSavedText = "Документ сохранен не полностью!";
inline constexpr const char *kNextWarehousePartText = " Подготовить товары следующего склада?";
inline constexpr const char *kNextRatePartText = " Подготовить товары по следующей ставке налога?";

} // namespace tvrx
