#pragma once
// The journal's mini-report without its window: the checked items of the
// mini-report menu turned into one grouped statement over the movement
// lines under the journal's filter, its totals rows and status sums, and
// the eleven special mini-reports that preset the menu.
//
//   TMiniReportChoice c;
//   c.set("N45"); c.set("N14");            // by organisation, quantities
//   const TMiniReportStatement st = BuildMiniReport(inputs, 1, c);
//   // st.sql with st.params; st.fields are the columns it shows
//
// Column names and expressions come from this file's item table only; the
// ranges and every text go in as bound values.

#include "tvrx_cs/registers/model/JournalFilter.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

struct TMiniReportChoice {
    QSet<QString> checked; // item names, lower case
    // "SelOtchetSum1/2", "SelOtchetColc1/2", "SelOtchetValutSum1/2".
    double ranges[6] = {0, 0, 0, 0, 0, 0};
    QString name;            // the saved mini-report run (MiniReportName)
    int special = 0;         // SpecialMiniReport
    int warehouseDigit = -1; // the N_2 digit of the one chosen warehouse; -1 none
    std::function<bool(int)> showBalls; // "ShowBalls<n>"; null: all
    QString extraCaptions[3];           // the captions of S50P, S75P, S100P
    // Whether a sub-group level (NGROUP_TV3..NGROUP_TV6) has values among the
    // chosen warehouses' goods (HasSubgroupValues); null: every level has.
    std::function<bool(const QString &)> subgroupHasValues;

    bool has(const QString &item) const { return checked.contains(item.toLower()); }
    bool has(const char *item) const { return has(QString::fromLatin1(item)); }
    void set(const QString &item, bool on = true);
    void set(const char *item, bool on = true) { set(QString::fromLatin1(item), on); }
};

struct TMiniReportField {
    QString name; // the select alias
    QString caption;
    bool isFloat = false;
    bool calculated = false; // computed after fetching (percentages, warehouse name)
};

struct TMiniReportStatement {
    QString sql;
    mrl::db::Params params;
    QString caption;                // the window's caption
    QList<TMiniReportField> fields; // the columns shown, in order
    bool noGrouping = false;        // nothing to group by: the builder's message instead
};

// "Выберите хотя бы один из параметров, по которому составляется мини-отчет"
QString MiniReportNoGroupingText();

// Tab 0 to 5 as the journal's kinds.
TMiniReportStatement BuildMiniReport(const TJournalFilterInputs &inputs, int tab, const TMiniReportChoice &choice,
                                     TAccountedQuick quick = TAccountedQuick::All);

// The third digit from the right of SCLAD_R.N_2 of the warehouse (its only
// digit, or the first of two, when it is shorter). False without the
// warehouse or a digit there; a database error raises.
bool GetWarehouseN2Digit(mrl::db::Database db, int warehouseId, int &digit);

// True when Column, one of NGROUP_TV2 to NGROUP_TV6, has at least two
// distinct values among the goods of the chosen warehouses; false for any
// other column and on any database error.
bool HasSubgroupValues(mrl::db::Database db, const TJournalFilterInputs &inputs, const QString &column);

// ---- totals -------------------------------------------------------------------------
struct TMiniReportTotals {
    QHash<QString, double> sums; // the "S" row, by field name (upper case)
    double unpaidIn = 0, paidIn = 0, unpaidOut = 0, paidOut = 0;
    bool averages = false; // grouped by a period with the status shown
    // Per kind: incoming, outgoing, bills.
    int count[3] = {0, 0, 0};
    double sum[3] = {0, 0, 0}, qty[3] = {0, 0, 0};
};

// The fields the "S" row sums (upper case), in the order they are read.
const QStringList &MiniReportSummedFields();
// Walks the open report once. Tab 0 and 5 net "Р" and "С" against the rest.
TMiniReportTotals CalcMiniReportTotals(mrl::data::DataSet &rows, int tab, const TMiniReportChoice &choice,
                                       bool statusShown);
// Appends the empty separator row " " and the "S" row of Totals; they stay
// in the data set, the database never sees them.
void AppendMiniReportTotals(mrl::data::DataSet &rows, const TMiniReportTotals &totals);
// The rows a chart or an export of the report leaves out.
bool IsMiniReportTotalsRow(const QString &kind);
// The six average labels: incoming, outgoing and bill sums, then their
// quantities; empty where the kind has no rows or its item is off.
QStringList MiniReportAverageTexts(const TMiniReportTotals &totals, const TMiniReportChoice &choice);

// The money that users without the right to accounting prices do not see on
// incoming rows: the paid sums, sums and prices, in roubles and currency.
const QStringList &MiniReportPriceFields();
// Gives those fields an empty text on rows of incoming documents; on a tab
// that takes incoming documents also on rows of no kind ("Независимо от
// типа документа") and on the totals rows, which would carry their sums.
void HideMiniReportIncomingSums(mrl::data::DataSet &rows, int tab);

// ---- special mini-reports --------------------------------------------------------------
struct TSpecialMiniReport {
    int number;
    const char *item;    // the journal's item
    const char *mainItem; // the main window's item
    const char *caption;
    QStringList grouping, roubles, currency;
    int tab;
};
const QList<TSpecialMiniReport> &SpecialMiniReports();
// Unchecks what a special mini-report resets and checks its own items;
// "Nseeroubl", "Nseevalut", "Nseeroublvalut" say which sums it shows.
void ApplySpecialMiniReport(TMiniReportChoice &choice, int number);
// The caption a special mini-report gives the window on Tab; empty otherwise.
QString SpecialMiniReportCaption(int number, int tab);

} // namespace tvrx
