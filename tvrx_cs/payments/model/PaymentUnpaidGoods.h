#pragma once
// Unpaid goods picked for a payment beyond the automatic selection: the
// unpaid lines of one article (the goods list, the DBF import) and the
// goods of one supplier ("Расчет с поставщиком ...").
//
//   if (!SelectUnpaidGoods(db, chain, settings, {"10001", 95.5, 10, stores})) ... none unpaid ...
//   auto rows = SelectSupplierGoodsToPay(db, {name, code, "ОПТ,ВОЗВРАТ", date, stores});

#include "tvrx_cs/payments/model/PaymentAutoSelect.h"

#include <optional>

namespace tvrx {

struct TUnpaidArticleRequest {
    QString article;
    double price = -1;    // < 0: no price preferred, oldest lines first
    double quantity = 0;  // > 0 here: the import and the goods list ask before
    QList<int> warehouses; // empty: all
};

// The unpaid lines of Article for the page's counterparty, nearest price
// (else oldest) first: lines already in the payment are raised first, then
// new ones are appended until the quantity is covered. False only when no
// unpaid line exists; "Этот товар уже включен в платеж" and the quantity
// left over are said here.
bool SelectUnpaidGoods(mrl::db::Database db, TPaymentLineChain &chain, const TPaymentLoadSettings &settings,
                       const TUnpaidArticleRequest &request);

struct TSupplierGoodsRequest {
    QString fullName;  // the payee's text
    QString code;      // the supplier's code
    QString excludedOperations; // ExcVOPstv: operation kinds left out, comma separated
    QDate date;
    QList<int> warehouses;
};
// The unpaid lines of the supplier's incoming documents, oldest first; none
// (after the message) when the names are missing or nothing is to be paid.
std::optional<std::vector<TUnpaidRow>> SelectSupplierGoodsToPay(mrl::db::Database db, const TSupplierGoodsRequest &request);

// The supplier's code of a page: its counterparty code, else the payee's
// text without double quotes, upper-cased and cut to 8 characters.
QString SupplierCodeOfPage(const TPaymentPage &page);

} // namespace tvrx
