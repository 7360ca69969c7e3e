/*
 * Computes on whole units in 128 bits and narrows to 64 only at the end, through fittingUnits,
 * which gives nothing when the result is out of range. The checked methods pass that on, while the
 * operators and rounded turn it into an error through requiredFixed. Doubles go through text and
 * parse, so typed and computed values round by the same rule.
 */
#include "platform/base/Fixed4.h"

#include "platform/base/Errors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace mrl {

namespace {

__extension__ typedef __int128 Wide;

constexpr Wide MaxUnits = std::numeric_limits<qint64>::max();
constexpr Wide MinUnits = std::numeric_limits<qint64>::min();

std::optional<Fixed4> fittingUnits(Wide units)
{
    if (units > MaxUnits || units < MinUnits)
        return std::nullopt;
    return Fixed4::fromUnits(qint64(units));
}

// N / D to the nearest whole, ties to even; D is not zero.
Wide divideToEven(Wide n, Wide d)
{
    // The division works on magnitudes and puts the sign back last, so a negative value rounds as
    // its positive twin does.
    const bool negative = (n < 0) != (d < 0);
    const Wide an = n < 0 ? -n : n;
    const Wide ad = d < 0 ? -d : d;
    Wide q = an / ad;
    const Wide twice = (an % ad) * 2;
    // The remainder is doubled to compare it with half the divisor in whole numbers. 5 / 2 leaves
    // 1, a tie, and q = 2 is even and stays; 7 / 2 is a tie with q = 3, which goes up to 4.
    if (twice > ad || (twice == ad && (q & 1)))
        ++q;
    return negative ? -q : q;
}

constexpr qint64 tenToThe(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

bool isGroupBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

Fixed4 requiredFixed(std::optional<Fixed4> value, const char *fault)
{
    if (!value)
        throw Error(QString::fromUtf8(fault));
    return *value;
}

int fixedDecimals(int decimals)
{
    // The clamp keeps the exponent given to tenToThe within 0..4.
    return decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
}

} // namespace

std::optional<Fixed4> Fixed4::fromInteger(qint64 value)
{
    return fittingUnits(Wide(value) * Scale);
}

std::optional<Fixed4> Fixed4::parse(QStringView text)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    Wide whole = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            whole = whole * 10 + (c.unicode() - '0');
            // Checked at each digit, so a long run of digits cannot overflow 128 bits; the scaled
            // value is checked again at the end.
            if (whole > MaxUnits)
                return std::nullopt;
            ++digits;
        } else if (isGroupBlank(c) && digits > 0 && i + 1 < text.size() && text[i + 1].isDigit()) {
            // A blank is skipped only between two digits, so "1 234" reads as 1234 while a double
            // blank ends the number and the text is refused.
            continue;
        } else {
            break;
        }
    }
    Wide fraction = 0;
    int fractionDigits = 0;
    int firstDropped = -1;   // the fifth decimal
    bool restNonZero = false; // any non-zero decimal after it
    if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
        for (++i; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isDigit() || c.unicode() >= 128)
                break;
            const int d = c.unicode() - '0';
            if (fractionDigits < 4)
                fraction = fraction * 10 + d;
            else if (firstDropped < 0)
                firstDropped = d;
            else if (d != 0)
                restNonZero = true;
            ++fractionDigits;
            ++digits;
        }
    }
    // Anything left over refuses the whole text. At least one digit is needed on either side of
    // the point: ".5" and "5." pass, "." does not.
    if (i != text.size() || digits == 0)
        return std::nullopt;
    for (int k = fractionDigits; k < 4; ++k)
        fraction *= 10;
    Wide units = whole * Scale + fraction;
    // Only the fifth decimal and whether anything non-zero follows decide the rounding: 0.00005 is
    // a tie on even 0 and stays 0, 0.00015 goes from 1 unit to 2, and 0.000051 is above the half
    // and gives 1.
    if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || (units & 1))))
        ++units;
    return fittingUnits(negative ? -units : units);
}

std::optional<Fixed4> Fixed4::fromDouble(double value)
{
    // The largest value is 922337203685477.5807, so this bound refuses nothing that would fit.
    if (!std::isfinite(value) || std::fabs(value) >= 1e15)
        return std::nullopt;
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double:
    // 0.1 becomes "0.1", so 1000 units. The fixed form avoids an exponent, which parse would
    // refuse.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nullopt;
    return parse(QString::fromLatin1(buffer, end - buffer));
}

std::optional<Fixed4> Fixed4::plus(Fixed4 other) const
{
    return fittingUnits(Wide(m_units) + other.m_units);
}

std::optional<Fixed4> Fixed4::minus(Fixed4 other) const
{
    return fittingUnits(Wide(m_units) - other.m_units);
}

std::optional<Fixed4> Fixed4::times(Fixed4 other) const
{
    // The product of two scaled numbers carries the scale twice, so one is divided out: 1.5 × 2 is
    // 15000 × 20000 / 10000 = 30000 units.
    return fittingUnits(divideToEven(Wide(m_units) * other.m_units, Scale));
}

std::optional<Fixed4> Fixed4::dividedBy(Fixed4 other) const
{
    if (other.m_units == 0)
        return std::nullopt;
    return fittingUnits(divideToEven(Wide(m_units) * Scale, other.m_units));
}

Fixed4 Fixed4::operator+(Fixed4 other) const { return requiredFixed(plus(other), "Переполнение числа"); }
Fixed4 Fixed4::operator-(Fixed4 other) const { return requiredFixed(minus(other), "Переполнение числа"); }
std::optional<Fixed4> Fixed4::timesDividedBy(Fixed4 times, Fixed4 per) const
{
    if (per.m_units == 0)
        return std::nullopt;
    // The two scales cancel, so no step between rounds. 0.001 × 0.001 ÷ 0.001 is 10 × 10 / 10 = 10
    // units; times() alone would have rounded the product to zero.
    return fittingUnits(divideToEven(Wide(m_units) * times.m_units, per.m_units));
}

Fixed4 Fixed4::operator*(Fixed4 other) const { return requiredFixed(times(other), "Переполнение числа"); }

Fixed4 Fixed4::operator/(Fixed4 other) const
{
    // Tested first because dividedBy gives nothing for zero as well as for overflow, and the
    // messages differ.
    if (other.m_units == 0)
        throw Error(QStringLiteral("Деление на ноль"));
    return requiredFixed(dividedBy(other), "Переполнение числа");
}

Fixed4 Fixed4::rounded(int decimals) const
{
    // To two places the step is 100: 12.345 is 123450 units, 1234.5 steps, a tie that goes to the
    // even 1234 and gives 12.34. Close to the limits the rounded value may no longer fit, and this
    // raises, as does toString.
    const qint64 step = tenToThe(4 - fixedDecimals(decimals));
    return requiredFixed(fittingUnits(divideToEven(m_units, step) * step), "Переполнение числа");
}

QString Fixed4::toString(int decimals) const
{
    decimals = fixedDecimals(decimals);
    const Wide units = rounded(decimals).m_units;
    // Held in 128 bits because the lowest 64-bit value has no positive counterpart in 64.
    const Wide magnitude = units < 0 ? -units : units;
    // Written from the last digit back: an import binds millions of these.
    char digits[48];
    char *const end = digits + sizeof digits;
    char *p = end;
    if (decimals > 0) {
        qint64 fraction = qint64(magnitude % Scale) / tenToThe(4 - decimals);
        // Counts places, not remaining digits, so leading zeros are kept: 5 units at four places
        // give "0005".
        for (int i = 0; i < decimals; ++i, fraction /= 10)
            *--p = char('0' + fraction % 10);
        *--p = '.';
    }
    qulonglong whole = qulonglong(magnitude / Scale);
    do
        *--p = char('0' + whole % 10);
    while (whole /= 10);
    // The sign is that of the rounded value, so -0.001 to two places is "0.00".
    if (units < 0)
        *--p = '-';
    return QString::fromLatin1(p, qsizetype(end - p));
}

} // namespace mrl
