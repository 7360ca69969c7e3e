/*
 * Chooses which lots of an article a document line takes, and reads, writes and deletes the lot
 * rows in SCL_SROK. A registered handler turns named call parameters into a request or a lot key,
 * runs its SQL and returns outputs or result sets; PickLots does the choosing and is also called
 * directly by pickProcedure's handler. A lot is identified by article, warehouse, batch and
 * expiry, where an empty batch and an invalid date mean none. LotCondition turns batch and expiry
 * into SQL and adds its values to the caller's Params, so the same Params must then be bound to
 * the statement.
 */
#include "server/goods/BatchProcedures.h"

#include "server/ParamDates.h"
#include "server/ProcedureRegistry.h"
#include "server/security/SecurityProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace srv {

using mrl::db::Database;
using mrl::db::Params;
using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Quantities are doubles, so amounts no greater than this count as nothing and balances closer
// than this count as equal. It is also bound into the SQL that selects lots with a balance.
constexpr double kLotEps = 1e-9;
const QChar kNbsp(0xA0);

// The order must match the pointer array in lotOf, which pairs the two by position and loops over
// exactly eight entries.
const char *const kLotNumbers[] = {"N1", "N2", "N3", "N4", "N7", "N8", "N9", "N10"};

// Reads by column name, so each query passed here has to select all of kLotColumns. The quantity
// is not filled in; the picking functions set it.
TPickedLot lotOf(Query &q)
{
    TPickedLot l;
    l.batch = NormalBatch(q.value(QStringLiteral("PARTIA")).toString());
    l.expiry = DateOfValue(q.value(QStringLiteral("SROK")));
    l.balance = q.value(QStringLiteral("OSTATOK")).toDouble();
    QVariant *numbers[] = {&l.n1, &l.n2, &l.n3, &l.n4, &l.n7, &l.n8, &l.n9, &l.n10};
    for (int i = 0; i < 8; ++i) {
        // A NULL number stays a null QVariant instead of becoming 0: byCurrencyPrice sorts lots
        // without a price last, and the client gets NULL back.
        const QVariant v = q.value(QLatin1String(kLotNumbers[i]));
        *numbers[i] = v.isNull() ? QVariant() : QVariant(v.toDouble());
    }
    l.s50p = q.value(QStringLiteral("S50P")).toString();
    l.s75p = q.value(QStringLiteral("S75P")).toString();
    l.s100p = q.value(QStringLiteral("S100P")).toString();
    l.note = q.value(QStringLiteral("PPRIM")).toString();
    return l;
}

const QString kLotColumns =
    QStringLiteral("PARTIA, SROK, OSTATOK, N1, N2, N3, N4, N7, N8, N9, N10, S50P, S75P, S100P, PPRIM");

// The rows come in no defined order, so the caller must sort them before taking from them.
QList<TPickedLot> lotsWithBalance(Database &db, const TPickRequest &r)
{
    Query q(db, QStringLiteral("SELECT %1 FROM SCL_SROK WHERE ID_SCLAD = :s AND ARTICUL = :a AND OSTATOK > :eps")
                    .arg(kLotColumns));
    q.bindAll({{"s", r.warehouse}, {"a", r.article}, {"eps", kLotEps}});
    q.exec();
    QList<TPickedLot> lots;
    while (q.next())
        lots << lotOf(q);
    return lots;
}

// Expiry ascending (Latest: descending), lots without expiry last either way.
bool byExpiry(const TPickedLot &a, const TPickedLot &b, bool latest)
{
    // Only one of the two has an expiry here, and that one goes first whatever the direction.
    if (a.expiry.isValid() != b.expiry.isValid())
        return a.expiry.isValid();
    if (a.expiry != b.expiry)
        return latest ? a.expiry > b.expiry : a.expiry < b.expiry;
    // Reached for equal dates and also when neither lot has one, since two invalid dates compare
    // equal. The batch then makes the result repeatable between calls.
    return a.batch < b.batch;
}

// Equal balances fall back to the earliest expiry first, in both directions.
bool byBalance(const TPickedLot &a, const TPickedLot &b, bool largest)
{
    if (std::abs(a.balance - b.balance) > kLotEps)
        return largest ? a.balance > b.balance : a.balance < b.balance;
    return byExpiry(a, b, false);
}

// Cheapest N4 first and lots without N4 last; equal prices, or two lots with none, go by earliest
// expiry.
bool byCurrencyPrice(const TPickedLot &a, const TPickedLot &b)
{
    if (a.n4.isNull() != b.n4.isNull())
        return !a.n4.isNull();
    if (!a.n4.isNull() && std::abs(a.n4.toDouble() - b.n4.toDouble()) > kLotEps)
        return a.n4.toDouble() < b.n4.toDouble();
    return byExpiry(a, b, false);
}

// Takes from the lots in their order up to Wanted, never above a balance.
TPickResult takeInOrder(const QList<TPickedLot> &lots, double wanted)
{
    TPickResult r;
    double rest = wanted;
    // Each lot is copied because its quantity is set on the result row only. With balances 5, 3
    // and 10 and 7 wanted, the rows are 5 and 2 and the third lot is not reached; with 20 wanted
    // all 18 are taken and the shortage flag is set.
    for (TPickedLot l : lots) {
        if (rest <= kLotEps)
            break;
        l.quantity = std::min(l.balance, rest);
        rest -= l.quantity;
        r.rows << l;
    }
    r.shortage = rest > kLotEps;
    return r;
}

// Two passes in expiry order: the first takes only whole packs from each lot, the second fills
// what is left with loose units. With packs of 6, lots of 10 and 9 and 14 wanted, the first pass
// takes 6 and 6, the second adds 2 from the first lot, and the rows are 8 and 6.
TPickResult takeWholePacks(Database &db, const TPickRequest &req, QList<TPickedLot> lots)
{
    double pack = db.scalar(QStringLiteral("SELECT EDN_V_UPAK FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                            {{"a", req.article}, {"s", req.warehouse}})
                      .toDouble();
    // A missing, zero or negative pack size would break the division below; a pack of 1 makes the
    // first pass take whole units.
    if (pack <= kLotEps)
        pack = 1;
    std::sort(lots.begin(), lots.end(), [](const TPickedLot &a, const TPickedLot &b) { return byExpiry(a, b, false); });
    QList<double> taken(lots.size(), 0.0);
    double rest = req.quantity;
    for (int i = 0; i < lots.size() && rest > kLotEps; ++i) {
        // The tolerance is added before rounding down, so a balance of 11.9999999999 with packs of
        // 6 still gives two packs and not one.
        const double packs = std::floor((std::min(lots[i].balance, rest) + kLotEps) / pack);
        taken[i] = packs * pack;
        rest -= taken[i];
    }
    // This pass starts again from the earliest expiry and sees only what the first pass left in
    // each lot.
    for (int i = 0; i < lots.size() && rest > kLotEps; ++i) {
        const double more = std::min(lots[i].balance - taken[i], rest);
        if (more > kLotEps) {
            taken[i] += more;
            rest -= more;
        }
    }
    TPickResult r;
    // Rows are built after both passes so that a lot used in each of them gives one row with the
    // sum.
    for (int i = 0; i < lots.size(); ++i)
        if (taken[i] > kLotEps) {
            lots[i].quantity = taken[i];
            r.rows << lots[i];
        }
    r.shortage = rest > kLotEps;
    return r;
}

// Each row here stands for a warehouse and not a lot: N1 carries the warehouse number, the note
// its name, N2 the free balance, and batch and expiry stay empty. Warehouses where either balance
// is zero or less are not offered.
TPickResult pickByWarehouses(Database &db, const TPickRequest &req)
{
    Query q(db, QStringLiteral("SELECT A.ID_SCLAD, R.NAME_SCLAD, A.KON_KOLCH, A.REZ_KOLCH FROM SCL_ARTC A"
                               " JOIN SCLAD_R R ON R.ID_SCLAD = A.ID_SCLAD"
                               " WHERE A.COD_ARTIC = :a AND A.REZ_KOLCH > :eps AND A.KON_KOLCH > :eps"));
    q.bindAll({{"a", req.article}, {"eps", kLotEps}});
    q.exec();
    QList<TPickedLot> stores;
    QHash<int, double> fact;
    while (q.next()) {
        TPickedLot l;
        l.n1 = q.value(0).toInt();
        l.note = q.value(1).toString();
        // What may be taken: the free balance, never above the fact one.
        l.balance = std::min(q.value(2).toDouble(), q.value(3).toDouble());
        l.n2 = q.value(3).toDouble();
        // The fact balance is kept aside by warehouse because the balance field holds the takeable
        // amount while picking.
        fact.insert(l.n1.toInt(), q.value(2).toDouble());
        stores << l;
    }
    // The requesting warehouse comes first even when its balance is smaller; the others follow by
    // largest takeable balance, then by number.
    std::sort(stores.begin(), stores.end(), [&](const TPickedLot &a, const TPickedLot &b) {
        const bool ownA = a.n1.toInt() == req.warehouse, ownB = b.n1.toInt() == req.warehouse;
        if (ownA != ownB)
            return ownA;
        if (std::abs(a.balance - b.balance) > kLotEps)
            return a.balance > b.balance;
        return a.n1.toInt() < b.n1.toInt();
    });
    TPickResult r = takeInOrder(stores, req.quantity);
    // Done after the picking, which uses the balance as its limit. With 10 in fact and 4 free, at
    // most 4 is taken and the row shows a balance of 10.
    for (TPickedLot &l : r.rows)
        l.balance = fact.value(l.n1.toInt());
    return r;
}

// Nothing is limited to a wanted amount here: the quantity of the request is a character code, and
// all lots with a balance are returned in full, those whose batch contains the marker first.
TPickResult pickByMarker(Database &db, const TPickRequest &req)
{
    QList<TPickedLot> lots = lotsWithBalance(db, req);
    const int code = int(std::lround(req.quantity));
    // A quantity of 65 gives the marker "#A". Codes below 32 give no marker, and the lots then go
    // by expiry alone.
    const QString marker = code >= 32 ? QStringLiteral("#") + QChar(code) : QString();
    std::sort(lots.begin(), lots.end(), [&](const TPickedLot &a, const TPickedLot &b) {
        const bool ma = !marker.isEmpty() && a.batch.contains(marker), mb = !marker.isEmpty() && b.batch.contains(marker);
        if (ma != mb)
            return ma;
        return byExpiry(a, b, false);
    });
    TPickResult r;
    for (TPickedLot l : lots) {
        l.quantity = l.balance;
        r.rows << l;
    }
    return r;
}

// Offers the lots this counterparty received from the warehouse, less what it has already
// returned. Movements are netted per batch and expiry, so shipments of 10 and 5 and a return of 3
// leave 12 that may come back.
TPickResult pickReturned(Database &db, const TPickRequest &req)
{
    Query q(db, QStringLiteral("SELECT TYPDOCM_PR, PARTIA, SROK, KOLC_PREDM, CENA_PREDM, VALUT_CENA FROM SCL_MOVE"
                               " WHERE NAME_PREDM = :a AND ID_SCLAD = :s AND ORG_PREDM = :o AND DATE_PREDM <= :d"
                               " AND (TYPDOCM_PR = :out OR (TYPDOCM_PR = :in AND VOZVRAT_PR = :back))"
                               " ORDER BY DATE_PREDM DESC, RECNO DESC"));
    // Without a document date the far-future limit lets every movement through.
    q.bindAll({{"a", req.article}, {"s", req.warehouse}, {"o", req.counterparty},
               {"d", req.documentDate.isValid() ? req.documentDate : QDate(9999, 12, 31)},
               {"out", QStringLiteral("Р")}, {"in", QStringLiteral("П")}, {"back", true}});
    q.exec();
    QList<TPickedLot> lots;
    QHash<QString, int> index;
    while (q.next()) {
        const QString batch = NormalBatch(q.value(1).toString());
        const QDate expiry = DateOfValue(q.value(2));
        // The different spellings of no batch were normalised above, so they share one key. The
        // control character keeps the batch and date parts from running together.
        const QString key = batch + QChar(1) + expiry.toString(Qt::ISODate);
        if (!index.contains(key)) {
            TPickedLot l;
            l.batch = batch;
            l.expiry = expiry;
            index.insert(key, int(lots.size()));
            lots << l;
        }
        // The reference is taken only after the possible append, which may move the list's
        // elements.
        TPickedLot &l = lots[index.value(key)];
        const bool shipped = q.value(0).toString() == QStringLiteral("Р");
        l.quantity += shipped ? q.value(3).toDouble() : -q.value(3).toDouble();
        // Rows come newest first, so the first shipment met for a lot gives its latest prices;
        // older shipments add quantity but do not replace them.
        if (shipped && l.n7.isNull()) {
            l.n7 = q.value(4).toDouble();
            l.n8 = q.value(5).toDouble();
        }
    }
    TPickResult r;
    double rest = req.quantity;
    for (TPickedLot l : lots) {
        if (rest <= kLotEps)
            break;
        // Lots returned in full, or with more returned than shipped, are skipped. They can be
        // judged only now, because an older shipment may still have offset a newer return.
        if (l.quantity <= kLotEps)
            continue;
        Params p{{"a", req.article}, {"s", req.warehouse}};
        const QString where = LotCondition(QString(), l.batch, l.expiry, p);
        // Today's balance is only reported and does not limit the quantity, since goods are coming
        // back. It is 0 when the lot has no row.
        l.balance = db.scalar(QStringLiteral("SELECT OSTATOK FROM SCL_SROK WHERE ARTICUL = :a AND ID_SCLAD = :s AND ") + where,
                              p)
                        .toDouble();
        l.quantity = std::min(l.quantity, rest);
        rest -= l.quantity;
        r.rows << l;
    }
    r.shortage = rest > kLotEps;
    return r;
}

// KOLVO is the wanted quantity, except for strategy -2, where it is the marker's character code.
// S50p carries the counterparty, which only strategy -3 uses.
ProcResult pickProcedure(ProcContext &c)
{
    TPickRequest req;
    req.warehouse = c.param(QStringLiteral("ID_SCLAD")).toInt();
    req.article = c.param(QStringLiteral("ARTICUL")).toString();
    req.quantity = c.param(QStringLiteral("KOLVO")).toDouble();
    req.strategy = c.param(QStringLiteral("STRATEGY")).toInt();
    req.documentDate = DateOfValue(c.param(QStringLiteral("DateDoc")));
    req.counterparty = c.param(QStringLiteral("S50p")).toString();
    const TPickResult picked = PickLots(c.db(), req);
    mrl::db::ResultTable t;
    // The field names and the row values below are matched by position, so a column has to be
    // added or moved in both.
    t.fields = QStringList{"KOLVO", "PARTIA", "SROK", "OSTATOK", "N1",   "N2",   "N3",    "N4",
                           "N7",    "N8",     "N9",   "N10",     "S50P", "S75P", "S100P", "PPRIM"};
    for (const TPickedLot &l : picked.rows)
        t.rows.push_back({l.quantity, l.batch, l.expiry.isValid() ? QVariant(l.expiry) : QVariant(), l.balance, l.n1,
                          l.n2, l.n3, l.n4, l.n7, l.n8, l.n9, l.n10, l.s50p, l.s75p, l.s100p, l.note});
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    r.setOutput(QStringLiteral("MaloTovar"), picked.shortage);
    return r;
}

// Returns the lot note of the newest incoming movement up to the date, taking the first note that
// has text after a non-breaking space. The whole note is returned; when none qualifies the result
// set has no rows.
ProcResult lastCustomsNumber(ProcContext &c)
{
    const QDate until = DateOfValue(c.param(QStringLiteral("date_doc")));
    Query q(c.db(), QStringLiteral("SELECT S.PPRIM FROM SCL_MOVE M JOIN SCL_SROK S ON S.ARTICUL = M.NAME_PREDM"
                                   " AND S.ID_SCLAD = M.ID_SCLAD AND COALESCE(S.PARTIA, '') = COALESCE(M.PARTIA, '')"
                                   " AND (S.SROK = M.SROK OR (S.SROK IS NULL AND M.SROK IS NULL))"
                                   " WHERE M.NAME_PREDM = :a AND M.ID_SCLAD = :s AND M.TYPDOCM_PR = :in"
                                   " AND M.DATE_PREDM <= :d AND S.PPRIM IS NOT NULL"
                                   " ORDER BY M.DATE_PREDM DESC, M.RECNO DESC"));
    q.bindAll({{"a", c.param(QStringLiteral("articul")).toString()}, {"s", c.param(QStringLiteral("id_sclad")).toInt()},
               {"in", QStringLiteral("П")}, {"d", until.isValid() ? until : QDate(9999, 12, 31)}});
    q.exec();
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("PPRIM")};
    while (q.next()) {
        const QString note = q.value(0).toString();
        const int at = note.indexOf(kNbsp);
        // A note whose first non-breaking space is its last character has nothing after it and is
        // passed over for an older one.
        if (at >= 0 && at < note.size() - 1) {
            t.rows.push_back({note});
            break;
        }
    }
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

// Identifies one SCL_SROK row. The batch is expected in normalised form, because LotCondition
// recognises a missing batch only as an empty string.
struct LotKey {
    QString article;
    int warehouse = 0;
    QString batch;
    QDate expiry;
};

// The parameter names are passed in because procedures spell them differently. Throws when the
// batch is too long.
LotKey lotKeyOf(const ProcContext &c, const char *article, const char *warehouse, const char *party, const char *srok)
{
    LotKey k;
    k.article = c.param(QLatin1String(article)).toString();
    k.warehouse = c.param(QLatin1String(warehouse)).toInt();
    k.batch = CheckedBatch(c.param(QLatin1String(party)).toString());
    k.expiry = DateOfValue(c.param(QLatin1String(srok)));
    return k;
}

// Adds :a, :s and the lot's own parameters to the map; the condition is valid only with that map
// bound.
QString lotRowWhere(const LotKey &k, Params &params)
{
    params.insert(QStringLiteral("a"), k.article);
    params.insert(QStringLiteral("s"), k.warehouse);
    return QStringLiteral("ARTICUL = :a AND ID_SCLAD = :s AND ") + LotCondition(QString(), k.batch, k.expiry, params);
}

// Sets the given (non-NULL) values of Columns on the lot's row, made first when missing.
void writeLot(Database &db, const LotKey &k, const ProcContext &c, const QStringList &columns)
{
    Params where;
    const QString condition = lotRowWhere(k, where);
    // A new row gets NULL for a missing batch or expiry and zero balances, so that the UPDATE
    // below finds it by the same condition.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_SROK WHERE ") + condition, where).isValid())
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                               " VALUES (:a, :s, :p, :d, 0, 0)"),
                {{"a", k.article}, {"s", k.warehouse}, {"p", k.batch.isEmpty() ? QVariant() : QVariant(k.batch)},
                 {"d", k.expiry.isValid() ? QVariant(k.expiry) : QVariant()}});
    QStringList sets;
    Params params = where;
    // Each name serves both as the call parameter and as column text in the SQL, so the list must
    // come from code and not from the caller. The v_ prefix keeps the values apart from the
    // parameters of the condition.
    for (const QString &column : columns) {
        const QVariant v = c.param(column);
        // A parameter that is absent or NULL leaves the column as it was, so a value cannot be
        // cleared this way.
        if (!v.isValid() || v.isNull())
            continue;
        sets << QStringLiteral("%1 = :v_%1").arg(column);
        params.insert(QStringLiteral("v_") + column, v);
    }
    if (!sets.isEmpty())
        db.exec(QStringLiteral("UPDATE SCL_SROK SET %1 WHERE ").arg(sets.join(QStringLiteral(", "))) + condition, params);
}

ProcResult saveLot(ProcContext &c)
{
    const LotKey k = lotKeyOf(c, "articul", "id_sclad", "partia", "srok");
    ProcResult r;
    // Goods without batch and expiry have no lot row to save; result 1 tells the caller that
    // nothing was written.
    if (k.batch.isEmpty() && !k.expiry.isValid()) {
        r.returnValue = 1;
        return r;
    }
    writeLot(c.db(), k, c,
             {"N1", "N2", "N7", "N8", "N9", "N10", "PPRIM", "S50P", "S75P", "S100P"});
    return r;
}

// Looks for the price in three places, each tried only while the price is still NULL: the latest
// incoming movement up to the date inside the batch text, then N3 and N4 of the lot, then the
// article's row in SCL_ARTC. Both outputs are 0 when nothing is found.
ProcResult lotAccountingPrice(ProcContext &c)
{
    const TBatchAndDate party = SplitBatchDate(c.param(QStringLiteral("Party")).toString());
    LotKey k;
    k.article = c.param(QStringLiteral("Art")).toString();
    k.warehouse = c.param(QStringLiteral("id_Sclad")).toInt();
    k.batch = CheckedBatch(party.batch);
    k.expiry = DateOfValue(c.param(QStringLiteral("Srok")));
    QVariant price, valut;
    // Movements are consulted only when the batch text ends in a date after a non-breaking space,
    // as SplitBatchDate reads it; that date is the upper limit.
    if (party.date.isValid()) {
        Params p{{"a", k.article}, {"s", k.warehouse}, {"d", party.date}, {"in", QStringLiteral("П")}};
        const QString where = LotCondition(QStringLiteral("M."), k.batch, k.expiry, p);
        Query q(c.db(), QStringLiteral("SELECT M.CENA_PREDM, M.VALUT_CENA FROM SCL_MOVE M WHERE M.NAME_PREDM = :a"
                                       " AND M.ID_SCLAD = :s AND M.TYPDOCM_PR = :in AND M.DATE_PREDM <= :d AND ")
                            + where + QStringLiteral(" ORDER BY M.DATE_PREDM DESC, M.RECNO DESC"));
        q.bindAll(p);
        q.exec();
        if (q.next()) {
            price = q.value(0);
            valut = q.value(1);
        }
    }
    // Without a batch or an expiry there is no lot to ask, so the search goes straight on to the
    // article.
    if (price.isNull() && (!k.batch.isEmpty() || k.expiry.isValid())) {
        Params p;
        const QString where = lotRowWhere(k, p);
        Query q(c.db(), QStringLiteral("SELECT N3, N4 FROM SCL_SROK WHERE ") + where);
        q.bindAll(p);
        q.exec();
        if (q.next() && !q.value(0).isNull()) {
            price = q.value(0);
            valut = q.value(1);
        }
    }
    if (price.isNull()) {
        Query q(c.db(), QStringLiteral("SELECT UCHET_CENA, UCHET_VALT FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"));
        q.bindAll({{"a", k.article}, {"s", k.warehouse}});
        q.exec();
        if (q.next()) {
            price = q.value(0);
            valut = q.value(1);
        }
    }
    ProcResult r;
    r.setOutput(QStringLiteral("Uch_Price"), price.toDouble());
    r.setOutput(QStringLiteral("Uch_Valut"), valut.toDouble());
    return r;
}

// Updates the article's prices in the warehouse first, then the lot's when the call names one. A
// NULL price leaves its column unchanged in both places.
ProcResult setAccountingPrice(ProcContext &c)
{
    const QString article = c.param(QStringLiteral("art")).toString();
    const int warehouse = c.param(QStringLiteral("id_sclad")).toInt();
    const QVariant price = c.param(QStringLiteral("uch_price")), valut = c.param(QStringLiteral("uch_valut"));
    Params p{{"a", article}, {"s", warehouse}};
    QStringList sets;
    if (price.isValid() && !price.isNull()) {
        sets << QStringLiteral("UCHET_CENA = :p");
        p.insert(QStringLiteral("p"), price.toDouble());
    }
    if (valut.isValid() && !valut.isNull()) {
        sets << QStringLiteral("UCHET_VALT = :v");
        p.insert(QStringLiteral("v"), valut.toDouble());
    }
    // With neither price given the SET list would be empty and the statement invalid.
    if (!sets.isEmpty())
        c.db().exec(QStringLiteral("UPDATE SCL_ARTC SET %1 WHERE COD_ARTIC = :a AND ID_SCLAD = :s")
                        .arg(sets.join(QStringLiteral(", "))),
                    p);
    // The batch may arrive with a date appended; only the batch part identifies the lot and the
    // date is not used here.
    const TBatchAndDate party = SplitBatchDate(c.param(QStringLiteral("party")).toString());
    LotKey k;
    k.article = article;
    k.warehouse = warehouse;
    k.batch = CheckedBatch(party.batch);
    k.expiry = DateOfValue(c.param(QStringLiteral("srok")));
    if (!k.batch.isEmpty() || k.expiry.isValid()) {
        // The lot keeps the same prices under the names its row uses.
        Params lotParams = c.params();
        // writeLot reads its values by column name, so the prices are put under N3 and N4 in a
        // copy of the parameters. The lot row is created when missing, even if both prices are
        // NULL.
        lotParams.insert(QStringLiteral("N3"), price);
        lotParams.insert(QStringLiteral("N4"), valut);
        ProcContext lotContext(c.db(), c.name(), lotParams);
        writeLot(c.db(), k, lotContext, {"N3", "N4"});
    }
    ProcResult r;
    r.resultSets.push_back({});
    return r;
}

} // namespace

bool IsNoBatch(const QString &batch)
{
    const QString t = batch.trimmed();
    return t.isEmpty() || t == QString(kNbsp);
}

// Only the spellings of no batch are changed, to an empty string. Any other batch is returned as
// it is, with its outer spaces.
QString NormalBatch(const QString &batch)
{
    return IsNoBatch(batch) ? QString() : batch;
}

// The length is checked after normalising, so a long run of blanks passes as no batch instead of
// raising the error.
QString CheckedBatch(const QString &batch)
{
    const QString b = NormalBatch(batch);
    if (b.size() > MaxBatchLength)
        throw mrl::Error(QStringLiteral("Длина партии <= 20 символов!"));
    return b;
}

// The prefix is a table alias with its dot, or empty. For "M.", batch A12 and no expiry the result
// tests M.PARTIA = :lot and M.SROK IS NULL. The parameter names are fixed, so two conditions in
// one statement can only describe the same lot.
QString LotCondition(const QString &prefix, const QString &batch, const QDate &expiry, Params &params)
{
    QString sql;
    // Stored rows may hold no batch as NULL, as an empty string or as a non-breaking space, and
    // all three must match.
    if (batch.isEmpty()) {
        sql = QStringLiteral("(%1PARTIA IS NULL OR %1PARTIA = '' OR %1PARTIA = :nbsp)").arg(prefix);
        params.insert(QStringLiteral("nbsp"), QString(kNbsp));
    } else {
        sql = QStringLiteral("(%1PARTIA IS NOT NULL AND %1PARTIA = :lot)").arg(prefix);
        params.insert(QStringLiteral("lot"), batch);
    }
    if (expiry.isValid()) {
        // The day, whether the expiry was stored as a date or as its midnight.
        sql += QStringLiteral(" AND (%1SROK IS NOT NULL AND %1SROK >= :srok AND %1SROK < :srok_next)").arg(prefix);
        params.insert(QStringLiteral("srok"), expiry);
        params.insert(QStringLiteral("srok_next"), expiry.addDays(1));
    } else
        sql += QStringLiteral(" AND %1SROK IS NULL").arg(prefix);
    return sql;
}

// Splits a batch that ends in a non-breaking space and a date: A12, that space and 05.03.2024 give
// batch A12 and 5 March 2024. If the tail is not such a date, the whole text is the batch and the
// date stays invalid.
TBatchAndDate SplitBatchDate(const QString &text)
{
    TBatchAndDate r;
    // The last separator is used so that a batch containing non-breaking spaces of its own is kept
    // whole.
    const int at = text.lastIndexOf(kNbsp);
    if (at >= 0) {
        const QDate d = QDate::fromString(text.mid(at + 1).trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            r.batch = NormalBatch(text.left(at));
            r.date = d;
            return r;
        }
    }
    r.batch = NormalBatch(text);
    return r;
}

// Positive strategies share one path: load the lots, sort them by the chosen order and take until
// the quantity is met. The negative ones use their own queries and return from the switch.
TPickResult PickLots(Database db, const TPickRequest &req)
{
    using Order = std::function<bool(const TPickedLot &, const TPickedLot &)>;
    Order order;
    switch (req.strategy) {
    case -1:
        return req.quantity > kLotEps ? pickByWarehouses(db, req) : TPickResult{};
    // No quantity check here, since the quantity is a character code for this strategy.
    case -2:
        return pickByMarker(db, req);
    case -3:
        return req.quantity > kLotEps ? pickReturned(db, req) : TPickResult{};
    case 1:
    case 7:
        order = [](const TPickedLot &a, const TPickedLot &b) { return byExpiry(a, b, true); };
        break;
    case 2:
    case 9:
        order = [](const TPickedLot &a, const TPickedLot &b) { return byExpiry(a, b, false); };
        break;
    case 3:
        order = [](const TPickedLot &a, const TPickedLot &b) { return byBalance(a, b, true); };
        break;
    case 4:
        order = [](const TPickedLot &a, const TPickedLot &b) { return byBalance(a, b, false); };
        break;
    // No order is set, as takeWholePacks does its own sorting; this strategy must therefore return
    // before the common sort, which would call an empty function.
    case 5:
        break;
    case 6:
        order = [](const TPickedLot &a, const TPickedLot &b) {
            return a.batch != b.batch ? a.batch < b.batch : byExpiry(a, b, false);
        };
        break;
    case 8:
        order = byCurrencyPrice;
        break;
    default:
        throw mrl::Error(QStringLiteral("Неизвестная стратегия подбора партий: %1").arg(req.strategy));
    }
    // Tested after the switch, so an unknown strategy raises its error even with a zero quantity.
    if (req.quantity <= kLotEps)
        return {};
    QList<TPickedLot> lots = lotsWithBalance(db, req);
    if (req.strategy == 5)
        return takeWholePacks(db, req, lots);
    // Removes lots that expired before the document's day. A lot expiring on that very day stays,
    // and so does one without an expiry.
    if (req.strategy == 7 && req.documentDate.isValid())
        lots.removeIf([&](const TPickedLot &l) { return l.expiry.isValid() && l.expiry < req.documentDate; });
    std::sort(lots.begin(), lots.end(), order);
    // Prefers one lot that covers the whole quantity, the earliest to expire among those. With 3,
    // 10 and 20 in expiry order, 8 comes entirely from the second lot; 25 fits in none, so it is
    // taken as 3, 10 and 12.
    if (req.strategy == 9) {
        const auto whole = std::find_if(lots.cbegin(), lots.cend(),
                                        [&](const TPickedLot &l) { return l.balance + kLotEps >= req.quantity; });
        if (whole != lots.cend())
            return takeInOrder({*whole}, req.quantity);
    }
    return takeInOrder(lots, req.quantity);
}

// The fixed list of columns setLotField may write. That procedure treats names beginning with N as
// numbers and the rest as text, so a new entry has to follow the same naming.
const QStringList &ChangeableLotColumns()
{
    static const QStringList columns = {QStringLiteral("N1"),  QStringLiteral("N2"),   QStringLiteral("N7"),
                                        QStringLiteral("N8"),  QStringLiteral("N9"),   QStringLiteral("N10"),
                                        QStringLiteral("S50P"), QStringLiteral("S75P"), QStringLiteral("S100P")};
    return columns;
}

namespace {

// One column of a lot set to a typed value, with the right to correct goods.
ProcResult setLotField(ProcContext &c)
{
    Database &db = c.db();
    const QString column = c.param(QStringLiteral("column")).toString();
    // Case and outer spaces in the requested name are ignored, so " n7 " finds N7.
    const qsizetype index = ChangeableLotColumns().indexOf(column.trimmed().toUpper());
    if (index < 0)
        throw mrl::Error(QStringLiteral("Поле %1 партии не изменяется").arg(column));
    RequireConnectionLoginRight(db, QStringLiteral("CorrTovar"));
    // The name as it stands in the fixed list, never the caller's text.
    const QString name = ChangeableLotColumns().at(index);
    const QString value = c.param(QStringLiteral("value")).toString();
    QVariant v;
    if (name.startsWith(QLatin1Char('N'))) {
        const QString t = value.trimmed();
        bool ok = true;
        // A decimal comma is accepted, so "12,5" becomes 12.5. Empty text gives a NULL typed as a
        // double, which clears the column.
        v = t.isEmpty() ? QVariant(QMetaType(QMetaType::Double))
                        : QVariant(QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok));
        // The parser also accepts texts such as "inf" and "nan", which must not reach the column.
        if (!ok || (!t.isEmpty() && !std::isfinite(v.toDouble())))
            throw mrl::Error(QStringLiteral("Неправильный формат числа!"));
    } else {
        v = value.left(50);
    }
    // Used on both sides of the comparison below for no expiry, because NULL = NULL is not true in
    // SQL.
    const QDate noDate(1753, 1, 1);
    const QDate expiry = c.param(QStringLiteral("srok")).toDate();
    ProcResult out;
    // Returns the number of rows changed; 0 means that no lot matched.
    out.setOutput(QStringLiteral("rows"),
                  db.exec(QStringLiteral("UPDATE SCL_SROK SET %1 = :v WHERE ARTICUL = :article AND ID_SCLAD = :sclad"
                                         " AND COALESCE(PARTIA, '') = :lot AND COALESCE(SROK, :nodate) = :srok")
                              .arg(name),
                          {{"v", v},
                           {"article", c.param(QStringLiteral("articul")).toString()},
                           {"sclad", c.param(QStringLiteral("id_sclad")).toInt()},
                           {"lot", c.param(QStringLiteral("partia")).toString()},
                           {"nodate", noDate},
                           {"srok", expiry.isValid() ? expiry : noDate}}));
    return out;
}

// A longer note is refused with an error and not cut.
constexpr int kLotNoteMax = 254;

struct NamedLot {
    QString batch;
    QDate expiry;
    QString where; // on SCL_SROK
};

// The lot a map names (@articul, @id_sclad, @partia, @srok) as a condition
// on SCL_SROK; the parameters go into Params.
NamedLot namedLot(const QVariantMap &m, Params &params)
{
    // Serves both a single call and the items of a list, so each is checked alike.
    NamedLot lot;
    lot.expiry = OptionalDateOfValue(m.value(QStringLiteral("srok")), QStringLiteral("Неверный срок годности партии:"));
    lot.batch = NormalBatch(m.value(QStringLiteral("partia")).toString());
    bool ok = false;
    params.insert(QStringLiteral("a"), m.value(QStringLiteral("articul")).toString());
    // The conversion flag is needed because a missing or non-numeric warehouse would otherwise
    // silently become 0.
    params.insert(QStringLiteral("s"), m.value(QStringLiteral("id_sclad")).toInt(&ok));
    if (!ok)
        throw mrl::Error(QStringLiteral("Неверный склад партии: «%1»").arg(m.value(QStringLiteral("id_sclad")).toString()));
    lot.where = QStringLiteral("ARTICUL = :a AND ID_SCLAD = :s AND ") + LotCondition(QString(), lot.batch, lot.expiry, params);
    return lot;
}

// Gives the call's own parameters the shape of a list item, so that namedLot can read either.
QVariantMap callLot(ProcContext &c)
{
    QVariantMap m;
    for (const char *name : {"articul", "id_sclad", "partia", "srok"})
        m.insert(QLatin1String(name), c.param(QLatin1String(name)));
    return m;
}

// The lot's note, with the right to correct receipts.
ProcResult setLotNote(ProcContext &c)
{
    Database &db = c.db();
    const QString note = c.param(QStringLiteral("pprim")).toString();
    if (note.size() > kLotNoteMax)
        throw mrl::Error(QStringLiteral("Примечание партии не более %1 символов!").arg(kLotNoteMax));
    if (!ConnectionLoginAllows(db, QStringLiteral("CORR_PRNAKL")))
        throw mrl::Error(QStringLiteral("Коррекция запрещена"));
    // The note is bound first and namedLot adds the lot's parameters to the same map. Unlike
    // writeLot, this does not create a missing lot; the row count is then 0.
    Params p{{"pprim", note}};
    const QString where = namedLot(callLot(c), p).where;
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), db.exec(QStringLiteral("UPDATE SCL_SROK SET PPRIM = :pprim WHERE ") + where, p));
    return out;
}

// The listed lots that stand empty now, and with @only_unmoved only those
// no line moved.
ProcResult removeEmptyLots(ProcContext &c)
{
    Database &db = c.db();
    const bool onlyUnmoved = c.param(QStringLiteral("only_unmoved")).toBool();
    // The two modes need different rights, checked before any row is deleted.
    RequireConnectionLoginRight(db, onlyUnmoved ? QStringLiteral("DELNOMOVEPART") : QStringLiteral("DELMOVEPART"));
    int removed = 0;
    for (const QVariant &item : c.param(QStringLiteral("lots")).toList()) {
        Params p;
        const NamedLot lot = namedLot(item.toMap(), p);
        // Both balances are tested inside the DELETE itself, so a lot that has received goods
        // since the list was made is kept and simply not counted.
        QString sql = QStringLiteral("DELETE FROM SCL_SROK WHERE ") + lot.where +
                      QStringLiteral(" AND OSTATOK = 0 AND OSTATOK_NEWPERIOD = 0");
        // The subquery compares with the row being deleted and reuses the same lot parameters,
        // which get the same values again. A single matching movement in SCL_MOVE keeps the lot.
        if (onlyUnmoved)
            sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM SCL_MOVE M WHERE M.NAME_PREDM = SCL_SROK.ARTICUL"
                                  " AND M.ID_SCLAD = SCL_SROK.ID_SCLAD AND ") +
                   LotCondition(QStringLiteral("M."), lot.batch, lot.expiry, p) + QLatin1Char(')');
        removed += db.exec(sql, p);
    }
    ProcResult out;
    out.setOutput(QStringLiteral("rows"), removed);
    return out;
}

} // namespace

// The handlers have internal linkage, so other code reaches them only through the names registered
// here.
void RegisterBatchProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("A_POTBOR_PARTIA"), &pickProcedure);
    registry.registerProcedure(QStringLiteral("I_LAST_GTD"), &lastCustomsNumber);
    registry.registerProcedure(QStringLiteral("I_SAVE_PARTY"), &saveLot);
    registry.registerProcedure(QStringLiteral("I_GET_PARTY_UC"), &lotAccountingPrice);
    registry.registerProcedure(QStringLiteral("I_SET_UCH_PRICE"), &setAccountingPrice);
    registry.registerProcedure(QStringLiteral("I_SET_LOT_FIELD"), &setLotField);
    registry.registerProcedure(QStringLiteral("I_SET_LOT_NOTE"), &setLotNote);
    registry.registerProcedure(QStringLiteral("I_REMOVE_EMPTY_LOTS"), &removeEmptyLots);
}

} // namespace srv
