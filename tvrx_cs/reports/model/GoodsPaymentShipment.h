#pragma once
// The goods of the outgoing invoices ("Р") paid for and still unpaid, per
// goods group and article, in three variants over the global filter:
//
//   - by payment dates: paid sums at sale and book prices, in roubles and
//     in currency, with the average prices (LoadPaidGoodsByDates);
//   - shipped in the period: shipped, paid and unpaid quantities, packs,
//     litres and currency sums (LoadShippedAndPaidGoods);
//   - shipped and paid in the period, the unpaid balance at its end, the
//     returns and the payments' part tied to no goods, one contract left
//     out (LoadShipmentPaymentBalance).
//
//   const QList<TPayShipRow> rows = LoadShippedAndPaidGoods(db, inputs, {});
//
// Each is one read-only SELECT of UNION ALL parts; the rows are folded per
// group and article here, groups and articles by their upper-cased text
// (ties by code), so both engines give one order. Lot and expiry match
// between a goods line and its payment lines with NULL equal to NULL.

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

class IFilterMenu;
struct TJournalFilterInputs;
struct TOtborValues;

enum class TPayShipRowKind { Header, Goods, GroupTotal, Blank, GrandTotal, NonGoods, Empty };

struct TPayShipRow {
    TPayShipRowKind kind = TPayShipRowKind::Goods;
    QString tovar, articul;
    QVariantList values; // the value columns in order; null: an empty cell
};

// A column of a result: field name, caption and display tag (10 quantity,
// 11 rouble sum, 12 currency, 0 none).
struct TPayShipColumn {
    QString field, caption;
    int tag = 0;
};

struct TPayShipLayout {
    bool tovarHidden = false; // header rows fill "Артикул" too
};

// Paid goods by the payment's date (the invoice's paid mark for lines paid
// without payment lines). Prepayment: also what was shipped in the period
// and paid up to its start, and paid in it for shipments up to its end.
QList<TPayShipColumn> PaidGoodsColumns();
QList<TPayShipRow> LoadPaidGoodsByDates(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                        bool prepayment, const TPayShipLayout &layout);
// "Отчет об оплате реализованных товаров по диапазону оплаты" with the
// prepayment words, the goods filter's words and DateText (the date part
// of the main window's caption) while a date filter is set.
QString PaidGoodsCaption(const IFilterMenu &menu, const TOtborValues &values, bool prepayment,
                         const QString &dateText);

// Goods shipped in the period: shipped from the lines alone, paid from
// their payment lines of the period, unpaid the difference.
QList<TPayShipColumn> ShippedGoodsColumns();
QList<TPayShipRow> LoadShippedAndPaidGoods(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const TPayShipLayout &layout);

// Shipped and paid in the period, unpaid up to its end, customers' returns
// and the unpaid-and-unreturned balance; ExcludedContract (upper-cased and
// trimmed here; blank excludes the blank contract) leaves out the lines
// and payments of that contract.
QList<TPayShipColumn> ShipmentBalanceColumns();
QList<TPayShipRow> LoadShipmentPaymentBalance(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                              const std::optional<QString> &excludedContract,
                                              const TPayShipLayout &layout);

} // namespace tvrx
