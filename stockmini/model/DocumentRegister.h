#pragma once
// stockmini's register of documents of the current warehouse: a kind's
// documents (or the archived ones) within the period and organisation
// filter, and the lines of one document.

#include "stockmini/model/GoodsDirectory.h"
#include "stockmini/model/PeriodFilter.h"

namespace stockmini {

// The tabs: "Все", "Акты возврата", "Акты оказанных услуг", "Акты приема",
// "Складские работы"; a kind letter or empty for every kind.
struct RegisterTab {
    QString caption;
    QString kind;
};
const QList<RegisterTab> &RegisterTabs();

// The documents: every header column and KOLICHN, the quantity of the lines
// that are goods (not services or storage units). The period holds its first
// and last day whole.
GoodsQuery RegisterQuery(int warehouse, const QString &kind, const PeriodFilter &filter, bool archive);
// A document's lines with the article's name and kind and the lot's texts,
// equal lines once.
GoodsQuery RegisterLinesQuery(int unicumNum, bool archive);

} // namespace stockmini
