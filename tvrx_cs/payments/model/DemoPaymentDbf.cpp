/*
 * Picks the buyer's unpaid rouble invoice with the lowest UNICUM_NUM and writes part of its lines
 * as a DBF table in code page 866. The path is returned only after the writer is closed; without
 * such an invoice nothing is created.
 */
#include "tvrx_cs/payments/model/DemoPaymentDbf.h"

#include "platform/db/Query.h"
#include "platform/office/DbfTable.h"

#include <QDir>

#include <cmath>

namespace tvrx {

QString WriteDemoPaymentDbf(mrl::db::Database db, const QString &folder, const QString &buyerCode)
{
    const QVariant first = db.scalar(QStringLiteral("SELECT MIN(UNICUM_NUM) FROM SCL_NAKL WHERE BRIEFORG = :org AND TYPE_DOC = :k"
                                                    " AND OPLATA_SCH = :no AND VALUTROUBL = :rub"),
                                     {{"org", buyerCode}, {"k", QStringLiteral("Р")}, {"no", false}, {"rub", true}});
    // MIN over no rows still yields one row holding NULL, so this is the test for no invoice.
    if (first.isNull())
        return {};
    // Requiring more than one unit also keeps the price division below away from zero.
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_PREDM, SUM_PREDM, KOLC_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u"
                                        " AND KOLC_PREDM > 1 ORDER BY NUM_PREDMT"));
    q.bind(QStringLiteral("u"), first);
    q.exec();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDemoPaymentDbf));
    mrl::office::DbfWriter out(path,
                               {{QStringLiteral("NAME_PREDM"), mrl::office::DbfType::Character, 20},
                                {QStringLiteral("CENA_PREDM"), mrl::office::DbfType::Numeric, 14, 4},
                                {QStringLiteral("KOLC_PREDM"), mrl::office::DbfType::Numeric, 12, 3}},
                               mrl::office::DbfCodePage::Cp866);
    while (q.next()) {
        // Half of each line, so that the rest stays for another payment, at
        // the invoice's price with its tax, which the payment's line shows.
        const double quantity = q.value(2).toDouble();
        out.setText(0, q.value(0).toString());
        // The price comes from the full quantity, not the halved one: a sum of 600 for 5 units
        // writes price 120 and quantity 2.
        out.setNumber(1, q.value(1).toDouble() / quantity);
        out.setNumber(2, std::floor(quantity / 2));
        out.appendRow();
    }
    out.close();
    return path;
}

} // namespace tvrx
