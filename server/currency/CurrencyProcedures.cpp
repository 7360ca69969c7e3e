/*
 * Checks, adds and changes currencies in VALUTCOD through three procedures that callers reach by
 * their registered names. Codes are trimmed and put in upper case before use, so lookups and
 * comparisons see one form. Both writers run the same guard before their statement, because it
 * judges the table as it stands before the write. A refusal is thrown as mrl::Error with the text
 * for the user.
 */
#include "server/currency/CurrencyProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

// " usd " becomes "USD"; a null value becomes an empty string, which the guard reads as no related
// currency.
QString currencyParam(const ProcContext &c, const char *name)
{
    return c.param(QString::fromLatin1(name)).toString().trimmed().toUpper();
}

// An unknown code is an answer, 0, and not an error.
ProcResult valutcodCheck(ProcContext &c)
{
    ProcResult r;
    const QVariant found = c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VALUTCOD WHERE CODVALUT = :cod"),
                                         {{"cod", currencyParam(c, "COD")}});
    r.returnValue = found.toLongLong() > 0 ? 1 : 0;
    return r;
}

// The guard of both writers. Code is the currency's code after the write,
// OldCode its code before (empty for a new one).
void currencyRelatedGuard(mrl::db::Database &db, const QString &code, const QString &oldCode,
                          const QString &related)
{
    // Without a related currency no second level can arise, so even a currency others are quoted
    // through may be saved this way.
    if (related.isEmpty())
        return;
    // The old code counts too: when USD is renamed to USX with USD as the related code, it would
    // still point at itself.
    if (related == code || related == oldCode)
        throw mrl::Error(QStringLiteral("Валюта %1 не может котироваться к самой себе !").arg(code));
    // EUR may be quoted through USD while USD's own RELCOD is null or blank; if USD had one, EUR
    // would sit two levels deep.
    mrl::db::Query q(db, QStringLiteral("SELECT RELCOD FROM VALUTCOD WHERE CODVALUT = :rel"));
    q.bind(QStringLiteral("rel"), related);
    q.exec();
    if (q.next() && !q.value(0).isNull() && !q.value(0).toString().trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Валюта %1   неконвертиремая  !!").arg(related));
    // The rows quoted through this currency still carry its old code at this point, so that is the
    // one counted. A new currency passes an empty old code and skips the check.
    if (!oldCode.isEmpty()) {
        const qint64 quoted = db.scalar(QStringLiteral("SELECT COUNT(*) FROM VALUTCOD WHERE RELCOD = :cod"),
                                        {{"cod", oldCode}})
                                  .toLongLong();
        if (quoted > 0)
            throw mrl::Error(QStringLiteral("Валюта %1 неконвертиремая: через нее котируются другие валюты !")
                                 .arg(oldCode));
    }
}

// No related currency is stored as NULL rather than as an empty string.
QVariant relatedValue(const QString &related)
{
    return related.isEmpty() ? QVariant() : QVariant(related);
}

ProcResult valutcodIns(ProcContext &c)
{
    const QString code = currencyParam(c, "CODVALUT");
    const QString related = currencyParam(c, "RELCOD");
    currencyRelatedGuard(c.db(), code, QString(), related);
    c.db().exec(QStringLiteral("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT, RELCOD) VALUES (:cod, :name, :rel)"),
                {{"cod", code}, {"name", c.param(QStringLiteral("NAMEVALUT")).toString()}, {"rel", relatedValue(related)}});
    return {};
}

ProcResult valutcodUpd(ProcContext &c)
{
    const QString oldCode = currencyParam(c, "OLD_CODVALUT");
    const QString code = currencyParam(c, "CODVALUT");
    const QString related = currencyParam(c, "RELCOD");
    currencyRelatedGuard(c.db(), code, oldCode, related);
    // The row is found by its old code, so a rename and the other changes are one statement.
    const int changed = c.db().exec(
        QStringLiteral("UPDATE VALUTCOD SET CODVALUT = :cod, NAMEVALUT = :name, RELCOD = :rel WHERE CODVALUT = :old"),
        {{"cod", code},
         {"name", c.param(QStringLiteral("NAMEVALUT")).toString()},
         {"rel", relatedValue(related)},
         {"old", oldCode}});
    // No row changed means the old code is not in the table, which is reported instead of passing
    // as success.
    if (changed != 1)
        throw mrl::Error(QStringLiteral("Валюта %1 не найдена").arg(oldCode));
    return {};
}

} // namespace

void RegisterCurrencyProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("VALUTCOD_CHECK"), valutcodCheck);
    registry.registerProcedure(QStringLiteral("VALUTCOD_INS"), valutcodIns);
    registry.registerProcedure(QStringLiteral("VALUTCOD_UPD"), valutcodUpd);
}

} // namespace srv
