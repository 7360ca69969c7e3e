#pragma once
// The settlement's filter from plain values: a period, the chosen
// warehouses and the other filter items (SettlementItems.h), as a
// procedure receives them, and the login's own rights to the lines. The
// conditions of those items are built here once; the main window's filters
// over the lines and the payments take theirs from the same functions.
//
//   const srv::SettlementFilterParams p = srv::SettlementFilterParamsOf(db, from, to, warehouses, items);
//   const srv::ParamSettlementFilter filter(p);
//   request.filter = &filter;

#include "server/period/SettlementItems.h"
#include "server/period/SettlementReport.h"

#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QVariant>
#include <QVariantList>

#include <utility>

namespace srv {

// The lines' period over scl_move.DATE_PREDM: before it (nothing without a
// date filter), up to its end, or within it; none without a date filter.
mrl::db::SqlCondition MovementPeriodCondition(bool dateFilter, const QDate &from, const QDate &to, bool beforePeriod,
                                              bool upToPeriodEnd);

// Which payment dates: the period, everything up to its end, or what lies
// before it (nothing without a date filter).
enum class SettlementPaymentPeriod { Period, UpToEnd, BeforeStart };
mrl::db::SqlCondition PaymentPeriodCondition(bool dateFilter, const QDate &from, const QDate &to,
                                             SettlementPaymentPeriod period);

// The lines of the warehouses Ids (whole numbers).
mrl::db::SqlCondition MovementWarehouseCondition(const QVariantList &ids);
// The payments a period closing takes of the warehouses Ids: with Kind 17
// those saved without a warehouse too, with any other kind the chosen ones
// alone.
mrl::db::SqlCondition ClosingPaymentWarehouses(int kind, const QVariantList &ids);

struct SettlementFilterParams {
    bool dateFilter = false; // From to To, both days whole
    QDate from, to;
    bool allWarehouses = true;
    QVariantList warehouses; // ids of SCLAD_R
    SettlementFilterItems items;
    const mrl::db::Dialect *dialect = nullptr; // of the database read
    // The login is denied one of the rights to the unaccounted lines: it
    // reads the accounted ones alone.
    QStringList deniedLineRights;
};

// The checked filter of a call: From and To both given or both left out,
// From not after To; Warehouses a list of ids of Db's warehouses (null or
// empty: all of them); Items the other filter items
// (SettlementFilterItemsOf). The rights to the lines are the connection's
// login's. Raises mrl::Error naming the bad value.
SettlementFilterParams SettlementFilterParamsOf(mrl::db::Database db, const QVariant &from, const QVariant &to,
                                                const QVariant &warehouses, const QVariant &items = {});

// The reading's own choices the filter items make.
void ApplySettlementFilterItems(const SettlementFilterItems &items, SettlementRequest &request);

// The settlement's filter of Params, each value bound.
class ParamSettlementFilter : public SettlementFilter {
public:
    explicit ParamSettlementFilter(SettlementFilterParams params) : m_p(std::move(params)) {}

    SettlementLineFilter lines(const SettlementLineQuery &query) const override;
    mrl::db::SqlFilter payments(int kind, bool upToEnd, const mrl::db::SqlCondition &where) const override;
    mrl::db::SqlCondition partners() const override;

private:
    SettlementFilterParams m_p;
};

} // namespace srv
