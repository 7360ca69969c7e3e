#pragma once
// The lot menu of the entry window's line grid ("Партии"): its items in
// order and which of them are visible and enabled for the current line.

#include <QList>
#include <QString>

namespace tvrx {

class TDocEntryModel;

struct TBatchMenuItem {
    const char *name;    // the item's name (a rights code and an object name)
    QString caption;
    bool visible = true;
    bool enabled = true;
};

struct TBatchMenuLine {
    int lineCount = 0;
    double quantity = 0;      // of the current line
    bool hasBatch = false, hasExpiry = false, hasGtd = false;
    bool returnReceipt = false; // IsReturnReceipt
};

// The items of the menu, in order, for the current page.
QList<TBatchMenuItem> BatchMenuItems(const TDocEntryModel &entry, int page, const TBatchMenuLine &line,
                                     bool chngPartDenied);
// Whether the receipt page returns goods: a counterparty and an operation
// kind with "ВОЗВРАТ".
bool IsReturnReceipt(const TDocEntryModel &entry, int page);

} // namespace tvrx
