/*
 * Reads the latest closing date of the chosen warehouses into the session's ClosedPeriodDate(),
 * then adjusts the filter menu by the user's rights. The date is stored before the callback or the
 * menu is touched, so code run from reapplyRange already finds the new value. A user who holds the
 * five rights tested first gets an invalid date, without a query.
 */
#include "tvrx_cs/core/model/ClosedPeriod.h"

#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/db/Db.h"

namespace tvrx {

// ---- closed period ----------------------------------------------------------------------

QDate &ClosedPeriodDate()
{
    return TTvrxSession::Current().closedPeriodDate;
}

void LoadClosedPeriod(const mrl::db::Database &database, IFilterMenu &menu, const TClosedPeriodContext &context)
{
    const auto allowed = [&context](const char *right) {
        return !context.allowed || context.allowed(QString::fromLatin1(right));
    };
    // With context.allowed unset each right counts as granted, so this branch is taken and the
    // menu stays as it was.
    if (allowed("ClosePeriod") && allowed("CORR_CLOSE_NOTSCHET") && allowed("CORR_CLOSE")
        && allowed("CORRDEL_CLOSE_UCH") && allowed("ViewClosePeriodNakl")) {
        ClosedPeriodDate() = QDate();
        return;
    }
    mrl::db::Database db = database;
    QVariantMap params;
    // The latest date read as a column, so both engines give it as a date.
    const QString sql = QStringLiteral("select D_1 from SCLAD_R where D_1 is not null")
                        + warehouseClause(QStringLiteral("ID_SCLAD"), context.allWarehouses, context.warehouseIds,
                                          db.dialect(), params)
                        + QStringLiteral(" order by D_1 desc ") + db.dialect().limit(1);
    const QVariant max = db.scalar(sql, params);
    ClosedPeriodDate() = max.isNull() ? QDate() : max.toDate();

    // Without a closing date, a user lacking ClosePeriod also goes on to the menu items below.
    if (!allowed("ClosePeriod") && ClosedPeriodDate().isValid()) {
        if (context.reapplyRange)
            context.reapplyRange();
        return;
    }
    bool any = false;
    for (const char *item : {"N52", "N53", "N54", "N55", "N56", "N94"}) {
        menu.SetEnabled(QString::fromLatin1(item), true);
        any = any || menu.IsChecked(QString::fromLatin1(item));
    }
    // One checked item of the six is enough to enable N66; none disables it.
    menu.SetEnabled(QStringLiteral("N66"), any);
}

} // namespace tvrx
