/*
 * Builds one buyer with late invoices in the demo database. The buyer's card is partly copied from
 * the partner ДОЛЖНИК, which must exist beforehand. Each invoice then gets an article of its own,
 * is dated back from today and goes through SaveDemoDocument, whose result is handed to
 * PayDemoDocuments when a share of the invoice is to be paid.
 */
#include "server/partners/DemoOverdueDebts.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"
#include "server/partners/DemoPartners.h"
#include "server/payments/DemoPayments.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

void FillDemoOverdueDebts(mrl::db::Database &db, int main, const QDate &today)
{
    const QString buyer = QStringLiteral("ПРОСРОЧ");
    // The requisites and bank of the demo debtor, a taxpayer number of its own.
    const QString inn = DemoInnWithCheckDigit(QStringLiteral("526041837"));
    // INSERT ... SELECT adds one row for each row it finds, so without ДОЛЖНИК no buyer is
    // created. The account and the BIK are copied together because the account's key digit is
    // computed from both.
    db.exec(QStringLiteral("INSERT INTO _PARTNER (N_USER, NAME_USER, NAMEP_USER, MY_ORGANIZ, ADRES_USER, TEL1_USER,"
                           " PST_B_USER, KPP, OKPO_USER, OKONH_USER, BANK_USER, TOWNB_USER, COD_B_USER, SCT_B_USER,"
                           " SCT_2_USER, CP_1, CP_2, DOLG, KREDIT)"
                           " SELECT :c, :n, :f, 'К', :a, '(831) 433-12-07', :inn, :kpp, '52904417', OKONH_USER, BANK_USER,"
                           " TOWNB_USER, COD_B_USER, SCT_B_USER, SCT_2_USER, :act, :m, :d, :k FROM _PARTNER"
                           " WHERE N_USER = :from"),
            {{"c", buyer}, {"n", QStringLiteral("ООО «Просрочка»")},
             {"f", QStringLiteral("Общество с ограниченной ответственностью «Просрочка»")},
             {"a", QStringLiteral("603000, г. Нижний Новгород, ул. Рождественская, д. 11")}, {"inn", inn},
             {"kpp", inn.left(4) + QStringLiteral("01001")}, {"act", QStringLiteral("Розничная торговля")},
             {"m", QStringLiteral("Петрова")}, {"d", 2500.0}, {"k", 60000.0}, {"from", QStringLiteral("ДОЛЖНИК")}});
    struct Goods {
        QString article;
        double price, vatRate;
    };
    QList<Goods> goods;
    {
        // Codes run downwards here, while FillDemoSettlement starts from the lowest one.
        mrl::db::Query q(db, QStringLiteral("SELECT COD_ARTIC, CENA_ARTIC, NDS_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s"
                                            " AND KON_KOLCH >= 30 AND CENA_ARTIC > 0 ORDER BY COD_ARTIC DESC"));
        q.bind("s", main);
        q.exec();
        while (q.next() && goods.size() < 6)
            goods << Goods{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
    // The loop below takes a new article for every invoice, so a seventh invoice needs both limits
    // of six raised.
    if (goods.size() < 6)
        throw mrl::InternalError(QStringLiteral("Нет товаров для просроченных накладных демонстрационной базы"));
    // Days overdue and the share paid.
    const struct {
        int days;
        double paid;
    } invoices[] = {{3, 0}, {10, 0.5}, {20, 0}, {40, 0.25}, {100, 0}, {400, 0.5}};
    int k = 0;
    for (const auto &inv : invoices) {
        // After the increment k runs from 1 to 6, which makes the quantities 3, 4, 2, 3, 4, 2.
        const Goods &g = goods[k++];
        // Everything is counted from the control date. For 10 days overdue the control date is 10
        // days ago, the invoice 24 days ago and its payment 8 days ago: late, but still in the
        // past.
        const QDate control = today.addDays(-inv.days);
        const QDate date = control.addDays(-14);
        TStagingLine l;
        l.number = 1;
        l.article = g.article;
        l.kind = KindOutgoing;
        l.quantity = l.requested = 2 + k % 3;
        l.price = g.price;
        l.sum = std::round(g.price * l.quantity * 100) / 100;
        // With a sum of 300 and a rate of 20 this gives 300 * 20 / 120 = 50.
        l.tax = std::round(l.sum * g.vatRate / (100 + g.vatRate) * 100) / 100; // the goods' VAT, inside the sum
        l.warehouse = main;
        l.testFact = l.testFree = true;
        l.currency = QStringLiteral("RUB");
        const int doc = SaveDemoDocument(db, KindOutgoing, date, buyer, {l},
                                         {{QStringLiteral("contrldate"), control},
                                          {QStringLiteral("osnovanie"), QStringLiteral("Поставка с отсрочкой платежа")}});
        if (inv.paid > 0)
            PayDemoDocuments(db, main, true, k % 2 == 0, control.addDays(2), {doc}, inv.paid,
                             {{QStringLiteral("osnovanie"), QStringLiteral("Частичная оплата")}});
    }
}

} // namespace srv
