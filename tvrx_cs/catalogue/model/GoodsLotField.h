#pragma once
// "Изм.поле" of the goods list: one column of a lot row (SCL_SROK) set to a
// typed value through I_SET_LOT_FIELD. Only the nine columns the command
// offers can be changed (srv::ChangeableLotColumns); a number column takes
// a number only.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tvrx {

bool IsChangeableLotColumn(const QString &column);

struct GoodsLotKey {
    QString article;
    int warehouse = 0;
    QString lot;  // empty: no lot
    QDate expiry; // null: no expiry date
};

// Raises mrl::Error for another column, a number column given text that
// is not a number, or a login without the right CorrTovar; returns the rows
// changed.
int ChangeLotColumnValue(mrl::db::Database db, const QString &column, const QString &value, const GoodsLotKey &key);

} // namespace tvrx
