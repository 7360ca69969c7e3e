#pragma once
// The urgency of one customer request or supplier order, as the urgency
// dialog changes it: the types by name, and the write through
// SCM_SET_URGENCY, whose document table comes from this fixed list.

#include "platform/db/Database.h"

#include <QList>
#include <QString>

namespace orders {

enum class TUrgencyDocument {
    Request,       // scm_business_offer, bof_id
    SupplierOrder, // SCM_supplier_order, suo_id
};

struct TUrgencyType {
    qint64 id = 0;
    QString name;
};

// SCM_Library_Urgency by name.
QList<TUrgencyType> ReadUrgencyTypes(mrl::db::Database db);
// Id 0 clears the urgency.
void WriteDocumentUrgency(mrl::db::Database db, TUrgencyDocument document, qint64 key, qint64 urgencyId);

} // namespace orders
