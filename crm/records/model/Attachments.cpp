/*
 * Moves files between the disk and the attachment tables, one table per kind, with the kinds taken
 * from the server's list. An editor's list is filled by LoadAttachList and extended by
 * NewAttachRecord; on saving, NewAttachRows turns its new items into rows holding the bytes. Those
 * rows go either to srv::WriteAttachRows or, as numbered parameters, to the CRM_ATTACH_SAVE
 * procedure. Table and column names enter the SQL as text, so a kind has to come from the fixed
 * list, while ids are bound.
 */
#include "crm/records/model/Attachments.h"

#include "platform/db/Procedure.h"

#include "platform/base/Errors.h"
#include "platform/base/IdsText.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crm {
namespace {

// 512 * 1024 * 1024 = 536,870,912 bytes; the LL makes the whole product 64-bit. A new value set
// later counts from the next read on, because readRegularFile's default argument is evaluated at
// each call.
qint64 g_limit = 512LL * 1024 * 1024;

} // namespace

const QList<TAttachKind> &AttachKinds()
{
    // The server's table, in its order.
    static const QList<TAttachKind> kinds = [] {
        // Built once, on the first call. FindAttachKind hands out pointers into this list, so it
        // must not change afterwards.
        QList<TAttachKind> out;
        for (const srv::TAttachKindRow &k : srv::AttachKindRows())
            out.append({QLatin1String(k.table), QLatin1String(k.prefix), QLatin1String(k.masterColumn), QLatin1String(k.masterTable),
                        QLatin1String(k.masterKey), QLatin1String(k.corrUser), QLatin1String(k.corrDate)});
        return out;
    }();
    return kinds;
}

const TAttachKind *FindAttachKind(const QString &table)
{
    // Blanks around the name are ignored too: " crm_contact_files " finds CRM_CONTACT_FILES.
    for (const TAttachKind &k : AttachKinds())
        if (k.table.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

TRecAttachFiles NewAttachRecord(const QString &path, const QString &descr)
{
    if (descr.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Вы не ввели описание"));
    TRecAttachFiles r;
    r.Descr = descr;
    r.SourcePath = path;
    r.FileName = QFileInfo(path).fileName();
    r.IsNew = true;
    return r;
}

QList<TRecAttachFiles> LoadAttachList(mrl::db::Database db, const TAttachKind &kind, int masterId)
{
    // With prefix CF this selects CF_ID, CF_DESCR and CF_FILENAME. The content column is left out,
    // so listing a record does not load its files.
    mrl::db::Query q(db, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :m ORDER BY %1")
                             .arg(kind.column("ID"), kind.column("DESCR"), kind.column("FILENAME"), kind.table, kind.masterColumn));
    q.bind(QStringLiteral("m"), masterId);
    q.exec();
    QList<TRecAttachFiles> list;
    while (q.next()) {
        // IsNew stays false and SourcePath empty, which is how NewAttachRows later tells a stored
        // item from a new one.
        TRecAttachFiles r;
        r.Id = q.value(0).toInt();
        r.Descr = q.value(1).toString();
        r.FileName = q.value(2).toString();
        list << r;
    }
    return list;
}

void SaveAttachFiles(mrl::db::Database db, const TAttachKind &kind, int masterId, const QList<TRecAttachFiles> &items,
                     const QList<int> &removed)
{
    // NewAttachRows is an argument here, so a file that cannot be read raises before
    // WriteAttachRows starts.
    srv::WriteAttachRows(db, AttachTable(kind), masterId, NewAttachRows(items), removed);
}

bool HasAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :m").arg(kind.table, kind.masterColumn), {{"m", masterId}}).isValid();
}

void SaveRecordAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId, const QList<TRecAttachFiles> &items,
                           const QList<int> &removed)
{
    mrl::db::Params p{{"@TABLE", kind.table}, {"@MASTER_ID", masterId}};
    AddAttachParams(p, items, removed);
    mrl::db::callProcedure(db, QStringLiteral("CRM_ATTACH_SAVE"), p);
}

void AddAttachParams(mrl::db::Params &p, const QList<TRecAttachFiles> &items, const QList<int> &removed)
{
    p.insert(QStringLiteral("@REMOVED_FILES"), mrl::IdsText(removed));
    const QList<srv::TAttachRow> rows = NewAttachRows(items);
    // Counts the new rows, not the items: with three items of which one is stored, @FILE_COUNT is
    // 2 and the keys run from @FILE1_ to @FILE2_.
    p.insert(QStringLiteral("@FILE_COUNT"), int(rows.size()));
    for (int n = 0; n < rows.size(); ++n) {
        const QString key = QStringLiteral("@FILE%1_").arg(n + 1);
        p.insert(key + QLatin1String("DESCR"), rows[n].descr);
        p.insert(key + QLatin1String("NAME"), rows[n].fileName);
        p.insert(key + QLatin1String("CONTENT"), rows[n].content);
    }
}

srv::TAttachTable AttachTable(const TAttachKind &kind)
{
    return {kind.table, kind.prefix, kind.masterColumn};
}

QList<srv::TAttachRow> NewAttachRows(const QList<TRecAttachFiles> &items)
{
    // Every file is read before anything is written.
    QList<srv::TAttachRow> rows;
    for (const TRecAttachFiles &r : items)
        if (r.Id == -1 && r.IsNew)
            rows.append({r.Descr, r.FileName, readRegularFile(r.SourcePath)});
    return rows;
}

QByteArray ReadAttachContent(mrl::db::Database db, const TAttachKind &kind, int id)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :id").arg(kind.column("FILE"), kind.table, kind.column("ID")),
                     {{"id", id}})
        .toByteArray();
}

qint64 AttachSizeLimit()
{
    return g_limit;
}

void SetAttachSizeLimit(qint64 bytes)
{
    g_limit = bytes;
}

QByteArray readRegularFile(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw mrl::Error(QStringLiteral("Файл < %1 > не найден.").arg(path));
    if (!info.isFile())
        throw mrl::Error(QStringLiteral("< %1 > не является файлом.").arg(path));
    // Refused by its reported size first, so that a huge file is not loaded into memory just to be
    // rejected.
    if (info.size() > limit)
        throw mrl::Error(QStringLiteral("Файл < %1 > больше допустимого размера (%2 МБ).").arg(path).arg(limit / (1024 * 1024)));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw mrl::Error(QStringLiteral("Не удалось прочитать файл < %1 >.\n\r%2").arg(path, f.errorString()));
    QByteArray bytes = f.readAll();
    // The file may have grown between the size check and the read, so the bytes actually read are
    // measured again.
    if (bytes.size() > limit)
        throw mrl::Error(QStringLiteral("Файл < %1 > больше допустимого размера (%2 МБ).").arg(path).arg(limit / (1024 * 1024)));
    return bytes;
}

QString BareFileName(const QString &stored)
{
    return srv::BareAttachName(stored);
}

} // namespace crm
