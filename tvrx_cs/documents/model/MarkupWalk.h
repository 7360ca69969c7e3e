#pragma once
// Operations over the prices of all lines of a page ("ЗмЦен"): accounting
// prices, the overall mark-up, prices of the goods book, the mark-up taken
// into the base price, quantities cut to one decimal, prices without the
// included taxes and the mark-up cleared where an extra price stands. One
// walk serves them all: it visits every line once, from the current one
// to the last and on from the first, over the positions the page had when
// it started, and totals the page once at the end.
//
//   TMarkupWalk walk(entry, engine.pricing, db);
//   walk.ApplyMarkupToAllLines(page, MarkupOverall, 10);
//
// Beside it: the prices of a receipt into the goods book, the masking of
// the price columns and the cost-price ban of the issue page.

#include "tvrx_cs/documents/model/LineEntry.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class TDocEntryModel;
class TLinePricing;

enum TMarkupMode : int {
    MarkupAccountingPrices = 0,
    MarkupOverall = 3,
    MarkupBookPrices = 4,
    MarkupIntoBasePrice = 5,
    MarkupRoundQuantities = 6,
    MarkupTaxesOut = 7,
    MarkupClearForExtraPrice = 8,
};

// What the walk asks outside the line table.
struct TMarkupWalkHooks {
    // The goods row of a line for modes 0, 4 and 8 (the goods procedure
    // with the walk's parameters); nullopt when it gives no row.
    std::function<std::optional<TGoodsRow>(int mode, const QString &article, int idSclad)> goodsRow;
    // The accounting price of a batch (I_GET_PARTY_UC): roubles, currency.
    std::function<std::pair<double, double>(const QString &article, int idSclad, const QVariant &batch,
                                            const QVariant &expiry)>
        batchPrice;
    // The mark-up reason of the current line (SKID_TXT by default).
    std::function<void(mrl::data::DataSet &lines, const QString &reason)> setReason;
    // The totals of the page.
    std::function<void(int page)> recalcTotals;
};

class TMarkupWalk {
public:
    TMarkupWalk(TDocEntryModel &entry, TLinePricing &pricing, mrl::db::Database db);

    TMarkupWalkHooks hooks;
    // The invoice a receipt was loaded from for a mark-down (0: none).
    int MarkdownSourceId = 0;
    // Modes 0, 4 and 8 without an installed goods-row hook ask the goods
    // procedure on the walk's connection.
    void ApplyMarkupToAllLines(int page, int mode, long double percent);

    // The overall mark-up typed into "Ввод наценки": nullopt, after an error
    // that names the text, for a text that is no number (no line changes).
    static std::optional<long double> ParseMarkupText(const QString &text);
    // The mark-up that takes the price up to a whole number with mark-up
    // (RoundFromNac); a price of 0 keeps the percent.
    static long double MarkupRoundedUp(long double price, long double percent);
    // A quantity cut to one decimal towards minus infinity; a quantity that
    // already has one decimal within the tolerance of RoundDecimals stays.
    static long double TruncateToTenths(long double qty);

    // "Подставить цены из накладной в справочник товаров": I_SET_UCH_PRICE
    // for every line in one transaction (a failing line leaves the goods
    // book as it was). False when the question was declined.
    bool WritePricesToGoodsBook(int page);

private:
    void visitLine(int page, int mode, long double percent, mrl::data::DataSet &lines);
    void overallMarkup(int page, long double x, mrl::data::DataSet &lines);
    void fromGoodsRow(int page, int mode, mrl::data::DataSet &lines);
    std::optional<TGoodsRow> goodsRowOf(int page, int mode, const mrl::data::DataSet &lines);
    void reason(mrl::data::DataSet &lines, const QString &text);

    TDocEntryModel &m_entry;
    TLinePricing &m_pricing;
    mrl::db::Database m_db;
    // "Обнулять наценку?" of one run: 0 not yet asked, Yes or No.
    int m_zeroAnswer = 0;
};

// The 27 price and sum fields that a user who may not see accounting
// prices sees empty after the accounting prices were put in.
const QStringList &MaskedPriceFields();
// Shows or masks those fields of a line table (SetPricesShown). Shown is
// the page's flag; CanSee whether the user may see accounting prices. A
// masked field shows and offers for editing an empty text, so the grid's
// print, export and copy, which read those texts, stay empty too.
void SetPricesShown(mrl::data::DataSet &lines, bool &shown, bool show, bool canSee);

// The cost-price ban of the issue page for the current line: true after
// "Цена ниже себестоимости! Отпуск запрещен". CheckDenied is whether
// "CenaGrUch" is denied to the user.
bool CheckPriceBelowCost(TDocEntryModel &entry, int page, const mrl::data::DataSet &lines, bool cenaGrUchDenied,
                         bool correcting);

} // namespace tvrx
