/*
 * Builds a settlement history for one demo debtor: ten monthly invoices, each saved first and then
 * paid through the number that saving returned. Goods, quantities, payment days and payment kinds
 * follow from the month number, so the same stock, date and rate give the same history. One
 * invoice is in dollars and the latest is half paid, which leaves a balance.
 */
#include "server/partners/DemoDebtorHistory.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

namespace {

double cents(double v)
{
    return std::round(v * 100) / 100;
}

} // namespace

void FillDemoDebtorHistory(mrl::db::Database &db, int main, const QDate &today, double usdRate)
{
    const QString debtor = QStringLiteral("ДОЛЖНИК");
    struct Goods {
        QString article;
        double price;
        double vatRate;
    };
    QList<Goods> goods;
    {
        // The stock floor covers the whole loop: in the worst case, with three goods, one article
        // goes out seven times by 3, which is 21 pieces. Sorting by article keeps the choice
        // stable.
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                            " AND KON_KOLCH >= 30 AND CENA_ARTIC > 0 ORDER BY COD_ARTIC"));
        q.bind("s", main);
        q.exec();
        while (q.next() && goods.size() < 5)
            goods << Goods{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
    // Checked before anything is saved, so a failure here leaves no partial history; the rate is
    // also a divisor below.
    if (goods.size() < 3 || usdRate <= 0)
        throw mrl::InternalError(QStringLiteral("Нет товаров для истории взаиморасчетов демонстрационного должника"));
    // Eleven months back to two months ago: the debtor's overdue invoice of
    // the other demo documents stays the one that holds him.
    for (int month = 11; month >= 2; --month) {
        const QDate date = today.addMonths(-month);
        const bool dollars = month == 6;
        QList<TStagingLine> lines;
        double sum = 0, currencySum = 0;
        for (int i = 0; i < 2; ++i) {
            // Consecutive indexes give the two lines different articles. With five goods, month 11
            // takes goods 1 and 2 in quantities 3 and 1.
            const Goods &g = goods[(month + i) % goods.size()];
            TStagingLine l;
            l.number = i + 1;
            l.article = g.article;
            l.kind = KindOutgoing;
            l.quantity = l.requested = 1 + (month + i) % 3;
            l.price = g.price;
            l.sum = cents(g.price * l.quantity);
            // The price already includes VAT, so the tax is taken out of the sum, not added: 120
            // at 20 percent gives 120 * 20 / 120 = 20.
            l.tax = cents(l.sum * g.vatRate / (100 + g.vatRate)); // the goods' VAT, inside the sum
            l.warehouse = main;
            l.testFact = l.testFree = true;
            l.currency = dollars ? QStringLiteral("USD") : QStringLiteral("RUB");
            if (dollars) {
                // The dollar price is rounded before it is multiplied, so price times quantity
                // matches the line sum: 100 at a rate of 90 is 1.11, and three pieces make 3.33.
                l.currencyPrice = cents(g.price / usdRate);
                l.currencySum = cents(l.currencyPrice * l.quantity);
                l.currencyTax = cents(l.currencySum * g.vatRate / (100 + g.vatRate));
            }
            sum += l.sum;
            currencySum += l.currencySum;
            lines << l;
        }
        QVariantMap extra{{QStringLiteral("contrldate"), date.addDays(14)},
                          {QStringLiteral("osnovanie"), QStringLiteral("Поставка по договору № 12-Д")}};
        if (dollars) {
            extra.insert(QStringLiteral("valutroubl"), false);
            extra.insert(QStringLiteral("cod_valut"), QStringLiteral("USD"));
            extra.insert(QStringLiteral("sum_valut"), cents(currencySum));
        }
        const int doc = SaveDemoDocument(db, KindOutgoing, date, debtor, lines, extra);
        QVariantMap paid{{QStringLiteral("osnovanie"), QStringLiteral("Оплата по счету")}};
        if (dollars) {
            paid.insert(QStringLiteral("valutroubl"), false);
            paid.insert(QStringLiteral("cod_valut"), QStringLiteral("USD"));
            // This is the currency sum of the whole invoice, which fits because the dollar month
            // is paid in full; the half payment falls on a rouble month.
            paid.insert(QStringLiteral("sumval_por"), cents(currencySum));
        }
        // Paid in a week or so, by bank every other month; the last one in half.
        PayDemoDocuments(db, main, true, month % 2 == 0, date.addDays(5 + month % 4), {doc}, month == 2 ? 0.5 : 1.0, paid);
    }
}

} // namespace srv
