/*
 * Overwrites five numeric columns of one SCLAD_R row on behalf of a registered procedure. The
 * handler checks the login's right before it reads a parameter, binds all five values in a single
 * UPDATE, and takes the affected-row count as its test that the warehouse exists.
 */
#include "server/warehouses/CoefficientProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;

namespace {

ProcResult setCoefficients(ProcContext &c)
{
    mrl::db::Database &db = c.db();
    if (!ConnectionLoginAllows(db, QStringLiteral("CorrStCoef")))
        throw mrl::Error(QStringLiteral("Изменение коэффициентов распределения Вам запрещено"));
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    mrl::db::Params p{{"s", warehouse}};
    // A parameter that was not passed is treated like NULL, so all five columns are written on
    // each call: passing only n_7 = 30 stores 30 in N_7 and clears the other four.
    for (int n = 6; n <= 10; ++n) {
        const QVariant v = c.param(QStringLiteral("n_%1").arg(n));
        p.insert(QStringLiteral("n%1").arg(n), v.isValid() && !v.isNull() ? QVariant(v.toDouble()) : QVariant());
    }
    const int changed = db.exec(QStringLiteral("UPDATE SCLAD_R SET N_6 = :n6, N_7 = :n7, N_8 = :n8, N_9 = :n9,"
                                               " N_10 = :n10 WHERE ID_SCLAD = :s"),
                                p);
    if (changed == 0)
        throw mrl::Error(QStringLiteral("Склад не найден"));
    return {};
}

} // namespace

void RegisterCoefficientProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_SCLAD_COEFF"), &setCoefficients);
}

} // namespace srv
