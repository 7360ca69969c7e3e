/*
 * Holds one parcel in memory for editing: its head values, invoices, products, supplier order
 * lines and the offer lines under those. LoadWayBill or NewWayBill fills the lists, the Set, Add
 * and Delete methods change rows and mark their status, and WriteChanges sends the rows that are
 * not Unchanged in one call of scm_save_waybill. AfterSave must follow a successful write: it
 * takes over the ids the server gave and makes the remaining rows Unchanged. Rows refer to their
 * parents by temporary links, while methods take and return list indexes, which go stale once a
 * row is removed. Checked setters return the refusal text, or nullopt when there is nothing to
 * report.
 */
#include "orders/logistics/model/WayBills.h"

#include "server/orders/DocumentNumbers.h"
#include "server/orders/WaybillProcedures.h"

#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>

namespace orders {

using mrl::Fixed4;

namespace {

// Quantities and sums travel as whole Fixed4 units, so the number is taken over unscaled;
// WriteChanges sends units() back the same way.
Fixed4 unitsOf(const QVariant &v)
{
    return Fixed4::fromUnits(v.toLongLong());
}

// Dates are kept as QDate in memory but checked and sent as a date with time at midnight. An
// invalid date becomes a null variant, which is how an empty date is sent.
QVariant dayOf(const QDate &d)
{
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// Accepts a date, a date with time, or text. "2024-03-05 00:00:00" is read from its first ten
// characters as ISO; "05.03.2024" fails that and is read as dd.MM.yyyy. Null or unreadable input
// gives an invalid QDate.
QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString();
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    return iso.isValid() ? iso : QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
}

// Indexed by int(TWbStatus), so the order must follow that enum. The empty entry belongs to
// Unchanged, whose rows WriteChanges skips before looking here.
const char *const kStatus[] = {"", "insert", "update", "delete"};

} // namespace

Tdm_WayBills::Tdm_WayBills(mrl::db::Database db) : TDefferedDataModule(std::move(db))
{
    // Matches WriteChanges, which passes the head and the four row lists to a single procedure.
    SaveInOneProcedure = true;
}

// Drops the rows without marking anything Deleted, so nothing of the old parcel is sent
// afterwards. A zero m_swbId means a parcel not stored yet, and -1 means no current invoice.
// m_headLink is left alone: both callers assign a new one.
void Tdm_WayBills::clear()
{
    m_swbId = 0;
    m_head.clear();
    m_headStatus = TWbStatus::Unchanged;
    m_dopnomerTyped = false;
    m_invoices.clear();
    m_products.clear();
    m_orders.clear();
    m_offers.clear();
    CurrentInvoice = -1;
}

void Tdm_WayBills::NewWayBill()
{
    clear();
    const QDate today = QDate::currentDate();
    m_headLink = NewTempId();
    // Text fields start as empty strings, not as absent keys, so the head that WriteChanges copies
    // from this map contains them even if the user never fills them in.
    for (const char *c : {"swb_consignor", "swb_departure_platform", "swb_arrival_platform", "swb_car_id", "swb_car_doc_id",
                          "swb_delivery_condition", "swb_stepname", "swb_snomer"})
        m_head.insert(QString::fromLatin1(c), QString());
    m_head.insert(QStringLiteral("swb_plan_arrival_date"), today);
    m_head.insert(QStringLiteral("swb_department"), today);
    m_head.insert(QStringLiteral("swb_stepdate"), today);
    m_head.insert(QStringLiteral("swb_arrival_date"), QVariant());
    m_head.insert(QStringLiteral("swb_transport_tariff"), qint64(0));
    // Only a proposed number. m_dopnomerTyped stays false until SetHeadValue changes it, and the
    // save passes that flag on, so the server can tell a proposal from a number the user entered.
    m_head.insert(QStringLiteral("swb_dopnomer"), srv::PeekDopNumber(Db(), srv::DopNumbered::Parcel));
    m_headStatus = TWbStatus::New;
    // A parcel just opened does not count as edited, although its head is New. WriteChanges still
    // calls the procedure for it, because m_swbId is 0.
    SetModified(false);
}

// Reads four result sets in a fixed order: head, invoices, products, then order lines joined with
// their offer lines. Invoices must be read first, since products and order lines find their
// invoice link through the stored id.
void Tdm_WayBills::LoadWayBill(qint64 swbId)
{
    // Called before clear(), so if the procedure throws, the parcel already in memory stays as it
    // was.
    const mrl::db::ProcResult r = mrl::db::callProcedure(Db(), QStringLiteral("scm_loadWayBill"), {{"swb_id", swbId}});
    clear();
    m_swbId = swbId;
    m_headLink = NewTempId();
    const mrl::db::ResultTable &head = r.resultSet(0);
    for (int c = 0; c < head.fields.size(); ++c) {
        // Column names are lowered because the rest of the class looks values up by lower-case
        // keys.
        const QString name = head.fields[c].toLower();
        QVariant v = head.rows.front()[c];
        // swb_department holds a date despite its name, so the "date" ending alone would miss it.
        // A null stays a null variant and does not become an invalid QDate.
        if (name.endsWith(QLatin1String("date")) || name == QLatin1String("swb_department"))
            v = v.isNull() ? QVariant() : QVariant(dateOf(v));
        m_head.insert(name, v);
    }
    // The id is kept in m_swbId and sent as a parameter of its own, so it must not travel among
    // the head values as well.
    m_head.remove(QStringLiteral("swb_id"));
    // Prepared once and run again for each invoice with another supplier; finish() closes the
    // result before the next binding.
    mrl::db::Query names(Db(), QStringLiteral("SELECT P.NAME_USER FROM scm_partner S JOIN _PARTNER P ON P.N_USER = S.par_nuser"
                                              " WHERE S.par_id = :p"));
    const mrl::db::ResultTable &invoices = r.resultSet(1);
    for (int i = 0; i < invoices.rowCount(); ++i) {
        // An invoice that names another parcel stops the load, since saving it from here would mix
        // two documents.
        if (invoices.value(i, QStringLiteral("sde_swb_id")).toLongLong() != swbId)
            throw mrl::Error(QStringLiteral("Инвойс %1: посылка %2 не найдена")
                                 .arg(invoices.value(i, QStringLiteral("sde_id")).toString(), invoices.value(i, QStringLiteral("sde_swb_id")).toString()));
        TWbInvoice inv;
        inv.link = NewTempId();
        inv.sdeId = invoices.value(i, QStringLiteral("sde_id")).toLongLong();
        for (int c = 0; c < invoices.fields.size(); ++c)
            inv.values.insert(invoices.fields[c].toLower(), invoices.rows[i][c]);
        inv.values.insert(QStringLiteral("sde_invoice_date"), dateOf(inv.values.value(QStringLiteral("sde_invoice_date"))));
        names.bindAll({{"p", inv.supplier()}});
        names.exec();
        inv.supplierName = names.next() ? names.value(0).toString().trimmed() : QString();
        names.finish();
        inv.status = TWbStatus::Unchanged;
        m_invoices << inv;
    }
    // Turns a stored invoice id into an index in m_invoices, or -1. It serves the load only:
    // invoices added later have no stored id yet and are found by link.
    const auto invoiceById = [&](const QVariant &id) {
        for (int i = 0; i < m_invoices.size(); ++i)
            if (m_invoices[i].sdeId == id.toLongLong())
                return i;
        return -1;
    };
    const mrl::db::ResultTable &products = r.resultSet(2);
    for (int i = 0; i < products.rowCount(); ++i) {
        const auto v = [&](const char *c) { return products.value(i, QString::fromLatin1(c)); };
        const int inv = invoiceById(v("sdp_sde_id"));
        if (inv < 0)
            throw mrl::Error(QStringLiteral("Товар %1: инвойс %2 не найден").arg(v("sdp_articul").toString(), v("sdp_sde_id").toString()));
        TWbProduct p;
        // From here on the product knows its invoice by link, which works equally for stored and
        // new invoices.
        p.invoiceLink = m_invoices[inv].link;
        p.productId = v("sdp_pr_id").toLongLong();
        p.name = v("sdp_name").toString();
        p.articul = v("sdp_articul").toString();
        p.dop = {v("pr_dop1").toString(), v("pr_dop2").toString(), v("pr_dop3").toString()};
        p.supplierArticul = v("sam_artc").toString();
        p.amount = unitsOf(v("sdp_amount"));
        p.amount2 = unitsOf(v("sdp_amount2"));
        p.sum = unitsOf(v("sdp_sum"));
        p.sumVal = unitsOf(v("sdp_sum_val"));
        p.certNum = v("sdp_certnum").toString();
        p.certOrg = v("sdp_certorg").toString();
        p.certDate = dateOf(v("sdp_certdate"));
        p.weight = v("sdp_weight").toDouble();
        p.volume = v("sdp_volume").toDouble();
        p.status = TWbStatus::Unchanged;
        m_products << p;
    }
    // Rows of one order line are adjacent; each offer line under its own.
    const mrl::db::ResultTable &lines = r.resultSet(3);
    for (int i = 0; i < lines.rowCount(); ++i) {
        const auto v = [&](const char *c) { return lines.value(i, QString::fromLatin1(c)); };
        const int inv = invoiceById(v("sdi_sde_id"));
        const qint64 product = v("sdi_sdp_pr_id").toLongLong();
        const QDate date = dateOf(v("sdi_soa_deliverydate"));
        const qint64 order = v("sdi_suo_id").toLongLong();
        // The order line must have its product among those just loaded, because OrderLinesOf joins
        // them by invoice link and product id; a line without one could never be shown or fitted.
        // The test for inv < 0 comes first and keeps the lambda from indexing with -1.
        if (inv < 0 || std::none_of(m_products.begin(), m_products.end(), [&](const TWbProduct &p) {
                return p.invoiceLink == m_invoices[inv].link && p.productId == product;
            }))
            throw mrl::Error(QStringLiteral("Строка заказа %1: товар %2 инвойса %3 не найден")
                                 .arg(order)
                                 .arg(product)
                                 .arg(v("sdi_sde_id").toString()));
        // Comparing with the last line is enough because of that order. An order line of 10 with
        // offer lines of 4 and 6 arrives as two rows with sdi_amount 10 in both: the first adds
        // the line and its first offer line, the second only the other offer line.
        const bool sameLine = !m_orders.isEmpty() && m_orders.last().invoiceLink == m_invoices[inv].link
                              && m_orders.last().productId == product && m_orders.last().orderId == order
                              && m_orders.last().date == date;
        if (!sameLine) {
            TWbOrderLine l{NewTempId(), m_invoices[inv].link, product, order, date, unitsOf(v("sdi_amount")), TWbStatus::Unchanged};
            m_orders << l;
        }
        // An order line without offer lines comes as one row with a null soi_bof_id and adds
        // nothing here.
        if (!v("soi_bof_id").isNull() && v("soi_bof_id").isValid())
            m_offers << TWbOfferLine{m_orders.last().link, v("soi_bof_id").toLongLong(), unitsOf(v("soi_amount")), TWbStatus::Unchanged};
    }
    m_headStatus = TWbStatus::Unchanged;
    CurrentInvoice = m_invoices.isEmpty() ? -1 : 0;
    SetModified(false);
}

// Links stay the same for as long as the row is in memory, while indexes shift with each removal.
// Returns -1 when no invoice has the link.
int Tdm_WayBills::invoiceOfLink(qint32 link) const
{
    for (int i = 0; i < m_invoices.size(); ++i)
        if (m_invoices[i].link == link)
            return i;
    return -1;
}

int Tdm_WayBills::orderLineOfLink(qint32 link) const
{
    for (int i = 0; i < m_orders.size(); ++i)
        if (m_orders[i].link == link)
            return i;
    return -1;
}

// Gives indexes into m_invoices, not positions on the screen. Invoices marked Deleted remain in
// the list until AfterSave, so the two can differ.
QList<int> Tdm_WayBills::VisibleInvoices() const
{
    QList<int> out;
    for (int i = 0; i < m_invoices.size(); ++i)
        if (m_invoices[i].status != TWbStatus::Deleted)
            out << i;
    return out;
}

// Indexes into m_products in order of articul; rows with the same articul keep the order they were
// added in. An index outside the list, such as CurrentInvoice at -1, gives an empty list.
QList<int> Tdm_WayBills::ProductsOf(int invoice) const
{
    QList<int> out;
    if (invoice < 0 || invoice >= m_invoices.size())
        return out;
    for (int i = 0; i < m_products.size(); ++i)
        if (m_products[i].invoiceLink == m_invoices[invoice].link && m_products[i].status != TWbStatus::Deleted)
            out << i;
    std::stable_sort(out.begin(), out.end(), [this](int a, int b) { return m_products[a].articul < m_products[b].articul; });
    return out;
}

// Order lines carry no product link: they belong to a product by invoice link and product id
// together. This works only while a product appears once among an invoice's visible rows, which
// AddProduct and AddOrder see to.
QList<int> Tdm_WayBills::OrderLinesOf(int product) const
{
    QList<int> out;
    if (product < 0 || product >= m_products.size())
        return out;
    const TWbProduct &p = m_products[product];
    for (int i = 0; i < m_orders.size(); ++i)
        if (m_orders[i].invoiceLink == p.invoiceLink && m_orders[i].productId == p.productId && m_orders[i].status != TWbStatus::Deleted)
            out << i;
    return out;
}

QList<int> Tdm_WayBills::OfferLinesOf(int orderLine) const
{
    QList<int> out;
    if (orderLine < 0 || orderLine >= m_orders.size())
        return out;
    for (int i = 0; i < m_offers.size(); ++i)
        if (m_offers[i].orderLink == m_orders[orderLine].link && m_offers[i].status != TWbStatus::Deleted)
            out << i;
    return out;
}

// Looks at the current invoice only, so the same product may stand in two invoices of a parcel. A
// product marked Deleted does not count and can be added again.
bool Tdm_WayBills::ProductExists(qint64 productId) const
{
    const QList<int> rows = ProductsOf(CurrentInvoice);
    return std::any_of(rows.begin(), rows.end(), [&](int i) { return m_products[i].productId == productId; });
}

double Tdm_WayBills::Weight() const
{
    double w = 0;
    for (const TWbProduct &p : m_products)
        if (p.status != TWbStatus::Deleted)
            w += p.totalWeight();
    return w;
}

double Tdm_WayBills::Volume() const
{
    double v = 0;
    for (const TWbProduct &p : m_products)
        if (p.status != TWbStatus::Deleted)
            v += p.totalVolume();
    return v;
}

// The value is checked in the form it is sent in, a date as midnight, but stored as given. Setting
// an equal value changes nothing: it marks neither the head nor the number as typed.
std::optional<QString> Tdm_WayBills::SetHeadValue(const QString &field, const QVariant &value)
{
    const QVariant stored = value.typeId() == QMetaType::QDate ? dayOf(value.toDate()) : value;
    if (const auto message = srv::WaybillFieldError(field, stored))
        return message;
    if (m_head.value(field) == value)
        return std::nullopt;
    m_head.insert(field, value);
    if (field == QLatin1String("swb_dopnomer"))
        m_dopnomerTyped = true;
    // A New head stays New, as the parcel has yet to be created.
    if (m_headStatus == TWbStatus::Unchanged)
        m_headStatus = TWbStatus::Modified;
    SetModified(true);
    return std::nullopt;
}

// Only Unchanged moves to Modified. A New invoice must stay New, or it would be sent as an update
// of a row the server does not have.
void Tdm_WayBills::touchInvoice(int invoice)
{
    if (m_invoices[invoice].status == TWbStatus::Unchanged)
        m_invoices[invoice].status = TWbStatus::Modified;
    SetModified(true);
}

void Tdm_WayBills::touchProduct(TWbProduct &p)
{
    if (p.status == TWbStatus::Unchanged)
        p.status = TWbStatus::Modified;
    SetModified(true);
}

// Makes the new invoice current and returns its index; AddOrder relies on both. The sde_id of 0
// marks it as not stored until AfterSave brings the real id.
int Tdm_WayBills::AddInvoice(qint64 supplier, const QString &supplierName)
{
    TWbInvoice inv;
    inv.link = NewTempId();
    inv.supplierName = supplierName;
    inv.values = {{"sde_supplier", supplier}, {"sde_currency", QString()}, {"sde_invoice_num", QString()},
                  {"sde_unic", QString()},    {"sde_id", 0},             {"sde_invoice_date", QDate::currentDate()},
                  {"sde_complited", false},  {"sde_boxes", 0},          {"sde_weightb", 0.0},
                  {"sde_tarif", qint64(0)}};
    m_invoices << inv;
    CurrentInvoice = int(m_invoices.size()) - 1;
    SetModified(true);
    return CurrentInvoice;
}

// The index must be valid, as it is not checked. Unlike SetHeadValue, storing an equal value still
// marks the invoice as changed.
std::optional<QString> Tdm_WayBills::SetInvoiceValue(int invoice, const QString &field, const QVariant &value)
{
    const QVariant stored = value.typeId() == QMetaType::QDate ? dayOf(value.toDate()) : value;
    if (const auto message = srv::WaybillFieldError(field, stored))
        return message;
    m_invoices[invoice].values.insert(field, value);
    touchInvoice(invoice);
    return std::nullopt;
}

// Removes only the offer lines; the order line itself is left to the caller, which either removes
// it or marks it Deleted. m_orders does not change here, so the caller's index remains valid.
void Tdm_WayBills::deleteOrderLineRows(int line)
{
    const qint32 link = m_orders[line].link;
    // The offer lines go with it in memory: the server gives them back.
    m_offers.removeIf([link](const TWbOfferLine &o) { return o.orderLink == link; });
}

void Tdm_WayBills::DeleteInvoice(int invoice)
{
    TWbInvoice &inv = m_invoices[invoice];
    const qint32 link = inv.link;
    // Offer lines know only their order line, so the links are collected before the order lines
    // are removed.
    QList<qint32> lines;
    for (const TWbOrderLine &l : m_orders)
        if (l.invoiceLink == link)
            lines << l.link;
    m_offers.removeIf([&](const TWbOfferLine &o) { return lines.contains(o.orderLink); });
    m_orders.removeIf([link](const TWbOrderLine &l) { return l.invoiceLink == link; });
    m_products.removeIf([link](const TWbProduct &p) { return p.invoiceLink == link; });
    // Everything below the invoice is already gone from memory, so for a stored invoice a single
    // "delete" row is sent. One that was never stored just disappears and sends nothing.
    if (inv.status == TWbStatus::New)
        m_invoices.removeAt(invoice);
    else
        inv.status = TWbStatus::Deleted;
    const QList<int> left = VisibleInvoices();
    CurrentInvoice = left.isEmpty() ? -1 : left.last();
    SetModified(true);
}

// Adds to the current invoice. Without one nothing is added and nullopt is returned all the same,
// so a caller that needs the row must make sure CurrentInvoice is set.
std::optional<QString> Tdm_WayBills::AddProduct(qint64 productId, const QString &articul, const QString &name, double weight,
                                               double volume)
{
    if (CurrentInvoice < 0)
        return std::nullopt;
    if (ProductExists(productId))
        return QStringLiteral("Этот товар уже выбран в документ");
    TWbProduct p;
    p.invoiceLink = m_invoices[CurrentInvoice].link;
    p.productId = productId;
    p.articul = articul;
    p.name = name;
    p.weight = weight;
    p.volume = volume;
    p.amount = p.amount2 = *Fixed4::fromInteger(1);
    lookUpShownProperties(p, m_invoices[CurrentInvoice].supplier());
    m_products << p;
    SetModified(true);
    return std::nullopt;
}

// Sets both quantities, so a differing amount2 has to be set afterwards with SetProductAmount2.
// The order lines keep their quantities until PostProduct.
std::optional<QString> Tdm_WayBills::SetProductAmount(int product, Fixed4 amount)
{
    if (const auto message = srv::WaybillFieldError(QStringLiteral("sdp_amount2"), amount.units()))
        return message;
    TWbProduct &p = m_products[product];
    p.amount = p.amount2 = amount;
    touchProduct(p);
    return std::nullopt;
}

std::optional<QString> Tdm_WayBills::SetProductAmount2(int product, Fixed4 amount)
{
    if (const auto message = srv::WaybillFieldError(QStringLiteral("sdp_amount2"), amount.units()))
        return message;
    m_products[product].amount2 = amount;
    touchProduct(m_products[product]);
    return std::nullopt;
}

void Tdm_WayBills::SetProductSums(int product, Fixed4 sum, Fixed4 sumVal)
{
    m_products[product].sum = sum;
    m_products[product].sumVal = sumVal;
    touchProduct(m_products[product]);
}

void Tdm_WayBills::SetProductCertificate(int product, const QString &number, const QDate &date, const QString &issuer)
{
    TWbProduct &p = m_products[product];
    p.certNum = number;
    p.certDate = date;
    p.certOrg = issuer;
    touchProduct(p);
}

// Cuts the lines, in the order given, so that they add up to no more than total; lines below it
// are never raised. With a total of 5 and lines of 3, 4 and 2, the first stays 3, the second
// becomes 2 and is marked Modified, and the third goes. A total of 0 removes them all.
template <class Line>
void Tdm_WayBills::fitLines(QList<int> lines, QList<Line> &all, Fixed4 total)
{
    Fixed4 covered;
    QList<int> gone;
    for (int i : lines) {
        Line &l = all[i];
        if (covered == total) {
            gone << i;
            continue;
        }
        if (l.amount > total - covered) {
            l.amount = total - covered;
            if (l.status == TWbStatus::Unchanged)
                l.status = TWbStatus::Modified;
            covered = total;
        } else {
            covered += l.amount;
        }
    }
    // Removal waits until the pass is over and runs from the highest index down, so that removing
    // one row does not shift the indexes still to come.
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    for (int i : gone) {
        // An order line goes through DeleteOrderLine, which takes its offer lines along. Offer
        // lines have nothing below them and are removed or marked right here.
        if constexpr (std::is_same_v<Line, TWbOrderLine>)
            DeleteOrderLine(i);
        else if (all[i].status == TWbStatus::New)
            all.removeAt(i);
        else
            all[i].status = TWbStatus::Deleted;
    }
}

// Call it once the product's quantity is final. It checks the quantity against the sdp_amount
// rule, then fits the order lines to it and the offer lines to each changed order line.
std::optional<QString> Tdm_WayBills::PostProduct(int product)
{
    TWbProduct &p = m_products[product];
    if (const auto message = srv::WaybillFieldError(QStringLiteral("sdp_amount"), p.amount.units()))
        return message;
    // A product not stored yet keeps its order lines as they are.
    if (p.status == TWbStatus::New)
        return std::nullopt;
    fitLines(OrderLinesOf(product), m_orders, p.amount);
    // The order lines are looked up again because fitting may have removed some and shifted the
    // rest.
    for (int line : OrderLinesOf(product))
        if (m_orders[line].status == TWbStatus::Modified)
            fitLines(OfferLinesOf(line), m_offers, m_orders[line].amount);
    return std::nullopt;
}

// Unlike DeleteOrderLine, this takes even stored order lines out of memory without marking them:
// the product's own "delete" row is what gets sent.
void Tdm_WayBills::DeleteProduct(int product)
{
    const TWbProduct p = m_products[product];
    for (const int line : [&] {
             QList<int> l = OrderLinesOf(product);
             // Highest index first, since each removeAt shifts the rows after it.
             std::sort(l.begin(), l.end(), std::greater<int>());
             return l;
         }()) {
        deleteOrderLineRows(line);
        m_orders.removeAt(line);
    }
    if (p.status == TWbStatus::New)
        m_products.removeAt(product);
    else
        m_products[product].status = TWbStatus::Deleted;
    SetModified(true);
}

// A lower quantity also cuts the offer lines under the line, the last ones first. The offer lines
// of a New order line are left as they are.
std::optional<QString> Tdm_WayBills::SetOrderLineAmount(int line, Fixed4 amount)
{
    if (const auto message = srv::WaybillFieldError(QStringLiteral("sdi_amount"), amount.units()))
        return message;
    TWbOrderLine &l = m_orders[line];
    l.amount = amount;
    if (l.status == TWbStatus::Unchanged)
        l.status = TWbStatus::Modified;
    if (l.status != TWbStatus::New)
        fitLines(OfferLinesOf(line), m_offers, amount);
    SetModified(true);
    return std::nullopt;
}

// The offer lines go first, while the index still points at this line. A stored line remains as
// Deleted so that the save can send it.
void Tdm_WayBills::DeleteOrderLine(int line)
{
    deleteOrderLineRows(line);
    if (m_orders[line].status == TWbStatus::New)
        m_orders.removeAt(line);
    else
        m_orders[line].status = TWbStatus::Deleted;
    SetModified(true);
}

void Tdm_WayBills::lookUpShownProperties(TWbProduct &p, qint64 supplier)
{
    mrl::db::Query q(Db());
    // MIN picks one code when the supplier has several for the product and keeps the subquery to a
    // single value. If the product is not found, p stays unchanged.
    q.exec(QStringLiteral("SELECT P.pr_dop1, P.pr_dop2, P.pr_dop3, (SELECT MIN(M.sam_artc) FROM scm_artcmap M"
                          " WHERE M.sam_pr_id = P.pr_id AND M.sam_prv_id = :s) FROM CRM_PRODUCT P WHERE P.pr_id = :p"),
           {{"s", supplier}, {"p", p.productId}});
    if (!q.next())
        return;
    p.dop = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    p.supplierArticul = q.value(3).toString();
}

// Adds what the procedure returns for a supplier order to the current invoice, or to a new one.
// Rows that already exist for the same product, date or offer grow instead of being doubled.
void Tdm_WayBills::AddOrder(qint64 suoId, bool asNewInvoice)
{
    // With no visible invoice to add to, a new one is made whatever the caller asked for.
    if (VisibleInvoices().isEmpty())
        asNewInvoice = true;
    else if (CurrentInvoice < 0)
        CurrentInvoice = VisibleInvoices().first();
    const mrl::db::ProcResult r = mrl::db::callProcedure(Db(), QStringLiteral("scm_LoadOrder2WayBill"), {{"suo_id", suoId}});
    const mrl::db::ResultTable &head = r.resultSet(0);
    if (head.rowCount() == 0)
        throw mrl::Error(QStringLiteral("Заказ %1 уже распределен по посылкам").arg(suoId));
    const qint64 supplier = head.value(0, QStringLiteral("suo_supplier")).toLongLong();
    if (asNewInvoice) {
        mrl::db::Query name(Db(), QStringLiteral("SELECT P.NAME_USER FROM scm_partner S JOIN _PARTNER P ON P.N_USER = S.par_nuser"
                                                 " WHERE S.par_id = :p"));
        name.bindAll({{"p", supplier}});
        name.exec();
        const int inv = AddInvoice(supplier, name.next() ? name.value(0).toString().trimmed() : QString());
        QVariantMap &v = m_invoices[inv].values;
        v.insert(QStringLiteral("sde_currency"), head.value(0, QStringLiteral("suo_cod_valut")).toString().trimmed());
        for (const auto &[to, from] : {std::pair{"sde_dg_id", "suo_dg_id"}, {"sde_stage_id", "suo_stage_id"}, {"sde_id_sclad", "suo_id_sclad"}})
            v.insert(QString::fromLatin1(to), head.value(0, QString::fromLatin1(from)));
    } else if (m_invoices[CurrentInvoice].supplier() != supplier) {
        // An invoice has one supplier, so an order from another is refused here, before any
        // product or line is added.
        throw mrl::Error(QStringLiteral("Поставщики не совпадают"));
    } else {
        touchInvoice(CurrentInvoice);
    }
    const qint32 invoiceLink = m_invoices[CurrentInvoice].link;
    const mrl::db::ResultTable &products = r.resultSet(1), &dates = r.resultSet(2), &accepted = r.resultSet(3);
    // The three tables are walked in step: date and take only move forward and are not reset per
    // product. This needs the dates in the same product order as the products, and the accepted
    // rows in the same order of product and date; a row out of order would stop its cursor there.
    int date = 0, take = 0;
    for (int i = 0; i < products.rowCount(); ++i) {
        const auto v = [&](const char *c) { return products.value(i, QString::fromLatin1(c)); };
        const qint64 productId = v("soa_pr_id").toLongLong();
        int row = -1;
        // ProductsOf leaves out Deleted rows, so a product deleted earlier gets a new row.
        for (int k : ProductsOf(CurrentInvoice))
            if (m_products[k].productId == productId)
                row = k;
        if (row < 0) {
            TWbProduct p;
            p.invoiceLink = invoiceLink;
            p.productId = productId;
            p.name = v("pr_name").toString();
            p.articul = v("pr_articul").toString();
            p.dop = {v("pr_dop1").toString(), v("pr_dop2").toString(), v("pr_dop3").toString()};
            p.supplierArticul = v("sam_artc").toString();
            m_products << p;
            row = int(m_products.size()) - 1;
        } else {
            touchProduct(m_products[row]);
        }
        TWbProduct &p = m_products[row];
        // For a row just made this sets the quantities and sums; for an existing one it adds to
        // them.
        p.amount += unitsOf(v("soa_amount"));
        p.amount2 += unitsOf(v("soa_amount"));
        p.sum += unitsOf(v("soa_sum"));
        p.sumVal += unitsOf(v("soa_sum_valut"));
        for (; date < dates.rowCount() && dates.value(date, QStringLiteral("soa_pr_id")).toLongLong() == productId; ++date) {
            const QDate day = dateOf(dates.value(date, QStringLiteral("soa_deliverydate")));
            const Fixed4 left = unitsOf(dates.value(date, QStringLiteral("soa_amount")));
            // The line this invoice already ships of the order and date grows.
            int existing = -1;
            for (int k = 0; k < m_orders.size(); ++k)
                if (m_orders[k].invoiceLink == invoiceLink && m_orders[k].productId == productId && m_orders[k].orderId == suoId
                    && m_orders[k].date == day && m_orders[k].status != TWbStatus::Deleted)
                    existing = k;
            if (existing < 0) {
                m_orders << TWbOrderLine{NewTempId(), invoiceLink, productId, suoId, day, left, TWbStatus::New};
                existing = int(m_orders.size()) - 1;
            } else {
                m_orders[existing].amount += left;
                if (m_orders[existing].status == TWbStatus::Unchanged)
                    m_orders[existing].status = TWbStatus::Modified;
            }
            const qint32 lineLink = m_orders[existing].link;
            Fixed4 rest = left;
            // Shares the day's quantity among the accepted offers in turn. With 10 to ship and
            // offers holding 4 and 8, the first gets 4 and the second min(6, 8) = 6.
            for (; take < accepted.rowCount() && accepted.value(take, QStringLiteral("pr_id")).toLongLong() == productId
                   && dateOf(accepted.value(take, QStringLiteral("soa_deliverydate"))) == day;
                 ++take) {
                // The loop goes on with nothing left to share, so that take passes this day's
                // remaining rows and stands at the next day's.
                if (rest.units() <= 0)
                    continue;
                const Fixed4 held = unitsOf(accepted.value(take, QStringLiteral("boa_amount")));
                const Fixed4 amount = std::min(rest, held);
                const qint64 offer = accepted.value(take, QStringLiteral("bof_id")).toLongLong();
                auto same = std::find_if(m_offers.begin(), m_offers.end(), [&](const TWbOfferLine &o) {
                    return o.orderLink == lineLink && o.offerId == offer && o.status != TWbStatus::Deleted;
                });
                if (same == m_offers.end()) {
                    m_offers << TWbOfferLine{lineLink, offer, amount, TWbStatus::New};
                } else {
                    same->amount += amount;
                    if (same->status == TWbStatus::Unchanged)
                        same->status = TWbStatus::Modified;
                }
                rest -= amount;
            }
        }
    }
    SetModified(true);
}

// Builds the changed rows and sends them without altering any status; what the server returns
// waits in the m_saved members for AfterSave. If the save fails, the rows therefore still carry
// their changes for another attempt.
void Tdm_WayBills::WriteChanges()
{
    // An invoice marked Deleted may be empty, a visible one may not. This is checked before
    // anything is sent.
    for (int i : VisibleInvoices())
        if (ProductsOf(i).isEmpty())
            throw EDDMSaveError(QString::fromUtf8(srv::kWaybillNoProducts));
    QVariantMap head;
    if (m_headStatus != TWbStatus::Unchanged) {
        for (auto it = m_head.cbegin(); it != m_head.cend(); ++it)
            head.insert(it.key(), it.value().typeId() == QMetaType::QDate ? dayOf(it.value().toDate()) : it.value());
        head.insert(QStringLiteral("dopnomer_typed"), m_dopnomerTyped);
    }
    // Tells the server which invoice a row belongs to. A stored invoice is known by sde_id; a new
    // one has 0 there, and its rows share the link with the invoice row.
    const auto invoiceRef = [this](qint32 link, QVariantMap row) {
        const int inv = invoiceOfLink(link);
        row.insert(QStringLiteral("link"), link);
        row.insert(QStringLiteral("sde_id"), inv < 0 ? 0 : m_invoices[inv].sdeId);
        return row;
    };
    QVariantList invoices, products, orderLines, offerLines;
    for (const TWbInvoice &inv : m_invoices) {
        if (inv.status == TWbStatus::Unchanged)
            continue;
        QVariantMap row;
        for (auto it = inv.values.cbegin(); it != inv.values.cend(); ++it)
            row.insert(it.key(), it.value().typeId() == QMetaType::QDate ? dayOf(it.value().toDate()) : it.value());
        row.insert(QStringLiteral("action"), QString::fromLatin1(kStatus[int(inv.status)]));
        invoices << invoiceRef(inv.link, row);
    }
    for (const TWbProduct &p : m_products) {
        if (p.status == TWbStatus::Unchanged)
            continue;
        products << invoiceRef(p.invoiceLink, {{"action", kStatus[int(p.status)]}, {"pr_id", p.productId}, {"sdp_amount", p.amount.units()},
                                               {"sdp_amount2", p.amount2.units()}, {"sdp_sum", p.sum.units()}, {"sdp_sum_val", p.sumVal.units()},
                                               {"sdp_certnum", p.certNum}, {"sdp_certorg", p.certOrg}, {"sdp_certdate", dayOf(p.certDate)},
                                               {"sdp_weight", p.weight}, {"sdp_volume", p.volume}});
    }
    for (const TWbOrderLine &l : m_orders) {
        if (l.status == TWbStatus::Unchanged)
            continue;
        orderLines << invoiceRef(l.invoiceLink, {{"action", kStatus[int(l.status)]}, {"pr_id", l.productId}, {"suo_id", l.orderId},
                                                 {"date", dayOf(l.date)}, {"amount", l.amount.units()}});
    }
    for (const TWbOfferLine &o : m_offers) {
        if (o.status == TWbStatus::Unchanged)
            continue;
        // The offer line must still have its order line in m_orders, as the index is not checked.
        // The deleting methods keep to this by removing offer lines before or together with their
        // order line.
        const TWbOrderLine &l = m_orders[orderLineOfLink(o.orderLink)];
        // The temporary orderLink is not sent: invoice, product, order and date together name the
        // order line for the server.
        offerLines << invoiceRef(l.invoiceLink, {{"action", kStatus[int(o.status)]}, {"pr_id", l.productId}, {"suo_id", l.orderId},
                                                 {"date", dayOf(l.date)}, {"bof_id", o.offerId}, {"amount", o.amount.units()}});
    }
    // With nothing changed in a stored parcel the call is skipped, but m_savedId is still set
    // because AfterSave copies it to m_swbId. A new parcel has m_swbId 0 and goes on to the
    // procedure.
    if (head.isEmpty() && invoices.isEmpty() && products.isEmpty() && orderLines.isEmpty() && offerLines.isEmpty() && m_swbId != 0) {
        m_savedId = m_swbId;
        m_savedInvoices.clear();
        return;
    }
    try {
        const mrl::db::ProcResult r = mrl::db::callProcedure(
            Db(), QStringLiteral("scm_save_waybill"),
            {{"swb_id", m_swbId}, {"head", head}, {"invoices", invoices}, {"products", products}, {"order_lines", orderLines},
             {"offer_lines", offerLines}});
        m_savedId = r.output(QStringLiteral("swb_id")).toLongLong();
        m_savedNumber = r.output(QStringLiteral("swb_dopnomer"));
        m_savedInvoices.clear();
        const mrl::db::ResultTable &created = r.resultSet(0);
        // Pairs each created invoice's link with its new id, so that AfterSave can find the row
        // whatever its index.
        for (int i = 0; i < created.rowCount(); ++i)
            m_savedInvoices << std::pair{qint32(created.value(i, QStringLiteral("link")).toInt()),
                                         created.value(i, QStringLiteral("sde_id")).toLongLong()};
    } catch (const mrl::InternalError &) {
        // Passed on as it is, and caught first so that the handler below does not turn it into an
        // ordinary save error with a message for the user.
        throw;
    } catch (const mrl::Error &e) {
        throw EDDMSaveError(e.message());
    }
}

void Tdm_WayBills::AfterSave()
{
    // What the server now holds.
    m_swbId = m_savedId;
    if (m_savedNumber.isValid())
        m_head.insert(QStringLiteral("swb_dopnomer"), m_savedNumber);
    // Later saves need these ids: with sde_id still 0 an invoice would look new to the server
    // again.
    for (const auto &[link, id] : m_savedInvoices)
        if (const int inv = invoiceOfLink(link); inv >= 0)
            m_invoices[inv].sdeId = id;
    m_invoices.removeIf([](const TWbInvoice &i) { return i.status == TWbStatus::Deleted; });
    m_products.removeIf([](const TWbProduct &p) { return p.status == TWbStatus::Deleted; });
    // Collected before the order lines are removed, since the offer lines can be matched only
    // while those links are known.
    QList<qint32> deletedLines;
    for (const TWbOrderLine &l : m_orders)
        if (l.status == TWbStatus::Deleted)
            deletedLines << l.link;
    m_offers.removeIf([&](const TWbOfferLine &o) { return o.status == TWbStatus::Deleted || deletedLines.contains(o.orderLink); });
    m_orders.removeIf([](const TWbOrderLine &l) { return l.status == TWbStatus::Deleted; });
    m_headStatus = TWbStatus::Unchanged;
    m_dopnomerTyped = false;
    for (auto &i : m_invoices)
        i.status = TWbStatus::Unchanged;
    for (auto &p : m_products)
        p.status = TWbStatus::Unchanged;
    for (auto &l : m_orders)
        l.status = TWbStatus::Unchanged;
    for (auto &o : m_offers)
        o.status = TWbStatus::Unchanged;
    // Removing deleted invoices may leave the index past the end; it then moves to the last
    // invoice, or to -1 when none is left.
    if (CurrentInvoice >= m_invoices.size())
        CurrentInvoice = int(m_invoices.size()) - 1;
    // Runs last, when the lists already match what was saved.
    TDefferedDataModule::AfterSave();
}

// The names come in order of sph_id, not alphabetically, and are trimmed of surrounding spaces. An
// empty catalog gives an empty list.
QStringList ReadStageNames(mrl::db::Database db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT sph_phrase FROM scm_phrases WHERE sph_catalog_id = 1 ORDER BY sph_id"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

} // namespace orders
