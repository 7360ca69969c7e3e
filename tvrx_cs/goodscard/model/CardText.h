#pragma once
// How the goods card writes its numbers into its fields.

#include <QString>

namespace tvrx::card {

// Value with Decimals decimals.
inline QString FixedText(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The same without trailing zero decimals (mark-up, coefficient, quantities).
inline QString BlankZerosText(double value, int decimals)
{
    QString s = FixedText(value, decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

} // namespace tvrx::card
