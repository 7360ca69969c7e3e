#pragma once
// "Ликвидные активы": who the firm owes and who owes the firm (documents
// and payments less the card debt per organisation, by CRM group), the
// stock at accounting prices by warehouse and goods group, and the two
// together at the end of the previous month and at the report date.
//
//   const std::optional<QDate> date = LiquidAssetsReportDate(inputs);
//   const QList<TAssetDebtRow> ours = LoadAssetDebts(db, inputs, true, date, 2);
//   const QList<TLiquidAssetsMonth> months = CalcLiquidAssets(db, inputs, 2, QDate::currentDate());
//
// Balances are summed once per organisation in grouped derived tables and
// joined, not one sub-query per organisation. The stock's line tests sit
// in the join, so an article whose lines are all bills or lie after the
// date keeps its opening value. The totals count each organisation once,
// whatever number of CRM groups it is in.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TAssetDebtRow {
    QString code, name, group;
    double sum = 0; // the balance's absolute value, rounded
};

struct TAssetStockRow {
    QString warehouse, group;
    double sum = 0;
};

struct TLiquidAssetsMonth {
    QString month;    // the month's name
    double sum = 0;   // stock + organisations' debts - our debts
    QVariant percent; // growth against the row before; null without one
};

// The end of the document date filter while it is on, else none.
std::optional<QDate> LiquidAssetsReportDate(const TJournalFilterInputs &inputs);

// Our debts (OurDebts) or the organisations' debts up to Date (all without
// one), one row per organisation and CRM group, by name.
QList<TAssetDebtRow> LoadAssetDebts(const mrl::db::Database &db, const TJournalFilterInputs &inputs, bool ourDebts,
                                    const std::optional<QDate> &date, int digits);
double AssetDebtTotal(const mrl::db::Database &db, const TJournalFilterInputs &inputs, bool ourDebts,
                      const std::optional<QDate> &date, int digits);
// The stock value per warehouse and goods group, rows whose rounded value is 0 left out.
QList<TAssetStockRow> LoadAssetStock(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                     const std::optional<QDate> &date, int digits);
// The unrounded values summed, the grand sum rounded.
double AssetStockTotal(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                       const std::optional<QDate> &date, int digits);

// The previous month's end and the report date (the filter's end, else Today).
QList<TLiquidAssetsMonth> CalcLiquidAssets(const mrl::db::Database &db, const TJournalFilterInputs &inputs, int digits,
                                           const QDate &today);
// Growth in percent to hundredths (half up); null when Before is 0.
QVariant LiquidAssetsGrowth(double before, double after);
// "Январь" ... "Декабрь".
QString LiquidAssetsMonthName(int month);

} // namespace tvrx
