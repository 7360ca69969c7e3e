/*
 * Reads a partner's debt for the chosen warehouses and turns it into a three-part text of overdue
 * debt, current debt and credit limit. The same three amounts are left in the session's list for
 * later readers. A standard exception yields an empty text.
 */
#include "tvrx_cs/core/model/PartnerDebt.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "server/partners/PartnerDebt.h"

#include "platform/db/Db.h"

namespace tvrx {

// ---- debts ---------------------------------------------------------------------------------

QStringList &PartnerDebtValues()
{
    return TTvrxSession::Current().partnerDebtValues;
}

QString GetPartnerDebtText(const mrl::db::Database &database, const QString &orgCode, const QString &currency,
                           const TPartnerDebtContext &context)
{
    try {
        srv::TDebtScope scope;
        // An empty warehouse choice counts as all warehouses, not as none; the id list is then
        // left unfilled.
        scope.allWarehouses = context.allWarehouses || context.warehouseIds.isEmpty() || context.interfaceMode == -3;
        if (!scope.allWarehouses)
            for (const QVariant &id : integerIds(context.warehouseIds))
                scope.warehouses << id.toInt();
        // The date passed is the day after today: 10 March in the context becomes 11 March.
        const srv::TPartnerDebt debt = srv::ReadPartnerDebt(database, orgCode, currency, context.today.addDays(1), scope);
        const double overdue = debt.overdue();
        const double current = debt.current();
        const double credit = debt.credit.toDouble();
        // Width 0 gives trimmed text, and 255, being at least 128, selects the decimals of the
        // settings.
        const QString dText = FormatSum(0, 255, overdue), eText = FormatSum(0, 255, current),
                      cText = FormatSum(0, 255, credit);
        // Readers depend on this order. The list is replaced only after a successful read, so
        // after a failure it still holds the previous amounts.
        PartnerDebtValues() = QStringList{dText, eText, cText};
        return QStringLiteral("Просрочено ") + dText + QLatin1Char(' ') + currency + QLatin1Char('\r')
               + QStringLiteral("Текущий долг ") + eText + QLatin1Char(' ') + currency + QLatin1Char('\n')
               + QStringLiteral("Макс.кредит ") + cText + QLatin1Char(' ') + currency;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace tvrx
