/*
 * Reads the open business of one product as report tables: requests, supplier orders, parcels on
 * the way, or a union of the three. ReadProductReport picks a reader, the reader hands a select
 * list to one of the tree builders, and the builder adds the joins, the product and filter
 * conditions and the test for what is still open. The tree is then turned into a command, bound
 * and run, and each record becomes a row of typed cells. Quantities travel as whole
 * ten-thousandths, so they are compared and subtracted exactly. Select lists, record indexes and
 * column lists match by position alone and have to change together.
 */
#include "orders/reports/model/ProductReport.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "client/ProductCatalog.h"
#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Query.h"
#include "server/ParamDates.h"

namespace orders {

using tvrx::TQueryNodes;
using tvrx::TTableNode;

namespace {

// What receipts took in, in units, per document (request or order) of
// SCM_TOMOVE's column Doc, product and delivery.
QString receivedPerDelivery(const QString &doc)
{
    // Grouped down to one row per document, product and delivery, so joining it to invoice totals
    // grouped by the same keys can't multiply them. The sum is converted to Fixed4 units because
    // it is mixed with invoice amounts that are already in units. The inner join drops movements
    // that have no SCM_TOMOVE record.
    return QStringLiteral("(SELECT T.%1 AS doc, T.soi_pr_id AS pr, T.soi_sde_id AS sde, %2 AS t"
                          " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO GROUP BY T.%1, T.soi_pr_id, T.soi_sde_id)")
        .arg(doc, mrl::db::NumberAsFixed4Sql(QStringLiteral("SUM(M.KOLC_PREDM)")));
}

// Per document and product of an invoice-line table: invoiced c, completed
// k5 (the invoiced quantity of a completed delivery, else what receipts took
// of it), received t and the latest planned arrival of the parcels.
QString shippedPerDocument(const mrl::db::Dialect &d, const QString &table, const QString &doc, const QString &product,
                           const QString &delivery, const QString &amount, const QString &moveDoc)
{
    // The invoice lines are summed per delivery first, because completion and receipts are known
    // per delivery; only then are the deliveries added up per document and product. For example, a
    // completed delivery of 10 with 7 received and an unfinished one of 6 with 2 received give c =
    // 16, k5 = 10 + 2 = 12 and t = 9. So c - k5 = 4 is still on the way, and k5 - t = 3 was closed
    // without a receipt. The left joins keep lines that have no delivery, parcel or receipt yet.
    return QStringLiteral("(SELECT i.doc, i.pr, SUM(i.c) AS c,"
                          " SUM(CASE WHEN dl.sde_complited = %1 THEN i.c ELSE COALESCE(r.t, 0) END) AS k5,"
                          " SUM(COALESCE(r.t, 0)) AS t, MAX(w.swb_plan_arrival_date) AS plan"
                          " FROM (SELECT %3 AS doc, %4 AS pr, %5 AS sde, SUM(%6) AS c FROM %2 GROUP BY %3, %4, %5) i"
                          " LEFT JOIN scm_delivery dl ON dl.sde_id = i.sde LEFT JOIN scm_waybill w ON w.swb_id = dl.sde_swb_id"
                          " LEFT JOIN %7 r ON r.doc = i.doc AND r.pr = i.pr AND r.sde = i.sde GROUP BY i.doc, i.pr)")
        .arg(d.boolLiteral(true), table, doc, product, delivery, amount, receivedPerDelivery(moveDoc));
}

// Adds up one amount column per document and product, naming the sum as the caller asks. There is
// at most one row per pair, so a left join on both keys never repeats the outer row. A pair with
// no records has no row at all, which is why the select lists wrap these sums in COALESCE.
QString summed(const QString &table, const QString &doc, const QString &product, const QString &amount, const QString &as)
{
    return QStringLiteral("(SELECT %2 AS doc, %3 AS pr, SUM(%4) AS %5 FROM %1 GROUP BY %2, %3)").arg(table, doc, product, amount, as);
}

// The pointer may be null when the list has no such filter. The dynamic_cast in addDate and
// addPartner turns both a null and a filter of another type into null, and then no condition is
// added, so the report is simply not narrowed.
const tvrx::TVar *filter(const tvrx::TVarList &filters, const QUuid &id)
{
    return filters.FindByID(id);
}

// Narrows a node to the range of the date filter with this id. The node passed in decides which
// table carries the condition, and the column has to be written with the table name or alias the
// tree gave it.
void addDate(TTableNode *node, const QString &column, const tvrx::TVarList &filters, const QUuid &id)
{
    if (const auto *f = dynamic_cast<const TVarDate *>(filter(filters, id)))
        AddDateRangeCondition(node, column, *f);
}

// Narrows by customer or supplier. It takes the scm_partner node rather than the main table, so
// each builder keeps the pointer that AddTable returned for that join.
void addPartner(TTableNode *node, const tvrx::TVarList &filters, const QUuid &id)
{
    if (const auto *f = dynamic_cast<const TPartnerOtbor *>(filter(filters, id)))
        AddPartnerCondition(node, *f);
}

// Limits the query to one product. The condition text has to end with its operator, since the
// parameter follows it directly; the id is bound and not written into the text.
void addProduct(TTableNode *node, const QString &condition, qint64 productId)
{
    tvrx::TQueryBlockList *c = node->AddCondition();
    c->AddText(condition);
    c->AddParam(productId, QStringLiteral("sam_pr_id"), 0, tvrx::TParamType::Integer);
}

// The requests of the product not yet completed.
std::unique_ptr<TQueryNodes> requestsQuery(const mrl::db::Dialect &d, const QString &select, qint64 productId,
                                           const tvrx::TVarList &filters)
{
    // The select text is the caller's and may use any alias joined here: d, qa, qb, qk and the two
    // partner tables. It has to end with "from ", because the tables follow it.
    auto q = std::make_unique<TQueryNodes>(select, QStringLiteral("q"), QStringLiteral("scm_business_offer"));
    // This inner join makes the product line the unit of the result: together with the product
    // condition below, a request appears only if it has a line for that product.
    q->AddTable(QStringLiteral("join"), QStringLiteral("scm_bp_delivery"), QStringLiteral("d"),
                QStringLiteral(" on d.bpd_bof_id = scm_business_offer.bof_id "));
    // scm_partner is an inner join, so a request whose person has no record there is not listed.
    // _partner only supplies the name and is a left join, so a missing record leaves the customer
    // cell empty and keeps the request.
    TTableNode *partner = q->AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {},
                                      QStringLiteral(" on scm_partner.par_id = scm_business_offer.bof_person "));
    q->AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), {}, QStringLiteral(" on _partner.n_user = scm_partner.par_nuser "));
    // A template for the three sums below: arg replaces both places of %1 with the alias. Both
    // keys are needed, as a request can hold other products whose sums must not be counted here.
    const QString on = QStringLiteral(" on %1.doc = scm_business_offer.bof_id and %1.pr = d.bpd_pr_id ");
    q->AddTable(QStringLiteral("left join"), summed(QStringLiteral("scm_bo_ordered"), QStringLiteral("bpo_bof_id"),
                                                    QStringLiteral("bpo_pr_id"), QStringLiteral("bpo_amount"), QStringLiteral("a")),
                QStringLiteral("qa"), on.arg(QStringLiteral("qa")));
    q->AddTable(QStringLiteral("left join"), summed(QStringLiteral("scm_bo_accepted"), QStringLiteral("boa_bof_id"),
                                                    QStringLiteral("boa_pr_id"), QStringLiteral("boa_amount"), QStringLiteral("b")),
                QStringLiteral("qb"), on.arg(QStringLiteral("qb")));
    q->AddTable(QStringLiteral("left join"),
                shippedPerDocument(d, QStringLiteral("scm_offer_invoice"), QStringLiteral("soi_bof_id"), QStringLiteral("soi_pr_id"),
                                   QStringLiteral("soi_sde_id"), QStringLiteral("soi_amount"), QStringLiteral("soi_bof_id")),
                QStringLiteral("qk"), on.arg(QStringLiteral("qk")));
    addProduct(q->MainTable(), QStringLiteral("d.bpd_pr_id = "), productId);
    // A line with nothing completed has no qk row, hence the COALESCE; without it the comparison
    // with null would drop exactly the untouched requests. The test is for inequality, so a
    // request for 10 with 12 completed stays listed as well, unlike the orders, which are tested
    // with ">".
    q->MainTable()->AddCondition()->AddText(QStringLiteral("d.bpd_amount <> COALESCE(qk.k5, 0)"));
    addDate(q->MainTable(), QStringLiteral("scm_business_offer.bof_date"), filters, otbor::OfferDate);
    addPartner(partner, filters, otbor::OfferID);
    return q;
}

// The supplier orders of the product not yet completed.
std::unique_ptr<TQueryNodes> ordersQuery(const mrl::db::Dialect &d, const QString &select, qint64 productId,
                                         const tvrx::TVarList &filters)
{
    // Same shape as the requests, with the order's product line as the unit of the result and the
    // supplier as the partner. Contract and stage are left joins, so an order without them stays
    // in the list with empty cells.
    auto q = std::make_unique<TQueryNodes>(select, QStringLiteral("q"), QStringLiteral("SCM_supplier_order"));
    q->AddTable(QStringLiteral("join"), QStringLiteral("scm_so_products"), QStringLiteral("sp"),
                QStringLiteral(" on sp.sop_suo_id = SCM_supplier_order.suo_id "));
    TTableNode *partner = q->AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {},
                                      QStringLiteral(" on scm_partner.par_id = SCM_supplier_order.suo_supplier "));
    q->AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), {}, QStringLiteral(" on _partner.n_user = scm_partner.par_nuser "));
    q->AddTable(QStringLiteral("left join"), QStringLiteral("CRM_DOGOVORS"), QStringLiteral("dg"),
                QStringLiteral(" on dg.DG_ID = SCM_supplier_order.suo_dg_id "));
    q->AddTable(QStringLiteral("left join"), QStringLiteral("CRM_STAGE"), QStringLiteral("st"),
                QStringLiteral(" on st.ST_ID = SCM_supplier_order.suo_stage_id "));
    const QString on = QStringLiteral(" on %1.doc = SCM_supplier_order.suo_id and %1.pr = sp.sop_pr_id ");
    // Each alias is kept beside its subquery because the select lists and the conditions refer to
    // the sums by these names. The subqueries all name their keys doc and pr, which lets one join
    // condition serve them all.
    const struct {
        const char *alias;
        QString sql;
    } sums[] = {
        {"qa", summed(QStringLiteral("scm_bo_ordered"), QStringLiteral("bpo_suo_id"), QStringLiteral("bpo_pr_id"),
                      QStringLiteral("bpo_amount"), QStringLiteral("a"))},
        {"qb", summed(QStringLiteral("scm_bo_accepted"), QStringLiteral("boa_suo_id"), QStringLiteral("boa_pr_id"),
                      QStringLiteral("boa_amount"), QStringLiteral("b"))},
        {"qc", summed(QStringLiteral("scm_offer_invoice"), QStringLiteral("soi_suo_id"), QStringLiteral("soi_pr_id"),
                      QStringLiteral("soi_amount"), QStringLiteral("c"))},
        {"qy", QStringLiteral("(SELECT soa_suo_id AS doc, soa_pr_id AS pr, SUM(soa_amount) AS y, MAX(soa_deliverydate) AS ydate"
                              " FROM scm_so_accepted GROUP BY soa_suo_id, soa_pr_id)")},
        {"qk", shippedPerDocument(d, QStringLiteral("scm_order_invoice"), QStringLiteral("sdi_suo_id"), QStringLiteral("sdi_pr_id"),
                                  QStringLiteral("sdi_sde_id"), QStringLiteral("sdi_amount"), QStringLiteral("soi_suo_id"))},
    };
    // qc and qk both count invoiced quantities, but from different tables: qc from
    // scm_offer_invoice, used for the part of the order taken up by requests, and qk from
    // scm_order_invoice, used for what was shipped on the order itself. Swapping them would change
    // the free and on-the-way figures.
    for (const auto &s : sums)
        q->AddTable(QStringLiteral("left join"), s.sql, QString::fromLatin1(s.alias), on.arg(QString::fromLatin1(s.alias)));
    addProduct(q->MainTable(), QStringLiteral("sp.sop_pr_id = "), productId);
    // Strictly greater: an order for 10 with 8 completed is listed, one with 10 or 12 completed is
    // not. An order with no invoices has no qk row and counts as 0 completed.
    q->MainTable()->AddCondition()->AddText(QStringLiteral("sp.sop_amount > COALESCE(qk.k5, 0)"));
    addDate(q->MainTable(), QStringLiteral("SCM_supplier_order.suo_date"), filters, otbor::OrderDate);
    addPartner(partner, filters, otbor::SupplierID);
    return q;
}

// The sent quantity in Fixed4 units, the same scale as the receipts it is compared with. It names
// the table in full, so it fits only queries with scm_deliveredProduct under its own name.
QString sentUnits()
{
    return mrl::db::NumberAsFixed4Sql(QStringLiteral("scm_deliveredProduct.sdp_amount"));
}

// What needs no more waiting for: the whole sent quantity once the delivery is marked complete,
// otherwise only what receipts took in. It relies on the aliases dl and r that arrivalsQuery sets
// up.
QString doneUnits(const mrl::db::Dialect &d)
{
    return QStringLiteral("CASE WHEN dl.sde_complited = %1 THEN %2 ELSE COALESCE(r.t, 0) END").arg(d.boolLiteral(true), sentUnits());
}

// The parcels with the product still on the way, one row per parcel and invoice.
std::unique_ptr<TQueryNodes> arrivalsQuery(const mrl::db::Dialect &d, const QString &select, qint64 productId,
                                           const tvrx::TVarList &filters)
{
    // Starts from the delivered product lines and reaches the parcel through the delivery. The
    // joins to delivery, parcel and supplier are inner, so a line lacking any of them is not
    // reported; receipts are a left join, since a parcel on the way often has none.
    auto q = std::make_unique<TQueryNodes>(select, QStringLiteral("q"), QStringLiteral("scm_deliveredProduct"));
    q->AddTable(QStringLiteral("join"), QStringLiteral("scm_delivery"), QStringLiteral("dl"),
                QStringLiteral(" on dl.sde_id = scm_deliveredProduct.sdp_sde_id "));
    TTableNode *parcel = q->AddTable(QStringLiteral("join"), QStringLiteral("scm_waybill"), QStringLiteral("w"),
                                     QStringLiteral(" on w.swb_id = dl.sde_swb_id "));
    TTableNode *partner = q->AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {},
                                      QStringLiteral(" on scm_partner.par_id = dl.sde_supplier "));
    q->AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), {}, QStringLiteral(" on _partner.n_user = scm_partner.par_nuser "));
    // Receipts are grouped by delivery and delivered product (soi_sdp_pr_id), not by the soi_pr_id
    // that the requests and orders use, because here they are matched to the product as it was
    // sent.
    q->AddTable(QStringLiteral("left join"),
                QStringLiteral("(SELECT T.soi_sde_id AS sde, T.soi_sdp_pr_id AS pr, %1 AS t FROM SCM_TOMOVE T"
                               " JOIN SCL_MOVE M ON M.RECNO = T.RECNO GROUP BY T.soi_sde_id, T.soi_sdp_pr_id)")
                    .arg(mrl::db::NumberAsFixed4Sql(QStringLiteral("SUM(M.KOLC_PREDM)"))),
                QStringLiteral("r"), QStringLiteral(" on r.sde = scm_deliveredProduct.sdp_sde_id and r.pr = scm_deliveredProduct.sdp_pr_id "));
    addProduct(q->MainTable(), QStringLiteral("scm_deliveredProduct.sdp_pr_id = "), productId);
    // The parcel date lies on the waybill, so its condition goes to that node instead of the main
    // table.
    addDate(parcel, QStringLiteral("w.swb_department"), filters, otbor::WayBillDate);
    addPartner(partner, filters, otbor::SupplierID);
    // The group list has to hold every plain column that either caller selects, or the statement
    // is rejected. The HAVING test keeps an invoice while something is still on the way: sent 10
    // with 4 received stays, while a completed one has equal sums and drops out.
    q->AddTailText(QStringLiteral(" group by w.swb_id, w.swb_dopnomer, w.swb_department, w.swb_plan_arrival_date, _partner.name_user,"
                                  " w.swb_car_id, w.swb_stepname, w.swb_stepdate, dl.sde_id having SUM(%1) > SUM(%2)")
                       .arg(sentUnits(), doneUnits(d)));
    return q;
}

// Builds the command text and the parameters in one pass, binds them and runs the query, so the
// caller gets it ready for next(). Any tail text has to be added to the tree before this call.
mrl::db::Query opened(mrl::db::Database db, TQueryNodes &tree)
{
    tvrx::TSqlCommandBuilder b(db.dialect());
    tree.BuildCommand(b);
    mrl::db::Query query(db, b.CommandText());
    query.bindAll(b.Params());
    query.exec();
    return query;
}

// A value that holds no valid date becomes a null variant, which CellText shows as empty text.
QVariant dateCell(const QVariant &v)
{
    const QDate d = srv::DateOfValue(v);
    return d.isValid() ? QVariant(d) : QVariant();
}

// Null stays null, so that a missing value can still be told from a blank one; the padding around
// stored text is removed.
QVariant textCell(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toString().trimmed());
}

// Without the null check an absent number would turn into 0 and be shown as one.
QVariant numberCell(const QVariant &v)
{
    return v.isNull() ? QVariant() : QVariant(v.toLongLong());
}

// The requests tab: one row per request line of the product, by request number. Quantities are
// combined here from the separate sums and not in SQL, so the formulas stand together below the
// column list.
TReportTable readRequests(mrl::db::Database db, qint64 productId, const tvrx::TVarList &filters)
{
    auto q = requestsQuery(db.dialect(),
                           QStringLiteral("select scm_business_offer.bof_id, bof_dopnomer, bof_date, bof_schet_num, bof_schet_date,"
                                          " bof_schet_dop_num, _partner.name_user, d.bpd_amount, COALESCE(qa.a, 0), COALESCE(qb.b, 0),"
                                          " COALESCE(qk.c, 0), COALESCE(qk.k5, 0), qk.plan, COALESCE(qk.t, 0) from "),
                           productId, filters);
    q->AddTailText(QStringLiteral(" order by scm_business_offer.bof_id"));
    mrl::db::Query query = opened(db, *q);
    TReportTable t;
    t.columns = {ReportColumn("bof_id", "№ заявки", TCellKind::Number), ReportColumn("bof_dopnomer", "Доп № заявки"),
                 ReportColumn("bof_date", "Дата заявки", TCellKind::Date), ReportColumn("bof_schet_num", "№ счета"),
                 ReportColumn("bof_schet_date", "Дата счёта", TCellKind::Date), ReportColumn("bof_schet_dop_num", "Доп № счета"),
                 ReportColumn("name_user", "Клиент"), ReportColumn("bpd_amount", "Заявлено", TCellKind::Amount),
                 ReportColumn("ordered", "Заказано", TCellKind::Amount), ReportColumn("accepted", "Потдверждено", TCellKind::Amount),
                 ReportColumn("onway", "В пути", TCellKind::Amount), ReportColumn("plan", "Планируемая дата прибытия", TCellKind::Date),
                 ReportColumn("received", "Оприходовано", TCellKind::Amount), ReportColumn("closed", "Закрыто", TCellKind::Amount)};
    while (query.next()) {
        // The indexes follow the select list above, counted from 0. The plan date at 12 is read
        // further down, and only when it is needed.
        const mrl::Fixed4 a = UnitsOf(query.value(8)), b2 = UnitsOf(query.value(9)), c = UnitsOf(query.value(10)),
                          k5 = UnitsOf(query.value(11)), received = UnitsOf(query.value(13));
        // Each later stage counts towards the earlier ones. With a = 2, b = 3, c = 5, k5 = 4 and 1
        // received, the row shows 2 + 3 + 5 = 10 ordered, 3 + 5 = 8 confirmed, 5 - 4 = 1 on the
        // way, 1 received and 4 - 1 = 3 closed. When c equals k5 nothing is on the way, and the
        // planned arrival is left empty.
        t.rows << QVariantList{numberCell(query.value(0)), textCell(query.value(1)), dateCell(query.value(2)),
                               textCell(query.value(3)), dateCell(query.value(4)), textCell(query.value(5)),
                               textCell(query.value(6)), AmountCell(query.value(7)), AmountCell(a + b2 + c),
                               AmountCell(b2 + c), AmountCell(c - k5), c == k5 ? QVariant() : dateCell(query.value(12)),
                               AmountCell(received), AmountCell(k5 - received)};
    }
    return t;
}

// The orders tab: one row per order line of the product, by order number. It differs from the
// requests in showing the free part of the order and the confirmation with its latest date.
TReportTable readOrders(mrl::db::Database db, qint64 productId, const tvrx::TVarList &filters)
{
    auto q = ordersQuery(db.dialect(),
                         QStringLiteral("select SCM_supplier_order.suo_id, suo_dopnomer, suo_date, _partner.name_user, sp.sop_amount,"
                                        " COALESCE(qa.a, 0), COALESCE(qb.b, 0), COALESCE(qc.c, 0), COALESCE(qy.y, 0), qy.ydate,"
                                        " COALESCE(qk.c, 0), COALESCE(qk.k5, 0), qk.plan, COALESCE(qk.t, 0), dg.DG_DESCR, st.ST_DESCR,"
                                        " suo_id_sclad from "),
                         productId, filters);
    q->AddTailText(QStringLiteral(" order by SCM_supplier_order.suo_id"));
    mrl::db::Query query = opened(db, *q);
    TReportTable t;
    t.columns = {ReportColumn("suo_id", "№ заказа", TCellKind::Number), ReportColumn("suo_dopnomer", "Доп № заказа"),
                 ReportColumn("suo_date", "Дата заказа", TCellKind::Date), ReportColumn("name_user", "Поствщик"),
                 ReportColumn("sop_amount", "Заказано факт", TCellKind::Amount), ReportColumn("free", "Заказано своб", TCellKind::Amount),
                 ReportColumn("accepted", "Подтверждено", TCellKind::Amount), ReportColumn("soa_deliverydate", "Дата подтвержления", TCellKind::Date),
                 ReportColumn("onway", "В пути", TCellKind::Amount), ReportColumn("plan", "Планируемая дата прибытия", TCellKind::Date),
                 ReportColumn("received", "Оприходовано", TCellKind::Amount), ReportColumn("dg_descr", "Договор"), ReportColumn("st_descr", "Этап договора"),
                 ReportColumn("suo_id_sclad", "Склад", TCellKind::Number), ReportColumn("closed", "Закрыто", TCellKind::Amount)};
    while (query.next()) {
        // a, b2 and c are the parts of the order tied to requests; z and z5 are what was invoiced
        // on the order itself and how much of that is completed.
        const mrl::Fixed4 ordered = UnitsOf(query.value(4)), a = UnitsOf(query.value(5)), b2 = UnitsOf(query.value(6)),
                          c = UnitsOf(query.value(7)), z = UnitsOf(query.value(10)), z5 = UnitsOf(query.value(11)),
                          received = UnitsOf(query.value(13));
        // The free quantity is what no request has taken: 20 ordered with 2 + 3 + 5 taken leaves
        // 10. It is not held at zero, so it turns negative when requests take more than was
        // ordered. The confirmed quantity comes straight from the confirmations (value 8),
        // independent of the request parts.
        t.rows << QVariantList{numberCell(query.value(0)), textCell(query.value(1)), dateCell(query.value(2)),
                               textCell(query.value(3)), AmountCell(ordered), AmountCell(ordered - (a + b2 + c)),
                               AmountCell(query.value(8)), dateCell(query.value(9)), AmountCell(z - z5),
                               z == z5 ? QVariant() : dateCell(query.value(12)), AmountCell(received),
                               textCell(query.value(14)), textCell(query.value(15)), numberCell(query.value(16)),
                               AmountCell(z5 - received)};
    }
    return t;
}

// The three sums at the end are sent, done and received, read at indexes 9 to 11. The plain
// columns before them all have to be in the group list of arrivalsQuery.
QString arrivalsSelect(const mrl::db::Dialect &d)
{
    return QStringLiteral("select w.swb_id, w.swb_dopnomer, dl.sde_id, w.swb_department, w.swb_plan_arrival_date, _partner.name_user,"
                          " w.swb_car_id, w.swb_stepname, w.swb_stepdate, SUM(%1), SUM(%2), SUM(COALESCE(r.t, 0)) from ")
        .arg(sentUnits(), doneUnits(d));
}

// The parcels tab: a parcel with several invoices gives a row for each, told apart by the invoice
// number.
TReportTable readArrivals(mrl::db::Database db, qint64 productId, const tvrx::TVarList &filters)
{
    auto q = arrivalsQuery(db.dialect(), arrivalsSelect(db.dialect()), productId, filters);
    // This text has to come after the grouping that arrivalsQuery has already added, as ORDER BY
    // follows HAVING in SQL.
    q->AddTailText(QStringLiteral(" order by w.swb_id, dl.sde_id"));
    mrl::db::Query query = opened(db, *q);
    TReportTable t;
    t.columns = {ReportColumn("swb_id", "№ пос", TCellKind::Number), ReportColumn("swb_dopnomer", "Доп № пос"),
                 ReportColumn("sde_id", "№ инвойса", TCellKind::Number), ReportColumn("swb_department", "Дата отправления", TCellKind::Date),
                 ReportColumn("swb_plan_arrival_date", "Планируемая дата прибытия", TCellKind::Date), ReportColumn("name_user", "Поставщик"),
                 ReportColumn("swb_car_id", "№ вагона"), ReportColumn("swb_stepname", "Этап посылки"), ReportColumn("swb_stepdate", "Дата этапа", TCellKind::Date),
                 ReportColumn("sent", "Отправлено", TCellKind::Amount), ReportColumn("onway", "В пути", TCellKind::Amount),
                 ReportColumn("received", "Оприходовано", TCellKind::Amount), ReportColumn("closed", "Закрыто", TCellKind::Amount)};
    while (query.next()) {
        const mrl::Fixed4 sent = UnitsOf(query.value(9)), done = UnitsOf(query.value(10)), received = UnitsOf(query.value(11));
        // An invoice of 10 with 4 received and not completed shows 10 sent, 10 - 4 = 6 on the way,
        // 4 received and 4 - 4 = 0 closed.
        t.rows << QVariantList{numberCell(query.value(0)), textCell(query.value(1)), numberCell(query.value(2)),
                               dateCell(query.value(3)), dateCell(query.value(4)), textCell(query.value(5)),
                               textCell(query.value(6)), textCell(query.value(7)), dateCell(query.value(8)),
                               AmountCell(sent), AmountCell(sent - done), AmountCell(received), AmountCell(done - received)};
    }
    return t;
}

// Joins the three queries into one list sorted by date. Each branch keeps its own filters and its
// own test for being open, so the rows are those of the single tabs with fewer columns.
TReportTable readAll(mrl::db::Database db, qint64 productId, const tvrx::TVarList &filters)
{
    const mrl::db::Dialect &d = db.dialect();
    // The additional numbers come from three different tables; casting them to one text type lets
    // the branches of the union agree. The inner arg fills in the column, and the finished
    // expression then goes into the select text.
    const QString dop = QStringLiteral("CAST(%1 AS VARCHAR(20)) AS dop");
    auto requests = requestsQuery(d,
                                  QStringLiteral("select 'ЗЯ' AS typ, scm_business_offer.bof_id AS num, %1, bof_date AS dt,"
                                                 " _partner.name_user AS org, d.bpd_amount AS qty from ")
                                      .arg(dop.arg(QStringLiteral("bof_dopnomer"))),
                                  productId, filters);
    auto orders = ordersQuery(d,
                              QStringLiteral("select 'ЭК' AS typ, SCM_supplier_order.suo_id AS num, %1, suo_date AS dt,"
                                             " _partner.name_user AS org, sp.sop_amount AS qty from ")
                                  .arg(dop.arg(QStringLiteral("suo_dopnomer"))),
                              productId, filters);
    // The quantity here is the sum sent, including what has already been received, just as the
    // other two branches give the full requested and ordered amounts and not the remainder.
    auto parcels = arrivalsQuery(d,
                                 QStringLiteral("select 'П' AS typ, w.swb_id AS num, %1, w.swb_department AS dt,"
                                                " _partner.name_user AS org, SUM(%2) AS qty from ")
                                     .arg(dop.arg(QStringLiteral("w.swb_dopnomer")), sentUnits()),
                                 productId, filters);
    // One builder takes all three trees, so their parameters gather in the order of the text and
    // are bound once. The branches must return the same six columns in the same order, since a
    // union matches them by position.
    tvrx::TSqlCommandBuilder b(d);
    b.AddText(QStringLiteral("SELECT typ, num, dop, dt, org, qty FROM ("));
    requests->BuildCommand(b);
    b.AddText(QStringLiteral(" UNION ALL "));
    orders->BuildCommand(b);
    b.AddText(QStringLiteral(" UNION ALL "));
    parcels->BuildCommand(b);
    // The sorting belongs to the whole union, so the branches carry no ORDER BY of their own.
    // Documents of one date are ordered by type and then by number, which keeps the order
    // repeatable.
    b.AddText(QStringLiteral(") u ORDER BY dt, typ, num"));
    mrl::db::Query query(db, b.CommandText());
    query.bindAll(b.Params());
    query.exec();
    TReportTable t;
    t.columns = {ReportColumn("typ", "Тип"), ReportColumn("num", "№", TCellKind::Number), ReportColumn("dop", "Доп №"), ReportColumn("dt", "Дата", TCellKind::Date),
                 ReportColumn("org", "Орг"), ReportColumn("qty", "Кол-во", TCellKind::Amount)};
    while (query.next())
        t.rows << QVariantList{textCell(query.value(0)), numberCell(query.value(1)), textCell(query.value(2)),
                               dateCell(query.value(3)), textCell(query.value(4)), AmountCell(query.value(5))};
    return t;
}

} // namespace

QList<QUuid> ProductReportFilterIds()
{
    // Has to name every filter id that the builders look up: one left out here would not be in the
    // caller's list, and its condition would be silently missing from the report.
    return {otbor::WayBillDate, otbor::OfferDate, otbor::OfferID, otbor::OrderDate, otbor::SupplierID};
}

QList<TReportProduct> ReadReportProducts(mrl::db::Database db, int listId)
{
    mrl::db::Query q(db, tvrx::ProductListSql(listId, true, QStringLiteral("PR_ARTICUL")));
    q.exec();
    QList<TReportProduct> products;
    // The statement returns article, name and id in that order, while the struct starts with the
    // id.
    while (q.next())
        products << TReportProduct{q.value(2).toLongLong(), q.value(0).toString(), q.value(1).toString()};
    return products;
}

TReportTable ReadProductReport(mrl::db::Database db, TProductReportTab tab, qint64 productId, const tvrx::TVarList &filters)
{
    switch (tab) {
    case TProductReportTab::All: return readAll(db, productId, filters);
    case TProductReportTab::Requests: return readRequests(db, productId, filters);
    case TProductReportTab::Orders: return readOrders(db, productId, filters);
    case TProductReportTab::Arrivals: return readArrivals(db, productId, filters);
    }
    // Reached only with a value outside the enum; the table then has neither columns nor rows.
    return {};
}

} // namespace orders
