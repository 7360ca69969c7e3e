#include "server/orders/DemoInvoiceRegistry.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QList>

namespace srv {

namespace {

int demoInvoicePartner(mrl::db::Database &db, const QString &code, const QString &name, const QString &type)
{
    if (!db.scalar(QStringLiteral("SELECT 1 FROM _PARTNER WHERE N_USER = :c"), {{"c", code}}).isValid())
        InsertDemoRow(db, QStringLiteral("_PARTNER"), {{"N_USER", code}, {"NAME_USER", name}, {"MY_ORGANIZ", type}});
    const QVariant id = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", code}});
    if (id.isValid())
        return id.toInt();
    return InsertDemoRow(db, QStringLiteral("scm_partner"), {{"par_nuser", code}}, QStringLiteral("par_id")).toInt();
}

int demoInvoiceProduct(mrl::db::Database &db, const QString &article, const QString &name)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_articul = :a"), {{"a", article}});
    if (id.isValid())
        return id.toInt();
    return InsertDemoRow(db, QStringLiteral("CRM_PRODUCT"), {{"pr_articul", article}, {"pr_name", name}},
                         QStringLiteral("pr_id"))
        .toInt();
}

struct DemoDelivered {
    int product;
    double amount, sum, sumCurrency;
};

void demoInvoiceProducts(mrl::db::Database &db, int parcel, int invoice, const QList<DemoDelivered> &products)
{
    for (const DemoDelivered &p : products)
        InsertDemoRow(db, QStringLiteral("scm_deliveredProduct"),
                      {{"sdp_sde_id", invoice}, {"sdp_pr_id", p.product}, {"sdp_swb_id", parcel},
                       {"sdp_amount", p.amount}, {"sdp_amount2", p.amount}, {"sdp_sum", p.sum},
                       {"sdp_sum_val", p.sumCurrency}, {"sdp_weight", 0.0}, {"sdp_volume", 0.0}});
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

int FillDemoInvoiceRegistry(mrl::db::Database &db, int warehouse, const QDate &today)
{
    const int supplier = demoInvoicePartner(db, QStringLiteral("ГЛОБТРЕЙ"), QStringLiteral("ООО \"Глоб'Трейд\""),
                                            QStringLiteral("Т"));
    const int buyer = demoInvoicePartner(db, QStringLiteral("МАГНОЛИЯ"), QStringLiteral("ЗАО \"Магнолия\""),
                                         QStringLiteral("К"));
    const int carrier = demoInvoicePartner(db, QStringLiteral("ЖДЭКСП"), QStringLiteral("ОАО \"ЖД-Экспресс\""),
                                           QStringLiteral("П"));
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
    const int lamp = demoInvoiceProduct(db, QStringLiteral("GT-LAMP"), QStringLiteral("Лампа настольная"));
    const int cable = demoInvoiceProduct(db, QStringLiteral("GT-CABLE"), QStringLiteral("Кабель USB 2 м"));
    for (const auto &[article, name] : {std::pair{"GT-LAMP", "Лампа настольная"}, std::pair{"GT-CABLE", "Кабель USB 2 м"}})
        if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :s"),
                       {{"a", QString::fromUtf8(article)}, {"s", warehouse}})
                 .isValid())
            InsertDemoRow(db, QStringLiteral("SCL_ARTC"),
                          {{"COD_ARTIC", QString::fromUtf8(article)}, {"ID_SCLAD", warehouse},
                           {"NAME_ARTIC", QString::fromUtf8(name)}});
    const int fan = demoInvoiceProduct(db, QStringLiteral("GT-FAN"), QStringLiteral("Вентилятор напольный"));
    demoInvoiceProducts(db, parcel, inWork, {{lamp, 10, 9000, 100}, {cable, 50, 4500, 50}, {fan, 3, 8100, 90}});
    const int order = InsertDemoRow(db, QStringLiteral("scm_supplier_order"),
                                    {{"par_id", supplier}, {"so_number", QStringLiteral("З-77")}, {"so_ship_plan", sent}},
                                    QStringLiteral("so_id"))
                          .toInt();
    const int request = InsertDemoRow(db, QStringLiteral("scm_business_offer"),
                                      {{"bof_person", buyer}, {"bof_date", sent.addDays(-10)}, {"bof_dopnomer", 1}},
                                      QStringLiteral("bof_id"))
                            .toInt();
    // The lamps: 6 of an order, 4 of them for the buyer's request ("2А" keeps 2).
    InsertDemoRow(db, QStringLiteral("scm_order_invoice"),
                  {{"sdi_pr_id", lamp}, {"sdi_suo_id", order}, {"sdi_soa_deliverydate", sent}, {"sdi_sde_id", inWork},
                   {"sdi_swb_id", parcel}, {"sdi_sdp_pr_id", lamp}, {"sdi_amount", 6.0}, {"sdi_sdp_amount", 6.0}});
    InsertDemoRow(db, QStringLiteral("scm_offer_invoice"),
                  {{"bp_id", request}, {"pr_id", lamp}, {"so_id", order}, {"oi_amount", 4.0},
                   {"soi_pr_id", lamp}, {"soi_swb_id", parcel}, {"soi_sde_id", inWork}, {"soi_bof_id", request},
                   {"soi_suo_id", order}, {"soi_soa_deliverydate", sent}, {"soi_sdp_pr_id", lamp},
                   {"soi_amount", 4.0}, {"soi_sdp_amount", 4.0}});

    // Loaded: the goods of the warehouse's first receipt, linked line by line.
    const int loaded = demoInvoice(db, parcel, supplier, warehouse, QStringLiteral("GT-099"), sent.addDays(-30), false, {});
    mrl::db::Query lines(db, QStringLiteral("SELECT M.RECNO, M.NAME_PREDM, M.KOLC_PREDM, M.SUM_PREDM, A.NAME_ARTIC"
                                            " FROM SCL_MOVE M LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM"
                                            " AND A.ID_SCLAD = M.ID_SCLAD WHERE M.UNICUM_NUM = (SELECT MIN(N.UNICUM_NUM)"
                                            " FROM SCL_NAKL N WHERE N.ID_SCLAD = :s AND N.TYPE_DOC = :t)"
                                            " AND M.KOLC_PREDM > 0 ORDER BY M.NUM_PREDMT"));
    lines.bindAll({{"s", warehouse}, {"t", QStringLiteral("П")}});
    lines.exec();
    struct Line {
        qint64 recno;
        int product;
        double qty, sum;
    };
    QList<Line> taken;
    while (lines.next()) {
        const int product = demoInvoiceProduct(db, lines.value(1).toString().trimmed(), lines.value(4).toString());
        bool seen = false;
        for (const Line &l : taken)
            seen = seen || l.product == product;
        if (!seen)
            taken << Line{lines.value(0).toLongLong(), product, lines.value(2).toDouble(), lines.value(3).toDouble()};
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

} // namespace srv
