/*
 * Collects the movement lines lacking a rouble or currency sum into a vector, then updates them
 * one by one, so the query is read to its end before its table changes. The two sums are decided
 * separately: a line may get one or both.
 */
#include "server/documents/DemoAccountingSums.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace srv {

namespace {

struct DemoUnvaluedLine {
    qint64 recno = 0;
    QVariant rub, cur; // null: the line keeps what it has
};

// std::round takes halves away from zero, so negative quantities round as a mirror of positive
// ones; 0.999 becomes 1.00.
double demoKopecks(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

void FillDemoAccountingSums(mrl::db::Database &db)
{
    mrl::db::Query q(db, QStringLiteral(
                             "SELECT m.RECNO, m.KOLC_PREDM, m.SUM_UCHET, m.SUM_UCVAL, a.UCHET_CENA, a.UCHET_VALT, a.COD_VALT"
                             " FROM SCL_MOVE m JOIN SCL_ARTC a ON a.COD_ARTIC = m.NAME_PREDM AND a.ID_SCLAD = m.ID_SCLAD"
                             " WHERE m.TYPDOCM_PR IN (:in, :out) AND COALESCE(m.KOLC_PREDM, 0) <> 0"
                             " AND (COALESCE(m.SUM_UCHET, 0) = 0 OR COALESCE(m.SUM_UCVAL, 0) = 0)"));
    q.bind(QStringLiteral("in"), QStringLiteral("П"));
    q.bind(QStringLiteral("out"), QStringLiteral("Р"));
    q.exec();
    std::vector<DemoUnvaluedLine> lines;
    while (q.next()) {
        const double qty = q.value(1).toDouble();
        DemoUnvaluedLine l;
        l.recno = q.value(0).toLongLong();
        // NULL reads as 0 here, so an empty and a zero sum count alike. Quantity 3 at price 10.25
        // gives 30.75.
        if (q.value(2).toDouble() == 0 && q.value(4).toDouble() > 0)
            l.rub = demoKopecks(qty * q.value(4).toDouble());
        // A currency sum also needs a currency code; one of blanks counts as none.
        if (q.value(3).toDouble() == 0 && !q.value(6).toString().trimmed().isEmpty() && q.value(5).toDouble() > 0)
            l.cur = demoKopecks(qty * q.value(5).toDouble());
        // Keeps the SET list below from being empty.
        if (!l.rub.isNull() || !l.cur.isNull())
            lines.push_back(l);
    }
    for (const DemoUnvaluedLine &l : lines) {
        QStringList sets;
        mrl::db::Params p{{"n", l.recno}};
        if (!l.rub.isNull()) {
            sets << QStringLiteral("SUM_UCHET = :r");
            p.insert(QStringLiteral("r"), l.rub);
        }
        if (!l.cur.isNull()) {
            sets << QStringLiteral("SUM_UCVAL = :c");
            p.insert(QStringLiteral("c"), l.cur);
        }
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET %1 WHERE RECNO = :n").arg(sets.join(QStringLiteral(", "))), p);
    }
}

} // namespace srv
