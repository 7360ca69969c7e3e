/*
 * Prepares up to six goods of the lowest-numbered warehouse so that lots, special prices and stock
 * checks have something to work on. The position of an article in the code order decides what it
 * receives: the first two get lots, the next two a buyer's price, the fifth a contract price, and
 * each of them the CHECK_SAVE flag. The goods must be in place beforehand; without a partner or
 * contract the prices that need one are left out.
 */
#include "server/documents/DemoDocumentGoods.h"

#include "platform/db/Query.h"

#include <QDate>

#include <cmath>

namespace srv {

void FillDemoDocumentGoods(mrl::db::Database &db)
{
    // The first goods of the first warehouse, by code.
    mrl::db::Query goods(db, QStringLiteral("SELECT COD_ARTIC, ID_SCLAD, CENA_ARTIC, KON_KOLCH FROM SCL_ARTC WHERE ID_SCLAD ="
                                            " (SELECT MIN(ID_SCLAD) FROM SCL_ARTC) ORDER BY COD_ARTIC"));
    goods.exec();
    struct Goods {
        QString code;
        int warehouse;
        double price, stock;
    };
    // Kept in code order, since the loop below picks its cases by index; a shorter list simply
    // drops the later cases.
    QList<Goods> list;
    while (goods.next() && list.size() < 6)
        list << Goods{goods.value(0).toString(), goods.value(1).toInt(), goods.value(2).toDouble(), goods.value(3).toDouble()};
    if (list.isEmpty())
        return;
    // The IS NULL test is needed because a comparison with NULL is not true in SQL, so partners
    // without the flag would be lost. When nobody matches, MIN yields NULL and the name becomes
    // empty, which switches off both price inserts.
    const QString buyer = db.scalar(QStringLiteral("SELECT MIN(N_USER) FROM _PARTNER WHERE MY_ORGANIZ IS NULL OR MY_ORGANIZ <> :own"),
                                    {{"own", QStringLiteral("Я")}})
                              .toString();
    const QString contract = db.scalar(QStringLiteral("SELECT MIN(SIGNIFIC) FROM _KONTRCT")).toString();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < list.size(); ++i) {
        const Goods &g = list[i];
        db.exec(QStringLiteral("UPDATE SCL_ARTC SET CHECK_SAVE = :yes WHERE COD_ARTIC = :a AND ID_SCLAD = :w"),
                {{"yes", true}, {"a", g.code}, {"w", g.warehouse}});
        if (i < 2) {
            // Two lots sharing the goods' opening stock.
            const double first = std::floor(g.stock / 2);
            // The second lot takes the remainder, so the two always add up to the stock: 7 gives 3
            // and 4, and 7.5 gives 3 and 4.5. The lots expire in 6 and 12 months.
            const struct {
                const char *lot;
                int months;
                double rest;
            } lots[] = {{"П-%1-1", 6, first}, {"П-%1-2", 12, g.stock - first}};
            for (const auto &l : lots)
                db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD)"
                                       " VALUES (:a, :w, :p, :s, :o, :o)"),
                        {{"a", g.code},
                         {"w", g.warehouse},
                         {"p", QString::fromUtf8(l.lot).arg(i + 1)},
                         {"s", today.addMonths(l.months).startOfDay()},
                         {"o", l.rest}});
        }
        // The third and fourth goods get a price 7 percent below the list one, rounded to kopecks:
        // 250 becomes 232.50.
        if (!buyer.isEmpty() && (i == 2 || i == 3))
            db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, RUB_PRICE, VALT_PRICE,"
                                   " DATE_PRICE) VALUES (:a, :w, :k, :u, '', :r, 0, :d)"),
                    {{"a", g.code}, {"w", g.warehouse}, {"k", QStringLiteral("Цена покупателя")}, {"u", buyer},
                     {"r", std::round(g.price * 0.93 * 100) / 100}, {"d", today.startOfDay()}});
        // The fifth article's price is tied to a contract as well as the buyer and is 12 percent
        // below the list one: 250 becomes 220.
        if (!buyer.isEmpty() && !contract.isEmpty() && i == 4)
            db.exec(QStringLiteral("INSERT INTO SCL_PRIC (COD_ARTIC, ID_SCLAD, NAME_PRICE, N_USER, CONTRACT, RUB_PRICE, VALT_PRICE,"
                                   " DATE_PRICE) VALUES (:a, :w, :k, :u, :c, :r, 0, :d)"),
                    {{"a", g.code}, {"w", g.warehouse}, {"k", QStringLiteral("Цена по договору")}, {"u", buyer},
                     {"c", contract}, {"r", std::round(g.price * 0.88 * 100) / 100}, {"d", today.startOfDay()}});
    }
}

} // namespace srv
