#pragma once
// The commands of the currency menu that bring prices in line with today's
// rates, and the rate questions of the base-currency report, through the
// currency book's dialogs.

#include "tvrx_cs/reports/model/PriceRecalc.h"

namespace tvrx {

// The currency book's rate page on Code and Day (PickCurrencyRate).
TRatePicker CurrencyBookRatePicker();
// The currency book's code page (PickCurrencyCode).
TCurrencyCodePicker CurrencyBookCodePicker();

// Registers "RecalcCurrencyPrices" and "RecalcExtraPrices" (args: the day
// as "dd.MM.yyyy"); a refusal is shown and ends the command (mrl::Abort).
void RegisterCurrencyRecalcOperations();

} // namespace tvrx
