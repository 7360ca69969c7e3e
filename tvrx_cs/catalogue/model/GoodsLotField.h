#pragma once
// "Изм.поле" of the goods list: one column of a lot row (SCL_SROK) set to a
// typed value. Only the nine columns the command offers can be changed; the
// value is bound, a number column takes a number only.

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tvrx {

// N1, N2, N7, N8, N9, N10, S50P, S75P, S100P.
const QStringList &ChangeableLotColumns();
bool IsChangeableLotColumn(const QString &column);

struct GoodsLotKey {
    QString article;
    int warehouse = 0;
    QString lot;  // empty: no lot
    QDate expiry; // null: no expiry date
};

// Raises mrl::Error for another column or a number column given text that
// is not a number; returns the rows changed.
int ChangeLotColumnValue(mrl::db::Database db, const QString &column, const QString &value, const GoodsLotKey &key);

} // namespace tvrx
