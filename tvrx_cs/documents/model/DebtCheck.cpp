/*
 * Decides whether a new invoice or bill is held because its counterparty has overdue unpaid
 * invoices. CheckDebtLimits goes from the cheapest test to the dearest: document id, the user's
 * rights, the debt limit, the database search, and last the supervisor's window. The function code
 * found denied at the rights step is carried to the end, because the supervisor must be allowed
 * that same code. The limit is kept in the object between checks, while the warehouses and the
 * time are asked for anew each time.
 */
#include "tvrx_cs/documents/model/DebtCheck.h"
#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/RightsModel.h"
#include "client/SaveConfig.h"
#include "platform/base/Errors.h"
#include "platform/db/Query.h"

#include <QUuid>

namespace tvrx {

using mrl::db::Database;

namespace {

constexpr int KindInvoice = 0;
constexpr int KindBill = 1;
constexpr int OrgCodeLength = 8;

// Only a to z change; Cyrillic letters and the rest stay as typed, unlike with QString::toUpper.
QString latinUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

} // namespace

// The order matters for bills: OutCntrlSrokRzv applies with or without a credit, and
// OutCntrlSrokRzvCr0 is asked only when there is none. Other kinds give an empty code, which means
// no hold.
QString DebtHoldFunction(const TDebtCheckPage &page, const std::function<bool(const QString &code)> &denied)
{
    const auto first = [&](std::initializer_list<QString> codes) {
        for (const QString &c : codes)
            if (denied(c))
                return c;
        return QString();
    };
    if (page.kind == KindInvoice)
        return first({QStringLiteral("OutCntrlSrok")});
    if (page.kind == KindBill) {
        if (denied(QStringLiteral("OutCntrlSrokRzv")))
            return QStringLiteral("OutCntrlSrokRzv");
        if (!page.hasCredit)
            return first({QStringLiteral("OutCntrlSrokRzvCr0")});
    }
    return {};
}

QString DebtHoldOrgCode(const QString &orgCode, const QString &recipient)
{
    if (!orgCode.trimmed().isEmpty())
        return orgCode;
    // The cut comes before the upper-casing: "abc-Фирма" gives "ABC-Фирм".
    return latinUpper(recipient.left(OrgCodeLength));
}

double ReadOwingLimit(Database db)
{
    const QString v = ReadSharedConfigRow(db, QStringLiteral("OwingLimit"));
    bool ok = false;
    const double limit = v.trimmed().toDouble(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверное значение предела долга \"OwingLimit\": \"%1\"").arg(v));
    return limit;
}

bool HasOverdueInvoices(Database db, const TOverdueQuery &query, const QDateTime &now)
{
    // The kind is compared as an expression: an index on it would lead the
    // planner through every outgoing invoice.
    QString cond = QStringLiteral(" AND N.TYPE_DOC || '' = :type AND N.OPLATA_SCH = :paid"
                                  " AND (N.CONTRLDATE IS NULL OR N.CONTRLDATE < :now)");
    mrl::db::Params params{{QStringLiteral("type"), QStringLiteral("Р")},
                           {QStringLiteral("paid"), false},
                           {QStringLiteral("now"), now},
                           {QStringLiteral("brief"), query.orgCode},
                           {QStringLiteral("komu"), query.recipient}};
    // Each warehouse gets its own bound name, so two of them give "N.ID_SCLAD IN (:w0,:w1)".
    if (!query.allWarehouses) {
        QStringList names;
        for (int i = 0; i < query.warehouses.size(); ++i) {
            const QString name = QStringLiteral("w%1").arg(i);
            names << u':' + name;
            params.insert(name, query.warehouses[i]);
        }
        // No warehouse chosen: nothing of any warehouse counts.
        cond += names.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                : QStringLiteral(" AND N.ID_SCLAD IN (") + names.join(u',') + u')';
    }
    // The sum of the lines last: it is read only for the few invoices left.
    if (query.limit > 0) {
        // The comparison is strict: with a limit of 100 an invoice owing exactly 100 does not
        // count. An invoice without lines sums to NULL and does not count either, whereas with a
        // limit of 0 this clause is absent and it does.
        cond += QStringLiteral(" AND (SELECT SUM(M.SUM_PREDM - M.SUM_OPL) FROM SCL_MOVE M"
                               " WHERE M.UNICUM_NUM = N.UNICUM_NUM) > :lim");
        params.insert(QStringLiteral("lim"), query.limit);
    }
    // One search by code and one by name, so that each finds its rows by
    // its own index rather than reading every outgoing invoice.
    const QString sql = QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM SCL_NAKL N WHERE N.BRIEFORG = :brief")
                      + cond + QStringLiteral(") OR EXISTS (SELECT 1 FROM SCL_NAKL N WHERE N.ORGANIZNKL = :komu")
                      + cond + QStringLiteral(") THEN 1 ELSE 0 END");
    return db.scalar(sql, params).toInt() == 1;
}

bool CheckSupervisorLogin(Database main, const TSupervisorLogin &typed, const QString &code)
{
    mrl::db::ConnectionParams p = main.params();
    p.user = typed.login;
    p.password = typed.password;
    // The login attempt must never create a database.
    p.createIfMissing = false;
    // A fresh name for each attempt keeps the trial connection apart from the others registered
    // under their own names.
    const QString name = QStringLiteral("dbCP-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    Database check = Database::add(p, name);
    try {
        check.open();
    } catch (...) {
        // The trial connection is removed on failure as well as on success, so none stays
        // registered with the typed password.
        check.remove();
        throw;
    }
    check.remove();
    // The rights are read through the main connection; the trial one served only to prove the
    // password.
    return TRightsModel(main).IsFunctionAllowedForLogin(typed.login, code);
}

TDebtCheck::TDebtCheck(TDebtCheckServices services) : m_services(std::move(services)) {}

bool TDebtCheck::CheckDebtLimits(const TDebtCheckPage &page)
{
    // A document that already has a number is never held.
    if (page.docId > 0)
        return false;
    const QString code = DebtHoldFunction(page, m_services.denied);
    if (code.isEmpty())
        return false;
    Database db = m_services.connection();
    if (m_limit < 0) {
        // Set to 0 before the read, so that if ReadOwingLimit throws, later checks go on with 0
        // instead of raising again; every overdue invoice then counts, whatever it owes.
        m_limit = 0;
        m_limit = ReadOwingLimit(db);
    }
    const TWarehouseChoice chosen = m_services.warehouses();
    const TOverdueQuery query{m_limit, chosen.all, chosen.ids, DebtHoldOrgCode(page.orgCode, page.recipient),
                              page.recipient};
    if (!HasOverdueInvoices(db, query, m_services.now()))
        return false;
    const std::optional<TSupervisorLogin> typed = m_services.askSupervisor();
    // Cancelling the window keeps the hold.
    if (!typed)
        return true;
    try {
        // The release is not remembered: the next check of the same page asks for a supervisor
        // again.
        return !CheckSupervisorLogin(db, *typed, code);
    } catch (const mrl::Error &e) {
        // A wrong name or password keeps the hold; the user may try again.
        ErrorEntry(e.message());
        return true;
    }
}

} // namespace tvrx
