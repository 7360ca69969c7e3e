/*
 * Looks up and saves the bar code, cash code and quantity (KOLC) that SCL_CODE holds for a lot,
 * which is an article with an optional batch and expiry. Saving locks the bar code, looks for
 * other holders of both codes, then updates the lot's row or inserts one, drawing a cash code from
 * a counter when there is none. The lookups go from a code to the lot and from the lot to its
 * codes. Saving and the lookup by lot share one lot condition, so they agree on which rows belong
 * to a lot. A code that is taken comes back as a return value, while unusable input throws.
 */
#include "server/goods/BarcodeProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/goods/BatchProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Return values of saveBarcode when it refuses; nothing has been written to SCL_CODE by then.
constexpr int kBarcodeTaken = 5;
constexpr int kBarcodeElsewhere = 6;
constexpr int kCashCodeTaken = 51;
constexpr int kCashCodeElsewhere = 61;
// @skip_bar: which of the optional checks run.
constexpr int kCheckOtherWarehouses = 1;
// Cash codes the program issues lie above what a user types (7 digits).
constexpr int kFirstIssuedCashCode = 10000000;
const QString kCashCodeCounter = QStringLiteral("SCL_CODE.CODE");

// The kind is not part of sameLotCondition. Rows of one lot with different kinds are stored
// separately, yet do not count as foreign holders of each other's codes.
struct TCodeLot {
    QString article;
    QString batch; // empty: none
    QDate expiry;  // invalid: none
    int kind = 0;
};

// True for the rows of the lot's own goods and lot; the callers negate it.
QString sameLotCondition(const TCodeLot &lot, Params &params)
{
    // Callers may use :art elsewhere in their statement, as heldElsewhere does, so they must
    // execute it with this same params object.
    params.insert(QStringLiteral("art"), lot.article);
    return QStringLiteral("(ARTIC = :art AND ") + LotCondition(QString(), lot.batch, lot.expiry, params) + u')';
}

enum class Holder { None, ThisWarehouse, OtherWarehouse };

// Who else holds the value in Column: goods of the warehouse (an SCL_ARTC
// row there; another lot of the same goods counts so too), or goods seen
// only in other warehouses. SCL_CODE itself has no warehouse.
Holder heldElsewhere(Database &db, const TCodeLot &lot, int warehouse, const QString &column, const QVariant &value)
{
    Params params{{"v", value}, {"scl", warehouse}};
    // The column name is spliced into the text, so pass only fixed names. Example: saving for
    // warehouse 1 a code held by another article that has an SCL_ARTC row only in warehouse 3
    // gives MAX 0 and COUNT 1, hence OtherWarehouse. One more holder present in warehouse 1 raises
    // MAX to 1, and ThisWarehouse wins.
    const QString sql =
        QStringLiteral("SELECT MAX(CASE WHEN ARTIC = :art OR EXISTS (SELECT 1 FROM SCL_ARTC A WHERE A.COD_ARTIC = SCL_CODE.ARTIC"
                       " AND A.ID_SCLAD = :scl) THEN 1 ELSE 0 END), COUNT(*) FROM SCL_CODE WHERE %1 = :v AND NOT ")
            .arg(column) +
        sameLotCondition(lot, params);
    Query q(db);
    q.exec(sql, params);
    // An aggregate without GROUP BY yields one row even when nothing matches; MAX is null then,
    // which is why the count is tested first.
    q.next();
    if (q.value(1).toInt() == 0)
        return Holder::None;
    return q.value(0).toInt() == 1 ? Holder::ThisWarehouse : Holder::OtherWarehouse;
}

// The next cash code of the counter row, which stays locked to the end of
// the call; codes typed meanwhile by users are stepped over.
int issueCashCode(Database &db)
{
    // Setting the value to itself changes nothing but takes the row lock. Zero rows means the
    // counter does not exist yet: it is created and the lock statement is run again.
    const QString lock = QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = CNT_VALUE WHERE CNT_NAME = :n");
    if (db.exec(lock, {{"n", kCashCodeCounter}}) == 0) {
        db.exec(db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}),
                {{"CNT_NAME", kCashCodeCounter}});
        db.exec(lock, {{"n", kCashCodeCounter}});
    }
    // The counter holds the last code issued. A new or low one is lifted to 9999999, so the first
    // candidate is 10000000; a stored 10000041 leads to 10000042.
    int code = std::max(db.scalar(QStringLiteral("SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n"),
                                  {{"n", kCashCodeCounter}})
                            .toInt(),
                        kFirstIssuedCashCode - 1);
    for (int step = 0;; ++step) {
        ++code;
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_CODE WHERE CODE = :c"), {{"c", code}}).isValid())
            break;
        // Steps count from 0, so the search gives up after 1002 taken codes in a row.
        if (step > 1000)
            throw mrl::Error(QStringLiteral("Нет свободных кассовых кодов"));
    }
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"), {{"v", code}, {"n", kCashCodeCounter}});
    return code;
}

// The digits of code_char win over the number in code: "12-34" gives 1234. Digits too large for an
// int throw instead of falling back. Without digits, code is used, and null, zero or a negative
// number there means that no code was given.
QVariant typedCode(const ProcContext &c)
{
    QString digits;
    for (const QChar ch : c.param(QStringLiteral("code_char")).toString())
        if (ch.isDigit())
            digits += ch;
    if (!digits.isEmpty()) {
        bool ok = false;
        const int code = digits.toInt(&ok);
        if (!ok)
            throw mrl::Error(QStringLiteral("Неправильно задан код: ") + digits);
        return code;
    }
    const QVariant code = c.param(QStringLiteral("code"));
    return code.isNull() || !code.isValid() || code.toInt() <= 0 ? QVariant() : QVariant(code.toInt());
}

// The common reading of the lot parameters, so that saving and lookup build the same lot. A blank
// article throws before any SQL runs, and a missing kind becomes 0.
TCodeLot lotOfParams(const ProcContext &c)
{
    TCodeLot lot;
    lot.article = c.param(QStringLiteral("cod_artic")).toString().trimmed();
    if (lot.article.isEmpty())
        throw mrl::Error(QStringLiteral("Не задан артикул"));
    lot.batch = CheckedBatch(c.param(QStringLiteral("partia")).toString());
    lot.expiry = DateOfValue(c.param(QStringLiteral("srok")));
    lot.kind = c.param(QStringLiteral("kind")).toInt();
    return lot;
}

ProcResult storedCodes(ProcContext &c)
{
    const TCodeLot lot = lotOfParams(c);
    Params where;
    // A row whose BAR_KIND is null answers to kind 0, the same as in saveBarcode.
    const QString condition = sameLotCondition(lot, where) + QStringLiteral(" AND COALESCE(BAR_KIND, 0) = :kind");
    where.insert(QStringLiteral("kind"), lot.kind);
    Query q(c.db());
    // Should several rows fit, the one with the lowest ID answers.
    q.exec(QStringLiteral("SELECT BARCODE, CODE, KOLC FROM SCL_CODE WHERE ") + condition + QStringLiteral(" ORDER BY ID"), where);
    ProcResult r;
    const bool found = q.next();
    r.setOutput(QStringLiteral("barcode"), found ? q.value(0) : QVariant());
    r.setOutput(QStringLiteral("code"), found ? q.value(1) : QVariant());
    // A quantity of 1 stands in both for a null KOLC and for a lot without a row.
    r.setOutput(QStringLiteral("kolc"), found && !q.isNull(2) ? q.value(2) : QVariant(1.0));
    return r;
}

ProcResult articleByCode(ProcContext &c)
{
    const QString barcode = c.param(QStringLiteral("barcode")).toString().trimmed();
    const QVariant code = c.param(QStringLiteral("code"));
    ProcResult r;
    // All four outputs are set to null first, so the early returns for no code and no match still
    // deliver them.
    for (const char *out : {"cod_artic", "partia", "srok", "kolc"})
        r.setOutput(QLatin1String(out), QVariant());
    Query q(c.db());
    const QString columns = QStringLiteral("SELECT ARTIC, PARTIA, SROK, KOLC FROM SCL_CODE WHERE ");
    // The bar code has precedence, and the cash code is tried only when it is blank. A cash code
    // can match several rows, since saveBarcode may let goods of different warehouses share one;
    // the lowest ID then wins.
    if (!barcode.isEmpty())
        q.exec(columns + QStringLiteral("BARCODE = :v ORDER BY ID"), {{"v", barcode}});
    else if (code.isValid() && !code.isNull())
        q.exec(columns + QStringLiteral("CODE = :v ORDER BY ID"), {{"v", code.toInt()}});
    else
        return r;
    if (!q.next())
        return r;
    r.setOutput(QStringLiteral("cod_artic"), q.value(QStringLiteral("ARTIC")).toString());
    const QString batch = NormalBatch(q.value(QStringLiteral("PARTIA")).toString());
    r.setOutput(QStringLiteral("partia"), batch.isEmpty() ? QVariant() : QVariant(batch));
    const QDate expiry = DateOfValue(q.value(QStringLiteral("SROK")));
    r.setOutput(QStringLiteral("srok"), expiry.isValid() ? QVariant(expiry) : QVariant());
    const QVariant kolc = q.value(QStringLiteral("KOLC"));
    r.setOutput(QStringLiteral("kolc"), kolc.isNull() ? 1.0 : kolc.toDouble());
    return r;
}

ProcResult saveBarcode(ProcContext &c)
{
    const TCodeLot lot = lotOfParams(c);
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    // Despite the parameter's name, a set bit turns its check on.
    const int checks = c.param(QStringLiteral("skip_bar")).toInt();
    const QString barcode = c.param(QStringLiteral("barcode")).toString().trimmed();
    QVariant code = typedCode(c);
    const QVariant kolcParam = c.param(QStringLiteral("kolc"));
    const double kolc = kolcParam.isNull() || !kolcParam.isValid() ? 1.0 : kolcParam.toDouble();

    Database &db = c.db();
    // Two workstations saving one new code: the second waits here for the
    // first one's end and then sees its row.
    const QString lock = db.dialect().transactionLock(QStringLiteral(":k"));
    // The key contains the bar code, so saves of different bar codes do not wait for each other
    // here, while those without one share a key. A dialect that returns an empty statement skips
    // the lock.
    if (!lock.isEmpty())
        db.scalar(lock, {{"k", QStringLiteral("SCL_CODE.BARCODE:") + barcode}});

    // Set before the checks, so a refusal returns the codes it was asked to save.
    ProcResult r;
    r.setOutput(QStringLiteral("barcode"), barcode);
    r.setOutput(QStringLiteral("code"), code);
    if (!barcode.isEmpty()) {
        // A bar code names one lot of one goods (the index holds it once):
        // goods elsewhere only warn, and still may not share it.
        const Holder holder = heldElsewhere(db, lot, warehouse, QStringLiteral("BARCODE"), barcode);
        // Any foreign holder refuses the bar code; the bit only picks the number. A holder in
        // another warehouse gives 6 with the bit set and 5 without it.
        if (holder != Holder::None) {
            r.returnValue = holder == Holder::OtherWarehouse && (checks & kCheckOtherWarehouses) ? kBarcodeElsewhere
                                                                                                  : kBarcodeTaken;
            return r;
        }
    }
    if (!code.isNull()) {
        const Holder holder = heldElsewhere(db, lot, warehouse, QStringLiteral("CODE"), code);
        // Unlike the bar code, a cash code held only in other warehouses is accepted when the bit
        // is clear, and both goods then carry it.
        if (holder == Holder::ThisWarehouse || (holder == Holder::OtherWarehouse && (checks & kCheckOtherWarehouses))) {
            r.returnValue = holder == Holder::ThisWarehouse ? kCashCodeTaken : kCashCodeElsewhere;
            return r;
        }
    }
    // Bit 2 asks whether the same goods elsewhere has other codes: its row
    // is the one row of every warehouse (SCL_CODE has none), so results 7
    // and 71 cannot arise.
    Params where;
    const QString condition = sameLotCondition(lot, where) + QStringLiteral(" AND COALESCE(BAR_KIND, 0) = :kind");
    where.insert(QStringLiteral("kind"), lot.kind);
    Query row(db);
    row.exec(QStringLiteral("SELECT ID, CODE FROM SCL_CODE WHERE ") + condition, where);
    const bool exists = row.next();
    const QVariant id = exists ? row.value(0) : QVariant();
    const QVariant storedCode = exists ? row.value(1) : QVariant();
    // The values are copied out above, so the cursor can be closed before further statements run
    // on this connection.
    row.finish();
    // No code given: the lot keeps its own, or gets one of the counter.
    if (code.isNull())
        code = !storedCode.isNull() && storedCode.isValid() ? QVariant(storedCode.toInt()) : QVariant(issueCashCode(db));
    r.setOutput(QStringLiteral("code"), code);
    // A blank bar code is written as null, so saving without one removes the bar code the lot had.
    const Params values{{"b", barcode.isEmpty() ? QVariant() : QVariant(barcode)},
                        {"c", code},
                        {"q", kolc},
                        {"k", lot.kind}};
    // The update goes by ID and leaves the article, batch and expiry alone, as they already
    // matched the lot condition.
    if (exists) {
        Params p = values;
        p.insert(QStringLiteral("id"), id);
        db.exec(QStringLiteral("UPDATE SCL_CODE SET BARCODE = :b, CODE = :c, KOLC = :q, BAR_KIND = :k WHERE ID = :id"),
                p);
    } else {
        Params p = values;
        // A lot without batch or expiry is stored with nulls in those columns, not with empty text
        // or an invalid date.
        p.insert(QStringLiteral("a"), lot.article);
        p.insert(QStringLiteral("p"), lot.batch.isEmpty() ? QVariant() : QVariant(lot.batch));
        p.insert(QStringLiteral("d"), lot.expiry.isValid() ? QVariant(lot.expiry) : QVariant());
        db.exec(QStringLiteral("INSERT INTO SCL_CODE (ARTIC, PARTIA, SROK, BAR_KIND, BARCODE, CODE, KOLC)"
                               " VALUES (:a, :p, :d, :k, :b, :c, :q)"),
                p);
    }
    return r;
}

} // namespace

// The handlers sit in the unnamed namespace, so other code reaches them through these registered
// names.
void RegisterBarcodeProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_GET_ART_BY_CODE"), &articleByCode);
    registry.registerProcedure(QStringLiteral("I_SAVE_BARCODE"), &saveBarcode);
    registry.registerProcedure(QStringLiteral("I_GET_BARCODE"), &storedCodes);
}

} // namespace srv
