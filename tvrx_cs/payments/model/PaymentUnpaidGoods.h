#pragma once
// Unpaid goods picked for a payment beyond the automatic selection: the
// unpaid lines of one article (the goods list, the DBF import).
//
//   if (!SelectUnpaidGoods(db, chain, settings, {"10001", 95.5, 10, stores})) ... none unpaid ...

#include "tvrx_cs/payments/model/PaymentAutoSelect.h"

#include <functional>


namespace tvrx {

struct TUnpaidArticleRequest {
    QString article;
    double price = -1;    // < 0: no price preferred, oldest lines first
    double quantity = 0;  // <= 0: askQuantity asks ("Подбор неоплаченного товара")
    QList<int> warehouses; // empty: all
    // The quantity wanted, typed by the user; false when he cancelled.
    std::function<bool(QString &typed)> askQuantity;
};

// The unpaid lines of Article for the page's counterparty, nearest price
// (else oldest) first: lines already in the payment are raised first, then
// new ones are appended until the quantity is covered. An asked quantity
// adds nothing to an article the payment already has ("Этот товар уже
// включен в платеж"). False only when no unpaid line exists; the quantity
// left over is said here.
bool SelectUnpaidGoods(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings,
                       const TUnpaidArticleRequest &request);

} // namespace tvrx
