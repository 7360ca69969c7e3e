#pragma once
// Goods without movement and the poultry farm's weight balance, both over
// the documents the global register filter admits.
//
//   TReportSql q = BuildSlowMovingSql(inputs, {"NAME_ARTIC", true});
//   TReportSql p = BuildPoultryFarmSql(inputs);   // rows by warehouse, group,
//   QList<TPoultryRow> rows = ...;                // sub-group and code
//   AddPoultryGroupTotals(rows);
//
// The catalogue rows are those of the chosen warehouses (every warehouse:
// no condition); a line of any document kind counts as movement.

#include "tvrx_cs/reports/model/ReportSql.h"
#include "tvrx_cs/registers/model/DocRegisterFilter.h"

#include <QList>
#include <QString>

#include <array>

namespace tvrx {

struct TSlowMovingOrder {
    QString field; // a column of SCL_ARTC or NAME_SCLAD; empty: by code
    bool descending = false;
};

// SCL_ARTC rows plus NAME_SCLAD of the articles that have no line in the
// admitted documents; the supplier filter ("NPostav") narrows them.
TReportSql BuildSlowMovingSql(const TDocFilterInputs &in, const TSlowMovingOrder &order = {});

// The 56 columns the slow-moving grid shows with their captions.
struct TReportColumn {
    const char *field, *label;
    int width;
};
const QList<TReportColumn> &SlowMovingColumns();

// The five quantities of a poultry row in pieces, kilograms and roubles.
enum TPoultryPart { PoStart, PoIn, PoOut, PoReturn, PoEnd, PoPartCount };

struct TPoultryRow {
    QVariant id_sclad;
    QString cod_artic, group, subgroup;
    std::array<double, PoPartCount> kolc{}, edn{}, sum{};
    QVariant cena; // per kilogram, the same in every part; empty on total rows
    bool total = false;
};

// Articles with a package weight: the quantity before the period (initial
// quantity plus receipts minus issues of the documents before it) and the
// receipts, issues and customer returns of the period. Columns: ID_SCLAD,
// COD_ARTIC, NGROUP_TVR, NGROUP_TV2, EDN_V_UPAK, UCHET_CENA, N_KOLC, P_KOLC,
// R_KOLC, V_KOLC, then the other columns of PoultryColumns as zeros for
// the caller to fill from MakePoultryRow. Uses the register's before-the-period switch once.
TReportSql BuildPoultryFarmSql(const TDocFilterInputs &in);

// A row from the statement's values (in its column order), with the
// kilograms, the price per kilogram and the sums worked out.
TPoultryRow MakePoultryRow(const QVariant &warehouse, const QString &code, const QString &group,
                           const QString &subgroup, double pack, double price, double start, double in, double out,
                           double returned);

// Sub-group totals "ИТОГО пп %s", group totals "ИТОГО ГРУППЫ %s" (names
// compared without regard to case) and the closing "ИТОГО ПП", "ИТОГО
// ГРУППЫ" and "ИТОГО " rows, inserted in place.
void AddPoultryGroupTotals(QList<TPoultryRow> &rows);

struct TPoultryColumn {
    const char *field, *label;
    int width;
    bool money;
};
// The 24 columns of the poultry grid in order.
const QList<TPoultryColumn> &PoultryColumns();
// The value of Column (a name of PoultryColumns) in Row.
QVariant PoultryValue(const TPoultryRow &row, const QString &column);

} // namespace tvrx
