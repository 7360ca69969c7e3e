/*
 * Sorts the movements into an opening stock and per-day sums, then walks the calendar from the
 * first day to the last, carrying the stock forward and testing it against the threshold.
 */
#include "tvrx_cs/reports/model/TradingDays.h"

#include <QMap>

namespace tvrx {

namespace {

struct TradingDayMoves {
    double receipts = 0;
    double issues = 0; // every other kind
    bool sale = false;
};

} // namespace

TTradingDays CountTradingDays(const QList<TStockDayRow> &rows, const QDate &from, const QDate &to,
                              const TTradingDayRules &rules)
{
    TTradingDays t;
    if (!from.isValid() || !to.isValid() || to < from)
        return t;
    const QString receipt = QStringLiteral("П");
    const QString sale = QStringLiteral("Р");
    double stock = 0;
    QMap<QDate, TradingDayMoves> days;
    for (const TStockDayRow &r : rows) {
        const bool in = r.kind.trimmed() == receipt;
        // Sales before the period change the opening stock but not sold.
        if (!r.date.isValid() || r.date < from) {
            stock += in ? r.quantity : -r.quantity;
            continue;
        }
        if (r.date > to)
            continue;
        TradingDayMoves &m = days[r.date];
        (in ? m.receipts : m.issues) += r.quantity;
        if (r.kind.trimmed() == sale) {
            m.sale = true;
            t.sold += r.quantity;
        }
    }
    // A pack size or lot of 0 thus falls back to the typed minimum.
    const double threshold = rules.threshold > 0 ? rules.threshold : rules.typedMinimum;
    const bool allDays = rules.mode == TTradingThreshold::AllDays;
    for (QDate d = from; d <= to; d = d.addDays(1)) {
        const TradingDayMoves m = days.value(d);
        // Counted before the Sunday test, so a sale on a closed Sunday still makes a sale day.
        t.saleDays += m.sale ? 1 : 0;
        const bool open = rules.sundayTrading || d.dayOfWeek() != Qt::Sunday;
        if (allDays || (open && stock + m.receipts >= threshold))
            ++t.days;
        // Issues come off after the test: with 2 in stock, 3 received, 5 issued and a threshold of
        // 5, the day counts and the next starts at 0.
        stock += m.receipts - m.issues;
    }
    return t;
}

double TypedMinimumQuantity(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    // "1 000" gives 1000, while "2,5" and "-3" give 0.
    for (const QChar c : digits)
        if (!c.isDigit())
            return 0;
    return digits.isEmpty() ? 0 : digits.toDouble();
}

double TradingDayThreshold(TTradingThreshold mode, double packSize, double minLot, double typedMinimum)
{
    switch (mode) {
    case TTradingThreshold::Pack:
        // A size of -4 gives 0.25.
        return packSize < 0 ? -1.0 / packSize : packSize;
    case TTradingThreshold::MinLot:
        return minLot;
    case TTradingThreshold::Typed:
        return typedMinimum;
    case TTradingThreshold::OneUnit:
        return 1;
    case TTradingThreshold::AllDays:
        break;
    }
    return 0;
}

} // namespace tvrx
