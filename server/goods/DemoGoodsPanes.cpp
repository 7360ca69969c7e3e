/*
 * Works in two passes, first over the lots and then over the goods. Each pass reads its rows into
 * a list and lets the query go out of scope before it writes. In the second pass this also keeps
 * the new SCL_PRIC rows from affecting the query that looks for articles without such rows.
 */
#include "server/goods/DemoGoodsPanes.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QChar>
#include <QVariantList>

namespace srv {

void FillDemoGoodsPanes(mrl::db::Database &db)
{
    struct Lot {
        QString article, lot;
        int warehouse;
        double price;
    };
    QList<Lot> lots;
    {
        mrl::db::Query q(db);
        q.exec(QStringLiteral("SELECT s.ARTICUL, s.PARTIA, s.ID_SCLAD, a.CENA_ARTIC FROM SCL_SROK s JOIN SCL_ARTC a"
                              " ON a.COD_ARTIC = s.ARTICUL AND a.ID_SCLAD = s.ID_SCLAD ORDER BY s.ARTICUL, s.PARTIA"));
        while (q.next())
            lots.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble()});
    }
    // Counts the lots from 1; odd ones get a customs number that ends in the counter padded to
    // seven digits, 0000001 for the first and 0000003 for the third. A no-break space (0xA0) parts
    // it from the note, which has ordinary spaces of its own.
    int n = 0;
    for (const Lot &l : lots) {
        ++n;
        // Every other lot came with a customs declaration after its note.
        const QString note = QStringLiteral("Поставка %1").arg(l.lot) +
                             (n % 2 ? QChar(0xA0) + QStringLiteral("10130010/150326/%1").arg(n, 7, 10, QLatin1Char('0'))
                                    : QString());
        // The three prices are shares of the article's price: 100 gives N1 78, N3 80 and N10 108.
        db.exec(QStringLiteral("UPDATE SCL_SROK SET N1 = :n1, N3 = :n3, N10 = :n10, PPRIM = :note"
                               " WHERE ARTICUL = :a AND ID_SCLAD = :w AND PARTIA = :p"),
                {{"n1", l.price * 0.78}, {"n3", l.price * 0.8}, {"n10", l.price * 1.08}, {"note", note},
                 {"a", l.article}, {"w", l.warehouse}, {"p", l.lot}});
    }
    struct Row {
        QString article, warehouseName;
        int warehouse;
        double price;
    };
    QList<Row> rows;
    {
        mrl::db::Query q(db);
        // Articles with extra prices of their own keep just those.
        q.exec(QStringLiteral("SELECT a.COD_ARTIC, r.NAME_SCLAD, a.ID_SCLAD, a.CENA_ARTIC FROM SCL_ARTC a"
                              " JOIN SCLAD_R r ON r.ID_SCLAD = a.ID_SCLAD WHERE NOT EXISTS (SELECT 1 FROM SCL_PRIC p"
                              " WHERE p.COD_ARTIC = a.COD_ARTIC) ORDER BY a.ID_SCLAD, a.COD_ARTIC"));
        // Takes at most six goods from each warehouse; the count is compared before it grows, so
        // values 0 to 5 pass. The sort by article code decides which six.
        QHash<int, int> perWarehouse;
        while (q.next())
            if (perWarehouse[q.value(2).toInt()]++ < 6)
                rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toDouble()});
    }
    // The price is 95% of the article's, rounded to kopecks: 80.00 gives 7600 / 100 = 76.00. The
    // warehouse name is cut to 29 characters so that with the "!" the price name stays within 30.
    for (const Row &r : rows)
        db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, COEF_PRICE,"
                               " RUB_PRICE, VALT_PRICE) VALUES (:a, :w, :k, '', '', 0.95, :r, 0)"),
                {{"a", r.article}, {"w", r.warehouse}, {"k", QStringLiteral("!") + r.warehouseName.left(29)},
                 {"r", qRound(r.price * 95) / 100.0}});
}

} // namespace srv
