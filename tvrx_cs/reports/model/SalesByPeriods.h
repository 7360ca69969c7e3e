#pragma once
// Sales by periods: per day, week, month, quarter or year (optionally per
// warehouse) the paid amount of issues, the retail amount of customer
// returns, the sales net of returns and their running total, over the
// movement lines that the global filter selects.
//
//   QList<TSalesDay> days = LoadSalesDays(db, inputs);
//   QList<TSalesPeriodRow> rows = FoldSalesByPeriods(days, TSalesGrouping::Months, false);
//
// The database gives sums per line date; days and periods are formed here,
// so both engines give the same rows. A period is numbered within its year
// and keeps the year, so Januaries of two years are two rows; weeks are ISO
// weeks of their ISO year.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

enum class TSalesGrouping { Days = 0, Weeks = 1, Months = 2, Quarters = 3, Years = 4 };

// The grouping of a stored index; outside 0..4 days.
TSalesGrouping SalesGroupingOf(int index);
// "дням", "неделям", ... as the caption says "Реализация по ..."
QString SalesGroupingWord(TSalesGrouping grouping);
// "неделя", "месяц", "квартал", "год"; empty for days.
QString SalesPeriodLabel(TSalesGrouping grouping);

// One line sum: issues that are not returns (issue) or customer returns.
struct TSalesDay {
    QDate day;
    bool customerReturn = false;
    int warehouse = 0;
    double retail = 0; // SUM_ROZN
    double paid = 0;   // SUM_OPL
};

struct TSalesPeriodKey {
    int year = 0;   // ISO year for weeks; 0 for days
    int period = 0; // week, month, quarter or year number; 0 for days
    QDate day;      // days only
    bool operator==(const TSalesPeriodKey &) const = default;
    bool operator<(const TSalesPeriodKey &o) const
    {
        if (year != o.year)
            return year < o.year;
        if (period != o.period)
            return period < o.period;
        return day < o.day;
    }
};

TSalesPeriodKey SalesPeriodOf(const QDate &day, TSalesGrouping grouping);

struct TSalesPeriodRow {
    TSalesPeriodKey key;
    int warehouse = 0; // 0 unless split by warehouse
    double paidIssues = 0;
    double returns = 0;
    double net = 0;
    double running = 0;
};

// Rows in period order (then warehouse); a period without paid issues and
// without returns gives no row.
QList<TSalesPeriodRow> FoldSalesByPeriods(const QList<TSalesDay> &days, TSalesGrouping grouping, bool byWarehouse);

// The sums of the filter's issues and customer returns per line date,
// kind and warehouse (bills and receipts never count).
QList<TSalesDay> LoadSalesDays(const mrl::db::Database &db, const TJournalFilterInputs &inputs);

} // namespace tvrx
