/*
 * Saves five receipts, each bringing one lot from a different supplier code, and then six sales
 * that draw on those lots. Goods, buyers and suppliers are picked from rows already in the
 * database, and an InternalError is thrown before anything is saved when there are too few of
 * them. Receipts and sales share the lot index: lot l holds goods l % 4, and both loops depend on
 * that pairing.
 */
#include "server/reports/DemoSalesSplit.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <cmath>

namespace srv {

namespace {

struct SalesSplitGoods {
    QString code;
    // Price is the selling price, cost the accounting price, vat a percentage.
    double price = 0, cost = 0, vat = 0;
};

TStagingLine salesSplitLine(int number, const SalesSplitGoods &g, double quantity, const QString &kind, int main,
                            const QString &lot)
{
    TStagingLine l;
    l.number = number;
    l.article = g.code;
    l.kind = kind;
    l.quantity = l.requested = quantity;
    // Receipts are valued at cost and sales at the selling price, which leaves a margin between
    // them.
    l.price = kind == KindIncoming ? g.cost : g.price;
    l.sum = l.price * quantity;
    // Extracts the VAT already inside the sum and rounds it to kopecks: at 20%, a sum of 120 gives
    // 120 * 20 / 120 = 20.
    l.tax = std::round(l.sum * g.vat / (100 + g.vat) * 100) / 100;
    l.currency = QStringLiteral("RUB");
    l.warehouse = main;
    l.lot = lot;
    // The stock test flags are set for sales only, since a receipt takes nothing out of stock.
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

QStringList salesSplitPartners(mrl::db::Database &db, const QString &contact, int count)
{
    mrl::db::Query q(db, QStringLiteral("SELECT N_USER FROM _PARTNER WHERE CP_2 = :t ORDER BY N_USER"));
    q.bind(QStringLiteral("t"), contact);
    q.exec();
    QStringList out;
    // The size is tested first, so no row is fetched once enough codes are collected.
    while (out.size() < count && q.next())
        out << q.value(0).toString();
    if (out.size() < count)
        throw mrl::InternalError(QStringLiteral("Мало организаций с типом контакта %1 для демонстрационного отчета по поставщикам").arg(contact));
    return out;
}

} // namespace

void FillDemoSalesSplit(mrl::db::Database &db, int main, const QDate &today)
{
    QList<SalesSplitGoods> goods;
    {
        // Goods without lots of their own and not tested against stock,
        // so the other demo reports of lots stay as they are.
        mrl::db::Query q(db, QStringLiteral("SELECT a.COD_ARTIC, a.CENA_ARTIC, a.UCHET_CENA, a.NDS_ARTIC FROM SCL_ARTC a WHERE a.ID_SCLAD = :s"
                                            " AND a.CENA_ARTIC > 0 AND a.UCHET_CENA > 0 AND (a.CHECK_SAVE IS NULL OR a.CHECK_SAVE <> :yes)"
                                            " AND NOT EXISTS (SELECT 1 FROM SCL_SROK k WHERE k.ARTICUL = a.COD_ARTIC) ORDER BY a.COD_ARTIC"));
        q.bind(QStringLiteral("s"), main);
        q.bind(QStringLiteral("yes"), true);
        q.exec();
        while (q.next() && goods.size() < 4)
            goods.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()});
    }
    // Exactly four are needed because goods are indexed modulo 4 below.
    if (goods.size() < 4)
        throw mrl::InternalError(QStringLiteral("Нет товаров для демонстрационного отчета по поставщикам"));
    const QStringList buyers = salesSplitPartners(db, QStringLiteral("ПОКУПАТЕЛЬ"), 2);
    // Two suppliers of each contact type, and a code that is no organisation.
    QStringList suppliers = salesSplitPartners(db, QStringLiteral("ПОСТАВЩИК"), 2);
    // The list now has five entries, and index 4 is the code without an organisation.
    suppliers << salesSplitPartners(db, QStringLiteral("ДИЛЕР"), 2) << QStringLiteral("БЕЗТИПА");
    QStringList lots;
    const QString stamp = today.addDays(-25).toString(QStringLiteral("ddMMyy"));
    // Even indexes give "ddMMyy=CODE+1", odd ones "CODE+2"; the trailing number is the index plus
    // one.
    for (int i = 0; i < int(suppliers.size()); ++i) {
        // Half of the codes with a prefix before "=".
        const QString lot = (i % 2 == 0 ? stamp + QLatin1Char('=') : QString()) + suppliers[i] + QStringLiteral("+%1").arg(i + 1);
        lots << lot;
        // Receipts fall on days -25 to -21, ahead of the first sale on day -18. The fifth code has
        // no partner to receive from, so its document names the first buyer while the lot still
        // names the code.
        SaveDemoDocument(db, KindIncoming, today.addDays(-25 + i), i < 4 ? suppliers[i] : buyers[0],
                         {salesSplitLine(1, goods[i % 4], 20, KindIncoming, main, lot)});
    }
    // Each sale mixes the lots of two or three suppliers.
    const struct {
        int day;
        // Indexes into lots, 0 to 4.
        QList<int> lots;
    } sales[] = {{-18, {0, 2}}, {-15, {1, 3, 4}}, {-12, {0, 1}}, {-9, {2, 3}}, {-6, {0, 3, 4}}, {-4, {4}}};
    int n = 0;
    for (const auto &s : sales) {
        QList<TStagingLine> lines;
        // Quantities cycle through 1 to 3. Lot 4 is sold most, 3 + 3 + 1 = 7 pieces, well within
        // the 20 received.
        for (int l : s.lots)
            lines << salesSplitLine(int(lines.size()) + 1, goods[l % 4], 1 + (n + l) % 3, KindOutgoing, main, lots[l]);
        // Sales alternate between the two buyers.
        SaveDemoDocument(db, KindOutgoing, today.addDays(s.day), buyers[n % 2], lines);
        ++n;
    }
}

} // namespace srv
