#pragma once
// Turnover of the filter's period against the same period a year earlier,
// per client or per article, with the growth in per cent and in money.
//
//   TYearComparisonSettings s;   // clients or goods, basis, currency, coefficient
//   QList<TYearComparisonRow> rows = LoadYearComparison(db, inputs, s);
//
// Each year is its own part of one statement with its own filter and its
// own bound dates (the year before from QDate::addMonths(-12), so 29.02
// compares with 28.02); a key of either part is a row. Turnover lines are
// outgoing invoice lines, less customer returns, net of VAT and sales tax.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

enum class TYearComparisonKey { Clients = 1, Goods = 2 };
// "оплаты", "отгрузки", "дооплат" (clients only: shipment plus what
// payments brought beyond the shipped value)
enum class TYearComparisonBasis { Payment, Shipment, ExtraPayment };

struct TYearComparisonSettings {
    TYearComparisonKey key = TYearComparisonKey::Clients;
    TYearComparisonBasis basis = TYearComparisonBasis::Payment;
    bool currency = false;
    // "Коэффициент пересчета в валюту текущего года": the year before is
    // divided by it; letters, blanks and 0 divide by 1.
    QString coefficient;
};

inline const char *const YearComparisonNoDatesText = "Вам необходимо сделать отбор по дате!";

// A row: numbered items, then a separator, "Итого:" and a separator
// (number 0, shown empty).
struct TYearComparisonRow {
    int nn = 0;
    QString code;
    QString name;
    double current = 0;
    double previous = 0;
    double deltaPercent = 0; // 999 when the year before is 0
    double deltaSum = 0;
};

// Raises mrl::Error with YearComparisonNoDatesText without a date filter.
QList<TYearComparisonRow> LoadYearComparison(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                             const TYearComparisonSettings &s);

// The coefficient typed by the user; 1 for a blank, bad or non-positive text.
double YearComparisonDivisor(const QString &text);

// The growth rule: 999 when |prev| < 0.0001, else (cur − prev) / prev × 100.
double YearComparisonPercent(double current, double previous);

// The column titles of the two years by the main window's checked period
// item ("N52" year, "N17"/"N210"/"N310"/"N410" quarters, "N67".."N78"
// months, "N55" today, "N56"/"N94" ranges); empty for any other item.
QPair<QString, QString> FormatComparedPeriods(const QString &periodItem, const QDate &first, const QDate &last);

} // namespace tvrx
