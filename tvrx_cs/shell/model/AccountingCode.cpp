/*
 * Turns the numeric accounting code into the texts and flags of a list row, reading its decimal
 * digits by position and falling back to a default code for null and small values.
 */
#include "tvrx_cs/shell/model/AccountingCode.h"

namespace tvrx {

TAccountingCode DecodeAccountingCode(const QVariant &n2)
{
    TAccountingCode c;
    const double value = n2.isNull() ? 0.0 : n2.toDouble();
    // The fraction is cut off. 1320.7 gives "1320": both flags set, "Месяц", and "По
    // средней/скольз." shortened to "По средней/ско".
    c.code = value >= 1000 ? QString::number(qint64(value)) : QStringLiteral("1103");
    // Positions count from 1; a missing digit yields a null QChar, which matches no case and so
    // takes the defaults.
    const auto digit = [&c](int position) { return c.code.size() >= position ? c.code.at(position - 1) : QChar(); };
    const QChar taxes = digit(2);
    c.taxes = taxes == u'1' || taxes == u'3';
    c.sliding = taxes == u'2' || taxes == u'3';
    switch (digit(3).unicode()) {
    case '1': c.period = QStringLiteral("Год"); break;
    case '2': c.period = QStringLiteral("Месяц"); break;
    case '3': c.period = QStringLiteral("Квартал"); break;
    default: c.period = QStringLiteral("Нет"); break;
    }
    switch (digit(4).unicode()) {
    case '0': c.method = QStringLiteral("По средней"); break;
    case '1': c.method = QStringLiteral("По ЛИФО"); break;
    case '2': c.method = QStringLiteral("По ФИФО"); break;
    case '4': c.method = QStringLiteral("По справочнику"); break;
    case '5': c.method = QStringLiteral("По партиям"); break;
    default: c.method = QStringLiteral("Не считать"); break;
    }
    if (c.sliding)
        c.method = (c.method + QStringLiteral("/скольз.")).left(14);
    return c;
}

} // namespace tvrx
