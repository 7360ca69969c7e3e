#pragma once
// Texts of numbers and dates in the run's formats (decimal ".", thousands
// ",", dates "dd.mm.yyyy") and the display patterns fields carry.
//
// Number patterns keep the platform's notation: up to three sections
// "positive;negative;zero", digit places "0" (always shown) and "#" (shown
// when significant), the first "." as decimal point, "," anywhere in the
// integer part for thousands grouping, text in single or double quotes and
// other characters kept as they are. Rounding is half away from zero on the
// value's 15 significant decimal digits, so 1.005 with two places gives
// "1.01" as a bookkeeper expects, not the binary "1.00".
//
// Date patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, am/pm, "/" for the date separator ".",
// ":" for the time separator, quoted text.

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace mrl::data::format {

QString formatFloat(const QString &pattern, double value);
QString formatDateTime(const QString &pattern, const QDateTime &value);

// Defaults when a field has no pattern.
QString floatText(double value);          // up to 15 significant digits
QString moneyText(double value);          // "#,##0.00"
QString dateText(const QDate &date);      // "31.12.2024"
QString dateTimeText(const QDateTime &dt); // "31.12.2024 09:05:00", date only at midnight

// Parsers of typed text in the run's formats; nullopt when the text is not
// a number or date. Dates accept "dd.mm.yyyy", "dd.mm.yy" and ISO forms.
std::optional<double> parseNumber(const QString &text);
std::optional<qint64> parseInteger(const QString &text);
std::optional<QDate> parseDate(const QString &text);
std::optional<QDateTime> parseDateTime(const QString &text);

} // namespace mrl::data::format
