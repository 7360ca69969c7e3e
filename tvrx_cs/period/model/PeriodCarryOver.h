#pragma once
// The carry-over of a warehouse into a new reporting period (the steps:
// server/period/PeriodCarryOver.h). In the same database it is the one
// call I_PERIOD_CARRY_OVER, the unpaid and new-period documents made anew
// in it too when asked: killed or failed, the old period stands and no
// new warehouse exists, and saves into the old warehouse wait for it; its
// log is shown when it has committed. Into another database (Run.target)
// the old period is only read, in one snapshot, and the directories and the
// transferred documents written in one write transaction there, while the
// source warehouses refuse saves (server/period/PeriodMark.h); a finished
// run closes the old warehouse at the date (SCLAD_R.D_1), and a rerun
// after a kill between the two databases' commits only does that.
//
//   TPeriodClosing run;  ...                   // PeriodClosing.h
//   if (StartNewPeriod(run)) ...               // the window's road

#include "server/period/PeriodCarryOver.h"
#include "tvrx_cs/period/model/PeriodClosing.h"

#include <QDate>
#include <QString>

namespace tvrx {

inline constexpr const char *BadPeriodDateText = srv::BadCarryDateText;
inline constexpr char NoNewWarehouseNameText[] = "Отсутствует имя нового склада. Новый склад не может быть добавлен! ";
inline constexpr const char *NoTargetWarehouseNameText = srv::NoTargetWarehouseText;
inline constexpr char WarehouseExistsText[] = "Склад \"%1\" уже существует. Добавить склад с таким же именем?";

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
