#pragma once
// The lots window without widgets: its list, the movement sums of the
// listed lots (one grouped query), the totals, the caption of its filters,
// the lot note, the removal of empty lots. Every value goes in as a bound
// parameter; the conditions come from SqlCondition.

#include "tvrx_cs/core/model/LotFilter.h"

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace tvrx {

// What the window filters by: the run's lot filter, its ticked items, its
// own values, the login's warehouses.
struct TLotsQueryInput {
    TLotFilterValues filter;
    bool allWarehouses = true;
    QList<int> warehouses;
    bool articleOn = false, supplierOn = false, lotOn = false, supplierLotOn = false, goodsTypeOn = false,
         expiryOn = false, stockOn = false, priceOn = false;
    std::array<bool, 3> extraOn{};          // S50P, S75P, S100P
    std::array<QString, 3> extraValues;
    std::array<QString, 3> extraCaptions{QStringLiteral("Доп.поле 1"), QStringLiteral("Доп.поле 2"),
                                         QStringLiteral("Доп.поле 3")};
    double priceFrom = 0, priceTo = 999999999999999.0;
    bool openedForGroup = false;            // opened by the catalogue for a group path
    int sortIndex = 0;                      // the items of LotSortEntries()
    bool countryOn = false;                 // ARTC_COUNTRY holds the goods' country, else null
};

// The sort box's items.
QStringList LotSortEntries();

// Where the condition serves: the list (and what the list shows, as the
// removal), or the totals (no price range; the supplier's lot even in a
// window opened for a group).
enum class TLotsUse { List, Totals };
// The condition over SCL_SROK S joined to SCL_ARTC A.
mrl::db::SqlCondition LotsCondition(const TLotsQueryInput &in, TLotsUse use);
// The window caption: "Партии товаров" and a piece for each filter.
QString LotsCaption(const TLotsQueryInput &in);
// The list: a row per lot and bar-code row, ordered by the sort box. SERTIF
// and TAMOGDECL carry the whole PPRIM; the window shows their parts.
QString LotsListSql(const mrl::db::Dialect &dialect, const TLotsQueryInput &in, mrl::db::Params &params);

// A lot's key as SCL_SROK keeps it (a null lot or expiry stays null).
struct TLotKey {
    QString article;
    int warehouse = 0;
    QVariant lot;
    QVariant expiry;
};
// The key as one text, the lot and expiry compared as the movement lines
// match them (a null lot as empty, the expiry by its day).
QString LotKeyText(const QString &article, int warehouse, const QVariant &lot, const QVariant &expiry);
// The day of a date or date-time value; invalid for NULL.
QDate LotDay(const QVariant &value);

struct TLotMovement {
    std::array<double, 4> balls{};
    double paidIncomingQty = 0, paidIncoming = 0;     // OplPostavKol, OplPostav
    double soldQty = 0, sold = 0;                     // ProdanoKol, Prodano
    double reserve = 0, paidReserve = 0;              // REZERV, OPLREZERV
    double paidIncomingCur = 0, soldCur = 0;          // OplPostavVal, ProdanoVal
    double unpaidSoldQty() const { return soldQty - paidIncomingQty; }   // OplProdannoeKol
    double unpaidSold() const { return sold - paidIncoming; }            // OplProdannoe
    double unpaidSoldCur() const { return soldCur - paidIncomingCur; }   // OplProdannoeVal
};
// The movement sums of every lot the list shows, by LotKeyText(); a lot
// without movement lines is absent.
QHash<QString, TLotMovement> LotMovementSums(mrl::db::Database db, const TLotsQueryInput &in);
// Its statement: a row per lot with lines, the key columns, then ball1-4,
// OplPostavKol, OplPostav, ProdanoKol, Prodano, REZERV, OPLREZERV,
// OplPostavVal, ProdanoVal.
QString LotMovementSumsSql(const mrl::db::Dialect &dialect, const TLotsQueryInput &in, mrl::db::Params &params);
// The calculated fields the sums fill: when none of them is shown the sums
// are not read.
QStringList LotMovementFields();

struct TLotTotals {
    int count = 0;
    double stock = 0, retail = 0, accounting = 0, retailCur = 0, accountingCur = 0;
};
TLotTotals LotTotals(mrl::db::Database db, const TLotsQueryInput &in);
// "Кол-во наимен.-...", and "Остаток в валюте:розн.сумма-..." (the run's
// decimals).
QString LotTotalsText(const TLotTotals &t);
QString LotCurrencyTotalsText(const TLotTotals &t);

// The pack remainder: stock / units per pack; for a negative value (pieces
// per unit) stock * that value, so negative for a positive stock; nothing
// for 0.
QVariant PackRemainder(const QVariant &stock, const QVariant &unitsPerPack);
// An expiry before Now on a lot with stock.
bool LotExpiredWithStock(const QVariant &stock, const QVariant &expiry, const QDateTime &now);

// The lot note: the note, character 160, the customs declaration number.
QString LotNoteOf(const QString &pprim);
QString LotDeclarationOf(const QString &pprim);
// PPRIM with the note (Declaration false) or the declaration replaced;
// nothing when the whole would exceed 254 characters.
std::optional<QString> LotNoteWith(const QString &pprim, const QString &typed, bool declaration);
// The refusal of a note too long.
QString LotNoteTooLongText(const QString &noteCaption, const QString &declarationCaption);
// The lot's PPRIM through I_SET_LOT_NOTE (the right to correct receipts);
// the rows it changed.
int SaveLotNote(mrl::db::Database db, const TLotKey &key, const QString &pprim);

// The lots the list shows (under every filter) whose current and opening
// stock are 0.
QList<TLotKey> ShownZeroLots(mrl::db::Database db, const TLotsQueryInput &in);
// Removes those of Keys that are still empty, and (OnlyUnmoved) have no
// movement line, through I_REMOVE_EMPTY_LOTS: one call, so a failure
// removes none.
int RemoveZeroLots(mrl::db::Database db, const QList<TLotKey> &keys, bool onlyUnmoved);

// The price search: Price within the tolerance of Typed for that many
// rouble decimals ("0.00999" for 2, 0.9999 for 0).
bool LotPriceMatches(double price, double typed, int sumDigits);

// The distinct values of S50P, S75P or S100P (index 0-2) in the warehouses.
QStringList LotExtraFieldValues(mrl::db::Database db, int index, bool allWarehouses, const QList<int> &warehouses);

} // namespace tvrx
