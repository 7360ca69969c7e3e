/*
 * Deletes a record's links of one kind and inserts the given list, so an empty list clears them
 * and links of other kinds stay.
 */
#include "server/crm/TechniqueLinks.h"

namespace srv {

void SaveTechniqueLinks(mrl::db::Database db, const QString &tableLink, int recordId, const QStringList &vins)
{
    // ID_V is bound as text in both statements.
    const QString id = QString::number(recordId);
    db.exec(QStringLiteral("DELETE FROM TOVR_PROP_LINK WHERE ID_V = :id AND TableLink = :t"), {{"id", id}, {"t", tableLink}});
    for (const QString &vin : vins)
        db.exec(QStringLiteral("INSERT INTO TOVR_PROP_LINK (ID_V, ID_TEH, TableLink) VALUES (:id, :vin, :t)"),
                {{"id", id}, {"vin", vin}, {"t", tableLink}});
}

} // namespace srv
