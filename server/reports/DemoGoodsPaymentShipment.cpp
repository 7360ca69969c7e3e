/*
 * Seeds one two-line invoice under a contract and two partial payments for it. The goods and the
 * buyer are picked from existing rows, the invoice is saved, the contract number is written onto
 * its header and lines, and only then are the payments made with the same number. Too few goods or
 * no buyer ends in an InternalError before anything is written.
 */
#include "server/reports/DemoGoodsPaymentShipment.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <cmath>

namespace srv {

void FillDemoGoodsPaymentShipment(mrl::db::Database &db, int main, const QDate &today)
{
    const QString contract = QStringLiteral("Д-15/26");
    // Goods without lots and not tested against stock, beyond those the
    // sales split sells.
    mrl::db::Query q(db, QStringLiteral("SELECT a.COD_ARTIC, a.CENA_ARTIC, a.NDS_ARTIC FROM SCL_ARTC a WHERE a.ID_SCLAD = :s"
                                        " AND a.CENA_ARTIC > 0 AND a.UCHET_CENA > 0 AND (a.CHECK_SAVE IS NULL OR a.CHECK_SAVE <> :yes)"
                                        " AND NOT EXISTS (SELECT 1 FROM SCL_SROK k WHERE k.ARTICUL = a.COD_ARTIC) ORDER BY a.COD_ARTIC"));
    q.bind(QStringLiteral("s"), main);
    q.bind(QStringLiteral("yes"), true);
    q.exec();
    QList<TStagingLine> lines;
    int skipped = 0;
    while (q.next() && lines.size() < 2) {
        // The first four matching goods are passed over and the fifth and sixth are taken, so at
        // least six must match. The order by code keeps the choice repeatable.
        if (skipped++ < 4)
            continue;
        TStagingLine l;
        l.number = int(lines.size()) + 1;
        l.article = q.value(0).toString();
        l.kind = KindOutgoing;
        l.quantity = l.requested = lines.isEmpty() ? 12 : 8;
        l.price = q.value(1).toDouble();
        l.sum = l.price * l.quantity;
        const double vat = q.value(2).toDouble();
        // Tax contained in the sum, rounded to kopecks: 600 at 20 % gives 100.
        l.tax = std::round(l.sum * vat / (100 + vat) * 100) / 100;
        l.currency = QStringLiteral("RUB");
        l.warehouse = main;
        l.testFact = l.testFree = true;
        lines << l;
    }
    if (lines.size() < 2)
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационного отчета об оплате по контракту"));
    const QString buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ = :t"),
                                    {{"t", QStringLiteral("К")}})
                              .toString();
    // MIN over no rows still returns a row holding NULL, which becomes an empty string, so the
    // text is what has to be tested.
    if (buyer.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет покупателя для демонстрационного отчета об оплате по контракту"));
    const int doc = SaveDemoDocument(db, KindOutgoing, today.addDays(-40), buyer, lines);
    // The contract is stored twice, on the header and on the lines; both must carry the same text
    // as the payments below.
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET CONTR_POR = :k WHERE UNICUM_NUM = :d"), {{"k", contract}, {"d", doc}});
    db.exec(QStringLiteral("UPDATE SCL_MOVE SET CONTRACT_N = :k WHERE UNICUM_NUM = :d"), {{"k", contract}, {"d", doc}});
    const QVariantMap more{{QStringLiteral("contr_por"), contract}, {QStringLiteral("osnovanie"), QStringLiteral("Оплата по контракту")}};
    // Each 0.5 is a share of the unpaid rest: of 1000, the first payment takes 500, the second
    // 250, and 250 stays open.
    PayDemoDocuments(db, main, true, true, today.addDays(-38), {doc}, 0.5, more);
    PayDemoDocuments(db, main, true, true, today.addDays(-8), {doc}, 0.5, more);
}

} // namespace srv
