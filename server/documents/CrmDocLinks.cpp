/*
 * Keeps one row of CRM_DOGOVOR_SCLDOC per record and kind, joining a document or payment to its
 * CRM contract. The rows hold no record id: each call goes through crmRowsOf, which looks up the
 * record's creation time and user by id, so the record must still be in its table when a link is
 * read, replaced or deleted. Saving checks the texts first, then updates the row in place or
 * inserts it.
 */
#include "server/documents/CrmDocLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

// The names returned here and by crmRecordKey are pasted into the SQL text, so they must stay
// fixed constants; a value from a caller belongs in a bound parameter.
QString crmRecordTable(int kind)
{
    switch (kind) {
    case CrmLinkArchived:
        return QStringLiteral("SCL_ARCN");
    case CrmLinkPayment:
        return QStringLiteral("SCL_PLAT");
    default:
        return QStringLiteral("SCL_NAKL");
    }
}

QString crmRecordKey(int kind)
{
    return kind == CrmLinkPayment ? QStringLiteral("UNICUM_PLT") : QStringLiteral("UNICUM_NUM");
}

// The rows of type :t of the record :u of Kind's table.
QString crmRowsOf(int kind)
{
    // A record that is gone, or has a NULL creation time or user, makes the comparison unknown, so
    // it matches no row instead of failing.
    return QStringLiteral("DS_TYPE = :t AND DS_CREATEDATE = (SELECT CREATEDATE FROM %1 WHERE %2 = :u)"
                          " AND DS_FAMILY = (SELECT FAMILY FROM %1 WHERE %2 = :u)")
        .arg(crmRecordTable(kind), crmRecordKey(kind));
}

QVariant crmText(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Blank text becomes NULL and " 15 " becomes 15, while "15a" raises Message with the text as it
// was typed.
QVariant crmWholeNumber(const QString &text, const QString &message)
{
    if (text.trimmed().isEmpty())
        return {};
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw mrl::Error(message.arg(text));
    return n;
}

// Type is the row's DS_TYPE; Source the kind whose record identifies it.
void writeCrmRow(mrl::db::Database db, int type, int source, int recordId, const mrl::db::Params &values)
{
    mrl::db::Params p = values;
    p.insert(QStringLiteral("t"), type);
    p.insert(QStringLiteral("u"), recordId);
    if (db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = :n, DS_DG_DOPNUMBER = :x, DS_ST_ID = :s WHERE ")
                    + crmRowsOf(source),
                p)
        > 0)
        return;
    // Reached only when the update touched no row. The casts give the parameters a type in the
    // select list, where a NULL has none of its own.
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_SCLDOC (DS_TYPE, DS_CREATEDATE, DS_FAMILY, DS_DG_NUMBER, DS_DG_DOPNUMBER,"
                           " DS_ST_ID) SELECT CAST(:t AS int), CREATEDATE, FAMILY, CAST(:n AS int), CAST(:x AS varchar(20)),"
                           " CAST(:s AS int) FROM %1 WHERE %2 = :u AND CREATEDATE IS NOT NULL AND FAMILY IS NOT NULL")
                .arg(crmRecordTable(source), crmRecordKey(source)),
            p);
}

} // namespace

bool HasCrmDocLinks(mrl::db::Database db)
{
    return db.catalogue().tableExists(QStringLiteral("CRM_DOGOVOR_SCLDOC"));
}

void SaveDocCrmLink(mrl::db::Database db, int kind, int recordId, const CrmDocLink &link, bool archiveCopy)
{
    if (!HasCrmDocLinks(db))
        return;
    const QVariant number = crmWholeNumber(link.number, QStringLiteral("Номер договора должен быть числом: «%1»"));
    const QVariant stage = crmWholeNumber(link.stageId, QStringLiteral("Этап договора задан не числом: «%1»"));
    // A stage deleted in the CRM since it was chosen.
    if (stage.isValid()
        && !db.scalar(QStringLiteral("SELECT 1 FROM CRM_STAGE WHERE ST_ID = :s"), {{"s", stage}}).isValid())
        throw mrl::Error(QStringLiteral("Этап договора (идент. %1) не найден в CRM. Выберите договор заново.").arg(link.stageId));
    const mrl::db::Params values{{"n", number}, {"x", crmText(link.extraNumber)}, {"s", stage}};
    // An empty link is stored as a row of NULLs; only DeleteDocCrmLink removes a row.
    writeCrmRow(db, kind, kind, recordId, values);
    // The archived row is identified through the live document in SCL_NAKL, so only the type
    // differs between the two writes.
    if (archiveCopy && kind == CrmLinkDocument)
        writeCrmRow(db, CrmLinkArchived, kind, recordId, values);
}

CrmDocLink ReadDocCrmLink(mrl::db::Database db, int kind, int recordId)
{
    CrmDocLink link;
    if (!HasCrmDocLinks(db))
        return link;
    // The left join keeps a link whose stage has left the CRM: its stage number then reads as
    // empty. Of several rows the one with the lowest DS_ID counts.
    mrl::db::Query q(db, QStringLiteral("SELECT D.DS_DG_NUMBER, D.DS_DG_DOPNUMBER, D.DS_ST_ID, S.ST_NUMBER"
                                        " FROM CRM_DOGOVOR_SCLDOC D LEFT JOIN CRM_STAGE S ON S.ST_ID = D.DS_ST_ID WHERE ")
                             + crmRowsOf(kind) + QStringLiteral(" ORDER BY D.DS_ID"));
    q.bind("t", kind);
    q.bind("u", recordId);
    q.exec();
    if (q.next()) {
        const auto whole = [&](int i) { return q.isNull(i) ? QString() : QString::number(q.value(i).toLongLong()); };
        link.number = whole(0);
        link.extraNumber = q.value(1).toString();
        link.stageId = whole(2);
        link.stageNumber = whole(3);
    }
    return link;
}

void DeleteDocCrmLink(mrl::db::Database db, int kind, int recordId)
{
    if (!HasCrmDocLinks(db))
        return;
    db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_SCLDOC WHERE ") + crmRowsOf(kind), {{"t", kind}, {"u", recordId}});
}

} // namespace srv
