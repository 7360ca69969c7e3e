#include "server/documents/CrmDocLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"

namespace srv {

namespace {

constexpr int kCrmArchived = 2;

QString crmRecordTable(int kind)
{
    return kind == kCrmArchived ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

// The rows of type :t of the record :u of Table.
QString crmRowsOf(const QString &table)
{
    return QStringLiteral("DS_TYPE = :t AND DS_CREATEDATE = (SELECT CREATEDATE FROM %1 WHERE UNICUM_NUM = :u)"
                          " AND DS_FAMILY = (SELECT FAMILY FROM %1 WHERE UNICUM_NUM = :u)")
        .arg(table);
}

QVariant crmText(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

void writeCrmRow(mrl::db::Database &db, int type, const QString &table, int docId, const QVariant &number,
                 const CrmDocLink &link)
{
    const mrl::db::Params p{{"t", type}, {"u", docId}, {"n", number}, {"x", crmText(link.extraNumber)},
                            {"s", crmText(link.stageId)}};
    if (db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = :n, DS_DG_DOPNUMBER = :x, DS_ST_ID = :s WHERE ")
                    + crmRowsOf(table),
                p)
        > 0)
        return;
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_DG_DOPNUMBER,"
                           " DS_ST_ID) SELECT CAST(:t AS int), CREATEDATE, FAMILY, CAST(:n AS bigint), CAST(:x AS varchar),"
                           " CAST(:s AS varchar) FROM ")
                + table + QStringLiteral(" WHERE UNICUM_NUM = :u AND CREATEDATE IS NOT NULL AND FAMILY IS NOT NULL"),
            p);
}

} // namespace

bool HasCrmDocLinks(mrl::db::Database &db)
{
    return db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
}

void SaveDocCrmLink(mrl::db::Database &db, int kind, int docId, const CrmDocLink &link, bool archiveCopy)
{
    if (!HasCrmDocLinks(db))
        return;
    QVariant number; // NULL
    if (!link.number.trimmed().isEmpty()) {
        bool ok = false;
        number = link.number.trimmed().toLongLong(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Номер договора должен быть числом: «%1»").arg(link.number));
    }
    const QString table = crmRecordTable(kind);
    writeCrmRow(db, kind, table, docId, number, link);
    if (archiveCopy && kind != kCrmArchived)
        writeCrmRow(db, kCrmArchived, table, docId, number, link);
}

void DeleteDocCrmLink(mrl::db::Database &db, int kind, int docId)
{
    if (!HasCrmDocLinks(db))
        return;
    db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_SCLDOC WHERE ") + crmRowsOf(crmRecordTable(kind)),
            {{"t", kind}, {"u", docId}});
}

} // namespace srv
