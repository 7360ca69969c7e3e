/*
 * Checks the raw values of a call and turns them into the SQL conditions a settlement reads by.
 * SettlementFilterParamsOf does the validation and reads the login's rights; ParamSettlementFilter
 * keeps that result and answers for lines, payments and organisations from it, needing only the
 * dialect. The period and warehouse conditions bind their values under fixed parameter names, so
 * one statement must not combine two of them that give the same name different values.
 * ApplySettlementFilterItems carries the same items into the request, where the reader tests
 * organisation codes in memory.
 */
#include "server/period/SettlementParams.h"

#include "server/ParamDates.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/DayRange.h"

#include <limits>

namespace srv {

using mrl::db::SqlCondition;

// When both flags are set, beforePeriod wins. Without a date filter upToPeriodEnd changes nothing,
// while beforePeriod must match no line at all.
SqlCondition MovementPeriodCondition(bool dateFilter, const QDate &from, const QDate &to, bool beforePeriod,
                                     bool upToPeriodEnd)
{
    const QString date = QStringLiteral("scl_move.DATE_PREDM");
    if (dateFilter && beforePeriod)
        return SqlCondition::text(date + QStringLiteral(" < :Fst"), {{QStringLiteral("Fst"), mrl::db::StartOfDay(from)}});
    // The bound is the start of the day after the last one: for a period ending 31 March it is 1
    // April 00:00, so a line stamped 31 March 18:00 still counts.
    if (dateFilter && upToPeriodEnd)
        return SqlCondition::text(date + QStringLiteral(" < :Lst"),
                                  {{QStringLiteral("Lst"), mrl::db::StartOfDay(to.addDays(1))}});
    if (dateFilter)
        return mrl::db::DayRangeCondition(date, from, to, QStringLiteral("Fst"), QStringLiteral("Lst"));
    if (beforePeriod)
        return SqlCondition::text(QStringLiteral("1 = 0")); // no period: nothing lies before it
    return {};
}

// BeforeStart is decided first, with or without a period; otherwise a call without dates would
// fall through to the empty condition and take every payment as lying before the start.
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
    // IN is not true for a NULL warehouse, so the payments saved without one need their own
    // alternative.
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
    // Both dates missing is allowed and means no date filter; one alone is refused.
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
        // Ids are parsed from text, so 7 and " 7 " are the same id. The upper limit guards the
        // narrowing to int below: 3000000000 parses as a qlonglong but would not survive the cast.
        if (!ok || id <= 0 || id > std::numeric_limits<int>::max())
            throw mrl::Error(QStringLiteral("Неверный склад отбора: «%1»").arg(v.toString()));
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", int(id)}}).isValid())
            throw mrl::Error(QStringLiteral("В базе нет склада %1").arg(id));
        if (!p.warehouses.contains(int(id)))
            p.warehouses << int(id);
    }
    p.allWarehouses = p.warehouses.isEmpty();
    p.items = SettlementFilterItemsOf(db, items);
    // Only a pointer is kept, so the dialect must outlive each filter made from these parameters.
    p.dialect = &db.dialect();
    for (const char *right : {"N86_only_uch_rsh", "N86_only_uch_sch", "N86_only_uch_prh"})
        if (!ConnectionLoginAllows(db, QLatin1String(right)))
            p.deniedLineRights << QLatin1String(right);
    return p;
}

void ApplySettlementFilterItems(const SettlementFilterItems &items, SettlementRequest &r)
{
    const FilterItemChecked checked = items.checkedFn();
    r.organisationItem = items.has("N38");
    const OrganisationItem o = items.organisation();
    // With name mode 3 there is no code to test, so the in-memory filter stays off. The code is
    // upper-cased because the reader's organisation keys are.
    r.organisations = {r.organisationItem && o.mode != 3, o.code.toUpper(), o.exact, o.prefix};
    r.documentFilters = SettlementDocumentItems(checked);
    r.paymentsCounted = !SettlementItemsPaymentsLack(checked);
}

SettlementLineFilter ParamSettlementFilter::lines(const SettlementLineQuery &q) const
{
    SettlementLineFilter f;
    f.sql.where.add(q.first);
    LineItemOptions o;
    o.accounted = m_p.items.has("N86") ? 1 : m_p.items.has("N87") ? 0 : -1;
    // A denied right overrides the ticked items: even with N87, which asks for 0, the login gets
    // the accounted lines alone.
    if (AccountedLinesForced(q.docKind, [this](const char *right) {
            return !m_p.deniedLineRights.contains(QLatin1String(right));
        }))
        o.accounted = 1;
    // Passing the join flag back keeps the caller from joining SCL_ARTC a second time under the
    // same alias.
    f.goodsJoin = AddLineItemConditions(*m_p.dialect, m_p.items, o, f.sql).goods;
    // The lines of payments are dated by them: their query gives no period.
    if (q.docKind != 10)
        f.sql.where.add(MovementPeriodCondition(m_p.dateFilter, m_p.from, m_p.to, q.beforePeriod, q.upToPeriodEnd));
    if (!m_p.allWarehouses)
        f.sql.where.add(MovementWarehouseCondition(m_p.warehouses));
    return f;
}

mrl::db::SqlFilter ParamSettlementFilter::payments(int kind, bool upToEnd, const SqlCondition &where) const
{
    mrl::db::SqlFilter f;
    f.where.add(where);
    AddPaymentPartyConditions(*m_p.dialect, m_p.items, f);
    AddPaymentDocumentConditions(*m_p.dialect, m_p.items, f);
    AddPaymentValueConditions(*m_p.dialect, m_p.items, kind, m_p.allWarehouses, m_p.warehouses, f);
    f.where.add(PaymentPeriodCondition(m_p.dateFilter, m_p.from, m_p.to,
                                       upToEnd ? SettlementPaymentPeriod::UpToEnd : SettlementPaymentPeriod::Period));
    if (!m_p.allWarehouses)
        f.where.add(ClosingPaymentWarehouses(kind, m_p.warehouses));
    f.where.add(PaymentSellerItemCondition(*m_p.dialect, m_p.items));
    return f;
}

SqlCondition ParamSettlementFilter::partners() const
{
    return PartnerItemConditions(*m_p.dialect, m_p.items);
}

} // namespace srv
