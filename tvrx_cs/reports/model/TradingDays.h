#pragma once
// Trading days of an article over a period: a day counts when the article
// was in stock in at least its threshold quantity (the stock of the day's
// start with that day's receipts), and, unless Sunday is a trading day,
// when it is not a Sunday. In the mode "считать все дни" every day counts.
//
//   TTradingDays t = CountTradingDays(rows, from, to, rules);
//   t.days, t.saleDays, t.sold
//
// The rows are one article's movements: undated ones (the opening and the
// lines before the period) first, then the period's by date; receipts
// ("П") add, every other kind subtracts; bills never come here.

#include <QDate>
#include <QList>
#include <QString>

namespace tvrx {

struct TStockDayRow {
    QString kind; // "П", "Р", ...
    QDate date;   // invalid: the opening or before the period
    double quantity = 0;
};

// "одна фасовка", "мин.партия товара", "мин.кол-во для продажи",
// "одна единица товара", "считать все дни"
enum class TTradingThreshold { Pack = 0, MinLot = 1, Typed = 2, OneUnit = 3, AllDays = 4 };

struct TTradingDayRules {
    TTradingThreshold mode = TTradingThreshold::Pack;
    double threshold = 0;    // T of the article (TradingDayThreshold)
    double typedMinimum = 0; // "Мин.кол-во для продажи": T when T is 0 or less
    bool sundayTrading = false;
};

struct TTradingDays {
    int days = 0;     // D
    int saleDays = 0; // days with an outgoing line
    double sold = 0;  // quantity of the outgoing lines of the period
};

TTradingDays CountTradingDays(const QList<TStockDayRow> &rows, const QDate &from, const QDate &to,
                              const TTradingDayRules &rules);

// "Мин.кол-во для продажи" as typed: digits with blanks and leading zeros
// around them; anything else is 0.
double TypedMinimumQuantity(const QString &text);

// T of an article by the mode: the pack size (a negative n meaning 1/-n),
// the minimum lot, the typed minimum, 1, or 0 for every day.
double TradingDayThreshold(TTradingThreshold mode, double packSize, double minLot, double typedMinimum);

// M, the days of a month: 30 with Sunday a trading day, else 26.
inline int TradingDaysInMonth(bool sundayTrading)
{
    return sundayTrading ? 30 : 26;
}

} // namespace tvrx
