/*
 * Reads the urgency types to choose from and stores the chosen one for a request or a supplier
 * order through a single server procedure.
 */
#include "orders/BusOffer/model/DocumentUrgency.h"

#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

namespace orders {

QList<TUrgencyType> ReadUrgencyTypes(mrl::db::Database db)
{
    QList<TUrgencyType> types;
    mrl::db::Query q(db);
    // The id settles the order of types that share a name.
    q.exec(QStringLiteral("SELECT Urgency_ID, Name FROM SCM_Library_Urgency ORDER BY Name, Urgency_ID"));
    while (q.next())
        types << TUrgencyType{q.value(0).toLongLong(), q.value(1).toString()};
    return types;
}

void WriteDocumentUrgency(mrl::db::Database db, TUrgencyDocument document, qint64 key, qint64 urgencyId)
{
    const QString table = document == TUrgencyDocument::Request ? QStringLiteral("scm_business_offer")
                                                                : QStringLiteral("SCM_supplier_order");
    // Zero or a negative id is sent as NULL: 4 goes as 4, 0 as NULL.
    mrl::db::callProcedure(db, QStringLiteral("SCM_SET_URGENCY"),
                           {{"table", table}, {"id", key}, {"urgency_id", urgencyId > 0 ? QVariant(urgencyId) : QVariant()}});
}

} // namespace orders
