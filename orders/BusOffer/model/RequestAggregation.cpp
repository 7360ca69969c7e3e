/*
 * Sums the open quantities of approved requests per product, picks a supplier for each and
 * prepares supplier orders in memory. The steps have a fixed order: LoadAcceptedRequests fills
 * products and request lines and proposes supplier lines, the caller may edit those, Distribute
 * spreads them over the request lines, and SaveOrders sends what Distribute left in m_orders. An
 * edit to the supplier lines therefore reaches the save only after another Distribute.
 */
#include "orders/BusOffer/model/RequestAggregation.h"

#include "orders/BusOffer/model/OfferDocument.h"

#include "platform/db/CurrencyQuote.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace orders {

using mrl::Fixed4;

namespace {

constexpr int kRequestsTextLength = 255;

// Serves as the rate of the rouble itself, both for prices without a currency and as the target of
// conversions.
const Fixed4 kOne = Fixed4::fromUnits(Fixed4::Scale);

} // namespace

TdmAggSupplierOrder::TdmAggSupplierOrder(mrl::db::Database db, QDate today) : m_db(std::move(db)), m_today(today) {}

bool TdmAggSupplierOrder::LoadAcceptedRequests(const QList<TOfferRow> &rows)
{
    // The order of the rows becomes the order of m_requestLines, and so decides which request
    // Distribute serves first.
    for (const TOfferRow &r : rows)
        if (r.accepted)
            LoadRequest(r.id, r.urgencyId, r.urgency);
    ChooseCheapestSuppliers();
    return !m_products.isEmpty();
}

// The request's lines with what is still open of them (neither ordered,
// confirmed nor shipped), the products summed.
void TdmAggSupplierOrder::LoadRequest(qint64 request, std::optional<qint64> urgencyId, const QString &urgencyName)
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT d.bpd_pr_id, d.bpd_amount - COALESCE(s.amount, 0), p.pr_articul, p.pr_name"
                          " FROM scm_bp_delivery d JOIN crm_product p ON p.pr_id = d.bpd_pr_id"
                          " LEFT JOIN vBusinessOfferState1 s ON s.bof_id = d.bpd_bof_id AND s.pr_id = d.bpd_pr_id"
                          " WHERE d.bpd_bof_id = :b AND d.bpd_amount - COALESCE(s.amount, 0) > 0 ORDER BY p.pr_articul, d.bpd_pr_id"),
           {{"b", request}});
    while (q.next()) {
        const qint64 product = q.value(0).toLongLong();
        const Fixed4 open = Fixed4::fromUnits(q.value(1).toLongLong());
        // Each open line is kept by itself for Distribute, while the product list holds one summed
        // entry; both add to what earlier requests left there.
        m_requestLines << TAggRequestLine{request, product, open, {}, urgencyId};
        const auto found = std::find_if(m_products.begin(), m_products.end(), [&](const TAggProduct &p) { return p.product == product; });
        if (found == m_products.end()) {
            m_products << TAggProduct{product, q.value(2).toString(), q.value(3).toString(), open, QString::number(request), urgencyName};
            continue;
        }
        found->amount += open;
        // A number that would push the text past the limit is left out whole, though its amount is
        // still counted. At 252 characters, ";1234" would make 257 and is dropped.
        const QString longer = found->requests + QLatin1Char(';') + QString::number(request);
        if (longer.size() <= kRequestsTextLength)
            found->requests = longer;
        // Once two requests differ the text stays empty: a later name either differs from the
        // empty text and clears it again, or is empty itself.
        if (found->urgency != urgencyName)
            found->urgency.clear();
    }
}

std::optional<Fixed4> TdmAggSupplierOrder::GetLatestRate(const QString &code) const
{
    // A mapping without a currency code counts as priced in roubles.
    if (code.trimmed().isEmpty())
        return kOne;
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT DATECOTIR FROM COTIRVAL WHERE UPPER(CODVALUT) = UPPER(:c) ORDER BY DATECOTIR DESC"),
           {{"c", code.trimmed()}});
    if (!q.next())
        return std::nullopt;
    // The value may arrive as a date or as a timestamp, so the timestamp's day is the fallback.
    const QVariant day = q.value(0);
    return mrl::db::CurrencyQuote(m_db, code, day.toDate().isValid() ? day.toDate() : day.toDateTime().date());
}

std::optional<TAggSupplierLine> TdmAggSupplierOrder::SupplierLine(qint64 supplier, qint64 product, Fixed4 amount) const
{
    mrl::db::Query q(m_db);
    q.exec(QStringLiteral("SELECT sam_price, SAM_CODVAL FROM scm_artcmap WHERE sam_prv_id = :s AND sam_pr_id = :p"),
           {{"s", supplier}, {"p", product}});
    if (!q.next())
        return std::nullopt;
    const QString currency = q.value(1).toString().trimmed();
    const std::optional<Fixed4> rate = GetLatestRate(currency);
    if (!rate)
        return std::nullopt;
    return TAggSupplierLine{supplier, product, amount, currency, Fixed4::fromDouble(q.value(0).toDouble()).value_or(Fixed4()), *rate};
}

// The mapping cheapest in roubles; one without a rate is not compared.
void TdmAggSupplierOrder::ChooseCheapestSuppliers()
{
    m_supplierLines.clear();
    m_unrated.clear();
    for (const TAggProduct &p : m_products) {
        mrl::db::Query q(m_db);
        q.exec(QStringLiteral("SELECT sam_prv_id FROM scm_artcmap WHERE sam_pr_id = :p ORDER BY sam_prv_id"), {{"p", p.product}});
        std::optional<TAggSupplierLine> best;
        std::optional<Fixed4> bestRoubles;
        while (q.next()) {
            const qint64 supplier = q.value(0).toLongLong();
            const std::optional<TAggSupplierLine> line = SupplierLine(supplier, p.product, p.amount);
            // The mapping was just listed, so an empty result here points to its currency. The
            // code is read again because SupplierLine hands back nothing that carries it, and it
            // is noted once however many mappings use it.
            if (!line) {
                const QString code = m_db.scalar(QStringLiteral("SELECT SAM_CODVAL FROM scm_artcmap WHERE sam_prv_id = :s AND sam_pr_id = :p"),
                                                 {{"s", supplier}, {"p", p.product}})
                                         .toString()
                                         .trimmed();
                if (!m_unrated.contains(code))
                    m_unrated << code;
                continue;
            }
            // Prices are compared only after conversion: 10 at a rate of 90 is 900 roubles and
            // loses to 850 in roubles. The strict comparison, together with the ordering by
            // supplier id, lets the lowest id win a tie.
            const std::optional<Fixed4> roubles = mrl::db::ConvertAtRates(line->price, line->rate, kOne);
            if (roubles && (!bestRoubles || *roubles < *bestRoubles)) {
                best = line;
                bestRoubles = roubles;
            }
        }
        if (best)
            m_supplierLines << *best;
    }
}

int TdmAggSupplierOrder::Distribute()
{
    m_orders.clear();
    // Cleared so that a second run starts from the full open quantities.
    for (TAggRequestLine &r : m_requestLines)
        r.distributed = {};
    for (const TAggSupplierLine &line : m_supplierLines) {
        Fixed4 rest = line.amount;
        for (TAggRequestLine &r : m_requestLines) {
            if (rest.units() <= 0)
                break;
            if (r.product != line.product)
                continue;
            // Each supplier line fills requests in list order until it is used up. With 10 to give
            // and requests open for 4 and 8, the first gets 4 and the second 6; the remaining 2
            // wait for another supplier line of the same product. What no request can take goes
            // into no order.
            const Fixed4 portion = std::min(r.open - r.distributed, rest);
            if (portion.units() <= 0)
                continue;
            rest -= portion;
            addPortion(line, r, portion);
            r.distributed += portion;
        }
    }
    return int(m_orders.size());
}

// Books a portion at three levels: the order, its product line and the link to the request. Each
// is looked up first and created only when missing, so repeated portions add up instead of making
// duplicates.
void TdmAggSupplierOrder::addPortion(const TAggSupplierLine &line, TAggRequestLine &request, Fixed4 portion)
{
    auto order = std::find_if(m_orders.begin(), m_orders.end(), [&](const TAggOrder &o) {
        return o.supplier == line.supplier && o.urgency == request.urgency
               && o.currency.compare(line.currency, Qt::CaseInsensitive) == 0;
    });
    if (order == m_orders.end()) {
        m_orders << TAggOrder{line.supplier, line.currency, request.urgency, NewOrderWarehouse(m_db, line.supplier), {}, {}};
        // Appending may move the list's storage, so the iterator is taken again from the end.
        order = m_orders.end() - 1;
    }
    auto product = std::find_if(order->lines.begin(), order->lines.end(), [&](const TAggOrderLine &l) { return l.product == line.product; });
    if (product == order->lines.end()) {
        order->lines << TAggOrderLine{line.product, {}, line.price, line.rate};
        product = order->lines.end() - 1;
    }
    product->amount += portion;
    auto link = std::find_if(order->links.begin(), order->links.end(),
                             [&](const TAggLink &k) { return k.request == request.request && k.product == line.product; });
    if (link == order->links.end())
        order->links << TAggLink{request.request, line.product, portion};
    else
        link->amount += portion;
}

QString TdmAggSupplierOrder::SupplierName(qint64 supplier) const
{
    mrl::db::Database db = m_db;
    return db
        .scalar(QStringLiteral("SELECT p.NAME_USER FROM scm_partner s JOIN _PARTNER p ON p.N_USER = s.par_nuser WHERE s.par_id = :s"),
                {{"s", supplier}})
        .toString();
}

QStringList TdmAggSupplierOrder::SaveOrders()
{
    QVariantList orders;
    for (const TAggOrder &o : m_orders) {
        QVariantList lines;
        for (const TAggOrderLine &l : o.lines) {
            // The currency sum is quantity x price; roubles follow at the rate, rounded once.
            const Fixed4 valSum = l.amount.times(l.price).value_or(Fixed4());
            // For example, 2.5 at a price of 4 is 10 in the currency, and at a rate of 90 that is
            // 900 roubles.
            const Fixed4 sum = mrl::db::ConvertAtRates(valSum, l.rate, kOne).value_or(Fixed4());
            QVariantList links;
            for (const TAggLink &k : o.links)
                if (k.product == l.product)
                    links << QVariantMap{{"bof_id", k.request}, {"amount", k.amount.units()}};
            lines << QVariantMap{{"pr_id", l.product},
                                 {"amount", l.amount.units()},
                                 {"sum", sum.units()},
                                 {"sum_valut", valSum.units()},
                                 {"deliverydate", m_today.addDays(1)},
                                 {"links", links}};
        }
        orders << QVariantMap{{"person", o.supplier},
                              {"date", m_today},
                              {"cod_valut", o.currency},
                              {"urgency_id", o.urgency ? QVariant(*o.urgency) : QVariant()},
                              {"id_sclad", o.warehouse ? QVariant(*o.warehouse) : QVariant()},
                              {"lines", lines}};
    }
    // Skipping empty parts turns an empty reply into an empty list rather than a list with one
    // empty id.
    return mrl::db::callProcedure(m_db, QStringLiteral("SCM_AGGREGATE_SAVE"), {{"orders", orders}})
        .output(QStringLiteral("ids"))
        .toString()
        .split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace orders
