/*
 * Bills confirmed supplier orders and pays the bills, with the writes going through the same kind
 * of named procedures throughout. Accepted rows that no proforma holds yet are turned into
 * entries, the entries and their total are saved as a proforma, and the returned ids then carry
 * the instalment plan, the payment links and the transfer to the warehouse program. The steps
 * depend on their order, because saving one proforma decides which rows are still free for the
 * next. Amounts and money travel as integers in Fixed4 units. Without two partners and two rouble
 * orders with free rows nothing is written.
 */
#include "server/orders/DemoProformas.h"

#include "server/ParamDates.h"

#include "platform/base/Fixed4.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <map>
#include <tuple>

namespace srv {

namespace {

using mrl::Fixed4;

// One whole piece, rouble or dollar in Fixed4 units, so 10 * U means ten. Leaving it out of an
// amount would shrink the value by the whole scale.
constexpr qint64 U = Fixed4::Scale;

// Dates are passed as midnight date-times, also where a query compares boa_soa_deliverydate for
// equality, so a time of day other than midnight would find no rows.
QVariant demoDay(const QDate &d)
{
    return QDateTime(d, QTime(0, 0));
}

// The free accepted rows of Orders as entries of scm_save_proforma, each
// kept whole but the first row of Cut's amount, kept at Keep (its request
// quantities cut in their order). Sum: what the entries bill.
QVariantList entriesOf(mrl::db::Database db, const QList<qint64> &orders, bool inCurrency, qint64 cut, qint64 keep, qint64 &sum)
{
    QVariantList entries;
    // A Cut of 0 means no row is shortened: the flag starts out as done and each row is billed
    // whole.
    bool cutDone = cut == 0;
    for (qint64 order : orders) {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT soa_pr_id, soa_deliverydate, soa_amount, soa_sum, soa_sum_valut FROM scm_so_accepted"
                              " WHERE soa_suo_id = :s AND soa_pf_id IS NULL ORDER BY soa_pr_id, soa_deliverydate"),
               {{"s", order}});
        while (q.next()) {
            const qint64 product = q.value(0).toLongLong(), amount = q.value(2).toLongLong();
            const QDate date = DateOfValue(q.value(1));
            // The unit price is worked back from the row's total, as the row stores no price:
            // 15000 for 10 pieces gives 1500. In currency the total comes from soa_sum_valut
            // instead of soa_sum.
            const Fixed4 price = Fixed4::fromUnits(inCurrency ? q.value(4).toLongLong() : q.value(3).toLongLong()) / Fixed4::fromUnits(amount);
            qint64 kept = amount;
            QVariantList offers;
            // Only a row of exactly Cut's amount qualifies, and only the first one found; later
            // rows of the same amount stay whole. If none matches, all rows are billed in full.
            if (!cutDone && amount == cut) {
                cutDone = true;
                kept = keep;
                qint64 rest = keep;
                mrl::db::Query l(db);
                l.exec(QStringLiteral("SELECT boa_bof_id, boa_amount FROM scm_bo_accepted WHERE boa_suo_id = :s AND boa_pr_id = :p"
                                      " AND boa_soa_deliverydate = :d ORDER BY boa_bof_id"),
                       {{"s", order}, {"p", product}, {"d", demoDay(date)}});
                while (l.next()) {
                    // Keep is handed out to the linked requests by ascending id, and only links
                    // that shrink are reported. With 6 kept and links of 4 and 6, the first takes
                    // 4 and is left out, the second is sent with saved 6 and amount 2. A link
                    // reached after the rest is used up is sent with amount 0.
                    const qint64 linked = l.value(1).toLongLong(), now = std::min(linked, rest);
                    rest -= now;
                    if (now != linked)
                        offers << QVariantMap{{"bof_id", l.value(0)}, {"sde_id", 0}, {"swb_id", 0}, {"saved", linked}, {"amount", now}};
                }
            }
            // Adds to the caller's total without resetting it, so the caller starts from 0. It
            // uses the kept amount times the rounded unit price, which keeps the total in line
            // with the entries: 6 of 10 pieces at 1500 add 9000.
            sum += (Fixed4::fromUnits(kept) * price).units();
            // "saved" is the amount the accepted row holds now and "amount" what the proforma
            // bills; they differ only for the cut row.
            entries << QVariantMap{{"suo_id", order},
                                   {"pr_id", product},
                                   {"date", demoDay(date)},
                                   {"price", price.units()},
                                   {"orders", QVariantList{QVariantMap{{"sde_id", 0}, {"swb_id", 0}, {"saved", amount}, {"amount", kept}}}},
                                   {"offers", offers}};
        }
    }
    return entries;
}

// Saves the entries as a proforma under pf_id 0 and returns the id the procedure gives back. Sum
// has to be the total entriesOf built for these same entries.
qint64 saveProforma(mrl::db::Database db, qint64 supplier, const QString &currency, int number, const QDate &date,
                    const QVariantList &entries, qint64 sum)
{
    return mrl::db::callProcedure(db, QStringLiteral("scm_save_proforma"),
                                  {{"pf_id", 0}, {"dopnomer", number}, {"supplier", supplier}, {"sum", sum}, {"date", demoDay(date)},
                                   {"cod_valut", currency}, {"surcharge", 0}, {"plan_oplat", QStringLiteral("Три платежа")},
                                   {"entries", entries}})
        .output(QStringLiteral("pf_id"))
        .toLongLong();
}

// Completes a copy of Fields with the id 0 and the links, which say how much of the payment goes
// to which proforma. In the calls below the link sums add up to the supplier's sum.
qint64 savePayment(mrl::db::Database db, const QVariantMap &fields, const QVariantList &links)
{
    QVariantMap p = fields;
    p.insert(QStringLiteral("spm_id"), 0);
    p.insert(QStringLiteral("links"), links);
    return mrl::db::callProcedure(db, QStringLiteral("scm_save_payment"), p).output(QStringLiteral("spm_id")).toLongLong();
}

// A confirmed supplier order in USD of Amount of Product at Price dollars, for a request of its own.
qint64 dollarOrder(mrl::db::Database db, const QString &customer, const QString &supplier, qint64 product, int amount, int price,
                   const QDate &day)
{
    // The steps form a chain: the request's id links the order to it, and the order's id is then
    // needed to set it waiting and to confirm it.
    const qint64 offer = mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_SAVE"),
                                                {{"id", 0}, {"n_user", customer}, {"date", day}, {"cod_valut", QString()}})
                             .output(QStringLiteral("id"))
                             .toLongLong();
    mrl::db::callProcedure(db, QStringLiteral("SCM_OFFER_LINE_SAVE"),
                           {{"id", offer}, {"pr_id", product}, {"new", true}, {"amount", amount * U}, {"sum", amount * 9000 * U},
                            {"sum_valut", amount * 9000 * U}, {"deliverydate", day.addDays(20)}}); // a rouble request
    // "ids" can be read as one number only because a single order is sent; FillDemoRequests, which
    // sends several, splits the same output at commas. The rouble sum is left 0, so this order's
    // value is in sum_valut alone.
    const qint64 order =
        mrl::db::callProcedure(db, QStringLiteral("SCM_AGGREGATE_SAVE"),
                               {{"orders", QVariantList{QVariantMap{
                                               {"n_user", supplier},
                                               {"date", day},
                                               {"cod_valut", QStringLiteral("USD")},
                                               {"lines", QVariantList{QVariantMap{{"pr_id", product},
                                                                                  {"amount", amount * U},
                                                                                  {"sum", 0},
                                                                                  {"sum_valut", amount * price * U},
                                                                                  {"links", QVariantList{QVariantMap{{"bof_id", offer}, {"amount", amount * U}}}}}}}}}}})
            .output(QStringLiteral("ids"))
            .toLongLong();
    mrl::db::callProcedure(db, QStringLiteral("SCM_SET_FLAG"),
                           {{"table", "SCM_supplier_order"}, {"id", order}, {"flag", "waiting"}, {"value", true}});
    // The link repeats the line's delivery date, since links are found again by order, product and
    // that date, as entriesOf does. The confirmed date is day 10, ahead of the day 20 the request
    // asked for.
    mrl::db::callProcedure(db, QStringLiteral("SCM_ACCEPTED_SAVE"),
                           {{"suo_id", order},
                            {"close", true},
                            {"lines", QVariantList{QVariantMap{{"action", "insert"}, {"pr_id", product}, {"date", day.addDays(10)},
                                                               {"old_date", day.addDays(10)}, {"amount", amount * U}, {"sum", 0},
                                                               {"sum_valut", amount * price * U}}}},
                            {"links", QVariantList{QVariantMap{{"action", "insert"}, {"pr_id", product}, {"bof_id", offer},
                                                               {"date", day.addDays(10)}, {"amount", amount * U}}}}});
    return order;
}

} // namespace

void FillDemoProformas(mrl::db::Database db, const QDate &today)
{
    // The parties of the demo's confirmations: the first two orders' side.
    QStringList parties;
    {
        // Sorted by code, the first partner serves as customer and payer, the second as supplier.
        mrl::db::Query q(db, QStringLiteral("SELECT par_nuser FROM scm_partner ORDER BY par_nuser ") + db.dialect().limit(2));
        q.exec();
        while (q.next())
            parties << q.value(0).toString();
    }
    if (parties.size() < 2)
        return;
    const qint64 supplier =
        db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", parties[1]}}).toLongLong();
    QList<qint64> orders;
    {
        mrl::db::Query q(db);
        // Takes the supplier's two lowest order ids that have no currency, stored as NULL or as
        // empty text, and still have a row without a proforma.
        q.exec(QStringLiteral("SELECT DISTINCT soa_suo_id FROM scm_so_accepted JOIN SCM_supplier_order ON suo_id = soa_suo_id"
                              " WHERE suo_supplier = :s AND COALESCE(suo_cod_valut, '') = '' AND soa_pf_id IS NULL ORDER BY soa_suo_id"),
               {{"s", supplier}});
        while (q.next() && orders.size() < 2)
            orders << q.value(0).toLongLong();
    }
    if (orders.size() < 2)
        return;
    const QString customer = parties[0], supplierCode = parties[1];
    // The dates hang on this day: proformas fall 5, 4 and 3 days before today, payments 2 days
    // before, and instalments 2, 9 and 16 days after.
    const QDate day = today.addDays(-5);
    // Both orders, 6 of the row of 10 billed; the 4 split off go on a proforma of their own.
    qint64 sum = 0, restSum = 0, usdSum = 0;
    const QVariantList billed = entriesOf(db, orders, false, 10 * U, 6 * U, sum);
    const qint64 first = saveProforma(db, supplier, QString(), 1, day, billed, sum);
    // Must follow the first save: entriesOf takes rows whose soa_pf_id is still NULL, so run
    // earlier it would collect the order's rows for a second billing.
    const QVariantList splitOff = entriesOf(db, {orders[0]}, false, 0, 0, restSum);
    const qint64 rest = saveProforma(db, supplier, QString(), 2, day.addDays(1), splitOff, restSum);
    // In USD: an order of its own.
    const qint64 product = db.scalar(QStringLiteral("SELECT MIN(soa_pr_id) FROM scm_so_accepted WHERE soa_suo_id = :s"), {{"s", orders[0]}})
                               .toLongLong();
    const qint64 dollars = dollarOrder(db, customer, supplierCode, product, 3, 40, day);
    // Has to ask for currency sums, as dollarOrder confirms its line with a rouble sum of 0. Three
    // pieces at 40 make usdSum 120 dollars.
    const QVariantList inDollars = entriesOf(db, {dollars}, true, 0, 0, usdSum);
    const qint64 usd = saveProforma(db, supplier, QStringLiteral("USD"), 3, day.addDays(2), inDollars, usdSum);

    // Three instalments of the first proforma, the last taking the exact rest.
    const qint64 third = (Fixed4::fromUnits(sum) / Fixed4::fromUnits(3 * U)).units();
    QVariantList plan;
    for (int i = 0; i < 3; ++i)
        plan << QVariantMap{{"action", "insert"}, {"date", demoDay(day.addDays(7 * (i + 1)))}, {"old_date", demoDay(day.addDays(7 * (i + 1)))},
                            {"sum", i < 2 ? third : sum - 2 * third}};
    mrl::db::callProcedure(db, QStringLiteral("scm_save_payshedule"), {{"pf_id", first}, {"rows", plan}});

    const qint64 payer = db.scalar(QStringLiteral("SELECT par_id FROM scm_partner WHERE par_nuser = :c"), {{"c", customer}}).toLongLong();
    const QVariantMap common{{"payer", payer}, {"recipient", supplier}, {"date", demoDay(day.addDays(3))}, {"nal", false}};
    // The first sum and currency are what the payer pays, the second pair what the supplier is
    // credited with. They are equal for roubles and differ for the payment of 110 EUR against 120
    // USD. An empty currency code stands for roubles.
    auto fields = [&](qint64 paid, const char *currency, qint64 supplierSum, const char *supplierCurrency, int number) {
        QVariantMap f = common;
        f.insert(QStringLiteral("sum"), paid);
        f.insert(QStringLiteral("cod_valut"), QString::fromLatin1(currency));
        f.insert(QStringLiteral("sum2"), supplierSum);
        f.insert(QStringLiteral("cod_valut2"), QString::fromLatin1(supplierCurrency));
        f.insert(QStringLiteral("inum"), number);
        f.insert(QStringLiteral("snum"), QStringLiteral("Оплата по счету %1").arg(number));
        return f;
    };
    // Over the two rouble proformas: the first paid in part, the second whole.
    savePayment(db, fields(sum / 2 + restSum, "", sum / 2 + restSum, "", 101),
                {QVariantMap{{"action", "insert"}, {"pf_id", first}, {"sum", sum / 2}},
                 QVariantMap{{"action", "insert"}, {"pf_id", rest}, {"sum", restSum}}});
    // In EUR, the supplier's sum in USD.
    savePayment(db, fields(110 * U, "EUR", usdSum, "USD", 102), {QVariantMap{{"action", "insert"}, {"pf_id", usd}, {"sum", usdSum}}});
    // The rest of the first proforma, sent to the warehouse program.
    const qint64 sent = savePayment(db, fields(sum - sum / 2, "", sum - sum / 2, "", 103),
                                    {QVariantMap{{"action", "insert"}, {"pf_id", first}, {"sum", sum - sum / 2}}});
    mrl::db::callProcedure(db, QStringLiteral("scm_payment_to_warehouse"), {{"spm_id", sent}});
}

} // namespace srv
