#pragma once
// B_ARTC_VRECALC: the prices of the goods of a warehouse that are priced in
// a currency, recalculated from their currency prices at the rates of a day
// (the price list's "Пересчет из валютной цены"):
//   CENA_ARTIC = CENA_VALT x rate, CENA_BZNAL = CENA_V_BZN x rate (when set).
// Parameters: @date_rc, @ID_SCLAD, and the price list's goods selection as
// values, never as SQL text: @price_list_only (the goods marked for the
// price list), @group and @group2 .. @group6 (the group and its five
// sub-groups, empty for any), @balance (0 none, 1 actual KON_KOLCH, 2 free
// REZ_KOLCH) with @op ("<", "<=", "=", ">=", ">", "<>") and @value.
// Result 0; 1 when a currency of the selection has no rate on or before the
// day (then nothing changes).
//
// B_ARTC_PRIC: the same prices of every currency-priced good of the
// warehouses @sID_SCLAD ("1,2,3") at the rouble rate of @date_rc: the
// currency's own rate of that very day times that of its related currency
// of the same day (a rate below 0.0009 counts as missing). A missing rate
// raises mrl::Error naming the currency and nothing changes. @SWHERE, an
// extra condition, must be empty: SQL text is never taken.

#include <QString>

class QDate;

namespace mrl::db {
class Database;
}

namespace srv {

class ProcedureRegistry;

// The rouble rate of Code on Day as B_ARTC_PRIC takes it; a missing rate
// raises mrl::Error "Нет курса валюты %1 на %2".
double RoubleRateOfDay(mrl::db::Database &db, const QString &code, const QDate &day);

void RegisterCurrencyPriceProcedures(ProcedureRegistry &registry);

} // namespace srv
