#pragma once
// Whether goods are tested against stock when a document is saved: one rule
// for the entry window, which marks its lines by it, and for the save, which
// tests by it whatever the lines say.

#include <QVariant>

namespace mrl::db {
struct ResultTable;
}

namespace srv {

// The "Проверка на остаток" of the goods kind (TIP_TOVR.CHECK_SAVE); goods
// without a kind (or of a kind the catalogue lacks) keep the article's own
// CHECK_SAVE.
bool GoodsStockTested(const QVariant &kindFlag, const QVariant &articleFlag);

// Rows of goods read with the article's CHECK_SAVE and the kind's as
// KIND_CHECK_SAVE: CHECK_SAVE becomes whether the goods are tested.
void SetGoodsStockTested(mrl::db::ResultTable &goods);

} // namespace srv
