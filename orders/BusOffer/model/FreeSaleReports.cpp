/*
 * Builds the caption, the column headings and the SELECT text for a chosen report, and runs
 * nothing itself. The headings serve twice: FreeSaleReportSql takes them as its column aliases, so
 * the result set and the heading list agree by position. A heading added, dropped or moved
 * therefore needs the same change in both SELECT lists.
 */
#include "orders/BusOffer/model/FreeSaleReports.h"

#include "platform/db/Fixed4Sql.h"

namespace orders {

QString FreeSaleReportCaption(TFreeSaleReport report)
{
    switch (report) {
    case TFreeSaleReport::Confirmed: return QStringLiteral("Подтвержденные заказы под свободную продажу");
    case TFreeSaleReport::OnTheWayFree: return QStringLiteral("Товары в пути под свободную продажу");
    case TFreeSaleReport::OnTheWayAll: break;
    }
    // Reached through the break of OnTheWayAll, and also by a value outside the enum.
    return QStringLiteral("Все товары в пути");
}

QStringList FreeSaleReportColumns(TFreeSaleReport report)
{
    return {QStringLiteral("Артикул"), QStringLiteral("Наименование"),
            report == TFreeSaleReport::Confirmed ? QStringLiteral("№ заказа") : QStringLiteral("№ посылки"),
            QStringLiteral("Предп.дата доставки"), QStringLiteral("Количество")};
}

QString FreeSaleReportSql(TFreeSaleReport report)
{
    using mrl::db::Fixed4AsNumberSql;
    const QStringList c = FreeSaleReportColumns(report);
    // The headings contain spaces, dots and the sign №, so they can be aliases only inside double
    // quotes.
    const auto as = [&](int i) { return QStringLiteral(" AS \"%1\"").arg(c.at(i)); };
    if (report == TFreeSaleReport::Confirmed) {
        // SUM over no rows is NULL, and a NULL difference would make the WHERE below drop a line
        // nobody has touched yet, hence COALESCE to 0. With 50000 units confirmed, 20000 invoiced
        // and 10000 taken by customers, 20000 remain, shown as 2.
        const QString rest = QStringLiteral(
            "a.soa_amount"
            " - COALESCE((SELECT SUM(i.sdi_amount) FROM scm_order_invoice i WHERE i.sdi_pr_id = a.soa_pr_id"
            " AND i.sdi_suo_id = a.soa_suo_id AND i.sdi_soa_deliverydate = a.soa_deliverydate), 0)"
            " - COALESCE((SELECT SUM(b.boa_amount) FROM scm_bo_accepted b WHERE b.boa_pr_id = a.soa_pr_id"
            " AND b.boa_suo_id = a.soa_suo_id AND b.boa_soa_deliverydate = a.soa_deliverydate), 0)");
        return QStringLiteral("SELECT p.pr_articul%1, p.pr_name%2, a.soa_suo_id%3, a.soa_deliverydate%4, %5%6"
                              " FROM scm_so_accepted a JOIN CRM_PRODUCT p ON p.pr_id = a.soa_pr_id"
                              " WHERE %7 > 0 ORDER BY p.pr_articul, p.pr_name, a.soa_suo_id, a.soa_deliverydate")
            .arg(as(0), as(1), as(2), as(3), Fixed4AsNumberSql(rest), as(4), rest);
    }
    // On the way: waybills that have not arrived.
    const QString amount =
        report == TFreeSaleReport::OnTheWayAll
            ? QStringLiteral("SUM(d.sdp_amount)")
            : QStringLiteral("SUM(d.sdp_amount - %1)")
                  .arg(Fixed4AsNumberSql(QStringLiteral(
                      "COALESCE((SELECT SUM(o.soi_sdp_amount) FROM scm_offer_invoice o WHERE o.soi_sdp_pr_id = d.sdp_pr_id"
                      " AND o.soi_sde_id = d.sdp_sde_id AND o.soi_swb_id = d.sdp_swb_id), 0)")));
    // Lines of one product on one waybill are added up, so the test for goods left over must be a
    // HAVING on the sum: lines of 5 and 3, of which 5 and 1 are taken, give 0 + 2 and show as 2.
    return QStringLiteral("SELECT p.pr_articul%1, p.pr_name%2, w.swb_id%3, w.swb_plan_arrival_date%4, %5%6"
                          " FROM scm_deliveredProduct d JOIN scm_waybill w ON w.swb_id = d.sdp_swb_id"
                          " JOIN CRM_PRODUCT p ON p.pr_id = d.sdp_pr_id WHERE w.swb_arrival_date IS NULL"
                          " GROUP BY w.swb_id, p.pr_articul, p.pr_name, w.swb_plan_arrival_date%7"
                          " ORDER BY p.pr_articul, w.swb_plan_arrival_date, w.swb_id")
        .arg(as(0), as(1), as(2), as(3), amount, as(4),
             // Only what customers left of the goods.
             report == TFreeSaleReport::OnTheWayFree ? QStringLiteral(" HAVING ") + amount + QStringLiteral(" > 0") : QString());
}

} // namespace orders
