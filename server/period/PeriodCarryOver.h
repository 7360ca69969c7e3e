#pragma once
// The carry-over of a warehouse into a new reporting period: a new SCLAD_R
// row with the directories of the old warehouse, its balances, accounting
// prices and lots at the start date; in the same database the documents
// and payments of the new period move into it and both warehouses are
// recounted. In one database it is one procedure, one transaction:
//
//   I_PERIOD_CARRY_OVER (@sources, @date, @name, @warehouse, @older,
//     @keep_zero_goods, @keep_zero_lots, @def_contr, @price_to_srok,
//     @sum_decimals, @qty_decimals, @unpaid_documents, @multi_rests): with
//     the right NNewPeriodNew or
//     NNewPeriodOld. A new warehouse named @name (empty: into the existing
//     @warehouse) from the first of @sources, whose period is then closed
//     at @date. The source rows are locked first, so the saves into them
//     wait for its end. Output new_warehouse (-1 when none was made); the
//     log as rows (KIND "L" a line, "P" a progress replacing the last
//     line; TEXT; PERCENT) in order. With @unpaid_documents the unpaid
//     and new-period documents of the one source are made anew in the new
//     warehouse through the exchange tables (TransferRows.h, @multi_rests
//     keeping shared payments' non-goods rests) instead of moving the
//     new period's documents.

#include "platform/db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace srv {

class ProcedureRegistry;

inline constexpr char BadCarryDateText[] = "Ошибочно введена дата начала нового отчетного периода!";
inline constexpr char NoTargetWarehouseText[] = "Отсутствует имя склада новой базы! ";

// The warehouse settings code: N_2 as four digits, "1103" below 1000.
struct TWarehouseCode {
    int method = 3; // 0 average, 1 last, 2 first, 3 not computed, 4 from the directory, 5 by lots
    int period = 0; // 0 none, 1 year, 2 month, 3 quarter
    bool sliding = false;
};
TWarehouseCode WarehouseCodeOf(double n2);

// One article's opening values at the start date.
struct TOpeningRow {
    QString article;
    double price = 0;         // Uchet_Cena
    double currencyPrice = 0; // ValUchet_Cena
    QString currency;         // CodValUchet_Cena
    double quantity = 0;      // Nach_Kolch
    double sum = 0;           // Nach_sum
    double currencySum = 0;   // Nach_valsum
};

// The opening values of every article of Warehouse at Date from its initial
// values and its lines before Date, in article order, sums and quantities
// rounded to the given decimals.
std::vector<TOpeningRow> BuildOpeningTable(mrl::db::Database db, int warehouse, const QDate &date, int sumDecimals = 2,
                                           int qtyDecimals = 3);

struct TCarryOver {
    mrl::db::Database src; // the old period's database, only read
    mrl::db::Database db;  // where the new warehouse is: Src itself or another database
    QList<int> sources;    // the first is carried; all are recounted
    QDate date;
    QString name;          // the new warehouse; empty: into Warehouse
    int warehouse = 0;
    QString targetName;    // another database's name, for the log
    bool olderForm = false, keepZeroGoods = false, keepZeroLots = false, defContr = false, priceToSrok = false;
    int sumDecimals = 2, qtyDecimals = 3;
    std::function<void(const QString &text)> log;
    std::function<void(const QString &text, int percent)> progress;
    // In the same database: the unpaid and new documents made anew in the
    // warehouse through the exchange tables instead of moving the documents
    // of the new period.
    bool unpaidDocuments = false, multiPaymentRests = false;
    // Into another database: moves the unpaid and new documents into the
    // warehouse; unset: nothing moves there.
    std::function<void(int warehouse)> transfer;
};

// The carry inside the caller's write transaction on Run.db; in the same
// database also the recount and the close of the old period. The
// warehouse the carry went into.
int CarryOverSteps(const TCarryOver &run);

// Tests only: called with each log line of a carry, inside its transaction.
void SetPeriodCarryHook(std::function<void(const QString &line)> hook);

void RegisterPeriodCarryOver(ProcedureRegistry &registry);

} // namespace srv
