/*
 * Marks and then deletes documents and payments in one procedure call. finishSent checks the
 * rights and reads all four id lists before its first change, so a refused login or an unreadable
 * list stops it early. Marking goes through markDocuments and markPayments, while deleting goes
 * through the ordinary delete procedures, whose return codes decide what is counted and what stops
 * the call.
 */
#include "server/exchange/SentRows.h"

#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/DeleteProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// Both codes mean the row is gone; DeleteOkWithPayment must count too, or finishSent would raise
// an error for a document that was in fact deleted.
bool deleted(int code)
{
    return code == DeleteOk || code == DeleteOkWithPayment;
}

void markDocuments(Database &db, const QList<int> &docs)
{
    for (int id : docs) {
        Params p{{"u", id}, {"one", true}};
        // The condition is built with the same p the update binds, so it has to come before the
        // exec. An empty condition adds no restriction.
        const QString visible = LoginWarehouseCondition(db, QStringLiteral("ID_SCLAD"), p);
        const int marked = db.exec(QStringLiteral("UPDATE SCL_NAKL SET OTMETKA = :one WHERE UNICUM_NUM = :u")
                                       + (visible.isEmpty() ? QString() : QStringLiteral(" AND ") + visible),
                                   p);
        // The lines have no warehouse test of their own. The count of updated headers stands in
        // for it: 0 means the document is absent or not visible, and its lines are left alone.
        if (marked > 0)
            db.exec(QStringLiteral("UPDATE SCL_MOVE SET OTMETKA = :one WHERE UNICUM_NUM = :u"), {{"u", id}, {"one", true}});
    }
}

// One prepared statement is bound again for each id. There is no warehouse condition here, and an
// id that does not exist updates nothing.
void markPayments(Database &db, const QList<int> &pays)
{
    mrl::db::Query q(db, QStringLiteral("UPDATE SCL_PLAT SET OTMETKA = :one WHERE UNICUM_PLT = :u"));
    for (int id : pays) {
        q.bindAll({{"one", true}, {"u", id}});
        q.exec();
    }
}

ProcResult finishSent(ProcContext &c)
{
    Database &db = c.db();
    RequireConnectionLoginRight(db, QStringLiteral("Nchangedata"));
    const QList<int> markDocs = SortedIdsOfValue(c.param(QStringLiteral("mark_docs")), QStringLiteral("документа"));
    const QList<int> markPays = SortedIdsOfValue(c.param(QStringLiteral("mark_pays")), QStringLiteral("платежа"));
    const QList<int> deleteDocs = IdsOfValue(c.param(QStringLiteral("delete_docs")), QStringLiteral("документа"));
    const QList<int> deletePays = IdsOfValue(c.param(QStringLiteral("delete_pays")), QStringLiteral("платежа"));
    // The second right is asked for only when there is something to delete, so a login without it
    // can still mark.
    if (!deleteDocs.isEmpty() || !deletePays.isEmpty())
        RequireConnectionLoginRight(db, QStringLiteral("MAR_DTS_DEL"));
    // Marks come before deletes, so an id given in both lists is marked and then removed.
    markDocuments(db, markDocs);
    markPayments(db, markPays);
    int paysDeleted = 0, docsDeleted = 0;
    for (int id : deletePays) {
        const ProcResult r =
            mrl::db::callProcedure(db, QStringLiteral("I_DELETE_PLAT"), {{"unicum_plt", id}, {"spec_act", 0}});
        // A payment that was not deleted is left out of the count and does not stop the loop; the
        // caller can see it by comparing pays_deleted with the number of ids sent.
        if (deleted(r.returnValue))
            ++paysDeleted;
    }
    for (int id : deleteDocs) {
        const ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("I_DELETE_NAKL"),
            {{"unicum_num", id}, {"test_move", false}, {"need_arc", 0}, {"is_corr", 0}, {"test_perem", 0}, {"spec_act", 0}});
        // Three outcomes: deleted is counted, already missing is passed over, and any other code
        // throws.
        if (deleted(r.returnValue))
            ++docsDeleted;
        else if (r.returnValue != DeleteMissing)
            throw mrl::Error(QStringLiteral("документ %1 не удален (код %2)").arg(id).arg(r.returnValue));
    }
    ProcResult out;
    out.setOutput(QStringLiteral("docs_deleted"), docsDeleted);
    out.setOutput(QStringLiteral("pays_deleted"), paysDeleted);
    return out;
}

} // namespace

void RegisterSentRowsProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_FINISH_SENT"), &finishSent);
}

} // namespace srv
