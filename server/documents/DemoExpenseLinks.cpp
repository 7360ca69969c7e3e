/*
 * Saves a delivery invoice for the earliest receipt of a warehouse and ties the two together. The
 * receipt supplies the supplier and the number quoted in the basis, and the first service by code
 * supplies the article and the tax rate. Both are looked up before the first write, so a return of
 * 0 leaves nothing behind. The link is made of creation times, so the invoice's time is fixed
 * before the link row is inserted.
 */
#include "server/documents/DemoExpenseLinks.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDateTime>
#include <QVariantMap>

namespace srv {

int FillDemoExpenseLinks(mrl::db::Database &db, int main, const QDate &today)
{
    mrl::db::Query receipt(db);
    // Receipts without a creation time are passed over because the link could not name them; equal
    // dates are settled by the id.
    receipt.exec(QStringLiteral("SELECT UNICUM_NUM, BRIEFORG, N_PLAT_POR FROM SCL_NAKL WHERE TYPE_DOC = :k"
                                " AND ID_SCLAD = :s AND CREATEDATE IS NOT NULL ORDER BY DATE_P_POR, UNICUM_NUM"),
                 {{"k", KindIncoming}, {"s", main}});
    if (!receipt.next())
        return 0;
    const QString supplier = receipt.value(1).toString().trimmed();
    const QString number = receipt.value(2).toString();
    const int source = receipt.value(0).toInt();
    mrl::db::Query goods(db);
    goods.exec(QStringLiteral("SELECT COD_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"
                              " AND TIP_TOVR = 'УСЛУГА' ORDER BY COD_ARTIC"),
               {{"s", main}});
    if (!goods.next())
        return 0;
    const QString service = goods.value(0).toString();
    const double rate = goods.value(1).toDouble();
    TStagingLine l;
    l.number = 1;
    l.kind = KindIncoming;
    l.article = service;
    l.currency = QStringLiteral("RUB");
    l.quantity = l.requested = 1;
    // One delivery for 1500 with the tax inside: at 20 percent that is 1500 * 20 / 120 = 250.
    l.price = l.sum = 1500;
    l.tax = l.sum * rate / (100 + rate); // the service's VAT, inside the sum
    l.warehouse = main;
    const int expense = SaveDemoDocument(
        db, KindIncoming, today.addDays(-1), supplier, {l},
        {{"osnovanie", QStringLiteral("Доставка по накладной № %1").arg(number)}});
    // The link names the invoice by its creation time: made the day before.
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET CREATEDATE = :c WHERE UNICUM_NUM = :d"),
            {{"c", QDateTime(today.addDays(-1), QTime(12, 0))}, {"d", expense}});
    // Each id picks one header, so the join yields a single pair. It reads the invoice's
    // CREATEDATE and must therefore follow the UPDATE above.
    db.exec(QStringLiteral("INSERT INTO SCL_LINK (LK_SRC_CREATEDATE, LK_DST_CREATEDATE)"
                           " SELECT S.CREATEDATE, D.CREATEDATE FROM SCL_NAKL S, SCL_NAKL D"
                           " WHERE S.UNICUM_NUM = :s AND D.UNICUM_NUM = :d"),
            {{"s", source}, {"d", expense}});
    return expense;
}

} // namespace srv
