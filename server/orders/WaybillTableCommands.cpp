#include "server/orders/WaybillTableCommands.h"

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

Params acceptedParams(const TAcceptedKey &k)
{
    return {{"p", k.product}, {"s", k.order}, {"b", k.offer}, {"d", WaybillDay(k.date)}};
}

const char kAcceptedRow[] = "boa_pr_id = :p AND boa_suo_id = :s AND boa_bof_id = :b AND boa_soa_deliverydate = :d";

Params orderParams(const TOrderLineKey &k)
{
    return {{"p", k.product}, {"s", k.order}, {"d", WaybillDay(k.date)}, {"i", k.invoice}, {"w", k.parcel}};
}

const char kOrderRow[] = "sdi_pr_id = :p AND sdi_suo_id = :s AND sdi_soa_deliverydate = :d AND sdi_sde_id = :i"
                         " AND sdi_swb_id = :w AND sdi_sdp_pr_id = :p";

Params offerParams(const TOfferLineKey &k)
{
    Params p = orderParams(k.line);
    p.insert(QStringLiteral("b"), k.offer);
    return p;
}

const char kOfferRow[] = "soi_pr_id = :p AND soi_swb_id = :w AND soi_sde_id = :i AND soi_bof_id = :b AND soi_suo_id = :s"
                         " AND soi_soa_deliverydate = :d AND soi_sdp_pr_id = :p";

} // namespace

QVariant WaybillDay(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

void BoAcceptedIncrease(Database &db, const TAcceptedKey &key, qint64 units)
{
    if (units == 0)
        return;
    Params p = acceptedParams(key);
    p.insert(QStringLiteral("a"), units);
    if (db.exec(QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = boa_amount + :a WHERE ") + QLatin1String(kAcceptedRow), p) == 0)
        db.exec(QStringLiteral("INSERT INTO scm_bo_accepted (boa_pr_id, boa_suo_id, boa_bof_id, boa_soa_deliverydate, boa_amount)"
                               " VALUES (:p, :s, :b, :d, :a)"),
                p);
}

void BoAcceptedDecrease(Database &db, const TAcceptedKey &key, qint64 units, qint64 order)
{
    if (units <= 0)
        return;
    struct Row {
        qint64 order;
        QVariant date;
        qint64 amount;
        bool exact;
    };
    std::vector<Row> rows;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT boa_suo_id, boa_soa_deliverydate, boa_amount FROM scm_bo_accepted"
                          " WHERE boa_pr_id = :p AND boa_bof_id = :b ORDER BY boa_suo_id, boa_soa_deliverydate")
               + db.dialect().forUpdate(),
           {{"p", key.product}, {"b", key.offer}});
    while (q.next()) {
        const qint64 rowOrder = q.value(0).toLongLong();
        const QDate day = q.value(1).toDateTime().date();
        rows.push_back({rowOrder, q.value(1), q.value(2).toLongLong(), rowOrder == key.order && day == key.date});
    }
    q.finish();
    std::stable_partition(rows.begin(), rows.end(), [](const Row &r) { return r.exact; });
    qint64 held = 0;
    for (const Row &r : rows)
        held += r.amount;
    if (held < units)
        throw mrl::Error(QStringLiteral("Заказ %1 уже распределен по посылкам").arg(order));
    qint64 rest = units;
    for (const Row &r : rows) {
        if (rest == 0)
            break;
        const Params p{{"p", key.product}, {"s", r.order}, {"b", key.offer}, {"d", r.date}};
        if (r.amount <= rest) {
            rest -= r.amount;
            db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE ") + QLatin1String(kAcceptedRow), p);
        } else {
            Params less = p;
            less.insert(QStringLiteral("a"), r.amount - rest);
            rest = 0;
            db.exec(QStringLiteral("UPDATE scm_bo_accepted SET boa_amount = :a WHERE ") + QLatin1String(kAcceptedRow), less);
        }
    }
}

void BoAcceptedDelete(Database &db, const TAcceptedKey &key)
{
    db.exec(QStringLiteral("DELETE FROM scm_bo_accepted WHERE ") + QLatin1String(kAcceptedRow), acceptedParams(key));
}

void OrderInvoiceInsert(Database &db, const TOrderLineKey &key, qint64 units)
{
    Params p = orderParams(key);
    p.insert(QStringLiteral("a"), units);
    db.exec(QStringLiteral("INSERT INTO scm_order_invoice (sdi_pr_id, sdi_suo_id, sdi_soa_deliverydate, sdi_sde_id, sdi_swb_id,"
                           " sdi_amount, sdi_sdp_pr_id, sdi_sdp_amount) VALUES (:p, :s, :d, :i, :w, :a, :p, :a)"),
            p);
}

void OrderInvoiceUpdate(Database &db, const TOrderLineKey &key, qint64 units)
{
    Params p = orderParams(key);
    p.insert(QStringLiteral("a"), units);
    db.exec(QStringLiteral("UPDATE scm_order_invoice SET sdi_amount = :a, sdi_sdp_amount = :a WHERE ") + QLatin1String(kOrderRow), p);
}

void OrderInvoiceDelete(Database &db, const TOrderLineKey &key)
{
    db.exec(QStringLiteral("DELETE FROM scm_order_invoice WHERE ") + QLatin1String(kOrderRow), orderParams(key));
}

QVariant OrderInvoiceAmount(Database &db, const TOrderLineKey &key)
{
    return db.scalar(QStringLiteral("SELECT sdi_amount FROM scm_order_invoice WHERE ") + QLatin1String(kOrderRow), orderParams(key));
}

void OfferInvoiceInsert(Database &db, const TOfferLineKey &key, qint64 units)
{
    Params p = offerParams(key);
    p.insert(QStringLiteral("a"), units);
    db.exec(QStringLiteral("INSERT INTO scm_offer_invoice (soi_pr_id, soi_swb_id, soi_sde_id, soi_bof_id, soi_amount, soi_suo_id,"
                           " soi_soa_deliverydate, soi_sdp_pr_id, soi_sdp_amount) VALUES (:p, :w, :i, :b, :a, :s, :d, :p, :a)"),
            p);
}

void OfferInvoiceUpdate(Database &db, const TOfferLineKey &key, qint64 units)
{
    Params p = offerParams(key);
    p.insert(QStringLiteral("a"), units);
    db.exec(QStringLiteral("UPDATE scm_offer_invoice SET soi_amount = :a, soi_sdp_amount = :a WHERE ") + QLatin1String(kOfferRow), p);
}

void OfferInvoiceDelete(Database &db, const TOfferLineKey &key)
{
    db.exec(QStringLiteral("DELETE FROM scm_offer_invoice WHERE ") + QLatin1String(kOfferRow), offerParams(key));
}

QVariant OfferInvoiceAmount(Database &db, const TOfferLineKey &key)
{
    return db.scalar(QStringLiteral("SELECT soi_amount FROM scm_offer_invoice WHERE ") + QLatin1String(kOfferRow), offerParams(key));
}

} // namespace srv
