#include "server/crm/AttachRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

void WriteAttachRows(mrl::db::Database db, const TAttachTable &kind, int masterId, const QList<TAttachRow> &added,
                     const QList<int> &removed)
{
    const auto column = [&](const char *suffix) { return kind.prefix + QLatin1Char('_') + QLatin1String(suffix); };
    for (int id : removed)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = :m AND %3 = :id").arg(kind.table, kind.masterColumn, column("ID")),
                {{"m", masterId}, {"id", id}});
    for (const TAttachRow &r : added) {
        mrl::db::Query q(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (:m, :d, :n, :f)")
                                 .arg(kind.table, kind.masterColumn, column("DESCR"), column("FILENAME"), column("FILE")));
        q.returnId(column("ID"));
        q.bind(QStringLiteral("m"), masterId);
        q.bind(QStringLiteral("d"), r.descr);
        q.bind(QStringLiteral("n"), BareAttachName(r.fileName));
        q.bind(QStringLiteral("f"), r.content);
        q.exec();
    }
}

QList<int> RemovedAttachIds(const mrl::db::ProcContext &c)
{
    QList<int> ids;
    for (const QString &t : c.param(QStringLiteral("REMOVED_FILES")).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool whole = false;
        const int id = t.trimmed().toInt(&whole);
        if (!whole)
            throw mrl::Error(QStringLiteral("Неверный номер вложения: %1.").arg(t.trimmed()));
        ids << id;
    }
    return ids;
}

QList<TAttachRow> AddedAttachRows(const mrl::db::ProcContext &c)
{
    QList<TAttachRow> rows;
    const int count = c.param(QStringLiteral("FILE_COUNT")).toInt();
    for (int n = 1; n <= count; ++n) {
        const auto value = [&](const char *what) { return c.param(QStringLiteral("FILE%1_%2").arg(n).arg(QLatin1String(what))); };
        rows.append({value("DESCR").toString(), value("NAME").toString(), value("CONTENT").toByteArray()});
    }
    return rows;
}

QString BareAttachName(const QString &stored)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name.clear();
    return name.isEmpty() ? QStringLiteral("file") : name;
}

} // namespace srv
