#include "server/goods/DemoLots.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QChar>
#include <QDate>

namespace srv {

void FillDemoLots(mrl::db::Database &db)
{
    mrl::db::Query q(db);
    q.exec(QStringLiteral("SELECT ARTICUL, ID_SCLAD, PARTIA, OSTATOK, N1, N3, N10 FROM SCL_SROK WHERE OSTATOK >= 2"
                          " ORDER BY ID_SCLAD, ARTICUL, PARTIA"));
    if (!q.next())
        return;
    const QString article = q.value(0).toString();
    const int warehouse = q.value(1).toInt();
    const QString lot = q.value(2).toString();
    const QVariant n1 = q.value(4), n3 = q.value(5), n10 = q.value(6);
    q.finish();
    // One unit of the lot's opening balance came earlier, from an older
    // delivery, and is out of date now; the added lots open with their stock.
    db.exec(QStringLiteral("UPDATE SCL_SROK SET OSTATOK = OSTATOK - 1, OSTATOK_NEWPERIOD = OSTATOK_NEWPERIOD - 1"
                           " WHERE ARTICUL = :a AND ID_SCLAD = :w AND PARTIA = :p"),
            {{"a", article}, {"w", warehouse}, {"p", lot}});
    const QDate today = QDate::currentDate();
    const struct {
        const char *lot;
        QDate expiry;
        double stock;
        const char *note;
        const char *origin;
    } added[] = {
        {"СТАР-1", today.addMonths(-2), 1, "Просрочено, к списанию", "Склад поставщика"},
        {"ПУСТ-1", today.addMonths(8), 0, "Продано полностью", "Ярмарка"},
    };
    for (const auto &l : added)
        db.exec(QStringLiteral("INSERT INTO SCL_SROK (ARTICUL, ID_SCLAD, PARTIA, SROK, OSTATOK, OSTATOK_NEWPERIOD, N1, N3, N10,"
                               " PPRIM, S50P) VALUES (:a, :w, :p, :s, :o, :o, :n1, :n3, :n10, :note, :s50)"),
                {{"a", article}, {"w", warehouse}, {"p", QString::fromUtf8(l.lot)}, {"s", l.expiry.startOfDay()},
                 {"o", l.stock}, {"n1", n1}, {"n3", n3}, {"n10", n10},
                 {"note", QString::fromUtf8(l.note) + QChar(0xA0) + QStringLiteral("10130010/010126/0000001")},
                 {"s50", QString::fromUtf8(l.origin)}});
    db.exec(QStringLiteral("UPDATE SCL_SROK SET S50P = :s WHERE S50P IS NULL AND ID_SCLAD = :w"),
            {{"s", QStringLiteral("Склад поставщика")}, {"w", warehouse}});
}

} // namespace srv
