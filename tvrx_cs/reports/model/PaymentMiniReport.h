#pragma once
// The payment mini-reports: sums of the chosen payment amounts grouped by
// the chosen attributes (the date by day, ISO week, month, quarter or
// year, cash or bank, counted, organisation, own firm, currency, contract,
// operation kind, information source, warehouse, account, banks) over the
// payments of the main window's payment filter; all payments with their
// sign, receipts or payments out. Parameter sets are kept in variraze.ini,
// the default one and sets saved under names.
//
//   TMiniPlatParams p = LoadMiniPlatParams(0);
//   if (const QString refusal = MiniPlatRefusal(p); refusal.isEmpty())
//       const TMiniPlatReport r = LoadMiniPlatReport(db, inputs, p, MiniPlatTab::All, "Мини-отчет по платежам");
//
// The grouping columns come from a fixed table of the program; the
// statement binds every value and groups weeks by ISO year and week.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>

namespace mrl::db {
class Database;
class Dialect;
} // namespace mrl::db

namespace tvrx {

struct TPaymentFilterInputs;

// The record's fields in their order; GrpDateMode holds 0 day, 1 week,
// 2 month, 3 quarter, 4 year, the others 0 or 1.
enum MiniPlatField : int {
    ShowSumR, ShowNetovR, ShowNalR, ShowSumV, ShowNetovV, ShowNalV, GrpDate, GrpDateMode, GrpNal, GrpUch, GrpOrg,
    GrpFullOrg, GrpMyOrg, GrpVal, GrpContr, GrpVidDoc, GrpInf, GrpSclad, GrpBuhSch, GrpBankPlat, GrpBankPol,
    MiniPlatFieldCount
};

struct TMiniPlatParams {
    std::array<int, MiniPlatFieldCount> v{};
    bool on(MiniPlatField f) const { return v[f] != 0; }
    bool operator==(const TMiniPlatParams &) const = default;
};

// The settings keys, in the record's order.
QStringList MiniPlatParamKeys();
// "Не выбраны суммы для показа", "Не выбраны параметры группировки" or empty.
QString MiniPlatRefusal(const TMiniPlatParams &params);

// Set N (0 the default) read into Params: a missing key leaves its field.
void LoadMiniPlatParams(TMiniPlatParams &params, int n);
void SaveMiniPlatParams(const TMiniPlatParams &params, int n);
QStringList ListMiniPlatParamNames();
// Saves under Name: a name already listed replaces its own set, any other
// becomes the next number. Returns the set's number.
int SaveMiniPlatParamsAs(const QString &name, const TMiniPlatParams &params);

enum class MiniPlatTab { All, Receipts, PaymentsOut };

struct TMiniPlatColumn {
    QString name, caption;
    bool amount = false;   // a summed amount (else a grouping)
    bool currency = false; // a currency amount
    int width = 0;
};

struct TMiniPlatReport {
    QString caption; // the design caption + " по " + the grouping words
    QList<TMiniPlatColumn> columns;
    QList<QVariantList> rows;
};

// The statement's text and parameters (exposed for its tests).
struct TMiniPlatStatement {
    QString sql;
    QVariantMap params;
    TMiniPlatReport shape; // caption and columns, no rows
};
TMiniPlatStatement BuildMiniPlatStatement(const mrl::db::Dialect &dialect, const TPaymentFilterInputs &inputs,
                                          const TMiniPlatParams &params, MiniPlatTab tab, const QString &designCaption);
TMiniPlatReport LoadMiniPlatReport(const mrl::db::Database &db, const TPaymentFilterInputs &inputs,
                                   const TMiniPlatParams &params, MiniPlatTab tab, const QString &designCaption);

// The ISO year of the date Expr (the year of its week's Thursday).
QString IsoYearExpr(const mrl::db::Dialect &dialect, const QString &expr);

} // namespace tvrx
