/*
 * Removes the non-accounted documents and payments with a fixed chain of DELETEs, payments first
 * and goods documents after them. Lines and additional data are found through subqueries on their
 * parents, so each parent table is emptied only after the tables that refer to it. The stock is
 * recounted at the end and the counts of the two parent deletes are returned.
 */
#include "server/warehouses/PurgeProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "server/MainProcedures.h"
#include "server/ProcedureRegistry.h"

namespace srv {

namespace {

mrl::db::ProcResult purgeNonAccounted(mrl::db::ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const mrl::db::Params none{{"no", false}};
    const QString payments = QStringLiteral("SELECT UNICUM_PLT FROM SCL_PLAT WHERE STND_UCHET = :no");
    const QString docs = QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE STND_UCHET = :no");
    // Lines go first: once a document is gone its lines can no longer be found by its mark.
    db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE STND_UCHET = :no"), none);
    // Also takes payment lines that are not marked themselves but point to a non-accounted
    // document; SCL_NAKL must still hold that document here.
    db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_NUM IN (%1)").arg(docs), none);
    db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_PLT IN (%1)").arg(payments), none);
    db.exec(QStringLiteral("DELETE FROM SCL_ADDP WHERE UNICUM_PLT IN (%1)").arg(payments), none);
    const int paymentCount = db.exec(QStringLiteral("DELETE FROM SCL_PLAT WHERE STND_UCHET = :no"), none);
    db.exec(QStringLiteral("DELETE FROM SCL_MOVE WHERE STND_UCHET = :no"), none);
    db.exec(QStringLiteral("DELETE FROM SCL_ADDN WHERE UNICUM_NUM IN (%1)").arg(docs), none);
    const int docCount = db.exec(QStringLiteral("DELETE FROM SCL_NAKL WHERE STND_UCHET = :no"), none);

    // Runs after the last DELETE, since the stock is computed from the lines that remain.
    RecountStock(db, {});
    mrl::db::ProcResult r;
    r.setOutput(QStringLiteral("DOCS"), docCount);
    r.setOutput(QStringLiteral("PAYMENTS"), paymentCount);
    return r;
}

} // namespace

void RegisterPurgeProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_PURGE_NONACCOUNTED"), &purgeNonAccounted);
}

} // namespace srv
