#include "server/orders/DemoInvoiceRegistry.h"

#include "server/DemoRows.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>

namespace srv {

namespace {

int demoInvoicePartner(mrl::db::Database &db, const QString &code)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", code}});
    if (id.isValid())
        return id.toInt();
    return InsertDemoRow(db, QStringLiteral("scm_partner"), {{"par_nuser", code}}, QStringLiteral("par_id")).toInt();
}

struct DemoDelivered {
    int product;
    double amount, sum, sumCurrency;
};

void demoInvoiceProducts(mrl::db::Database &db, int parcel, int invoice, const QList<DemoDelivered> &products)
{
    // The delivered amounts are kept x 10000.
    const auto units = [](double v) { return QVariant(mrl::Fixed4::fromDouble(v).value_or(mrl::Fixed4()).units()); };
    for (const DemoDelivered &p : products)
        InsertDemoRow(db, QStringLiteral("scm_deliveredProduct"),
                      {{"sdp_sde_id", invoice}, {"sdp_pr_id", p.product}, {"sdp_swb_id", parcel},
                       {"sdp_amount", units(p.amount)}, {"sdp_amount2", units(p.amount)}, {"sdp_sum", units(p.sum)},
                       {"sdp_sum_val", units(p.sumCurrency)}, {"sdp_weight", 0.0}, {"sdp_volume", 0.0}});
}

int demoInvoice(mrl::db::Database &db, int parcel, int supplier, int warehouse, const QString &unic, const QDate &day,
                bool closed, const QVariant &route)
{
    return InsertDemoRow(db, QStringLiteral("scm_delivery"),
                         {{"sde_swb_id", parcel}, {"sde_supplier", supplier}, {"sde_currency", QStringLiteral("USD")},
                          {"sde_invoice_num", QStringLiteral("INV-") + unic}, {"sde_invoice_date", day},
                          {"sde_id_sclad", warehouse}, {"sde_complited", closed}, {"sde_unic", unic},
                          {"sde_weightb", 120.5}, {"sde_boxes", 4}, {"sde_srt_id", route}},
                         QStringLiteral("sde_id"))
        .toInt();
}

} // namespace

int FillDemoShipment(mrl::db::Database &db, int warehouse, const QDate &today, const DemoShipmentRoles &roles)
{
    const int supplier = demoInvoicePartner(db, roles.supplier);
    const int buyer = demoInvoicePartner(db, roles.buyer);
    const int carrier = demoInvoicePartner(db, roles.carrier);
    const QDate sent = today.addDays(-20);
    const int parcel = InsertDemoRow(db, QStringLiteral("scm_waybill"),
                                     {{"swb_departure_platform", QStringLiteral("Шанхай")},
                                      {"swb_arrival_platform", QStringLiteral("Москва-Товарная")},
                                      {"swb_plan_arrival_date", today.addDays(-2)}, {"swb_department", sent},
                                      {"swb_stepname", QStringLiteral("В пути")}, {"swb_stepdate", sent},
                                      {"swb_dopnomer", 1}},
                                     QStringLiteral("swb_id"))
                           .toInt();
    const QVariant route = InsertDemoRow(db, QStringLiteral("scm_route"),
                                         {{"srt_unic", QStringLiteral("ЖД-4471")}, {"srt_transporter", carrier},
                                          {"srt_agent", QStringLiteral("Петров")}, {"srt_departure_date", sent},
                                          {"srt_arrival_date", today.addDays(-3)}},
                                         QStringLiteral("srt_id"));

    // In work: a request's share, an order's share and goods without an order.
    const int inWork = demoInvoice(db, parcel, supplier, warehouse, QStringLiteral("GT-101"), sent, false, route);
    const int lamp = roles.requested, cable = roles.unordered, fan = roles.missing;
    demoInvoiceProducts(db, parcel, inWork, {{lamp, 10, 9000, 100}, {cable, 50, 4500, 50}, {fan, 3, 8100, 90}});
    // The lamps: 6 ordered and confirmed, 4 of them for the buyer's request
    // ("2А" keeps 2). Quantities of the order tables are kept x 10000.
    const auto units = [](int quantity) { return QVariant(qlonglong(quantity) * mrl::Fixed4::Scale); };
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
    InsertDemoRow(db, QStringLiteral("scm_so_accepted"),
                  {{"soa_suo_id", order}, {"soa_pr_id", lamp}, {"soa_deliverydate", sent}, {"soa_amount", units(6)}});
    InsertDemoRow(db, QStringLiteral("scm_order_invoice"),
                  {{"sdi_pr_id", lamp}, {"sdi_suo_id", order}, {"sdi_soa_deliverydate", sent}, {"sdi_sde_id", inWork},
                   {"sdi_swb_id", parcel}, {"sdi_sdp_pr_id", lamp}, {"sdi_amount", units(6)}, {"sdi_sdp_amount", units(6)}});
    InsertDemoRow(db, QStringLiteral("scm_offer_invoice"),
                  {{"soi_pr_id", lamp}, {"soi_swb_id", parcel}, {"soi_sde_id", inWork}, {"soi_bof_id", request},
                   {"soi_suo_id", order}, {"soi_soa_deliverydate", sent}, {"soi_sdp_pr_id", lamp},
                   {"soi_amount", units(4)}, {"soi_sdp_amount", units(4)}});

    // Loaded: the goods of the warehouse's first receipt, linked line by line.
    const int loaded = demoInvoice(db, parcel, supplier, warehouse, QStringLiteral("GT-099"), sent.addDays(-30), false, {});
    struct Line {
        qint64 recno;
        int product;
        double qty, sum;
    };
    QList<Line> taken;
    for (qint64 recno : roles.receiptLines) {
        mrl::db::Query line(db, QStringLiteral("SELECT P.pr_id, M.KOLC_PREDM, M.SUM_PREDM FROM SCL_MOVE M"
                                               " JOIN CRM_PRODUCT P ON P.pr_articul = M.NAME_PREDM WHERE M.RECNO = :r"));
        line.bind(QStringLiteral("r"), recno);
        line.exec();
        if (line.next())
            taken << Line{recno, line.value(0).toInt(), line.value(1).toDouble(), line.value(2).toDouble()};
    }
    for (const Line &l : taken) {
        demoInvoiceProducts(db, parcel, loaded, {{l.product, l.qty, l.sum, 0}});
        InsertDemoRow(db, QStringLiteral("SCM_TOMOVE"),
                      {{"RECNO", l.recno}, {"soi_sde_id", loaded}, {"soi_sdp_pr_id", l.product}, {"soi_swb_id", parcel}});
    }

    // Closed with goods still to receive.
    const int closed = demoInvoice(db, parcel, supplier, warehouse, QStringLiteral("GT-102"), sent, true, route);
    demoInvoiceProducts(db, parcel, closed, {{cable, 20, 1800, 20}});
    return parcel;
}

DemoShipmentRoles FillDemoShipmentSamples(mrl::db::Database &db, int warehouse)
{
    DemoShipmentRoles roles{QStringLiteral("ГЛОБТРЕЙ"), QStringLiteral("МАГНОЛИЯ"), QStringLiteral("ЖДЭКСП"), 0, 0, 0, {}};
    const std::pair<QString, QString> partners[] = {{QStringLiteral("ГЛОБТРЕЙ"), QStringLiteral("ООО \"Глоб'Трейд\"")},
                                                    {QStringLiteral("МАГНОЛИЯ"), QStringLiteral("ЗАО \"Магнолия\"")},
                                                    {QStringLiteral("ЖДЭКСП"), QStringLiteral("ОАО \"ЖД-Экспресс\"")}};
    for (const auto &[code, name] : partners)
        InsertDemoRow(db, QStringLiteral("_PARTNER"), {{"N_USER", code}, {"NAME_USER", name}});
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
        if (p.stocked)
            InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                          {{"COD_ARTIC", QString::fromUtf8(p.article)}, {"ID_SCLAD", warehouse},
                           {"NAME_ARTIC", QString::fromUtf8(p.name)}});
    }
    return roles;
}

int FillDemoInvoiceRegistry(mrl::db::Database &db, int warehouse, const QDate &today)
{
    DemoShipmentRoles roles;
    const auto first = [&db](const QString &sql, const mrl::db::Params &params) { return db.scalar(sql, params); };
    const QString partner = QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t");
    roles.supplier = first(partner, {{"t", QStringLiteral("Т")}}).toString();
    roles.buyer = first(partner, {{"t", QStringLiteral("К")}}).toString();
    roles.carrier = first(partner, {{"t", QStringLiteral("П")}}).toString();
    const QString stocked = QStringLiteral("SELECT MIN(P.pr_id) FROM CRM_PRODUCT P JOIN SCL_ARTC A ON A.COD_ARTIC = P.pr_articul"
                                           " AND A.ID_SCLAD = :s WHERE P.pr_id > :after");
    roles.requested = first(stocked, {{"s", warehouse}, {"after", 0}}).toInt();
    roles.unordered = first(stocked, {{"s", warehouse}, {"after", roles.requested}}).toInt();
    roles.missing = first(QStringLiteral("SELECT MIN(pr_id) FROM CRM_PRODUCT WHERE pr_articul NOT IN"
                                         " (SELECT COD_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s)"),
                          {{"s", warehouse}})
                        .toInt();
    mrl::db::Query lines(db, QStringLiteral("SELECT M.RECNO FROM SCL_MOVE M JOIN CRM_PRODUCT P ON P.pr_articul = M.NAME_PREDM"
                                            " WHERE M.KOLC_PREDM > 0 AND M.UNICUM_NUM = (SELECT MIN(N.UNICUM_NUM)"
                                            " FROM SCL_NAKL N JOIN SCL_MOVE L ON L.UNICUM_NUM = N.UNICUM_NUM"
                                            " JOIN CRM_PRODUCT Q ON Q.pr_articul = L.NAME_PREDM"
                                            " WHERE N.ID_SCLAD = :s AND N.TYPE_DOC = :t) ORDER BY M.NUM_PREDMT"));
    lines.bindAll({{"s", warehouse}, {"t", QStringLiteral("П")}});
    lines.exec();
    while (lines.next())
        roles.receiptLines << lines.value(0).toLongLong();
    if (roles.supplier.isEmpty() || roles.buyer.isEmpty() || roles.carrier.isEmpty() || !roles.requested
        || !roles.unordered || !roles.missing)
        return 0;
    return FillDemoShipment(db, warehouse, today, roles);
}

} // namespace srv
