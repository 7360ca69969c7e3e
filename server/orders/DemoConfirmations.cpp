/*
 * Builds a small set of requests, supplier orders and confirmations by calling the order
 * procedures in the sequence a user's work would follow. Products and partners are read first,
 * since the later steps need their keys. The id each request returns goes into the links of the
 * aggregated orders, and the order ids from the aggregation drive the waiting flag and the
 * confirmations. The small helpers shape the parameter maps and turn whole pieces and prices into
 * ten-thousandths, so the amounts in the filling function stay readable.
 */
#include "server/orders/DemoConfirmations.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"

namespace srv {

namespace {

// Widens to qint64 before multiplying, so the scaled product isn't computed in int. With
// ten-thousandths, 5 pieces become 50000.
qint64 wholeUnits(int quantity)
{
    return qint64(quantity) * mrl::Fixed4::Scale;
}

// The header is saved first with id 0, and its output id is then put into each line. A price of
// 120 a piece is used: 10 pieces give a sum of 1200, scaled to 12000000.
qint64 request(mrl::db::Database db, const QString &customer, const QDate &day, const QList<std::pair<qint64, int>> &lines)
{
    const qint64 id = mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_SAVE"),
                                             {{"id", 0}, {"n_user", customer}, {"date", day}, {"cod_valut", QString()}})
                          .output(QStringLiteral("id"))
                          .toLongLong();
    // A rouble request's currency is roubles: its currency sum is its sum.
    for (const auto &[product, quantity] : lines)
        mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_LINE_SAVE"),
                               {{"id", id}, {"pr_id", product}, {"new", true}, {"amount", wholeUnits(quantity)},
                                {"sum", wholeUnits(quantity * 120)}, {"sum_valut", wholeUnits(quantity * 120)},
                                {"deliverydate", day.addDays(20)}});
    return id;
}

// The line amount is the total of its links, so the links can't exceed the line. Links of 10 and 6
// give an amount of 16 and, at 100 a piece, a sum of 1600.
QVariantMap orderLine(qint64 product, const QList<std::pair<qint64, int>> &links)
{
    int total = 0;
    QVariantList list;
    for (const auto &[offer, quantity] : links) {
        total += quantity;
        list << QVariantMap{{"bof_id", offer}, {"amount", wholeUnits(quantity)}};
    }
    return {{"pr_id", product}, {"amount", wholeUnits(total)}, {"sum", wholeUnits(total * 100)}, {"links", list}};
}

// Both date and old_date carry the same day, so the row describes a line whose date isn't being
// moved.
QVariantMap accepted(const char *action, qint64 product, const QDate &day, int quantity)
{
    return {{"action", action}, {"pr_id", product}, {"date", day}, {"old_date", day},
            {"amount", wholeUnits(quantity)}, {"sum", wholeUnits(quantity * 100)}, {"sum_valut", 0}};
}

// The product and day must match a confirmed line sent in the same call, because the link names
// its line by them.
QVariantMap link(qint64 product, qint64 offer, const QDate &day, int quantity)
{
    return {{"action", "insert"}, {"pr_id", product}, {"bof_id", offer}, {"date", day}, {"amount", wholeUnits(quantity)}};
}

} // namespace

void FillDemoConfirmations(mrl::db::Database db, const QDate &today)
{
    QList<qint64> products;
    {
        // Sorting by article before the limit makes the choice of products repeatable for the same
        // data.
        mrl::db::Query q(db, QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_id_main IS NULL ORDER BY pr_articul ")
                                 + db.dialect().limit(3));
        q.exec();
        while (q.next())
            products << q.value(0).toLongLong();
    }
    QStringList parties;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT par_nuser FROM scm_partner ORDER BY par_nuser ") + db.dialect().limit(2));
        q.exec();
        while (q.next())
            parties << q.value(0).toString();
    }
    // Nothing has been written yet at this point, so a database with too few products or partners
    // is left as it was. The grouped request at the end is skipped too.
    if (products.size() < 3 || parties.size() < 2)
        return;
    const QString customer = parties[0], supplier = parties[1];
    const QDate day = today.addDays(-14);
    const qint64 a = products[0], b = products[1], c = products[2];
    // The amounts are matched to the orders below: product a is requested as 10, 6 and 8, b as 5
    // and c as 4, and the links take exactly these quantities.
    const qint64 first = request(db, customer, day, {{a, 10}, {b, 5}});
    const qint64 second = request(db, customer, day.addDays(1), {{a, 6}});
    const qint64 third = request(db, customer, day.addDays(2), {{a, 8}, {c, 4}});
    const auto order = [&](const QVariantList &lines) {
        return QVariantMap{{"n_user", supplier}, {"date", day.addDays(3)}, {"cod_valut", QString()}, {"lines", lines}};
    };
    // The ids come back as one comma-separated text and are used below in the order the three
    // orders are passed in.
    const QStringList ids = mrl::db::callProcedure(db, QStringLiteral("SCM_AGGREGATE_SAVE"),
                                                   {{"orders", QVariantList{order({orderLine(a, {{first, 10}, {second, 6}}),
                                                                                   orderLine(b, {{first, 5}})}),
                                                                            order({orderLine(a, {{third, 8}})}),
                                                                            order({orderLine(c, {{third, 4}})})}}})
                                .output(QStringLiteral("ids"))
                                .toString()
                                .split(QLatin1Char(','));
    // Splitting an empty text gives one empty element, so a missing result also stops here. The
    // requests saved above remain.
    if (ids.size() != 3)
        return;
    // The flag has to be set before the confirmations: only while an order waits do its links take
    // from the request's ordered quantity and give back to it.
    for (const QString &id : ids)
        mrl::db::callProcedure(db, QStringLiteral("SCM_SET_FLAG"),
                               {{"table", "SCM_supplier_order"}, {"id", id.toLongLong()}, {"flag", "waiting"}, {"value", true}});
    const QDate ship1 = today.addDays(7), ship2 = today.addDays(14);
    // The whole of the first order on two dates, its waiting ended.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ACCEPTED_SAVE"),
                           {{"suo_id", ids[0].toLongLong()},
                            {"close", true},
                            {"lines", QVariantList{accepted("insert", a, ship1, 10), accepted("insert", a, ship2, 6),
                                                   accepted("insert", b, ship1, 5)}},
                            {"links", QVariantList{link(a, first, ship1, 10), link(a, second, ship2, 6), link(b, first, ship1, 5)}}});
    // 5 of the second order's 8, still waiting for the rest.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ACCEPTED_SAVE"),
                           {{"suo_id", ids[1].toLongLong()},
                            {"close", false},
                            {"lines", QVariantList{accepted("insert", a, ship1, 5)}},
                            {"links", QVariantList{link(a, third, ship1, 5)}}});
    // The third confirmed, then its confirmation removed: the request's 4 are ordered again.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ACCEPTED_SAVE"),
                           {{"suo_id", ids[2].toLongLong()},
                            {"close", false},
                            {"lines", QVariantList{accepted("insert", c, ship2, 4)}},
                            {"links", QVariantList{link(c, third, ship2, 4)}}});
    // The order was confirmed with close false and still waits, which is why the removal returns
    // the 4 pieces to the request.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ACCEPT_REMOVE"), {{"suo_id", ids[2].toLongLong()}});

    // Open for "Орвеникс": a request for two products of one group, ordered nowhere yet.
    QList<qint64> grouped;
    {
        // The lowest group is sought among all products, while the outer query keeps those without
        // pr_id_main. The list can therefore hold one product or none even when groups exist.
        mrl::db::Query q(db, QStringLiteral("SELECT pr_id FROM CRM_PRODUCT WHERE pr_id_main IS NULL AND pr_groupid ="
                                            " (SELECT MIN(pr_groupid) FROM CRM_PRODUCT WHERE pr_groupid IS NOT NULL)"
                                            " ORDER BY pr_articul ")
                                 + db.dialect().limit(2));
        q.exec();
        while (q.next())
            grouped << q.value(0).toLongLong();
    }
    // Two products give lines of 12 and 7, one gives a single line of 12, and an empty list saves
    // no request.
    if (!grouped.isEmpty())
        request(db, customer, today.addDays(-2), grouped.size() > 1 ? QList<std::pair<qint64, int>>{{grouped[0], 12}, {grouped[1], 7}}
                                                                    : QList<std::pair<qint64, int>>{{grouped[0], 12}});
}

} // namespace srv
