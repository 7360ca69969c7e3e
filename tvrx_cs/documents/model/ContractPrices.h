#pragma once
// Contract prices of a page's lines: a new contract reprices every line
// from the batch's series price the contract names or from the extra price
// the goods procedure finds for the counterparty and contract; the check
// before saving computes the same prices in roubles and compares, writing
// nothing to the lines.
//
//   TContractRepricing contract(entry, engine);
//   contract.ComboTextOnEnter = oldText;
//   contract.ContractChanged(page);                // the combo was left
//   if (contract.CheckContractPrices(page)) return; // do not save

#include "tvrx_cs/documents/model/LineEntry.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace tvrx {

class TDocEntryModel;
class TDocLineEngine;

// The contract names of the batch settings: name n selects the series
// price PPn; with DefContr a contract that matches none of names 1 to 3
// takes PP4.
struct TSeriesContracts {
    std::array<QString, 4> names;
    bool DefContr = false;
};
// The series field (1 to 4) a contract selects, 0 for none; names match
// letter for letter, case included.
int SeriesPriceForContract(const TSeriesContracts &series, const QString &contract);

// Markers a caller puts into ComboTextOnEnter before it runs the exit
// handler itself; no contract has these texts.
inline const QString kContractCheckMarker = QString(QChar(0xA0));
inline const QString kContractSilentMarker = QString(QChar(0xA0)) + QChar(0xA0);
inline const QString kContractPartyMarker = QStringLiteral("1") + QChar(0xA0);

// What a goods row prices a line at under a contract.
struct TContractLinePrice {
    bool changes = false;   // the line is repriced
    bool rateMissing = false; // a currency price without its rate: the line keeps its prices
    std::optional<double> rub, val; // what is written
    double rubInRoubles = 0;  // the contract price in roubles, to compare
};

struct TContractPriceContext {
    bool specialMode = false;          // SLCTSPRKTK
    bool onlyNamedExtraPrice = false;  // Specials useDopPrOnlyCurContr "1"
    bool autoCurs = false;
    bool inCurrency = false;           // the page calculates in currency
    int rubDigits = 2;
    std::function<double(const QString &code)> rate; // at the document date, 0 when missing
};

// The contract price of the current line: its series price, or its goods row
// (null when the procedure did not give exactly one row).
TContractLinePrice ContractPriceOfLine(const TSeriesContracts &series, const QString &contract,
                                       const mrl::data::DataSet &lines, const TGoodsRow *row,
                                       const TContractPriceContext &context);

class TContractRepricing {
public:
    TContractRepricing(TDocEntryModel &entry, TDocLineEngine &engine);

    TSeriesContracts series;
    // The goods row of a line under the page's contract; false when the
    // procedure did not give exactly one row.
    std::function<bool(const TGoodsRef &ref, TGoodsRow &row)> fetchRow;
    // The table discounts after a repricing (AlwCalcContr with CalcSkid denied).
    std::function<void()> calcDiscounts;
    // The cumulative-discount panel is refreshed ("C"), when shown.
    std::function<void()> refreshDiscountPanel;
    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    std::function<bool()> contractMissing = [] { return false; };

    QString ComboTextOnEnter;
    bool BelowContractFound = false;

    // The contract combo of Page was left with its text (ComboBoxExit).
    void ContractChanged(int page);
    // "Изменить цены?" unless AlwCalcContr.
    bool AskChangePrices(int page);
    // True: the page's document must not be saved.
    bool CheckContractPrices(int page);
    // The payment form of Page changed: for a login that may not change
    // prices, an invoice's or a bill's lines are repriced without a
    // question ("Цены изменены в соответствии с формой оплаты!"). True
    // when they were.
    bool PaymentFormChanged(int page);

private:
    void walk(int page, bool check);

    TDocEntryModel &m_entry;
    TDocLineEngine &m_engine;
};

} // namespace tvrx
