#pragma once
// Quantities and money of the orders tables: an exact number with four
// decimals, kept as its value x 10000 in 64 bits (a BIGINT column on both
// engines). Sums add exactly; products go through 128 bits and quotients
// are a x 10000 / b, both rounded to the nearest unit with ties to even.
// A result outside 64 bits is refused, never wrapped.
//
// Conversion happens only at the edges: typed text is parsed straight to
// units (never through a double); a double (a rate, a float column of a
// shared table) is taken by its shortest decimal text.
//
//   const auto price = mrl::Fixed4::parse(u"12,5");          // 125000 units
//   const auto sum = price->times(*mrl::Fixed4::parse(u"3")); // 37.5000
//   sum->toString(2);                                         // "37.50"

#include <QString>
#include <QStringView>

#include <optional>

namespace mrl {

class Fixed4 {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Fixed4() = default;
    static constexpr Fixed4 fromUnits(qint64 units) { return Fixed4(units); }
    // A whole number, or nothing when it does not fit.
    static std::optional<Fixed4> fromInteger(qint64 value);

    // Typed or read text: optional sign, digits with "." or "," and blanks
    // between groups; more than four decimals round to the nearest unit,
    // ties to even. Empty text, other characters or too large: nothing.
    static std::optional<Fixed4> parse(QStringView text);
    // A finite double by its shortest decimal text; nothing when not
    // finite or too large.
    static std::optional<Fixed4> fromDouble(double value);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    constexpr bool isZero() const { return m_units == 0; }

    // Checked arithmetic: nothing on overflow (and on division by zero).
    std::optional<Fixed4> plus(Fixed4 other) const;
    std::optional<Fixed4> minus(Fixed4 other) const;
    std::optional<Fixed4> times(Fixed4 other) const;
    std::optional<Fixed4> dividedBy(Fixed4 other) const;
    // This × Times ÷ Per rounded once (a quantity valued at a sum per
    // quantity); nothing on overflow or when Per is zero.
    std::optional<Fixed4> timesDividedBy(Fixed4 times, Fixed4 per) const;

    // The same, raising mrl::Error "Переполнение числа" (or "Деление на
    // ноль") where the checked form gives nothing.
    Fixed4 operator+(Fixed4 other) const;
    Fixed4 operator-(Fixed4 other) const;
    Fixed4 operator*(Fixed4 other) const;
    Fixed4 operator/(Fixed4 other) const;
    Fixed4 &operator+=(Fixed4 other) { return *this = *this + other; }
    Fixed4 &operator-=(Fixed4 other) { return *this = *this - other; }

    // Rounded to Decimals (0..4) places, ties to even.
    Fixed4 rounded(int decimals) const;
    // "-1234.5000" with Decimals (0..4) places, rounded first; "." as the
    // decimal point, no group separators.
    QString toString(int decimals = 4) const;

    friend constexpr bool operator==(Fixed4, Fixed4) = default;
    friend constexpr auto operator<=>(Fixed4, Fixed4) = default;

private:
    constexpr explicit Fixed4(qint64 units) : m_units(units) {}
    qint64 m_units = 0;
};

} // namespace mrl
