/*
 * Replaces the additional-cost documents of an incoming receipt with a new set built from the
 * caller's cost rows, and keeps the links and settings that are tied to documents by creation
 * time. The registered procedure checks the receipt and the rows, locks what it will touch, sets
 * aside payment lines, deletes the old documents, saves one new document per row, and puts the
 * payment lines back where the article returns. SCL_LINK pairs two CREATEDATE values rather than
 * two ids, so a document's creation time acts as its key and has to be unique before it is linked.
 * The exported functions at the end work on the same key, directly in SCL_LINK or as text in
 * SCL_CONFIG.
 */
#include "server/documents/AdditionalCosts.h"

#include "server/ProcedureRegistry.h"
#include "server/documents/DeleteProcedures.h"
#include "server/documents/RowCopy.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/base/InputText.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <set>
#include <vector>

namespace srv {

using mrl::db::Database;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// One cost line from the caller. It is kept only when at least one of the two amounts is non-zero,
// and article is the goods code that costArticle found for name.
struct CostRow {
    QString name;
    QString article;
    double rub = 0;
    double val = 0;
};

// What the receipt gives its cost documents.
struct Receipt {
    // Source side of the links, so a receipt without it is refused.
    QVariant created;
    QString org;
    QVariant date;
    int warehouse = 0;
    bool accounted = true;
    int number = 0;
    QString orgName, ownFirm; // the cost documents print the receipt's sides
};

// Throws for a missing document, for a kind other than incoming, and for an empty creation date,
// so the caller gets a receipt that can be linked.
Receipt readReceipt(Database &db, int doc)
{
    Query q(db, QStringLiteral("SELECT TYPE_DOC, CREATEDATE, BRIEFORG, DATE_P_POR, ID_SCLAD, STND_UCHET, N_PLAT_POR,"
                               " ORGANIZNKL, MY_ORGANIZ FROM SCL_NAKL WHERE UNICUM_NUM = :u"));
    q.bind("u", doc);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Документ %1 не найден").arg(doc));
    if (q.value(0).toString().trimmed() != KindIncoming)
        throw mrl::Error(QStringLiteral("Накладные по дополнительным расходам создаются только для приходной накладной"));
    if (q.isNull(1))
        throw mrl::Error(QStringLiteral("У документа %1 нет даты создания").arg(doc));
    Receipt r;
    r.created = q.value(1);
    r.org = q.value(2).toString().trimmed();
    r.date = q.value(3);
    r.warehouse = q.value(4).toInt();
    r.accounted = q.value(5).toBool();
    r.number = q.value(6).toInt();
    r.orgName = q.value(7).toString();
    r.ownFirm = q.value(8).toString();
    // A null or zero warehouse in the header falls back to the lowest one among the receipt's
    // lines. With no lines MIN gives null and the warehouse stays 0.
    if (r.warehouse == 0) {
        const QVariant w = db.scalar(QStringLiteral("SELECT MIN(ID_SCLAD) FROM SCL_MOVE WHERE UNICUM_NUM = :u"), {{"u", doc}});
        r.warehouse = w.toInt();
    }
    return r;
}

// Ids of the documents linked from this creation time, in ascending order. The join drops links
// whose target time matches no document, so such links can remain in SCL_LINK unseen here.
QList<int> linkedDocs(Database &db, const QVariant &created)
{
    Query q(db, QStringLiteral("SELECT D.UNICUM_NUM FROM SCL_LINK L JOIN SCL_NAKL D ON D.CREATEDATE = L.LK_DST_CREATEDATE"
                               " WHERE L.LK_SRC_CREATEDATE = :c ORDER BY D.UNICUM_NUM"));
    q.bind("c", created);
    q.exec();
    QList<int> ids;
    while (q.next())
        if (q.value(0).toInt() > 0)
            ids << q.value(0).toInt();
    return ids;
}

// The goods of the cost kind in the warehouse named like the row: by code, else by name.
QString costArticle(Database &db, const QString &name, int warehouse)
{
    for (const char *column : {"COD_ARTIC", "NAME_ARTIC"}) {
        const QVariant a = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s AND TIP_TOVR = :t AND %1 = :n")
                                         .arg(QString::fromLatin1(column)),
                                     {{"s", warehouse}, {"t", CostGoodsKind}, {"n", name}});
        // MIN over no matching rows yields null, which sends the loop on to the name column. With
        // several matches MIN picks the same code on each call.
        if (!a.isNull() && !a.toString().isEmpty())
            return a.toString();
    }
    throw mrl::Error(QStringLiteral("Статья расходов %1 не найдена среди товаров вида «ДОПРАСХ» склада")
                         .arg(mrl::quoteInput(name)));
}

// Reads the numbered parameters name1, rub1, val1 and so on up to CostRowCount. It only reads, so
// a bad row stops the procedure before anything is deleted.
std::vector<CostRow> costRows(ProcContext &c, Database &db, int warehouse)
{
    std::vector<CostRow> rows;
    for (int k = 1; k <= CostRowCount; ++k) {
        CostRow r;
        r.name = c.param(QStringLiteral("name%1").arg(k)).toString().trimmed();
        r.rub = c.param(QStringLiteral("rub%1").arg(k)).toDouble();
        r.val = c.param(QStringLiteral("val%1").arg(k)).toDouble();
        // A row with both amounts zero is skipped even if it has a name; the name is required only
        // once there is an amount. With rub1 = 0, val1 = 0 and rub2 = 500 with no name2, row 1 is
        // ignored and the error names row 2.
        if (r.rub == 0 && r.val == 0)
            continue;
        if (r.name.isEmpty())
            throw mrl::Error(QStringLiteral("Не указано наименование статьи расходов в строке %1").arg(k));
        r.article = costArticle(db, r.name, warehouse);
        rows.push_back(r);
    }
    return rows;
}

// A payment line of an old cost document, moved to the new one of its goods.
struct PaidLine {
    mrl::db::Params values;
    QString article;
};

// NAME_PREDM has to stay second, since paidLinesOf takes the article from value 1. UNICUM_NUM,
// NUM_PREDMT and RECNO_MOVE are left out because restorePaidLine sets them for the new document.
const char *const kPaymentLineColumns[] = {"UNICUM_PLT", "NAME_PREDM",  "ID_SCLAD",   "ORG_PREDM",  "KOLC_PREDM",
                                           "SUM_PREDM",  "COD_VALUT",   "SUM_VALUT",  "PARTIA",     "SROK",
                                           "STND_UCHET", "TYPDOCM_PR",  "DATE_PREDM", "VOZVRAT_PR", "SUM_UCHET",
                                           "SUM_UCVAL",  "NALOGMONEY",  "NALOGVALUT", "CENA_PREDM", "VALUT_CENA",
                                           "NACENKA",    "NAL_PROD",    "NAL_PR_RUB", "NAL_PR_VAL"};

// Has to run before the document is deleted, while its payment lines can still be read. Lines of
// payments whose SAVED_WITH is this document are excluded.
std::vector<PaidLine> paidLinesOf(Database &db, int doc)
{
    QStringList columns;
    for (const char *c : kPaymentLineColumns)
        columns << QString::fromLatin1(c);
    // The payment saved with the document goes with it.
    Query q(db, QStringLiteral("SELECT %1 FROM SCL_PMOV WHERE UNICUM_NUM = :u AND UNICUM_PLT NOT IN"
                               " (SELECT UNICUM_PLT FROM SCL_PLAT WHERE SAVED_WITH = :u) ORDER BY RECNO")
                    .arg(columns.join(QStringLiteral(", "))));
    q.bind("u", doc);
    q.exec();
    std::vector<PaidLine> lines;
    while (q.next()) {
        PaidLine l;
        for (int i = 0; i < columns.size(); ++i)
            l.values.insert(columns[i], q.value(i));
        l.article = q.value(1).toString();
        lines.push_back(l);
    }
    return lines;
}

// Inserts a saved line again under document doc. The payment number and amounts stay as they were;
// only the references to the document and its goods line change.
void restorePaidLine(Database &db, const PaidLine &l, int doc)
{
    mrl::db::Params v = l.values;
    v.insert(QStringLiteral("UNICUM_NUM"), doc);
    // A cost document is saved with a single goods line numbered 1, so the payment line points at
    // that one.
    v.insert(QStringLiteral("NUM_PREDMT"), 1);
    v.insert(QStringLiteral("RECNO_MOVE"), db.scalar(QStringLiteral("SELECT MIN(RECNO) FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                                                                    " AND NAME_PREDM = :a"),
                                                     {{"u", doc}, {"a", l.article}}));
    // The column list, the placeholders and the bound names all come from the same map, so a
    // column added to kPaymentLineColumns needs no change here. UNICUM_PLT, for example, is bound
    // as unicum_plt.
    QStringList names, marks;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        names << it.key();
        marks << QLatin1Char(':') + it.key().toLower();
    }
    Query ins(db, QStringLiteral("INSERT INTO SCL_PMOV (%1) VALUES (%2)").arg(names.join(QStringLiteral(", ")),
                                                                              marks.join(QStringLiteral(", "))));
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        ins.bind(it.key().toLower(), it.value());
    ins.exec();
}

// The documents first, by id; then the goods rows in the order of warehouse and article.
void lockInSaveOrder(Database &db, QList<int> docs, const std::vector<CostRow> &rows, int warehouse)
{
    // The receipt was appended last, so linked documents 12 and 15 with receipt 7 are locked as 7,
    // 12, 15. Calls that take locks in one common order cannot end up waiting for each other in a
    // circle.
    std::sort(docs.begin(), docs.end());
    for (int d : docs)
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE UNICUM_NUM = :u") + db.dialect().forUpdate(), {{"u", d}});
    // The set both sorts the pairs and drops repeats. It gathers the articles about to be saved as
    // well as those on the documents being locked.
    std::set<std::pair<int, QString>> goods;
    for (const CostRow &r : rows)
        goods.insert({warehouse, r.article});
    for (int d : docs) {
        Query q(db, QStringLiteral("SELECT ID_SCLAD, NAME_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u"));
        q.bind("u", d);
        q.exec();
        while (q.next())
            goods.insert({q.value(0).toInt(), q.value(1).toString()});
    }
    for (const auto &[w, article] : goods)
        db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :a") + db.dialect().forUpdate(),
                  {{"s", w}, {"a", article}});
}

// Puts one line into staging and returns the staging number that INSERT_NAKL2 takes as unicum_tmp.
// The first call passes 0, and each later one passes the number the previous call returned, which
// keeps the pieces together.
int stage(Database &db, const TStagingLine &line)
{
    int staging = 0;
    for (const QStringList &texts : PackStagingCalls({line})) {
        const ProcResult r = mrl::db::callProcedure(
            db, QStringLiteral("INS_TMP_MOV3"),
            {{"unicum_num", staging}, {"p1", texts[0]}, {"p2", texts[1]}, {"p3", texts[2]}, {"p4", texts[3]}});
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("Статья расходов %1 не принята: код %2")
                                 .arg(mrl::quoteInput(line.article)).arg(r.returnValue));
        staging = r.output(QStringLiteral("unicum_num")).toInt();
    }
    return staging;
}

// The new cost document of Row; its creation time made unique, since the link names it by that.
int saveCostDocument(Database &db, const Receipt &receipt, int source, const CostRow &row)
{
    TStagingLine l;
    l.number = 1;
    l.kind = KindIncoming;
    l.article = row.article;
    l.currency = QStringLiteral("RUB");
    // Quantity is 1, so price and sum are equal: rub = 1500 and val = 20 give a price and sum of
    // 1500 and a currency price and sum of 20.
    l.quantity = l.requested = 1;
    l.price = l.sum = row.rub;
    l.currencyPrice = l.currencySum = row.val;
    l.warehouse = receipt.warehouse;
    const ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("INSERT_NAKL2"),
        {{"unicum_tmp", stage(db, l)},
         {"type_doc", KindIncoming},
         {"date_p_por", receipt.date},
         {"brieforg", receipt.org},
         {"organiznkl", receipt.orgName},
         {"my_organiz", receipt.ownFirm},
         {"stnd_uchet", receipt.accounted},
         {"sclad", receipt.warehouse},
         {"sum_por", row.rub},
         {"sum_valut", row.val},
         {"n_plat_por", QVariant()},
         {"osnovanie", QStringLiteral("%1 по накладной № %2").arg(row.name).arg(receipt.number)}});
    if (r.returnValue != SaveOk)
        throw mrl::Error(QStringLiteral("Накладная по дополнительным расходам %1 не сохранена: код %2")
                             .arg(mrl::quoteInput(row.name)).arg(r.returnValue));
    const int id = r.output(QStringLiteral("unicum_num")).toInt();
    // The supplier's requisites are the receipt's (the books read them from
    // the document's own row); the receipt's payment document paid no cost.
    CopyDocumentRow(db, QStringLiteral("SCL_ADDN"), source, id, {QStringLiteral("N_PR_DOC"), QStringLiteral("D_PR_DOC")},
                    {QStringLiteral("NULL"), QStringLiteral("NULL")});
    // Steps forward a millisecond at a time until no other document has the same time: if .000 and
    // .001 are taken, the document gets .002. This has to precede LinkDocuments, which copies
    // CREATEDATE into the link; a later change would leave the link pointing at the old time.
    QDateTime created = db.scalar(QStringLiteral("SELECT CREATEDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", id}}).toDateTime();
    bool moved = false;
    while (db.scalar(QStringLiteral("SELECT 1 FROM SCL_NAKL WHERE CREATEDATE = :c AND UNICUM_NUM <> :u"),
                     {{"c", created}, {"u", id}})
               .isValid()) {
        created = created.addMSecs(1);
        moved = true;
    }
    if (moved)
        db.exec(QStringLiteral("UPDATE SCL_NAKL SET CREATEDATE = :c WHERE UNICUM_NUM = :u"), {{"c", created}, {"u", id}});
    if (LinkDocuments(db, source, id, false) != 1)
        throw mrl::Error(QStringLiteral("Накладная по дополнительным расходам %1 не связана с документом %2")
                             .arg(mrl::quoteInput(row.name)).arg(source));
    return id;
}

// The new set replaces the old one completely. If no row has an amount, the old documents are
// still deleted and none are created.
ProcResult iDopRash(ProcContext &c)
{
    Database &db = c.db();
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    const Receipt receipt = readReceipt(db, doc);
    const std::vector<CostRow> rows = costRows(c, db, receipt.warehouse);
    // This first reading of the links only decides what to lock. The rows are resolved beforehand
    // because their articles belong to the lock set too.
    lockInSaveOrder(db, linkedDocs(db, receipt.created) << doc, rows, receipt.warehouse);
    // Under the locks: a call that ran meanwhile may have replaced them already.
    const QList<int> old = linkedDocs(db, receipt.created);

    std::vector<PaidLine> paid;
    for (int d : old) {
        const std::vector<PaidLine> lines = paidLinesOf(db, d);
        paid.insert(paid.end(), lines.begin(), lines.end());
        const ProcResult gone = mrl::db::callProcedure(db, QStringLiteral("I_DELETE_NAKL"),
                                                       {{"unicum_num", d}, {"test_move", 0}, {"need_arc", 0}});
        if (gone.returnValue != DeleteOk && gone.returnValue != DeleteOkWithPayment)
            throw mrl::Error(QStringLiteral("Документ доп.расходов %1 не удален: код %2").arg(d).arg(gone.returnValue));
    }
    // Removes links that linkedDocs could not show, such as those without a matching document, so
    // that the receipt ends up with just the links made below.
    db.exec(QStringLiteral("DELETE FROM SCL_LINK WHERE LK_SRC_CREATEDATE = :c"), {{"c", receipt.created}});

    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("NEW_UNICUM_NUM")};
    std::set<int> made;
    QHash<QString, int> byArticle;
    for (const CostRow &r : rows) {
        const int id = saveCostDocument(db, receipt, doc, r);
        made.insert(id);
        // If two rows resolve to the same article, the later document replaces the earlier one
        // here and receives the restored payment lines.
        byArticle.insert(r.article, id);
        t.rows.push_back({id});
    }
    // With no rows the result set still holds one record, with -1 in place of an id.
    if (rows.empty())
        t.rows.push_back({-1});
    // A payment keeps what it paid of a cost whose row is there again.
    for (const PaidLine &l : paid)
        if (byArticle.contains(l.article))
            restorePaidLine(db, l, byArticle.value(l.article));
    // Comes after the restored lines are inserted, so that they are there for the recomputation.
    RecomputeDocumentPayments(db, made);

    ProcResult result;
    result.setOutput(QStringLiteral("deleted"), int(old.size()));
    result.resultSets.push_back(t);
    return result;
}

} // namespace

// Text form of a creation time, down to three-digit milliseconds: 30 ms past 14:07:09 ends in
// 14:07:09.030. Settings are looked up by exact text, so changing this format would lose the
// stored keys.
QString CreateDateKey(const QDateTime &created)
{
    return created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// Gives no value when the document is missing or its creation date is empty or not convertible.
std::optional<QString> DocCreateDateKey(Database db, int doc)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT CREATEDATE FROM SCL_NAKL WHERE UNICUM_NUM = :u"), {{"u", doc}});
    if (!v.isValid() || v.isNull() || !v.toDateTime().isValid())
        return std::nullopt;
    return CreateDateKey(v.toDateTime());
}

// Counts links in which the document is the source. Unlike linkedDocs it does not require the
// target to exist, so the two can differ; an unknown document gives 0.
int CountDocLinks(Database db, int doc)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_LINK L JOIN SCL_NAKL S ON S.CREATEDATE = L.LK_SRC_CREATEDATE"
                                    " WHERE S.UNICUM_NUM = :u"),
                     {{"u", doc}})
        .toInt();
}

// Adds a link from source to target and returns the number of rows inserted, 0 if either document
// is missing or has no creation date. With first set, the new link replaces the source's link with
// the earliest target time: of targets at 10:00 and 10:05, the 10:00 link goes.
int LinkDocuments(Database db, int source, int target, bool first)
{
    const mrl::db::Params p{{"s", source}, {"d", target}, {"f", first ? 1 : 0}};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // Runs before the insert, since a new target older than the others would otherwise be the
    // earliest and be removed itself. With :f = 0 the condition matches nothing.
    db.exec(QStringLiteral("DELETE FROM SCL_LINK WHERE :f = 1"
                           " AND LK_SRC_CREATEDATE = (SELECT CREATEDATE FROM SCL_NAKL WHERE UNICUM_NUM = :s)"
                           " AND LK_DST_CREATEDATE = (SELECT MIN(L.LK_DST_CREATEDATE) FROM SCL_LINK L"
                           " JOIN SCL_NAKL S ON S.CREATEDATE = L.LK_SRC_CREATEDATE WHERE S.UNICUM_NUM = :s)"),
            p);
    const int made = db.exec(QStringLiteral("INSERT INTO SCL_LINK (LK_SRC_CREATEDATE, LK_DST_CREATEDATE) SELECT S.CREATEDATE, D.CREATEDATE"
                                            " FROM SCL_NAKL S, SCL_NAKL D WHERE S.UNICUM_NUM = :s AND D.UNICUM_NUM = :d"
                                            " AND S.CREATEDATE IS NOT NULL AND D.CREATEDATE IS NOT NULL"),
                             p);
    // Nothing to link to: the link it would have replaced stays.
    if (made > 0)
        tx.commit();
    return made;
}

// The database's clock in the same text form as the document keys, so the two can be compared or
// exchanged.
QString ServerTimeKey(Database db)
{
    return CreateDateKey(db.scalar(QStringLiteral("SELECT ") + db.dialect().currentDateTime()).toDateTime());
}

// An empty key means the document has no usable creation date, and then the settings table is not
// queried. A row whose CF_UST is null does not count as stored.
DocCostSettings FindDocCostSettings(Database db, int doc)
{
    DocCostSettings found;
    found.key = DocCreateDateKey(db, doc).value_or(QString());
    if (!found.key.isEmpty())
        found.stored = db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :k"
                                                " AND CF_UST IS NOT NULL"),
                                 {{"k", found.key}})
                           .toInt()
            > 0;
    return found;
}

// Moves settings from one key to another and returns false if there are none under the old key.
// That check comes first, so a failed move leaves whatever is stored under the new key untouched.
bool ChangeDocCostSettingsKey(Database db, const QString &oldKey, const QString &newKey)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :o"), {{"o", oldKey}})
            .toInt()
        == 0)
        return false;
    // With equal keys the delete would remove the very rows to be kept, so nothing is changed and
    // the result is still true. Otherwise the new key is cleared first, leaving only the moved
    // rows under it.
    if (oldKey != newKey) {
        db.exec(QStringLiteral("DELETE FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :n"), {{"n", newKey}});
        db.exec(QStringLiteral("UPDATE SCL_CONFIG SET CF_DESCR = :n WHERE CF_TYPE = 1 AND CF_DESCR = :o"),
                {{"o", oldKey}, {"n", newKey}});
    }
    tx.commit();
    return true;
}

void RegisterAdditionalCostProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_DOP_RASH"), &iDopRash);
}

} // namespace srv
