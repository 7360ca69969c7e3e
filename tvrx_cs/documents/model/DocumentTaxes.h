#pragma once
// Line sums and taxes and the totals of a page. A positive rate is added
// on top, a negative one is included in the sum, two included rates are
// taken together and split in their ratio; the sales tax is charged on
// the gross or included; with trade VAT the tax is taken on the mark-up
// over the accounting price only. The totals are the sums of the lines'
// rounded values and belong to the window that computed them.

#include "platform/data/DataSet.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tvrx {

struct TTaxContext {
    int page = 0;
    int rubDigits = 2, valDigits = 2;
    bool salesTaxOn = false;
    int tradeVatMode = 0; // 1 trade VAT, 0 none, negative: per line (NDS_TORGN)
    bool drs = false;     // the gross with sales tax is not rounded
    int roznSpec = 0;     // RoznSpec: bit 0 a receipt's retail price is its price
    bool unroundedKind = false; // the operation kind's prices are not rounded (PriceByFasov)
};

// The share of a base that a rate takes: r/100 on top, |r|/(100+|r|) included.
long double TaxFraction(long double rate);
bool IsTradeVatLine(const TTaxContext &c, const mrl::data::DataSet &lines);

// The sums without taxes of the current line from its prices and quantity.
void LineSumsFromQuantity(const TTaxContext &c, mrl::data::DataSet &lines, bool roundPrices);
// Tax 1 or 2 of the current line from its rates and sums without taxes.
void RecomputeLineTax(const TTaxContext &c, mrl::data::DataSet &lines, int which);
// Sales tax, the sums with taxes and the retail sum from the taxes.
void LineSumsFromTaxes(const TTaxContext &c, mrl::data::DataSet &lines);
// The retail sum of the current line: its retail price with the line's
// mark-up and added taxes times the quantity; with RoznSpec bit 0 a
// receipt line (and an assembled article) is retailed at its own price.
void LineRetailSum(const TTaxContext &c, mrl::data::DataSet &lines);
// All of it, in the order the field handlers run.
void RecalcLineSums(const TTaxContext &c, mrl::data::DataSet &lines, bool roundPrices = true);

// Taxes of a document by rate: seven taxSlots of whole-number rates.
struct TTaxSlot {
    int rate = 0; // 0: free
    double rub = 0, val = 0;
};
using TTaxSlots = std::array<TTaxSlot, 7>;
void AddTaxRateTotal(TTaxSlots &taxSlots, double rate, double rub, double val);
// "Налоги: " (roubles) or "Налоги,вал.: " and the amounts by rate, the
// highest rate first.
QString FormatTaxTotalsText(const TTaxSlots &taxSlots, bool currency, int digits);

struct TDocTotals {
    double sum = 0, tax = 0, valSum = 0, valTax = 0, salesTax = 0, valSalesTax = 0;
    double quantity = 0, packs = 0, accountingSum = 0, valAccountingSum = 0;
    double retailSum = 0, retailWithTaxes = 0, weight = 0, packWeight = 0, packLength = 0;
    std::array<double, 4> points{};
    bool differentCurrencies = false, differentWarehouses = false;
    // Some line with a quantity has neither batch nor expiry date (kept with
    // the accounting sums): with UCParty its cost comes from the batches.
    bool linesWithoutBatch = false;
    QString warehouseName;
    TTaxSlots taxSlots{};
    double taxPercent = 0; // the document's two rates together
};
// What a totalling walk adds up beyond the sums, taxes, sales taxes,
// quantity and retail sum that are always kept.
enum TTotalsPart : unsigned {
    TotalsCurrencies = 1,  // whether the lines differ in currency
    TotalsWarehouses = 2,  // whether they differ in warehouse
    TotalsAccounting = 4,  // accounting sums
    TotalsMeasures = 8,    // packs, weights, lengths, points
    TotalsByRate = 16,     // taxes by rate
    TotalsAll = 31,
};
// The parts the status codes show.
unsigned TotalsPartsFor(const QList<int> &statusCodes);
// The totals over all lines, walked without moving the table.
TDocTotals SumLines(const mrl::data::DataSet &lines, double tax1Rate, double tax2Rate, int rubDigits,
                    unsigned parts = TotalsAll);

// The totals of the first rows of a walk, with what the walk needs to go
// on from them.
struct TLinesPrefix {
    TDocTotals totals;
    int rows = 0;
    QString firstCode;
    QVariant firstWarehouse;
    bool mixedWarehouses = false;
};

// SumLines for a window that totals its lines after every change: the rows
// before the first one changed since the last walk are not walked again,
// so adding a line to a long document walks that line only. The figures
// are a full walk's: the same additions in the same order.
struct TLinesWalk;
class TRunningTotals {
public:
    TRunningTotals();
    ~TRunningTotals();
    TRunningTotals(const TRunningTotals &) = delete;
    TRunningTotals &operator=(const TRunningTotals &) = delete;

    TDocTotals Sum(const mrl::data::DataSet &lines, double tax1Rate, double tax2Rate, int rubDigits, unsigned parts);

private:
    void watch(const mrl::data::DataSet &lines);

    struct TKey {
        double tax1Rate = 0, tax2Rate = 0;
        int rubDigits = 0;
        unsigned parts = 0;
        bool operator==(const TKey &) const = default;
    };
    std::unique_ptr<QObject> m_context; // the connections to the watched lines
    std::unique_ptr<const TLinesWalk> m_walk; // its fields' places, until it is reset
    const mrl::data::DataSet *m_watched = nullptr;
    std::optional<TLinesPrefix> m_kept;
    TKey m_key;
};

// The status menu (PopupMenuStat): its item of each code 0 to 22. Items
// 9 to 15 and 22 are named after the line fields they total.
inline constexpr int StatusCodeCount = 23;
QStringList StatusItemCaptions(const mrl::data::DataSet &lines);
inline const QString kEstimateHint = QStringLiteral("Расчет уч.суммы/наценки - двойной щелчок");
inline const QString kMaskedPanel = QStringLiteral("*******");

// What a status panel shows beyond the totals.
struct TStatusExtras {
    QStringList captions; // StatusItemCaptions; empty: the items' own captions
    bool pricesMasked = false;      // the page's prices are hidden
    bool accountingDenied = false;  // ShowUchPrices denied
    std::array<bool, 4> pointsDenied{}; // ShowBalls1..4 denied
    // Codes 16 and 17 of lines costed by batches: the estimate's accounting
    // sums (roubles, currency), or the hint to ask for it.
    std::optional<std::pair<double, double>> estimate;
    bool estimateHint = false;
};
// The text of a status panel for its code.
QString StatusPanelText(int code, const TDocTotals &t, const TTaxContext &c, int qtyDigits,
                        const TStatusExtras &extras = {});

// The points a line's BALLS1 .. BALLS4 show in the grid: with Show (the
// setting ShowAutoBall) an empty one shows the quantity times its rate
// BALL1 .. BALL4 when that is not 0, a whole number with Round (RoundAB);
// nullopt: the field's own text.
std::optional<QString> AutoPointsText(bool show, bool round, const mrl::data::DataSet &lines, int row,
                                      const mrl::data::Field &field);

// A batch the accounting estimate costs a line at: its quantity and its
// rouble and currency cost (N3, N4 of the batch picking).
struct TLotCost {
    double quantity = 0, rub = 0, val = 0;
};
// The accounting sums of the lines (roubles, currency): a line without
// batch and expiry is costed, with UCParty, at the batches offered for
// its quantity in their order (the rest at the last one's cost); the
// others at their accounting prices.
// The walk reads the stored rows and leaves the current line as it is.
using TLotCosts = std::function<QList<TLotCost>(const QString &article, int idSclad, double quantity)>;
std::pair<double, double> AccountingEstimate(const mrl::data::DataSet &lines, bool ucParty, const TLotCosts &lots);

} // namespace tvrx
