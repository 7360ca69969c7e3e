/*
 * Switches marks, payment state and line points on rows that are already stored, without saving
 * the document again. The handlers turn call parameters into keys and values, and those that need
 * a right of the login ask for it before they write. Goods documents pass through
 * lockDocumentInOpenPeriod, which locks the header and lets the closed-period check refuse the
 * change; the payment mark takes the header lock alone. Lines are updated along with their header,
 * and the affected count goes back in @rows. Nothing here commits, so the updates of a call stand
 * or fall with the caller's transaction.
 */
#include "server/documents/MarkProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/documents/SaveProcedures.h"
#include "server/goods/BatchProcedures.h"
#include "server/security/SecurityProcedures.h"
#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// One table that setMark may touch. Its table, key and line names are spliced into SQL text,
// because identifiers cannot be bound, so they must come from constants like these and not from a
// parameter.
struct MarkedTable {
    const char *table;
    const char *key;
    const char *lines;       // the lines marked with their header; empty: none
    const char *markRight;   // empty: no right of its own
    const char *unmarkRight;
    const char *markRefused;
    const char *unmarkRefused;
};

// setMark compares a trimmed, upper-cased @table with these names exactly, so a new entry has to
// be spelled in capitals. Its search does not stop at the first match, so a repeated name would
// let the later entry win.
constexpr MarkedTable kMarkedTables[] = {
    {"SCL_MOVE", "RECNO", "", "", "", "", ""},
    {"SCL_PLAT", "UNICUM_PLT", "", "OTMET_PLATDOC", "SNYAT_OTMET_PLATDOC", "Отметка платежных документов Вам запрещена",
     "Снятие отметок платежных документов Вам запрещено"},
    {"SCL_NAKL", "UNICUM_NUM", "SCL_MOVE", "OTMET_SCLDOC", "CHAT_OTM_SCLDOC", "", ""},
    {"SCL_ARCN", "UNICUM_NUM", "SCL_ARCM", "OTMET_SCLDOC", "CHAT_OTM_SCLDOC", "", ""},
};

bool allows(Database &db, const char *code)
{
    return ConnectionLoginAllows(db, QString::fromLatin1(code));
}

// An entry without a refusal text of its own falls back to the general kFunctionDenied message.
// The texts hold Cyrillic, hence fromUtf8 here where the right codes use fromLatin1.
QString refusal(const char *text)
{
    return *text ? QString::fromUtf8(text) : kFunctionDenied;
}

// The keys of the call: @keys (a list) or the one @key.
QList<int> keysOf(ProcContext &c)
{
    QList<int> keys;
    // Once @keys is present it decides alone, even as an empty list, which gives no keys and ends
    // with @rows 0. Otherwise @key becomes a list of one.
    const QVariantList given = c.hasParam(QStringLiteral("keys")) ? c.param(QStringLiteral("keys")).toList()
                                                                   : QVariantList{c.param(QStringLiteral("key"))};
    for (const QVariant &v : given) {
        bool ok = false;
        const int k = v.toInt(&ok);
        // All keys are read before setMark updates a row, so one unreadable key refuses the whole
        // call with nothing changed.
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный ключ записи: «%1»").arg(v.toString()));
        keys << k;
    }
    // Keys 7, 3, 7 become 3, 7. Dropping duplicates keeps a row from being counted twice in @rows,
    // and the ascending order makes overlapping calls lock their shared documents in the same
    // sequence, which avoids deadlocks between them.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// A goods document of Head (or the archive's) changed in place: its row
// locked, and refused in a closed period as its correction would be.
// False when it has gone.
bool lockDocumentInOpenPeriod(Database &db, const QString &head, const QString &lines, int doc)
{
    // The header is read with the dialect's locking clause, so the kind, date and accounting flag
    // checked below are those of the row the caller then updates.
    mrl::db::Query q(db, QStringLiteral("SELECT TYPE_DOC, DATE_P_POR, STND_UCHET FROM %1 WHERE UNICUM_NUM = :u").arg(head) +
                             db.dialect().forUpdate());
    q.bind("u", doc);
    q.exec();
    if (!q.next())
        return false;
    const bool bill = q.value(0).toString().trimmed() == KindBill;
    const QDate date = DateOfValue(q.value(1));
    const bool accounted = q.value(2).toBool();
    // The values are copied out first, then the cursor is closed before the next statement runs on
    // the same connection.
    q.finish();
    QList<int> warehouses;
    // A document can touch more warehouses than its header names, so the lines' warehouses are
    // checked too. UNION removes repeats, while NULL and 0 are skipped: a header of 1 with lines
    // of 1, 5 and 0 gives 1 and 5.
    mrl::db::Query w(db, QStringLiteral("SELECT ID_SCLAD FROM %1 WHERE UNICUM_NUM = :u UNION SELECT ID_SCLAD FROM %2"
                                        " WHERE UNICUM_NUM = :u")
                             .arg(head, lines));
    w.bind("u", doc);
    w.exec();
    while (w.next())
        if (!w.isNull(0) && w.value(0).toInt() != 0)
            warehouses << w.value(0).toInt();
    // The result of the check is not read here, so a refusal has to arrive as an exception.
    // Returning true therefore means both that the row exists and that the period allows the
    // change.
    CheckDocClosedPeriod(db, date, bill, accounted, warehouses);
    return true;
}

// The header and the lines of document Doc: Column set to Value.
int setDocumentColumn(Database &db, const QString &head, const QString &lines, const QString &column, int doc,
                      const QVariant &value)
{
    // Table and column names are spliced in while the value and id are bound, so callers must pass
    // fixed names. The line count is dropped: a document with twelve lines still reports one row,
    // its header.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE UNICUM_NUM = :u").arg(lines, column), {{"v", value}, {"u", doc}});
    return db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE UNICUM_NUM = :u").arg(head, column), {{"v", value}, {"u", doc}});
}

ProcResult setMark(ProcContext &c)
{
    Database &db = c.db();
    const QString name = c.param(QStringLiteral("table")).toString().trimmed().toUpper();
    const MarkedTable *t = nullptr;
    for (const MarkedTable &m : kMarkedTables)
        if (name == QLatin1String(m.table))
            t = &m;
    if (!t)
        throw mrl::Error(QStringLiteral("Отметки таблицы «%1» не ведутся").arg(name));
    // The direction of the switch picks the right as well as the refusal text, so marking and
    // unmarking can be granted separately.
    const bool value = c.param(QStringLiteral("value")).toBool();
    const QList<int> keys = keysOf(c);
    const char *right = value ? t->markRight : t->unmarkRight;
    // An entry with no right code skips this check. It runs once, ahead of the loop, because the
    // right depends on the table and the direction and not on the key.
    if (*right && !allows(db, right))
        throw mrl::Error(refusal(value ? t->markRefused : t->unmarkRefused));
    // A lines table is what tells goods documents from plain rows below. Since duplicates are
    // already gone, a selection of 7, 7 counts as one document and does not need the rights for a
    // whole selection.
    const QString table = QString::fromLatin1(t->table), lines = QString::fromLatin1(t->lines);
    // Documents marked by the selection: both rights and the one of the whole selection.
    if (!lines.isEmpty() && keys.size() > 1 &&
        (!allows(db, "OTMET_SCLDOC") || !allows(db, "CHAT_OTM_SCLDOC") ||
         !allows(db, value ? "OTM_ALL_SCLDOC" : "CH_OTM_ALL_SCLDOC")))
        throw mrl::Error(kFunctionDenied);
    int rows = 0;
    // A closed period met at a later key throws out of the loop, and undoing the documents marked
    // before it is left to the caller's transaction.
    for (int key : keys) {
        if (lines.isEmpty()) {
            // Plain rows are updated directly by their key, with no period check. A key that
            // matches no row adds 0.
            rows += db.exec(QStringLiteral("UPDATE %1 SET OTMETKA = :v WHERE %2 = :k").arg(table, QLatin1String(t->key)),
                            {{"v", value}, {"k", key}});
        } else if (lockDocumentInOpenPeriod(db, table, lines, key)) {
            rows += setDocumentColumn(db, table, lines, QStringLiteral("OTMETKA"), key, value);
        }
    }
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

// Must be paired with linesOf: both read the same @archive flag, so a header of the archive is
// combined with lines of the archive.
QString headOf(ProcContext &c)
{
    return c.param(QStringLiteral("archive")).toBool() ? QStringLiteral("SCL_ARCN") : QStringLiteral("SCL_NAKL");
}

QString linesOf(ProcContext &c)
{
    return c.param(QStringLiteral("archive")).toBool() ? QStringLiteral("SCL_ARCM") : QStringLiteral("SCL_MOVE");
}

// Checks the right, then locks the document, then writes the mark to lines and header. A document
// that has gone leaves @rows at 0 and raises no error.
ProcResult setReturn(ProcContext &c)
{
    Database &db = c.db();
    if (!allows(db, "VozvrReestr"))
        throw mrl::Error(QStringLiteral("Вам не разрешается производить возврат!"));
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    int rows = 0;
    if (lockDocumentInOpenPeriod(db, headOf(c), linesOf(c), doc))
        rows = setDocumentColumn(db, headOf(c), linesOf(c), QStringLiteral("VOZVRAT_PR"), doc,
                                 c.param(QStringLiteral("value")).toBool());
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

// The register's payment mark: every line paid whole, the document paid on @opltdate.
ProcResult setPaid(ProcContext &c)
{
    Database &db = c.db();
    if (!allows(db, "OplatReestr"))
        throw mrl::Error(QStringLiteral("Вам не разрешается проводить оплату!"));
    const int doc = c.param(QStringLiteral("unicum_num")).toInt();
    // The date is read before the lock and the updates, so a wrong one refuses the call with
    // nothing written.
    const QDate date = OptionalDateOfValue(c.param(QStringLiteral("opltdate")), QStringLiteral("Неверная дата оплаты:"));
    ProcResult out;
    // Set in advance for the early return below; the header update replaces it at the end.
    out.setOutput(QStringLiteral("rows"), 0);
    // This select exists to lock the header and to see whether it is there. An invalid scalar
    // means no row came back, and the lines are then left alone.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE UNICUM_NUM = :u").arg(headOf(c)) + db.dialect().forUpdate(),
                   {{"u", doc}})
             .isValid())
        return out;
    // The paid figures are copied from the line's own columns inside the statement: a line of 10
    // units for 250 gets KOLC_OPL 10 and SUM_OPL 250, whatever part had been paid before.
    db.exec(QStringLiteral("UPDATE %1 SET OPLATA_SCH = :t, KOLC_OPL = KOLC_PREDM, SUM_OPL = SUM_PREDM, SUMVAL_OPL = SUM_VALUT"
                           " WHERE UNICUM_NUM = :u")
                .arg(linesOf(c)),
            {{"t", true}, {"u", doc}});
    // Full payment clears the part-payment flag CHAST_OPLT. With no date given, OPLTDATE becomes
    // NULL, which also wipes a date stored earlier.
    out.setOutput(QStringLiteral("rows"),
                  db.exec(QStringLiteral("UPDATE %1 SET CHAST_OPLT = :f, OPLATA_SCH = :t, OPLTDATE = :d WHERE UNICUM_NUM = :u")
                              .arg(headOf(c)),
                          {{"f", false}, {"t", true}, {"d", date.isValid() ? QVariant(date) : QVariant()}, {"u", doc}}));
    return out;
}

// A point of a line: a number or NULL (the stored one kept).
QVariant pointOf(const QVariant &v)
{
    // A blank gives a null value, which the COALESCE in setLinePoints turns into "keep". A typed 0
    // is a real number and does overwrite the stored point.
    if (v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    // A decimal comma is accepted: "4,5" becomes 4.5. Text with two separators, such as "1.2,3",
    // fails to parse and is refused.
    const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw mrl::Error(QStringLiteral("Неправильный формат числа!"));
    return d;
}

// A longer mark is refused rather than cut. The length is that of the QString, in UTF-16 units.
constexpr int kPointMarkLength = 32;

// The points and the mark of a saved document's lines, typed on its page.
ProcResult setLinePoints(ProcContext &c)
{
    Database &db = c.db();
    const QString head = headOf(c), lines = linesOf(c);
    // The parameters of one typed line, named as in the UPDATE below. hasExpiry chooses that
    // statement's expiry condition, since a NULL expiry cannot be matched with "=".
    struct Line {
        Params values;
        bool hasExpiry = false;
    };
    // Every line is parsed before the first document is locked, so a bad number, mark or date
    // stops the call before any write.
    QList<Line> given;
    for (const QVariant &item : c.param(QStringLiteral("lines")).toList()) {
        const QVariantMap m = item.toMap();
        Line l;
        for (int n = 1; n <= 4; ++n)
            l.values.insert(QStringLiteral("b%1").arg(n), pointOf(m.value(QStringLiteral("b%1").arg(n))));
        const QString mark = m.value(QStringLiteral("os_otm")).toString();
        if (mark.size() > kPointMarkLength)
            throw mrl::Error(QStringLiteral("Отметка строки длиннее %1 символов: «%2»").arg(kPointMarkLength).arg(mark));
        // Unlike the points, an empty mark does not keep the stored one: it is bound as a NULL of
        // string type and clears OS_OTM.
        l.values.insert(QStringLiteral("oo"), mark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(mark));
        l.values.insert(QStringLiteral("a"), m.value(QStringLiteral("name_predm")).toString());
        l.values.insert(QStringLiteral("p"), NormalBatch(m.value(QStringLiteral("partia")).toString()));
        // Held under "ls" until the document is known, because a document with a warehouse of its
        // own overrides it.
        l.values.insert(QStringLiteral("ls"), m.value(QStringLiteral("id_sclad")).toInt());
        const QDate expiry =
            OptionalDateOfValue(m.value(QStringLiteral("srok")), QStringLiteral("Неверный срок годности строки:"));
        // "srok" is added just when the statement will contain :srok, so parameters and
        // placeholders stay matched.
        l.hasExpiry = expiry.isValid();
        if (l.hasExpiry)
            l.values.insert(QStringLiteral("srok"), expiry);
        given << l;
    }
    int rows = 0;
    QVariantList docs = c.param(QStringLiteral("docs")).toList();
    // In a batch the document's id is an earlier call's output: a parameter
    // of its own, with the documents stored beside it by their ids below it.
    if (const int id = c.param(QStringLiteral("unicum_num")).toInt(); id > 0) {
        // Warehouse 0 makes the loop below use each line's own warehouse for the main document.
        docs.prepend(QVariantMap{{QStringLiteral("unicum_num"), id}, {QStringLiteral("id_sclad"), 0}});
        const int companionWarehouse = c.param(QStringLiteral("companion_sclad")).toInt();
        // Companion ids count down from the main one, two at most: id 120 with @companions 2 adds
        // 119 and 118, both in @companion_sclad.
        for (int n = 1; n <= c.param(QStringLiteral("companions")).toInt() && n <= 2; ++n)
            docs << QVariantMap{{QStringLiteral("unicum_num"), id - n}, {QStringLiteral("id_sclad"), companionWarehouse}};
    }
    for (const QVariant &item : docs) {
        const QVariantMap d = item.toMap();
        const int doc = d.value(QStringLiteral("unicum_num")).toInt();
        const int warehouse = d.value(QStringLiteral("id_sclad")).toInt();
        // A document that has gone is skipped and the rest go on, while a closed period throws and
        // ends the call.
        if (!lockDocumentInOpenPeriod(db, head, lines, doc))
            continue;
        for (const Line &l : given) {
            // Copied, because the same typed line is applied to several documents with a different
            // id and warehouse.
            Params p = l.values;
            p.insert(QStringLiteral("u"), doc);
            // With a typed line of warehouse 3, a document entry of 0 looks for the line in 3, and
            // an entry of 8 looks in 8. "ls" is then removed, as the statement has no such
            // placeholder.
            p.insert(QStringLiteral("s"), warehouse > 0 ? warehouse : p.value(QStringLiteral("ls")).toInt());
            p.remove(QStringLiteral("ls"));
            // Stored lines sharing article, lot, warehouse and expiry are all updated, and @rows
            // adds up the lines matched over all documents. A NULL lot is compared as an empty
            // one.
            rows += db.exec(QStringLiteral("UPDATE %1 SET BALL1 = COALESCE(:b1, BALL1), BALL2 = COALESCE(:b2, BALL2),"
                                           " BALL3 = COALESCE(:b3, BALL3), BALL4 = COALESCE(:b4, BALL4), OS_OTM = :oo"
                                           " WHERE UNICUM_NUM = :u AND NAME_PREDM = :a AND ID_SCLAD = :s"
                                           " AND COALESCE(PARTIA, '') = :p AND %2")
                                .arg(lines, l.hasExpiry ? QStringLiteral("SROK = :srok") : QStringLiteral("SROK IS NULL")),
                            p);
        }
    }
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), rows);
    return out;
}

} // namespace

void RegisterMarkProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_SET_OTMETKA"), &setMark);
    registry.registerProcedure(QStringLiteral("I_SET_VOZVRAT"), &setReturn);
    registry.registerProcedure(QStringLiteral("I_OPLATA_ON"), &setPaid);
    registry.registerProcedure(QStringLiteral("I_SET_LINE_POINTS"), &setLinePoints);
}

} // namespace srv
