/*
 * Walks the movements in order, keeping a running balance and a mark, the last day already
 * accounted for, and splits the period into stock-days and idle days. The rows must come in date
 * order, since the mark follows them.
 */
#include "tvrx_cs/reports/model/Turnover.h"

namespace tvrx {

TTurnover CalcTurnover(const QList<TTurnoverRow> &rows, const QDate &from, const QDate &to)
{
    TTurnover out;
    if (rows.isEmpty() || !from.isValid() || !to.isValid())
        return out;
    // Days counted from the day before the period, so the mark starts at 0.
    const qint64 base = from.toJulianDay() - 1;
    // The first day is 1 and an undated row 0, so opening rows change the balance without counting
    // days.
    const auto day = [base](const QDate &d) { return d.isValid() ? d.toJulianDay() - base : 0; };
    const qint64 first = 1, last = day(to);
    qint64 length = last - first + 1;
    if (length == 0)
        length = 1;
    double balance = 0, stockDays = 0, issued = 0, beforeReceipt = 0;
    qint64 idle = 0, mark = 0;
    const auto count = [&](qint64 upTo, bool inStock) {
        if (inStock)
            stockDays += double(upTo - mark) * balance;
        else
            idle += upTo - mark;
        mark = upTo;
    };
    for (int i = 0; i < rows.size(); ++i) {
        const TTurnoverRow &r = rows[i];
        if (r.receipt) {
            beforeReceipt = balance;
            balance += r.quantity;
        }
        const qint64 t = day(r.date);
        if (t >= first && !r.receipt) {
            if (t > mark)
                count(t, balance > 0);
            // A returned issue lowers the balance but is not counted as issued.
            if (!r.returned)
                issued += r.quantity;
        }
        if (!r.receipt)
            balance -= r.quantity;
        // A receipt closes the days before the next movement day.
        if (i + 1 < rows.size() && t >= first && r.receipt) {
            if (day(rows[i + 1].date) > t)
                count(t, beforeReceipt > 0);
            else if (beforeReceipt <= 0)
                mark = t;
        }
    }
    if (mark < last)
        count(last, balance > 0);
    // Over 10 days with an opening of 10 and 4 issued on day 5, stock-days are 5 × 10 + 5 × 6 =
    // 80, turnover 4 / 10 = 0.4 and staleness 95.
    out.turnover = length - idle > 0 ? issued / double(length - idle) : 0;
    out.staleness = stockDays != 0 ? (1 - issued / stockDays) * 100 : 0;
    return out;
}

} // namespace tvrx
