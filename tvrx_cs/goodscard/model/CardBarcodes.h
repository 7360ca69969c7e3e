#pragma once
// The bar codes of an article on the goods card: the codes not bound to a
// lot for the four packaging levels (BAR_KIND 0 unit, 1 pack, 2 package,
// 3 pallet), and the units one cash code stands for.

#include "platform/db/Database.h"

#include <QString>

#include <array>

namespace tvrx::card {

struct TCardBarcodeRow {
    QString barcode, code, kolc;
};
using TCardBarcodes = std::array<TCardBarcodeRow, 4>;

// The rows of SCL_CODE of the article without lot and expiry, by kind;
// kinds outside 0-3 are not shown, cells without a row stay empty.
TCardBarcodes LoadCardBarcodes(mrl::db::Database db, const QString &article);
// KOLC of the rows of the cash code (bound values); nothing without a code.
void SetBarcodeQuantity(mrl::db::Database db, const QString &cashCode, double kolc);

} // namespace tvrx::card
