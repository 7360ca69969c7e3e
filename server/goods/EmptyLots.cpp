/*
 * Registers a procedure that checks the warehouse and then removes its unused empty lots in a
 * single DELETE, reporting how many went.
 */
#include "server/goods/EmptyLots.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"

namespace srv {

namespace {

mrl::db::ProcResult deleteEmptyLots(mrl::db::ProcContext &c)
{
    mrl::db::Database db = c.db();
    bool whole = false;
    const int warehouse = c.param(QStringLiteral("id_sclad")).toString().trimmed().toInt(&whole);
    // Empty or non-numeric text leaves whole false and skips the lookup. Without this check a
    // mistyped warehouse would look like a successful run with 0 deleted.
    if (!whole || !db.scalar(QStringLiteral("SELECT 1 FROM SCLAD_R WHERE ID_SCLAD = :w"), {{"w", warehouse}}).isValid())
        throw mrl::Error(QStringLiteral("Склад «%1» не найден").arg(c.param(QStringLiteral("id_sclad")).toString()));
    // SQL never finds NULL equal to NULL, hence the separate test for two missing expiries. A
    // balance that is NULL is not 0, so such a lot stays.
    const int deleted = db.exec(
        QStringLiteral("DELETE FROM SCL_SROK WHERE OSTATOK = 0 AND OSTATOK_NEWPERIOD = 0 AND ID_SCLAD = :w"
                       " AND NOT EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.NAME_PREDM = SCL_SROK.ARTICUL"
                       " AND M.ID_SCLAD = SCL_SROK.ID_SCLAD"
                       " AND (M.SROK = SCL_SROK.SROK OR (M.SROK IS NULL AND SCL_SROK.SROK IS NULL))"
                       " AND COALESCE(M.PARTIA, '') = COALESCE(SCL_SROK.PARTIA, ''))"),
        {{"w", warehouse}});
    mrl::db::ProcResult r;
    r.setOutput(QStringLiteral("deleted"), deleted);
    return r;
}

} // namespace

void RegisterEmptyLotProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("PMX_DELETE_EMPTY_LOTS"), &deleteEmptyLots);
}

} // namespace srv
