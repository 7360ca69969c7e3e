#include "server/period/PeriodMark.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace srv {

using mrl::db::Database;

namespace {

void periodMarkWrite(Database db, const QList<int> &warehouses, const QVariant &who)
{
    mrl::db::Query q(db, QStringLiteral("UPDATE SCLAD_R SET PERIOD_RUN = :w WHERE ID_SCLAD = :s"));
    for (int w : warehouses) {
        q.bindAll({{"w", who}, {"s", w}});
        q.exec();
    }
}

QList<int> periodMarkOrder(QList<int> warehouses)
{
    // The lock order of the warehouse rows.
    std::sort(warehouses.begin(), warehouses.end());
    warehouses.erase(std::unique(warehouses.begin(), warehouses.end()), warehouses.end());
    return warehouses;
}

} // namespace

void SetPeriodMark(Database db, const QList<int> &warehouses, const QString &who)
{
    if (db.inTransaction())
        throw mrl::InternalError(QStringLiteral("Отметка перехода на новый период ставится вне транзакции"));
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    periodMarkWrite(db, periodMarkOrder(warehouses), who.left(100));
    tx.commit();
}

void LiftPeriodMark(Database db, const QList<int> &warehouses)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    periodMarkWrite(db, periodMarkOrder(warehouses), QVariant(QMetaType(QMetaType::QString)));
    tx.commit();
}

QString PeriodMarkOf(Database db, int warehouse)
{
    return db.scalar(QStringLiteral("SELECT PERIOD_RUN FROM SCLAD_R WHERE ID_SCLAD = :s"), {{"s", warehouse}}).toString();
}

void CheckPeriodMark(Database db, const QList<int> &warehouses)
{
    mrl::db::Query q(db, QStringLiteral("SELECT NAME_SCLAD, PERIOD_RUN FROM SCLAD_R WHERE ID_SCLAD = :s")
                             + db.dialect().forShare());
    for (int w : periodMarkOrder(warehouses)) {
        q.bind("s", w);
        q.exec();
        if (q.next() && !q.value(1).toString().isEmpty())
            throw mrl::Error(QString::fromUtf8(PeriodMarkRefusalText).arg(q.value(0).toString().trimmed(), q.value(1).toString()));
        q.finish();
    }
}

} // namespace srv
