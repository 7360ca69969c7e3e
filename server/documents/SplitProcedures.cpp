/*
 * Splits a stored document by warehouse: each warehouse's lines move to a new header copied from
 * the old one, and the old header is then deleted. Within each part the order matters: the header
 * copy sums lines still under the old id, then the lines move, then the part is numbered as a
 * stored document.
 */
#include "server/documents/SplitProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/RowCopy.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

// Document 57 with lines in warehouses 3 and 7 becomes two documents, the one for 3 first. With
// one warehouse, or no lines, nothing is written and the result has its columns but no rows.
ProcResult multiToMono(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", doc}}).isValid())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(doc));
    // The list is read to its end and the query closed before any write, because the loop below
    // changes the very rows it selects.
    QList<int> warehouses;
    {
        Query q(db, QStringLiteral("SELECT DISTINCT ID_SCLAD FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY ID_SCLAD"));
        q.bind(QStringLiteral("u"), doc);
        q.exec();
        while (q.next())
            warehouses << q.value(0).toInt();
    }
    ProcResult r;
    mrl::db::ResultTable parts;
    parts.fields = {QStringLiteral("UNICUM_NUM"), QStringLiteral("N_PLAT_POR")};
    if (warehouses.size() > 1) {
        // The requisites row is optional, so its presence is checked once and it is copied to each
        // part only when there is one.
        const bool requisites = db.scalar(QStringLiteral("SELECT 1 FROM SCL_ADDN WHERE UNICUM_NUM = :u"), {{"u", doc}}).isValid();
        for (const int w : warehouses) {
            // Both live and archive headers are named, so a part cannot get the id of an archived
            // document.
            const int id = TakeIds(db, QStringLiteral("SCL_NAKL.UNICUM_NUM"), {QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_ARCN")},
                                   1, QStringLiteral("UNICUM_NUM"))
                               .front();
            // The part's sums are its lines'; it takes its number from the counter below.
            CopyDocumentRow(db, QStringLiteral("SCL_NAKL"), doc, id,
                            {QStringLiteral("ID_SCLAD"), QStringLiteral("N_PLAT_POR"), QStringLiteral("SUM_POR"),
                             QStringLiteral("SUM_VALUT"), QStringLiteral("SUM_ROZN")},
                            {QStringLiteral(":w"), QStringLiteral("0"),
                             QStringLiteral("(SELECT SUM(SUM_PREDM) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND ID_SCLAD = :w)"),
                             QStringLiteral("(SELECT SUM(SUM_VALUT) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND ID_SCLAD = :w)"),
                             QStringLiteral("(SELECT SUM(SUM_ROZN) FROM SCL_MOVE WHERE UNICUM_NUM = :u AND ID_SCLAD = :w)")},
                            {{"w", w}});
            // Must follow the header copy: its sums select the lines by the old id and would find
            // none after this.
            db.exec(QStringLiteral("UPDATE SCL_MOVE SET UNICUM_NUM = :n WHERE UNICUM_NUM = :u AND ID_SCLAD = :w"),
                    {{"n", id}, {"u", doc}, {"w", w}});
            if (requisites)
                CopyDocumentRow(db, QStringLiteral("SCL_ADDN"), doc, id, {QStringLiteral("ID_SCLAD")}, {QStringLiteral(":w")},
                                {{"w", w}});
            // Numbering comes last because the scope depends on the part's own warehouse, and the
            // stored header and lines must already be in place under the new id.
            parts.rows.push_back({id, NumberStoredDocument(db, id)});
        }
        // Every line has gone to a part: the document as saved is no more.
        db.exec(QStringLiteral("DELETE FROM SCL_ADDN WHERE UNICUM_NUM = :u"), {{"u", doc}});
        db.exec(QStringLiteral("DELETE FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", doc}});
    }
    r.resultSets.push_back(std::move(parts));
    return r;
}

} // namespace

void RegisterSplitProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("i_multi2mono"), multiToMono);
}

} // namespace srv
