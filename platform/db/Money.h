#pragma once
// Money from outside the database (procedure parameters, imports, packets):
// one checked conversion for every writer of sums.
//
// Sums are kept in float columns, an IEEE double on both engines, which
// tells every ten-thousandth apart only below 2^38; MoneyLimit is a round
// figure under it. Beyond it, or not a finite number, a value is no sum.

#include <QString>
#include <QVariant>

#include <optional>

namespace mrl::db {

inline constexpr double MoneyLimit = 100'000'000'000.0;

// Value as money: a number, or its text with "." or "," (blanks allowed);
// null or empty is 0. Nothing when it is not a number, not finite or at
// least MoneyLimit in magnitude.
std::optional<double> MoneyOf(const QVariant &value);
// MoneyOf, or mrl::Error naming What and the value.
double CheckedMoney(const QVariant &value, const QString &what);
// The refusal text of CheckedMoney.
QString MoneyRefusal(const QVariant &value, const QString &what);

} // namespace mrl::db
