#pragma once
// The reports on how outgoing goods documents are paid:
//  - by shipment week, in a currency: shipped, paid on time, not yet due,
//    paid up to 1, 2, 3 and more than 3 weeks late, and not paid in time;
//  - the trade margin in a currency on paid goods per agent and firm, paid
//    within the permitted delay, after it, and with a negative margin;
//  - the documents not marked paid, with their payments by date and their
//    debt, in roubles.
//
//   const TDocPaymentsPeriod period = DocPaymentsPeriod(inputs);
//   const TWeeklyPayments weeks = LoadWeeklyPayments(db, inputs, "USD");
//
// They apply the global filter's date range and the warehouses chosen at
// login, nothing else of the filter. Currency amounts are rouble amounts
// divided by the currency's own rate of the whole day (a rate below
// MinCurrencyRate is none); a line whose rate is missing adds nothing.
// Weeks are ISO weeks (Monday first) grouped by ISO year and week. Ranges
// are half-open: the last day counts whole.

#include "tvrx_cs/reports/model/ReportSql.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

struct TJournalFilterInputs;

// The global filter's date range, when it is set ("Снять отбор по дате" enabled).
struct TDocPaymentsPeriod {
    bool set = false;
    QDate first, last;
};
TDocPaymentsPeriod DocPaymentsPeriod(const TJournalFilterInputs &inputs);

// "Введите код валюты, а затем нажмите на кнопку отчет".
QString DocPaymentsCurrencyRefusal();
// The captions of the three reports; DateText (the global filter's date
// text) is added when the period is set.
QString WeeklyPaymentsCaption(const QString &currency, const TDocPaymentsPeriod &period, const QString &dateText);
QString AgentMarginsCaption(const QString &currency, const TDocPaymentsPeriod &period, const QString &dateText);
QString UnpaidDocumentsCaption(const TDocPaymentsPeriod &period, const QString &dateText);

// --- by shipment week --------------------------------------------------------

// The Monday of ISO week Week of ISO year Year.
QDate IsoWeekMonday(int isoYear, int week);
// "dd.mm-dd.mm.yyyy": the week's Monday and Sunday, clipped to the period.
QString DocPaymentsWeekLabel(int isoYear, int week, const TDocPaymentsPeriod &period);

// The columns of a week row in their order.
enum WeeklyPaymentColumn : int { WpShipped, WpInTime, WpNotDue, WpWeek1, WpWeek2, WpWeek3, WpWeek4, WpNotPaid, WpColumnCount };

struct TWeeklyPaymentRow {
    int year = 0, week = 0; // ISO; 0 on the total row
    QString label;          // the week label, "Итого" on the total row
    std::array<double, WpColumnCount> values{};
};

// The weeks in order, then the row "Итого".
QList<TWeeklyPaymentRow> LoadWeeklyPayments(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                            const QString &currency);
// The statement: rows of ISO year, week, category (0 shipped, 1 on time,
// 2 to 5 a week late up to over three weeks, 6 not yet due) and its sum.
TReportSql BuildWeeklyPaymentSql(const mrl::db::Dialect &dialect, const TJournalFilterInputs &inputs,
                                 const QString &currency);

// --- trade margin by agent ---------------------------------------------------

struct TAgentMarginOptions {
    QString currency;
    int delay = 10;          // days allowed beyond the control date
    bool fromRoubles = false; // the accounting amount from the rouble one at the line date's rate
};

struct TAgentMarginRow {
    enum Kind { Firm, AgentTotal, GrandTotal };
    Kind kind = Firm;
    QString agent; // on an agent's first firm row, "Всего по " + agent, "Общий итог"
    QString firm;
    double total = 0, inTime = 0, late = 0, negative = 0;
};

// Firm rows by agent, each agent followed by its total, then "Общий итог".
QList<TAgentMarginRow> LoadAgentMargins(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                        const TAgentMarginOptions &options);

// --- unpaid documents --------------------------------------------------------

struct TUnpaidDocOptions {
    bool outgoing = true, incoming = false; // "Расход", "Приход"
    QDateTime now;                           // the separator goes before the first due after it
};

struct TUnpaidDocRow {
    enum Kind { Line, Separator, Total };
    Kind kind = Line;
    int document = 0;
    QVariant due, date;   // the document's first row only
    QString number, type, org;
    QVariant shipped;     // first row
    double paid = 0;      // on this payment date
    QVariant paidOn;      // null without a payment
    QVariant debt;        // last row of the document; the total row's sum
};

// Rows of every document not marked paid, oldest control date first (those
// without one before), the separator, then "Итого не оплачено".
QList<TUnpaidDocRow> LoadUnpaidDocuments(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                         const TUnpaidDocOptions &options);

} // namespace tvrx
