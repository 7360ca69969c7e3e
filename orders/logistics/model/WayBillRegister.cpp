/*
 * Lists parcels with how much of them has been received, then the goods of one parcel, then the
 * offers or orders a product is linked to. Each step uses the ids from the one before: a parcel's
 * swb_id selects its goods, and a goods row supplies the invoice and product for the links.
 * Quantities are compared as Fixed4 units throughout, so receipts are converted to units inside
 * the SQL. The two kinds of links share their code and differ only in the table of specifications.
 */
#include "orders/logistics/model/WayBillRegister.h"

#include "orders/otbor/model/GlobalOtbors.h"

#include "server/ParamDates.h"

#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Query.h"

namespace orders {

using mrl::Fixed4;

namespace {

// NULL reads as zero units.
Fixed4 fixedOf(const QVariant &v)
{
    return Fixed4::fromUnits(v.toLongLong());
}

// What the receipts took in of each product of an invoice, in units.
QString receivedPerProductSql()
{
    // Receipts hold plain numbers, so the sum is converted to units before it meets sdp_amount.
    // The grouping leaves one row per invoice, parcel and product, which lets callers join it
    // without multiplying their goods lines.
    return QStringLiteral("(SELECT T.soi_sde_id, T.soi_swb_id, T.soi_sdp_pr_id, ")
           + mrl::db::NumberAsFixed4Sql(QStringLiteral("SUM(M.KOLC_PREDM)"))
           + QStringLiteral(" AS kolc_predm FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO"
                            " GROUP BY T.soi_sde_id, T.soi_swb_id, T.soi_sdp_pr_id)");
}

} // namespace

QString WayBillReceivedMark(Fixed4 amount, Fixed4 received)
{
    // Full receipt is tested first, so a parcel with amount 0 is marked "+" although nothing came
    // in. For an amount of 10, receiving 12 gives "+", 4 gives "Ч" and 0 gives an empty mark.
    if (received >= amount)
        return QStringLiteral("+");
    return received.units() > 0 ? QStringLiteral("Ч") : QString();
}

int WayBillState(Fixed4 amount, Fixed4 completed)
{
    // The state filter in ReadWayBills makes the same comparison in SQL; the two must agree, or
    // the filtered list would show rows with the other state.
    return completed >= amount ? 0 : 1;
}

QString WayBillStateText(int state)
{
    // Every value except 0 reads as still in work.
    return state == 0 ? QStringLiteral("Выполнено") : QStringLiteral("В работе");
}

QList<TWayBillRow> ReadWayBills(mrl::db::Database db, const tvrx::TVarList &filters, const tvrx::TSecurityRights *rights)
{
    const mrl::db::Dialect &d = db.dialect();
    tvrx::TQueryNodes tree(QStringLiteral("SELECT scm_waybill.*, kolc_predm, sdp_amount, kolc_complited FROM "), QString(),
                           QStringLiteral("scm_waybill"));
    // kolc_predm is what really came in, while kolc_complited counts a closed invoice in full.
    // Take a closed invoice of 10 with 4 received and an open one of 5 with 5 received: the amount
    // is 15, received 9 and completed 15, so the state is 0 but the mark stays "Ч". The inner join
    // leaves out parcels without goods.
    tree.AddTable(QStringLiteral("join"),
                  QStringLiteral("(SELECT dp.sdp_swb_id, SUM(dp.sdp_amount) AS sdp_amount, SUM(COALESCE(mv.kolc_predm, 0)) AS kolc_predm,"
                                 " SUM(CASE WHEN dl.sde_complited = %1 THEN dp.sdp_amount ELSE COALESCE(mv.kolc_predm, 0) END)"
                                 " AS kolc_complited FROM scm_deliveredProduct dp"
                                 " JOIN scm_delivery dl ON dl.sde_id = dp.sdp_sde_id AND dl.sde_swb_id = dp.sdp_swb_id"
                                 " LEFT JOIN %2 mv ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_swb_id = dp.sdp_swb_id"
                                 " AND mv.soi_sdp_pr_id = dp.sdp_pr_id GROUP BY dp.sdp_swb_id)")
                      .arg(d.boolLiteral(true), receivedPerProductSql()),
                  QStringLiteral("wbp"), QStringLiteral(" on swb_id = wbp.sdp_swb_id "));
    tvrx::TTableNode *main = tree.FindTable(QStringLiteral("scm_waybill"));
    if (const auto *f = filters.Find<TVarDate>(otbor::WayBillDate))
        AddDateRangeCondition(main, QStringLiteral("swb_department"), *f);
    // The conditions work on the totals of the joined subquery, so the whole parcel is judged and
    // not its single invoices. A state other than 0 or 1 does not narrow the list.
    if (const auto *state = filters.Find<TDocStateOtbor>(otbor::WayBillState); state && state->Active()) {
        if (state->DocState() == 0)
            main->AddCondition()->AddText(QStringLiteral(" sdp_amount <= kolc_complited "));
        else if (state->DocState() == 1)
            main->AddCondition()->AddText(QStringLiteral(" sdp_amount > kolc_complited "));
    }
    // A parcel is the manager's when any of its invoices was made by him
    // (or by his department).
    if (const auto *f = filters.Find<TManagerOtbor>(otbor::Manager); f && rights) {
        int rows = 0;
        if (f->GetEffective(*rights, rows)) {
            tvrx::TQueryBlockList *c = main->AddCondition();
            // EXISTS keeps a parcel to one row however many of its invoices match, which a join
            // would not. The bracket opened here is closed after the parameter has been added, so
            // the pieces must stay in this order.
            c->AddText(QStringLiteral("EXISTS (SELECT 1 FROM scm_delivery wd JOIN crm_users wu ON wd.sde_user_id = wu.us_id"
                                      " WHERE wd.sde_swb_id = scm_waybill.swb_id AND "));
            // A value of 1 widens the match to everyone in the chosen user's department; anything
            // else matches that user alone.
            if (rows == 1) {
                c->AddText(QStringLiteral("wu.us_dep = "));
                c->AddParam(f->User().userDepartment, {}, 60, tvrx::TParamType::String);
            } else {
                c->AddText(QStringLiteral("wu.us_id = "));
                c->AddParam(f->User().userId, {}, 0, tvrx::TParamType::Integer);
            }
            c->AddText(QStringLiteral(")"));
        }
    }
    tree.AddTailText(QStringLiteral(" order by swb_id "));
    tvrx::TSqlCommandBuilder b(d);
    tree.BuildCommand(b);
    mrl::db::Query q(db, b.CommandText());
    q.bindAll(b.Params());
    q.exec();
    QList<TWayBillRow> rows;
    while (q.next()) {
        TWayBillRow r;
        const QVariantMap row = q.rowMap();
        // The query selects scm_waybill.*, so columns are found by name. Lowering the keys makes
        // the lookups below work whatever case the driver reports, and the whole row stays
        // available in values.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            r.values.insert(it.key().toLower(), it.value());
        r.id = r.values.value(QStringLiteral("swb_id")).toLongLong();
        r.amount = fixedOf(r.values.value(QStringLiteral("sdp_amount")));
        r.received = fixedOf(r.values.value(QStringLiteral("kolc_predm")));
        r.completed = fixedOf(r.values.value(QStringLiteral("kolc_complited")));
        // State and mark can differ because the state uses the completed quantity and the mark
        // only real receipts.
        r.state = WayBillState(r.amount, r.completed);
        r.receivedMark = WayBillReceivedMark(r.amount, r.received);
        rows << r;
    }
    return rows;
}

QList<TWayBillProduct> ReadWayBillProducts(mrl::db::Database db, qint64 swbId)
{
    mrl::db::Query q(db);
    // Each goods line of each invoice is a row of its own, so a product carried by two invoices
    // appears twice, ordered by invoice. Lines without a product card, supplier or receipt are
    // kept by the left joins, and a missing receipt counts as 0.
    q.exec(QStringLiteral("SELECT dl.sde_id, dp.sdp_pr_id, p.pr_articul, p.pr_name, dl.sde_currency, pa.NAME_USER, dl.sde_invoice_num,"
                          " dl.sde_invoice_date, dp.sdp_amount, dp.sdp_amount2, dp.sdp_sum, dp.sdp_sum_val, COALESCE(mv.kolc_predm, 0)"
                          " FROM scm_deliveredProduct dp JOIN scm_delivery dl ON dl.sde_id = dp.sdp_sde_id AND dl.sde_swb_id = dp.sdp_swb_id"
                          " LEFT JOIN CRM_PRODUCT p ON p.pr_id = dp.sdp_pr_id"
                          " LEFT JOIN scm_partner sp ON sp.par_id = dl.sde_supplier LEFT JOIN _PARTNER pa ON pa.N_USER = sp.par_nuser"
                          " LEFT JOIN ")
               + receivedPerProductSql()
               + QStringLiteral(" mv ON mv.soi_sde_id = dp.sdp_sde_id AND mv.soi_swb_id = dp.sdp_swb_id AND mv.soi_sdp_pr_id = dp.sdp_pr_id"
                                " WHERE dl.sde_swb_id = :w ORDER BY p.pr_articul, dl.sde_id"),
           {{"w", swbId}});
    QList<TWayBillProduct> rows;
    while (q.next()) {
        TWayBillProduct p;
        // The invoice and product ids are what ReadWayBillLinks and WayBillLinkInsert later take
        // from this row.
        p.invoice = q.value(0).toLongLong();
        p.product = q.value(1).toLongLong();
        p.articul = q.value(2).toString();
        p.name = q.value(3).toString();
        p.currency = q.value(4).toString().trimmed();
        p.supplier = q.value(5).toString().trimmed();
        p.invoiceNum = q.value(6).toString();
        p.invoiceDate = srv::DateOfValue(q.value(7));
        p.amount = fixedOf(q.value(8));
        p.amount2 = fixedOf(q.value(9));
        p.sum = fixedOf(q.value(10));
        p.sumVal = fixedOf(q.value(11));
        p.received = fixedOf(q.value(12));
        rows << p;
    }
    return rows;
}

namespace {

// Describes one kind of link. The sql selects the key columns first and then the shown columns,
// each in the order of its list, so keys, columns and sql have to be changed together. The names
// swb, invoice and product are the columns an insert fills with ids. The pointers refer to string
// literals and need no owner.
struct TLinkSpec {
    const char *grid;
    QList<TStageColumn> columns;
    QList<const char *> keys;
    const char *swb, *invoice, *product;
    const char *sql;
};

const TLinkSpec &linkSpec(TWayBillLinks kind)
{
    // Built once on the first call and kept until the program ends, so references into it stay
    // valid. Columns with a null field show data from joined tables and have no counterpart in the
    // link table.
    static const TLinkSpec specs[] = {
        {"shipped",
         {{QStringLiteral("Предложение"), "soi_bof_id", TStageColumn::Number, true},
          {QStringLiteral("Доп номер"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кр.имя"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кому"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кол-во"), "soi_amount", TStageColumn::Amount, true},
          {QStringLiteral("План. дата доставки"), "soi_soa_deliverydate", TStageColumn::Date, true},
          {QStringLiteral("Заказ"), "soi_suo_id", TStageColumn::Number, true}},
         {"soi_pr_id", "soi_swb_id", "soi_sde_id", "soi_bof_id", "soi_suo_id", "soi_soa_deliverydate", "soi_sdp_pr_id"},
         "soi_swb_id",
         "soi_sde_id",
         "soi_pr_id",
         "SELECT o.soi_pr_id, o.soi_swb_id, o.soi_sde_id, o.soi_bof_id, o.soi_suo_id, o.soi_soa_deliverydate, o.soi_sdp_pr_id,"
         " o.soi_bof_id, b.bof_dopnomer, p.par_nuser, n.name_user, o.soi_amount, o.soi_soa_deliverydate, o.soi_suo_id"
         " FROM scm_offer_invoice o LEFT JOIN scm_business_offer b ON b.bof_id = o.soi_bof_id"
         " LEFT JOIN scm_partner p ON p.par_id = b.bof_person LEFT JOIN _partner n ON n.n_user = p.par_nuser"
         " WHERE o.soi_swb_id = :w AND o.soi_sde_id = :i AND o.soi_sdp_pr_id = :p"
         " ORDER BY o.soi_bof_id, o.soi_soa_deliverydate, o.soi_suo_id"},
        {"order_shipped",
         {{QStringLiteral("Заказ"), "sdi_suo_id", TStageColumn::Number, true},
          {QStringLiteral("Доп номер"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кр.имя"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Имя"), nullptr, TStageColumn::Text, false},
          {QStringLiteral("Кол-во"), "sdi_amount", TStageColumn::Amount, true},
          {QStringLiteral("Дата доставки"), "sdi_soa_deliverydate", TStageColumn::Date, true}},
         {"sdi_pr_id", "sdi_swb_id", "sdi_sde_id", "sdi_suo_id", "sdi_soa_deliverydate", "sdi_sdp_pr_id"},
         "sdi_swb_id",
         "sdi_sde_id",
         "sdi_pr_id",
         "SELECT o.sdi_pr_id, o.sdi_swb_id, o.sdi_sde_id, o.sdi_suo_id, o.sdi_soa_deliverydate, o.sdi_sdp_pr_id,"
         " o.sdi_suo_id, s.suo_dopnomer, p.par_nuser, n.name_user, o.sdi_amount, o.sdi_soa_deliverydate"
         " FROM scm_order_invoice o LEFT JOIN SCM_supplier_order s ON s.suo_id = o.sdi_suo_id"
         " LEFT JOIN scm_partner p ON p.par_id = s.suo_supplier LEFT JOIN _partner n ON n.n_user = p.par_nuser"
         " WHERE o.sdi_swb_id = :w AND o.sdi_sde_id = :i AND o.sdi_sdp_pr_id = :p"
         " ORDER BY o.sdi_suo_id, o.sdi_soa_deliverydate"},
    };
    // The enum value is used directly as an index, so the entries above must stand in the order of
    // TWayBillLinks.
    return specs[int(kind)];
}

} // namespace

const QList<TStageColumn> &WayBillLinkColumns(TWayBillLinks kind)
{
    return linkSpec(kind).columns;
}

QList<TStageRow> ReadWayBillLinks(mrl::db::Database db, TWayBillLinks kind, qint64 swbId, const TWayBillProduct &product)
{
    const TLinkSpec &spec = linkSpec(kind);
    // All three ids are needed, since the same product can occur in several invoices of a parcel.
    return ReadDistributionRows(db, QString::fromLatin1(spec.sql), {{"w", swbId}, {"i", product.invoice}, {"p", product.product}},
                                spec.keys, spec.columns);
}

mrl::db::Params WayBillLinkInsert(TWayBillLinks kind, qint64 swbId, const TWayBillProduct &product, const QStringList &texts)
{
    const TLinkSpec &spec = linkSpec(kind);
    // Only builds the parameters and writes nothing. The typed texts supply the grid's columns,
    // while the parcel, invoice and product come from the current selection and are added
    // afterwards.
    mrl::db::Params p = DistributionInsert(spec.grid, spec.columns, texts);
    p.insert(QLatin1String(spec.swb), swbId);
    p.insert(QLatin1String(spec.invoice), product.invoice);
    p.insert(QLatin1String(spec.product), product.product);
    return p;
}

void WriteWayBillArrival(mrl::db::Database db, qint64 swbId, const QString &stepName, const QDate &arrival)
{
    // An invalid date clears the stored one. The step name is written in both cases, so a caller
    // that changes only the date must pass the present name again.
    if (!arrival.isValid())
        db.exec(QStringLiteral("UPDATE scm_waybill SET swb_stepname = :s, swb_arrival_date = NULL WHERE swb_id = :w"),
                {{"s", stepName}, {"w", swbId}});
    else
        db.exec(QStringLiteral("UPDATE scm_waybill SET swb_arrival_date = :a, swb_stepname = :s WHERE swb_id = :w"),
                {{"a", QDateTime(arrival, QTime(0, 0))}, {"s", stepName}, {"w", swbId}});
}

} // namespace orders
