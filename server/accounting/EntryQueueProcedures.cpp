#include "server/accounting/EntryQueueProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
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

mrl::db::ProcResult entryQueueRemove(mrl::db::ProcContext &ctx)
{
    const QList<qint64> recNos = entryQueueRecNos(ctx.param(QStringLiteral("RECNOS")).toString());
    mrl::db::Query del(ctx.db());
    del.prepareForTransaction(QStringLiteral("DELETE FROM STD_BMP1 WHERE RecNo = :r"));
    for (qint64 r : recNos) {
        del.bind(QStringLiteral("r"), r);
        del.exec();
        if (del.numRowsAffected() != 1)
            throw mrl::Error(QStringLiteral("Операция %1 уже передана в бухгалтерию или удалена другим пользователем").arg(r));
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
