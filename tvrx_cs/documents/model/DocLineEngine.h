#pragma once
// The goods lines of the entry window put together: adding and removing
// lines, their prices, sums and taxes, the stock tests of their
// quantities and the totals of each page, connected through the field
// handlers of the four line tables. The totals belong to this window; the
// document sums it publishes for printing are the program's, which payment
// entry writes too.

#include "tvrx_cs/documents/model/DocumentTaxes.h"
#include "tvrx_cs/documents/model/LineEntry.h"
#include "tvrx_cs/documents/model/LinePricing.h"
#include "tvrx_cs/documents/model/StockTests.h"

#include <array>

namespace tvrx {

class TDocLineEngine {
public:
    TDocLineEngine(TDocEntryModel &entry, mrl::db::Database db);

    TLineEntry lines;
    TLinePricing pricing;
    TStockTests stock;
    // The decimals of quantities (Colc_drb of the program settings).
    std::function<int()> qtyDigits;
    // The totals of a page were recomputed (the window shows them).
    std::function<void(int page)> totalsChanged;

    // Binds the handlers to the four line tables (after the tables opened).
    void Bind();
    // Rights for all parts (true: denied).
    void setDenied(std::function<bool(const QString &code)> denied);

    TTaxContext taxContext(int page) const;
    // The totals of the page, unless TotalsEnabled is off; they become the
    // program's document sums (SUM_PLAT, SUM_NAL, SUM_VLUT, PERCENT_PL).
    void RecalcTotals(int page);
    const TDocTotals &totals(int page) const { return m_totals.at(std::size_t(page)); }
    // The three status panels of the page (codes StatXL, StatXM, StatXR).
    QStringList StatusTexts(int page) const;

    // The quantity of the current line changed (the field handler).
    void QuantityChanged(mrl::data::DataSet &lines);
    // Typing a quantity: false when nothing was stored.
    bool TypeQuantity(const QString &text);

    // The payment form of the page changed: sales tax follows (asking where
    // the page default and the lines leave it open) and the lines' taxes
    // are recomputed when it changed. True when it changed.
    bool PaymentFormChanged(int page, bool nonCash);

    // "Распределить сумму": the page's lines repriced so that the document
    // comes to Rub (when not 0) and Val (when not 0); the line of the
    // smallest quantity takes the rounding rest. False when refused.
    bool DistributeSum(int page, double rub, double val);

    // "Рассчитать себестоимость товара": the current line priced at the cost
    // of the other lines, so the document comes to 0.
    void PriceAtComponentCost(int page);

    // Adds goods by article code to the current page (the input dialog's
    // article page): the warehouse chosen, or the first one with the code.
    bool InputGoodsByCode(const QString &article, int idSclad);

private:
    bool typeQuantity(mrl::data::DataSet &lines, const QString &text);
    QList<int> statusCodes(int page) const;
    void distributeLineSum(mrl::data::DataSet &t, double &rub, double &val, double &oldRub, double &oldVal);

    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    std::array<TDocTotals, DocPageCount> m_totals{};
    std::array<TRunningTotals, DocPageCount> m_runningTotals;
    bool m_writingPacks = false;
    int m_quantityDepth = 0; // quantity handlers running
};

} // namespace tvrx
