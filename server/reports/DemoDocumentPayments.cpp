/*
 * Seeds seven dollar sales of one article to one buyer and pays each of them. A constant table
 * gives the days, agent, firm and cost share; the loop turns each row into one staging line, saves
 * it as a document, overwrites its dollar cost and then pays it by the returned number. A rate
 * must already exist for every shipment day, otherwise the fill stops with an InternalError.
 */
#include "server/reports/DemoDocumentPayments.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <cmath>

namespace srv {

namespace {

// A payment falls on today - shippedBack + paidAfter, so paidAfter must not exceed shippedBack if
// the payment is to stay out of the future: the row shipped 10 days ago and paid after 9 and 10
// days ends exactly today.
struct DemoDollarSale {
    int shippedBack;     // days before today
    int dueAfter;        // control date, days after the shipment
    int paidAfter[2];    // payment days after the shipment, -1 none; each pays half when both are given
    const char *agent, *firm;
    double costShare;    // the dollar cost as a share of the dollar sum
};

const DemoDollarSale kDemoDollarSales[] = {
    {16, 2, {2, -1}, "Орлов", "ТД", 0.7},
    {16, 2, {7, -1}, "Орлов", "ОПТ", 0.7},
    {15, 2, {11, -1}, "Белова", "ТД", 1.2},
    {10, 2, {9, 10}, "Белова", "ТД", 0.8},
    {9, 2, {2, -1}, "Орлов", "ТД", 0.75},
    {3, 10, {1, -1}, "Белова", "ОПТ", 0.7},
    {40, 3, {28, -1}, "Орлов", "ОПТ", 0.6},
};

// Accepts only a rate dated within the day itself: the half-open range from day to day + 1 ignores
// a time part in DATECOTIR, and an older rate is never substituted. The callers divide by the
// result, hence the refusal of zero.
double demoDollarRate(mrl::db::Database &db, const QDate &day)
{
    const QVariant rate = db.scalar(QStringLiteral("SELECT VALCOTIR FROM COTIRVAL WHERE CODVALUT = :c AND DATECOTIR >= :d AND DATECOTIR < :n"),
                                    {{"c", QStringLiteral("USD")}, {"d", day}, {"n", day.addDays(1)}});
    if (rate.isNull() || rate.toDouble() <= 0)
        throw mrl::InternalError(QStringLiteral("Нет демонстрационного курса доллара на %1").arg(day.toString(u"dd.MM.yyyy")));
    return rate.toDouble();
}

} // namespace

void FillDemoDocumentPayments(mrl::db::Database &db, int main, const QDate &today)
{
    // The sales take 2+3+4+2+3+4+2 = 20 units together, half of the 40 asked for here.
    mrl::db::Query g(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND KON_KOLCH >= 40"
                                        " AND CENA_ARTIC > 0 ORDER BY COD_ARTIC DESC"));
    g.bind(QStringLiteral("s"), main);
    g.exec();
    if (!g.next())
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационных продаж в валюте"));
    const QString article = g.value(0).toString();
    const double price = g.value(1).toDouble(), vat = g.value(2).toDouble();
    const QString buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t"), {{"t", QStringLiteral("К")}})
                              .toString();
    int n = 0;
    for (const DemoDollarSale &s : kDemoDollarSales) {
        const QDate shipped = today.addDays(-s.shippedBack);
        const double rate = demoDollarRate(db, shipped);
        TStagingLine l;
        l.number = 1;
        l.article = article;
        l.quantity = l.requested = 2 + n % 3;
        l.price = price;
        l.sum = std::round(price * l.quantity * 100) / 100;
        // The price includes the tax, so the tax is taken out of the sum: 1200 at 20 % gives 1200
        // * 20 / 120 = 200.
        l.tax = std::round(l.sum * vat / (100 + vat) * 100) / 100;
        l.currency = QStringLiteral("USD");
        // Price and sum are converted and rounded separately, so they may differ by cents: 500
        // roubles at a rate of 90 give 5.56, while three of them give 16.67 and not 16.68.
        l.currencyPrice = std::round(price / rate * 100) / 100;
        l.currencySum = std::round(l.sum / rate * 100) / 100;
        l.warehouse = main;
        l.testFact = l.testFree = true;
        l.kind = KindOutgoing;
        const int doc = SaveDemoDocument(db, KindOutgoing, shipped, buyer, {l},
                                         {{"contrldate", shipped.addDays(s.dueAfter)}, {"l_cp1_plat", QString::fromUtf8(s.agent)},
                                          {"vid_doc", QString::fromUtf8(s.firm)}});
        // Overwrites the cost on the saved line, so it has to follow the save; a share of 1.2 puts
        // the cost above the sale.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCVAL = :c WHERE UNICUM_NUM = :u"),
                {{"c", std::round(l.currencySum * s.costShare * 100) / 100}, {"u", doc}});
        // The share applies to what is still unpaid, so 0.5 followed by 1.0 settles the whole
        // document.
        const bool halves = s.paidAfter[1] >= 0;
        PayDemoDocuments(db, main, true, n % 2 == 0, shipped.addDays(s.paidAfter[0]), {doc}, halves ? 0.5 : 1.0,
                         {{QStringLiteral("osnovanie"), QStringLiteral("Оплата в долларах по курсу")}});
        if (halves)
            PayDemoDocuments(db, main, true, true, shipped.addDays(s.paidAfter[1]), {doc}, 1.0,
                             {{QStringLiteral("osnovanie"), QStringLiteral("Доплата в долларах по курсу")}});
        ++n;
    }
}

} // namespace srv
