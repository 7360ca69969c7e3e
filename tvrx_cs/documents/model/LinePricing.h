#pragma once
// Line prices: the price a new line gets (extra price of the goods row,
// the counterparty's price list, base, non-cash or receipt prices,
// converted by the rate at the document date) and the chain that derives
// the prices with mark-up, pack and tax from a changed price or mark-up,
// keeping the rouble and the currency price in ratio where the page asks.

#include "tvrx_cs/documents/model/DocEntryModel.h"
#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/db/Database.h"

#include <array>
#include <utility>
#include <functional>

namespace mrl::data {
class Field;
}

namespace tvrx {

// What ApplyLinePrice did.
enum class TPriceOutcome { BasePrice, ExtraPrice, Refused };

inline constexpr const char *kNoRateText = "Не задана котировка!";

class TLinePricing {
public:
    TLinePricing(TDocEntryModel &entry, mrl::db::Database db);

    std::function<bool(const QString &code)> denied = [](const QString &) { return false; };
    std::function<QString(const QString &key)> specials = SpecialsText;
    // The rate of a code at a date text (GetCurrencyRate).
    std::function<double(const QString &code, const QString &dateText)> rate = [](const QString &, const QString &) {
        return 0.0;
    };
    // The price with mark-up changed (line sums follow).
    std::function<void(mrl::data::DataSet &lines)> priceWithMarkupChanged;
    // The InpDoc key roundSellPriceWoTax, read once per run.
    std::function<QString()> roundSellPriceWoTax;

    // The page keeps rouble and currency prices in ratio (AutoCurs).
    bool &autoCurs(int page) { return m_autoCurs.at(std::size_t(page)); }

    // Prices of the current line from the goods row. A currency-priced line
    // of a rouble document whose rate is missing is refused after
    // "Не задана котировка!": its price would otherwise become 0.
    TPriceOutcome ApplyLinePrice(mrl::data::DataSet &lines, const TGoodsRow &row, bool useNonCash, bool isReceipt,
                                 bool onlyWithExtraPrice);

    // The change handler of Cena_PREDM, CENA_VALUT and Nacenka.
    void PriceChanged(mrl::data::DataSet &lines, mrl::data::Field &sender);
    // Binds the handlers to a line table.
    void Bind(mrl::data::DataSet &lines);

    // Typing a price or a mark-up: false when the text was dropped.
    bool TypePrice(mrl::data::DataSet &lines, const QString &field, const QString &text);
    // Typing a price with mark-up: the mark-up follows.
    void TypePriceWithMarkup(mrl::data::DataSet &lines, bool currency, const QString &text);
    // Typing a pack price: the price follows (false when the text was dropped).
    bool TypePackPrice(mrl::data::DataSet &lines, bool currency, const QString &text);
    // The retail price changed: the retail sum and the retail mark-up follow.
    void RetailPriceChanged(mrl::data::DataSet &lines);
    // Typing a retail price: with DefContr it is series price 4, which the
    // retail price then follows.
    void TypeRetailPrice(mrl::data::DataSet &lines, const QString &text);
    void SeriesPrice4Changed(mrl::data::DataSet &lines);
    // Typing the receipt's retail mark-up (the field FRoznNacen names).
    void TypeRetailMarkup(mrl::data::DataSet &lines, const QString &field, const QString &text);
    // The retail mark-up field of the receipt from the retail price.
    void UpdateRetailMarkupField(mrl::data::DataSet &lines);
    // Typing an accounting price (UCH_CENA, UCH_VALT): false when ignored.
    // A stock-tested line takes it only in a correction the Specials key
    // EnableCorrUC allows on a warehouse of kind 4; the page then records
    // that its correction's accounting prices were typed.
    bool TypeAccountingPrice(mrl::data::DataSet &lines, const QString &field, const QString &text);
    // The bill's recommended price by the amount of the line: true when the
    // mark-up was written (the totals recalculate from it).
    bool RecommendedPrice(mrl::data::DataSet &lines);

    // Whether the login may type the current line's price (its rights and
    // the goods type's).
    bool CanTypePrice(const mrl::data::DataSet &lines) const { return typingAllowed(lines, false); }
    double GetFasovka(const mrl::data::DataSet &lines) const;
    double RoundLinePrice(int digits, double value) const;
    bool CanChangePriceOfLine(const mrl::data::DataSet &lines) const;
    double RateForDocDate(const QString &code) const;

private:
    bool typingAllowed(const mrl::data::DataSet &lines, bool markup) const;
    void writeMirror(mrl::data::DataSet &lines, const char *field, double value);
    bool isCurrencyGoods(const mrl::data::DataSet &lines);

    TDocEntryModel &m_entry;
    mrl::db::Database m_db;
    std::array<bool, DocPageCount> m_autoCurs{};
    // Set while a conversion writes the other price, by one guard: the
    // price handler that the write runs does not convert back.
    bool m_mirroring = false;
};

// Whether the page's operation kind is listed in PriceByFasov: its derived
// prices are not rounded.
bool KindPricesUnrounded(const TDocEntryModel &entry, int page);

// The prices with tax 1 of the current line (CENA_NDS, CENA_VAL_NDS).
void CalcPricesWithVat(mrl::data::DataSet &lines);
// The same from the line's values: the prices with mark-up, plus tax 1 at
// Rate when it is above 0 (on the mark-up alone in markup-VAT mode).
std::pair<double, double> PricesWithVat(double rate, bool tradeVat, double withMarkup, double withMarkupVal,
                                        double accountPrice, double accountPriceVal);

} // namespace tvrx
