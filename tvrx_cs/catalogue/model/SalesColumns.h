#pragma once
// The sales history of one organisation as columns of the goods list in
// its sales mode: one column per year, month, week or sale with the
// quantity of each article sold to the organisation then, and their
// average. Read by one grouped query; the rows then only look their
// article up.

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

namespace tvrx {

struct SalesSettings {
    QDate from;         // "Date1"
    QDate to;           // "Date2"; invalid: open end
    int grouping = 1;   // "GrpMode": 0 years, 1 months, 2 weeks, 3 one column per sale
    int selection = 0;  // "OtbMode": 0 none, 1 the date range, 2 the last N sales
    int lastSales = 1;  // "NumSales"
    bool packages = false; // "ShowFas"
};

// The defaults: from today minus 100 days to today, by months, none shown.
SalesSettings DefaultSalesSettings(const QDate &today);
// The shared row's text: "Date1=46000,Date2=0,GrpMode=1,OtbMode=0,NumSales=1,
// ShowFas=0" (dates as day numbers, 0 for none); a missing or empty value
// takes the default. A from date before the closed period is raised to it.
SalesSettings ParseSalesSettings(const QString &text, const QDate &today, const QDate &closedPeriod = {});
QString SalesSettingsText(const SalesSettings &settings);
// The day number of a date (days since 30.12.1899) and back; 0 is none.
int SalesDayNumber(const QDate &date);
QDate SalesDateOfDay(int day);

struct SalesColumn {
    QString name;  // "P1", "P2", ...; the average "P" + the next number
    QString label; // "Месяц 1", "Год 2026", ...; the average "Среднее"
    int tag;       // -1000 - k; the average -1000
};

struct SalesHistory {
    QList<SalesColumn> columns; // in period order, the average last
    QHash<QString, QVector<double>> sold; // by article, one value per period
    QDate firstSale;
    bool empty() const { return columns.isEmpty(); }
};

// Reads the sales to Organisation by Settings up to Now (one read of the
// sale list when needed, one grouped read of the lines). Sales before
// ClosedPeriod stay out of their period. No sales: an empty history.
SalesHistory ReadSalesHistory(const mrl::db::Database &db, const QString &organisation, const SalesSettings &settings,
                              const QDateTime &now, const QDate &closedPeriod = {});

// Adds the history's columns to Goods (closed), calculated and shown.
void AddSalesFields(const SalesHistory &history, mrl::data::DataSet &goods);
// Sets the current row's sales columns from the history (inside the row's
// calculation): every period's quantity that is not 0, and their average
// over all periods. An article without sales leaves them empty.
void FillSalesColumns(const SalesHistory &history, const QString &article, mrl::data::DataSet &goods);

// The sale invoices behind the sales column of Tag (-1000 - k): the
// period's select (ending in its WHERE clause), its parameters and the
// window's caption. Columns: N_PLAT_POR, DATE_P_POR, SUM_POR, KF (the
// lines' quantity in packages), CONTR_POR, VID_DOC, FAMILY, WHO_CORR.
struct SalesInvoicesQuery {
    QString sql;
    mrl::db::Params params;
    QString caption;
    QDate start, end;
};
SalesInvoicesQuery BuildSalesInvoicesQuery(const SalesSettings &settings, const SalesHistory &history, int tag,
                                           const QString &organisation, const QDateTime &now);

} // namespace tvrx
