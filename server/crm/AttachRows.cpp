#include "server/crm/AttachRows.h"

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
