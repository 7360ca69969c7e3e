#pragma once
// "График платежей и поступлений": the unpaid rests of goods lines laid out
// per organisation on the periods of their documents' control date (days,
// weeks, months, quarters or years), with what is overdue before the
// control-date range and a row total; incoming invoices count negative
// (payments to make), outgoing invoices and bills positive (receipts).
//
//   TScheduleOptions o; o.period = SchedulePeriod::Months; ...
//   const TScheduleReport r = BuildPaymentSchedule(db, inputs, o);
//   if (r.status != ScheduleStatus::Ok) show(PaymentScheduleMessage(r.status));
//
// A period is its year and its number in that year, so January of two
// years, or week 1 of two years, are two columns; weeks are ISO weeks
// (Monday first, the week of its Thursday's year). Sums are read grouped
// by organisation and day in one statement, organisation names joined.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

enum class SchedulePeriod { Days, Weeks, Months, Quarters, Years };

struct TScheduleOptions {
    SchedulePeriod period = SchedulePeriod::Days;
    bool incoming = true; // "Приход"
    bool outgoing = true; // "Расход"
    bool bills = true;    // "Счета"
};

// The most period columns a build may have.
constexpr int MaxSchedulePeriods = 366;

struct TScheduleColumn {
    int year = 0;
    int number = 0; // the day's julian number, the week, month, quarter; 0 for years
    QString caption;
};

struct TScheduleRow {
    QString org;
    double overdue = 0;
    QList<double> cells; // one per column
    double total = 0;
};

enum class ScheduleStatus { Ok, NoControlDate, NoDocumentKinds, Empty, TooManyPeriods };

struct TScheduleReport {
    ScheduleStatus status = ScheduleStatus::Ok;
    QList<TScheduleColumn> columns;
    QList<TScheduleRow> rows; // by organisation code
    TScheduleRow totals;      // "ИТОГО"
};

TScheduleReport BuildPaymentSchedule(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                     const TScheduleOptions &options);

// The period of a control day and its caption.
TScheduleColumn SchedulePeriodOf(const QDate &day, SchedulePeriod period);

// The message of a refusal (empty for Ok).
QString PaymentScheduleMessage(ScheduleStatus status);
// "График предполагаемых платежей и поступлений по Месяцам" and the like.
QString PaymentScheduleCaption(const TScheduleOptions &options);

} // namespace tvrx
