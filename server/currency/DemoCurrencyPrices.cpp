/*
 * Adds demo rows for price recalculation: the yuan with a month of rates, a delivery service
 * quoted in it, and an extra price in dollars. The currency goes in first, then its rates and the
 * service that names it. The last part builds on an article already in the catalogue, so the
 * catalogue must be filled before this runs.
 */
#include "server/currency/DemoCurrencyPrices.h"

#include "server/DemoRows.h"
#include "server/reports/DemoMovementReport.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

void FillDemoCurrencyPrices(mrl::db::Database &db, int mainWarehouse, const QDate &today)
{
    // Rates up to yesterday only: today's is asked for.
    InsertDemoRow(db, QStringLiteral("VALUTCOD"),
                  {{QStringLiteral("CODVALUT"), QStringLiteral("CNY")}, {QStringLiteral("NAMEVALUT"), QStringLiteral("Китайский юань")}});
    // Runs from the oldest day to yesterday and stops at 1, which keeps today without a rate. The
    // rate falls by 0.01 a day, from 13.00 thirty days back to 12.71 yesterday, and is rounded to
    // four decimals.
    for (int back = 30; back >= 1; --back)
        InsertDemoRow(db, QStringLiteral("COTIRVAL"),
                      {{QStringLiteral("DATECOTIR"), today.addDays(-back).startOfDay()},
                       {QStringLiteral("CODVALUT"), QStringLiteral("CNY")},
                       {QStringLiteral("VALCOTIR"), std::round((12.7 + back * 0.01) * 10000) / 10000}});

    const QStringList path = DemoGroupAndSubgroup(db);
    // The article is marked as not priced in currency and still carries the code CNY: its prices
    // are in roubles, with the yuan as the currency quoted.
    DemoRow row{{QStringLiteral("COD_ARTIC"), QStringLiteral("ДВ-ДОСТАВКА")},
                {QStringLiteral("ID_SCLAD"), mainWarehouse},
                {QStringLiteral("NAME_ARTIC"), QStringLiteral("Доставка из Китая, за коробку")},
                {QStringLiteral("EDIN_IZMER"), QStringLiteral("шт")},
                {QStringLiteral("TIP_TOVR"), QStringLiteral("УСЛУГА")},
                {QStringLiteral("NGROUP_TVR"), path.value(0)},
                {QStringLiteral("NGROUP_TV2"), path.value(1)},
                {QStringLiteral("PRIZN_VALT"), false},
                {QStringLiteral("COD_VALT"), QStringLiteral("CNY")},
                {QStringLiteral("EDN_V_UPAK"), 1.0}};
    // The stock and price fields are appended to the same row, so the article is written in one
    // insert.
    row << DemoArticleStockAndPrices(0, 1200, 1850, 0, 1900.0);
    InsertDemoRow(db, QStringLiteral("SCL_ARTC"), row);

    // A wholesale price in dollars beside a currency article's own extra price.
    QString article;
    int warehouse = 0;
    double price = 0;
    {
        // Takes the first dollar article with a positive currency price that already has an extra
        // price, so the new one becomes a further price. The ordering makes the choice the same
        // for the same catalogue. The block ends the query before the insert below.
        mrl::db::Query q(db, QStringLiteral("SELECT a.COD_ARTIC, a.ID_SCLAD, a.CENA_VALT FROM SCL_ARTC a"
                                            " WHERE a.PRIZN_VALT = :cur AND a.COD_VALT = :usd AND a.CENA_VALT > 0"
                                            " AND EXISTS (SELECT 1 FROM SCL_PRIC p WHERE p.COD_ARTIC = a.COD_ARTIC"
                                            " AND p.ID_SCLAD = a.ID_SCLAD) ORDER BY a.ID_SCLAD, a.COD_ARTIC"));
        q.bind(QStringLiteral("cur"), true);
        q.bind(QStringLiteral("usd"), QStringLiteral("USD"));
        q.exec();
        // With no such article the extra price is left out, while the yuan, its rates and the
        // service stay.
        if (!q.next())
            return;
        article = q.value(0).toString();
        warehouse = q.value(1).toInt();
        // Five per cent under the article's own price, rounded to cents: 12.50 gives 11.875 and is
        // stored as 11.88.
        price = std::round(q.value(2).toDouble() * 0.95 * 100) / 100;
    }
    InsertDemoRow(db, QStringLiteral("SCL_PRIC"),
                  {{QStringLiteral("COD_ARTIC"), article},
                   {QStringLiteral("ID_SCLAD"), warehouse},
                   {QStringLiteral("NAME_PRICE"), QStringLiteral("Опт в валюте")},
                   {QStringLiteral("VALT_PRICE"), price},
                   {QStringLiteral("RUB_PRICE"), 0.0},
                   {QStringLiteral("DATE_PRICE"), today.startOfDay()}});
}

} // namespace srv
