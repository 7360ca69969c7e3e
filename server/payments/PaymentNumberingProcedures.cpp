/*
 * Writes the NSF_ORG rows that steer payment numbering: which payments share a counter and where
 * that counter stands. Both procedures test the login's right, validate their parameters, build
 * the row name with PaymentMethodKey or PaymentCounterKey, and end in upsertNsfRow, so a later
 * payment save finds the row under the same name.
 */
#include "server/payments/PaymentNumberingProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/payments/PaymentProcedures.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"

#include <cmath>

namespace srv {

namespace {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

const QString kNumberingRight = QStringLiteral("N117");

void requireNumberingRight(mrl::db::Database &db)
{
    if (!ConnectionLoginAllows(db, kNumberingRight))
        throw mrl::Error(QStringLiteral("Нет прав на установку нумерации платежей"));
}

void upsertNsfRow(mrl::db::Database &db, int warehouse, const QString &name, const QVariant &value)
{
    db.exec(db.dialect().upsert(QStringLiteral("NSF_ORG"), {QStringLiteral("ID_SCLAD"), QStringLiteral("NAME_USER")},
                                {QStringLiteral("N_3")}),
            {{"ID_SCLAD", warehouse}, {"NAME_USER", name}, {"N_3", value}});
}

ProcResult setNumbering(ProcContext &c)
{
    mrl::db::Database db = c.db();
    requireNumberingRight(db);
    const int method = c.param(QStringLiteral("method")).toInt();
    if (method < 0 || method > 3)
        throw mrl::Error(QStringLiteral("Неизвестный способ нумерации платежей: %1").arg(method));
    // The key ends in a blank place meant for the counter flag, which is filled here. Method 2
    // with the flag on gives L, a blank, 1, 1 after the leading character.
    QString key = PaymentMethodKey(method & 1, method & 2);
    key[key.size() - 1] = c.param(QStringLiteral("counter")).toBool() ? u'1' : u' ';
    // One method row: another method's row goes before the new one is kept.
    db.exec(QStringLiteral("DELETE FROM NSF_ORG WHERE ID_SCLAD = 0 AND NAME_USER LIKE :m AND NAME_USER <> :k"),
            {{"m", key.left(2) + QLatin1Char('%')}, {"k", key}});
    // The setting lies in the row's name alone: numberScopeOf reads NAME_USER and not this 0.
    upsertNsfRow(db, 0, key, 0);
    return {};
}

ProcResult setCounter(ProcContext &c)
{
    mrl::db::Database db = c.db();
    requireNumberingRight(db);
    bool number = false;
    const double value = c.param(QStringLiteral("value")).toDouble(&number);
    // Written as !(value >= 0) so that NaN is refused too. The upper limit is the largest int, so
    // the cast below cannot overflow; 2.5 fails the floor test.
    if (!number || !(value >= 0) || value != std::floor(value) || value > 2147483647.0)
        throw mrl::Error(QStringLiteral("Значение счетчика должно быть целым неотрицательным числом"));
    const QString key = PaymentCounterKey(c.param(QStringLiteral("receipt")).toBool(),
                                          c.param(QStringLiteral("bank")).toBool(),
                                          c.param(QStringLiteral("org")).toString().trimmed());
    upsertNsfRow(db, c.param(QStringLiteral("id_sclad")).toInt(), key, int(value));
    return {};
}

} // namespace

void RegisterPaymentNumberingProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_PLAT_NUMBERING"), &setNumbering);
    registry.registerProcedure(QStringLiteral("I_SET_PLAT_COUNTER"), &setCounter);
}

} // namespace srv
