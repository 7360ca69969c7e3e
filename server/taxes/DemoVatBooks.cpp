/*
 * Picks goods and partners already in the database, builds staging lines from them and saves
 * receipts, invoices, payments and a return, dated by offsets from the day DemoVatBooksStart
 * gives. Each document is saved before its payment, because the payment is tied to the id that
 * SaveDemoDocument returns. The opening debts are written straight into _PARTNER at the end.
 */
#include "server/taxes/DemoVatBooks.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <cmath>

namespace srv {

namespace {

// An empty article means that no goods were found; callers test that, not the price.
struct VatDemoGoods {
    QString article;
    double price = 0, rate = 0;
};

// A goods of the warehouse in stock at the VAT rate, the first by code.
VatDemoGoods vatDemoGoods(mrl::db::Database &db, int warehouse, double rate)
{
    // A missing rate counts as 0, so asking for 0 also finds goods with no rate recorded.
    mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s AND NACH_KOLCH > 0"
                                        " AND COALESCE(NDS_ARTIC, 0) = :r AND CENA_ARTIC > 0 ORDER BY COD_ARTIC"));
    q.bind("s", warehouse);
    q.bind("r", rate);
    q.exec();
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toDouble(), rate};
}

// A goods at 20 % in stock made abroad (its country in ALL_ARTC), the first by code.
VatDemoGoods vatDemoImported(mrl::db::Database &db, int warehouse)
{
    // Goods whose country is null or empty are left out as well, so an unrecorded origin is not
    // taken for a foreign one.
    mrl::db::Query q(db, QStringLiteral("SELECT s.COD_ARTIC, s.CENA_ARTIC FROM SCL_ARTC s JOIN ALL_ARTC a ON a.COD_ARTIC = s.COD_ARTIC"
                                        " WHERE s.ID_SCLAD = :s AND s.NACH_KOLCH > 0 AND COALESCE(s.NDS_ARTIC, 0) = 20"
                                        " AND s.CENA_ARTIC > 0 AND COALESCE(a.COUNTRY, '') NOT IN ('', :home)"
                                        " ORDER BY s.COD_ARTIC"));
    q.bind("s", warehouse);
    q.bind("home", QStringLiteral("Россия"));
    q.exec();
    if (!q.next())
        return {};
    return {q.value(0).toString(), q.value(1).toDouble(), 20};
}

// The list may come back shorter than count, so the caller must check its size before indexing.
QStringList vatDemoPartners(mrl::db::Database &db, const QString &type, int count)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE MY_ORGANIZ = :t ORDER BY N_USER"));
    q.bind("t", type);
    q.exec();
    QStringList out;
    while (q.next() && out.size() < count)
        out << q.value(0).toString();
    return out;
}

TStagingLine vatDemoLine(int number, const VatDemoGoods &g, double quantity, const QString &kind, int warehouse)
{
    TStagingLine l;
    l.number = number;
    l.article = g.article;
    l.kind = kind;
    l.quantity = quantity;
    l.requested = quantity;
    l.price = g.price;
    // The price includes VAT, so the tax is taken out of the sum, not added to it, and both are
    // rounded to the kopeck. At 20 %, a price of 120 and a quantity of 2 give a sum of 240 and a
    // tax of 240 * 20 / 120 = 40.
    l.sum = std::round(g.price * quantity * 100) / 100;
    l.currency = QStringLiteral("RUB");
    l.tax = std::round(l.sum * g.rate / (100 + g.rate) * 100) / 100;
    l.warehouse = warehouse;
    // Both flags are off for KindIncoming, which covers the customer return as well as the
    // supplier receipts.
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

double vatDemoDocumentSum(mrl::db::Database &db, int doc)
{
    return db.scalar(QStringLiteral("SELECT COALESCE(SUM(SUM_PREDM), 0) FROM SCL_MOVE WHERE UNICUM_NUM = :u"), {{"u", doc}})
        .toDouble();
}

} // namespace

QDate DemoVatBooksStart(const QDate &today)
{
    // The integer division finds the quarter's first month: August gives 7 / 3 * 3 + 1 = 7, so 1
    // July, and six months back is 1 January. A day in February gives 1 January and then 1 July of
    // the year before.
    return QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1).addMonths(-6);
}

void FillDemoVatBooks(mrl::db::Database &db, int main, const QDate &today)
{
    const VatDemoGoods g20 = vatDemoGoods(db, main, 20), g10 = vatDemoGoods(db, main, 10), g0 = vatDemoGoods(db, main, 0);
    const QStringList buyers = vatDemoPartners(db, QStringLiteral("К"), 3);
    const QStringList suppliers = vatDemoPartners(db, QStringLiteral("Т"), 2);
    // Checked before anything is saved, since the code below indexes three buyers and two
    // suppliers directly. Goods at 0 % and imported goods are optional, and their lines are left
    // out when there are none.
    if (g20.article.isEmpty() || g10.article.isEmpty() || buyers.size() < 3 || suppliers.size() < 2)
        throw mrl::InternalError(QStringLiteral("Нет товаров или организаций для книг покупок и продаж"));
    const QDate start = DemoVatBooksStart(today);
    // Invoice n is numbered 700 + n, and the payments below quote these numbers in n_sf_por, so
    // the two must change together.
    const auto invoice = [&](int n, const QDate &date, const QString &buyer) {
        QList<TStagingLine> lines{vatDemoLine(1, g20, 2, KindOutgoing, main), vatDemoLine(2, g10, 3, KindOutgoing, main)};
        if (!g0.article.isEmpty())
            lines << vatDemoLine(3, g0, 1, KindOutgoing, main);
        return SaveDemoDocument(db, KindOutgoing, date, buyer, lines,
                                {{"numschetpl", QString::number(700 + n)}, {"sch_date", date}, {"not_nal", true}});
    };
    // Supplier receipts with the dates of their tax invoices, the first
    // paid; the second brings a lot from abroad under its customs number.
    const VatDemoGoods imported = vatDemoImported(db, main);
    // The receipt line and the SCL_SROK update below share this lot name; if they differed, the
    // note would reach no row.
    const QString customsLot = QStringLiteral("ГТД-1");
    for (int i = 0; i < 2; ++i) {
        // The receipts fall on the second day of each quarter and their tax invoices a day
        // earlier, so both dates stay in the same quarter: 2 and 1 January, then 2 and 1 April.
        const QDate date = start.addMonths(3 * i).addDays(1);
        QList<TStagingLine> lines{vatDemoLine(1, g20, 30, KindIncoming, main), vatDemoLine(2, g10, 30, KindIncoming, main)};
        if (!g0.article.isEmpty())
            lines << vatDemoLine(int(lines.size()) + 1, g0, 30, KindIncoming, main);
        if (i == 1 && !imported.article.isEmpty()) {
            // The number follows the size of the list because the 0 % line may be absent: this
            // line is 3 without it and 4 with it.
            lines << vatDemoLine(int(lines.size()) + 1, imported, 10, KindIncoming, main);
            lines.back().lot = customsLot;
        }
        const int receipt = SaveDemoDocument(
            db, KindIncoming, date, suppliers[i], lines,
            {{"numschetpl", QStringLiteral("П-%1").arg(31 + i)}, {"sch_date", date.addDays(-1)}, {"not_nal", true}});
        // Only the first receipt is paid, so the second stays owed to its supplier.
        if (i == 0)
            PayDemoDocuments(db, main, false, true, date.addDays(5), {receipt}, 1.0);
    }
    // The lot's note holds the customs number after a no-break space.
    if (!imported.article.isEmpty())
        db.exec(QStringLiteral("UPDATE SCL_SROK SET PPRIM = :note WHERE ARTICUL = :a AND ID_SCLAD = :s AND PARTIA = :lot"),
                {{"note", QStringLiteral("ГТД") + QChar(0xA0) + QStringLiteral("10130010/150326/0004521")},
                 {"a", imported.article},
                 {"s", main},
                 {"lot", customsLot}});
    // The index in sales is the month's offset from the start, and the payments below rely on it.
    // Six invoices take 12, 18 and 6 units of the three goods, less than the 30 of each that one
    // receipt brings; the last two invoices get no payment here.
    QList<int> sales;
    // The three buyers take turns, so each has one invoice in either quarter.
    for (int m = 0; m < 6; ++m)
        sales << invoice(m, start.addMonths(m).addDays(4), buyers[m % 3]);
    // Paid whole by bank, paid in part ("ч/о"), prepaid a week ahead, paid
    // in cash with a remainder not tied to goods and sales tax.
    PayDemoDocuments(db, main, true, true, start.addDays(10), {sales[0]}, 1.0, {{"n_sf_por", QStringLiteral("700")}});
    PayDemoDocuments(db, main, true, true, start.addMonths(1).addDays(12), {sales[1]}, 0.5,
                     {{"n_sf_por", QStringLiteral("ч/о 701")}});
    // With a start on 1 January the invoice is dated 5 March and this payment falls in late
    // February: another month, but the same quarter.
    PayDemoDocuments(db, main, true, true, start.addMonths(2).addDays(-3), {sales[2]}, 1.0,
                     {{"n_sf_por", QStringLiteral("Аванс 702")}});
    // The amount paid is the document's sum plus the 100 declared as notovarost, so a sum of 1000
    // is paid as 1100. Changing one figure without the other would break that match.
    const double cash = vatDemoDocumentSum(db, sales[3]);
    PayDemoDocuments(db, main, true, false, start.addMonths(3).addDays(6), {sales[3]}, 1.0,
                     {{"sum_por", cash + 100}, {"notovarost", 100.0}, {"is_nalprod", 1}});
    // A customer return and the refund of it, numbered as a reversal.
    const int back = SaveDemoDocument(db, KindIncoming, start.addMonths(4).addDays(8), buyers[1],
                                      {vatDemoLine(1, g20, 1, KindIncoming, main)},
                                      {{"vozvrat_pr", true}, {"numschetpl", QStringLiteral("703")}});
    // The first flag is false as for the supplier receipt and true for the sales: here the money
    // goes out to the customer.
    PayDemoDocuments(db, main, false, true, start.addMonths(4).addDays(9), {back}, 1.0,
                     {{"n_sf_por", QStringLiteral("-703")}});
    // Two buyers owed from before, one paid ahead.
    const struct {
        // A reference is enough, as buyers is const and outlives the array.
        const QString &code;
        double debt;
    } openings[] = {{buyers[0], 1500}, {buyers[1], 800}, {buyers[2], -600}};
    // The debt is set, not added to, so whatever DOLG held for these three buyers is replaced.
    for (const auto &o : openings)
        db.exec(QStringLiteral("UPDATE _PARTNER SET DOLG = :d WHERE N_USER = :c"), {{"d", o.debt}, {"c", o.code}});
}

} // namespace srv
