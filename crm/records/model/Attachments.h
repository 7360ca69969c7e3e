#pragma once
// Files attached to CRM records, stored whole in one table per record kind.
// The five kinds are a fixed table here: a name read from the database only
// picks one of them, so no stored text ever becomes part of a statement.
//
//   const TAttachKind *k = FindAttachKind(QStringLiteral("CRM_CONTACT_FILES"));
//   SaveAttachFiles(db, *k, contactId, items, removed);   // inside the master's save

#include "platform/db/Database.h"
#include "server/crm/AttachRows.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QString>

namespace crm {

struct TAttachKind {
    QString table;        // CRM_CONTACT_FILES
    QString prefix;       // CF
    QString masterColumn; // CF_CN_ID
    QString masterTable;  // CRM_CONTACTS
    QString masterKey;    // CN_ID
    QString corrUser;     // CN_CORR_US_ID, empty for mail templates
    QString corrDate;     // CN_DATE_CORR
    QString column(const char *suffix) const { return prefix + QLatin1Char('_') + QLatin1String(suffix); }
};
const QList<TAttachKind> &AttachKinds();
// The kind of that attachment table (any letter case); nullptr for another name.
const TAttachKind *FindAttachKind(const QString &table);

// One attachment of an editor's list; Id -1 until it is stored.
struct TRecAttachFiles {
    int Id = -1;
    QString Descr;
    QString FileName;   // the bare name
    QString SourcePath; // the chosen file of a new attachment
    bool IsNew = false;
};

// A new attachment of Path described by Descr; a description of blanks only
// raises "Вы не ввели описание" (the description itself is kept as typed).
TRecAttachFiles NewAttachRecord(const QString &path, const QString &descr);
// The attachments of one record, by key.
QList<TRecAttachFiles> LoadAttachList(mrl::db::Database db, const TAttachKind &kind, int masterId);
// Removes the rows of Removed (of this master only) and stores the new items
// from their files; the caller's transaction decides. A file that is gone,
// no regular file or above the limit raises before anything of it is written.
void SaveAttachFiles(mrl::db::Database db, const TAttachKind &kind, int masterId, const QList<TRecAttachFiles> &items,
                     const QList<int> &removed);
// The attachment parameters of a record's save procedure (@REMOVED_FILES
// "3,7", @FILE_COUNT, @FILE1_DESCR, @FILE1_NAME, @FILE1_CONTENT, ..., as
// srv::RemovedAttachIds and srv::AddedAttachRows read them), each new file
// read first.
void AddAttachParams(mrl::db::Params &p, const QList<TRecAttachFiles> &items, const QList<int> &removed);
// The table of a kind as the server writes it.
srv::TAttachTable AttachTable(const TAttachKind &kind);
// The new items of an editor's list with their files' bytes, each file read
// (and refused as readRegularFile refuses) before anything is written.
QList<srv::TAttachRow> NewAttachRows(const QList<TRecAttachFiles> &items);
// Whether record MasterId has an attachment of Kind.
bool HasAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId);
// "Прикреплённые файлы" saved on their own (a contact's or a contract's):
// Removed and the new Items of record MasterId by the server, which checks
// the right to change the record and sets its corrected date.
void SaveRecordAttachments(mrl::db::Database db, const TAttachKind &kind, int masterId, const QList<TRecAttachFiles> &items,
                           const QList<int> &removed);
// The content of one stored attachment (empty for a missing row).
QByteArray ReadAttachContent(mrl::db::Database db, const TAttachKind &kind, int id);

// The largest file stored: below both engines' limit of one value (1 GB).
qint64 AttachSizeLimit();
void SetAttachSizeLimit(qint64 bytes);
// A regular file's bytes; a missing file, a device, a folder or one above
// Limit raises mrl::Error naming the file, before anything is read.
QByteArray readRegularFile(const QString &path, qint64 limit = AttachSizeLimit());
// The bare name of a stored file name: folders (of either slash) and ".."
// dropped; an empty result becomes "file".
QString BareFileName(const QString &stored);

} // namespace crm
