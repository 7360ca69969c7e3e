#pragma once
// The rate of a currency on a day, as the orders' documents take it: the
// roubles of one unit quoted in COTIRVAL for that very day; roubles (the
// empty code) are 1. A currency without a quote that day, or quoted 0 or
// less, has none: it is never taken as 1.

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QString>

#include <optional>

namespace mrl::db {

std::optional<Fixed4> CurrencyQuote(Database db, const QString &code, const QDate &date);

} // namespace mrl::db
