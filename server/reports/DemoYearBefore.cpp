/*
 * Reads what buyers took from the main warehouse during the last 30 days and replays about half of
 * it one year earlier. Three buyers are used, plus a fourth who has no movements in those 30 days.
 * For each of them a receipt is saved first and then a sale of the same goods in the same
 * quantities, so every pair nets to zero in stock. All lookups and their checks come before the
 * first save, so too little data throws without writing a document.
 */
#include "server/reports/DemoYearBefore.h"

#include "server/documents/DemoSavedDocuments.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"

#include <QMap>

#include <cmath>

namespace srv {

namespace {

struct YearBeforeSale {
    QString article;
    double quantity = 0, price = 0, cost = 0, vat = 0;
};

// Both documents of a pair are built from the same sale record; only the price basis and the stock
// test flags depend on the kind.
TStagingLine yearBeforeLine(int number, const YearBeforeSale &s, const QString &kind, int main)
{
    TStagingLine l;
    l.number = number;
    l.article = s.article;
    l.kind = kind;
    l.quantity = l.requested = s.quantity;
    l.price = kind == KindIncoming ? s.cost : s.price;
    l.sum = l.price * s.quantity;
    // VAT contained in the sum, to the kopeck: 240 at 20% gives 240 * 20 / 120 = 40.
    l.tax = std::round(l.sum * s.vat / (100 + s.vat) * 100) / 100;
    l.currency = QStringLiteral("RUB");
    l.warehouse = main;
    l.testFact = l.testFree = kind != KindIncoming;
    return l;
}

} // namespace

void FillDemoYearBefore(mrl::db::Database &db, int main, const QDate &today)
{
    // What the last month's buyers bought of goods without lots.
    QMap<QString, QList<YearBeforeSale>> bought;
    {
        // The card's prices are wrapped in MIN only because the query groups by buyer and article;
        // the join is on article and warehouse.
        mrl::db::Query q(db, QStringLiteral(
            "SELECT m.ORG_PREDM, m.NAME_PREDM, SUM(m.KOLC_PREDM), MIN(a.CENA_ARTIC), MIN(a.UCHET_CENA), MIN(a.NDS_ARTIC)"
            " FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
            " WHERE m.TYPDOCM_PR = :k AND m.ID_SCLAD = :s AND m.DATE_PREDM >= :f AND a.CENA_ARTIC > 0 AND a.UCHET_CENA > 0"
            " AND (a.CHECK_SAVE IS NULL OR a.CHECK_SAVE <> :yes)"
            " AND NOT EXISTS (SELECT 1 FROM SCL_SROK k WHERE k.ARTICUL = a.COD_ARTIC)"
            " GROUP BY m.ORG_PREDM, m.NAME_PREDM ORDER BY m.ORG_PREDM, m.NAME_PREDM"));
        q.bind(QStringLiteral("k"), KindOutgoing);
        q.bind(QStringLiteral("s"), main);
        // Starts at midnight, so the whole of the thirtieth day back is counted.
        q.bind(QStringLiteral("f"), today.addDays(-30).startOfDay());
        q.bind(QStringLiteral("yes"), true);
        q.exec();
        while (q.next()) {
            QList<YearBeforeSale> &goods = bought[q.value(0).toString()];
            // Keeps the first two articles of a buyer by code. Half the quantity is rounded up, so
            // 5 becomes 3 and 1 stays 1, never 0.
            if (goods.size() < 2)
                goods.append({q.value(1).toString(), std::ceil(q.value(2).toDouble() / 2), q.value(3).toDouble(),
                              q.value(4).toDouble(), q.value(5).toDouble()});
        }
    }
    if (bought.size() < 3)
        throw mrl::InternalError(QStringLiteral("Мало покупателей для демонстрационного сравнения с прошлым годом"));
    const QString supplier =
        db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE CP_2 = :t"), {{"t", QStringLiteral("ПОСТАВЩИК")}})
            .toString();
    // A buyer with no purchase in the last month bought a year ago only.
    const QString former = db.scalar(QStringLiteral("SELECT MIN(p.N_USER) FROM _PARTNER p WHERE p.CP_2 = :t AND NOT EXISTS"
                                                    " (SELECT 1 FROM SCL_MOVE m WHERE m.ORG_PREDM = p.N_USER AND m.DATE_PREDM >= :f)"),
                                     {{"t", QStringLiteral("ПОКУПАТЕЛЬ")}, {"f", today.addDays(-30).startOfDay()}})
                               .toString();
    // MIN over no rows returns NULL, which reads as an empty string and is caught here.
    if (supplier.isEmpty() || former.isEmpty())
        throw mrl::InternalError(QStringLiteral("Нет поставщика или покупателя для демонстрационного сравнения с прошлым годом"));
    QList<QPair<QString, QList<YearBeforeSale>>> sales;
    // QMap iterates in key order, so the three lowest buyer codes are taken on every run over the
    // same data.
    for (auto it = bought.cbegin(); it != bought.cend() && sales.size() < 3; ++it)
        sales.append({it.key(), it.value()});
    // The former buyer gets a single piece of the first buyer's first article. The size check
    // above guarantees that this entry exists.
    YearBeforeSale once = sales.first().second.first();
    once.quantity = 1;
    sales.append({former, {once}});
    // From 29 February addYears steps back to 28 February.
    const QDate yearAgo = today.addYears(-1);
    int n = 0;
    for (const auto &[org, goods] : sales) {
        QList<TStagingLine> in, out;
        for (const YearBeforeSale &g : goods) {
            in << yearBeforeLine(int(in.size()) + 1, g, KindIncoming, main);
            out << yearBeforeLine(int(out.size()) + 1, g, KindOutgoing, main);
        }
        // Receipts run from day -20 to -17 and sales from -12 to -3 around the date a year ago, so
        // even the last receipt precedes the first sale.
        SaveDemoDocument(db, KindIncoming, yearAgo.addDays(-20 + n), supplier, in);
        SaveDemoDocument(db, KindOutgoing, yearAgo.addDays(-12 + 3 * n), org, out);
        ++n;
    }
}

} // namespace srv
