#include "server/accounting/EntryQueueProcedures.h"

#include "server/ProcedureRegistry.h"

#include "platform/base/Errors.h"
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
constexpr int EntryQueueBatch = 500;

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
    mrl::db::Query find(ctx.db()), del(ctx.db());
    for (qsizetype from = 0; from < recNos.size(); from += EntryQueueBatch) {
        const qsizetype n = std::min<qsizetype>(EntryQueueBatch, recNos.size() - from);
        if (from == 0 || n != EntryQueueBatch) {
            const QString marks = entryQueueMarks(int(n));
            find.prepareForTransaction(QStringLiteral("SELECT RecNo FROM STD_BMP1 WHERE RecNo IN (%1)").arg(marks));
            del.prepareForTransaction(QStringLiteral("DELETE FROM STD_BMP1 WHERE RecNo IN (%1)").arg(marks));
        }
        for (qsizetype i = 0; i < n; ++i) {
            find.bind(QStringLiteral("r%1").arg(i), recNos[from + i]);
            del.bind(QStringLiteral("r%1").arg(i), recNos[from + i]);
        }
        find.exec();
        QSet<qint64> present;
        while (find.next())
            present.insert(find.value(0).toLongLong());
        for (qsizetype i = 0; i < n; ++i)
            if (!present.contains(recNos[from + i]))
                throw mrl::Error(QStringLiteral("Операция %1 уже передана в бухгалтерию или удалена другим пользователем")
                                     .arg(recNos[from + i]));
        del.exec();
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
