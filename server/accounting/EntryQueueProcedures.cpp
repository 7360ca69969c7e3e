#include "server/accounting/EntryQueueProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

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

mrl::db::ProcResult entryQueueRemove(mrl::db::ProcContext &ctx)
{
    const QList<qint64> recNos = entryQueueRecNos(ctx.param(QStringLiteral("RECNOS")).toString());
    mrl::db::Query del(ctx.db());
    for (qsizetype from = 0; from < recNos.size(); from += EntryQueueBatch) {
        const qsizetype n = std::min<qsizetype>(EntryQueueBatch, recNos.size() - from);
        if (from == 0 || n != EntryQueueBatch)
            del.prepareForTransaction(QStringLiteral("DELETE FROM STD_BMP1 WHERE RecNo IN (%1)").arg(entryQueueMarks(int(n)))
                                      + ctx.db().dialect().returning(QStringLiteral("RecNo")));
        for (qsizetype i = 0; i < n; ++i)
            del.bind(QStringLiteral("r%1").arg(i), recNos[from + i]);
        del.exec();
        QSet<qint64> removed;
        while (del.next())
            removed.insert(del.value(0).toLongLong());
        if (removed.size() == n)
            continue;
        for (qsizetype i = 0; i < n; ++i)
            if (!removed.contains(recNos[from + i]))
                throw mrl::Error(QStringLiteral("Операция %1 уже передана в бухгалтерию или удалена другим пользователем")
                                     .arg(recNos[from + i]));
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
