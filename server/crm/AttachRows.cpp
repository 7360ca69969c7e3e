/*
 * Reads attachment changes from a procedure's parameters and applies them to the attachment table
 * of the given kind, deleting first and inserting after. Table and column names become part of the
 * SQL text while values are bound, so the names have to come from the fixed list of kinds. The
 * parsing functions only read parameters, which lets a caller run them before it writes anything.
 */
#include "server/crm/AttachRows.h"

#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

namespace srv {

const QList<TAttachKindRow> &AttachKindRows()
{
    // Built once, on the first call, and kept until the program ends, so pointers handed out by
    // FindAttachKindRow stay valid. Mail templates have empty user and date columns; code that
    // builds SQL from those must exclude that kind first.
    static const QList<TAttachKindRow> kinds{
        {"CRM_CONTACT_FILES", "CF", "CF_CN_ID", "CRM_CONTACTS", "CN_ID", "CN_CREATE_US_ID", "CN_CORR_US_ID", "CN_DATE_CORR", true},
        {"CRM_DOGOVOR_FILES", "DF", "DF_DG_ID", "CRM_DOGOVORS", "DG_ID", "DG_CREATE_US_ID", "DG_CORR_US_ID", "DG_DATE_CORR", true},
        {"CRM_STAGE_FILES", "SF", "SF_ST_ID", "CRM_STAGE", "ST_ID", "ST_CREATE_US_ID", "ST_CORR_US_ID", "ST_DATE_CORR", false},
        {"CRM_TASK_FILES", "TF", "TF_TSK_ID", "CRM_TASKS", "TSK_ID", "TSK_CREATE_US_ID", "TSK_CORR_US_ID", "TSK_DATE_CORR", false},
        {"CRM_MAIL_TEMPLATE_FILES", "MF", "MF_MT_ID", "CRM_MAIL_TEMPLATE", "MT_ID", "", "", "", false},
    };
    return kinds;
}

const TAttachKindRow *FindAttachKindRow(const QString &table)
{
    // Blanks around the name and letter case are ignored, so " crm_task_files" finds
    // CRM_TASK_FILES. Callers should build SQL from the row returned, not from the text they
    // passed.
    for (const TAttachKindRow &k : AttachKindRows())
        if (table.trimmed().compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

void WriteAttachRows(mrl::db::Database db, const TAttachTable &kind, int masterId, const QList<TAttachRow> &added,
                     const QList<int> &removed)
{
    // Joins the kind's prefix and a suffix: "SF" and "ID" give SF_ID.
    const auto column = [&](const char *suffix) { return kind.prefix + QLatin1Char('_') + QLatin1String(suffix); };
    // The master id is part of the condition, so an id belonging to another record's attachment
    // matches no row and is passed over without an error.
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
    // An empty parameter gives an empty list and "3,,7" gives 3 and 7. A piece of blanks, as in
    // "3, ,7", is not skipped: trimmed, it is no number and raises.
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
    // Files are numbered from 1, so a count of 2 reads FILE1_ and FILE2_ parameters; zero or less
    // gives no rows.
    for (int n = 1; n <= count; ++n) {
        const auto value = [&](const char *what) { return c.param(QStringLiteral("FILE%1_%2").arg(n).arg(QLatin1String(what))); };
        rows.append({value("DESCR").toString(), value("NAME").toString(), value("CONTENT").toByteArray()});
    }
    return rows;
}

QString BareAttachName(const QString &stored)
{
    QString name = stored;
    // With one kind of slash left, the last section is the name: "C:\docs\a.pdf" gives "a.pdf". A
    // path ending in a slash has an empty last section and becomes "file".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    if (name == QLatin1String("..") || name == QLatin1String("."))
        name.clear();
    return name.isEmpty() ? QStringLiteral("file") : name;
}

} // namespace srv
