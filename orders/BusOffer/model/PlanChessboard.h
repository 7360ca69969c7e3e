#pragma once
// The chessboard of one planned product: a row for the product and one for
// each of its analogs, the section "Всего" ("Требуется", "Заказано")
// first, then one section per supplier of the product's lines by ascending
// price, then the suppliers only analogs have. A supplier's columns are
// "Кол-во", "Цена", "Налич." and "Жел.цена"; the quantity and the desired
// price are typed in, and a typed quantity moves the row's "Заказано" by
// the difference at once. Posting the table writes both back into the
// plan's lines. Of several lines of one supplier only the first shows; the
// others still count in "Заказано".

#include "orders/BusOffer/model/OrderPlanning.h"
#include "orders/frame/model/CellTable.h"

#include <memory>

namespace orders {

struct TChessboardDecimals {
    int quantity = 2; // [FORMAT] DECCDIGIT
    int money = 2;    // [FORMAT] CURRDIGIT
};

// The table of the product at Index of Plan's products.
std::unique_ptr<TETable> BuildPlanChessboard(TdmSupplierOrder &plan, int product, TChessboardDecimals decimals = {});

} // namespace orders
