/*
 * Builds an editable proforma from accepted order rows and keeps three levels in step: products,
 * the order rows behind them and the request rows behind those. Loading fills all levels through
 * loadAccepted, and the editing methods carry a cut or a deletion down from product to order rows
 * to request rows. Removed order and request rows stay in the lists with a deleted mark, because
 * WriteChanges must report what they held before. A save regroups the rows by order, product and
 * delivery date, and AfterSave then drops the marked rows and resets the saved amounts.
 */
#include "orders/logistics/model/ProformaDocument.h"
#include "orders/logistics/model/ProformaFigures.h"

#include "server/ParamDates.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <map>
#include <tuple>

namespace orders {

using mrl::Fixed4;

namespace {

QVariant dayOf(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

Fixed4 unitPrice(Fixed4 sum, Fixed4 amount)
{
    // A zero amount gives a zero price instead of a division by zero.
    return amount.isZero() ? Fixed4() : sum / amount;
}

const QString kCurrenciesDiffer = QStringLiteral("не совпадают валюты выбранных заказов");

} // namespace

TdmEditProforma::TdmEditProforma(mrl::db::Database db) : TDefferedDataModule(std::move(db))
{
    SaveInOneProcedure = true;
}

void TdmEditProforma::clear()
{
    m_head = TPfHead();
    m_products.clear();
    m_orders.clear();
    m_offers.clear();
}

void TdmEditProforma::LoadProforma(qint64 id)
{
    // The previous document is dropped before the query, so an id that is not found leaves an
    // empty one behind.
    clear();
    mrl::db::Query q(Db());
    q.exec(QStringLiteral("SELECT pf_id, pf_snomer, pf_dopnomer, pf_supplier, pf_sum, pf_date, pf_cod_valut, pf_plan_oplat, pf_surcharge"
                          " FROM scm_proforma WHERE pf_id = :f"),
           {{"f", id}});
    if (!q.next())
        throw mrl::Error(QStringLiteral("Счет %1 не найден").arg(id));
    m_head.id = q.value(0).toLongLong();
    m_head.snomer = q.value(1).toString();
    m_head.dopnomer = q.value(2).toLongLong();
    m_head.supplier = q.value(3).toLongLong();
    m_head.sum = FixedOfColumn(q.value(4));
    m_head.date = srv::DateOfValue(q.value(5));
    // Trimmed because loadAccepted compares it with the trimmed currency of each order.
    m_head.codValut = q.value(6).toString().trimmed();
    m_head.planOplat = q.value(7).toString();
    m_head.surcharge = FixedOfColumn(q.value(8));
    HeadChanged();
    // The head has to be complete by now: the rows are checked against its currency, and its
    // non-zero id keeps addRow from adding the goods to the stored sum.
    loadAccepted(QStringLiteral("a.soa_pf_id = :f"), {{"f", id}}, false);
    TDefferedDataModule::AfterSave();
}

void TdmEditProforma::LoadFromOrders(const QList<qint64> &orders)
{
    clear();
    // Takes the accepted rows that belong to no proforma yet. Each pass appends to the same lists,
    // so a later order is checked against the currency set by the first.
    for (qint64 order : orders)
        loadAccepted(QStringLiteral("a.soa_suo_id = :s AND a.soa_pf_id IS NULL"), {{"s", order}}, true);
    // When the orders have nothing left to bill, the document stays empty and is not marked as
    // modified.
    if (!m_products.isEmpty()) {
        m_head.date = QDate::currentDate();
        HeadChanged();
        SetModified(true);
    }
}

// The accepted rows of Condition, one order row per order line and one for
// the part outside invoices, with their request rows.
void TdmEditProforma::loadAccepted(const QString &condition, const mrl::db::Params &params, bool fromOrders)
{
    struct TAcc {
        qint64 order, product;
        QDate date;
        Fixed4 amount, sum, sumValut;
        QString currency, articul, name;
        qint64 supplier;
    };
    std::vector<TAcc> rows;
    {
        mrl::db::Query q(Db());
        // The condition is joined into the text of all the queries in this method, so it must
        // refer to scm_so_accepted by the alias a; its values travel in params.
        q.exec(QStringLiteral("SELECT a.soa_suo_id, a.soa_pr_id, a.soa_deliverydate, a.soa_amount, a.soa_sum, a.soa_sum_valut, o.suo_cod_valut,"
                              " p.pr_articul, p.pr_name, o.suo_supplier FROM scm_so_accepted a"
                              " JOIN SCM_supplier_order o ON o.suo_id = a.soa_suo_id JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id WHERE ")
                   + condition + QStringLiteral(" ORDER BY a.soa_pr_id, a.soa_suo_id, a.soa_deliverydate"),
               params);
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), srv::DateOfValue(q.value(2)), FixedOfColumn(q.value(3)),
                            FixedOfColumn(q.value(4)), FixedOfColumn(q.value(5)), q.value(6).toString().trimmed(), q.value(7).toString(),
                            q.value(8).toString(), q.value(9).toLongLong()});
    }
    using TKey = std::tuple<qint64, qint64, QDate>;
    // An accepted row is identified by order, product and delivery date. The invoice lines are
    // collected under that key first, so each row can be split below.
    std::map<TKey, std::vector<std::tuple<qint64, qint64, Fixed4>>> lines; // invoice, parcel, amount
    {
        mrl::db::Query q(Db());
        q.exec(QStringLiteral("SELECT i.sdi_suo_id, i.sdi_pr_id, i.sdi_soa_deliverydate, i.sdi_sde_id, i.sdi_swb_id, i.sdi_amount"
                              " FROM scm_order_invoice i JOIN scm_so_accepted a ON a.soa_suo_id = i.sdi_suo_id AND a.soa_pr_id = i.sdi_pr_id"
                              " AND a.soa_deliverydate = i.sdi_soa_deliverydate WHERE ")
                   + condition + QStringLiteral(" ORDER BY i.sdi_sde_id"),
               params);
        while (q.next())
            lines[{q.value(0).toLongLong(), q.value(1).toLongLong(), srv::DateOfValue(q.value(2))}].emplace_back(
                q.value(3).toLongLong(), q.value(4).toLongLong(), FixedOfColumn(q.value(5)));
    }
    for (const TAcc &a : rows) {
        // When loading from orders, the first row gives the head its supplier and currency. Later
        // rows, and all rows of a stored proforma, must match the head's currency or the load
        // stops with an error.
        if (fromOrders && m_products.isEmpty() && m_head.supplier == 0) {
            m_head.supplier = a.supplier;
            m_head.codValut = a.currency;
        } else if (a.currency != m_head.codValut) {
            throw mrl::Error(kCurrenciesDiffer);
        }
        TPfOrderRow r;
        r.productId = a.product;
        r.articul = a.articul;
        r.orderId = a.order;
        r.date = a.date;
        // Unit prices are derived from the row's totals: a sum of 250 for an amount of 10 gives
        // 25. They are taken before the split, so all parts of the row share them.
        r.price = unitPrice(a.sum, a.amount);
        r.priceValut = unitPrice(a.sumValut, a.amount);
        // An accepted amount of 10 with invoice lines of 4 and 3 becomes three order rows: 4, 3
        // and a rest of 3 with invoice 0. Invoice lines without a positive amount add no row.
        Fixed4 inInvoices;
        for (const auto &[invoice, parcel, amount] : lines[{a.order, a.product, a.date}]) {
            TPfOrderRow part = r;
            part.invoice = invoice;
            part.parcel = parcel;
            part.amount = part.loadedAmount = amount;
            inInvoices += amount;
            if (amount > Fixed4())
                addRow(part, a.name, a.currency);
        }
        if (a.amount - inInvoices > Fixed4()) {
            r.amount = r.loadedAmount = a.amount - inInvoices;
            addRow(r, a.name, a.currency);
        }
    }
    // The request rows: offer lines in invoices and request quantities outside them.
    const QString reqs = QStringLiteral(" JOIN scm_so_accepted a ON a.soa_suo_id = %1_suo_id AND a.soa_pr_id = %1_pr_id"
                                        " AND a.soa_deliverydate = %1_soa_deliverydate"
                                        " JOIN scm_business_offer b ON b.bof_id = %1_bof_id LEFT JOIN scm_partner c ON c.par_id = b.bof_person WHERE ");
    mrl::db::Query q(Db());
    // The second half of the union reports invoice and parcel as 0, the same values an order row
    // outside invoices has, so sameOrderRow can pair them. The sort ends with invoice and offer,
    // which fixes the order in which cutOffers later uses up the request rows.
    q.exec(QStringLiteral("SELECT soi_pr_id, soi_suo_id, soi_soa_deliverydate, soi_sde_id, soi_swb_id, soi_bof_id, soi_amount, c.par_nuser,"
                          " b.bof_plan_start FROM scm_offer_invoice")
               + reqs.arg(QStringLiteral("soi")) + condition
               + QStringLiteral(" UNION ALL SELECT boa_pr_id, boa_suo_id, boa_soa_deliverydate, 0, 0, boa_bof_id, boa_amount, c.par_nuser,"
                                " b.bof_plan_start FROM scm_bo_accepted")
               + reqs.arg(QStringLiteral("boa")) + condition + QStringLiteral(" ORDER BY 1, 2, 3, 4, 6"),
           params);
    while (q.next()) {
        TPfOfferRow o;
        o.productId = q.value(0).toLongLong();
        o.orderId = q.value(1).toLongLong();
        o.date = srv::DateOfValue(q.value(2));
        o.invoice = q.value(3).toLongLong();
        o.parcel = q.value(4).toLongLong();
        o.offer = q.value(5).toLongLong();
        o.amount = o.saved = FixedOfColumn(q.value(6));
        o.person = q.value(7).toString();
        o.planStart = srv::DateOfValue(q.value(8));
        m_offers << o;
    }
}

void TdmEditProforma::addRow(const TPfOrderRow &row, const QString &name, const QString &currency)
{
    if (!m_products.isEmpty() && currency != m_head.codValut)
        throw mrl::Error(kCurrenciesDiffer);
    // In the head's currency when one is set, otherwise from the other price, so the head must
    // have its currency before rows are added.
    const Fixed4 price = rowPrice(row);
    int p = productIndex(row.productId);
    if (p < 0) {
        m_products << TPfProduct{row.productId, row.articul, name, row.amount, price};
        p = m_products.size() - 1;
    } else {
        // A product has one price, and rows that disagree set it to 0. Rows of 5 at 10 and 3 at 12
        // give an amount of 8 with price 0, while the order rows keep their own prices.
        if (m_products[p].price != price)
            m_products[p].price = Fixed4();
        m_products[p].amount += row.amount;
    }
    m_orders << row;
    // A stored proforma keeps the sum read from its head; a new one builds it up row by row.
    if (m_head.id == 0)
        m_head.sum += m_products[p].price * row.amount;
}

int TdmEditProforma::productIndex(qint64 productId) const
{
    for (int i = 0; i < m_products.size(); ++i)
        if (m_products[i].productId == productId)
            return i;
    return -1;
}

void TdmEditProforma::HeadChanged()
{
    // Queried again on each call, so the name follows a changed supplier id. The LEFT JOIN yields
    // an empty name for a partner without a matching _partner row.
    m_head.supplierName = Db().scalar(QStringLiteral("SELECT name_user FROM scm_partner LEFT JOIN _partner ON par_nuser = n_user"
                                                     " WHERE par_id = :p"),
                                      {{"p", m_head.supplier}})
                              .toString();
    SetModified(true);
}

QList<int> TdmEditProforma::OrderRowsOf(int product) const
{
    // The result is a separate list of positions in m_orders, so callers can mark rows as deleted
    // while they walk through it.
    QList<int> rows;
    if (product < 0 || product >= m_products.size())
        return rows;
    for (int i = 0; i < m_orders.size(); ++i)
        if (!m_orders[i].deleted && m_orders[i].productId == m_products[product].productId)
            rows << i;
    return rows;
}

bool TdmEditProforma::sameOrderRow(const TPfOfferRow &o, const TPfOrderRow &r) const
{
    // Invoice 0 on both sides pairs the requests outside invoices with the order row outside
    // invoices.
    return o.productId == r.productId && o.orderId == r.orderId && o.date == r.date && o.invoice == r.invoice;
}

QList<int> TdmEditProforma::OfferRowsOf(int orderRow) const
{
    QList<int> rows;
    if (orderRow < 0 || orderRow >= m_orders.size())
        return rows;
    for (int i = 0; i < m_offers.size(); ++i)
        if (!m_offers[i].deleted && sameOrderRow(m_offers[i], m_orders[orderRow]))
            rows << i;
    return rows;
}

void TdmEditProforma::SetProductAmount(int product, Fixed4 amount)
{
    TPfProduct &p = m_products[product];
    // Must run before p.amount changes, as p.Sum() still has to give the old value. The head's sum
    // moves by the difference, which preserves a manual correction: with a sum of 105 and a
    // product of 10 at 10, a new amount of 8 gives 105 - 100 + 80 = 85.
    m_head.sum = m_head.sum - p.Sum() + p.price * amount;
    p.amount = amount;
    // The order rows cut in their order to the new amount; a larger amount grows none.
    Fixed4 rest = amount;
    // Order rows of 4, 3 and 3 cut to 5 become 4 and 1, and the last is marked deleted together
    // with its request rows.
    for (int i : OrderRowsOf(product)) {
        TPfOrderRow &r = m_orders[i];
        // Set before the deletion check, because rows marked deleted are also sent on save with
        // their price.
        r.price = r.priceValut = p.price;
        if (rest.isZero()) {
            r.deleted = true;
            for (int o : OfferRowsOf(i))
                m_offers[o].deleted = true;
            continue;
        }
        if (r.amount > rest) {
            r.amount = rest;
            cutOffers(i);
        }
        rest -= r.amount;
    }
    SetModified(true);
}

void TdmEditProforma::SetProductPrice(int product, Fixed4 price)
{
    TPfProduct &p = m_products[product];
    m_head.sum = m_head.sum - p.Sum() + price * p.amount;
    p.price = price;
    // Both prices get the same value, so rowPrice returns it whether or not the head has a
    // currency.
    for (int i : OrderRowsOf(product))
        m_orders[i].price = m_orders[i].priceValut = price;
    SetModified(true);
}

void TdmEditProforma::DeleteProduct(int product)
{
    // The rows have to be marked while the product is still in the list, since OrderRowsOf finds
    // them through its position. They stay in m_orders and are sent with amount 0 on save.
    for (int i : OrderRowsOf(product)) {
        m_orders[i].price = m_orders[i].priceValut = m_products[product].price;
        for (int o : OfferRowsOf(i))
            m_offers[o].deleted = true;
        m_orders[i].deleted = true;
    }
    // Subtracted before removeAt, after which this position belongs to the next product.
    m_head.sum -= m_products[product].Sum();
    m_products.removeAt(product);
    SetModified(true);
}

bool TdmEditProforma::SetOrderAmount(int row, Fixed4 amount)
{
    TPfOrderRow &r = m_orders[row];
    QString refusal;
    // The limit is the amount loaded or last saved, not the current one: a row loaded with 10 and
    // cut to 6 may go back up to 9, but not to 11.
    if (amount > r.loadedAmount)
        refusal = QStringLiteral("Нельзя увеличить количество больше загруженного");
    else if (amount <= Fixed4())
        refusal = QStringLiteral("Недопустимое значение количества");
    if (!refusal.isEmpty()) {
        if (OnMessage)
            OnMessage(refusal);
        return false;
    }
    const int p = productIndex(r.productId);
    // The product moves by the difference, so the amounts of its other order rows stay counted.
    // This needs the old r.amount, which is overwritten just below.
    if (p >= 0)
        m_products[p].amount = m_products[p].amount - r.amount + amount;
    r.amount = amount;
    cutOffers(row);
    SetModified(true);
    return true;
}

// The request rows of an order row cut in their order to its amount.
void TdmEditProforma::cutOffers(int orderRow)
{
    // Request rows of 4, 3 and 2 under an order row of 6 become 4 and 2, and the last is marked
    // deleted. Amounts only go down here.
    Fixed4 rest = m_orders[orderRow].amount;
    for (int i : OfferRowsOf(orderRow)) {
        TPfOfferRow &o = m_offers[i];
        if (rest.isZero()) {
            o.deleted = true;
            continue;
        }
        if (o.amount > rest)
            o.amount = rest;
        rest -= o.amount;
    }
}

void TdmEditProforma::DeleteOrderRow(int row)
{
    TPfOrderRow &r = m_orders[row];
    const int p = productIndex(r.productId);
    // The product itself stays in the list, even if this was its last order row.
    if (p >= 0)
        m_products[p].amount -= r.amount;
    for (int o : OfferRowsOf(row))
        m_offers[o].deleted = true;
    r.deleted = true;
    SetModified(true);
}

void TdmEditProforma::RecalcSum()
{
    // SetOrderAmount and DeleteOrderRow change product amounts without touching the head's sum;
    // this call replaces it with the products' total, along with any sum entered by hand.
    Fixed4 sum;
    for (const TPfProduct &p : m_products)
        sum += p.Sum();
    m_head.sum = sum;
    SetModified(true);
}

void TdmEditProforma::WriteChanges()
{
    if (m_head.dopnomer == 0)
        throw EDDMSaveError(QStringLiteral("Поле «Номер» должно иметь значение"));
    if (!m_head.date.isValid())
        throw EDDMSaveError(QStringLiteral("Поле «Дата» должно иметь значение"));
    // One entry per accepted row: its parts as loaded and as kept, the
    // request rows cut, at the proforma's price.
    using TKey = std::tuple<qint64, qint64, QDate>;
    std::map<TKey, QVariantMap> entries;
    for (const TPfOrderRow &r : m_orders) {
        QVariantMap &e = entries[{r.orderId, r.productId, r.date}];
        // The first part of an accepted row fills the common fields, including the price. Parts of
        // 4 in an invoice and 3 outside it therefore end up in one entry with two items under
        // orders.
        if (e.isEmpty())
            e = {{"suo_id", r.orderId}, {"pr_id", r.productId}, {"date", dayOf(r.date)}, {"price", rowPrice(r).units()}};
        QVariantList parts = e.value(QStringLiteral("orders")).toList();
        // Unchanged and deleted rows are sent too; the procedure gets the earlier amount in saved
        // and the kept one in amount, which is 0 for a deleted row.
        parts << QVariantMap{{"sde_id", r.invoice},
                             {"swb_id", r.parcel},
                             {"saved", r.loadedAmount.units()},
                             {"amount", r.deleted ? 0 : r.amount.units()}};
        e.insert(QStringLiteral("orders"), parts);
    }
    for (const TPfOfferRow &o : m_offers) {
        const Fixed4 now = o.deleted ? Fixed4() : o.amount;
        // Unlike order rows, request rows are sent only when their amount differs from the saved
        // one; a deleted row counts as 0.
        if (now == o.saved)
            continue;
        // Looked up with find because the index operator would create an entry lacking the order,
        // product and price fields.
        auto it = entries.find({o.orderId, o.productId, o.date});
        if (it == entries.end())
            continue;
        QVariantList offers = it->second.value(QStringLiteral("offers")).toList();
        offers << QVariantMap{{"bof_id", o.offer}, {"sde_id", o.invoice}, {"swb_id", o.parcel}, {"saved", o.saved.units()}, {"amount", now.units()}};
        // value() returned a copy of the list, so the extended one has to be put back.
        it->second.insert(QStringLiteral("offers"), offers);
    }
    QVariantList list;
    for (const auto &[key, e] : entries)
        list << e;
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            Db(), "scm_save_proforma",
            {{"pf_id", m_head.id},           {"snomer", m_head.snomer},     {"dopnomer", m_head.dopnomer},
             {"supplier", m_head.supplier},  {"sum", m_head.sum.units()},   {"date", dayOf(m_head.date)},
             {"cod_valut", m_head.codValut}, {"plan_oplat", m_head.planOplat}, {"surcharge", m_head.surcharge.units()},
             {"entries", list}});
        // Kept so that a later save sends the id the procedure returned instead of 0.
        m_head.id = r.output(QStringLiteral("pf_id")).toLongLong();
    } catch (const mrl::Abort &) {
        throw;
    } catch (const mrl::Error &e) {
        throw EDDMSaveError(e.message());
    }
}

void TdmEditProforma::AfterSave()
{
    // What the proforma now holds: rows taken out are gone, the rest as saved.
    m_orders.removeIf([](const TPfOrderRow &r) { return r.deleted; });
    for (TPfOrderRow &r : m_orders)
        r.loadedAmount = r.amount;
    m_offers.removeIf([](const TPfOfferRow &o) { return o.deleted; });
    for (TPfOfferRow &o : m_offers)
        o.saved = o.amount;
    TDefferedDataModule::AfterSave();
}

} // namespace orders
