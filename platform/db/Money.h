#pragma once
// Money and quantities from outside the database (procedure parameters,
// imports, packets, register files): one checked conversion for every
// writer of sums and quantities.
//
// Sums are kept in float columns, an IEEE double on both engines, which
// tells every ten-thousandth apart only below 2^38; MoneyLimit is a round
// figure under it. Beyond it, or not a finite number, a value is no sum.
// Quantities are kept to the ten-thousandth as well, below QuantityLimit.
//
//   const mrl::db::CheckedNumber q = mrl::db::OutsideQuantity(text, mrl::db::Sign::NotNegative);
//   if (!q)
//       fail(QStringLiteral("поле 5 «%1» %2").arg(text, q.why()));   // "... меньше нуля"

#include <QString>
#include <QVariant>

#include <optional>

namespace mrl::db {

inline constexpr double MoneyLimit = 100'000'000'000.0;
inline constexpr double QuantityLimit = 1'000'000'000.0;
// The finest part of a sum or a quantity that is kept.
inline constexpr double OutsideUnit = 0.0001;

// The signs a field allows: a returned sale may be negative where its
// format says so, a payment's sum never is.
enum class Sign { Any, NotNegative, Positive };

// Why a value is refused.
enum class NumberFault {
    None,
    NotNumber,   // not a number, or not finite
    OutOfRange,  // at least the limit in magnitude
    Negative,    // below zero where the field allows none
    NotPositive, // zero or below where the field needs more
    TooFine,     // not zero, yet below half of OutsideUnit: nothing would be kept of it
};

struct NumberKind;

// A checked value: the number, or why it is none.
struct CheckedNumber {
    double value = 0;
    NumberFault fault = NumberFault::None;
    const NumberKind *kind = nullptr;

    explicit operator bool() const { return fault == NumberFault::None; }
    // The value in ten-thousandths, rounded (0 when refused).
    qint64 units() const;
    // The reason in Russian, to follow the field and its value: "не число",
    // "меньше нуля", "вне допустимого (суммы меньше 100 000 000 000 по модулю)".
    QString why() const;
};

// An outside sum or quantity: a number, or its text with "." or ","
// (blanks allowed); null or empty text is 0.
CheckedNumber OutsideMoney(const QVariant &value, Sign sign = Sign::Any);
CheckedNumber OutsideMoney(double value, Sign sign = Sign::Any);
CheckedNumber OutsideQuantity(const QVariant &value, Sign sign = Sign::Any);
CheckedNumber OutsideQuantity(double value, Sign sign = Sign::Any);

// An outside sum with the signs it allows, or mrl::Error "<What> «<value>»
// <why>" (procedures taking an import's rows).
double RequiredMoney(const QVariant &value, Sign sign, const QString &what);

// A refused value as a message shows it: its first 40 characters, "…"
// after them when there are more.
QString ShownValue(const QString &text);

// Field of a table reader's current row (mrl::office::DbfReader: number,
// text, fail) through Check (OutsideMoney or OutsideQuantity), a blank one
// as 0; else the reader's fail "«<text>» <why>", which names file, row and
// field.
template <class Reader>
double CheckedField(const Reader &in, int field, CheckedNumber (*check)(double, Sign), Sign sign)
{
    const CheckedNumber c = check(in.number(field).value_or(0.0), sign);
    if (!c)
        in.fail(field, QStringLiteral("«%1» %2").arg(ShownValue(in.text(field).trimmed()), c.why()));
    return c.value;
}

// Value as money (procedure parameters: a computed remainder may be finer
// than a ten-thousandth): nothing when it is not a number, not finite or at
// least MoneyLimit in magnitude.
std::optional<double> MoneyOf(const QVariant &value);
// MoneyOf, or mrl::Error naming What and the value.
double CheckedMoney(const QVariant &value, const QString &what);
// The refusal text of CheckedMoney.
QString MoneyRefusal(const QVariant &value, const QString &what);

} // namespace mrl::db
