/*
 * Deletes live goods documents, archived ones and payments, and resets paid marks, each as a
 * database procedure that the registry calls by name. A deletion reads the header with a lock
 * request, answers DeleteMissing when there is none, runs checks that throw, and then removes
 * links, lines and header. CRM links are found through the header row, so they are handled while
 * that row still exists. Deleting a payment can call the document deletion in turn, and the
 * documents that stay get their paid quantities summed again from SCL_PMOV. The bodies neither
 * begin nor commit a transaction, so a throw after a write relies on the surrounding one to undo
 * it.
 */
#include "server/documents/DeleteProcedures.h"
#include "server/documents/CrmDocLinks.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/PaymentProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "server/warehouses/LoginWarehouses.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QList>

#include <algorithm>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

const QString kDeleteDenied = QStringLiteral("Удаление запрещено");
const QString kAccountedDenied = QStringLiteral("Документ учитываемый. Операция запрещена");
const QString kHiddenWarehouse = QStringLiteral("Документ на недоступном складе. Удаление невозможно");

bool delAllows(Database &db, const char *code)
{
    return ConnectionLoginAllows(db, QString::fromLatin1(code));
}

// Does not return: the statements after a check that calls it run only when the check has passed.
void delRefuse(const QString &message)
{
    throw mrl::Error(message);
}

// Accepts a date, a date with time, or text, of which only the first ten characters count:
// "2024-03-05 14:20:00" is read as ISO and "05.03.2024" by the second pattern. Null or unreadable
// input gives an invalid QDate, not an error.
QDate delDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    const QString text = v.toString();
    QDate d = QDate::fromString(text.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd.MM.yyyy"));
    return d;
}

// What the checks need of the record being deleted.
struct DelRecord {
    // While this is false the other fields hold only their defaults and mean nothing.
    bool found = false;
    QString kind;
    QDate date;
    bool accounted = false;
    // Filled only when readRecord is asked for it; otherwise it stays false, which does not mean
    // unpaid.
    bool paid = false;
    // Kept as raw variants because only their being null is tested here; the comparisons
    // themselves are made in SQL.
    QVariant created, family;
    QString info; // L_CP2_PLAT of a goods document
};

// Reads one header and asks for its row lock with the dialect's forUpdate() suffix, so that the
// checks and the deletion work on the same state. Table and key go into the SQL text and must be
// constants of the code; only the id is bound.
DelRecord readRecord(Database &db, const QString &table, const QString &key, int id, bool withPayment)
{
    // A payment header is read without the two document columns. Constants take their places, so
    // the value positions 0 to 5 hold for every table.
    const bool goods = table != QLatin1String("SCL_PLAT");
    const QString kind = goods ? QStringLiteral("TYPE_DOC") : QStringLiteral("''");
    const QString info = goods ? QStringLiteral("L_CP2_PLAT") : QStringLiteral("''");
    Query q(db, QStringLiteral("SELECT %1, DATE_P_POR, STND_UCHET, CREATEDATE, FAMILY, %4 FROM %2 WHERE %3 = :u")
                        .arg(kind, table, key, info) +
                    db.dialect().forUpdate());
    q.bind("u", id);
    q.exec();
    DelRecord r;
    if (!q.next())
        return r;
    r.found = true;
    r.kind = q.value(0).toString().trimmed();
    r.date = delDate(q.value(1));
    r.accounted = q.value(2).toBool();
    r.created = q.value(3);
    r.family = q.value(4);
    r.info = q.value(5).toString().trimmed();
    // Releases the result before DocumentPaid queries over the same connection.
    q.finish();
    // Paid as the payment lines say: the header's marks are anyone's to write.
    r.paid = withPayment && DocumentPaid(db, id);
    return r;
}

// Collects the first column as distinct ids in ascending order, leaving out null and 0: rows 5, 0,
// null, 3, 5 give 3, 5. The statement may name :u more than once but can have no other parameter.
QList<int> delWarehouses(Database &db, const QString &sql, int id)
{
    Query q(db, sql);
    q.bind("u", id);
    q.exec();
    QList<int> ids;
    while (q.next())
        if (!q.isNull(0) && q.value(0).toInt() != 0 && !ids.contains(q.value(0).toInt()))
            ids << q.value(0).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The first warehouse of the document (header or lines) the login does not see.
QVariant hiddenWarehouse(Database &db, const QString &head, const QString &lines, int doc)
{
    mrl::db::Params p{{"u", doc}};
    const QString visible = LoginWarehouseCondition(db, QStringLiteral("W.ID_SCLAD"), p);
    // An empty condition means the login is not restricted, so no warehouse can be hidden and the
    // query is spared.
    if (visible.isEmpty())
        return {};
    // The parentheses after NOT keep the negation over the whole condition, even if it holds an
    // OR. Header and line warehouses are joined because either may be the hidden one.
    const QVariant v = db.scalar(QStringLiteral("SELECT MIN(W.ID_SCLAD) FROM (SELECT ID_SCLAD FROM %1 WHERE UNICUM_NUM = :u"
                                                " UNION SELECT ID_SCLAD FROM %2 WHERE UNICUM_NUM = :u) W"
                                                " WHERE W.ID_SCLAD IS NOT NULL AND W.ID_SCLAD <> 0 AND NOT (%3)")
                                     .arg(head, lines, visible),
                                 p);
    // MIN without grouping returns a row even when nothing matches, with a null in it. Turning
    // that into an invalid variant lets callers test isValid().
    return v.isNull() ? QVariant() : v;
}

// The rights, accounting, closed-period and warehouse checks of a goods document.
void checkDocumentDeletion(Database &db, const DelRecord &r, const QList<int> &warehouses, bool archived, bool keepCopy,
                           const QString &head, const QString &lines, int doc)
{
    const bool bill = r.kind == KindBill;
    // The second right is needed whenever no copy remains. Archiving a live document takes
    // CorrReestr alone; deleting it without a copy, or deleting an archived one, takes both.
    if (!delAllows(db, "CorrReestr") || ((archived || !keepCopy) && !delAllows(db, "CorrReeNoArc")))
        delRefuse(kDeleteDenied);
    // Lacking either of the two rights is enough to refuse. Archived documents are not held to
    // this, and their record is read without the paid test.
    if (!archived && r.paid && (!delAllows(db, "CorrOplDoc") || !delAllows(db, "CorrOplDocZagr")))
        delRefuse(kDeleteDenied);
    // An accounted bill with its additional information filled in.
    if (bill && r.accounted && !r.info.isEmpty() && !delAllows(db, "CorrSchInf"))
        delRefuse(kDeleteDenied);
    if (r.accounted && !delAllows(db, "CorrUchDoc"))
        delRefuse(kAccountedDenied);
    // A bill is held to the stricter closed-period rule only when it is paid.
    CheckDocClosedPeriod(db, r.date, bill && !r.paid, r.accounted, warehouses);
    // Stands last, and the order of the conditions means the warehouse query runs only for a live
    // document and a login without DelOnUnaccScl.
    if (!archived && !delAllows(db, "DelOnUnaccScl") && hiddenWarehouse(db, head, lines, doc).isValid())
        delRefuse(kHiddenWarehouse);
}

// The link table exists only in some databases; the link functions ask here first, since a
// statement naming a missing table would fail.
bool crmInstalled(Database &db)
{
    return HasCrmDocLinks(db);
}

// The CRM links of the record Key = Id of Table, matched by its creation time and user.
QString crmOf(const QString &table, const QString &key)
{
    // A link carries no document id, so the record's own row supplies the time and user to
    // compare. Once that row is deleted the condition matches nothing, so callers must handle
    // links first. The caller binds :u.
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 R WHERE R.%2 = :u AND R.CREATEDATE = CRM_DOGOVOR_SCLDOC.DS_CREATEDATE"
                          " AND R.FAMILY = CRM_DOGOVOR_SCLDOC.DS_FAMILY)")
        .arg(table, key);
}

// The type must suit the table: the callers pass 1 with SCL_NAKL, 2 with SCL_ARCN and 3 with
// SCL_PLAT.
void dropCrmLinks(Database &db, int type, const QString &table, const QString &key, int id)
{
    if (!crmInstalled(db))
        return;
    db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_SCLDOC WHERE DS_TYPE = :t") + crmOf(table, key), {{"t", type}, {"u", id}});
}

// An archived live document: its link follows it into the archive, unless the archive has one already.
void archiveCrmLinks(Database &db, int doc)
{
    if (!crmInstalled(db))
        return;
    // Links of both types are matched through the live header, so this has to run before
    // RemoveLiveDocument.
    const QString mine = crmOf(QStringLiteral("SCL_NAKL"), QStringLiteral("UNICUM_NUM"));
    if (db.scalar(QStringLiteral("SELECT 1 FROM CRM_DOGOVOR_SCLDOC WHERE DS_TYPE = 2") + mine, {{"u", doc}}).isValid())
        db.exec(QStringLiteral("DELETE FROM CRM_DOGOVOR_SCLDOC WHERE DS_TYPE = 1") + mine, {{"u", doc}});
    else
        db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_TYPE = 2 WHERE DS_TYPE = 1") + mine, {{"u", doc}});
}

// The other documents saved by the same transfer: adjacent ids, one creation.
QList<int> transferPartners(Database &db, int doc, const DelRecord &r)
{
    // In SQL a null equals nothing, so without both values the query could find no partner.
    if (r.created.isNull() || r.family.isNull())
        return {};
    Query q(db, QStringLiteral("SELECT N.UNICUM_NUM FROM SCL_NAKL N, SCL_NAKL D WHERE D.UNICUM_NUM = :u"
                               " AND N.UNICUM_NUM <> D.UNICUM_NUM AND N.UNICUM_NUM BETWEEN :lo AND :hi"
                               " AND N.CREATEDATE = D.CREATEDATE AND N.FAMILY = D.FAMILY AND N.DATE_P_POR = D.DATE_P_POR"
                               " ORDER BY N.UNICUM_NUM"));
    // Two ids either way cover a group of three wherever the document stands in it. For 99, 100
    // and 101, deleting 99 searches 97 to 101 and finds 100 and 101; deleting 100 finds 99 and
    // 101.
    q.bindAll({{"u", doc}, {"lo", doc - 2}, {"hi", doc + 2}});
    q.exec();
    QList<int> ids;
    while (q.next() && ids.size() < 2)
        ids << q.value(0).toInt();
    return ids;
}

// The code is given both as the return value and in each row. Warehouses 3 and 5 with partner 101
// give two rows that differ only in ID_SCLAD, UNIC2 being null; with no warehouses a single row
// still carries the result.
ProcResult deletionRows(int code, const QList<int> &warehouses, const QList<int> &transfer, bool payments)
{
    ProcResult r;
    r.returnValue = code;
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("ID_SCLAD"), QStringLiteral("UNIC1"), QStringLiteral("UNIC2"),
                           QStringLiteral("DEL_PLAT"), QStringLiteral("RESULT")};
    const QVariant u1 = transfer.size() > 0 ? QVariant(transfer[0]) : QVariant();
    const QVariant u2 = transfer.size() > 1 ? QVariant(transfer[1]) : QVariant();
    if (warehouses.isEmpty())
        t.rows.push_back({QVariant(), u1, u2, payments ? 1 : 0, code});
    for (int w : warehouses)
        t.rows.push_back({w, u1, u2, payments ? 1 : 0, code});
    r.resultSets.push_back(t);
    return r;
}

// A null parameter reads as 0, so a null need_arc means no archiving and a null spec_act sets no
// bits.
int paramInt(ProcContext &c, const char *name)
{
    return c.param(QString::fromLatin1(name)).toInt();
}

bool paramBool(ProcContext &c, const char *name)
{
    return c.param(QString::fromLatin1(name)).toBool();
}

// A missing record is an answer without rows, not an exception, so a caller's batch can go on.
ProcResult delMissing()
{
    ProcResult r;
    r.returnValue = DeleteMissing;
    return r;
}

// Removes payment Plt with its lines, requisites and CRM links.
void removePayment(Database &db, int plt)
{
    // The goods lines keep their old paid quantities after this function, so the caller must
    // recompute every document that stays.
    dropCrmLinks(db, 3, QStringLiteral("SCL_PLAT"), QStringLiteral("UNICUM_PLT"), plt);
    db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_PLT = :p"), {{"p", plt}});
    db.exec(QStringLiteral("DELETE FROM SCL_ADDP WHERE UNICUM_PLT = :p"), {{"p", plt}});
    db.exec(QStringLiteral("DELETE FROM SCL_PLAT WHERE UNICUM_PLT = :p"), {{"p", plt}});
}

// The set drops duplicates and yields ids in ascending order, which gives iDeletePlat a fixed
// order for its locks. Unlike delWarehouses it keeps 0.
std::set<int> delIdsOf(Database &db, const QString &sql, int id)
{
    Query q(db, sql);
    q.bind("u", id);
    q.exec();
    std::set<int> ids;
    while (q.next())
        if (!q.isNull(0))
            ids.insert(q.value(0).toInt());
    return ids;
}

ProcResult iDeleteNakl(ProcContext &c)
{
    Database &db = c.db();
    const int doc = paramInt(c, "unicum_num");
    const bool testMove = paramBool(c, "test_move");
    const bool keepCopy = paramInt(c, "need_arc") == 1;
    const int special = paramInt(c, "spec_act");
    // Comes before every check: the rights needed depend on the accounted and paid state of the
    // locked row.
    const DelRecord r = readRecord(db, QStringLiteral("SCL_NAKL"), QStringLiteral("UNICUM_NUM"), doc, true);
    if (!r.found)
        return delMissing();
    // A writer of unaccounted bills only: the row just locked tells whether the accounting took it over.
    if (paramBool(c, "unaccounted_only") && r.accounted)
        delRefuse(QStringLiteral("Удаление УЧИТЫВАЕМЫХ счетов невозможно."));
    const QList<int> warehouses =
        delWarehouses(db, QStringLiteral("SELECT DISTINCT ID_SCLAD FROM SCL_MOVE WHERE UNICUM_NUM = :u"), doc);
    // The closed-period check covers the header's warehouse too, while the result rows list only
    // those of the lines.
    QList<int> closedBy = warehouses;
    for (int w : delWarehouses(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_NAKL WHERE UNICUM_NUM = :u"), doc))
        if (!closedBy.contains(w))
            closedBy << w;
    checkDocumentDeletion(db, r, closedBy, false, keepCopy, QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"), doc);
    // Asked after the checks, so a login without the rights gets the refusal and not code 4.
    // Nothing has been written yet.
    if (testMove && warehouses.isEmpty())
        return deletionRows(DeleteNoJournal, {}, {}, false);
    // The partner query joins the document's own row, so it must run before the removal.
    const QList<int> transfer = paramBool(c, "test_perem") ? transferPartners(db, doc, r) : QList<int>{};

    // Payments entered on their own lose their lines for this document; with
    // the linked-payment switch those that paid nothing else go as well.
    bool paymentsGone = false;
    // Either bit is enough here, so 2, 4 and 6 all enter; iDeletePlat wants both bits.
    if (special & 6) {
        // Picks payments whose lines all belong to this document. If payment 10 paid only document
        // 50 and payment 11 paid 50 and 51, deleting 50 removes payment 10, while 11 stays and
        // loses just its lines for 50 in the next DELETE.
        const std::set<int> only = delIdsOf(db, QStringLiteral("SELECT DISTINCT P.UNICUM_PLT FROM SCL_PMOV P WHERE P.UNICUM_NUM = :u"
                                                            " AND NOT EXISTS (SELECT 1 FROM SCL_PMOV O WHERE O.UNICUM_PLT = P.UNICUM_PLT"
                                                            " AND O.UNICUM_NUM <> :u)"),
                                         doc);
        for (int plt : only)
            removePayment(db, plt);
        // The loop above finds payments through their lines; this also counts one saved with the
        // document that is still there, such as one without lines.
        paymentsGone = !only.empty() ||
                       db.scalar(QStringLiteral("SELECT 1 FROM SCL_PLAT WHERE SAVED_WITH = :u"), {{"u", doc}}).isValid();
    }
    // Passes over the lines of a payment saved with the document, which is left to
    // RemoveLiveDocument.
    db.exec(QStringLiteral("DELETE FROM SCL_PMOV WHERE UNICUM_NUM = :u AND UNICUM_PLT NOT IN"
                           " (SELECT UNICUM_PLT FROM SCL_PLAT WHERE SAVED_WITH = :u)"),
            {{"u", doc}});
    if (keepCopy)
        archiveCrmLinks(db, doc);
    else
        dropCrmLinks(db, 1, QStringLiteral("SCL_NAKL"), QStringLiteral("UNICUM_NUM"), doc);
    RemoveLiveDocument(db, doc, keepCopy);
    const int code = paymentsGone ? DeleteOkWithPayment : DeleteOk;
    return deletionRows(code, warehouses, transfer, paymentsGone);
}

ProcResult iDelArcNakl(ProcContext &c)
{
    Database &db = c.db();
    const int doc = paramInt(c, "unicum_num");
    const DelRecord r = readRecord(db, QStringLiteral("SCL_ARCN"), QStringLiteral("UNICUM_NUM"), doc, false);
    if (!r.found)
        return delMissing();
    const QList<int> warehouses =
        delWarehouses(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_ARCM WHERE UNICUM_NUM = :u"
                                         " UNION SELECT ID_SCLAD FROM SCL_ARCN WHERE UNICUM_NUM = :u"),
                      doc);
    // Passing archived as true and keepCopy as false demands both deletion rights and skips the
    // paid and hidden-warehouse checks.
    checkDocumentDeletion(db, r, warehouses, true, false, QStringLiteral("SCL_ARCN"), QStringLiteral("SCL_ARCM"), doc);
    if (paramBool(c, "test_move") &&
        !db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARCM WHERE UNICUM_NUM = :u"), {{"u", doc}}).isValid()) {
        // Unlike the live deletion, this answer has the code alone and no row.
        ProcResult none;
        none.returnValue = DeleteNoJournal;
        return none;
    }
    dropCrmLinks(db, 2, QStringLiteral("SCL_ARCN"), QStringLiteral("UNICUM_NUM"), doc);
    db.exec(QStringLiteral("DELETE FROM SCL_ARCM WHERE UNICUM_NUM = :u"), {{"u", doc}});
    db.exec(QStringLiteral("DELETE FROM SCL_ARCN WHERE UNICUM_NUM = :u"), {{"u", doc}});
    return {};
}

ProcResult iDeletePlat(ProcContext &c)
{
    Database &db = c.db();
    const int plt = paramInt(c, "unicum_plt");
    // Both bits must be set: 6 deletes the documents too, while 2 or 4 alone leaves them.
    const bool withDocuments = (paramInt(c, "spec_act") & 6) == 6;
    // Lock order: the documents paid, then the payment.
    const std::set<int> docs =
        delIdsOf(db, QStringLiteral("SELECT DISTINCT UNICUM_NUM FROM SCL_PMOV WHERE UNICUM_PLT = :u"), plt);
    // The ids come in ascending order, so two runs that share documents ask for their locks in the
    // same order.
    for (int doc : docs)
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", doc}});
    const DelRecord r = readRecord(db, QStringLiteral("SCL_PLAT"), QStringLiteral("UNICUM_PLT"), plt, false);
    if (!r.found)
        return delMissing();
    if (r.accounted && !delAllows(db, "CorrUchDoc"))
        delRefuse(kAccountedDenied);
    QList<int> warehouses = delWarehouses(db, QStringLiteral("SELECT ID_SCLAD FROM SCL_PMOV WHERE UNICUM_PLT = :u"
                                                             " UNION SELECT ID_SCLAD FROM SCL_PLAT WHERE UNICUM_PLT = :u"),
                                          plt);
    // Payments keep to the closed period as bills do: the not-a-bill right does not apply.
    CheckDocClosedPeriod(db, r.date, true, r.accounted, warehouses);
    // Read before the removal, because afterwards the payment has no lines to take warehouses
    // from. Only these go into the result rows.
    const QList<int> lineWarehouses =
        delWarehouses(db, QStringLiteral("SELECT DISTINCT ID_SCLAD FROM SCL_PMOV WHERE UNICUM_PLT = :u"), plt);
    // A payment saved with its document goes with the document only.
    db.exec(QStringLiteral("UPDATE SCL_PLAT SET SAVED_WITH = NULL WHERE UNICUM_PLT = :p"), {{"p", plt}});
    removePayment(db, plt);
    std::set<int> left;
    for (int doc : docs) {
        if (withDocuments) {
            // The call without archiving applies the document's own checks. If one refuses, its
            // exception leaves this procedure after the payment has been removed, so the
            // transaction has to restore the payment.
            const ProcResult gone = mrl::db::callProcedure(db, QStringLiteral("I_DELETE_NAKL"),
                                                           {{"unicum_num", doc}, {"need_arc", 0}});
            if (gone.returnValue == DeleteOk || gone.returnValue == DeleteOkWithPayment)
                continue;
        }
        // Reached by every document when only the payment goes, and otherwise by those whose
        // deletion answered another code, such as DeleteMissing.
        left.insert(doc);
    }
    // Must follow the removal, so that the sums see only the payments left.
    RecomputeDocumentPayments(db, left);
    return deletionRows(DeleteOk, lineWarehouses, {}, false);
}

ProcResult iCheckSclDoc(ProcContext &c)
{
    Database &db = c.db();
    ProcResult r;
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("ID_SCLAD")};
    // Gives one row in any case and takes no lock. The value is also null for a document that does
    // not exist, so null does not prove that it is there.
    t.rows.push_back({hiddenWarehouse(db, QStringLiteral("SCL_NAKL"), QStringLiteral("SCL_MOVE"), paramInt(c, "unicum_num"))});
    r.resultSets.push_back(t);
    return r;
}

ProcResult iOplataOff(ProcContext &c)
{
    Database &db = c.db();
    if (!delAllows(db, "OplatReestr"))
        throw mrl::Error(QStringLiteral("Вам не разрешается проводить оплату!"));
    const int doc = paramInt(c, "unicum_num");
    ProcResult r;
    const bool archive = paramBool(c, "archive");
    // The live document is tried first unless archive is set. When there is no live row, control
    // falls through to the archived document even without that flag.
    if (!archive && db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", doc}})
                        .isValid()) {
        RecomputeDocumentPayments(db, {doc});
        // Read again after the recomputation, which has just written these marks. The row was
        // found above, so next() is not tested.
        Query q(db, QStringLiteral("SELECT OPLATA_SCH, CHAST_OPLT, OPLTDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
        q.bind("u", doc);
        q.exec();
        q.next();
        r.setOutput(QStringLiteral("opl"), q.value(0).toBool());
        r.setOutput(QStringLiteral("chast"), q.value(1).toBool());
        const QDate d = delDate(q.value(2));
        // A document without a payment date gives a null output, not an invalid date.
        r.setOutput(QStringLiteral("opltdate"), d.isValid() ? QVariant(d) : QVariant());
        return r;
    }
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARCN WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", doc}})
             .isValid())
        return delMissing();
    // Paid values are set to zero outright, with no recomputation from payment lines.
    db.exec(QStringLiteral("UPDATE SCL_ARCM SET KOLC_OPL = 0, SUM_OPL = 0, SUMVAL_OPL = 0, OPLATA_SCH = :f WHERE UNICUM_NUM = :u"),
            {{"f", false}, {"u", doc}});
    db.exec(QStringLiteral("UPDATE SCL_ARCN SET OPLATA_SCH = :f, CHAST_OPLT = :f, OPLTDATE = NULL WHERE UNICUM_NUM = :u"),
            {{"f", false}, {"u", doc}});
    r.setOutput(QStringLiteral("opl"), false);
    r.setOutput(QStringLiteral("chast"), false);
    r.setOutput(QStringLiteral("opltdate"), QVariant());
    return r;
}

} // namespace

// Rebuilds the totals from nothing, so it can be repeated without counting a payment twice. An
// empty set updates no goods lines.
void RecomputeDocumentPayments(Database &db, const std::set<int> &docs)
{
    // A payment line written by a document save names no goods line: it pays
    // the first line of its article, warehouse, lot and expiry.
    const QString paying = QStringLiteral(
        "FROM SCL_PMOV P WHERE P.UNICUM_NUM = SCL_MOVE.UNICUM_NUM AND (P.RECNO_MOVE = SCL_MOVE.RECNO"
        " OR (P.RECNO_MOVE IS NULL AND SCL_MOVE.RECNO = (SELECT MIN(M.RECNO) FROM SCL_MOVE M WHERE M.UNICUM_NUM = P.UNICUM_NUM"
        " AND M.NAME_PREDM = P.NAME_PREDM AND M.ID_SCLAD = P.ID_SCLAD AND COALESCE(M.PARTIA, '') = COALESCE(P.PARTIA, '')"
        " AND (M.SROK = P.SROK OR (M.SROK IS NULL AND P.SROK IS NULL)))))");
    // The single arg() fills all three %1 places. COALESCE writes 0 on a line with no payments
    // left, which clears its former total.
    Query sums(db, QStringLiteral("UPDATE SCL_MOVE SET KOLC_OPL = COALESCE((SELECT SUM(P.KOLC_PREDM) %1), 0),"
                                  " SUM_OPL = COALESCE((SELECT SUM(P.SUM_PREDM) %1), 0),"
                                  " SUMVAL_OPL = COALESCE((SELECT SUM(P.SUM_VALUT) %1), 0) WHERE UNICUM_NUM = :u")
                       .arg(paying));
    // A separate statement, as an UPDATE's expressions see the old KOLC_OPL by the SQL standard.
    // The tolerance absorbs rounding: 3 paid of 3 passes 2.999999 and 2.5 does not. A line of
    // quantity 0 counts as paid even without payments.
    Query whole(db, QStringLiteral("UPDATE SCL_MOVE SET OPLATA_SCH = (KOLC_OPL > KOLC_PREDM - 0.000001) WHERE UNICUM_NUM = :u"));
    for (int doc : docs) {
        sums.bind("u", doc);
        sums.exec();
        whole.bind("u", doc);
        whole.exec();
    }
    // Comes after the loop, once the lines of every document are settled.
    MarkDocumentsPaid(db, docs);
}

void RegisterDeleteProcedures(ProcedureRegistry &registry)
{
    // iDeletePlat calls this procedure by the same name, so the two texts must change together.
    registry.registerProcedure(QStringLiteral("I_DELETE_NAKL"), &iDeleteNakl);
    registry.registerProcedure(QStringLiteral("I_DEL_ARC_NAKL"), &iDelArcNakl);
    registry.registerProcedure(QStringLiteral("I_DELETE_PLAT"), &iDeletePlat);
    registry.registerProcedure(QStringLiteral("I_CHECK_SCL_DOC"), &iCheckSclDoc);
    registry.registerProcedure(QStringLiteral("I_OPLATA_OFF"), &iOplataOff);
}

} // namespace srv
