/*
 * Hands database attachments out as files in a private folder and brings the user's edits back,
 * with a CRM_ATTACH_EDIT row tying each editable copy to its attachment. EditAttachment claims
 * that row and writes the copy. Later passes reload the rows through lockRows, compare each copy's
 * hash with the stored one in changed, and store differences through saveBack. The rows are the
 * only record of open copies, so they survive a killed run and RecoverLeftovers can pick them up
 * at the next start. TAttachSaveManager drives this from file system events and a timer: Start
 * recovers first and then watches, and each later pass saves and renews the watches.
 */
#include "crm/records/model/AttachEdit.h"

#include "client/CrmRoutines.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace crm {
namespace {

// Gives 64 hex characters. The result is stored in AE_FILE_HASH and compared as text, so with
// another algorithm or letter case existing rows would no longer match their own copies or the
// database bytes.
QString hashOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256).toHex());
}

constexpr QFileDevice::Permissions kOwnerRw = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Write permission comes back first because read-only copies carry ReadOwner alone and some
// platforms refuse to delete such a file. False means the file was not removed, and callers then
// keep its lock row.
bool removeCopy(const QString &path)
{
    QFile::setPermissions(path, kOwnerRw);
    return QFile::remove(path);
}

// LibreOffice keeps ".~lock.<name>#" beside a file while it has it open.
bool heldByEditor(const QString &path)
{
    const QFileInfo info(path);
    return QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
}

} // namespace

// One CRM_ATTACH_EDIT row as lockRows loads it. In the rows lockRows returns, kind is never null
// and path lies inside the folder, so saveBack dereferences kind without a check.
struct TAttachTableCRM::LockRow {
    int id = 0;
    QString fileTable;
    int attachmentId = 0;
    QString path;
    QString hash;
    const TAttachKind *kind = nullptr;
};

// The values are matched to the fields of TRecSendAttach by position. All the fields are strings,
// so a swapped pair would still compile; keep this order in step with the struct.
TRecSendAttach AttachLocator(const TAttachKind &kind, int attachmentId)
{
    return {kind.masterTable,     kind.masterKey,           kind.corrUser,          kind.corrDate,
            kind.table,           kind.column("ID"),        QString::number(attachmentId), kind.masterColumn,
            kind.column("FILE"),  kind.column("FILENAME")};
}

// Judges by the text after the last dot, ignoring case: "report.pdf.EXE" gives "EXE" and matches,
// while "setup" has no suffix and does not.
bool IsRunnableFile(const QString &fileName)
{
    static const QStringList suffixes{"desktop", "sh", "bash", "csh", "zsh", "py", "pl", "rb", "php", "jar", "run", "bin",
                                      "appimage", "exe", "com", "bat", "cmd", "msi", "vbs", "js"};
    return suffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

// The folder is made absolute and must end in a slash, since writeCopy appends the bare file name
// directly to it. A computer name of blanks alone is trimmed to empty and refused before the
// folder is touched.
TAttachTableCRM::TAttachTableCRM(mrl::db::Database db, int userId, const QString &computerName, const QString &folder)
    : m_db(std::move(db)), m_user(QString::number(userId)), m_computer(computerName.trimmed()),
      m_folder(mrl::folders::withSlash(QDir(folder).absolutePath()))
{
    if (m_computer.isEmpty())
        throw mrl::Error(QStringLiteral("Ошибка создания!!!"));
    mrl::folders::ensureFolder(m_folder);
    // The owner's execute bit is what allows entering a directory on Unix; without it the copies
    // inside could not be reached.
    QFile::setPermissions(m_folder, kOwnerRw | QFileDevice::ExeOwner);
}

void TAttachTableCRM::inform(const QString &message) const
{
    if (Inform)
        Inform(message);
}

// The suffix is tested here as well as in writeCopy because EditAttachment may reuse a path taken
// from a lock row, which has not passed through writeCopy in that call.
void TAttachTableCRM::open(const QString &path)
{
    if (IsRunnableFile(path))
        throw mrl::Error(QStringLiteral("Файл < %1 > не открывается: такие файлы запускаются как программы.").arg(QFileInfo(path).fileName()));
    if (OpenFile)
        OpenFile(path);
}

// Reads the name and contents from the database and writes them to a new file, returning its path.
// The bytes also go back to the caller, so the stored hash describes exactly what was read from
// the database.
QString TAttachTableCRM::writeCopy(const TAttachKind &kind, int attachmentId, QByteArray *bytes, bool readOnly)
{
    // Table and column names cannot be bound as parameters, so they come from the TAttachKind;
    // only the id is bound.
    mrl::db::Query q(m_db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id")
                               .arg(kind.column("FILENAME"), kind.column("FILE"), kind.table, kind.column("ID")));
    q.bind(QStringLiteral("id"), attachmentId);
    q.exec();
    if (!q.next())
        throw mrl::Error(QStringLiteral("Вложение не найдено в базе."));
    const QString name = BareFileName(q.value(0).toString());
    if (IsRunnableFile(name))
        throw mrl::Error(QStringLiteral("Файл < %1 > не открывается: такие файлы запускаются как программы.").arg(name));
    *bytes = q.value(1).toByteArray();
    // Two attachments may share a file name. An existing file is never overwritten, because it may
    // be another attachment's copy with edits still unsaved.
    QString path = m_folder + name;
    if (QFileInfo::exists(path))
        path = tvrx::MakeUniqueFileName(path);
    if (!mrl::folders::isInside(m_folder, path))
        throw mrl::Error(QStringLiteral("Путь копии вложения < %1 > лежит вне папки вложений.").arg(path));
    QFile f(path);
    // NewOnly makes the open fail if the file appeared after the exists check above. A short write
    // counts as a failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(*bytes) != bytes->size())
        throw mrl::Error(QStringLiteral("Не удалось записать файл < %1 >.\n\r%2").arg(path, f.errorString()));
    f.close();
    f.setPermissions(readOnly ? QFileDevice::ReadOwner : kOwnerRw);
    return path;
}

// Makes no lock row, so the saving passes never see this copy; the folder sweep at the end of
// FinishAll removes it.
QString TAttachTableCRM::OpenReadOnly(const TAttachKind &kind, int attachmentId)
{
    QByteArray bytes;
    const QString path = writeCopy(kind, attachmentId, &bytes, true);
    open(path);
    return path;
}

// Takes only the file table name and the id from the locator; every other name comes from the
// matching TAttachKind. Holders on other computers are checked first, then other users on this
// one, then the user's own row. The same user on a second computer passes both checks and gets a
// row of their own; saveBack's hash comparison then settles which copy may be stored.
QString TAttachTableCRM::EditAttachment(const TRecSendAttach &r)
{
    // Only the fixed kinds: the names a caller or a row carries are not trusted.
    const TAttachKind *kind = FindAttachKind(r.FileTableName);
    bool isNumber = false;
    const int id = r.FileFieldIdValue.toInt(&isNumber);
    if (!kind || !isNumber)
        throw mrl::Error(QStringLiteral("Неизвестное вложение < %1 : %2 >.").arg(r.FileTableName, r.FileFieldIdValue));
    // The id is turned back into text from the parsed number, so "007" is stored and compared as
    // "7" and cannot lock the same attachment under two spellings.
    const mrl::db::Params mine{{"t", kind->table}, {"v", QString::number(id)}, {"u", m_user}, {"c", m_computer}};
    QString path;
    {
        mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
        // The attachment's row locked first: two users opening at once queue here.
        if (!m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :id").arg(kind->column("ID"), kind->table) + m_db.dialect().forUpdate(),
                         {{"id", id}})
                 .isValid())
            throw mrl::Error(QStringLiteral("Вложение не найдено в базе."));
        const QString others = QStringLiteral("SELECT COUNT(*) FROM CRM_ATTACH_EDIT WHERE AE_FILE_TABLENAME = :t AND AE_FILE_FIELDIDVALUE = :v"
                                              " AND AE_USERID <> :u AND AE_COMPUTERNAME %1 :c");
        if (m_db.scalar(others.arg(QStringLiteral("<>")), mine).toInt() > 0) {
            // Ended before the question is asked, so the attachment's row is not held locked while
            // the user decides.
            tx.rollback();
            if (Confirm && Confirm(QStringLiteral("Данное вложение редактирует другой пользователь.\n\rПоэтому оно может быть открыто только для "
                                                  "просмотра,\n\rт.е. все изменения сделанные в файле в базу не сохранятся.\n\rПродолжить открытие?")))
                return OpenReadOnly(*kind, id);
            return {};
        }
        if (m_db.scalar(others.arg(QStringLiteral("=")), mine).toInt() > 0) {
            const QString holder = m_db.scalar(QStringLiteral("SELECT MIN(AE_USERID) FROM CRM_ATTACH_EDIT WHERE AE_FILE_TABLENAME = :t"
                                                              " AND AE_FILE_FIELDIDVALUE = :v AND AE_USERID <> :u AND AE_COMPUTERNAME = :c"),
                                               mine)
                                       .toString();
            tx.rollback();
            inform(QStringLiteral("Данное вложение заблокированно другим пользователемc этой машины,\n\rдля разблокирования зайдите как "
                                  "Пользователь c номером : ") +
                   holder);
            return {};
        }
        mrl::db::Query own(m_db, QStringLiteral("SELECT AE_ID, AE_FILE_NAME FROM CRM_ATTACH_EDIT WHERE AE_FILE_TABLENAME = :t"
                                                " AND AE_FILE_FIELDIDVALUE = :v AND AE_USERID = :u AND AE_COMPUTERNAME = :c"));
        own.bindAll(mine);
        own.exec();
        if (own.next()) {
            const int row = own.value(0).toInt();
            path = own.value(1).toString();
            // An existing copy is reopened as it is, with any edits not yet stored. Only a copy
            // that is gone or lies outside the folder is written afresh, and then path and hash
            // change together so that the new copy does not count as changed.
            if (!mrl::folders::isInside(m_folder, path) || !QFileInfo::exists(path)) {
                QByteArray bytes;
                path = writeCopy(*kind, id, &bytes, false);
                m_db.exec(QStringLiteral("UPDATE CRM_ATTACH_EDIT SET AE_FILE_NAME = :p, AE_FILE_HASH = :h WHERE AE_ID = :id"),
                          {{"p", path}, {"h", hashOf(bytes)}, {"id", row}});
            }
        } else {
            QByteArray bytes;
            path = writeCopy(*kind, id, &bytes, false);
            try {
                m_db.exec(QStringLiteral("INSERT INTO CRM_ATTACH_EDIT (AE_COMPUTERNAME, AE_USERID, AE_TABLENAME, AE_FIELDIDNAME,"
                                         " AE_FIELDCORRUSERNAME, AE_FIELDCORRDATENAME, AE_FILE_TABLENAME, AE_FILE_FIELDIDNAME,"
                                         " AE_FILE_FIELDIDVALUE, AE_FILE_FIELDMASTERNAME, AE_FILE_FIELDNAME, AE_FILE_FIELDFILENAME,"
                                         " AE_FILE_NAME, AE_FILE_HASH) VALUES (:c, :u, :mt, :mk, :cu, :cd, :t, :k, :v, :m, :f, :n, :p, :h)"),
                          {{"c", m_computer},
                           {"u", m_user},
                           {"mt", kind->masterTable},
                           {"mk", kind->masterKey},
                           {"cu", kind->corrUser},
                           {"cd", kind->corrDate},
                           {"t", kind->table},
                           {"k", kind->column("ID")},
                           {"v", QString::number(id)},
                           {"m", kind->masterColumn},
                           {"f", kind->column("FILE")},
                           {"n", kind->column("FILENAME")},
                           {"p", path},
                           {"h", hashOf(bytes)}});
            } catch (...) {
                // Without its row the new file would be an orphan that no saving pass follows, so
                // it is removed before the error goes on.
                removeCopy(path);
                throw;
            }
        }
        tx.commit();
    }
    // Opened only after the commit, so the lock row is already in place when the editor starts and
    // the transaction does not span the launch.
    open(path);
    return path;
}

// Loads this user's rows on this computer and splits them into usable and bad ones. Calling it can
// therefore delete rows and show messages, even from CopyPaths.
QList<TAttachTableCRM::LockRow> TAttachTableCRM::lockRows()
{
    mrl::db::Query q(m_db, QStringLiteral("SELECT AE_ID, AE_FILE_TABLENAME, AE_FILE_FIELDIDVALUE, AE_FILE_NAME, AE_FILE_HASH"
                                          " FROM CRM_ATTACH_EDIT WHERE AE_USERID = :u AND AE_COMPUTERNAME = :c ORDER BY AE_ID"));
    q.bind(QStringLiteral("u"), m_user);
    q.bind(QStringLiteral("c"), m_computer);
    q.exec();
    QList<LockRow> rows, bad;
    while (q.next()) {
        LockRow r;
        r.id = q.value(0).toInt();
        r.fileTable = q.value(1).toString();
        bool isNumber = false;
        r.attachmentId = q.value(2).toString().toInt(&isNumber);
        r.path = q.value(3).toString();
        r.hash = q.value(4).toString();
        r.kind = FindAttachKind(r.fileTable);
        (r.kind && isNumber && mrl::folders::isInside(m_folder, r.path) ? rows : bad) << r;
    }
    // A row that names no attachment table or a path outside the folder is
    // not ours to follow: said once and dropped, no file touched.
    for (const LockRow &r : bad) {
        inform(QStringLiteral("Блокировка вложения < %1 : %2 > не относится к копии в папке вложений и удалена.").arg(r.fileTable, r.path));
        deleteRow(r.id);
    }
    return rows;
}

QStringList TAttachTableCRM::CopyPaths()
{
    QStringList paths;
    for (const LockRow &r : lockRows())
        paths << r.path;
    return paths;
}

void TAttachTableCRM::deleteRow(int id)
{
    m_db.exec(QStringLiteral("DELETE FROM CRM_ATTACH_EDIT WHERE AE_ID = :id"), {{"id", id}});
}

// Bytes and hash are meant for use only when this returns true. An unreadable copy counts as
// unchanged, so nothing is written over the database contents.
bool TAttachTableCRM::changed(const LockRow &row, QByteArray &bytes, QString &hash)
{
    try {
        bytes = readRegularFile(row.path);
    } catch (const mrl::Error &e) {
        // Said once: the copy and its lock stay for a later pass.
        if (!m_warned.contains(row.path))
            inform(e.message());
        m_warned.insert(row.path);
        return false;
    }
    // A successful read clears the mark, so a later failure on the same copy is announced again.
    m_warned.remove(row.path);
    hash = hashOf(bytes);
    return hash != row.hash;
}

// Stores the copy only if the database still holds the bytes the copy was based on. Say the row's
// hash is H0 and the copy now hashes to H1: if the database bytes give H0, the copy is stored and
// the row's hash becomes H1; if they give H2, nothing is written and the user is told.
void TAttachTableCRM::saveBack(const LockRow &row, const QByteArray &bytes, const QString &hash)
{
    const TAttachKind &kind = *row.kind;
    const QDateTime now = QDateTime::currentDateTime();
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    mrl::db::Query q(m_db, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :id").arg(kind.masterColumn, kind.column("FILE"), kind.table, kind.column("ID")) +
                               m_db.dialect().forUpdate());
    q.bind(QStringLiteral("id"), row.attachmentId);
    q.exec();
    if (!q.next())
        return; // the attachment is gone: nothing to store
    const QVariant master = q.value(0);
    if (hashOf(q.value(1).toByteArray()) != row.hash) {
        tx.rollback();
        inform(QStringLiteral("Файл < %1 > не сохранён в базу: вложение изменено в другой копии.\n\rКопия и её блокировка оставлены.").arg(row.path));
        return;
    }
    // The master record is stamped only for kinds that name both correction columns. This comes
    // before the file update, so a missing master record ends the save with the file column not
    // yet written.
    if (!kind.corrUser.isEmpty() && !kind.corrDate.isEmpty()) {
        if (m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :u, %3 = :d WHERE %4 = :m").arg(kind.masterTable, kind.corrUser, kind.corrDate, kind.masterKey),
                      {{"u", m_user.toInt()}, {"d", now}, {"m", master}}) == 0)
            return; // the record is gone
    }
    m_db.exec(QStringLiteral("UPDATE %1 SET %2 = :f WHERE %3 = :id").arg(kind.table, kind.column("FILE"), kind.column("ID")),
              {{"f", bytes}, {"id", row.attachmentId}});
    // The new hash must be committed together with the new bytes. If it lagged behind, the next
    // changed copy would find the database differing from its row and be refused.
    m_db.exec(QStringLiteral("UPDATE CRM_ATTACH_EDIT SET AE_DATE_LASTSAVE = :d, AE_FILE_HASH = :h WHERE AE_ID = :id"),
              {{"d", now}, {"h", hash}, {"id", row.id}});
    tx.commit();
}

// Existence is tested first, so a copy the user deleted releases its lock instead of being
// reported as unreadable.
void TAttachTableCRM::SavePending()
{
    for (const LockRow &r : lockRows()) {
        QByteArray bytes;
        QString hash;
        if (!QFileInfo::exists(r.path))
            deleteRow(r.id);
        else if (changed(r, bytes, hash))
            saveBack(r, bytes, hash);
    }
}

// Declining the question, or having no Confirm callback, discards the edits, since the copy is
// removed either way.
void TAttachTableCRM::RecoverLeftovers()
{
    for (const LockRow &r : lockRows()) {
        if (!QFileInfo::exists(r.path)) {
            deleteRow(r.id);
            continue;
        }
        QByteArray bytes;
        QString hash;
        if (changed(r, bytes, hash) && Confirm &&
            Confirm(QStringLiteral("Прошлый сеанс работы закончился некорретно.\n\rУ вас остался не сохраненный в базу прикреплённый файл,\n\r< ") +
                    r.path + QStringLiteral(" >") + QStringLiteral("\n\r") + QStringLiteral("cохранить его сейчас?")))
            saveBack(r, bytes, hash);
        // The row goes only once the file is gone; a copy that cannot be deleted keeps its row and
        // so stays known to later passes.
        if (removeCopy(r.path))
            deleteRow(r.id);
    }
}

// The rows are loaded again after SavePending because that pass may have dropped some. Each row
// that stays must put its file name in kept, or the sweep below would delete its copy.
void TAttachTableCRM::FinishAll()
{
    SavePending();
    QStringList kept;
    for (const LockRow &r : lockRows()) {
        if (!QFileInfo::exists(r.path)) {
            deleteRow(r.id);
        } else if (heldByEditor(r.path)) {
            // Deleting it would lose the editor's next save: kept for the next start.
            inform(QStringLiteral("Файл < ") + r.path + QStringLiteral(" >.") + QStringLiteral("\n\r") + QStringLiteral("Открыт на редактирование,") +
                   QStringLiteral("\n\r") + QStringLiteral("Закройте его для продолжения выхода из программы."));
            kept << QFileInfo(r.path).fileName();
        } else if (removeCopy(r.path)) {
            deleteRow(r.id);
        } else {
            kept << QFileInfo(r.path).fileName();
        }
    }
    // The read-only copies go; so would the copies of a lock that stays.
    const QDir dir(m_folder);
    // Deletes every other file lying directly in the folder, hidden ones included, so nothing
    // unrelated may be stored there. LibreOffice's lock files are spared because they mark a
    // document that is still open.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!kept.contains(f.fileName()) && !f.fileName().startsWith(QLatin1String(".~lock.")))
            removeCopy(f.absoluteFilePath());
}

// Keeps a reference to the table, which must outlive this object. Nothing is watched and the timer
// does not run until Start.
TAttachSaveManager::TAttachSaveManager(TAttachTableCRM &table, std::function<void(const QString &)> report, QObject *parent)
    : QObject(parent), m_table(table), m_report(std::move(report)), m_watcher(new QFileSystemWatcher(this))
{
    // Each event restarts the wait, so a burst gives one pass: events at 0, 100 and 200 ms lead to
    // a single pass at about 500 ms.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_timer.start(300); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { m_timer.start(300); });
    // Also a slow pass of its own: a watcher misses changes on some file systems.
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Puts the interval back from 300 to 3000 ms. It is done before the pass, so the next one
        // is already due even if this one fails.
        m_timer.start(3000);
        Changed();
    });
}

TAttachSaveManager::~TAttachSaveManager() = default;

// Recovery runs before the folder is watched, so the files it deletes do not set off passes of
// their own.
void TAttachSaveManager::Start()
{
    m_table.RecoverLeftovers();
    m_watcher->addPath(m_table.Folder());
    rewatch();
    m_timer.start(3000);
}

// A watcher drops a file that is deleted or renamed, as happens when an editor saves by replacing
// it, so the list is rebuilt from the lock rows. The folder's own watch is untouched. The empty
// checks avoid Qt's warning about empty path lists.
void TAttachSaveManager::rewatch()
{
    const QStringList files = m_watcher->files();
    if (!files.isEmpty())
        m_watcher->removePaths(files);
    const QStringList copies = m_table.CopyPaths();
    if (!copies.isEmpty())
        m_watcher->addPaths(copies);
}

void TAttachSaveManager::Changed()
{
    // A message shown during a pass may run its own event loop, in which the timer can fire again;
    // the flag turns that nested call away.
    if (m_busy)
        return;
    m_busy = true;
    try {
        // An error here also skips rewatch, leaving the watches as they were; the timer brings the
        // next attempt.
        m_table.SavePending();
        rewatch();
    } catch (const mrl::Error &e) {
        if (m_report)
            m_report(QStringLiteral("Ошибка сохранения прикреплённых файлов\n\r") + e.message());
    } catch (const std::exception &e) {
        if (m_report)
            m_report(QStringLiteral("Ошибка сохранения прикреплённых файлов\n\r") + QString::fromLocal8Bit(e.what()));
    }
    m_busy = false;
}

} // namespace crm
