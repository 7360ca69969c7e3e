#pragma once
// The rate of a currency on a day, as the orders' documents take it: the
// roubles of one unit quoted in COTIRVAL for that very day; roubles (the
// empty code) are 1. A currency without a quote that day, or quoted 0 or
// less, has none: it is never taken as 1.

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace mrl::db {

// A currency quoted through a related one (VALUTCOD.RELCOD) is worth its
// own quote times the related currency's quote of the same day, rounded
// once to four places (as tvrx_cs prices it). Quoted (when given) tells a
// stored quote of 0 or less from a missing row. AskMissing (when given) is
// asked for each quote that has no row (the currency's own, then the
// related one's); nothing from it refuses.
using TAskMissingQuote = std::function<std::optional<Fixed4>(const QString &code)>;
std::optional<Fixed4> CurrencyQuote(Database db, const QString &code, const QDate &date, bool *quoted = nullptr,
                                    const TAskMissingQuote &askMissing = {});

// Amount x RateFrom / RateTo rounded once, to the nearest unit, ties to
// even; nothing when a rate is not positive or the result leaves 64 bits.
// Every conversion between two currencies (roubles at rate 1) goes here.
std::optional<Fixed4> ConvertAtRates(Fixed4 amount, Fixed4 rateFrom, Fixed4 rateTo);

} // namespace mrl::db
