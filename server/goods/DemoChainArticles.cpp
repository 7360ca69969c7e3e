/*
 * Writes twenty SCL_EXT_ARTIC rows modelled on the first goods of the main warehouse by code, and
 * links the first two back to those goods. Names and prices are derived from our own goods, while
 * codes, packing and shelf notes are computed from the row number, so a rebuild from the same
 * goods gives the same list.
 */
#include "server/goods/DemoChainArticles.h"

#include "server/DemoRows.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <cmath>

namespace srv {

void FillDemoChainArticles(mrl::db::Database &db, int mainWarehouse)
{
    struct Goods {
        QString code, name;
        double price = 0;
    };
    QList<Goods> goods;
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT COD_ARTIC, NAME_ARTIC, CENA_ARTIC FROM SCL_ARTC WHERE ID_SCLAD = :s ORDER BY COD_ARTIC ") +
               db.dialect().limit(20),
           {{QStringLiteral("s"), mainWarehouse}});
    while (q.next())
        goods.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toDouble()});
    const QDateTime created = QDateTime(QDate::currentDate().addDays(-7), QTime(10, 0));
    for (int i = 0; i < 20; ++i) {
        // With fewer than twenty goods the rest are made up with an empty code, which also keeps
        // them from being linked below.
        const Goods g = i < goods.size() ? goods.at(i) : Goods{QString(), QStringLiteral("Товар сети %1").arg(i + 1), 100.0 + i};
        const QString article = QStringLiteral("ПМ-%1").arg(1001 + i);
        // The price is ours plus 10%, rounded to kopecks: 100.00 gives 11000 / 100 = 110.00.
        // EXT_CODE is 46 and eleven digits, thirteen in all; the first row gets 4611000007919.
        const QVariant id = InsertDemoRow(
            db, QStringLiteral("SCL_EXT_ARTIC"),
            {{"EXT_ART", article},
             {"EXT_NAME", g.name.toUpper()},
             {"N_USER", QStringLiteral("ПРОДМАРК")},
             {"EXT_PRICE", std::round(g.price * 110) / 100},
             {"EXT_FAS", double(i % 4 == 0 ? 12 : i % 4 == 1 ? 6 : 1)},
             {"EXT_CODE", QStringLiteral("46%1").arg(11000000000LL + 7919LL * (i + 1))},
             {"EXT_ADD1", i % 3 == 0 ? QVariant(QStringLiteral("полка %1").arg(i / 3 + 1)) : QVariant()},
             {"DT_CREATE", created},
             {"DT_EDIT", created},
             {"US_CREATE", QStringLiteral("demo")},
             {"US_EDIT", QStringLiteral("demo")}},
            QStringLiteral("ID_EXT"));
        // The link needs the id returned by the insert above and a real article code.
        if (i < 2 && !g.code.isEmpty())
            InsertDemoRow(db, QStringLiteral("SCL_EXTART2ARTIC"),
                          {{"COD_ARTIC", g.code}, {"ID_SCLAD", mainWarehouse}, {"ID_EXT", id}});
    }
}

} // namespace srv
