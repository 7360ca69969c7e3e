#pragma once
// The settlement with each counterparty read from the facts: the movement
// lines (SCL_MOVE), the non-goods part of the payments (SCL_PLAT) and the
// organisations' initial debts (_PARTNER), summed per organisation and, in
// the goods mode, per article (SettlementFigures.h). The settlement report
// shows it; the carry of a closed period's debts carries it.
//
// The caller's filter gives each statement its conditions, every value
// bound; the reading adds its own (the period, bills, the currency, the
// organisation's type) the same bound way.
//
//   srv::SettlementRequest r{db, &filter, ...};
//   const srv::Settlement s = srv::ReadSettlement(r);

#include "server/period/SettlementFigures.h"

#include "platform/db/Database.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace srv {

// What one statement over the movement lines asks of the filter.
struct SettlementLineQuery {
    // 0 lines of every kind; 10 no kind and no movement date (the lines of
    // payments, dated by them).
    int docKind = 0;
    bool beforePeriod = false;  // the lines before the period
    bool upToPeriodEnd = false; // the lines up to its end
    mrl::db::SqlCondition first; // the reading's own condition
};

struct SettlementLineFilter {
    mrl::db::SqlFilter sql;
    bool goodsJoin = false; // SCL_ARTC scl_artc is joined
};

// The filter the reading keeps to, over SCL_MOVE scl_move, SCL_PLAT
// scl_plat and _PARTNER _partner.
class SettlementFilter {
public:
    virtual ~SettlementFilter() = default;
    virtual SettlementLineFilter lines(const SettlementLineQuery &query) const = 0;
    // The payments of Kind (10 the reports' own, 17 and 18 the closing's),
    // up to the period's end or within it, with Where.
    virtual mrl::db::SqlFilter payments(int kind, bool upToEnd, const mrl::db::SqlCondition &where) const = 0;
    // The organisations whose initial debts count and whose names are read.
    virtual mrl::db::SqlCondition partners() const = 0;
};

// The organisation item over an organisation's code: exact, its first
// characters, or anywhere, a double quote or an underscore of the filter
// standing for any one character. Off: every organisation.
struct SettlementOrgFilter {
    bool on = false;
    QString code; // upper case
    bool exact = false, prefix = false;
    bool passes(const QString &code) const;
};

struct SettlementRequest {
    mrl::db::Database db;
    const SettlementFilter *filter = nullptr;
    // 7 the report; 17 and 18 period closing (17: payments without a
    // warehouse too, 18: the chosen warehouses only).
    int kind = 7;
    bool countInitialDebts = true; // with 17 and 18 only
    bool dateFilter = false; // the period is set, From to To
    QDate from, to;
    SettlementOrgFilter organisations;
    bool organisationItem = false; // the organisation item is ticked (full name only too)
    bool documentFilters = false;  // an item on documents or goods: no initial debts
    bool paymentsCounted = true;   // no item the payments lack

    // What is summed: roubles (retail sums with Retail) or Currency's sums.
    QString currency; // upper case
    bool inCurrency = false, retail = false;
    bool goods = false;      // per article
    bool goodsNames = false; // the articles' names read
    bool returns = false;
    bool bills = true;       // bills counted with their payments
    bool paidByDate = false; // payments counted by their own dates (a period is set)
    bool combined = false;   // lines partly paid by payment documents too
    bool sums = true, quantities = true;
    int orgType = 0; // 0 all, 1-5 type letters, 6 activity, 7 contact type
    QString activity, contactType;
    SettlementDecimals decimals;
    int currencyDecimals = 2;
    // The order of codes (of the articles, and the organisations put in
    // it); the plain one of the texts when empty.
    std::function<bool(const QString &a, const QString &b)> codeLess;
    std::function<void(QStringList &codes)> sortCodes;
};

struct SettlementArticle {
    QString code, name;
    SettlementMeasures m;
    bool shown = false; // some figure shows
};

struct SettlementOrganisation {
    QString code;
    bool known = false; // in _PARTNER under the filter
    QString name;
    double initial = 0; // the initial debt counted
    bool initialShown = false;
    SettlementPaymentRests rests;
    QList<SettlementArticle> articles; // the goods mode, in the order of codes
    SettlementMeasures total;
    bool shown = false;
    QDate controlDate;
    QVariant creditLimit;
};

struct Settlement {
    QList<SettlementOrganisation> organisations; // in the order of codes
};

// Raises the database's error.
Settlement ReadSettlement(const SettlementRequest &request);

// The letter of the organisation type 1 to 5, "О" for 6 and 7.
QString SettlementTypeLetter(int orgType);

} // namespace srv
