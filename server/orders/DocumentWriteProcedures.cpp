/*
 * Writes customer requests and supplier orders through one set of functions, with two constant
 * descriptions supplying the differences in tables, columns and messages. A typical call reads its
 * parameters, locks the document's head and, where lines matter, its lines, then checks, writes
 * and adds up the head's sums again. Aggregation reuses the same head and line functions once it
 * has checked what the requests still have open. The locks last until the transaction ends, so
 * checks and writes must share one transaction. Where a function locks both, the head comes first,
 * which keeps two calls on one document from deadlocking.
 */
#include "server/orders/DocumentWriteProcedures.h"

#include "server/ParamDates.h"
#include "server/ParamIds.h"
#include "server/ProcedureRegistry.h"
#include "server/orders/DocumentNumbers.h"
#include "server/orders/OrderSecurity.h"
#include "server/orders/StationProcedures.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/CurrencyQuote.h"
#include "platform/db/Dialect.h"
#include "platform/db/Logins.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <algorithm>
#include <map>
#include <optional>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;

// One link table of a document line: its columns of the document and product.
struct TLink {
    const char *table;
    const char *document;
    const char *product;
};

// The columns a request and a supplier order name alike.
struct TDocument {
    const char *head;
    const char *id;
    const char *person;
    const char *prefix; // of the head's own columns: "bof" or "suo"
    const char *lines;
    const char *lineDocument;
    const char *linePrefix; // "bpd" or "sop"
    const char *lineNote;   // the line's text column
    // Selects the counter that saveHead takes from; it has to belong to the same table as the
    // head.
    DopNumbered numbering;
    const char *personLabel;
    const char *deletedMessage;
    const char *repeatedMessage;
    TLink links[4]; // deleted in this order with the line
    const char *receivedColumn; // SCM_TOMOVE's column of the document
    // The head's own keys beside the common ones: {parameter, column}.
    const char *headKeys[3][2];
    const char *lineNumber; // a line's own number column ("sop_ball"), or none
    // A line that later stages refer to is kept: the links that hold it and
    // the refusal; none when the line goes with its links.
    TLink holders[3];
    const char *heldMessage;
};

// The initialisers are positional, so a field added to TDocument must be added at the same place
// in both constants. A request has no head keys, no line number column and no holders: empty slots
// are null and the loops skip them.
const TDocument kRequest{
    "scm_business_offer", "bof_id", "bof_person", "bof", "scm_bp_delivery", "bpd_bof_id", "bpd", "bpd_description",
    DopNumbered::Request, "От кого", "Заявка %1 удалена другим пользователем", "Этот товар уже выбран в заявку",
    {{"scm_bo_accepted", "boa_bof_id", "boa_pr_id"},
     {"scm_bo_ordered", "bpo_bof_id", "bpo_pr_id"},
     {"scm_offer_invoice", "soi_bof_id", "soi_pr_id"},
     {nullptr, nullptr, nullptr}},
    "soi_bof_id",
    {{nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}},
    nullptr,
    {{nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr}},
    nullptr};

// For an order, deleteLine refuses while one of the holders refers to the product. Whole-document
// deletion and reduceToAccepted do not consult the holders and remove the links themselves.
const TDocument kOrder{
    "SCM_supplier_order", "suo_id", "suo_supplier", "suo", "scm_so_products", "sop_suo_id", "sop", "sop_mark",
    DopNumbered::SupplierOrder, "Поставщик", "Заказ %1 удалён другим пользователем", "Этот товар уже выбран в заказ",
    {{"scm_bo_accepted", "boa_suo_id", "boa_pr_id"},
     {"scm_bo_ordered", "bpo_suo_id", "bpo_pr_id"},
     {"scm_so_accepted", "soa_suo_id", "soa_pr_id"},
     {"scm_order_invoice", "sdi_suo_id", "sdi_pr_id"}},
    "soi_suo_id",
    {{"id_sclad", "suo_id_sclad"}, {"dg_id", "suo_dg_id"}, {"stage_id", "suo_stage_id"}},
    "sop_ball",
    {{"scm_bo_ordered", "bpo_suo_id", "bpo_pr_id"},
     {"scm_so_accepted", "soa_suo_id", "soa_pr_id"},
     {"scm_bo_accepted", "boa_suo_id", "boa_pr_id"}},
    "Товар заказа в работе.\r\nУдаление невозможно"};

// Gives "bof_date" for a request and "suo_date" for an order. The result goes into SQL text
// unbound, so a suffix must be a literal or, as in setFlag, checked against a fixed list first.
QString col(const TDocument &d, const char *suffix)
{
    return QLatin1String(d.prefix) + QLatin1Char('_') + QLatin1String(suffix);
}

// Gives "bpd_sum" or "sop_sum". The text column is kept out of this scheme because its suffix
// differs between the two documents: bpd_description against sop_mark.
QString lineCol(const TDocument &d, const char *suffix)
{
    return QLatin1String(d.linePrefix) + QLatin1Char('_') + QLatin1String(suffix);
}

const QString kNoRight = QStringLiteral("У Вас нет доступа к выбранной операции");

void requireRight(Database &db, int item)
{
    if (!ConnectionCrmUserHolds(db, item))
        throw mrl::Error(kNoRight);
}

// Locks the head's row until the transaction ends; a head another user
// deleted meanwhile is named.
void lockHead(Database &db, const TDocument &d, qint64 id)
{
    const QVariant found = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :id").arg(QLatin1String(d.id), QLatin1String(d.head))
                                         + db.dialect().forUpdate(),
                                     {{"id", id}});
    // No row means no valid value, so an id of 0 or of a deleted document ends here with the
    // document's own message.
    if (!found.isValid())
        throw mrl::Error(QString::fromUtf8(d.deletedMessage).arg(id));
}

void lockLines(Database &db, const TDocument &d, qint64 id)
{
    // The row lock sits in the inner query because databases such as PostgreSQL refuse it next to
    // an aggregate. The count itself is not used; counting makes the inner query read, and so
    // lock, every line of the document. A document without lines is no error.
    db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT %1 FROM %2 WHERE %1 = :id%3) L")
                  .arg(QLatin1String(d.lineDocument), QLatin1String(d.lines), db.dialect().forUpdate()),
              {{"id", id}});
}

// Units of a ten-thousandths parameter; empty is 0.
mrl::Fixed4 unitsOf(const ProcContext &c, const char *name, bool notNegative)
{
    const QVariant v = c.param(QLatin1String(name));
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    bool ok = false;
    // The text must be a whole number of units: "25000" means 2.5, while "2.5" itself is refused.
    // A negative value passes only where the caller allows it, as for sums but not amounts.
    const qint64 units = v.toString().trimmed().toLongLong(&ok);
    if (!ok || (notNegative && units < 0))
        throw mrl::Error(QStringLiteral("Неверное значение %1 (%2)").arg(QLatin1String(name), v.toString()));
    return mrl::Fixed4::fromUnits(units);
}

QVariant optionalDate(const ProcContext &c, const char *name)
{
    return OptionalDateColumn(c.param(QLatin1String(name)), QStringLiteral("Неверная дата %1").arg(QLatin1String(name)));
}

QVariant optionalText(const ProcContext &c, const char *name)
{
    return OptionalTextColumn(c.param(QLatin1String(name)));
}

// A plain number parameter ("2.5"); empty is NULL.
QVariant numberOf(const ProcContext &c, const char *name)
{
    const QVariant v = c.param(QLatin1String(name));
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const double number = v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверное значение %1 (%2)").arg(QLatin1String(name), v.toString()));
    return number;
}

// Zero, a negative number and text that is no number all become NULL, which is how a caller clears
// a reference.
QVariant optionalId(const ProcContext &c, const char *name)
{
    const qint64 id = c.param(QLatin1String(name)).toLongLong();
    return id > 0 ? QVariant(id) : QVariant();
}

// The party's par_id: the one given, else that of @n_user, its
// scm_partner row made when missing.
qint64 partyOf(Database &db, const ProcContext &c, const TDocument &d)
{
    const qint64 given = c.param(QStringLiteral("person")).toLongLong();
    if (given > 0) {
        // Looking the id up first turns an unknown organisation into a reference error that names
        // it, before the head is written.
        if (!db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_id = :p"), {{"p", given}}).isValid())
            throw mrl::db::SqlError(mrl::db::SqlError::Kind::ForeignKey,
                                    QStringLiteral("Организация %1 не найдена").arg(given));
        return given;
    }
    const QString code = c.param(QStringLiteral("n_user")).toString().trimmed();
    // The message names the field as the user sees it, which differs between the two documents.
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Поле «%1» должно иметь значение").arg(QString::fromUtf8(d.personLabel)));
    return ScmPartnerOfCode(db, code);
}

// The session's CRM user, NULL for a login that is none.
QVariant sessionUser(Database &db)
{
    return db.scalar(QStringLiteral("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l"),
                     {{"l", mrl::db::LoginCatalogue(db).currentUser()}});
}

// Inserts a head when the id is 0 and updates it otherwise, returning the id in both cases. The
// sums are never taken from the parameters: an insert starts them at 0 and recomputeSums keeps
// them afterwards. Creation date and user are written on insert only.
ProcResult saveHead(ProcContext &c, const TDocument &d)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    // The document date is required, unlike the planned dates below, which may be empty and are
    // then stored as NULL.
    const QDate date = DateOfValue(c.param(QStringLiteral("date")));
    if (!date.isValid())
        throw mrl::Error(QStringLiteral("Неверное значение даты"));
    if (id > 0)
        lockHead(db, d, id);
    Params p{{"person", partyOf(db, c, d)},
             {"date", QDateTime(date, QTime(0, 0))},
             {"valut", c.param(QStringLiteral("cod_valut")).toString().trimmed()},
             {"description", optionalText(c, "description")},
             {"snomer", optionalText(c, "snomer")},
             {"urgency", optionalId(c, "urgency_id")},
             {"plan_start", optionalDate(c, "plan_start")},
             {"plan_end", optionalDate(c, "plan_end")}};
    // A blank number stays unset: an insert then gets the counter's next one, and an update leaves
    // the stored number alone.
    const QString typed = c.param(QStringLiteral("dopnomer")).toString().trimmed();
    std::optional<int> typedNumber;
    if (!typed.isEmpty()) {
        bool ok = false;
        typedNumber = typed.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неверный дополнительный номер (%1)").arg(typed));
    }
    // This is SQL text that goes into the statement, so the time comes from the database and not
    // from this machine's clock.
    const QString now = db.dialect().currentDateTime();
    QString set = QStringLiteral("%1 = :person, %2 = :date, %3 = :valut, %4 = :description, %5 = :snomer,"
                                 " Urgency_ID = :urgency, %6 = :plan_start, %7 = :plan_end")
                      .arg(QLatin1String(d.person), col(d, "date"), col(d, "cod_valut"), col(d, "description"),
                           col(d, "snomer"), col(d, "plan_start"), col(d, "plan_end"));
    QString extraColumns, extraValues;
    // Each key feeds three fragments at once: the SET list of an update and the column and value
    // lists of an insert. For an order "id_sclad" adds "suo_id_sclad = :id_sclad"; for a request
    // the fragments stay empty and the statements keep their common columns.
    for (const auto &key : d.headKeys) {
        if (!key[0])
            continue;
        const QString name = QLatin1String(key[0]);
        p.insert(name, optionalId(c, key[0]));
        set += QStringLiteral(", %1 = :%2").arg(QLatin1String(key[1]), name);
        extraColumns += QStringLiteral(", %1").arg(QLatin1String(key[1]));
        extraValues += QStringLiteral(", :%1").arg(name);
    }
    qint64 saved = id;
    if (id > 0) {
        // The counter is touched only for a typed number, so resaving a document without one uses
        // up no number. A typed number above the counter moves it up, and later inserts continue
        // after it.
        if (typedNumber)
            p.insert(QStringLiteral("dopnomer"), TakeDopNumber(db, d.numbering, typedNumber));
        p.insert(QStringLiteral("id"), id);
        db.exec(QStringLiteral("UPDATE %1 SET %2%3, %4 = %5 WHERE %6 = :id")
                    .arg(QLatin1String(d.head), set,
                         typedNumber ? QStringLiteral(", %1 = :dopnomer").arg(col(d, "dopnomer")) : QString(),
                         col(d, "updatedate"), now, QLatin1String(d.id)),
                p);
    } else {
        p.insert(QStringLiteral("dopnomer"), TakeDopNumber(db, d.numbering, typedNumber));
        p.insert(QStringLiteral("user"), sessionUser(db));
        p.insert(QStringLiteral("zero"), 0);
        // The text is filled in two steps because one arg() call takes at most nine strings: the
        // first fills %1 to %9, the second %10 to %17. A new column shifts the later markers, and
        // the column list and the VALUES list must stay in the same order.
        mrl::db::Query ins(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, Urgency_ID, %7, %8, %9, %10, %11, %12,"
                                              " %13, %14%16) VALUES (:person, :date, :valut, :description, :snomer, :urgency,"
                                              " :plan_start, :plan_end, :dopnomer, :user, %15, %15, :zero, :zero%17)")
                                   .arg(QLatin1String(d.head), QLatin1String(d.person), col(d, "date"), col(d, "cod_valut"),
                                        col(d, "description"), col(d, "snomer"), col(d, "plan_start"), col(d, "plan_end"),
                                        col(d, "dopnomer"))
                                   .arg(col(d, "user_id"), col(d, "createdate"), col(d, "updatedate"), col(d, "sum"),
                                        col(d, "sum_valut"), now, extraColumns, extraValues));
        // Has to come before exec(), since lastInsertId() below depends on it.
        ins.returnId(QLatin1String(d.id));
        ins.bindAll(p);
        ins.exec();
        saved = ins.lastInsertId().toLongLong();
    }
    ProcResult r;
    r.setOutput(QStringLiteral("id"), saved);
    return r;
}

// The head's sums from its locked lines, added in Fixed4.
void recomputeSums(Database &db, const TDocument &d, qint64 id)
{
    // Adds up the lines anew instead of applying a difference, so the head cannot drift from them;
    // without lines both sums become 0. The addition is on whole units: 10.5 and 2.25 are 105000 +
    // 22500 = 127500 units, or 12.75. Callers must hold the line locks, otherwise a line changed
    // meanwhile would be missed.
    mrl::Fixed4 sum, sumValut;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id")
               .arg(lineCol(d, "sum"), lineCol(d, "sum_valut"), QLatin1String(d.lines), QLatin1String(d.lineDocument)),
           {{"id", id}});
    while (q.next()) {
        sum += mrl::Fixed4::fromUnits(q.value(0).toLongLong());
        sumValut += mrl::Fixed4::fromUnits(q.value(1).toLongLong());
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :s, %3 = :v, %4 = %5 WHERE %6 = :id")
                .arg(QLatin1String(d.head), col(d, "sum"), col(d, "sum_valut"), col(d, "updatedate"),
                     db.dialect().currentDateTime(), QLatin1String(d.id)),
            {{"s", sum.units()}, {"v", sumValut.units()}, {"id", id}});
}

// Document and product together identify a line, so a product can stand in a document once.
bool lineExists(Database &db, const TDocument &d, qint64 id, qint64 product)
{
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id AND %3 = :pr")
                    .arg(QLatin1String(d.lines), QLatin1String(d.lineDocument), lineCol(d, "pr_id")),
                {{"id", id}, {"pr", product}})
        .isValid();
}

// Adds or changes one line and then refreshes the head's sums. The caller states in "new" which of
// the two it means, and a mismatch with the table is refused: an add never overwrites a line, and
// a change never brings back a deleted one.
ProcResult saveLine(ProcContext &c, const TDocument &d)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    const qint64 product = c.param(QStringLiteral("pr_id")).toLongLong();
    const bool adding = c.param(QStringLiteral("new")).toBool();
    lockHead(db, d, id);
    lockLines(db, d, id);
    // Checked only with the head locked. A missing line has no row of its own to lock, so the
    // head's lock is what stops two users from both adding the same product.
    const bool exists = lineExists(db, d, id, product);
    if (adding && exists)
        throw mrl::Error(QString::fromUtf8(d.repeatedMessage));
    if (!adding && !exists)
        throw mrl::Error(QStringLiteral("Строка документа удалена другим пользователем"));
    // The amount may not be negative, the two sums may. Both sums are stored as given; nothing
    // here derives one from the other.
    Params p{{"id", id},
             {"pr", product},
             {"amount", unitsOf(c, "amount", true).units()},
             {"date", optionalDate(c, "deliverydate")},
             {"sum", unitsOf(c, "sum", false).units()},
             {"valut", unitsOf(c, "sum_valut", false).units()},
             {"note", optionalText(c, "description")}};
    QString columns = QStringLiteral("%1, %2, %3, %4, %5, %6, %7")
                          .arg(QLatin1String(d.lineDocument), lineCol(d, "pr_id"), lineCol(d, "amount"),
                               lineCol(d, "deliverydate"), lineCol(d, "sum"), lineCol(d, "sum_valut"),
                               QLatin1String(d.lineNote));
    QString numberValue, numberSet;
    // The number is bound only where the table has such a column, so that the parameters match the
    // markers in the statement. For a request the fragments stay empty and %9 in the update
    // disappears.
    if (d.lineNumber) {
        p.insert(QStringLiteral("number"), numberOf(c, "ball"));
        columns += QStringLiteral(", %1").arg(QLatin1String(d.lineNumber));
        numberValue = QStringLiteral(", :number");
        numberSet = QStringLiteral(", %1 = :number").arg(QLatin1String(d.lineNumber));
    }
    if (adding)
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (:id, :pr, :amount, :date, :sum, :valut, :note%3)")
                    .arg(QLatin1String(d.lines), columns, numberValue),
                p);
    else
        db.exec(QStringLiteral("UPDATE %1 SET %2 = :amount, %3 = :date, %4 = :sum, %5 = :valut, %6 = :note%9"
                               " WHERE %7 = :id AND %8 = :pr")
                    .arg(QLatin1String(d.lines), lineCol(d, "amount"), lineCol(d, "deliverydate"), lineCol(d, "sum"),
                         lineCol(d, "sum_valut"), QLatin1String(d.lineNote), QLatin1String(d.lineDocument),
                         lineCol(d, "pr_id"), numberSet),
                p);
    recomputeSums(db, d, id);
    return {};
}

// Refuses with a reference error once goods of the document (of one
// product, when given) were received.
void refuseReceived(Database &db, const TDocument &d, qint64 id, std::optional<qint64> product)
{
    Params p{{"id", id}};
    QString sql = QStringLiteral("SELECT 1 FROM SCM_TOMOVE WHERE %1 = :id").arg(QLatin1String(d.receivedColumn));
    // Without a product one received row of the whole document is enough to refuse; with one, only
    // rows of that product count. The product column is soi_pr_id for both documents, while the
    // document's column differs.
    if (product) {
        sql += QStringLiteral(" AND soi_pr_id = :pr");
        p.insert(QStringLiteral("pr"), *product);
    }
    // Raised as a foreign-key error, the kind a caller would get from the database when a row is
    // still referred to.
    if (db.scalar(sql, p).isValid())
        throw mrl::db::SqlError(mrl::db::SqlError::Kind::ForeignKey,
                                product ? QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление невозможно")
                                        : QStringLiteral("Товар доставлен. Существуют приходные накладные"));
}

// The lines (one product's, when given) with their links, links first.
void deleteLines(Database &db, const TDocument &d, qint64 id, std::optional<qint64> product)
{
    Params p{{"id", id}};
    if (product)
        p.insert(QStringLiteral("pr"), *product);
    // Links go before the lines they refer to, so that no link is left pointing at a deleted line.
    // Without a product the same loop clears the whole document. Unused slots of the array have a
    // null table.
    for (const TLink &l : d.links) {
        if (!l.table)
            continue;
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(QLatin1String(l.table), QLatin1String(l.document))
                    + (product ? QStringLiteral(" AND %1 = :pr").arg(QLatin1String(l.product)) : QString()),
                p);
    }
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(QLatin1String(d.lines), QLatin1String(d.lineDocument))
                + (product ? QStringLiteral(" AND %1 = :pr").arg(lineCol(d, "pr_id")) : QString()),
            p);
}

// Removes one product from a document. Both refusals, for received goods and for holding links,
// come before the first delete, and the sums are refreshed last, when the line is gone.
ProcResult deleteLine(ProcContext &c, const TDocument &d)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    const qint64 product = c.param(QStringLiteral("pr_id")).toLongLong();
    lockHead(db, d, id);
    lockLines(db, d, id);
    refuseReceived(db, d, id, product);
    // For a request the array is empty, so its line goes together with its links. For an order one
    // matching row in a holder table is enough to keep the line.
    for (const TLink &l : d.holders) {
        if (!l.table)
            continue;
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id AND %3 = :pr")
                          .arg(QLatin1String(l.table), QLatin1String(l.document), QLatin1String(l.product)),
                      {{"id", id}, {"pr", product}})
                .isValid())
            throw mrl::db::SqlError(mrl::db::SqlError::Kind::ForeignKey, QString::fromUtf8(d.heldMessage));
    }
    deleteLines(db, d, id, product);
    recomputeSums(db, d, id);
    return {};
}

// The id parameter carries the key column's name, bof_id or suo_id, where the other procedures use
// "id". The right is checked before anything is locked. The sums need no refresh because the head
// itself goes last.
ProcResult deleteDocument(ProcContext &c, const TDocument &d, int right)
{
    Database &db = c.db();
    requireRight(db, right);
    const qint64 id = c.param(QLatin1String(d.id)).toLongLong();
    lockHead(db, d, id);
    lockLines(db, d, id);
    refuseReceived(db, d, id, std::nullopt);
    deleteLines(db, d, id, std::nullopt);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(QLatin1String(d.head), QLatin1String(d.id)), {{"id", id}});
    return {};
}

ProcResult setFlag(ProcContext &c)
{
    Database &db = c.db();
    const QString table = c.param(QStringLiteral("table")).toString().trimmed();
    // The name sent is only compared, ignoring case; the spelling that reaches the SQL is the
    // constant's own. Anything else leaves a null pointer, refused below.
    const TDocument *d = table.compare(QLatin1String(kRequest.head), Qt::CaseInsensitive) == 0 ? &kRequest
                         : table.compare(QLatin1String(kOrder.head), Qt::CaseInsensitive) == 0 ? &kOrder
                                                                                                  : nullptr;
    const QString flag = c.param(QStringLiteral("flag")).toString().trimmed().toLower();
    // The flag becomes part of a column name, so only these words get through, and "waiting" only
    // for an order. "Waiting" on SCM_supplier_order ends up as suo_waiting.
    const bool known = flag == QLatin1String("accepted") || flag == QLatin1String("otmetka")
                       || (d == &kOrder && flag == QLatin1String("waiting"));
    if (!d || !known)
        throw mrl::Error(QStringLiteral("Неизвестный признак %1 документа %2").arg(flag, table));
    // Approval, and equally taking it back, needs the right that belongs to the document. The
    // other flags are set without a right check here.
    if (flag == QLatin1String("accepted"))
        requireRight(db, d == &kRequest ? orderitem::ApproveRequest : orderitem::ApproveSupplierOrder);
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    lockHead(db, *d, id);
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :id")
                .arg(QLatin1String(d->head), col(*d, flag.toLatin1().constData()), QLatin1String(d->id)),
            {{"v", c.param(QStringLiteral("value")).toBool()}, {"id", id}});
    return {};
}

// A prepared order's or line's parameters without its nested list.
Params paramsWithout(const QVariantMap &values, const QString &nested)
{
    Params p;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key() != nested)
            p.insert(it.key(), it.value());
    return p;
}

mrl::Fixed4 linkAmount(ProcContext &c, const QVariantMap &link)
{
    // Wraps the link's amount in a context of its own so that it is read by the same rules as a
    // line's amount: whole units, empty as 0, negative refused.
    return unitsOf(ProcContext(c.db(), c.name(), {{"amount", link.value(QStringLiteral("amount"))}}), "amount", true);
}

// SCM_AGGREGATE_SAVE (@orders: a list of orders, each with the head's
// parameters of SCM_ORDER_SAVE and @lines, each line with those of
// SCM_ORDER_LINE_SAVE and @links, each {bof_id, amount}): the orders,
// their lines and their links to the request lines, after locking those
// request lines and reading what is still open of them. A link above what
// is open refuses the whole save. Returns the new orders' ids in @ids.
ProcResult saveAggregate(ProcContext &c)
{
    Database &db = c.db();
    const QVariantList orders = c.param(QStringLiteral("orders")).toList();
    // What each request line is to get, and the lines locked in key order.
    std::map<std::pair<qint64, qint64>, mrl::Fixed4> wanted;
    // Links to the same request and product are added together, even from different orders. Two
    // links of 3 and 4 are checked as 7, so they cannot pass one by one when only 5 are open.
    for (const QVariant &order : orders)
        for (const QVariant &line : order.toMap().value(QStringLiteral("lines")).toList()) {
            const QVariantMap l = line.toMap();
            for (const QVariant &link : l.value(QStringLiteral("links")).toList()) {
                const QVariantMap k = link.toMap();
                wanted[{k.value(QStringLiteral("bof_id")).toLongLong(), l.value(QStringLiteral("pr_id")).toLongLong()}] +=
                    linkAmount(c, k);
            }
        }
    // Request by request, in key order: its lines locked, what is still
    // open of them read once.
    mrl::db::Query asked(db), covered(db);
    // Requests are visited in ascending order and their lines locked by product, so two
    // aggregations over the same requests wait for each other instead of deadlocking.
    asked.prepareForTransaction(QStringLiteral("SELECT bpd_pr_id, bpd_amount FROM scm_bp_delivery WHERE bpd_bof_id = :b ORDER BY bpd_pr_id")
                                + db.dialect().forUpdate());
    // Run after the request's lines are locked, so that another aggregation of the same lines has
    // either finished and is counted, or is still waiting.
    covered.prepareForTransaction(QStringLiteral("SELECT pr_id, amount FROM vBusinessOfferState1 WHERE bof_id = :b"));
    // The loop header has no increment: the inner loop moves the iterator past the products of the
    // request, and the next round starts at the following one.
    for (auto it = wanted.cbegin(); it != wanted.cend();) {
        const qint64 request = it->first.first;
        std::map<qint64, qint64> open; // product -> open units
        asked.bindAll({{"b", request}});
        asked.exec();
        while (asked.next())
            open[asked.value(0).toLongLong()] = asked.value(1).toLongLong();
        covered.bindAll({{"b", request}});
        covered.exec();
        // What is covered comes off what was asked. With 10 asked and 4 covered, 60000 units stay
        // open; a link of 6 passes, and one of 7 is refused with both figures in the message.
        while (covered.next())
            open[covered.value(0).toLongLong()] -= covered.value(1).toLongLong();
        for (; it != wanted.cend() && it->first.first == request; ++it) {
            const qint64 product = it->first.second;
            const mrl::Fixed4 amount = it->second;
            const auto found = open.find(product);
            // A product the request does not have counts as nothing open, so a link to it with a
            // positive amount is refused.
            const qint64 rest = found != open.end() ? found->second : 0;
            if (amount.units() > rest) {
                const QString article =
                    db.scalar(QStringLiteral("SELECT pr_articul FROM CRM_PRODUCT WHERE pr_id = :p"), {{"p", product}}).toString();
                // An over-covered line has a negative rest, which the message shows as 0. A
                // product without an article is named by its id.
                throw mrl::Error(QStringLiteral("Заявка %1, товар %2: заказывается %3, а не заказано %4")
                                     .arg(request)
                                     .arg(article.trimmed().isEmpty() ? QString::number(product) : article.trimmed(),
                                          amount.toString(), mrl::Fixed4::fromUnits(std::max<qint64>(rest, 0)).toString()));
            }
        }
    }
    // Writing starts only after every wanted amount has passed the check above, and the request
    // lines stay locked meanwhile.
    QList<qint64> ids;
    for (const QVariant &order : orders) {
        const QVariantMap head = order.toMap();
        Params headParams = paramsWithout(head, QStringLiteral("lines"));
        // Forced to 0, so an id sent along with the order cannot turn the save into a change of an
        // existing one.
        headParams.insert(QStringLiteral("id"), 0);
        ProcContext headCall(db, c.name(), headParams);
        const qint64 id = saveHead(headCall, kOrder).output(QStringLiteral("id")).toLongLong();
        ids << id;
        for (const QVariant &line : head.value(QStringLiteral("lines")).toList()) {
            const QVariantMap l = line.toMap();
            Params lineParams = paramsWithout(l, QStringLiteral("links"));
            lineParams.insert(QStringLiteral("id"), id);
            // As each line is saved as new, a product listed twice within one order is refused by
            // saveLine instead of replacing the first line.
            lineParams.insert(QStringLiteral("new"), true);
            ProcContext lineCall(db, c.name(), lineParams);
            saveLine(lineCall, kOrder);
            for (const QVariant &link : l.value(QStringLiteral("links")).toList()) {
                const QVariantMap k = link.toMap();
                // The link stores the request, the new order and the product. It is written after
                // the order's line, and its amount is read again from the link itself, not from
                // the totals gathered above.
                db.execForTransaction(QStringLiteral("INSERT INTO scm_bo_ordered (bpo_bof_id, bpo_suo_id, bpo_pr_id, bpo_amount)"
                                                     " VALUES (:b, :s, :p, :a)"),
                        {{"b", k.value(QStringLiteral("bof_id")).toLongLong()},
                         {"s", id},
                         {"p", l.value(QStringLiteral("pr_id")).toLongLong()},
                         {"a", linkAmount(c, k).units()}});
            }
        }
    }
    ProcResult r;
    // In the order of the incoming list, so a caller can match the ids to its orders by position.
    r.setOutput(QStringLiteral("ids"), IdsText(ids));
    return r;
}

// The document named by @table, or a refusal.
const TDocument &documentOf(const ProcContext &c)
{
    const QString table = c.param(QStringLiteral("table")).toString().trimmed();
    // Returns one of the two constants, so the reference stays valid and the names used in SQL
    // come from the code and not from the parameter.
    for (const TDocument *d : {&kRequest, &kOrder})
        if (table.compare(QLatin1String(d->head), Qt::CaseInsensitive) == 0)
            return *d;
    throw mrl::Error(QStringLiteral("Неизвестный документ %1").arg(table));
}

// Roubles for one unit of Code on Date; refused without a quote.
mrl::Fixed4 rateOf(Database &db, const QString &code, const QDate &date)
{
    const std::optional<mrl::Fixed4> rate = mrl::db::CurrencyQuote(db, code, date);
    if (!rate)
        throw mrl::Error(QStringLiteral("Нет котировки валюты %1 на %2").arg(code, date.toString(QStringLiteral("dd.MM.yyyy"))));
    return *rate;
}

// SCM_CURRENCY_CHANGE: the document's new currency, every line's dependent
// sum recomputed from the leading one at the rate of the document's date.
ProcResult changeCurrency(ProcContext &c)
{
    Database &db = c.db();
    const TDocument &d = documentOf(c);
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    const QString code = c.param(QStringLiteral("cod_valut")).toString().trimmed();
    // "rub" keeps the rouble sums and recomputes those in currency; "val" keeps the currency sums
    // and recomputes the roubles.
    const QString lead = c.param(QStringLiteral("lead")).toString().trimmed();
    if (lead != QLatin1String("rub") && lead != QLatin1String("val"))
        throw mrl::Error(QStringLiteral("Неизвестный метод пересчета %1").arg(lead));
    const bool roublesLead = lead == QLatin1String("rub");
    lockHead(db, d, id);
    lockLines(db, d, id);
    // Read under the head's lock, so saveHead cannot move the date while the lines are being
    // converted. The rate follows this date, not today's.
    const QDate date = DateOfValue(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id")
                                                 .arg(col(d, "date"), QLatin1String(d.head), QLatin1String(d.id)),
                                             {{"id", id}}));
    const mrl::Fixed4 rate = rateOf(db, code, date);
    // The new sums are gathered first and written after the query's block has closed, so no line
    // is updated while the same table is still being read. A sum that does not fit also stops the
    // change before its first write.
    QList<std::pair<qint64, mrl::Fixed4>> lines; // product, the new dependent sum
    {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id")
                   .arg(lineCol(d, "pr_id"), lineCol(d, roublesLead ? "sum" : "sum_valut"), QLatin1String(d.lines),
                        QLatin1String(d.lineDocument)),
               {{"id", id}});
        while (q.next()) {
            const mrl::Fixed4 leading = mrl::Fixed4::fromUnits(q.value(1).toLongLong());
            const mrl::Fixed4 one = mrl::Fixed4::fromUnits(mrl::Fixed4::Scale);
            // The value is multiplied by the second argument and divided by the third. At a rate
            // of 90 roubles, leading 4500 roubles give 4500 x 1 / 90 = 50 in currency, and leading
            // 50 in currency gives 50 x 90 / 1 = 4500 roubles.
            const std::optional<mrl::Fixed4> other =
                roublesLead ? mrl::db::ConvertAtRates(leading, one, rate) : mrl::db::ConvertAtRates(leading, rate, one);
            if (!other)
                throw mrl::Error(QStringLiteral("Сумма строки не помещается в валюте %1").arg(code));
            lines << std::pair{q.value(0).toLongLong(), *other};
        }
    }
    // Only the dependent column is written; the leading one keeps its exact value, so repeated
    // changes of currency do not wear it down by rounding.
    const QString update = QStringLiteral("UPDATE %1 SET %2 = :v WHERE %3 = :id AND %4 = :pr")
                               .arg(QLatin1String(d.lines), lineCol(d, roublesLead ? "sum_valut" : "sum"),
                                    QLatin1String(d.lineDocument), lineCol(d, "pr_id"));
    for (const auto &[product, value] : lines)
        db.exec(update, {{"v", value.units()}, {"id", id}, {"pr", product}});
    db.exec(QStringLiteral("UPDATE %1 SET %2 = :c WHERE %3 = :id").arg(QLatin1String(d.head), col(d, "cod_valut"), QLatin1String(d.id)),
            {{"c", code}, {"id", id}});
    recomputeSums(db, d, id);
    return {};
}

// SCM_SET_URGENCY: the one document's urgency, NULL clearing it.
ProcResult setUrgency(ProcContext &c)
{
    Database &db = c.db();
    const TDocument &d = documentOf(c);
    const qint64 id = c.param(QStringLiteral("id")).toLongLong();
    // Without this an update of a deleted document would match no row and look like a success.
    lockHead(db, d, id);
    db.exec(QStringLiteral("UPDATE %1 SET Urgency_ID = :u WHERE %2 = :id").arg(QLatin1String(d.head), QLatin1String(d.id)),
            {{"u", optionalId(c, "urgency_id")}, {"id", id}});
    return {};
}

// SCM_REDUCE_TO_ACCEPTED: a waiting order's line cut to what the supplier
// confirmed; its sums keep the line's prices.
ProcResult reduceToAccepted(ProcContext &c)
{
    Database &db = c.db();
    const qint64 id = c.param(QStringLiteral("suo_id")).toLongLong();
    const qint64 product = c.param(QStringLiteral("pr_id")).toLongLong();
    lockHead(db, kOrder, id);
    // Checked under the head's lock. setFlag takes the same lock, so the order cannot stop waiting
    // halfway through.
    if (!db.scalar(QStringLiteral("SELECT suo_waiting FROM SCM_supplier_order WHERE suo_id = :id"), {{"id", id}}).toBool())
        throw mrl::Error(QStringLiteral("Заказ %1 не ожидает подтверждения").arg(id));
    lockLines(db, kOrder, id);
    mrl::db::Query line(db);
    line.exec(QStringLiteral("SELECT sop_amount, sop_sum, sop_sum_valut FROM scm_so_products WHERE sop_suo_id = :id AND sop_pr_id = :pr"),
              {{"id", id}, {"pr", product}});
    // The line is read after the locks and its old amount and sums are kept, because the scaling
    // below needs all three.
    if (!line.next())
        throw mrl::Error(QStringLiteral("Товар заказа %1 удалён другим пользователем").arg(id));
    const mrl::Fixed4 amount = mrl::Fixed4::fromUnits(line.value(0).toLongLong());
    const mrl::Fixed4 sum = mrl::Fixed4::fromUnits(line.value(1).toLongLong());
    const mrl::Fixed4 sumValut = mrl::Fixed4::fromUnits(line.value(2).toLongLong());
    const Params key{{"id", id}, {"pr", product}};
    mrl::Fixed4 accepted;
    {
        // Confirmations can be spread over several delivery dates, so the rows are locked and
        // added up here one by one: 3 and 1 make an accepted 4.
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT soa_amount FROM scm_so_accepted WHERE soa_suo_id = :id AND soa_pr_id = :pr") + db.dialect().forUpdate(),
               key);
        while (q.next())
            accepted += mrl::Fixed4::fromUnits(q.value(0).toLongLong());
    }
    // The product's links to request lines go in every case, even when the accepted amount equals
    // the ordered one and the line itself stays unchanged.
    db.exec(QStringLiteral("DELETE FROM scm_bo_ordered WHERE bpo_suo_id = :id AND bpo_pr_id = :pr"), key);
    // With nothing confirmed the line is removed along with its links, unless goods of it were
    // received.
    if (accepted.units() <= 0) {
        refuseReceived(db, kOrder, id, product);
        deleteLines(db, kOrder, id, product);
    } else if (accepted != amount) {
        // Sum x accepted / amount, rounded once; a line of 0 had no price.
        const auto scaled = [&](mrl::Fixed4 v) {
            // Each sum is scaled from its own old value, which keeps the price: 10 pieces for 250
            // with 4 accepted become 250 x 4 / 10 = 100. An old amount of 0 keeps the sum as it
            // is, since it cannot be a divisor.
            const std::optional<mrl::Fixed4> r = amount.units() > 0 ? mrl::db::ConvertAtRates(v, accepted, amount) : v;
            if (!r)
                throw mrl::Error(QStringLiteral("Сумма строки заказа %1 вне допустимых значений").arg(id));
            return *r;
        };
        db.exec(QStringLiteral("UPDATE scm_so_products SET sop_amount = :a, sop_sum = :s, sop_sum_valut = :v"
                               " WHERE sop_suo_id = :id AND sop_pr_id = :pr"),
                {{"a", accepted.units()}, {"s", scaled(sum).units()}, {"v", scaled(sumValut).units()}, {"id", id}, {"pr", product}});
    }
    // Needed after a removed line as much as after a changed one; when nothing changed it gives
    // the same sums.
    recomputeSums(db, kOrder, id);
    return {};
}

// The rows the administrative grids of both registers edit: the table, its
// key and the amounts a change writes.
struct TDistributionGrid {
    const char *name, *table;
    QList<const char *> keys;   // integer ids, and the dates ending in "date"
    QList<const char *> values; // ten-thousandths, not negative
    // The parcels' rows: their delivered product and amount (Prefix
    // "sdp_pr_id", "sdp_amount") are the row's product and amount.
    const char *shippedPrefix = nullptr;
};

// The column names carry meaning for editDistribution: an ending of "date" is read as a date,
// while "bof_id" and "suo_id" tell it which heads to lock. Parameters bear the same names as the
// columns. A new grid must follow these endings.
const TDistributionGrid kDistributionGrids[] = {
    {"ordered", "scm_bo_ordered", {"bpo_bof_id", "bpo_suo_id", "bpo_pr_id"}, {"bpo_amount"}},
    {"offer_accepted", "scm_bo_accepted", {"boa_pr_id", "boa_suo_id", "boa_bof_id", "boa_soa_deliverydate"}, {"boa_amount"}},
    {"order_accepted", "scm_so_accepted", {"soa_suo_id", "soa_pr_id", "soa_deliverydate"}, {"soa_amount", "soa_sum", "soa_sum_valut"}},
    {"shipped", "scm_offer_invoice",
     {"soi_pr_id", "soi_swb_id", "soi_sde_id", "soi_bof_id", "soi_suo_id", "soi_soa_deliverydate", "soi_sdp_pr_id"},
     {"soi_amount", "soi_sdp_amount"}, "soi_"},
    {"order_shipped", "scm_order_invoice", {"sdi_pr_id", "sdi_swb_id", "sdi_sde_id", "sdi_suo_id", "sdi_soa_deliverydate", "sdi_sdp_pr_id"},
     {"sdi_amount", "sdi_sdp_amount"}, "sdi_"},
};

// SCM_DISTRIBUTION_EDIT: one row of a distribution grid inserted, changed
// or deleted, with right 100013. A shipped row's delivered product and
// amount are its product and amount.
ProcResult editDistribution(ProcContext &c)
{
    Database &db = c.db();
    requireRight(db, orderitem::AdminRegisterEdit);
    const QString name = c.param(QStringLiteral("grid")).toString().trimmed();
    const QString action = c.param(QStringLiteral("action")).toString().trimmed().toLower();
    const TDistributionGrid *grid = nullptr;
    // Table and column names for the SQL come from the matched entry; the name sent is only
    // compared, and with case, unlike the action.
    for (const TDistributionGrid &g : kDistributionGrids)
        if (name == QLatin1String(g.name))
            grid = &g;
    if (!grid || (action != QLatin1String("insert") && action != QLatin1String("update") && action != QLatin1String("delete")))
        throw mrl::Error(QStringLiteral("Неизвестная правка распределения %1 %2").arg(name, action));
    // A grid without a prefix holds a null pointer, which gives an empty string and so marks it as
    // not shipped.
    const QString prefix = QLatin1String(grid->shippedPrefix);
    const bool shipped = !prefix.isEmpty();

    Params p;
    QStringList where;
    QList<QString> keyColumns;
    for (const char *k : grid->keys) {
        const QString column = QLatin1String(k);
        // A new shipped row takes its delivered product from the row's product, soi_pr_id for the
        // "soi_" prefix. For a change or a delete the stored key is needed to find the row, so the
        // parameter of that name is used.
        QVariant v = shipped && action == QLatin1String("insert") && column == prefix + QLatin1String("sdp_pr_id")
                         ? c.param(prefix + QLatin1String("pr_id"))
                         : c.param(column);
        if (column.endsWith(QLatin1String("date")))
            v = optionalDate(c, k);
        else
            v = v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : QVariant(v.toLongLong());
        p.insert(column, v);
        keyColumns << column;
        where << column + QStringLiteral(" = :") + column;
    }
    Params keys;
    for (const QString &k : keyColumns)
        keys.insert(k, p.value(k));
    Params values;
    // Kept in a variable because unitsOf receives a pointer into it. It names the parameter, such
    // as "soi_amount", that also supplies the delivered amount, so the two amounts cannot differ
    // after a save.
    const QByteArray amount = prefix.toLatin1() + "amount";
    for (const char *v : grid->values)
        values.insert(QLatin1String(v),
                      unitsOf(c, shipped && QLatin1String(v) == prefix + QLatin1String("sdp_amount") ? amount.constData() : v, true)
                          .units());

    // Heads first: the request, then the order.
    for (const auto &[column, document] : {std::pair{"bof_id", &kRequest}, std::pair{"suo_id", &kOrder}})
        for (const QString &k : keyColumns)
            if (k.endsWith(QLatin1String(column)) && !p.value(k).isNull())
                lockHead(db, *document, p.value(k).toLongLong());

    int written = 0;
    if (action == QLatin1String("insert")) {
        QStringList columns = keyColumns;
        for (const char *v : grid->values)
            columns << QLatin1String(v);
        QStringList binds;
        for (const QString &col : columns)
            binds << QStringLiteral(":") + col;
        Params row = p;
        // The key and amount columns have different names, so merging the two maps gives each
        // marker of the statement its value.
        row.insert(values);
        written = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QLatin1String(grid->table), columns.join(QStringLiteral(", ")), binds.join(QStringLiteral(", "))),
                          row);
    } else if (action == QLatin1String("update")) {
        QStringList sets;
        for (const char *v : grid->values)
            sets << QLatin1String(v) + QStringLiteral(" = :") + QLatin1String(v);
        // The keys serve only to find the row and are not in the SET list; moving a row to another
        // key takes a delete and an insert.
        Params row = keys;
        row.insert(values);
        written = db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                              .arg(QLatin1String(grid->table), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                          row);
    } else {
        written = db.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(grid->table), where.join(QStringLiteral(" AND "))),
                          keys);
    }
    // An update or delete that matched nothing means the row is no longer there under these keys,
    // and the user is told so instead of seeing a silent success.
    if (written == 0)
        throw mrl::Error(QStringLiteral("Строка распределения изменена другим пользователем"));
    return {};
}

} // namespace

// Connects the procedure names to the shared functions. The paired names differ only in the
// document constant they pass, and the two deletions also in the right they require.
void RegisterDocumentWriteProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("SCM_OFFER_SAVE"), [](ProcContext &c) { return saveHead(c, kRequest); });
    registry.registerProcedure(QStringLiteral("SCM_ORDER_SAVE"), [](ProcContext &c) { return saveHead(c, kOrder); });
    registry.registerProcedure(QStringLiteral("SCM_OFFER_LINE_SAVE"), [](ProcContext &c) { return saveLine(c, kRequest); });
    registry.registerProcedure(QStringLiteral("SCM_ORDER_LINE_SAVE"), [](ProcContext &c) { return saveLine(c, kOrder); });
    registry.registerProcedure(QStringLiteral("SCM_OFFER_LINE_DELETE"), [](ProcContext &c) { return deleteLine(c, kRequest); });
    registry.registerProcedure(QStringLiteral("SCM_ORDER_LINE_DELETE"), [](ProcContext &c) { return deleteLine(c, kOrder); });
    registry.registerProcedure(QStringLiteral("SCM_SET_FLAG"), &setFlag);
    registry.registerProcedure(QStringLiteral("SCM_AGGREGATE_SAVE"), &saveAggregate);
    registry.registerProcedure(QStringLiteral("SCM_CURRENCY_CHANGE"), &changeCurrency);
    registry.registerProcedure(QStringLiteral("SCM_SET_URGENCY"), &setUrgency);
    registry.registerProcedure(QStringLiteral("SCM_REDUCE_TO_ACCEPTED"), &reduceToAccepted);
    registry.registerProcedure(QStringLiteral("SCM_DISTRIBUTION_EDIT"), &editDistribution);
    registry.registerProcedure(QStringLiteral("scm_delete_business_offer"),
                               [](ProcContext &c) { return deleteDocument(c, kRequest, orderitem::DeleteRequest); });
    registry.registerProcedure(QStringLiteral("scm_delete_supplier_order"),
                               [](ProcContext &c) { return deleteDocument(c, kOrder, orderitem::DeleteSupplierOrder); });
}

} // namespace srv
