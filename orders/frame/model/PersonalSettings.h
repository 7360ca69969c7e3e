#pragma once
// The user's own settings in the database (grid layouts and sorts), each a
// call of the server's procedure for the login the connection runs for.
//
//   SavePersonalParam(db, "vwOrders", layout);
//   const QString layout = ReadPersonalText(db, "vwOrders", defaults, report);

#include "platform/db/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace orders {

inline constexpr int kPersonalText = 3;

// Stores Value under Name; gives the row's Rec_ID. Errors propagate.
qint64 SavePersonalParam(mrl::db::Database db, const QString &name, const QString &value, int type = kPersonalText);

struct TPersonalParam {
    int type = 0;
    QString value;
};
// The stored value of Name; none when it was never stored.
std::optional<TPersonalParam> ReadPersonalParam(mrl::db::Database db, const QString &name);

// A text parameter: the default when none is stored; one of another type
// reports "Тип параметра "Name" не соответствует затребованному" (the box
// "Чтение параметра") and gives the default too.
QString ReadPersonalText(mrl::db::Database db, const QString &name, const QString &defaultValue,
                         const std::function<void(const QString &title, const QString &message)> &report);

} // namespace orders
