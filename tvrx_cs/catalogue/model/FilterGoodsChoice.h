#pragma once
// The rules of the dialog "Отбор по товару ": when "Отобрать" changes the
// main window's goods filter, what the filter becomes, the previous filters
// of the run, and the goods name shown for a typed article.

#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// The goods filter of the global document filter.
struct TGoodsFilterValues {
    QString article; // at most 20 characters
    bool exact = false;  // "полное"
    bool prefix = false; // "начало" (a partial match at the start of the code)
    bool on = false;     // the item "Товар" is checked
};

// What the dialog shows when "Отобрать" is pressed, and what it showed when
// it was activated.
struct TGoodsFilterInput {
    QString typed;        // the article edit
    bool full = false;    // "Совпадение значений": "полное"
    bool prefix = false;  // "Частичное совпадение": "начало"
};

inline constexpr int GoodsFilterArticleLength = 20;

// Whether "Отобрать" applies: a typed article (blanks removed), and a change
// against the dialog's start or a filter that is off.
bool GoodsFilterWouldApply(const TGoodsFilterValues &now, const TGoodsFilterInput &atStart,
                           const TGoodsFilterInput &input);
// The filter after "Отобрать": double quotes become "_", which then matches
// any character, so such an article is never an exact match.
TGoodsFilterValues AppliedGoodsFilter(const TGoodsFilterInput &input);
// "Отобрать" is offered for a found goods name, or for any text with a
// partial match.
bool GoodsFilterAcceptable(bool nameFound, bool full);

// The articles filtered by in this run, in order of first use.
QStringList &PreviousGoodsFilters();
void RememberGoodsFilter(const QString &article);

// The goods name of Article among the chosen warehouses (all when All), or
// empty; and the name as the dialog shows it, in lines of 19 characters.
QString GoodsFilterName(mrl::db::Database db, const QString &article, bool all, const QList<int> &warehouses);
QString GoodsFilterNameLines(const QString &name);

} // namespace tvrx

namespace tvrx {

// Set by the movement journal while it is open: true when "Снять отбор" must
// not be offered (the goods filter is off, or the journal shows its goods
// card, which needs one article).
std::function<bool()> &GoodsFilterClearingBlocked();

} // namespace tvrx
