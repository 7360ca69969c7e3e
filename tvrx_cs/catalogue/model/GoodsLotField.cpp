/*
 * Checks and forwards a change of one lot column: the work and the row count come from
 * I_SET_LOT_FIELD.
 */
#include "tvrx_cs/catalogue/model/GoodsLotField.h"

#include "server/goods/BatchProcedures.h"

#include "platform/db/Procedure.h"

namespace tvrx {

bool IsChangeableLotColumn(const QString &column)
{
    // Case is ignored, so a column name passes in whatever case it was typed.
    return srv::ChangeableLotColumns().contains(column, Qt::CaseInsensitive);
}

int ChangeLotColumnValue(mrl::db::Database db, const QString &column, const QString &value, const GoodsLotKey &key)
{
    // A missing expiry goes as a null typed as a date, so the parameter keeps its type.
    return mrl::db::callProcedure(db, QStringLiteral("I_SET_LOT_FIELD"),
                                  {{"articul", key.article},
                                   {"id_sclad", key.warehouse},
                                   {"partia", key.lot},
                                   {"srok", key.expiry.isValid() ? QVariant(key.expiry) : QVariant(QMetaType(QMetaType::QDate))},
                                   {"column", column},
                                   {"value", value}})
        .output(QStringLiteral("rows"))
        .toInt();
}

} // namespace tvrx
