#pragma once
// The overdue-debt hold of document entry: before a new outgoing invoice or
// bill is saved or printed, users refused the hold's program function are
// stopped while the counterparty has unpaid outgoing invoices past their
// control date; a supervisor who holds the same function may release that
// one operation with his own login.
//
//   TDebtCheck check(services);
//   if (check.CheckDebtLimits(page)) return;   // held: do not save or print

#include "platform/db/ConnectionParams.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tvrx {

// What the check takes from the current page of document entry.
struct TDebtCheckPage {
    int kind = 0;       // 0 outgoing invoice, 1 bill, 2 incoming invoice, 3 assembly
    int docId = 0;      // UNICUM_NUM; 0 or less while the document is new
    QString orgCode;    // up to 8 characters
    QString recipient;  // the "Кому" text
    bool hasCredit = false; // the organisation's card has a credit amount
};

// The program function whose refusal subjects the page to the hold (the
// first one found denied), or empty when the hold does not apply.
QString DebtHoldFunction(const TDebtCheckPage &page, const std::function<bool(const QString &code)> &denied);

// The counterparty code the hold looks for: the stored code, or when it is
// blank the first 8 characters of the recipient with Latin letters
// upper-cased.
QString DebtHoldOrgCode(const QString &orgCode, const QString &recipient);

// The database-wide "OwingLimit": the SCL_CONFIG row without a user name
// (CF_USERNAME NULL or empty), never a user's own row. Missing or not a
// number: mrl::Error.
double ReadOwingLimit(mrl::db::Database db);

struct TOverdueQuery {
    double limit = 0;          // above 0: only invoices owing more than this count
    bool allWarehouses = true; // otherwise only the warehouses listed
    QList<int> warehouses;
    QString orgCode;
    QString recipient;
};
// Whether an unpaid outgoing invoice of the counterparty (by code or exact
// name) is past its control date; one without a date is overdue.
bool HasOverdueInvoices(mrl::db::Database db, const TOverdueQuery &query, const QDateTime &now);

// A supervisor's name and password as typed; the password lives only as
// long as this object and is never logged or shown.
struct TSupervisorLogin {
    QString login;
    QString password;
};

// Proves the password by opening a separate connection as Login to the
// database Main reaches (SqlError when that fails), then asks whether the
// login is allowed Code (mrl::Error for a login that is no user here).
bool CheckSupervisorLogin(mrl::db::Database main, const TSupervisorLogin &typed, const QString &code);

// The warehouses chosen at login, as they are at the time of a check.
struct TWarehouseChoice {
    bool all = true;
    QList<int> ids;
};

struct TDebtCheckServices {
    std::function<mrl::db::Database()> connection; // a free connection of the pool
    std::function<bool(const QString &code)> denied;
    std::function<TWarehouseChoice()> warehouses = [] { return TWarehouseChoice{}; };
    // The window "Пароль": the typed login, or nothing when cancelled.
    std::function<std::optional<TSupervisorLogin>()> askSupervisor;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

class TDebtCheck {
public:
    explicit TDebtCheck(TDebtCheckServices services);
    // True: held, the caller must not go on. The limit is read on the first
    // check that needs it; a failed read raises once and counts as 0 after.
    bool CheckDebtLimits(const TDebtCheckPage &page);

private:
    TDebtCheckServices m_services;
    double m_limit = -1; // below 0: not read yet
};

} // namespace tvrx
