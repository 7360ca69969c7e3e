/*
 * Reads the open customer demand for a product group and turns the quantities typed against it
 * into supplier orders. LoadGroup fills a product list and a request line list, linked only by
 * product id, and preselects a supplier per product. The other methods take positions in those
 * lists, so an index is good only until the next load. SetQuantity keeps each product's running
 * total in step with its lines, and SaveOrders uses that total to decide which products are sent.
 */
#include "orders/BusOffer/model/OrvenixAggregation.h"

#include "server/ParamDates.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// The products of the group and of the groups below it; all for a negative id.
QString productsOf(qint64 group, const QString &column)
{
    // The text names :g only for a group that is not negative, so callers must bind g in exactly
    // that case.
    return group < 0 ? QStringLiteral("1 = 1")
                     : QStringLiteral("%1 IN (SELECT pr_id FROM CRM_PRODUCT WHERE pr_groupid IN"
                                      " (SELECT GROUPID FROM CRM_GROUPSREL WHERE ANCESTOR = :g))")
                           .arg(column);
}

// What covers a request line already: ordered, confirmed, invoiced to the customer.
const char kCovered[] =
    "COALESCE((SELECT SUM(bpo_amount) FROM scm_bo_ordered WHERE bpo_bof_id = d.bpd_bof_id AND bpo_pr_id = d.bpd_pr_id), 0)"
    " + COALESCE((SELECT SUM(boa_amount) FROM scm_bo_accepted WHERE boa_bof_id = d.bpd_bof_id AND boa_pr_id = d.bpd_pr_id), 0)"
    " + COALESCE((SELECT SUM(soi_amount) FROM scm_offer_invoice WHERE soi_bof_id = d.bpd_bof_id AND soi_pr_id = d.bpd_pr_id), 0)";

} // namespace

bool TdmOrvenixAggOrders::LoadGroup(qint64 groupId)
{
    // Reloading drops typed quantities, new plans and supplier choices along with the rows.
    m_products.clear();
    m_lines.clear();
    const mrl::db::Params group = groupId < 0 ? mrl::db::Params{} : mrl::db::Params{{"g", groupId}};
    mrl::db::Query q(m_db);
    // The brackets around the covered sum matter: with 10 asked and 3, 2 and 1 covered, 10 - (3 +
    // 2 + 1) leaves 4, while 10 - 3 + 2 + 1 would give 10. The comparison in the WHERE needs none,
    // as addition binds before it.
    q.exec(QStringLiteral("SELECT d.bpd_bof_id, d.bpd_pr_id, o.bof_person, p.par_nuser, o.bof_plan_start, o.bof_plan_end,"
                          " o.Urgency_ID, u.Name, d.bpd_amount - (%1)"
                          " FROM scm_bp_delivery d JOIN scm_business_offer o ON o.bof_id = d.bpd_bof_id"
                          " LEFT JOIN scm_partner p ON p.par_id = o.bof_person"
                          " LEFT JOIN SCM_Library_Urgency u ON u.Urgency_ID = o.Urgency_ID"
                          " WHERE %2 AND d.bpd_amount > %1 ORDER BY d.bpd_pr_id, d.bpd_bof_id")
               .arg(QLatin1String(kCovered), productsOf(groupId, QStringLiteral("d.bpd_pr_id"))),
           group);
    while (q.next()) {
        TOrvenixRequestLine l;
        l.offer = q.value(0).toLongLong();
        l.productId = q.value(1).toLongLong();
        l.customerId = q.value(2).toLongLong();
        l.customerCode = q.value(3).toString();
        l.planStart = srv::DateOfValue(q.value(4));
        l.planEnd = srv::DateOfValue(q.value(5));
        l.urgencyId = q.value(6).toLongLong();
        l.urgencyName = q.value(7).toString();
        l.required = Fixed4::fromUnits(q.value(8).toLongLong());
        m_lines << l;
    }
    // One row a product: its open need, the mapping of lowest priority.
    q.exec(QStringLiteral("SELECT x.pr_id, c.pr_articul, c.pr_name, x.required FROM (SELECT y.pr_id, SUM(y.amount) - SUM(y.covered)"
                          " AS required FROM (SELECT d.bpd_pr_id AS pr_id, d.bpd_amount AS amount, %1 AS covered"
                          " FROM scm_bp_delivery d WHERE %2) y GROUP BY y.pr_id) x"
                          " JOIN CRM_PRODUCT c ON c.pr_id = x.pr_id WHERE x.required > 0 ORDER BY c.pr_articul")
               .arg(QLatin1String(kCovered), productsOf(groupId, QStringLiteral("d.bpd_pr_id"))),
           group);
    // The need is netted over all lines of the product, over-covered ones included: lines of 10
    // with 12 covered and 5 with 0 covered give 15 - 12 = 3 here, though the second line alone
    // shows 5.
    while (q.next()) {
        TOrvenixProduct p;
        p.id = q.value(0).toLongLong();
        p.articul = q.value(1).toString();
        p.name = q.value(2).toString();
        p.required = Fixed4::fromUnits(q.value(3).toLongLong());
        m_products << p;
    }
    // Suppliers sorts by priority, so its first entry becomes the default; a product without a
    // mapping keeps supplier id 0.
    for (int i = 0; i < m_products.size(); ++i) {
        const QList<TSupplierChoice> choices = Suppliers(i);
        if (!choices.isEmpty())
            ChooseSupplier(i, choices.first().code);
    }
    return !m_products.isEmpty() && !m_lines.isEmpty();
}

// Scans all lines by product id; the result holds positions in m_lines, the same numbers
// SetQuantity and SetNewAmount take.
QList<int> TdmOrvenixAggOrders::LinesOf(int product) const
{
    QList<int> rows;
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].productId == m_products[product].id)
            rows << i;
    return rows;
}

QList<TSupplierChoice> TdmOrvenixAggOrders::Suppliers(int product) const
{
    mrl::db::Query q(m_db);
    // The lowest priority first; one without a priority after them.
    q.exec(QStringLiteral("SELECT m.sam_prv_id, p.par_nuser, m.sam_price, m.SAM_CODVAL, m.sam_priority FROM scm_artcmap m"
                          " JOIN scm_partner p ON p.par_id = m.sam_prv_id WHERE m.sam_pr_id = :p"
                          " ORDER BY CASE WHEN m.sam_priority IS NULL THEN 1 ELSE 0 END, m.sam_priority, p.par_nuser"),
           {{"p", m_products[product].id}});
    QList<TSupplierChoice> out;
    while (q.next())
        out << TSupplierChoice{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                               q.value(3).toString().trimmed(), q.value(4)};
    return out;
}

// Reads the mappings afresh and copies the first one with this code; a code that matches none
// leaves the earlier choice in place.
void TdmOrvenixAggOrders::ChooseSupplier(int product, const QString &code)
{
    for (const TSupplierChoice &c : Suppliers(product))
        if (c.code == code) {
            TOrvenixProduct &p = m_products[product];
            p.supplierId = c.id;
            p.supplierCode = c.code;
            p.price = c.price;
            p.codValut = c.codValut;
            return;
        }
}

void TdmOrvenixAggOrders::SetQuantity(int line, const QString &text)
{
    TOrvenixRequestLine &l = m_lines[line];
    std::optional<Fixed4> value;
    // Parsing comes before any change, so a rejected text leaves the line and the product total as
    // they were. A comma counts as the decimal point: "2,5" is read as 2.5.
    if (!text.trimmed().isEmpty()) {
        value = Fixed4::parse(QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')));
        if (!value)
            throw mrl::Error(QStringLiteral("'%1' - неверное значение для поля 'Кол-во'").arg(text));
    }
    // The total moves by new minus old, a missing value counting as zero, so l.amount must still
    // hold the old one here: 2.5 replaced by 4 adds 1.5, and clearing the 4 takes 4 away.
    for (TOrvenixProduct &p : m_products)
        if (p.id == l.productId)
            p.ordered = p.ordered + value.value_or(Fixed4()) - l.amount.value_or(Fixed4());
    l.amount = value;
    if (value && *value > l.required)
        l.newAmount = value;
}

void TdmOrvenixAggOrders::SetNewAmount(int line, std::optional<Fixed4> amount)
{
    m_lines[line].newAmount = amount;
}

QString TdmOrvenixAggOrders::SaveOrders(bool attach)
{
    QVariantList products;
    for (int i = 0; i < m_products.size(); ++i) {
        const TOrvenixProduct &p = m_products[i];
        if (p.ordered.isZero())
            continue; // its lines stay as they are, a new plan too
        // Lines without a typed quantity go along with amount 0, so that a new plan set on them is
        // sent too.
        QVariantList lines;
        for (int r : LinesOf(i)) {
            const TOrvenixRequestLine &l = m_lines[r];
            QVariantMap m{{"bof_id", l.offer}, {"urgency_id", l.urgencyId}, {"amount", l.amount.value_or(Fixed4()).units()}};
            // The key is left out when no plan was set, because a new_amount of 0 asks for the
            // line to be deleted.
            if (l.newAmount)
                m.insert(QStringLiteral("new_amount"), l.newAmount->units());
            lines << m;
        }
        products << QVariantMap{{"pr_id", p.id}, {"prv_id", p.supplierId}, {"codval", p.codValut}, {"lines", lines}};
    }
    return mrl::db::callProcedure(m_db, "SCM_CLIENT_AGGREGATE", {{"attach", attach}, {"products", products}})
        .output(QStringLiteral("ids"))
        .toString();
}

} // namespace orders
