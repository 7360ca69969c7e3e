#pragma once
// Supplier overpayments carried into the new period (payments numbered 0,
// dated the day before it) extinguished by incoming invoices of the goods
// carried in stock from that supplier, up to the overpaid amount. Each
// overpayment is one transaction of the target database: its staged lines,
// the invoice and the payment's lowered remainder (or its deletion at
// zero) stand or fall together, and goods already put into an earlier
// extinguishing invoice are not offered again, so a rerun never
// extinguishes twice.
//
//   const QList<TOverpayment> list = LoadOverpayments(run, filter);
//   const TExtinguishResult r = ExtinguishOverpayments(run, list, module);

#include "tvrx_cs/period/model/PeriodClosing.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace mrl::data {
class DataSet;
}

namespace tvrx {

class IFilterMenu;
class TDM_Dolg2Doc;
struct TOtborValues;

inline constexpr char ExtinguishGround[] = "Погашение переплат предыдущего периода";
inline constexpr char OverpaymentNoWarehouse[] = "Не выбран склад на котором погашаются долги и переплаты!";
inline constexpr char ExtinguishFailed[] = "Ошибка в процессе погашения переплат накладными";

// One overpayment of the list (SCL_PLAT of the target).
struct TOverpayment {
    int id = 0; // UNICUM_PLT
    int number = 0;
    QDate date;
    QString payer; // L_NAME_POR
    QString org;   // ORG_PREDM
    int warehouse = 0;
    double sum = 0, rest = 0;                 // SUM_POR, NOTOVAROST
    QString currency;                         // COD_VALUT
    double currencySum = 0, currencyRest = 0; // SUMVAL_POR, NOTOVARVAL
    QDateTime created;
    QString family;
};

// The main window's organisation filter as the list follows it.
struct TOverpaymentFilter {
    const IFilterMenu *menu = nullptr;
    const TOtborValues *values = nullptr;
};

// The warehouses of the list: the ones chosen at login in multi-warehouse
// mode, else the target warehouse of the debts.
QList<int> OverpaymentWarehouses(const TPeriodClosing &run);
// The overpayments of the target dated the day before the new period, in
// number order. Raises the database's error.
QList<TOverpayment> LoadOverpayments(const TPeriodClosing &run, const TOverpaymentFilter &filter = {});
// The grid's table over List, the rouble or the currency columns shown.
void FillOverpaymentTable(mrl::data::DataSet &table, const QList<TOverpayment> &list, bool inCurrency);

struct TExtinguishResult {
    bool ok = false;
    int invoices = 0;
    int deleted = 0;   // payments brought to zero and removed
    double total = 0;  // the amount put into invoices
    QString message;   // the final message, or the error
};

// Extinguishes every overpayment of List with the goods of its supplier
// (SCL_ARTC.DOP2_ARTIC equal to the payer's name without regard to case).
// The invoices saved before an error stay.
TExtinguishResult ExtinguishOverpayments(TPeriodClosing &run, const QList<TOverpayment> &list, TDM_Dolg2Doc &module);

} // namespace tvrx
