/*
 * Sells the two cheapest stocked goods of a warehouse for cash, as an invoice already marked paid.
 * The lines are built first, then the buyer is found, and the document is saved when both are
 * there; otherwise the result is 0 and nothing is written. The paid state is set on the lines and
 * on the header, and the two must agree.
 */
#include "server/documents/DemoFiscal.h"

#include "server/DemoRequisites.h"
#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

namespace srv {

int FillDemoCashSale(mrl::db::Database &db, int main, const QDate &today)
{
    QList<TStagingLine> lines;
    {
        // Goods in stock, the cheapest first, so the sale never runs short.
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                            " AND KON_KOLCH >= 3 AND CENA_ARTIC > 0 ORDER BY CENA_ARTIC, COD_ARTIC"));
        q.bind("s", main);
        q.exec();
        while (q.next() && lines.size() < 2) {
            TStagingLine l;
            l.number = int(lines.size()) + 1;
            l.article = q.value(0).toString();
            l.kind = KindOutgoing;
            // The size is read before the line is appended, so the quantities are 1 and then 2,
            // both within the stock of 3 that the query demands.
            l.quantity = l.requested = double(lines.size() + 1);
            l.price = q.value(1).toDouble();
            l.sum = l.price * l.quantity;
            l.currency = QStringLiteral("RUB");
            const double rate = q.value(2).toDouble();
            // The tax is part of the sum: 240 at 20 percent holds 40.
            l.tax = l.sum * rate / (100 + rate);
            l.warehouse = main;
            l.testFact = l.testFree = true;
            l.paid = true;
            lines << l;
        }
    }
    const QVariant buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE N_USER <> :own"),
                                     {{"own", DemoOwnFirm()}});
    // One suitable article is not enough: the sale is made with two lines or not at all.
    if (lines.size() < 2 || buyer.isNull())
        return 0;
    return SaveDemoDocument(db, KindOutgoing, today, buyer.toString(), lines,
                            {{"not_nal", true}, {"oplata_sch", true}});
}

} // namespace srv
