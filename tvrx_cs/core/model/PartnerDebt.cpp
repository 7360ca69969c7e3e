#include "tvrx_cs/core/model/PartnerDebt.h"

#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/core/model/WarehouseCondition.h"

#include "platform/db/Db.h"

#include <QHash>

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
        mrl::db::Database db = database;
        const mrl::db::Dialect &d = db.dialect();
        const bool roubles = currency.isEmpty();
        QVariantMap params{{QStringLiteral("org"), orgCode},
                           {QStringLiteral("next"), context.today.addDays(1)},
                           {QStringLiteral("incoming"), QStringLiteral("П")},
                           {QStringLiteral("outgoing"), QStringLiteral("Р")},
                           {QStringLiteral("bill"), QStringLiteral("С")},
                           {QStringLiteral("income"), true}};
        if (!roubles)
            params.insert(QStringLiteral("cur"), currency);
        const bool restrict = context.interfaceMode != -3;
        const auto warehouses = [&](const QString &column) {
            return restrict ? warehouseClause(column, context.allWarehouses, context.warehouseIds, d, params) : QString();
        };
        const QString lineSum = roubles ? QStringLiteral("M.SUM_PREDM") : QStringLiteral("M.SUM_VALUT");
        const QString lineCurrency = roubles ? QString() : QStringLiteral(" and M.COD_VALUT = :cur");
        const QString lines =
            QStringLiteral("sum(case when M.TYPDOCM_PR = :incoming then -coalesce(%1, 0)"
                           " when M.TYPDOCM_PR = :outgoing then coalesce(%1, 0) else 0 end), 0 from SCL_MOVE M")
                .arg(lineSum);
        const QString lineWhere =
            QStringLiteral(" where M.ORG_PREDM = :org and M.TYPDOCM_PR <> :bill and M.DATE_PREDM < :next") + lineCurrency;

        QString sql = roubles ? QStringLiteral("select 0, DOLG, KREDIT from _PARTNER where N_USER = :org"
                                               " and (KREDIT <> 0 or DOLG <> 0)")
                              : QStringLiteral("select 0, DOLGVALUT, KREDIT from _PARTNER where N_USER = :org"
                                               " and VALUTA = :cur and (KREDIT <> 0 or DOLGVALUT <> 0)");
        sql += QStringLiteral("\r\nunion all select 11, ") + lines + lineWhere + warehouses(QStringLiteral("M.ID_SCLAD"));
        sql += QStringLiteral("\r\nunion all select 12, ") + lines
               + QStringLiteral(" join SCL_NAKL N on N.UNICUM_NUM = M.UNICUM_NUM") + lineWhere
               + QStringLiteral(" and N.CONTRLDATE < :next") + warehouses(QStringLiteral("M.ID_SCLAD"));
        const QString paySum = roubles ? QStringLiteral("P.SUM_POR") : QStringLiteral("P.SUMVAL_POR");
        sql += QStringLiteral("\r\nunion all select 17, sum(case when P.TYPE_POR = :income then coalesce(%1, 0)"
                              " else -coalesce(%1, 0) end), 0 from SCL_PLAT P"
                              " where P.ORG_PREDM = :org and P.DATE_P_POR < :next")
                   .arg(paySum)
               + (roubles ? QString() : QStringLiteral(" and P.COD_VALUT = :cur")) + warehouses(QStringLiteral("P.ID_SCLAD"));

        mrl::db::Query q(db, sql);
        q.bindAll(params);
        q.exec();
        QHash<int, double> amounts;
        double credit = 0;
        while (q.next()) {
            const int kind = q.value(0).toInt();
            amounts[kind] += q.value(1).toDouble();
            if (kind == 0)
                credit = q.value(2).toDouble();
        }
        const double overdue = amounts.value(0) + amounts.value(12) - amounts.value(17);
        const double current = amounts.value(0) + amounts.value(11) - amounts.value(17);
        const QString dText = FormatSum(0, 255, overdue), eText = FormatSum(0, 255, current),
                      cText = FormatSum(0, 255, credit);
        PartnerDebtValues() = QStringList{dText, eText, cText};
        return QStringLiteral("Просрочено ") + dText + QLatin1Char(' ') + currency + QLatin1Char('\r')
               + QStringLiteral("Текущий долг ") + eText + QLatin1Char(' ') + currency + QLatin1Char('\n')
               + QStringLiteral("Макс.кредит ") + cText + QLatin1Char(' ') + currency;
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace tvrx
