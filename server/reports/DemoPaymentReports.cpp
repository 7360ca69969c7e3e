/*
 * Builds invoices with chosen due dates and pays some of them through the demo's document and
 * payment helpers, instead of inserting those rows itself. Goods and partners are read from what
 * the database already holds, and the run stops with an error if there are too few. One counter
 * runs through both invoice loops and picks the buyer, manager and article in turn. The CRM links
 * and supplier names are then written directly, and the receipt that uses the supplier comes last.
 */
#include "server/reports/DemoPaymentReports.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <cmath>

namespace srv {

namespace {

// The price includes VAT, and vat is the rate in percent.
struct DemoTermGoods {
    QString code;
    double price = 0, vat = 0;
};

// Takes articles with at least 40 in the main warehouse, far more than the one to three pieces an
// invoice here sells. Ordering by code keeps the choice the same from run to run.
QList<DemoTermGoods> demoTermGoods(mrl::db::Database &db, int main)
{
    mrl::db::Query g(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND KON_KOLCH >= 40"
                                        " AND CENA_ARTIC > 0 ORDER BY COD_ARTIC"));
    g.bind(QStringLiteral("s"), main);
    g.exec();
    QList<DemoTermGoods> out;
    while (g.next())
        out.append({g.value(0).toString(), g.value(1).toDouble(), g.value(2).toDouble()});
    // The supplier part below indexes the first two articles directly, so a short list has to fail
    // here.
    if (out.size() < 3)
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационных отчетов по оплатам"));
    return out;
}

// Each document has a single line, hence the fixed number 1.
TStagingLine demoTermLine(const DemoTermGoods &g, double quantity, const QString &kind, int main)
{
    TStagingLine l;
    l.number = 1;
    l.article = g.code;
    l.quantity = l.requested = quantity;
    l.price = g.price;
    l.sum = g.price * quantity;
    // At 20 % a sum of 120 holds 120 * 20 / 120 = 20 of tax, and a rate of 0 gives 0.
    l.tax = std::round(l.sum * g.vat / (100 + g.vat) * 100) / 100;
    l.warehouse = main;
    l.testFact = l.testFree = true;
    l.currency = QStringLiteral("RUB");
    l.kind = kind;
    return l;
}

// Returns exactly count codes of the given type, the lowest first, or throws, so callers can index
// the list without checking.
QStringList demoTermPartners(mrl::db::Database &db, const QString &type, int count)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER"));
    q.bind(QStringLiteral("t"), type);
    q.exec();
    QStringList out;
    while (out.size() < count && q.next())
        out << q.value(0).toString();
    if (out.size() < count)
        throw mrl::InternalError(QStringLiteral("Мало организаций типа %1 для демонстрационных отчетов по оплатам").arg(type));
    return out;
}

} // namespace

// Both partner types, "К" for buyers and "Т" for suppliers, must be filled beforehand.
void FillDemoPaymentReports(mrl::db::Database &db, int main, const QDate &today)
{
    const QList<DemoTermGoods> goods = demoTermGoods(db, main);
    const QStringList buyers = demoTermPartners(db, QStringLiteral("К"), 3);
    const QStringList managers{QStringLiteral("Иванов"), QStringLiteral("Петрова"), QStringLiteral("Сидоров")};

    // Overdue by 3 to 400 days; every other one paid in half.
    const int overdue[] = {3, 10, 20, 40, 100, 400};
    // Not reset between the loops: the overdue invoices use 0 to 5 and the paid ones 6 to 8. Buyer
    // and manager share the index i % 3, so a buyer stays with one manager.
    int i = 0;
    for (const int days : overdue) {
        // Dated a week before its due day: 3 days overdue means issued 10 days ago.
        const int doc = SaveDemoDocument(db, KindOutgoing, today.addDays(-days - 7), buyers[i % 3],
                                         {demoTermLine(goods[i % goods.size()], 1 + i % 3, KindOutgoing, main)},
                                         {{"contrldate", today.addDays(-days)}, {"l_cp1_plat", managers[i % 3]}});
        // Hits the invoices overdue by 10, 40 and 400 days. Each is half paid the day after it
        // fell due, which is still no later than today.
        if (i % 2 == 1)
            PayDemoDocuments(db, main, true, i % 4 == 1, today.addDays(-days + 1), {doc}, 0.5,
                             {{QStringLiteral("osnovanie"), QStringLiteral("Частичная оплата")}});
        ++i;
    }
    // Paid in full: on the due day, nine days late and fifty days late.
    const int delays[] = {0, 9, 50};
    // A delay must stay within the 70 days since the due date, or the payment would lie in the
    // future.
    for (const int delay : delays) {
        const QDate due = today.addDays(-70);
        const int doc = SaveDemoDocument(db, KindOutgoing, due.addDays(-5), buyers[i % 3],
                                         {demoTermLine(goods[i % goods.size()], 2, KindOutgoing, main)},
                                         {{"contrldate", due}, {"l_cp1_plat", managers[i % 3]}});
        PayDemoDocuments(db, main, true, true, due.addDays(delay), {doc}, 1.0,
                         {{QStringLiteral("osnovanie"), QStringLiteral("Оплата по накладной")}});
        ++i;
    }

    // A buyer in two CRM groups.
    mrl::db::Query groups(db, QStringLiteral("SELECT GR_ID FROM CRM_GROUPS ORDER BY GR_ID"));
    groups.exec();
    // With fewer than two groups the buyer simply joins those there are.
    QList<int> ids;
    while (ids.size() < 2 && groups.next())
        ids << groups.value(0).toInt();
    const QString both = buyers[0];
    // Counting first here and for each group keeps a buyer who is already linked from getting a
    // second row.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_PARTNER_LINKS WHERE PL_N_USER = :c"), {{"c", both}}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_LINKS (PL_N_USER) VALUES (:c)"), {{"c", both}});
    for (const int group : ids)
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :c AND GL_GR_ID = :g"),
                      {{"c", both}, {"g", group}})
                .toInt()
            == 0)
            db.exec(QStringLiteral("INSERT INTO CRM_GROUP_LINKS (GL_GR_ID, GL_PL_N_USER) VALUES (:g, :c)"), {{"g", group}, {"c", both}});

    // A supplier named by two articles, once in capitals, and its receipt.
    const QString supplier = demoTermPartners(db, QStringLiteral("Т"), 1).front();
    const QString name = db.scalar(QStringLiteral("SELECT NAME_USER FROM _PARTNER WHERE N_USER = :c"), {{"c", supplier}}).toString();
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET DOP2_ARTIC = :n WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
            {{"n", name.left(50)}, {"s", main}, {"a", goods[0].code}});
    // Capitals come before the cut to 50 characters, as changing case can alter a text's length.
    db.exec(QStringLiteral("UPDATE SCL_ARTC SET DOP2_ARTIC = :n WHERE ID_SCLAD = :s AND COD_ARTIC = :a"),
            {{"n", name.toUpper().left(50)}, {"s", main}, {"a", goods[1].code}});
    // Receives the article whose supplier is in capitals, due 15 days from now and so not overdue.
    SaveDemoDocument(db, KindIncoming, today.addDays(-12), supplier, {demoTermLine(goods[1], 10, KindIncoming, main)},
                     {{"contrldate", today.addDays(15)}});
}

} // namespace srv
