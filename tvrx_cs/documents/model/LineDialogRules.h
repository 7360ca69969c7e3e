#pragma once
// The arithmetic of the line dialogs of document entry, kept apart from
// their widgets: the added quantity in units and packs, the mark-down's
// retail mark-up, the new balance of the quantity dialog, the tax
// conditions of the taxes dialog and an extra price put into a line.

#include <QString>
#include <QStringList>

#include <functional>

namespace tvrx {

// A typed number: blanks dropped, a decimal comma taken as a point; a text
// that is no number counts 0.
double TypedNumberOrZero(const QString &text);

// ---- the added quantity ("Ввод добавочного количества") --------------------

// What is added without the dialog: the minimum lot with Min_Part, else the
// pending quantity with DefKolc1; 0 asks in the dialog.
double QuickAddQuantity(bool minPart, double minLot, bool defaultOne, double pending);

// The four boxes of the dialog.
struct TAddQtyBoxes {
    double add = 0, total = 0;          // "Добавить", "Итого"
    double addPacks = 0, totalPacks = 0; // the same in packs (or points)
};
enum class TAddQtyBox { Add, AddPacks, Total, TotalPacks };
struct TAddQtyLine {
    double quantity = 0; // KOLC_PREDM
    double packs = 0;    // the packs column (or the points column)
    double factor = 1;   // units per pack
    bool points = false; // packs replaced by points: units and points do not follow each other
};
TAddQtyBoxes StartAddQty(const TAddQtyLine &line);
// The other three boxes after the user typed into Changed.
TAddQtyBoxes FollowAddQty(const TAddQtyLine &line, TAddQtyBoxes boxes, TAddQtyBox changed);

// The line written on OK: a total of 0 is refused off the receipt page, the
// line then keeps its quantity and requested quantity.
struct TAddQtyWrite {
    double quantity = 0, requested = 0;
    bool refused = false;
};
TAddQtyWrite WriteAddQty(double oldQty, double oldRequested, const TAddQtyBoxes &boxes, bool receiptPage);

// The quantity mask of the dialog for D quantity decimals.
QString AddQtyEditMask(int decimals);

// ---- the mark-down ("Уценка товара") ---------------------------------------

// The retail mark-up shown for a new retail price: 0 without an initial
// price, else the per cent over it with the fewest decimals that still
// give the price back at PriceDecimals.
double RetailMarkupFromPrice(double initial, double newPrice, int priceDecimals);
double RetailPriceFromMarkup(double initial, double markup, int priceDecimals);

// ---- the quantity and price dialog ("Введите количество и цену") -----------

struct TQtyBalanceContext {
    int page = 0;         // the entry page (0 invoice, 1 bill, 2 receipt, 3 assembly)
    bool payment = false; // a payment line: the balance is what is left unpaid
    double fact = 0, free = 0, requested = 0;
    double factor = 1;    // units per pack
};
// A balance as the dialog shows it: in packs (OstFasov) or in units.
double BalanceShown(const TQtyBalanceContext &c, double balance, bool packs);
// The new balance in units (or in packs) for Quantity.
double NewBalance(const TQtyBalanceContext &c, double quantity, bool packs = false);
// The quantity a typed new balance stands for, at QtyDecimals.
double QuantityForBalance(const TQtyBalanceContext &c, double balance, int qtyDecimals, bool packs = false);

// ---- the tax conditions of the taxes dialog ("Налоги") ---------------------

// The lists: -1 none, 0 receipt, 100 disposal, 1000 outgoing and 1100
// incoming payments. The texts of a list's codes, from its code + 1 on.
QStringList TaxConditionTexts(int list);
// The combo entries chosen for Code: the first combo counts its two fixed
// items ("Не задано", "Не нужно"), the second ("Для возврата", lists 0 and
// 100 only) the other goods list's texts. -1: no entry.
struct TTaxConditionChoice {
    int first = -1, second = -1;
};
TTaxConditionChoice TaxConditionEntries(int list, int code);
// The code of the entries chosen; nothing chosen counts as "Не задано".
int TaxConditionCode(int list, const TTaxConditionChoice &choice);

// ---- an extra price put into the line --------------------------------------

struct TChosenPriceInput {
    bool priceSum = false; // "PriceSum" on and the bill page
    double rub = 0, valt = 0;
    QString lineCurrency;  // the line's EDIN_RZM (bill) or CodValut
    bool autoCurs = false; // the page's AutoCurs
};
struct TChosenPriceResult {
    bool setRub = false;
    double rub = 0, valt = 0;
    QString currency;      // the bill's new currency code
    bool noRate = false;   // "Не задана котировка!": the line keeps its price
};
// Rate: the rate of a currency at the document date (0 or less: none).
TChosenPriceResult ChosenPriceForLine(const TChosenPriceInput &in, const std::function<double(const QString &code)> &rate);

} // namespace tvrx
