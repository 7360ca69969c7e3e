#pragma once
// Turnover and staleness of one goods over the period: the quantity issued
// per day on which it was in stock, and the share of stock-days that did
// not turn into issues. The rows are one goods' opening, its movement
// before the period (no date) and its movement of each day in the period,
// in that order, receipts before issues on one day.
//
//   TTurnover t = CalcTurnover(rows, from, to);   // t.turnover, t.staleness (%)

#include <QDate>
#include <QList>

namespace tvrx {

struct TTurnoverRow {
    bool receipt = true; // "П"; false: "Р"
    QDate date;          // invalid: the opening or before the period
    double quantity = 0;
    bool returned = false;
};

struct TTurnover {
    double turnover = 0;
    double staleness = 0; // percent
};

// From and To bound the period (both days count).
TTurnover CalcTurnover(const QList<TTurnoverRow> &rows, const QDate &from, const QDate &to);

} // namespace tvrx
