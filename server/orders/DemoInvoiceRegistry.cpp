/*
 * Fills the demo with parcels of supplier invoices in different states, together with the order
 * and request rows they refer to. A set of roles names the partners, products and receipt lines to
 * use; it is either picked from existing data or created as samples, and the shipment filler works
 * the same way with both. Order and request rows are inserted directly, while the parcel is
 * collected in memory and saved by one procedure call. The ids that call returns are needed for
 * the last steps, which attach the transport and the receipt lines.
 */
#include "server/orders/DemoInvoiceRegistry.h"

#include "server/DemoRows.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QHash>
#include <QList>

namespace srv {

namespace {

// Looks the code up before inserting, so asking for the same partner again returns the existing
// par_id instead of adding a second row. The first parcel and the second one both ask for the main
// supplier this way.
int demoInvoicePartner(mrl::db::Database &db, const QString &code)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", code}});
    if (id.isValid())
        return id.toInt();
    return InsertDemoRow(db, QStringLiteral("scm_partner"), {{"par_nuser", code}}, QStringLiteral("par_id")).toInt();
}

// Plain pieces and money, not yet scaled; the conversion to ten-thousandths happens when the row
// is added to a parcel.
struct DemoDelivered {
    int product;
    double amount, sum, sumCurrency;
};

// A value that can't be represented as Fixed4 becomes zero instead of failing. A sum of 9000 is
// handed on as 90000000.
QVariant demoUnits(double v)
{
    return mrl::Fixed4::fromDouble(v).value_or(mrl::Fixed4()).units();
}

// The pending rows of a new parcel as the parcel editor hands them over.
struct DemoParcel {
    // Rows of all four lists are tied together by the link number, because a new invoice has no
    // sde_id yet. A link has to be unique among the invoices of one parcel, and goods and order
    // rows must use the link of an invoice in the same parcel.
    QVariantList invoices, products, orderLines, offerLines;

    // The unic text also forms the invoice number, so GT-101 yields INV-GT-101. Weight and box
    // count are the same for each demo invoice.
    void invoice(int link, int supplier, int warehouse, const QString &unic, const QDate &day, bool closed)
    {
        invoices << QVariantMap{{"action", "insert"}, {"link", link}, {"sde_id", 0}, {"sde_supplier", supplier},
                                {"sde_currency", QStringLiteral("USD")}, {"sde_invoice_num", QStringLiteral("INV-") + unic},
                                {"sde_invoice_date", day}, {"sde_id_sclad", warehouse}, {"sde_complited", closed},
                                {"sde_unic", unic}, {"sde_weightb", 120.5}, {"sde_boxes", 4}};
    }
    // Both amount fields get the same quantity, so the row shows no difference between them.
    void product(int link, const DemoDelivered &p)
    {
        products << QVariantMap{{"action", "insert"}, {"link", link}, {"sde_id", 0}, {"pr_id", p.product},
                                {"sdp_amount", demoUnits(p.amount)}, {"sdp_amount2", demoUnits(p.amount)},
                                {"sdp_sum", demoUnits(p.sum)}, {"sdp_sum_val", demoUnits(p.sumCurrency)},
                                {"sdp_weight", 0.0}, {"sdp_volume", 0.0}};
    }
    // Writes it through scm_save_waybill; the invoices' ids by link.
    QHash<int, int> save(mrl::db::Database &db, const QVariantMap &head, int *parcel) const
    {
        // A swb_id of 0 asks for a new parcel. The parcel pointer is written without a check, so
        // the caller must pass a valid one.
        const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("scm_save_waybill"),
                                                             {{"swb_id", 0}, {"head", head}, {"invoices", invoices},
                                                              {"products", products}, {"order_lines", orderLines},
                                                              {"offer_lines", offerLines}});
        *parcel = r.output(QStringLiteral("swb_id")).toInt();
        QHash<int, int> ids;
        // The result set pairs each link with the stored sde_id, which lets callers go on using
        // their own link numbers after the save.
        for (int i = 0; i < r.resultSet(0).rowCount(); ++i)
            ids.insert(r.resultSet(0).value(i, QStringLiteral("link")).toInt(), r.resultSet(0).value(i, QStringLiteral("sde_id")).toInt());
        return ids;
    }
};

// Despite its name, swb_department receives the sending date, and the step date is the same day.
// The number tells the parcels apart: the first uses 1, the second 2.
QVariantMap demoHead(const QDate &sent, const QDate &plan, int number)
{
    return {{"swb_departure_platform", QStringLiteral("Шанхай")}, {"swb_arrival_platform", QStringLiteral("Москва-Товарная")},
            {"swb_plan_arrival_date", plan}, {"swb_department", sent}, {"swb_stepname", QStringLiteral("В пути")},
            {"swb_stepdate", sent}, {"swb_dopnomer", number}, {"dopnomer_typed", true}, {"swb_transport_tariff", 0}};
}

} // namespace

// The roles must already name existing products, and the partner codes are resolved or added here.
// The steps build on each other: order and request ids go into the parcel's rows, and the saved
// parcel's invoice ids go into the transport and receipt links. Returns the id of the parcel.
int FillDemoShipment(mrl::db::Database &db, int warehouse, const QDate &today, const DemoShipmentRoles &roles)
{
    const int supplier = demoInvoicePartner(db, roles.supplier);
    const int buyer = demoInvoicePartner(db, roles.buyer);
    const int carrier = demoInvoicePartner(db, roles.carrier);
    const QDate sent = today.addDays(-20);
    const QVariant route = InsertDemoRow(db, QStringLiteral("scm_route"),
                                         {{"srt_unic", QStringLiteral("ЖД-4471")}, {"srt_transporter", carrier},
                                          {"srt_agent", QStringLiteral("Петров")}, {"srt_departure_date", sent},
                                          {"srt_arrival_date", today.addDays(-3)}},
                                         QStringLiteral("srt_id"));
    const int lamp = roles.requested, cable = roles.unordered, fan = roles.missing;
    // The lamps: 6 ordered and confirmed, 4 of them accepted for the
    // buyer's request ("2А" keeps 2). Quantities of the order tables are
    // kept x 10000.
    const auto units = [](int quantity) { return QVariant(qlonglong(quantity) * mrl::Fixed4::Scale); };
    // These rows bypass the order procedures, so nothing here checks the quantities against each
    // other. They have to agree by hand: 6 ordered and 6 confirmed, 4 requested, and 4 in both of
    // the request's links.
    const int order = InsertDemoRow(db, QStringLiteral("SCM_supplier_order"),
                                    {{"suo_supplier", supplier}, {"suo_date", sent.addDays(-5)}, {"suo_cod_valut", QStringLiteral("USD")},
                                     {"suo_description", QStringLiteral("Лампы")}, {"suo_dopnomer", 77}, {"suo_accepted", true}},
                                    QStringLiteral("suo_id"))
                          .toInt();
    const int request = InsertDemoRow(db, QStringLiteral("scm_business_offer"),
                                      {{"bof_person", buyer}, {"bof_date", sent.addDays(-10)}, {"bof_dopnomer", 1}},
                                      QStringLiteral("bof_id"))
                            .toInt();
    InsertDemoRow(db, QStringLiteral("scm_bp_delivery"),
                  {{"bpd_bof_id", request}, {"bpd_pr_id", lamp}, {"bpd_amount", units(4)}, {"bpd_deliverydate", sent}});
    InsertDemoRow(db, QStringLiteral("scm_so_products"),
                  {{"sop_suo_id", order}, {"sop_pr_id", lamp}, {"sop_amount", units(6)}, {"sop_deliverydate", sent}});
    InsertDemoRow(db, QStringLiteral("scm_bo_ordered"),
                  {{"bpo_bof_id", request}, {"bpo_suo_id", order}, {"bpo_pr_id", lamp}, {"bpo_amount", units(4)}});
    // The delivery date is part of what identifies a confirmed line, so the same day must appear
    // in the request link below and in the parcel's order and offer rows.
    InsertDemoRow(db, QStringLiteral("scm_so_accepted"),
                  {{"soa_suo_id", order}, {"soa_pr_id", lamp}, {"soa_deliverydate", sent}, {"soa_amount", units(6)}});
    InsertDemoRow(db, QStringLiteral("scm_bo_accepted"),
                  {{"boa_bof_id", request}, {"boa_suo_id", order}, {"boa_pr_id", lamp}, {"boa_soa_deliverydate", sent},
                   {"boa_amount", units(4)}});

    // The goods of the warehouse's first receipt.
    struct Line {
        // Kept so that the receipt line can be tied to its invoice once the parcel is saved and
        // the invoice has an id.
        qint64 recno;
        int product;
        double qty, sum;
    };
    QList<Line> taken;
    for (qint64 recno : roles.receiptLines) {
        // Receipt lines name goods by article, so the join translates them to pr_id. A line whose
        // article has no product yields no row and is left out.
        mrl::db::Query line(db, QStringLiteral("SELECT P.pr_id, M.KOLC_PREDM, M.SUM_PREDM FROM SCL_MOVE M"
                                               " JOIN CRM_PRODUCT P ON P.pr_articul = M.NAME_PREDM WHERE M.RECNO = :r"));
        line.bind(QStringLiteral("r"), recno);
        line.exec();
        if (line.next())
            taken << Line{recno, line.value(0).toInt(), line.value(1).toDouble(), line.value(2).toDouble()};
    }

    // In work (a request's share, an order's share and goods without an
    // order), loaded (the receipt's goods) and closed with goods still to
    // receive: one parcel saved as the parcel editor saves it.
    enum { InWork = 1, Loaded = 2, Closed = 3 };
    // Links are the enum values, so the rows added below and the ids looked up after the save
    // speak of the same invoices.
    DemoParcel p;
    // Of the 10 lamps here, 6 belong to the order and 4 of those to the request. That leaves 2
    // ordered lamps without a request and 4 lamps without an order; the cables and fans have no
    // order at all.
    p.invoice(InWork, supplier, warehouse, QStringLiteral("GT-101"), sent, false);
    for (const DemoDelivered &d : {DemoDelivered{lamp, 10, 9000, 100}, {cable, 50, 4500, 50}, {fan, 3, 8100, 90}})
        p.product(InWork, d);
    p.orderLines << QVariantMap{{"action", "insert"}, {"link", InWork}, {"sde_id", 0}, {"pr_id", lamp}, {"suo_id", order},
                                {"date", sent}, {"amount", units(6)}};
    // Names the request as well as the order, product and date, so this share of 4 lies within the
    // order's share of 6 added just above.
    p.offerLines << QVariantMap{{"action", "insert"}, {"link", InWork}, {"sde_id", 0}, {"pr_id", lamp}, {"suo_id", order},
                                {"date", sent}, {"bof_id", request}, {"amount", units(4)}};
    // An invoice holds goods: without a receipt to take them from there is none.
    if (!taken.isEmpty())
        p.invoice(Loaded, supplier, warehouse, QStringLiteral("GT-099"), sent.addDays(-30), false);
    // With nothing taken the loop adds no goods, so no row refers to the invoice that was skipped
    // above. The currency sum is 0 because the receipt query reads only a quantity and one sum.
    for (const Line &l : taken)
        p.product(Loaded, {l.product, l.qty, l.sum, 0});
    // Marked as completed, yet its 20 cables get no SCM_TOMOVE row below, which is what leaves
    // them still to be received.
    p.invoice(Closed, supplier, warehouse, QStringLiteral("GT-102"), sent, true);
    p.product(Closed, {cable, 20, 1800, 20});
    int parcel = 0;
    // The whole parcel goes in with one call; from here on the invoices are reached by their
    // stored ids through the returned map.
    const QHash<int, int> invoice = p.save(db, demoHead(sent, today.addDays(-2), 1), &parcel);
    // The transport that carries two of them.
    for (int link : {InWork, Closed})
        db.exec(QStringLiteral("UPDATE scm_delivery SET sde_srt_id = :r WHERE sde_id = :i"), {{"r", route}, {"i", invoice.value(link)}});
    // Each row joins one receipt line to its invoice, product and parcel. The lookup of Loaded is
    // reached only when taken has rows, and then that invoice was saved.
    for (const Line &l : taken)
        InsertDemoRow(db, QStringLiteral("SCM_TOMOVE"),
                      {{"RECNO", l.recno}, {"soi_sde_id", invoice.value(Loaded)}, {"soi_sdp_pr_id", l.product}, {"soi_swb_id", parcel}});
    return parcel;
}

// Creates its own partners and products and returns the roles for them, without writing a
// shipment. The receipt lines stay empty, so a shipment filled from these roles has no loaded
// invoice. The caller's warehouse receives the stocked articles.
DemoShipmentRoles FillDemoShipmentSamples(mrl::db::Database &db, int warehouse)
{
    DemoShipmentRoles roles{QStringLiteral("ГЛОБТРЕЙ"), QStringLiteral("МАГНОЛИЯ"), QStringLiteral("ЖДЭКСП"), 0, 0, 0, {}};
    const std::pair<QString, QString> partners[] = {{QStringLiteral("ГЛОБТРЕЙ"), QStringLiteral("ООО \"Глоб'Трейд\"")},
                                                    {QStringLiteral("МАГНОЛИЯ"), QStringLiteral("ЗАО \"Магнолия\"")},
                                                    {QStringLiteral("ЖДЭКСП"), QStringLiteral("ОАО \"ЖД-Экспресс\"")}};
    for (const auto &[code, name] : partners)
        InsertDemoRow(db, QStringLiteral("_PARTNER"), {{"N_USER", code}, {"NAME_USER", name}});
    // The role pointers aim into the local roles object, so the loop can store each new pr_id
    // directly in its field. They are used only before the function returns.
    const struct {
        const char *article, *name;
        bool stocked;
        int *role;
    } products[] = {{"GT-LAMP", "Лампа настольная", true, &roles.requested},
                    {"GT-CABLE", "Кабель USB 2 м", true, &roles.unordered},
                    {"GT-FAN", "Вентилятор напольный", false, &roles.missing}};
    for (const auto &p : products) {
        *p.role = InsertDemoRow(db, QStringLiteral("CRM_PRODUCT"),
                                {{"pr_articul", QString::fromUtf8(p.article)}, {"pr_name", QString::fromUtf8(p.name)}},
                                QStringLiteral("pr_id"))
                      .toInt();
        // The fan gets no article in the warehouse, which is what its role as the missing product
        // requires.
        if (p.stocked)
            InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                          {{"COD_ARTIC", QString::fromUtf8(p.article)}, {"ID_SCLAD", warehouse},
                           {"NAME_ARTIC", QString::fromUtf8(p.name)}});
    }
    return roles;
}

// Chooses the roles by reading existing data, then fills one shipment with them and, when there is
// a second supplier, another parcel. Returns the id of the first parcel, or 0 when a needed
// partner or product isn't found.
int FillDemoInvoiceRegistry(mrl::db::Database &db, int warehouse, const QDate &today)
{
    DemoShipmentRoles roles;
    const auto first = [&db](const QString &sql, const mrl::db::Params &params) { return db.scalar(sql, params); };
    // MIN over no matching rows gives NULL, which becomes an empty text here and 0 for the product
    // ids. The check before the filling relies on this.
    const QString partner = QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t");
    roles.supplier = first(partner, {{"t", QStringLiteral("Т")}}).toString();
    roles.buyer = first(partner, {{"t", QStringLiteral("К")}}).toString();
    roles.carrier = first(partner, {{"t", QStringLiteral("П")}}).toString();
    const QString stocked = QStringLiteral("SELECT MIN(P.pr_id) FROM CRM_PRODUCT P JOIN SCL_ARTC A ON A.COD_ARTIC = P.pr_articul"
                                           " AND A.ID_SCLAD = :s WHERE P.pr_id > :after");
    roles.requested = first(stocked, {{"s", warehouse}, {"after", 0}}).toInt();
    // Searching above the first id gives a different product. If the stocked ids were 3, 7 and 9,
    // requested would be 3 and unordered 7.
    roles.unordered = first(stocked, {{"s", warehouse}, {"after", roles.requested}}).toInt();
    roles.missing = first(QStringLiteral("SELECT MIN(pr_id) FROM CRM_PRODUCT WHERE pr_articul NOT IN"
                                         " (SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s)"),
                          {{"s", warehouse}})
                        .toInt();
    // The inner query picks the lowest receipt of this warehouse with at least one line that
    // matches a known product. The outer one then takes its matching lines with a positive
    // quantity, in their line order.
    mrl::db::Query lines(db, QStringLiteral("SELECT M.RECNO FROM SCL_MOVE M JOIN CRM_PRODUCT P ON P.pr_articul = M.NAME_PREDM"
                                            " WHERE M.KOLC_PREDM > 0 AND M.UNICUM_NUM = (SELECT MIN(N.UNICUM_NUM)"
                                            " FROM SCL_NAKL N JOIN SCL_MOVE L ON L.UNICUM_NUM = N.UNICUM_NUM"
                                            " JOIN CRM_PRODUCT Q ON Q.pr_articul = L.NAME_PREDM"
                                            " WHERE N.ID_SCLAD = :s AND N.TYPE_DOC = :t) ORDER BY M.NUM_PREDMT"));
    lines.bindAll({{"s", warehouse}, {"t", QStringLiteral("П")}});
    lines.exec();
    while (lines.next())
        roles.receiptLines << lines.value(0).toLongLong();
    // Only reads have happened so far, so stopping here leaves the database unchanged. Empty
    // receipt lines aren't a reason to stop; the shipment then just lacks its loaded invoice.
    if (roles.supplier.isEmpty() || roles.buyer.isEmpty() || roles.carrier.isEmpty() || !roles.requested
        || !roles.unordered || !roles.missing)
        return 0;
    const int parcel = FillDemoShipment(db, warehouse, today, roles);
    // A second parcel on its way with two suppliers' invoices, one closed.
    const QString other = first(QStringLiteral("SELECT MAX(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t"), {{"t", QStringLiteral("Т")}}).toString();
    if (!other.isEmpty() && other != roles.supplier) {
        // A fresh parcel has its own links, so numbering starts at 1 again. No order or offer rows
        // are added, which makes all of its goods unordered.
        DemoParcel p;
        p.invoice(1, demoInvoicePartner(db, roles.supplier), warehouse, QStringLiteral("GT-110"), today.addDays(-5), false);
        p.product(1, {roles.unordered, 30, 2700, 30});
        p.invoice(2, demoInvoicePartner(db, other), warehouse, QStringLiteral("GT-111"), today.addDays(-5), true);
        p.product(2, {roles.requested, 12, 10800, 120});
        // The id is taken because save writes it, but it isn't passed on; the function still
        // returns the first parcel.
        int second = 0;
        p.save(db, demoHead(today.addDays(-4), today.addDays(10), 2), &second);
    }
    return parcel;
}

} // namespace srv
