/*
 * Rewrites the SCM_TOMOVE rows that tie a receipt's stored lines to their supplier shipment. The
 * incoming maps are parsed in full before the first DELETE, so a malformed number or date stops
 * the call with the old rows untouched. Then the earlier links go, the stored lines are read from
 * SCL_MOVE, and for each line the list of links is searched for the first that fits by article and
 * line number, or by article and lot note. An empty list therefore just clears the document's
 * links.
 */
#include "server/orders/ShipmentLinkProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/BatchProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QList>
#include <QSet>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Each pair is the key in the incoming map, then the column of SCM_TOMOVE it fills. The names
// cross over: sdp_pr_id goes to soi_sdp_pr_id, while soi_pr_id is a separate value that keeps its
// own name.
const char *const kLinkIdColumns[][2] = {
    {"sdp_sde_id", "soi_sde_id"}, {"sdp_pr_id", "soi_sdp_pr_id"}, {"sdp_swb_id", "soi_swb_id"},
    {"soi_bof_id", "soi_bof_id"}, {"soi_suo_id", "soi_suo_id"},   {"soi_pr_id", "soi_pr_id"},
};

struct TSourceLink {
    QString article;
    QString note;
    int line = 0; // the document's line, 0: matched by the lot note
    Params values; // column -> value (NULL for an empty text)
};

// Blank text becomes NULL, and anything else must be a whole int: " 12 " gives 12, while "12a" or
// a number too large for int throws.
QVariant linkNumber(const QVariantMap &link, const char *key)
{
    const QString text = link.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверное значение %1 (%2) в связи с SCM").arg(QLatin1String(key), text));
    return n;
}

QVariant linkDate(const QVariantMap &link)
{
    const QVariant raw = link.value(QStringLiteral("soi_soa_deliverydate"));
    const QString text = raw.toString().trimmed();
    if (text.isEmpty())
        return QVariant();
    const QDate d = DateOfValue(raw);
    if (!d.isValid())
        throw mrl::Error(QStringLiteral("Неверное значение soi_soa_deliverydate (%1) в связи с SCM").arg(text));
    return QDateTime(d, QTime(0, 0));
}

QList<TSourceLink> sourceLinksOf(const QVariant &param)
{
    QList<TSourceLink> links;
    for (const QVariant &item : param.toList()) {
        const QVariantMap m = item.toMap();
        TSourceLink l;
        l.article = m.value(QStringLiteral("articul")).toString().trimmed();
        l.note = m.value(QStringLiteral("pprim")).toString().trimmed();
        // A missing or non-numeric line number turns into 0 here and so selects matching by note;
        // unlike the ids, it is not refused.
        l.line = m.value(QStringLiteral("num_predmt")).toInt();
        for (const auto &c : kLinkIdColumns)
            l.values.insert(QLatin1String(c[1]), linkNumber(m, c[0]));
        l.values.insert(QStringLiteral("soi_soa_deliverydate"), linkDate(m));
        // Sources without an article could match no line by article and are dropped, but only
        // after their ids and date were parsed, so a bad number in such an entry still throws.
        if (!l.article.isEmpty())
            links << l;
    }
    return links;
}

struct TStoredLine {
    qint64 recno = 0;
    int number = 0;
    QString article;
    int warehouse = 0;
    QString batch;
    QDate expiry;
};

QString lotNote(Database &db, const TStoredLine &line)
{
    Params p{{"a", line.article}, {"s", line.warehouse}};
    const QString sql = QStringLiteral("SELECT PPRIM FROM SCL_SROK WHERE ARTICUL = :a AND ID_SCLAD = :s AND ")
                        + LotCondition(QString(), line.batch, line.expiry, p);
    return db.scalar(sql, p).toString().trimmed();
}

void dropEarlierLinks(Database &db, int docId, const QList<TSourceLink> &links)
{
    db.exec(QStringLiteral("DELETE FROM SCM_TOMOVE WHERE RECNO IN (SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u)"),
            {{"u", docId}});
    // A correction stores the lines anew: the rows of the replaced ones
    // would otherwise stay behind, pointing at archived lines.
    QSet<int> parcels;
    for (const TSourceLink &l : links)
        if (l.values.value(QStringLiteral("soi_swb_id")).isValid())
            parcels.insert(l.values.value(QStringLiteral("soi_swb_id")).toInt());
    // These rows can no longer be reached through the document, as their SCL_MOVE line is gone.
    // They are found by parcel, and NOT EXISTS spares the links of other receipts of the same
    // parcel whose lines still stand.
    for (const int parcel : parcels)
        db.exec(QStringLiteral("DELETE FROM SCM_TOMOVE WHERE soi_swb_id = :p"
                               " AND NOT EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.RECNO = SCM_TOMOVE.RECNO)"),
                {{"p", parcel}});
}

ProcResult linkReceipt(ProcContext &c)
{
    const int docId = c.param(QStringLiteral("unicum_num")).toInt();
    if (docId <= 0)
        throw mrl::Error(QStringLiteral("Не задан документ для связи с SCM"));
    const QList<TSourceLink> links = sourceLinksOf(c.param(QStringLiteral("links")));
    Database &db = c.db();
    dropEarlierLinks(db, docId, links);

    QList<TStoredLine> lines;
    {
        // The lines are copied out and the query ends with this block, before the lot notes are
        // read and the links inserted over the same database.
        Query q(db);
        q.exec(QStringLiteral("SELECT RECNO, NUM_PREDMT, NAME_PREDM, ID_SCLAD, PARTIA, SROK FROM SCL_MOVE"
                              " WHERE UNICUM_NUM = :u ORDER BY RECNO"),
               {{"u", docId}});
        while (q.next())
            lines << TStoredLine{q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                                 q.value(3).toInt(), NormalBatch(q.value(4).toString()), DateOfValue(q.value(5))};
    }
    Query insert(db);
    insert.prepare(QStringLiteral("INSERT INTO SCM_TOMOVE (RECNO, soi_sde_id, soi_sdp_pr_id, soi_swb_id, soi_bof_id,"
                                  " soi_suo_id, soi_pr_id, soi_soa_deliverydate) VALUES (:RECNO, :soi_sde_id,"
                                  " :soi_sdp_pr_id, :soi_swb_id, :soi_bof_id, :soi_suo_id, :soi_pr_id,"
                                  " :soi_soa_deliverydate)"));
    int written = 0;
    for (const TStoredLine &line : lines) {
        const TSourceLink *match = nullptr;
        QString note;
        bool noteRead = false;
        // A link is not used up by a match: two stored lines of one article and one lot note both
        // get a row from the same source.
        for (const TSourceLink &l : links) {
            if (l.article.compare(line.article, Qt::CaseInsensitive) != 0)
                continue;
            if (l.line > 0) {
                if (l.line != line.number)
                    continue;
                match = &l;
                break;
            }
            // The note is read at most once for a line, and only when a link without a line number
            // comes up. The flag is needed because an empty note is a valid result that can match
            // an empty l.note.
            if (!noteRead) {
                note = lotNote(db, line);
                noteRead = true;
            }
            if (l.note == note) {
                match = &l;
                break;
            }
        }
        if (!match)
            continue;
        // The six ids and the date already carry their column names as keys, so adding RECNO
        // completes the eight placeholders of the prepared INSERT.
        Params p = match->values;
        p.insert(QStringLiteral("RECNO"), line.recno);
        insert.bindAll(p);
        insert.exec();
        ++written;
    }
    ProcResult r;
    r.returnValue = 0;
    r.setOutput(QStringLiteral("written"), written);
    return r;
}

} // namespace

void RegisterShipmentLinkProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_LINK_SCM_TOMOVE"), &linkReceipt);
}

} // namespace srv
