/*
 * Turns a short list of wanted goods into staging lines priced from SCL_ARTC, and saves one
 * invoice over two warehouses with them. The line builder also serves other demo invoices; here
 * its list of rates drives an update of the goods before the save.
 */
#include "server/documents/DemoSplitInvoice.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace srv {

// Lines come out in the order of Wanted, and Rates is appended to in the same order, so a list
// passed in empty has rates[i] for lines[i]. An article absent from its warehouse throws.
QList<TStagingLine> DemoOutgoingLines(mrl::db::Database &db, const QList<TDemoWanted> &wanted, QList<double> *rates)
{
    QList<TStagingLine> lines;
    mrl::db::Query g(db, QStringLiteral("SELECT CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE COD_ARTIC = :a AND ID_SCLAD = :w"));
    for (const TDemoWanted &w : wanted) {
        g.bind(QStringLiteral("a"), QString::fromLatin1(w.article));
        g.bind(QStringLiteral("w"), w.warehouse);
        g.exec();
        if (!g.next())
            throw mrl::InternalError(QStringLiteral("Нет товара %1 для демонстрационной накладной").arg(QLatin1String(w.article)));
        TStagingLine l;
        l.number = int(lines.size()) + 1;
        l.article = QString::fromLatin1(w.article);
        l.kind = KindOutgoing;
        l.quantity = w.quantity;
        l.requested = w.quantity;
        l.price = g.value(0).toDouble();
        const double rate = g.value(1).toDouble();
        // Price and rate are read before the result is closed; the same query is then bound again
        // for the next article.
        g.finish();
        l.sum = l.price * w.quantity;
        // At a price of 110, quantity 2 and rate 10 the sum is 220 and the tax 220 * 10 / 110 =
        // 20.
        l.tax = l.sum * rate / (100 + rate); // the VAT inside the sum
        l.currency = QStringLiteral("RUB");
        l.warehouse = w.warehouse;
        l.testFact = l.testFree = true;
        lines << l;
        if (rates)
            *rates << rate;
    }
    return lines;
}

int FillDemoSplitInvoice(mrl::db::Database &db, int main, int retail, const QDate &today)
{
    QList<double> rates;
    const QList<TStagingLine> lines =
        DemoOutgoingLines(db, {{"10006", main, 5}, {"30001", main, 2}, {"10203", retail, 3}, {"20102", retail, 6}}, &rates);
    // The food's own lower rate, which an entry page takes for the line
    // (0 there stands for the document's rate).
    for (int i = 0; i < lines.size(); ++i)
        if (rates[i] != 20)
            db.exec(QStringLiteral("UPDATE SCL_ARTC SET NAL1_ART = :r WHERE COD_ARTIC = :a AND ID_SCLAD = :w"),
                    {{"r", rates[i]}, {"a", lines[i].article}, {"w", lines[i].warehouse}});
    const QString buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER")).toString();
    // The null sclad replaces the first line's warehouse, which the save would otherwise put in
    // the header, since these goods lie in two.
    return SaveDemoDocument(db, KindOutgoing, today.addDays(-1), buyer, lines,
                            {{"sclad", QVariant()}, {"osnovanie", QString::fromUtf8(kDemoSplitInvoiceBasis)}});
}

int DemoSplitInvoiceId(mrl::db::Database db)
{
    return db.scalar(QStringLiteral("SELECT MAX(UNICUM_NUM) FROM SCL_NAKL WHERE OSNOVANIE = :b"),
                     {{"b", QString::fromUtf8(kDemoSplitInvoiceBasis)}})
        .toInt();
}

} // namespace srv
