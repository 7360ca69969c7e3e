#pragma once
// The carry-over of a warehouse into a new reporting period: a new SCLAD_R
// row with the directories of the old warehouse, its balances, accounting
// prices and lots at the start date. In the same database the documents and
// payments of the new period are moved into it and both warehouses
// recounted, all in one write transaction: killed or failed, the old period
// stands and no new warehouse exists. Into another database (Run.target)
// the old period is only read, in one snapshot, and the directories and the
// transferred documents written in one write transaction there. The source
// warehouses refuse saves while it runs (server/period/PeriodMark.h); a
// finished run closes the old warehouse at the date (SCLAD_R.D_1), and a
// rerun after a kill between the two databases' commits only does that.
//
//   TPeriodClosing run;  ...                   // PeriodClosing.h
//   if (StartNewPeriod(run)) ...               // the window's road

#include "tvrx_cs/period/model/PeriodClosing.h"

#include <QDate>
#include <QString>

#include <vector>

namespace tvrx {

inline constexpr char BadPeriodDateText[] = "Ошибочно введена дата начала нового отчетного периода!";
inline constexpr char NoNewWarehouseNameText[] = "Отсутствует имя нового склада. Новый склад не может быть добавлен! ";
inline constexpr char NoTargetWarehouseNameText[] = "Отсутствует имя склада новой базы! ";
inline constexpr char WarehouseExistsText[] = "Склад \"%1\" уже существует. Добавить склад с таким же именем?";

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
// values and its lines before Date, in article order.
std::vector<TOpeningRow> BuildOpeningTable(mrl::db::Database db, int warehouse, const QDate &date);

// The checks of the first page, the confirmation, the log's bracket and the
// final message around the carry-over. True after a carry-over that went
// through; False after a refusal, a "No" or any failure (shown and logged).
bool StartNewPeriod(TPeriodClosing &run);

// The older window's road (TNewPeriodOld.CarryOverWarehouse): always a new
// warehouse (a blank name refused, a taken one not asked about), its own
// question, no log, and the documents of the new period moved only inside
// the same database. One write transaction of the target covers everything
// and the source is only read, so a failure leaves no new warehouse in
// either database. Marks Run as the older form. True when it went through.
bool StartNewPeriodOld(TPeriodClosing &run);
// The reminder after an older carry-over into another database.
inline constexpr char OlderTransferReminderText[] =
    "Внимание! Вам необходимо после перехода САМОСТОЯТЕЛЬНО передать документы из исходного склада, попавшие в новый "
    "период в новую базу!\nДля этого воспользуйтесь функциями передачи и приема документов.";

// The carry-over itself: sets run.newWarehouse when it creates one. Raises
// on failure, having rolled back and lifted the mark; a column the other
// database lacks is named before anything is written there.
void CarryOverWarehouse(TPeriodClosing &run);

} // namespace tvrx
