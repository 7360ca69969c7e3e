#pragma once
// Stock turnover and profitability per article over the filter's period:
// income against purchases, the average stock value computed week by
// week, the turnover of that stock, the profitability index, the gross
// return on stock, the closing stock and the days it lasts, with the
// article's share of all sales and of its goods group.
//
//   TStockTurnoverSettings s;   // shipped or paid amounts, the excluded kind
//   QList<TStockTurnoverRow> rows = LoadStockTurnover(db, inputs, s);
//
// Weeks count from the Monday of the period's first week: a line's week k
// is (its Monday − the start's Monday) / 7, the period has k(end) + 1 weeks,
// and a line weighs the weeks from its own to the end, so a period across
// New Year weighs its lines like any other.

#include <QDate>
#include <QList>
#include <QString>

namespace mrl::db {
class Database;
}

namespace tvrx {

struct TJournalFilterInputs;

struct TStockTurnoverSettings {
    bool byPayment = false; // "По оплате": SUM_OPL; else SUM_PREDM
    QString excludedKind = QStringLiteral("Перемещение"); // "Исключать вид документов"
};

struct TStockTurnoverRow {
    QString article, name;
    QString groups[6]; // NGROUP_TVR, NGROUP_TV2 ... NGROUP_TV6
    double income = 0;     // Razm_dohod
    double sales = 0;      // Sum_Prodag
    double percentAll = 0; // PercAll, cut to 0.01
    double percentGroup = 0; // PercGrp
    double incomePercent = 0; // Proc_Dohod
    double cost = 0;       // Sebest_prod
    double soldQuantity = 0; // KolProd
    int saleDays = 0;      // ProdDays
    double turnover = 0;   // Oborach
    double grossReturn = 0; // Val_Rentab
    double index = 0;      // Ind_Dohod
    double closing = 0;    // KonOst
    double closingValue = 0; // KonOstSum
    double daysLeft = 0;   // Kol_Days
    double averageStock = 0; // Sred_Ost
};

// The weeks of a period and the weight of a day in it (Monday first).
int StockTurnoverWeeks(const QDate &from, const QDate &to);
int StockTurnoverWeight(const QDate &from, const QDate &to, const QDate &day);

// Articles with sales in the period, by group levels, then name.
QList<TStockTurnoverRow> LoadStockTurnover(const mrl::db::Database &db, const TJournalFilterInputs &inputs,
                                           const TStockTurnoverSettings &s);

} // namespace tvrx
