/*
 * Runs the backup of a database into a set of a backup file and the restore of a database from
 * one; the base class keeps the server, the tools, the file path and a list of sets read on first
 * use. A backup hands CopyDatabase a callback that opens the file writer once the copy's moment is
 * known, and commits the set after the copy has returned. A restore loads the payload into a
 * scratch database while a second thread checks the digest, then compares the table sums, and only
 * after both agree puts the scratch database in the target's place.
 */
#include "Schema/BackupRestore.h"

#include "platform/base/Errors.h"
#include "platform/db/SqlError.h"

#include <future>


namespace schema {

namespace {

QString engineTitle(const QString &engine)
{
    // Whatever is not "sqlite" is shown as PostgreSQL; ReadBackupSets lets no third name through.
    return engine == QLatin1String(kBackupEngineSqlite) ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

void report(IBRCallback *callback, const QString &message, int percent)
{
    if (callback)
        callback->Progress(message, percent);
}

// Work whose server may be lost under it: then the message says so and
// what it left as it was (Kept).
template <class Work>
auto backupServerLost(const QString &kept, Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const mrl::db::SqlError &e) {
        // Other SQL errors pass on unchanged with their type; just a lost connection is reworded.
        if (e.kind() != mrl::db::SqlError::Kind::LostConnection)
            throw;
        throw mrl::Error(QStringLiteral("Соединение с сервером базы данных прервано: %1. %2").arg(kept, e.engineMessage()));
    }
}

} // namespace

TBackupRestore::TBackupRestore(mrl::db::ConnectionParams server, mrl::db::BackupTools tools)
    : m_server(std::move(server)), m_tools(std::move(tools))
{
}

// Reads the file on the first call and keeps the list, so Count() or GetItem() may raise a file
// error. The reference is good until the list is dropped or SetFiles() is called.
const std::vector<TBackupSet> &TBackupRestore::sets()
{
    if (!m_sets) {
        if (m_files.isEmpty())
            throw mrl::Error(QStringLiteral("Не задан файл резервной копии"));
        m_sets = ReadBackupSets(m_files);
    }
    return *m_sets;
}

int TBackupRestore::Count()
{
    return int(sets().size());
}

void TBackupRestore::SetFiles(const QString &path)
{
    m_files = path;
    m_sets.reset();
}

const TBackupSet &TBackupRestore::setAt(int index)
{
    const std::vector<TBackupSet> &all = sets();
    // Indexes count from 0 but the message counts from 1: index 3 in a file of three sets is
    // reported as number 4.
    if (index < 0 || std::size_t(index) >= all.size())
        throw mrl::Error(QStringLiteral("В файле %1 нет набора номер %2: наборов в нём %3")
                             .arg(m_files)
                             .arg(index + 1)
                             .arg(all.size()));
    return all[std::size_t(index)];
}

TBackupSetInfo TBackupRestore::GetItem(int index)
{
    return setAt(index).info;
}

TBackup::TBackup(mrl::db::ConnectionParams server, QString database, mrl::db::BackupTools tools)
    : TBackupRestore(std::move(server), std::move(tools)), m_database(std::move(database))
{
}

void TBackup::SetDescription(const QString &text)
{
    // An empty text leaves the earlier description in place.
    if (!text.isEmpty())
        m_description = text;
}

void TBackup::Execute(IBRCallback *callback)
{
    if (m_files.isEmpty())
        throw mrl::Error(QStringLiteral("Не задан файл резервной копии"));
    // A list read earlier would lack the set about to be added.
    dropCachedSets();
    const mrl::db::ConnectionParams source = m_server.withDatabase(m_database);
    const QString title = QStringLiteral("Копирование базы %1").arg(m_database);
    // Empty at first, because the header needs the moment and engine that only the running copy
    // can tell. It is declared outside the call since the sink's functions use it by reference; if
    // the copy throws, its destructor undoes the unfinished set.
    std::optional<TBackupFileWriter> writer;
    const QString kept = QStringLiteral("копия базы %1 не записана, файл %2 остался прежним").arg(m_database, m_files);
    const mrl::db::DatabaseCopy copy = backupServerLost(kept, [&] {
        return mrl::db::CopyDatabase(
            source, m_tools,
            [&](const mrl::db::DatabaseCopy &copy) {
                TBackupSet set;
                set.info.DatabaseName = m_database;
                set.info.ServerName = m_server.serverName();
                set.info.BackupName = m_name;
                set.info.Description = m_description;
                set.info.FinishDate = copy.moment;
                set.engine = copy.engine;
                writer.emplace(m_files, m_initialize, set);
                // Offers both ways of delivering the payload: chunks through write(), or a file
                // name and offset to write to directly, followed by placed() with the size.
                return mrl::db::CopySink{[&](const QByteArray &chunk) { writer->write(chunk); }, writer->file(),
                                         writer->payloadOffset(), [&](qint64 size) { writer->placed(size); }};
            },
            [&](int percent) { report(callback, title, percent); });
    });
    // Until this call the new set does not count.
    const TBackupSet written = writer->commit(copy.sums);
    if (callback)
        callback->Complete(QStringLiteral("Копия базы %1 записана в файл %2 (%3 байт)")
                               .arg(m_database, m_files)
                               .arg(written.info.Size));
}

TRestore::TRestore(mrl::db::ConnectionParams server, QString database, mrl::db::BackupTools tools)
    : TBackupRestore(std::move(server), std::move(tools)), m_database(std::move(database))
{
}

void TRestore::SetDatabase(const QString &name)
{
    m_database = name;
    // For SQLite "sales" becomes "sales.db", while "Sales.DB" stays as it is.
    if (m_server.engine == mrl::db::Engine::SQLite && !name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        m_database += QLatin1String(".db");
}

void TRestore::Execute(IBRCallback *callback)
{
    if (m_database.isEmpty())
        throw mrl::Error(QStringLiteral("Не задана база, в которую восстанавливать"));
    dropCachedSets(); // the file may have changed since it was listed
    // A copy, not a reference into the cached list: the checking thread and the steps below use it
    // until the end.
    const TBackupSet set = setAt(m_fileNumber);
    const QString serverEngine = mrl::db::CopyEngineName(m_server);
    // The payload is the engine's own copy, so it cannot be loaded into the other engine.
    if (set.engine != serverEngine)
        throw mrl::Error(QStringLiteral("Набор «%1» — копия базы %2, её нельзя восстановить на сервер %3")
                             .arg(set.info.BackupName, engineTitle(set.engine), engineTitle(serverEngine)));
    const QString title = QStringLiteral("Восстановление базы %1").arg(m_database);
    report(callback, title, 0);
    // The digest is checked while the copy loads under the scratch name,
    // and before anything else is decided: whatever else fails with it, a
    // damaged set is what is told.
    std::future<void> verified = std::async(std::launch::async, [&] { VerifyBackupSet(m_files, set); });
    // Waits for the checking thread and rethrows its error here. get() empties the future, so a
    // later call does nothing.
    const auto digestChecked = [&] {
        if (verified.valid())
            verified.get();
    };
    const mrl::db::ConnectionParams target = m_server.withDatabase(m_database);
    const mrl::db::ConnectionParams scratch = mrl::db::RestoreScratchOf(target);
    const QString kept = QStringLiteral("база %1 не изменена").arg(m_database);
    try {
        // Asked before the long load, but inside the try block, so that a damaged set is still
        // reported first.
        if (!m_replace && mrl::db::DatabaseExists(target))
            throw mrl::Error(QStringLiteral("База %1 уже есть на сервере: её замена не разрешена").arg(m_database));
        mrl::db::DropRestoreLeftovers(target);
        report(callback, title, 10);

        // The checking thread opens the file itself, so the two readers do not disturb each
        // other's position.
        QFile file(m_files);
        if (!file.open(QIODevice::ReadOnly))
            throw mrl::Error(QStringLiteral("Не удалось открыть файл резервной копии %1: %2").arg(m_files, file.errorString()));
        qint64 done = 0;
        const qint64 chunkSize = 1 << 20;
        // An empty answer means the end of the payload: 2.5 MiB come as 1, 1 and 0.5 MiB and then
        // nothing.
        const auto readChunk = [&]() -> QByteArray {
            if (done >= set.payloadSize)
                return {};
            if (!file.seek(set.payloadOffset + done))
                throw mrl::Error(QStringLiteral("Не удалось прочитать файл резервной копии %1").arg(m_files));
            const QByteArray chunk = file.read(std::min(chunkSize, set.payloadSize - done));
            // An empty read before the end must be an error; returned as it is, it would pass for
            // the end of the payload.
            if (chunk.isEmpty())
                throw mrl::Error(QStringLiteral("Не удалось прочитать файл резервной копии %1: %2").arg(m_files, file.errorString()));
            done += chunk.size();
            return chunk;
        };
        backupServerLost(kept, [&] {
            // The load takes the range from 10 to 80 of the whole progress: half loaded shows 10 +
            // 70 * 50 / 100 = 45.
            mrl::db::LoadDatabaseCopy(scratch, m_tools, {readChunk, set.payloadSize, set.tables},
                                      [&](int percent) { report(callback, title, 10 + 70 * percent / 100); });
        });
    } catch (...) {
        // If the digest is wrong, this throws and its error takes the place of the load's;
        // otherwise the load's own error goes on.
        digestChecked();
        throw;
    }
    try {
        // The load may finish before the check does, so this waits; the target must not be
        // replaced before the digest is known to match.
        digestChecked();
        // The sums of every table stand for the whole copy: a file changed
        // after its digest was checked fails them too.
        const std::vector<TBackupTableSum> restored = backupServerLost(kept, [&] { return mrl::db::TableSums(scratch); });
        // Compares order and length as well as values.
        if (restored != set.tables) {
            QString table;
            // Finds the first position that differs, or where one list has ended: with five equal
            // tables restored out of six, i = 5 names the sixth table of the set.
            for (std::size_t i = 0; i < std::max(restored.size(), set.tables.size()) && table.isEmpty(); ++i)
                if (i >= restored.size() || i >= set.tables.size() || !(restored[i] == set.tables[i]))
                    table = i < set.tables.size() ? set.tables[i].table : restored[i].table;
            throw mrl::Error(QStringLiteral("Восстановленная копия не совпадает с набором «%1» (таблица %2): база %3 не изменена")
                                 .arg(set.info.BackupName, table, m_database));
        }
        report(callback, title, 90);
        // Comes last, after the digest and the sums have agreed, because here the target gets its
        // new contents.
        mrl::db::ReplaceDatabase(scratch, target);
    } catch (...) {
        // An error of the cleanup is dropped so that the throw below passes on the first error,
        // the one that explains the failure.
        try {
            mrl::db::DropRestoreLeftovers(target);
        } catch (const mrl::Error &) {
        }
        throw;
    }
    report(callback, title, 100);
    if (callback)
        callback->Complete(QStringLiteral("База %1 восстановлена из набора «%2» файла %3")
                               .arg(m_database, set.info.BackupName, m_files));
}

} // namespace schema
