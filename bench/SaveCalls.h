#pragma once
// Goods documents saved the way document entry saves them: the lines staged
// by INS_TMP_MOV3, then INSERT_NAKL2.

#include "server/documents/SaveProcedures.h"
#include "platform/db/Db.h"

namespace bench {

// An outgoing line of one unit of goods G<Article> in warehouse 1.
inline srv::TStagingLine line(int number, int article, const QString &lot = {})
{
    srv::TStagingLine l;
    l.number = number;
    l.article = QStringLiteral("G%1").arg(article, 5, 10, QLatin1Char('0'));
    l.kind = srv::KindOutgoing;
    l.quantity = l.requested = 1;
    l.price = 12.5;
    l.sum = 12.5;
    l.currency = QStringLiteral("RUB");
    l.lot = lot;
    l.warehouse = 1;
    l.testFact = l.testFree = true;
    return l;
}

// The document's id, or the procedure's refusal.
inline int saveDocument(mrl::db::Database db, const QList<srv::TStagingLine> &lines)
{
    int staging = 0;
    for (const QStringList &texts : srv::PackStagingCalls(lines)) {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            db, "INS_TMP_MOV3", {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        staging = r.output("unicum_num").toInt();
    }
    return mrl::db::callProcedure(db, "INSERT_NAKL2",
                                  {{"unicum_tmp", staging}, {"type_doc", srv::KindOutgoing}, {"date_p_por", "15.03.2026"},
                                   {"sclad", 1}, {"brieforg", "ORG"}})
        .returnValue;
}

} // namespace bench
