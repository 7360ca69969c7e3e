/*
 * Turns the supplier orders into a table with subtotals by urgency and supplier and a grand total.
 * OrdersReportSql builds one statement that gives a row per order and invoice line; readOrders
 * folds these rows into one TReportOrder per order, and ReadOrdersReport sorts the orders and
 * emits the rows. Two lists are tied by position: the fields of kSelect to the q.value indices in
 * readOrders, and the cells of rowOf to ReadOrdersReportColumns. Filters on stored fields go into
 * the SQL, while those on the order's state and confirmed quantity are applied after reading.
 */
#include "orders/reports/model/OrdersReport.h"

#include "orders/BusOffer/model/SupplierOrderRegister.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "client/QueryNodes.h"
#include "platform/db/Dialect.h"
#include "platform/db/Fixed4Sql.h"
#include "platform/db/Query.h"
#include "server/ParamDates.h"

#include <algorithm>
#include <utility>

namespace orders {

using mrl::Fixed4;
using Amount = std::optional<Fixed4>;

// This filter adds no SQL condition: readOrders finds it by this id and, when it is active, keeps
// only orders with a confirmed quantity above zero.
const QUuid kVarAccepted(QStringLiteral("{31A30154-76C2-4E9A-A82B-928EF6C0B38D}"));

TVarAccepted::TVarAccepted() : TVarActive(kVarAccepted) {}

QList<QUuid> OrdersReportFilterIds()
{
    // The first four are turned into SQL conditions by buildTree; OrderState is compared in
    // readOrders, because the state is computed there from the figures.
    return {otbor::OrderDate, otbor::SupplierID, otbor::MarkedOrders, otbor::Urgency, otbor::OrderState};
}

std::optional<Fixed4> ValuedAt(Fixed4 quantity, Fixed4 sum, Fixed4 per)
{
    // The share of sum that falls on quantity out of per: 3 pieces of a line of 10 costing 500
    // give 3 * 500 / 10 = 150. An empty result is skipped by TFigures::add.
    return quantity.timesDividedBy(sum, per);
}

namespace {

// Indices into TFigures::figures; FigureCount sizes the array and must stay last.
enum Figure {
    Ordered, Sum, SumValut, Confirmed, ConfirmedSum, ConfirmedValut, Shipped, ShippedSum, ShippedValut, Delivered,
    DeliveredSum, DeliveredValut, Surcharge, FigureCount
};
enum LastDate { LastConfirmed, LastDeparture, LastPlan, LastReceipt, DateCount };

// The figures of an order or of any subtotal. An amount stays empty until a value is added, so a
// cell with no data differs from one with a zero.
struct TFigures {
    Amount figures[FigureCount];
    QDate dates[DateCount];

    void add(Figure f, Amount value)
    {
        // An empty value leaves the figure alone; the first real one starts from zero. Empty plus
        // empty stays empty, empty plus 5 is 5.
        if (value)
            figures[f] = figures[f].value_or(Fixed4()) + *value;
    }
    void later(LastDate d, const QDate &date)
    {
        // Keeps the latest date; an invalid one neither replaces a date nor counts as early.
        if (date.isValid() && (!dates[d].isValid() || dates[d] < date))
            dates[d] = date;
    }
    void add(const TFigures &other)
    {
        // Merging goes through the same two methods, so a subtotal is empty only where everything
        // under it is empty.
        for (int f = 0; f < FigureCount; ++f)
            add(Figure(f), other.figures[f]);
        for (int d = 0; d < DateCount; ++d)
            later(LastDate(d), other.dates[d]);
    }
};

// One order with the fields of its own row. Its figures come partly from per-order totals and
// partly from its invoice lines, and state is valid only once finish in readOrders has closed the
// order.
struct TReportOrder {
    qint64 id = 0, supplier = 0;
    QVariant urgency;
    int priority = 0;
    QString urgencyName, code, name, description, currency, snomer;
    QVariant dopnomer;
    bool accepted = false, waiting = false, marked = false;
    QDate date;
    int state = 0;
    TFigures f;
};

Amount amountOf(const QVariant &v)
{
    // The database number is taken as Fixed4's whole units, not as a decimal value; NULL becomes
    // an empty amount.
    return v.isNull() ? Amount() : Amount(Fixed4::fromUnits(v.toLongLong()));
}

// A calculated difference: empty when its first operand is.
Amount minus(const Amount &a, const Amount &b)
{
    // With 10 confirmed and no shipment the result is 10; with nothing confirmed it is empty even
    // if something was shipped.
    return a ? Amount(*a - b.value_or(Fixed4())) : Amount();
}

QVariant cell(const Amount &a)
{
    // An empty amount gives a null cell, not a zero.
    return a ? AmountCell(*a) : QVariant();
}

QVariant dateCell(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QString yesNo(bool v)
{
    return v ? QStringLiteral("Да") : QStringLiteral("Нет");
}

QString invoiceLinesSql(const mrl::db::Dialect &)
{
    using mrl::db::NumberAsFixed4Sql;
    // One row per invoice line. The receipts are summed beforehand by delivery, delivered product
    // and order, so joining them adds no rows, but the same received total then repeats on each
    // line of that group. NumberAsFixed4Sql brings the delivered and received numbers to the units
    // that readOrders passes to Fixed4::fromUnits.
    return QStringLiteral(
               "(SELECT i.sdi_suo_id, i.sdi_sde_id, i.sdi_sdp_pr_id, i.sdi_amount, a.soa_amount AS line_amount,"
               " a.soa_sum AS line_sum, a.soa_sum_valut AS line_valut, %1 AS sdp_amount, %2 AS sdp_sum, %3 AS sdp_sum_val,"
               " dl.sde_complited, r.received, w.swb_department, w.swb_plan_arrival_date, r.date_predm"
               " FROM scm_order_invoice i JOIN scm_delivery dl ON dl.sde_id = i.sdi_sde_id"
               " LEFT JOIN scm_so_accepted a ON a.soa_suo_id = i.sdi_suo_id AND a.soa_pr_id = i.sdi_pr_id"
               " AND a.soa_deliverydate = i.sdi_soa_deliverydate"
               " LEFT JOIN scm_deliveredProduct dp ON dp.sdp_pr_id = i.sdi_sdp_pr_id AND dp.sdp_swb_id = i.sdi_swb_id"
               " AND dp.sdp_sde_id = i.sdi_sde_id"
               " LEFT JOIN scm_waybill w ON w.swb_id = i.sdi_swb_id"
               " LEFT JOIN (SELECT T.soi_sde_id, T.soi_sdp_pr_id, T.soi_suo_id, %4 AS received, MAX(N.DATE_P_POR) AS date_predm"
               " FROM SCM_TOMOVE T JOIN SCL_MOVE M ON M.RECNO = T.RECNO JOIN SCL_NAKL N ON N.UNICUM_NUM = M.UNICUM_NUM"
               " GROUP BY T.soi_sde_id, T.soi_sdp_pr_id, T.soi_suo_id) r"
               " ON r.soi_sde_id = i.sdi_sde_id AND r.soi_sdp_pr_id = i.sdi_sdp_pr_id AND r.soi_suo_id = i.sdi_suo_id)")
        .arg(NumberAsFixed4Sql(QStringLiteral("dp.sdp_amount")), NumberAsFixed4Sql(QStringLiteral("dp.sdp_sum")),
             NumberAsFixed4Sql(QStringLiteral("dp.sdp_sum_val")), NumberAsFixed4Sql(QStringLiteral("SUM(M.KOLC_PREDM)")));
}

void buildTree(tvrx::TQueryNodes &tree, const mrl::db::Dialect &d, const tvrx::TVarList &filters)
{
    // An inner join, so an order without a scm_partner row is left out; the other tables are left
    // joined and may be missing. _partner is joined through scm_partner and has to follow it.
    tvrx::TTableNode *partner = tree.AddTable(QStringLiteral("join"), QStringLiteral("scm_partner"), {},
                                              QStringLiteral(" on scm_partner.par_id = SCM_supplier_order.suo_supplier "));
    tree.AddTable(QStringLiteral("left join"), QStringLiteral("_partner"), {}, QStringLiteral(" on _partner.n_user = scm_partner.par_nuser "));
    tvrx::TTableNode *urgency =
        tree.AddTable(QStringLiteral("left join"), QStringLiteral("SCM_Library_Urgency"), {},
                      QStringLiteral(" on SCM_Library_Urgency.Urgency_ID = SCM_supplier_order.Urgency_ID "));
    // Ordered and confirmed quantities are summed per order inside subqueries. Joined raw, 3
    // products and 2 confirmations would give 6 rows and inflate the sums; this way only the
    // invoice lines multiply an order's rows.
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(SELECT sop_suo_id, SUM(sop_amount) AS sop_amount FROM scm_so_products GROUP BY sop_suo_id)"),
                  QStringLiteral("qp"), QStringLiteral(" on qp.sop_suo_id = SCM_supplier_order.suo_id "));
    tree.AddTable(QStringLiteral("left join"),
                  QStringLiteral("(SELECT soa_suo_id, SUM(soa_amount) AS soa_amount, SUM(soa_sum) AS soa_sum,"
                                 " SUM(soa_sum_valut) AS soa_sum_valut, MAX(soa_deliverydate) AS last_date"
                                 " FROM scm_so_accepted GROUP BY soa_suo_id)"),
                  QStringLiteral("qa"), QStringLiteral(" on qa.soa_suo_id = SCM_supplier_order.suo_id "));
    tree.AddTable(QStringLiteral("left join"), invoiceLinesSql(d), QStringLiteral("il"),
                  QStringLiteral(" on il.sdi_suo_id = SCM_supplier_order.suo_id "));
    AddOrderDateCondition(tree.MainTable(), filters);
    if (const auto *f = filters.Find<TPartnerOtbor>(otbor::SupplierID))
        AddPartnerCondition(partner, *f);
    if (const auto *f = filters.Find<TUrgencyOtbor>(otbor::Urgency))
        AddUrgencyCondition(urgency, *f);
    if (const auto *f = filters.Find<TMarkedOtbor>(otbor::MarkedOrders); f && f->Active()) {
        tvrx::TQueryBlockList *c = tree.MainTable()->AddCondition();
        // A mark that was not set (NULL) counts as false, so a search for unmarked orders finds
        // those as well.
        c->AddText(QStringLiteral("COALESCE(SCM_supplier_order.suo_otmetka, %1) = ").arg(d.boolLiteral(false)));
        c->AddParam(f->Value(), {}, 0, tvrx::TParamType::Boolean);
    }
    // readOrders starts a new order whenever the id changes, so all rows of an order must be
    // adjacent.
    tree.AddTailText(QStringLiteral(" order by SCM_supplier_order.suo_id"));
}

// readOrders reads these fields by position: 0 to 22 belong to the order and repeat on each of its
// rows, 23 to 36 belong to the invoice line. A field added in the middle shifts the indices after
// it.
const char *const kSelect =
    "select SCM_supplier_order.suo_id, suo_supplier, SCM_supplier_order.Urgency_ID, SCM_Library_Urgency.Priority,"
    " SCM_Library_Urgency.Name, scm_partner.par_nuser, _partner.name_user, suo_dopnomer, suo_snomer, suo_description,"
    " suo_cod_valut, suo_accepted, suo_waiting, suo_otmetka, suo_date, suo_plan_surcharge, suo_sum, suo_sum_valut,"
    " qp.sop_amount, qa.soa_amount, qa.soa_sum, qa.soa_sum_valut, qa.last_date, il.sdi_sde_id, il.sdi_sdp_pr_id,"
    " il.sdi_amount, il.line_amount, il.line_sum, il.line_valut, il.sdp_amount, il.sdp_sum, il.sdp_sum_val,"
    " il.sde_complited, il.received, il.swb_department, il.swb_plan_arrival_date, il.date_predm from ";

// The invoice lines of one order: shipped at the confirmed prices line by
// line; delivered per delivery and delivered product, as much as was
// shipped once the delivery is completed, else what its receipts took,
// valued at the delivered product's prices.
struct TDeliveryGroup {
    // shipped is added up over the lines of the group, while the other fields are assigned from
    // each line. sum / amount and valut / amount are the prices at which the delivered quantity is
    // valued.
    Fixed4 shipped;
    bool completed = false;
    Amount received;
    Fixed4 amount, sum, valut;
};

// Runs the statement and folds its rows into orders, in order of id. Delivered figures need all
// lines of a delivery group, so they wait in groups until finish closes the order.
QList<TReportOrder> readOrders(mrl::db::Database db, const tvrx::TVarList &filters)
{
    mrl::db::Params params;
    mrl::db::Query q(db, OrdersReportSql(db, filters, &params));
    q.bindAll(params);
    q.exec();
    QList<TReportOrder> orders;
    // An order's few delivery groups, by (delivery, delivered product).
    std::vector<std::pair<std::pair<qint64, qint64>, TDeliveryGroup>> groups;
    // Closes the last order in the list: values its delivery groups, empties them for the next
    // order and sets the state. It runs when the id changes and once more after the loop, since no
    // further row would close the last order.
    const auto finish = [&] {
        if (orders.isEmpty())
            return;
        TFigures &f = orders.back().f;
        for (const auto &[key, g] : groups) {
            // With 10 shipped, 4 received and a delivered product of 20 pieces for 600, an open
            // delivery counts 4 pieces worth 4 * 600 / 20 = 120; once completed it counts 10 worth
            // 300, whatever the receipts say.
            const Fixed4 delivered = g.completed ? g.shipped : g.received.value_or(Fixed4());
            f.add(Delivered, delivered);
            f.add(DeliveredSum, ValuedAt(delivered, g.sum, g.amount));
            f.add(DeliveredValut, ValuedAt(delivered, g.valut, g.amount));
        }
        groups.clear();
        TReportOrder &o = orders.back();
        // Must follow the loop over the groups, as the state depends on the delivered quantity.
        // Empty figures count as zero here.
        o.state = int(OrderStateOf({f.figures[Ordered].value_or(Fixed4()).units(), f.figures[Confirmed].value_or(Fixed4()).units(),
                                    f.figures[Delivered].value_or(Fixed4()).units(), o.waiting}));
    };
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (orders.isEmpty() || orders.back().id != id) {
            // Before the new order is appended, because finish works on orders.back().
            finish();
            TReportOrder o;
            o.id = id;
            o.supplier = q.value(1).toLongLong();
            o.urgency = q.value(2);
            o.priority = q.value(3).toInt();
            o.urgencyName = q.value(4).toString();
            o.code = q.value(5).toString();
            o.name = q.value(6).toString();
            o.dopnomer = q.value(7);
            o.snomer = q.value(8).toString();
            o.description = q.value(9).toString();
            o.currency = q.value(10).toString().trimmed();
            o.accepted = q.value(11).toBool();
            o.waiting = q.value(12).toBool();
            o.marked = q.value(13).toBool();
            o.date = srv::DateOfValue(q.value(14));
            // The order's own totals are added only on its first row; they repeat on the others
            // and would be counted once per invoice line.
            o.f.add(Surcharge, amountOf(q.value(15)));
            o.f.add(Sum, amountOf(q.value(16)));
            o.f.add(SumValut, amountOf(q.value(17)));
            o.f.add(Ordered, amountOf(q.value(18)));
            o.f.add(Confirmed, amountOf(q.value(19)));
            o.f.add(ConfirmedSum, amountOf(q.value(20)));
            o.f.add(ConfirmedValut, amountOf(q.value(21)));
            o.f.later(LastConfirmed, srv::DateOfValue(q.value(22)));
            orders << std::move(o);
        }
        // A real invoice line has a delivery, as invoiceLinesSql joins scm_delivery with an inner
        // join, so NULL here can only come from the left join of an order without lines. Such an
        // order still gets its row.
        if (q.value(23).isNull())
            continue; // no invoice line
        TFigures &f = orders.back().f;
        const Fixed4 shipped = Fixed4::fromUnits(q.value(25).toLongLong());
        const Fixed4 lineAmount = Fixed4::fromUnits(q.value(26).toLongLong());
        f.add(Shipped, shipped);
        // The line's confirmed sum shared out by quantity: 4 shipped of 10 confirmed for 1500 give
        // 600.
        f.add(ShippedSum, ValuedAt(shipped, Fixed4::fromUnits(q.value(27).toLongLong()), lineAmount));
        f.add(ShippedValut, ValuedAt(shipped, Fixed4::fromUnits(q.value(28).toLongLong()), lineAmount));
        f.later(LastDeparture, srv::DateOfValue(q.value(34)));
        f.later(LastPlan, srv::DateOfValue(q.value(35)));
        f.later(LastReceipt, srv::DateOfValue(q.value(36)));
        // A NULL delivered product reads as 0, so such lines of one delivery form a group of their
        // own.
        const std::pair<qint64, qint64> key{q.value(23).toLongLong(), q.value(24).toLongLong()};
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
        if (found == groups.end())
            found = groups.insert(groups.end(), {key, TDeliveryGroup()});
        TDeliveryGroup &g = found->second;
        // Only the shipped quantity is summed. received already covers the whole group and repeats
        // on its lines: adding a receipt of 4 over two lines would make 8.
        g.shipped += shipped;
        g.completed = q.value(32).toBool();
        g.received = amountOf(q.value(33));
        g.amount = Fixed4::fromUnits(q.value(29).toLongLong());
        g.sum = Fixed4::fromUnits(q.value(30).toLongLong());
        g.valut = Fixed4::fromUnits(q.value(31).toLongLong());
    }
    finish();
    const auto *state = filters.Find<TDocStateOtbor>(otbor::OrderState);
    const tvrx::TVar *acceptedOnly = filters.FindByID(kVarAccepted);
    // Done in memory after the last finish, because both tests use figures that exist only once an
    // order's rows are folded. An inactive filter lets every order through.
    orders.erase(std::remove_if(orders.begin(), orders.end(),
                                [&](const TReportOrder &o) {
                                    if (state && state->Active() && state->DocState() != o.state)
                                        return true;
                                    // An order with no confirmation has an empty figure, which
                                    // counts as zero and is dropped together with real zeros.
                                    return acceptedOnly && acceptedOnly->Active()
                                           && o.f.figures[Confirmed].value_or(Fixed4()) <= Fixed4();
                                }),
                 orders.end());
    return orders;
}

enum class Level { Order, Urgency, Supplier, Total };

// Builds one row for any level. The cells must keep the order and number of
// ReadOrdersReportColumns. Values that belong to a single order are null on subtotal rows; for
// urgency and supplier rows, o is the first order of the group and lends its name, code and
// urgency.
QVariantList rowOf(Level level, const TReportOrder &o, const TFigures &f)
{
    const bool order = level == Level::Order;
    // A supplier's subtotal keeps the supplier's name; only the urgency subtotal and the grand
    // total replace it.
    QString name = o.name;
    if (level == Level::Urgency)
        name = QStringLiteral("Итого");
    else if (level == Level::Total)
        name = QStringLiteral("Общий итог");
    const bool withUrgency = level == Level::Order || level == Level::Urgency;
    const bool withSupplier = level != Level::Total;
    const Amount *v = f.figures;
    // The differences are taken from the row's own figures, not added up from the rows above. If
    // one order has 10 confirmed and 4 shipped and another has none confirmed and 3 shipped, their
    // cells show 6 and nothing, and the subtotal shows 10 - 7 = 3. The last three cells tell the
    // level: 0,0,0 for an order, 0,0,1 for an urgency, 0,1,1 for a supplier and 1,1,1 for the
    // grand total.
    return QVariantList{
        name,
        withUrgency ? QVariant(o.urgencyName) : QVariant(),
        order ? QVariant(o.id) : QVariant(),
        withSupplier ? QVariant(o.code) : QVariant(),
        order ? o.dopnomer : QVariant(),
        order ? QVariant(o.snomer) : QVariant(),
        dateCell(f.dates[LastConfirmed]),
        dateCell(f.dates[LastDeparture]),
        dateCell(f.dates[LastPlan]),
        dateCell(f.dates[LastReceipt]),
        order ? QVariant(o.description) : QVariant(),
        order ? QVariant(o.currency) : QVariant(),
        cell(v[Ordered]), cell(v[Sum]), cell(v[SumValut]),
        cell(v[Confirmed]), cell(v[ConfirmedSum]), cell(v[ConfirmedValut]),
        cell(v[Shipped]), cell(v[ShippedSum]), cell(v[ShippedValut]),
        cell(v[Delivered]), cell(v[DeliveredSum]), cell(v[DeliveredValut]),
        cell(minus(v[Confirmed], v[Shipped])), cell(minus(v[ConfirmedSum], v[ShippedSum])),
        cell(minus(v[ConfirmedValut], v[ShippedValut])),
        cell(minus(v[Shipped], v[Delivered])), cell(minus(v[ShippedSum], v[DeliveredSum])),
        cell(minus(v[ShippedValut], v[DeliveredValut])),
        order ? QVariant(yesNo(o.accepted)) : QVariant(),
        order ? QVariant(yesNo(o.waiting)) : QVariant(),
        order ? QVariant(yesNo(o.marked)) : QVariant(),
        order ? dateCell(o.date) : QVariant(),
        order ? QVariant(TDocStateOtbor::StateText(o.state)) : QVariant(),
        cell(v[Surcharge]),
        withUrgency ? QVariant(o.priority) : QVariant(),
        QVariant(level == Level::Total ? 1 : 0),
        QVariant(level == Level::Supplier || level == Level::Total ? 1 : 0),
        QVariant(order ? 0 : 1),
    };
}

} // namespace

QList<TReportColumn> ReadOrdersReportColumns()
{
    const auto A = TCellKind::Amount, D = TCellKind::Date, N = TCellKind::Number;
    QList<TReportColumn> list{ReportColumn("name_user", "Поставщик"), ReportColumn("Urgency_Name", "Срочность"), ReportColumn("suo_id", "№ заказа", N),
            ReportColumn("par_nuser", "Кр.имя"), ReportColumn("suo_dopnomer", "Доп.№1"), ReportColumn("suo_snomer", "Доп.№2"),
            ReportColumn("max_soa_deliveryDate", "Посл дата подтв", D), ReportColumn("max_swb_department", "Посл дата отгр", D),
            ReportColumn("max_swb_plan_arrival_date", "Посл план дата дост", D), ReportColumn("max_date_predm", "Последняя дата дост.", D),
            ReportColumn("suo_description", "Описание"), ReportColumn("suo_cod_valut", "Код вал"),
            ReportColumn("sop_amount", "Заказано кол-во", A), ReportColumn("suo_sum", "Заказано сумма", A),
            ReportColumn("suo_sum_valut", "Заказано сумма вал", A), ReportColumn("soa_amount_accepted", "Подтверждено кол-во", A),
            ReportColumn("soa_sum_accepted", "Подтверждено сумма", A), ReportColumn("soa_sum_valut_accepted", "Подтверждено сумма вал", A),
            ReportColumn("z4", "Отружено кол-во", A), ReportColumn("z4_sum", "Отгружено сумма", A), ReportColumn("z4_sum_valut", "Отгружено сумма вал", A),
            ReportColumn("z5", "Доставлено", A), ReportColumn("z5_sum", "Доставлено сумма", A), ReportColumn("z5_sum_valut", "Доставлено сумма вал", A),
            ReportColumn("notdispatched", "К отгрузке кол-во", A), ReportColumn("notdispatched_sum", "К отгрузке сумма", A),
            ReportColumn("notdispatched_sum_val", "К отгрузке сумма вал", A), ReportColumn("notdelivered", "К доставке кол-во", A),
            ReportColumn("notdelivered_sum", "К доставке сумма", A), ReportColumn("notdelivered_sum_val", "К доставке сумма вал.", A),
            ReportColumn("suo_accepted", "Одобрено"), ReportColumn("suo_waiting", "Ожидание"), ReportColumn("suo_otmetka", "Отметка"),
            ReportColumn("suo_date", "Дата заказа", D), ReportColumn("State", "Состояние заказа"),
            ReportColumn("suo_plan_surcharge", "Планируемые затраты", A), ReportColumn("Priority", "Priority", N),
            ReportColumn("g_suo_supplier", "g_suo_supplier", N), ReportColumn("g_urgency_ID", "g_urgency_ID", N), ReportColumn("g_suo_id", "g_suo_id", N)};
    // Priority and the three level flags are hidden by position, so a new visible column has to go
    // before these four.
    for (int c = int(list.size()) - 4; c < list.size(); ++c)
        list[c].hidden = true;
    return list;
}

// Builds the statement without running it. The text refers to the parameters collected by the same
// builder, so a caller that runs it must bind params; null will do when only the text is wanted.
QString OrdersReportSql(mrl::db::Database db, const tvrx::TVarList &filters, mrl::db::Params *params)
{
    tvrx::TQueryNodes tree(QString::fromUtf8(kSelect), QStringLiteral("q"), QStringLiteral("SCM_supplier_order"));
    buildTree(tree, db.dialect(), filters);
    tvrx::TSqlCommandBuilder b(db.dialect());
    tree.BuildCommand(b);
    if (params)
        *params = b.Params();
    return b.CommandText();
}

// Sorts the orders, then walks them once with three nested loops that share i and close a subtotal
// when the supplier or urgency changes.
TReportTable ReadOrdersReport(mrl::db::Database db, const tvrx::TVarList &filters)
{
    const QList<TReportOrder> all = readOrders(db, filters);
    // Suppliers by code, their urgencies by priority (highest first), the
    // orders by number; the orders sorted by their places.
    std::vector<int> order(size_t(all.size()));
    for (int i = 0; i < all.size(); ++i)
        order[size_t(i)] = i;
    // Orders without an urgency get the key -1, which keeps them together and apart from those
    // with a real id.
    const auto urgencyKey = [](const TReportOrder &o) { return o.urgency.isNull() ? qint64(-1) : o.urgency.toLongLong(); };
    // Sorts indices instead of moving the orders. The loops below compare neighbours only, so the
    // comparison must keep each group in one piece: the supplier id separates suppliers with equal
    // codes, and the urgency id separates urgencies of equal priority. Without the latter, their
    // orders would mix by number and one urgency could get several subtotals.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const TReportOrder &a = all[x], &b = all[y];
        if (a.code != b.code)
            return a.code < b.code;
        if (a.supplier != b.supplier)
            return a.supplier < b.supplier;
        if (a.priority != b.priority)
            return a.priority > b.priority;
        if (urgencyKey(a) != urgencyKey(b))
            return urgencyKey(a) < urgencyKey(b);
        return a.id < b.id;
    });
    const auto at = [&](int i) -> const TReportOrder & { return all[order[size_t(i)]]; };
    const int count = int(all.size());
    TReportTable t;
    t.columns = ReadOrdersReportColumns();
    TFigures total;
    for (int i = 0; i < count;) {
        TFigures supplier;
        const int supplierStart = i;
        // Both inner loops test the supplier again, so an urgency shared by two neighbouring
        // suppliers does not run on into the next one.
        while (i < count && at(i).supplier == at(supplierStart).supplier) {
            TFigures urgency;
            const int urgencyStart = i;
            while (i < count && at(i).supplier == at(urgencyStart).supplier && at(i).urgency == at(urgencyStart).urgency) {
                t.rows << rowOf(Level::Order, at(i), at(i).f);
                urgency.add(at(i).f);
                ++i;
            }
            // Subtotals follow their orders, and each level adds up the one below. One supplier
            // with two orders of different urgencies gives 6 rows: order, subtotal, order,
            // subtotal, supplier, grand total.
            t.rows << rowOf(Level::Urgency, at(urgencyStart), urgency);
            supplier.add(urgency);
        }
        t.rows << rowOf(Level::Supplier, at(supplierStart), supplier);
        total.add(supplier);
    }
    // Without orders the table has its columns and no rows, not even a grand total.
    if (count > 0)
        t.rows << rowOf(Level::Total, TReportOrder(), total);
    return t;
}

} // namespace orders
