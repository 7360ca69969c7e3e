/*
 * Writes the order lines (scm_order_invoice) and offer lines (scm_offer_invoice) of a parcel and
 * moves quantity in and out of scm_bo_accepted. The line functions turn a key into named
 * parameters, pair them with a fixed WHERE text and run through TWaybillStatements, which keeps
 * one prepared query per SQL text. Accepted quantities go through TAcceptedRows, which reads the
 * rows once, works out each movement in memory and writes it to the table straight away. Nothing
 * here begins or commits a transaction, so the caller's one has to span the reads and the writes.
 */
#include "server/orders/WaybillTableCommands.h"

#include "server/ParamDates.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace srv {

namespace {

using mrl::db::Database;
using mrl::db::Params;

// The names bound here must match the placeholders of kAcceptedRow.
Params acceptedParams(const TAcceptedKey &k)
{
    return {{"p", k.product}, {"s", k.order}, {"b", k.offer}, {"d", WaybillDay(k.date)}};
}

const char kAcceptedRow[] = "boa_pr_id = :p AND boa_suo_id = :s AND boa_bof_id = :b AND boa_soa_deliverydate = :d";

Params orderParams(const TOrderLineKey &k)
{
    return {{"p", k.product}, {"s", k.order}, {"d", WaybillDay(k.date)}, {"i", k.invoice}, {"w", k.parcel}};
}

// The line's product is matched twice, as sdi_pr_id and as sdi_sdp_pr_id, so one :p serves both
// columns.
const char kOrderRow[] = "sdi_pr_id = :p AND sdi_suo_id = :s AND sdi_soa_deliverydate = :d AND sdi_sde_id = :i"
                         " AND sdi_swb_id = :w AND sdi_sdp_pr_id = :p";

// An offer line is its order line's key plus the offer, so the order line's parameters are reused
// and only :b is added.
Params offerParams(const TOfferLineKey &k)
{
    Params p = orderParams(k.line);
    p.insert(QStringLiteral("b"), k.offer);
    return p;
}

const char kOfferRow[] = "soi_pr_id = :p AND soi_swb_id = :w AND soi_sde_id = :i AND soi_bof_id = :b AND soi_suo_id = :s"
                         " AND soi_soa_deliverydate = :d AND soi_sdp_pr_id = :p";

} // namespace

TWaybillStatements::~TWaybillStatements() = default;

// The SQL text is the cache key, so callers bind values rather than write them into the text;
// otherwise each value would prepare another query. The returned query is shared by later calls
// with the same text.
mrl::db::Query &TWaybillStatements::prepared(const QString &sql)
{
    auto it = m_queries.find(sql);
    if (it == m_queries.end())
        it = m_queries.emplace(sql, std::make_unique<mrl::db::Query>(m_db, sql)).first;
    return *it->second;
}

int TWaybillStatements::exec(const QString &sql, const QVariantMap &params)
{
    mrl::db::Query &q = prepared(sql);
    q.bindAll(params);
    q.exec();
    return q.numRowsAffected();
}

// Gives the first column of the first row, or an invalid QVariant when no row matches, so a caller
// can tell a missing line from an amount of 0.
QVariant TWaybillStatements::scalar(const QString &sql, const QVariantMap &params)
{
    mrl::db::Query &q = prepared(sql);
    q.bindAll(params);
    q.exec();
    const QVariant v = q.next() ? q.value(0) : QVariant();
    // The query stays in the cache, so its result set is closed here instead of being left open
    // until the next use.
    q.finish();
    return v;
}

// Day columns are bound as a date with time 00:00, and the equality tests on them rely on every
// writer using this same form.
QVariant WaybillDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

// Reads the product's rows for this one movement; for many movements a shared TAcceptedRows saves
// the repeated reads.
void BoAcceptedIncrease(Database &db, const TAcceptedKey &key, qint64 units)
{
    if (units == 0)
        return;
    TAcceptedRows(db, {{key.product, key.offer}}).giveBack(key, units);
}

void BoAcceptedDecrease(Database &db, const TAcceptedKey &key, qint64 units, qint64 order)
{
    if (units <= 0)
        return;
    TAcceptedRows(db, {{key.product, key.offer}}).take(key, units, order);
}

// The three writes are prepared once per TAcceptedRows and rebound for each row touched.
struct TAcceptedRows::Statements {
    explicit Statements(Database &db)
        : update(db, QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = :a WHERE ") + QLatin1String(kAcceptedRow)),
          remove(db, QStringLiteral("DELETE FROM scm_bo_accepted WHERE ") + QLatin1String(kAcceptedRow)),
          insert(db, QStringLiteral("INSERT INTO scm_bo_accepted (boa_pr_id, boa_suo_id, boa_bof_id, boa_soa_deliverydate, boa_amount)"
                                    " VALUES (:p, :s, :b, :d, :a)"))
    {
    }
    mrl::db::Query update, remove, insert;
};

TAcceptedRows::TAcceptedRows(Database &db, const std::set<std::pair<qint64, qint64>> &productOffers)
    : m_db(db), m_statements(std::make_unique<Statements>(db))
{
    // The set is sorted by product first, so equal products are adjacent and comparing with the
    // last one is enough: {(5,1), (5,2), (7,1)} gives 5, 7.
    std::vector<qint64> products;
    for (const auto &[product, offer] : productOffers)
        if (products.empty() || products.back() != product)
            products.push_back(product);
    read(products, productOffers);
}

void TAcceptedRows::read(const std::vector<qint64> &products, const std::set<std::pair<qint64, qint64>> &keys)
{
    // A chunk of products at a time, the rows of the requests picked out here.
    constexpr size_t kChunk = 500;
    // 1200 products take three queries, of 500, 500 and 200, each numbering its placeholders from
    // :p0.
    for (size_t from = 0; from < products.size(); from += kChunk) {
        QStringList names;
        Params p;
        for (size_t i = from; i < std::min(products.size(), from + kChunk); ++i) {
            names << QStringLiteral(":p%1").arg(i - from);
            p.insert(QStringLiteral("p%1").arg(i - from), products[i]);
        }
        mrl::db::Query q(m_db);
        // The fixed sort order, together with the dialect's FOR UPDATE suffix, makes concurrent
        // saves lock rows in the same sequence. The filter is by product alone, so rows of the
        // product's other offers are selected too.
        q.exec(QStringLiteral("SELECT boa_pr_id, boa_bof_id, boa_suo_id, boa_soa_deliverydate, boa_amount FROM scm_bo_accepted"
                              " WHERE boa_pr_id IN (%1) ORDER BY boa_pr_id, boa_bof_id, boa_suo_id, boa_soa_deliverydate")
                       .arg(names.join(QStringLiteral(", ")))
                   + m_db.dialect().forUpdate(),
               p);
        while (q.next()) {
            const std::pair<qint64, qint64> key{q.value(0).toLongLong(), q.value(1).toLongLong()};
            // A pair read earlier is skipped, since its rows in memory already carry this object's
            // changes and would otherwise be added twice.
            if (keys.count(key) && !m_read.count(key))
                m_rows[key].push_back({q.value(2).toLongLong(), DateOfValue(q.value(3)), q.value(4).toLongLong()});
        }
    }
    // Marked only after all chunks, because the test above would drop rows of a pair marked
    // sooner. Pairs without rows are marked too, so they are not queried again.
    m_read.insert(keys.begin(), keys.end());
}

// Pairs not named in the constructor are read on first use, which takes their locks later than the
// others.
std::vector<TAcceptedRows::Row> &TAcceptedRows::rowsOf(const std::pair<qint64, qint64> &key)
{
    if (!m_read.count(key))
        read({key.first}, {key});
    return m_rows[key];
}

TAcceptedRows::~TAcceptedRows() = default;

// Takes units from the rows of one product and offer, whatever their order and date. The order
// argument serves only the refusal message.
void TAcceptedRows::take(const TAcceptedKey &key, qint64 units, qint64 order)
{
    if (units <= 0)
        return;
    std::vector<Row> &rows = rowsOf({key.product, key.offer});
    // The row of the line's own order and date first, then the others.
    std::stable_partition(rows.begin(), rows.end(), [&](const Row &r) { return r.order == key.order && r.date == key.date; });
    qint64 held = 0;
    for (const Row &r : rows)
        held += r.amount;
    // The total is checked before the first write, so a refusal leaves table and memory as they
    // were. It also guarantees that the loop below never runs out of rows.
    if (held < units)
        throw mrl::Error(QStringLiteral("Заказ %1 уже распределен по посылкам").arg(order));
    qint64 rest = units;
    while (rest > 0) {
        Row &r = rows.front();
        const Params p{{"p", key.product}, {"s", r.order}, {"b", key.offer}, {"d", WaybillDay(r.date)}};
        // Example: rows of 30 and 50, take 60. The first is deleted, leaving 30 to take, and the
        // second is updated to 20. A row used up exactly is deleted, not kept at 0.
        if (r.amount <= rest) {
            rest -= r.amount;
            m_statements->remove.bindAll(p);
            m_statements->remove.exec();
            rows.erase(rows.begin());
        } else {
            r.amount -= rest;
            rest = 0;
            Params less = p;
            less.insert(QStringLiteral("a"), r.amount);
            m_statements->update.bindAll(less);
            m_statements->update.exec();
        }
    }
}

// The quantity goes to the row of the key's own order and date, even if take drew it from others.
// With A 30 and B 50, taking 60 for A leaves B 20; giving 60 back for A makes A 60, B 20, so the
// total of 80 is restored but not the split.
void TAcceptedRows::giveBack(const TAcceptedKey &key, qint64 units)
{
    if (units == 0)
        return;
    std::vector<Row> &rows = rowsOf({key.product, key.offer});
    Params p{{"p", key.product}, {"s", key.order}, {"b", key.offer}, {"d", WaybillDay(key.date)}};
    for (Row &r : rows)
        if (r.order == key.order && r.date == key.date) {
            r.amount += units;
            p.insert(QStringLiteral("a"), r.amount);
            m_statements->update.bindAll(p);
            m_statements->update.exec();
            return;
        }
    // No row for this order and date is left, for instance because take used it up, so it is
    // created again and also added in memory for later takes.
    p.insert(QStringLiteral("a"), units);
    m_statements->insert.bindAll(p);
    m_statements->insert.exec();
    rows.push_back({key.order, key.date, units});
}

// Deletes straight in the table, so a TAcceptedRows that has already read the row still counts it.
void BoAcceptedDelete(Database &db, const TAcceptedKey &key)
{
    db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE ") + QLatin1String(kAcceptedRow), acceptedParams(key));
}

// The amount is stored in both sdi_amount and sdi_sdp_amount; the update below keeps the two
// equal.
void OrderInvoiceInsert(TWaybillStatements &st, const TOrderLineKey &key, qint64 units)
{
    Params p = orderParams(key);
    p.insert(QStringLiteral("a"), units);
    st.exec(QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id,"
                           " sdi_amount, sdi_sdp_pr_id, sdi_sdp_amount) VALUES (:p, :s, :d, :i, :w, :a, :p, :a)"),
            p);
}

void OrderInvoiceUpdate(TWaybillStatements &st, const TOrderLineKey &key, qint64 units)
{
    Params p = orderParams(key);
    p.insert(QStringLiteral("a"), units);
    st.exec(QStringLiteral("UPDATE scm_order_invoice SET sdi_amount = :a, sdi_sdp_amount = :a WHERE ") + QLatin1String(kOrderRow), p);
}

void OrderInvoiceDelete(TWaybillStatements &st, const TOrderLineKey &key)
{
    st.exec(QStringLiteral("DELETE FROM scm_order_invoice WHERE ") + QLatin1String(kOrderRow), orderParams(key));
}

// Invalid when the order line does not exist.
QVariant OrderInvoiceAmount(TWaybillStatements &st, const TOrderLineKey &key)
{
    return st.scalar(QStringLiteral("SELECT sdi_amount FROM scm_order_invoice WHERE ") + QLatin1String(kOrderRow), orderParams(key));
}

void OfferInvoiceInsert(TWaybillStatements &st, const TOfferLineKey &key, qint64 units)
{
    Params p = offerParams(key);
    p.insert(QStringLiteral("a"), units);
    st.exec(QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_amount, soi_suo_id,"
                           " soi_soa_deliverydate, soi_sdp_pr_id, soi_sdp_amount) VALUES (:p, :w, :i, :b, :a, :s, :d, :p, :a)"),
            p);
}

// Changes the amount only. A line that moves to another offer, date or invoice has a different key
// and needs a delete and an insert.
void OfferInvoiceUpdate(TWaybillStatements &st, const TOfferLineKey &key, qint64 units)
{
    Params p = offerParams(key);
    p.insert(QStringLiteral("a"), units);
    st.exec(QStringLiteral("UPDATE scm_offer_invoice SET soi_amount = :a, soi_sdp_amount = :a WHERE ") + QLatin1String(kOfferRow), p);
}

// Removes the line alone; returning its quantity to scm_bo_accepted is a separate giveBack call.
void OfferInvoiceDelete(TWaybillStatements &st, const TOfferLineKey &key)
{
    st.exec(QStringLiteral("DELETE FROM scm_offer_invoice WHERE ") + QLatin1String(kOfferRow), offerParams(key));
}

QVariant OfferInvoiceAmount(TWaybillStatements &st, const TOfferLineKey &key)
{
    return st.scalar(QStringLiteral("SELECT soi_amount FROM scm_offer_invoice WHERE ") + QLatin1String(kOfferRow), offerParams(key));
}

} // namespace srv
