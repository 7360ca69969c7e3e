/*
 * Checks numbers that arrive as QVariant or double against a size limit and a sign rule, and turns
 * bad ones into a fault or an error. Variants are first read as a double, then both forms meet in
 * check(), which records the first fault it finds. The Outside functions hand that result back,
 * MoneyOf reduces it to an optional, and RequiredMoney and CheckedMoney throw mrl::Error.
 */
#include "platform/db/Money.h"

#include "platform/base/Errors.h"

#include <cmath>

namespace mrl::db {

struct NumberKind {
    // Exclusive: a number equal to the limit is refused already.
    double limit;
    const char *range; // the values allowed, as the refusal names them
};

namespace {

const NumberKind kMoney{MoneyLimit, "суммы меньше 100 000 000 000 по модулю"};
const NumberKind kQuantity{QuantityLimit, "количества меньше 1 000 000 000 по модулю"};

// The number of Value, false when it is none; null and empty text are 0.
bool numberOf(const QVariant &value, double &d)
{
    d = 0;
    if (!value.isValid() || value.isNull())
        return true;
    bool ok = false;
    const int type = value.typeId();
    if (type == QMetaType::QString || type == QMetaType::QByteArray) {
        // Typed text may hold grouping spaces, also non-breaking ones, and a decimal comma: "1
        // 234,50" becomes "1234.50" and reads as 1234.5.
        QString text = value.toString().trimmed();
        text.remove(u' ').remove(QChar(0xA0));
        if (text.isEmpty())
            return true;
        text.replace(u',', u'.');
        d = text.toDouble(&ok);
    } else if (type != QMetaType::Bool) {
        // A bool never gets here, so ok stays false and it is refused instead of counting as 0 or
        // 1.
        d = value.toDouble(&ok);
    }
    return ok;
}

// The first matching fault wins, so the order matters: NaN must go first because the comparisons
// after it would all be false, and a huge negative amount is reported as out of range, not as
// negative.
CheckedNumber check(double d, const NumberKind &kind, Sign sign, bool scaled)
{
    CheckedNumber r{d, NumberFault::None, &kind};
    if (!std::isfinite(d))
        r.fault = NumberFault::NotNumber;
    else if (std::abs(d) >= kind.limit)
        r.fault = NumberFault::OutOfRange;
    else if (scaled && d != 0 && std::abs(d) < OutsideUnit / 2)
        r.fault = NumberFault::TooFine;
    else if (sign == Sign::NotNegative && d < 0)
        r.fault = NumberFault::Negative;
    else if (sign == Sign::Positive && d <= 0)
        r.fault = NumberFault::NotPositive;
    // A refused number carries 0, so the bad value cannot travel on with the result.
    if (r.fault != NumberFault::None)
        r.value = 0;
    return r;
}

CheckedNumber checkVariant(const QVariant &value, const NumberKind &kind, Sign sign, bool scaled)
{
    // The form every driver line takes, read without a conversion.
    if (value.typeId() == QMetaType::Double)
        return check(*static_cast<const double *>(value.constData()), kind, sign, scaled);
    double d = 0;
    if (!numberOf(value, d))
        return {0, NumberFault::NotNumber, &kind};
    return check(d, kind, sign, scaled);
}

QString shownText(const QVariant &value)
{
    return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

} // namespace

qint64 CheckedNumber::units() const
{
    // Rounds to the nearest unit because the product may fall just beside a whole number; 12.5
    // gives 125000.
    return fault == NumberFault::None ? qint64(std::llround(value * 10000.0)) : 0;
}

QString CheckedNumber::why() const
{
    switch (fault) {
    case NumberFault::None: return {};
    case NumberFault::NotNumber: return QStringLiteral("не число");
    case NumberFault::OutOfRange:
        // A result without a kind is described with the money range.
        return QStringLiteral("вне допустимого (%1)").arg(QString::fromUtf8(kind ? kind->range : kMoney.range));
    case NumberFault::Negative: return QStringLiteral("меньше нуля");
    case NumberFault::NotPositive: return QStringLiteral("не больше нуля");
    case NumberFault::TooFine: return QStringLiteral("не ноль, но меньше 0,0001 по модулю");
    }
    return {};
}

CheckedNumber OutsideMoney(const QVariant &value, Sign sign)
{
    return checkVariant(value, kMoney, sign, true);
}

CheckedNumber OutsideMoney(double value, Sign sign)
{
    return check(value, kMoney, sign, true);
}

CheckedNumber OutsideQuantity(const QVariant &value, Sign sign)
{
    return checkVariant(value, kQuantity, sign, true);
}

CheckedNumber OutsideQuantity(double value, Sign sign)
{
    return check(value, kQuantity, sign, true);
}

// Null and blank text count as 0, so they pass unless sign is Positive.
double RequiredMoney(const QVariant &value, Sign sign, const QString &what)
{
    const CheckedNumber c = OutsideMoney(value, sign);
    if (!c)
        throw mrl::Error(QStringLiteral("%1 «%2» %3").arg(what, ShownValue(shownText(value)), c.why()));
    return c.value;
}

QString ShownValue(const QString &text)
{
    constexpr qsizetype kShown = 40;
    return text.size() > kShown ? text.left(kShown) + QChar(0x2026) : text;
}

std::optional<double> MoneyOf(const QVariant &value)
{
    // Unscaled, so an amount too fine for OutsideMoney, such as 0.00001, is accepted here
    // unchanged.
    const CheckedNumber c = checkVariant(value, kMoney, Sign::Any, false);
    return c ? std::optional<double>(c.value) : std::nullopt;
}

QString MoneyRefusal(const QVariant &value, const QString &what)
{
    return QStringLiteral("%1: недопустимая сумма «%2» (допустимы суммы меньше 100 000 000 000 по модулю)")
        .arg(what, shownText(value));
}

double CheckedMoney(const QVariant &value, const QString &what)
{
    const std::optional<double> d = MoneyOf(value);
    if (!d)
        throw mrl::Error(MoneyRefusal(value, what));
    return *d;
}

} // namespace mrl::db
