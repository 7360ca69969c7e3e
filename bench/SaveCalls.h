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

// The procedure's answer (0: stored). The lines are staged and the
// document saved in one batch, as document entry sends them.
inline int saveDocument(mrl::db::Database db, const QList<srv::TStagingLine> &lines)
{
    QList<mrl::db::ProcCall> calls = srv::StagingCalls(lines);
    const int staging = int(calls.size());
    calls.append({QStringLiteral("INSERT_NAKL2"),
                  {{"unicum_tmp", mrl::db::EarlierOutput(staging - 1, QStringLiteral("unicum_num"))},
                   {"type_doc", srv::KindOutgoing},
                   {"date_p_por", "15.03.2026"},
                   {"sclad", 1},
                   {"brieforg", "ORG"}}});
    return mrl::db::callProcedures(db, calls).back().returnValue;
}

} // namespace bench
