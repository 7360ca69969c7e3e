/*
 * Turns the two recalculations and the empty-lot deletion into stored procedure calls on the
 * caller's database, and supplies the texts shown before and after; the caller must ask first,
 * since RunRecalculation and DeleteEmptyLots call their procedure at once.
 */
#include "stockmini/model/ServiceFunctions.h"

#include "platform/db/Procedure.h"

namespace stockmini {

QString RecalculationQuestion(Recalculation which)
{
    return which == Recalculation::Goods ? QStringLiteral("Прозвести перерасчет справочника номенклатуры?")
                                         : QStringLiteral("Прозвести перерасчет справочника партий?");
}

int RunRecalculation(mrl::db::Database db, Recalculation which, int warehouse)
{
    // Anything but Goods selects the lots procedure, as in RecalculationQuestion, so a new
    // enumerator needs its own branch in both or it would recalculate lots.
    const QString procedure = which == Recalculation::Goods ? QStringLiteral("B_ALL_CALC_ARTIC") : QStringLiteral("B_RECALC_PARTIA");
    return mrl::db::callProcedure(db, procedure, {{"SID_SCLAD", QString::number(warehouse)}}).returnValue;
}

QString RecalculationOutcome(int returnValue)
{
    if (returnValue == 0)
        return QStringLiteral("Перерасчет завершен!");
    return QStringLiteral("Перерасчет не выполнен: процедура вернула %1.").arg(returnValue);
}

QString EmptyLotsQuestion()
{
    return QStringLiteral("Удалить нулевые партии?");
}

int DeleteEmptyLots(mrl::db::Database db, int warehouse)
{
    return mrl::db::callProcedure(db, QStringLiteral("PMX_DELETE_EMPTY_LOTS"), {{"id_sclad", warehouse}})
        .output(QStringLiteral("deleted"))
        .toInt();
}

} // namespace stockmini
