#pragma once
// "Установки" > "Служебные функции": the recalculations of the goods and
// lots directories and the deletion of empty lots, all for the current
// warehouse and all done by procedures.
//
//   if (AskYesNo(RecalculationQuestion(Recalculation::Goods)))
//       Inform(RecalculationOutcome(RunRecalculation(db, Recalculation::Goods, warehouse)));

#include "platform/db/Database.h"

#include <QString>

namespace stockmini {

enum class Recalculation { Goods, Lots }; // B_ALL_CALC_ARTIC, B_RECALC_PARTIA

QString RecalculationQuestion(Recalculation which);
// The procedure's return value for the warehouse.
int RunRecalculation(mrl::db::Database db, Recalculation which, int warehouse);
// "Перерасчет завершен!" for 0; another answer is said with its value.
QString RecalculationOutcome(int returnValue);

QString EmptyLotsQuestion(); // "Удалить нулевые партии?"
// The warehouse's empty lots deleted (PMX_DELETE_EMPTY_LOTS); gives how many.
int DeleteEmptyLots(mrl::db::Database db, int warehouse);

} // namespace stockmini
