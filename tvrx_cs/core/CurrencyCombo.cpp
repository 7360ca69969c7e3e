/*
 * Adds the currency codes to the combo in code order without clearing it first, so a second call
 * on the same combo repeats them.
 */
#include "tvrx_cs/core/CurrencyCombo.h"

#include "clientui/Routines.h"

#include "platform/db/Db.h"

#include <QComboBox>

namespace tvrx {

void FillCurrencyCombo(const mrl::db::Database &db, QComboBox &combo)
{
    try {
        mrl::db::Query q(db, QStringLiteral("select CODVALUT from VALUTCOD order by CODVALUT"));
        q.exec();
        while (q.next())
            combo.addItem(q.value(0).toString());
    } catch (const mrl::db::SqlError &) {
        BeepAlarm();
    }
}

} // namespace tvrx
