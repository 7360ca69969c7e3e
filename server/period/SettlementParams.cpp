#include "server/period/SettlementParams.h"

#include "server/FilterText.h"
#include "server/ParamDates.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"

#include <limits>

namespace srv {

using mrl::db::SqlCondition;

SqlCondition MovementPeriodCondition(bool dateFilter, const QDate &from, const QDate &to, bool beforePeriod,
                                     bool upToPeriodEnd)
{
    const QString date = QStringLiteral("scl_move.DATE_PREDM");
    if (dateFilter && beforePeriod)
        return SqlCondition::text(date + QStringLiteral(" < :Fst"), {{QStringLiteral("Fst"), mrl::db::StartOfDay(from)}});
    if (dateFilter && upToPeriodEnd)
        return SqlCondition::text(date + QStringLiteral(" < :Lst"),
                                  {{QStringLiteral("Lst"), mrl::db::StartOfDay(to.addDays(1))}});
    if (dateFilter)
        return mrl::db::DayRangeCondition(date, from, to, QStringLiteral("Fst"), QStringLiteral("Lst"));
    if (beforePeriod)
        return SqlCondition::text(QStringLiteral("1 = 0")); // no period: nothing lies before it
    return {};
}

SqlCondition PaymentPeriodCondition(bool dateFilter, const QDate &from, const QDate &to, SettlementPaymentPeriod period)
{
    const QString date = QStringLiteral("scl_plat.DATE_P_POR");
    if (period == SettlementPaymentPeriod::BeforeStart)
        return dateFilter ? SqlCondition::text(date + QStringLiteral(" < :Fst"),
                                               {{QStringLiteral("Fst"), mrl::db::StartOfDay(from)}})
                          : SqlCondition::text(QStringLiteral("1=2"));
    if (dateFilter && period == SettlementPaymentPeriod::UpToEnd)
        return SqlCondition::text(date + QStringLiteral(" < :Lst"),
                                  {{QStringLiteral("Lst"), mrl::db::StartOfDay(to.addDays(1))}});
    if (dateFilter)
        return mrl::db::DayRangeCondition(date, from, to, QStringLiteral("Fst"), QStringLiteral("Lst"));
    return {};
}

SqlCondition MovementWarehouseCondition(const QVariantList &ids)
{
    return SqlCondition::in(QStringLiteral("scl_move.ID_SCLAD"), ids, QStringLiteral("sclad"));
}

SqlCondition ClosingPaymentWarehouses(int kind, const QVariantList &ids)
{
    const SqlCondition own = SqlCondition::in(QStringLiteral("scl_plat.ID_SCLAD"), ids, QStringLiteral("pl_sclad"));
    if (kind == 17)
        return SqlCondition::anyOf({own, SqlCondition::text(QStringLiteral("scl_plat.ID_SCLAD IS NULL"))});
    return own;
}

SettlementFilterParams SettlementFilterParamsOf(mrl::db::Database db, const QVariant &from, const QVariant &to,
                                                const QVariant &warehouses, const QVariant &items)
{
    SettlementFilterParams p;
    p.from = OptionalDateOfValue(from, QStringLiteral("Неверная дата начала отбора:"));
    p.to = OptionalDateOfValue(to, QStringLiteral("Неверная дата конца отбора:"));
    if (p.from.isValid() != p.to.isValid())
        throw mrl::Error(QStringLiteral("Период отбора задан не полностью"));
    if (p.from.isValid() && p.from > p.to)
        throw mrl::Error(QStringLiteral("Начало периода отбора позже его конца"));
    p.dateFilter = p.from.isValid();
    const bool list = warehouses.typeId() == QMetaType::QVariantList || warehouses.typeId() == QMetaType::QStringList;
    if (!list && warehouses.isValid() && !warehouses.isNull())
        throw mrl::Error(QStringLiteral("Неверный склад отбора: «%1»").arg(warehouses.toString()));
    const QVariantList ids = list ? warehouses.toList() : QVariantList();
    for (const QVariant &v : ids) {
        bool ok = false;
        const qlonglong id = v.toString().trimmed().toLongLong(&ok);
        if (!ok || id <= 0 || id > std::numeric_limits<int>::max())
            throw mrl::Error(QStringLiteral("Неверный склад отбора: «%1»").arg(v.toString()));
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", int(id)}}).isValid())
            throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(id));
        if (!p.warehouses.contains(int(id)))
            p.warehouses << int(id);
    }
    p.allWarehouses = p.warehouses.isEmpty();
    p.items = SettlementFilterItemsOf(db, items);
    for (const char *right : {"N86_only_uch_rsh", "N86_only_uch_sch", "N86_only_uch_prh"})
        if (!ConnectionLoginAllows(db, QLatin1String(right)))
            p.deniedLineRights << QLatin1String(right);
    return p;
}

void ApplySettlementFilterItems(const SettlementFilterItems &items, SettlementRequest &r)
{
    const FilterItemChecked checked = items.checkedFn();
    r.organisationItem = items.has("N38");
    r.organisations = {r.organisationItem && items.organisation.mode != 3, items.organisation.code.toUpper(),
                       items.organisation.exact, items.organisation.prefix};
    r.documentFilters = SettlementDocumentItems(checked);
    r.paymentsCounted = !SettlementItemsPaymentsLack(checked);
}

SettlementLineFilter ParamSettlementFilter::lines(const SettlementLineQuery &q) const
{
    const SettlementFilterItems &items = m_p.items;
    SettlementLineFilter f;
    SqlCondition &w = f.sql.where;
    w.add(q.first);
    f.goodsJoin = items.has("N44") || items.has("Npgr") || items.has("NPostav");
    if (f.goodsJoin)
        f.sql.addJoin(QStringLiteral(" JOIN SCL_ARTC scl_artc ON scl_move.NAME_PREDM = scl_artc.COD_ARTIC"
                                     " AND scl_move.ID_SCLAD = scl_artc.ID_SCLAD"));
    if (items.has("N38"))
        f.sql.addJoin(QStringLiteral(" JOIN SCL_NAKL scl_nakl ON scl_move.UNICUM_NUM = scl_nakl.UNICUM_NUM"));
    if (items.has("NTipOrg")) {
        f.sql.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_move.ORG_PREDM = _partner.N_USER"));
        w.add(OrgTypeCondition(items.orgType));
    }
    if (items.has("N40"))
        w.add(SumRangeCondition(QStringLiteral("scl_move.SUM_PREDM"), items.sumFrom, items.sumTo));
    if (items.has("N38"))
        w.add(OrganisationCondition(items.organisation, QStringLiteral("scl_move.ORG_PREDM"),
                                    QStringLiteral("scl_nakl.ORGANIZNKL")));
    if (items.has("N43"))
        w.add(ArticleCondition(QStringLiteral("scl_move.NAME_PREDM"), items.article, QStringLiteral("SL_TOVAR")));
    if (items.has("N44"))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.NGROUP_TVR"), items.goodsGroup.text, items.goodsGroup.exact,
                                 QStringLiteral("sl_grtovar")));
    if (items.has("Npgr"))
        w.add(GoodsGroupsCondition(items.groups, items.groupLevel));
    if (items.has("NPostav"))
        w.add(TypedTextCondition(QStringLiteral("scl_artc.DOP2_ARTIC"), items.supplier.text, items.supplier.exact,
                                 QStringLiteral("sl_postav")));
    const bool forced = AccountedLinesForced(q.docKind, [this](const char *right) {
        return !m_p.deniedLineRights.contains(QLatin1String(right));
    });
    const int accounted = forced || items.has("N86") ? 1 : items.has("N87") ? 0 : -1;
    w.add(LineMarkConditions(items.checkedFn(), accounted));
    // The lines of payments are dated by them: their query gives no period.
    if (q.docKind != 10)
        w.add(MovementPeriodCondition(m_p.dateFilter, m_p.from, m_p.to, q.beforePeriod, q.upToPeriodEnd));
    if (!m_p.allWarehouses)
        w.add(MovementWarehouseCondition(m_p.warehouses));
    return f;
}

mrl::db::SqlFilter ParamSettlementFilter::payments(int kind, bool upToEnd, const SqlCondition &where) const
{
    const SettlementFilterItems &items = m_p.items;
    mrl::db::SqlFilter f;
    f.where.add(where);
    if (items.has("NTipOrg")) {
        f.addJoin(QStringLiteral(" JOIN _PARTNER _partner ON scl_plat.ORG_PREDM = _partner.N_USER"));
        f.where.add(OrgTypeCondition(items.orgType));
    }
    if (items.has("N38"))
        f.where.add(OrganisationCondition(items.organisation, QStringLiteral("scl_plat.ORG_PREDM"),
                                          QStringLiteral("scl_plat.L_NAME_POR")));
    if (items.has("N40"))
        f.where.add(SumRangeCondition(QStringLiteral("scl_plat.SUM_POR"), items.sumFrom, items.sumTo));
    f.where.add(PaymentMarkConditions(items.checkedFn(), kind));
    f.where.add(PaymentPeriodCondition(m_p.dateFilter, m_p.from, m_p.to,
                                       upToEnd ? SettlementPaymentPeriod::UpToEnd : SettlementPaymentPeriod::Period));
    if (!m_p.allWarehouses)
        f.where.add(ClosingPaymentWarehouses(kind, m_p.warehouses));
    return f;
}

SqlCondition ParamSettlementFilter::partners() const
{
    SqlCondition where;
    if (m_p.items.has("N38"))
        where.add(PartnerCodeCondition(m_p.items.organisation));
    if (m_p.items.has("NTipOrg"))
        where.add(OrgTypeCondition(m_p.items.orgType));
    return where;
}

} // namespace srv
