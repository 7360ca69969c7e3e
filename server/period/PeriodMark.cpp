/*
 * Writes, clears and reads the PERIOD_RUN text of the SCLAD_R rows, and keeps the PERIOD_CLOSE
 * notes about closings into another database. A run sets its mark first and ends by lifting it,
 * alone or together with the new closing date. The functions that take lists of warehouses visit
 * the rows in one ascending order, so two transactions that need several of the same rows queue up
 * instead of deadlocking.
 */
#include "server/period/PeriodMark.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QDateTime>

#include <algorithm>

namespace srv {

using mrl::db::Database;

namespace {

// A null Who clears the mark. The statement is prepared once and bound anew for each warehouse; a
// number without a row changes nothing.
void periodMarkWrite(Database db, const QList<int> &warehouses, const QVariant &who)
{
    mrl::db::Query q(db, QStringLiteral("UPDATE SCLAD_R SET PERIOD_RUN = :w WHERE ID_SCLAD = :s"));
    for (int w : warehouses) {
        q.bindAll({{"w", who}, {"s", w}});
        q.exec();
    }
}

// Sorting comes first because unique drops only neighbouring duplicates: {3, 1, 3} becomes {1, 3}.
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
    // The text is cut to 100 characters here and in both PERIOD_CLOSE functions, so a long mark
    // read back from the row still finds its note.
    periodMarkWrite(db, periodMarkOrder(warehouses), who.left(100));
    tx.commit();
}

void LiftPeriodMark(Database db, const QList<int> &warehouses)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A typed null stores SQL NULL, not an empty text.
    periodMarkWrite(db, periodMarkOrder(warehouses), QVariant(QMetaType(QMetaType::QString)));
    tx.commit();
}

void ClosePeriodAndLiftMark(Database db, const QList<int> &closed, const QDate &date, const QList<int> &marked)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // A NULL or earlier D_1 takes the date, a later one stays. Both columns change in one UPDATE,
    // so a warehouse in both lists is touched once.
    mrl::db::Query q(db, QStringLiteral("UPDATE SCLAD_R SET D_1 = CASE WHEN :c = 1 AND (D_1 IS NULL OR D_1 < :d) THEN :d"
                                        " ELSE D_1 END, PERIOD_RUN = CASE WHEN :m = 1 THEN NULL ELSE PERIOD_RUN END"
                                        " WHERE ID_SCLAD = :s"));
    // One pass in the lock order of the warehouse rows.
    for (int w : periodMarkOrder(closed + marked)) {
        // With closed {1, 2} and marked {2, 3}, row 1 gets only the date, row 2 both changes, and
        // row 3 only loses its mark.
        q.bindAll({{"c", closed.contains(w) ? 1 : 0}, {"d", date}, {"m", marked.contains(w) ? 1 : 0}, {"s", w}});
        q.exec();
    }
    tx.commit();
}

void RecordPeriodClose(Database target, const QString &base, int warehouse, const QString &mark, const QDate &date,
                       int receiver)
{
    target.exec(QStringLiteral("INSERT INTO PERIOD_CLOSE (SOURCE_BASE, SOURCE_SCLAD, RUN_MARK, CLOSE_DATE, ID_SCLAD,"
                               " CLOSED_AT) VALUES (:b, :s, :m, :d, :w, :at)"),
                {{"b", base.left(128)}, {"s", warehouse}, {"m", mark.left(100)}, {"d", date}, {"w", receiver},
                 {"at", QDateTime::currentDateTime()}});
}

TPeriodCloseRecord RecordedPeriodClose(Database target, const QString &base, int warehouse, const QString &mark)
{
    TPeriodCloseRecord r;
    // An empty mark identifies no run, so the receiver stays -1.
    if (mark.isEmpty())
        return r;
    mrl::db::Query q(target, QStringLiteral("SELECT ID_SCLAD, CLOSE_DATE FROM PERIOD_CLOSE WHERE SOURCE_BASE = :b"
                                            " AND SOURCE_SCLAD = :s AND RUN_MARK = :m"));
    q.bindAll({{"b", base.left(128)}, {"s", warehouse}, {"m", mark.left(100)}});
    q.exec();
    if (q.next()) {
        // A note with a NULL receiver gives 0, which still differs from the -1 of no note.
        r.receiver = q.value(0).isNull() ? 0 : q.value(0).toInt();
        r.date = q.value(1).toDate();
    }
    return r;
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
        // A warehouse without a row passes, as does a NULL or empty mark.
        if (q.next() && !q.value(1).toString().isEmpty())
            throw mrl::Error(QString::fromUtf8(PeriodMarkRefusalText).arg(q.value(0).toString().trimmed(), q.value(1).toString()));
        q.finish();
    }
}

} // namespace srv
