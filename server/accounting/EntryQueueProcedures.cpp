#include "server/accounting/EntryQueueProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace srv {

namespace {

QList<qint64> entryQueueRecNos(const QString &text)
{
    QList<qint64> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (!ok || n <= 0)
            throw mrl::Error(QStringLiteral("Неверный номер операции «%1» в списке передаваемых операций").arg(part));
        out.append(n);
    }
    // The lock order of the queue's rows.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Rows removed by one statement: few statements for a large export, few
// parameters for either engine.
constexpr int EntryQueueBatch = 1000;

QString entryQueueMarks(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral(":r%1").arg(i);
    return marks.join(QLatin1Char(','));
}

// Runs Sql, a statement over STD_BMP1 with "%1" for a list of RecNo
// parameters, for each batch of RecNos; Done gets the statement run and the
// batch's size.
template <typename Done>
void entryQueueEachBatch(mrl::db::Database db, const QList<qint64> &recNos, const QString &sql, Done done)
{
    mrl::db::Query q(db);
    for (qsizetype from = 0; from < recNos.size(); from += EntryQueueBatch) {
        const qsizetype n = std::min<qsizetype>(EntryQueueBatch, recNos.size() - from);
        if (from == 0 || n != EntryQueueBatch)
            q.prepareForTransaction(sql.arg(entryQueueMarks(int(n))));
        for (qsizetype i = 0; i < n; ++i)
            q.bind(QStringLiteral("r%1").arg(i), recNos[from + i]);
        q.exec();
        done(q, n);
    }
}

// Whether the queue holds exactly the listed entries (distinct numbers,
// ascending).
bool entryQueueIsTheList(mrl::db::Database db, const QList<qint64> &recNos)
{
    mrl::db::Query span(db, QStringLiteral("SELECT COUNT(*), MIN(RecNo), MAX(RecNo) FROM STD_BMP1"));
    span.exec();
    if (!span.next() || span.value(0).toLongLong() != recNos.size())
        return false;
    // A list without gaps: as many rows between its ends as it has numbers.
    if (recNos.last() - recNos.first() + 1 == recNos.size())
        return span.value(1).toLongLong() == recNos.first() && span.value(2).toLongLong() == recNos.last();
    qint64 listed = 0;
    entryQueueEachBatch(db, recNos, QStringLiteral("SELECT COUNT(*) FROM STD_BMP1 WHERE RecNo IN (%1)"),
                        [&](mrl::db::Query &q, qsizetype) { listed += q.next() ? q.value(0).toLongLong() : 0; });
    return listed == recNos.size();
}

mrl::db::ProcResult entryQueueRemove(mrl::db::ProcContext &ctx)
{
    const QList<qint64> recNos = entryQueueRecNos(ctx.param(QStringLiteral("RECNOS")).toString());
    mrl::db::Database db = ctx.db();
    // An export that takes the whole queue empties it in one go where no
    // one can add an entry meanwhile.
    const QString emptyAll = db.dialect().emptyTableHeldAlone(QStringLiteral("STD_BMP1"));
    if (!recNos.isEmpty() && !emptyAll.isEmpty() && entryQueueIsTheList(db, recNos)) {
        db.exec(emptyAll);
    } else {
        // The numbers are distinct: fewer rows gone means one of them was
        // gone already, and the whole removal is given up.
        entryQueueEachBatch(db, recNos, QStringLiteral("DELETE FROM STD_BMP1 WHERE RecNo IN (%1)"),
                            [](mrl::db::Query &q, qsizetype n) {
                                if (q.numRowsAffected() != n)
                                    throw mrl::Error(QStringLiteral(
                                        "Операция из списка уже передана в бухгалтерию или удалена другим пользователем"));
                            });
    }
    mrl::db::ProcResult result;
    result.setOutput(QStringLiteral("REMOVED"), int(recNos.size()));
    return result;
}

} // namespace

void RegisterEntryQueueProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("MRL_BMP_REMOVE"), &entryQueueRemove);
}

} // namespace srv
