/*
 * Reads the proforma and payment registers and the detail lists of a single proforma or payment
 * into plain row structures, writing nothing. The two registers build a query tree, narrow it
 * through addFilters and run it through runTree, while the detail reads run fixed SQL keyed by an
 * id. ReadProformaPayments also feeds the schedule, which spreads the payments over the
 * instalments, and the customer list, which matches them by payer. Columns are fetched by
 * position, so a select list and the code reading it must change together.
 */
#include "orders/logistics/model/ProformaRegister.h"

#include "orders/otbor/model/GlobalOtbors.h"
#include "server/ParamDates.h"

#include "client/QueryNodes.h"
#include "platform/db/Query.h"

#include <memory>

namespace orders {

using mrl::Fixed4;

namespace {

// The tree's statement with the filters' conditions, run.
std::unique_ptr<mrl::db::Query> runTree(mrl::db::Database db, tvrx::TQueryNodes &tree)
{
    tvrx::TSqlCommandBuilder b(db.dialect());
    // Fills the builder, so it has to come before the command text and the parameters are taken;
    // both then describe the same set of conditions.
    tree.BuildCommand(b);
    auto q = std::make_unique<mrl::db::Query>(db, b.CommandText());
    q->bindAll(b.Params());
    q->exec();
    return q;
}

// Narrows a register by the filters present in the list; a filter that is absent adds no
// condition. The table arguments must be the names or aliases under which the caller put the
// tables into the tree, because FindTable looks them up by that text.
void addFilters(tvrx::TQueryNodes &tree, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights, const QString &dated,
                const QString &dateColumn, const QString &supplier, const QString &payer)
{
    if (const auto *f = filters.Find<TVarDate>(otbor::PFPlatDate))
        AddDateRangeCondition(tree.FindTable(dated), dateColumn, *f);
    if (const auto *f = filters.Find<TPartnerOtbor>(otbor::SupplierID))
        AddPartnerCondition(tree.FindTable(supplier), *f);
    // The proforma register passes no payer table, so the OfferID filter narrows the payment
    // register only.
    if (!payer.isEmpty())
        if (const auto *f = filters.Find<TPartnerOtbor>(otbor::OfferID))
            AddPartnerCondition(tree.FindTable(payer), *f);
    // With null rights no manager condition is added at all, whatever the filters hold.
    if (rights)
        AddManagerCondition(tree, filters, *rights);
}

} // namespace

QList<TProformaListRow> ReadProformas(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    // The final case expression picks the goods total in the proforma's own currency, so that the
    // row colour compares it with pf_sum in like units. Values 0 to 12 below follow this list.
    tvrx::TQueryNodes tree(QStringLiteral("select scm_proforma.pf_id, pf_snomer, pf_dopnomer, name_user, par_nuser, pf_sum, pf_date,"
                                          " pf_cod_valut, pf_plan_oplat, pf_surcharge, us_name, t2.spp_sum,"
                                          " case when pf_cod_valut = '' then t1.soa_sum else t1.soa_sum_valut end from "),
                           QStringLiteral("q"), QStringLiteral("scm_proforma"));
    // An inner join: a proforma whose supplier has no partner row is not listed. The left joins
    // below keep proformas that lack a user, goods, payments or a name.
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {}, QStringLiteral(" on pf_supplier = par_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("crm_users"), {}, QStringLiteral(" on pf_user_id = us_id "));
    // Goods and payments are each summed per proforma before they are joined. Joined row by row, 2
    // goods rows and 3 payments would make 6 rows, doubling the payments and tripling the goods in
    // any total.
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(select soa_pf_id, sum(soa_sum) soa_sum, sum(soa_sum_valut) soa_sum_valut from scm_so_accepted"
                                 " group by soa_pf_id)"),
                  QStringLiteral("t1"), QStringLiteral(" on scm_proforma.pf_id = t1.soa_pf_id "));
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(select spp_pf_id, sum(spp_sum) spp_sum from scm_pfpayment group by spp_pf_id)"), QStringLiteral("t2"),
                  QStringLiteral(" on scm_proforma.pf_id = t2.spp_pf_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), {}, QStringLiteral(" on par_nuser = n_user "));
    addFilters(tree, filters, rights, QStringLiteral("scm_proforma"), QStringLiteral("pf_date"), QStringLiteral("scm_partner"), {});
    tree.AddTailText(QStringLiteral(" order by scm_proforma.pf_id"));
    const std::unique_ptr<mrl::db::Query> query = runTree(db, tree);
    mrl::db::Query &q = *query;
    QList<TProformaListRow> list;
    while (q.next()) {
        TProformaListRow r;
        r.id = q.value(0).toLongLong();
        r.snomer = q.value(1).toString();
        r.dopnomer = q.value(2).toLongLong();
        r.supplierName = q.value(3).toString();
        r.supplierCode = q.value(4).toString();
        r.sum = FixedOfColumn(q.value(5));
        r.date = srv::DateOfValue(q.value(6));
        r.codValut = q.value(7).toString().trimmed();
        r.planOplat = q.value(8).toString();
        r.surcharge = FixedOfColumn(q.value(9));
        r.manager = q.value(10).toString();
        // A proforma without payments gives NULL here, which reads as 0 and so counts as nothing
        // paid. The goods total behaves the same way when there are no accepted rows.
        r.paid = FixedOfColumn(q.value(11));
        r.goodsSum = FixedOfColumn(q.value(12));
        list << r;
    }
    return list;
}

// Accepted rows of one product are merged into a single line with their amounts and sums added, so
// a product delivered on several dates appears once.
QList<TProformaGoodsRow> ReadProformaGoods(mrl::db::Database db, qint64 proforma)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT p.pr_id, p.pr_name, p.pr_articul, SUM(a.soa_amount), SUM(a.soa_sum), SUM(a.soa_sum_valut)"
                          " FROM scm_so_accepted a JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id WHERE a.soa_pf_id = :f"
                          " GROUP BY p.pr_id, p.pr_name, p.pr_articul ORDER BY p.pr_articul"),
           {{"f", proforma}});
    QList<TProformaGoodsRow> list;
    while (q.next())
        list << TProformaGoodsRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), FixedOfColumn(q.value(3)),
                                  FixedOfColumn(q.value(4)), FixedOfColumn(q.value(5))};
    return list;
}

// Lists the payments linked to a proforma, oldest first. The linked figure is the part of the
// payment assigned to this proforma, not the payment's whole sum. The payer's name falls back to
// its code when _PARTNER has no name for it.
QList<TProformaPaymentRow> ReadProformaPayments(mrl::db::Database db, qint64 proforma)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COALESCE(n.NAME_USER, c.par_nuser), m.spm_date, l.spp_sum, m.spm_cod_valut2, m.spm_id, m.spm_inum, m.spm_snum,"
                          " m.spm_payer"
                          " FROM scm_pfpayment l JOIN scm_payments m ON m.spm_id = l.spp_spm_id"
                          " JOIN scm_partner c ON c.par_id = m.spm_payer LEFT JOIN _PARTNER n ON n.N_USER = c.par_nuser"
                          " WHERE l.spp_pf_id = :f ORDER BY m.spm_date, m.spm_id"),
           {{"f", proforma}});
    QList<TProformaPaymentRow> list;
    while (q.next()) {
        TProformaPaymentRow r;
        r.payer = q.value(0).toString();
        r.date = srv::DateOfValue(q.value(1));
        r.linked = FixedOfColumn(q.value(2));
        r.codValut = q.value(3).toString();
        r.payment = q.value(4).toLongLong();
        r.inum = q.value(5).toLongLong();
        r.snum = q.value(6).toString();
        r.payerId = q.value(7).toLongLong();
        list << r;
    }
    return list;
}

// Combines the stored plan with the linked payments. InstalmentsPaid expects the instalments in
// date order, which the query's ORDER BY supplies.
QList<TScheduleRow> ReadProformaSchedule(mrl::db::Database db, qint64 proforma, bool *balanced)
{
    std::vector<TDatedSum> schedule, payments;
    Fixed4 planned;
    {
        // The block ends this query's life before the next reads start on the same database.
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT sps_date, sps_sum FROM scm_payshedule WHERE sps_pf_id = :f ORDER BY sps_date"), {{"f", proforma}});
        while (q.next()) {
            schedule.push_back({srv::DateOfValue(q.value(0)), FixedOfColumn(q.value(1))});
            planned += schedule.back().sum;
        }
    }
    for (const TProformaPaymentRow &p : ReadProformaPayments(db, proforma))
        payments.push_back({p.date, p.linked});
    // The proforma sum is fetched only when the caller asks for the flag. The comparison is exact
    // to the ten-thousandth, so a plan of 99.9999 against 100 is not balanced.
    if (balanced)
        *balanced = planned == FixedOfColumn(db.scalar(QStringLiteral("SELECT pf_sum FROM scm_proforma WHERE pf_id = :f"), {{"f", proforma}}));
    // Earlier instalments are served first: with 100 due on 1 March, 50 due on 1 April and a
    // single payment of 120 on 1 March, the first shows 100 paid and the second 20.
    const std::vector<TInstalmentPaid> figures = InstalmentsPaid(schedule, payments);
    QList<TScheduleRow> rows;
    // The result holds one figure per instalment in the same order, so one index serves both
    // lists.
    for (size_t i = 0; i < schedule.size(); ++i)
        rows << TScheduleRow{schedule[i].date, schedule[i].sum, figures[i]};
    return rows;
}

// Splits the proforma's accepted goods among the customers whose requests or offer lines they
// fill, then adds what each customer paid. Goods are gathered first, because payments are attached
// only to customers already in the list.
QList<TProformaCustomer> ReadProformaCustomers(mrl::db::Database db, qint64 proforma)
{
    // %1 stands for the column prefix, boa or soi, so one join text serves both source tables. A
    // source line meets its accepted row by supplier order, product and delivery date together;
    // dropping one of the three could match a line with several rows and count its amount again.
    const QString rows = QStringLiteral(
        " JOIN scm_so_accepted a ON a.soa_suo_id = %1_suo_id AND a.soa_pr_id = %1_pr_id AND a.soa_deliverydate = %1_soa_deliverydate"
        " JOIN SCM_supplier_order o ON o.suo_id = a.soa_suo_id JOIN scm_business_offer b ON b.bof_id = %1_bof_id"
        " JOIN scm_partner c ON c.par_id = b.bof_person LEFT JOIN _PARTNER n ON n.N_USER = c.par_nuser"
        " JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id WHERE a.soa_pf_id = :f");
    const QString columns = QStringLiteral("c.par_id, c.par_nuser, n.NAME_USER, p.pr_articul, p.pr_name, b.bof_id, a.soa_suo_id, %1_amount,"
                                           " a.soa_amount, a.soa_sum, a.soa_sum_valut, o.suo_cod_valut, p.pr_id FROM ");
    mrl::db::Query q(db);
    // UNION ALL keeps lines that happen to be identical in both halves, since each is a quantity
    // of its own. The order is by customer code, article and offer; the loop below compares only
    // neighbouring rows, so the leading sort column is part of the grouping.
    q.exec(QStringLiteral("SELECT ") + columns.arg(QStringLiteral("boa")) + QStringLiteral("scm_bo_accepted") + rows.arg(QStringLiteral("boa"))
               + QStringLiteral(" UNION ALL SELECT ") + columns.arg(QStringLiteral("soi")) + QStringLiteral("scm_offer_invoice")
               + rows.arg(QStringLiteral("soi")) + QStringLiteral(" ORDER BY 2, 4, 6"),
           {{"f", proforma}});
    QList<TProformaCustomer> list;
    while (q.next()) {
        const qint64 partner = q.value(0).toLongLong();
        // A new customer starts whenever the partner id differs from that of the previous row.
        if (list.isEmpty() || list.back().partner != partner)
            list << TProformaCustomer{partner, q.value(1).toString(), q.value(2).toString(), {}, {}, {}, {}, {}};
        TProformaCustomer &c = list.back();
        const Fixed4 amount = FixedOfColumn(q.value(7)), rowAmount = FixedOfColumn(q.value(8));
        // The unit price is the accepted row's sum divided by its amount, then applied to the
        // customer's own quantity: a row of 10 for 250 gives 25, so a customer taking 4 is charged
        // 100. A row with amount 0 gets price 0 instead of a division by zero.
        const Fixed4 price = rowAmount.isZero() ? Fixed4() : FixedOfColumn(q.value(9)) / rowAmount;
        const Fixed4 priceValut = rowAmount.isZero() ? Fixed4() : FixedOfColumn(q.value(10)) / rowAmount;
        // The supplier order's currency code decides which price enters the customer's total and
        // thereby its debt. The goods line keeps both sums regardless.
        const bool valuted = !q.value(11).toString().trimmed().isEmpty();
        c.amount += amount;
        c.sumK += amount * (valuted ? priceValut : price);
        c.goods << TCustomerGoodsRow{q.value(12).toLongLong(), q.value(3).toString(), q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toLongLong(),
                                     amount, amount * price, amount * priceValut};
    }
    const QList<TProformaPaymentRow> payments = ReadProformaPayments(db, proforma);
    // A payment is credited to the customer that is its payer. One made by a partner outside this
    // list is credited to nobody here, so the customers' paid sums can add up to less than the
    // proforma's.
    for (TProformaCustomer &c : list)
        for (const TProformaPaymentRow &p : payments)
            if (p.payerId == c.partner) {
                c.paid += p.linked;
                c.payments << p;
            }
    return list;
}

QList<TPaymentListRow> ReadPayments(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    tvrx::TQueryNodes tree(QStringLiteral("select scm_payments.spm_id, spm_payer, spm_recipient, spm_date, spm_sum, spm_inum, spm_snum,"
                                          " spm_nal, spm_cod_valut, spm_sum2, spm_cod_valut2, spm_unicum_plt, p1.par_nuser,"
                                          " p2.par_nuser, us_name, t1.spp_sum, p11.name_user, p22.name_user from "),
                           QStringLiteral("q"), QStringLiteral("scm_payments"));
    // The partner table is joined twice, p1 as payer and p2 as recipient. The same aliases go to
    // addFilters below, where the supplier filter applies to the recipient and the customer filter
    // to the payer.
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), QStringLiteral("p1"), QStringLiteral(" on spm_payer = p1.par_id "));
    tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), QStringLiteral("p2"),
                  QStringLiteral(" on spm_recipient = p2.par_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("crm_users"), {}, QStringLiteral(" on spm_user_id = us_id "));
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(select spp_spm_id, sum(spp_sum) spp_sum from scm_pfpayment group by spp_spm_id)"), QStringLiteral("t1"),
                  QStringLiteral(" on scm_payments.spm_id = t1.spp_spm_id "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), QStringLiteral("p22"), QStringLiteral(" on p2.par_nuser = p22.n_user "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), QStringLiteral("p11"), QStringLiteral(" on p1.par_nuser = p11.n_user "));
    addFilters(tree, filters, rights, QStringLiteral("scm_payments"), QStringLiteral("spm_date"), QStringLiteral("p2"), QStringLiteral("p1"));
    tree.AddTailText(QStringLiteral(" order by scm_payments.spm_id"));
    const std::unique_ptr<mrl::db::Query> query = runTree(db, tree);
    mrl::db::Query &q = *query;
    QList<TPaymentListRow> list;
    while (q.next()) {
        TPaymentListRow r;
        // The counter walks the select list, one column per statement, so the assignments must
        // stay in exactly the order of the selected columns.
        int c = 0;
        r.id = q.value(c++).toLongLong();
        r.payer = q.value(c++).toLongLong();
        r.recipient = q.value(c++).toLongLong();
        r.date = srv::DateOfValue(q.value(c++));
        r.sum = FixedOfColumn(q.value(c++));
        r.inum = q.value(c++).toLongLong();
        r.snum = q.value(c++).toString();
        r.nal = q.value(c++).toBool();
        r.codValut = q.value(c++).toString().trimmed();
        r.sum2 = FixedOfColumn(q.value(c++));
        r.codValut2 = q.value(c++).toString().trimmed();
        r.unicumPlt = q.value(c++).toLongLong();
        r.payerCode = q.value(c++).toString();
        r.recipientCode = q.value(c++).toString();
        r.manager = q.value(c++).toString();
        // NULL for a payment linked to no proforma, read as 0, so that Free() gives the whole of
        // sum2.
        r.linked = FixedOfColumn(q.value(c++));
        r.payerName = q.value(c++).toString();
        r.recipientName = q.value(c++).toString();
        list << r;
    }
    return list;
}

// Lists the proformas one payment is spread over. The full sum includes the surcharge, as in
// TProformaListRow::FullSum, while the linked sum counts this payment alone and not what other
// payments brought to the same proforma.
QList<TPaymentLinkRow> ReadPaymentLinks(mrl::db::Database db, qint64 payment)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT pf_id, pf_dopnomer, pf_snomer, pf_sum + pf_surcharge, spp_sum FROM scm_pfpayment"
                          " JOIN scm_proforma ON spp_pf_id = pf_id WHERE spp_spm_id = :m ORDER BY pf_id"),
           {{"m", payment}});
    QList<TPaymentLinkRow> list;
    while (q.next())
        list << TPaymentLinkRow{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(), FixedOfColumn(q.value(3)), FixedOfColumn(q.value(4))};
    return list;
}

} // namespace orders
