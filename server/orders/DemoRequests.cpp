/*
 * Enters a fixed table of customer requests, gathers the approved ones into supplier orders and
 * adds one order made by hand. While the requests are saved line by line, their amounts and
 * reduced prices are collected in two maps with the same keys; these maps are then turned into a
 * single aggregation call. Partners, products, urgencies and a USD quote for the day must exist
 * already, and too few parties or products or a missing quote raise an error before anything is
 * written. The five approved requests become seven supplier orders.
 */
#include "server/orders/DemoRequests.h"

#include "platform/base/Errors.h"
#include "platform/base/Fixed4.h"
#include "platform/db/CurrencyQuote.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

#include <QDate>

#include <map>
#include <tuple>

namespace srv {

using mrl::Fixed4;

namespace {

// Returns the first column of all rows as text, in the query's order; no rows give an empty list.
// The callers rely on that order, since the request table below refers to customers and products
// by position.
QStringList column(mrl::db::Database db, const QString &sql, const mrl::db::Params &params = {})
{
    QStringList values;
    mrl::db::Query q(db);
    q.exec(sql, params);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// Takes whole pieces or whole money, not Fixed4 units; passing an already scaled value would scale
// it twice.
Fixed4 units(qint64 whole)
{
    return Fixed4::fromUnits(whole * Fixed4::Scale);
}

} // namespace

void FillDemoRequests(mrl::db::Database db, const QDate &today)
{
    const QStringList customers =
        column(db, "SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :k AND N_USER <> :left ORDER BY N_USER",
               {{"k", QStringLiteral("К")}, {"left", QStringLiteral("ДОЛЖНИК")}});
    const QStringList suppliers = column(db, "SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER", {{"t", QStringLiteral("Т")}});
    const QStringList products = column(db, "SELECT pr_id FROM CRM_PRODUCT WHERE pr_id_main IS NULL ORDER BY pr_articul");
    // Queries the id by name on each call, so the urgency types of FillDemoOrderDirectories have
    // to be in place.
    const auto urgency = [&](const char *name) {
        return db.scalar(QStringLiteral("SELECT Urgency_ID FROM SCM_Library_Urgency WHERE Name = :n"), {{"n", QString::fromUtf8(name)}})
            .toLongLong();
    };
    // The minimums match the highest positions used below: customer 2, supplier 1 and product 5.
    // Adding a request with a higher position means raising them too.
    if (customers.size() < 3 || suppliers.size() < 2 || products.size() < 6)
        throw mrl::InternalError(QStringLiteral("Демонстрационных заказчиков, поставщиков или товаров недостаточно для заявок"));
    const Fixed4 one = units(1);
    const std::optional<Fixed4> dollar = mrl::db::CurrencyQuote(db, QStringLiteral("USD"), today);
    if (!dollar)
        throw mrl::InternalError(QStringLiteral("Нет демонстрационной котировки USD на сегодня"));

    // Customer and product are positions in the sorted lists above, not ids. An amount of 0 marks
    // an unused slot of the three lines, whatever product it names.
    const struct {
        int customer;
        const char *currency, *urgency;
        bool approved;
        struct {
            int product, amount, price; // price in the request's currency
        } lines[3];
    } requests[] = {
        {0, "", "Срочно", true, {{0, 10, 1500}, {1, 4, 2300}, {2, 0, 0}}},
        {0, "USD", "Обычно", true, {{2, 20, 12}, {3, 5, 40}, {4, 0, 0}}},
        {1, "", "Обычно", true, {{0, 6, 1450}, {4, 12, 800}, {5, 3, 5100}}},
        {1, "USD", "Срочно", true, {{3, 8, 38}, {5, 0, 0}, {5, 0, 0}}},
        {2, "", "Срочно", true, {{1, 7, 2250}, {5, 2, 5000}, {5, 0, 0}}},
        {2, "", "Обычно", false, {{2, 15, 1100}, {0, 0, 0}, {0, 0, 0}}},
    };
    // What the aggregation orders: per supplier, urgency and currency, each
    // product with its links to the request lines.
    using TKey = std::tuple<int, qint64, QString>;
    // The key is supplier position, urgency id and currency, so requests that differ in one of
    // these never share an order. Requests of different customers do: product 1 is urgent and in
    // roubles in two of them, with 4 and 7 pieces, and ends up as one line of 11 with two links.
    std::map<TKey, std::map<qint64, QVariantList>> toOrder;
    std::map<TKey, std::map<qint64, std::pair<Fixed4, Fixed4>>> orderSums; // product -> sum, currency sum
    for (const auto &r : requests) {
        const QString currency = QString::fromLatin1(r.currency);
        const qint64 id = mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_SAVE"),
                                                 {{"id", 0},
                                                  {"n_user", customers.at(r.customer)},
                                                  {"date", today},
                                                  {"cod_valut", currency},
                                                  {"urgency_id", urgency(r.urgency)},
                                                  {"description", QStringLiteral("Демонстрационная заявка")}})
                              .output(QStringLiteral("id"))
                              .toLongLong();
        for (const auto &l : r.lines) {
            if (l.amount == 0)
                continue;
            // Roubles lead a rouble request, the dollar one in dollars.
            const Fixed4 amount = units(l.amount);
            const Fixed4 leading = units(qint64(l.amount) * l.price);
            // Both sums are always filled. 20 pieces at 12 dollars lead with 240 dollars, and at a
            // rate of 90, say, the rouble sum is 21600; for a rouble request the two are equal.
            const Fixed4 sum = currency.isEmpty() ? leading : *mrl::db::ConvertAtRates(leading, *dollar, one);
            const Fixed4 sumValut = leading; // a rouble request's currency is roubles
            const qint64 product = products.at(l.product).toLongLong();
            mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_LINE_SAVE"),
                                   {{"id", id},
                                    {"pr_id", product},
                                    {"new", true},
                                    {"amount", amount.units()},
                                    {"deliverydate", today.addDays(14)},
                                    {"sum", sum.units()},
                                    {"sum_valut", sumValut.units()}});
            // An unapproved request keeps its saved lines but adds nothing to the maps, so no
            // supplier order is made for it.
            if (!r.approved)
                continue;
            // The supplier follows from the product's position: even ones go to the first
            // supplier, odd ones to the second. A product therefore always has the same supplier.
            const TKey key{l.product % 2, urgency(r.urgency), currency};
            toOrder[key][product] << QVariantMap{{"bof_id", id}, {"amount", amount.units()}};
            // The supplier's price: four fifths of the customer's.
            auto &sums = orderSums[key][product];
            // Adds up over the requests that share the line. For product 1, urgent in roubles, 4
            // at 2300 and 7 at 2250 give 7360 + 12600 = 19960.
            sums.first += *mrl::db::ConvertAtRates(sum, units(4), units(5));
            sums.second += *mrl::db::ConvertAtRates(sumValut, units(4), units(5));
        }
        if (r.approved)
            mrl::db::callProcedure(db, QStringLiteral("SCM_SET_FLAG"),
                                   {{"table", QStringLiteral("scm_business_offer")}, {"id", id}, {"flag", QStringLiteral("accepted")}, {"value", true}});
    }

    QVariantList orders;
    for (const auto &[key, lines] : toOrder) {
        QVariantList orderLines;
        for (const auto &[product, links] : lines) {
            qint64 amount = 0;
            // The line's amount is summed from its links rather than kept separately, so the two
            // cannot disagree.
            for (const QVariant &link : links)
                amount += link.toMap().value(QStringLiteral("amount")).toLongLong();
            // at() is enough here, because both maps were filled under the same key and product in
            // the loop above.
            const auto &sums = orderSums.at(key).at(product);
            orderLines << QVariantMap{{"pr_id", product},
                                      {"amount", amount},
                                      {"sum", sums.first.units()},
                                      {"sum_valut", std::get<2>(key).isEmpty() ? sums.first.units() : sums.second.units()},
                                      {"deliverydate", today.addDays(10)},
                                      {"links", links}};
        }
        orders << QVariantMap{{"n_user", suppliers.at(std::get<0>(key))},
                              {"date", today},
                              {"cod_valut", std::get<2>(key)},
                              {"urgency_id", std::get<1>(key)},
                              {"lines", orderLines}};
    }
    // All orders go in one call, and the ids come back as one comma-separated text; empty parts
    // are skipped so that an empty answer gives an empty list.
    const QStringList ids = mrl::db::callProcedure(db, QStringLiteral("SCM_AGGREGATE_SAVE"), {{"orders", orders}})
                                .output(QStringLiteral("ids"))
                                .toString()
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The first aggregated order waits for its supplier's confirmation.
    if (!ids.isEmpty())
        mrl::db::callProcedure(db, QStringLiteral("SCM_SET_FLAG"),
                               {{"table", QStringLiteral("SCM_supplier_order")}, {"id", ids.first()}, {"flag", QStringLiteral("waiting")}, {"value", true}});

    // One order entered by hand, for stock.
    const qint64 manual = mrl::db::callProcedure(db, QStringLiteral("SCM_ORDER_SAVE"),
                                                 {{"id", 0},
                                                  {"n_user", suppliers.at(1)},
                                                  {"date", today},
                                                  {"cod_valut", QString()},
                                                  {"description", QStringLiteral("Заказ на склад")}})
                              .output(QStringLiteral("id"))
                              .toLongLong();
    // 20 pieces for 80000 roubles in total, not each, which makes 4000 a piece. With no currency
    // set, both sums hold the same figure.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ORDER_LINE_SAVE"),
                           {{"id", manual},
                            {"pr_id", products.at(5).toLongLong()},
                            {"new", true},
                            {"amount", units(20).units()},
                            {"deliverydate", today.addDays(21)},
                            {"sum", units(80000).units()},
                            {"sum_valut", units(80000).units()}});
}

} // namespace srv
