/*
 * Builds both formats from plain digits, so the machine's own locale plays no part.
 */
#include "platform/base/WindowsFormats.h"

#include <cmath>

namespace mrl::winfmt {

QString Currency(double value)
{
    // Rounded to whole kopecks first, so a carry reaches the roubles: 1.999 gives 200 and then
    // "2,00р.", while -0.004 gives 0 and loses its sign.
    const qint64 kopecks = qint64(std::llround(std::fabs(value) * 100));
    QString whole = QString::number(kopecks / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    const QString sign = value < 0 && kopecks != 0 ? QStringLiteral("-") : QString();
    return sign + whole + QLatin1Char(',') + QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0')) +
           QStringLiteral("р.");
}

QString General(double value)
{
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace mrl::winfmt
