#pragma once
// Backup and restore jobs on one server. A job names a backup file (a file
// of sets, Schema/BackupFile.h) and the database it copies or restores;
// Execute runs it to the end, telling the caller's receiver how far it got.
//
//   TBackup backup(serverLogin, "sklad");
//   backup.SetFiles("/srv/backup/sklad.bak");
//   backup.SetBackupSetName("Перед закрытием года");
//   backup.Execute(&receiver);
//
//   TRestore restore(serverLogin, "sklad_copy");
//   restore.SetFiles("/srv/backup/sklad.bak");
//   restore.SetFileNumber(restore.Count() - 1);   // the latest set
//   restore.Execute(&receiver);
//
// A restore loads the set under a scratch name beside the target while it
// checks the set's digest, compares every table's rows with the set's sums
// and only then puts it in the target's place in one step: interrupted
// anywhere, the target is as it was; a damaged set is refused as such. A server lost under
// either job fails it with a message that says so and what was kept.

#include "Schema/BackupFile.h"

#include "platform/db/Backup.h"
#include "platform/db/ConnectionParams.h"

#include <QString>

#include <optional>
#include <vector>

namespace schema {

// Implemented by the caller; called on the calling thread during Execute.
class IBRCallback {
public:
    virtual ~IBRCallback() = default;
    virtual void Complete(const QString &message) = 0;
    virtual void Progress(const QString &message, int percent) = 0;
};

class TBackupRestore {
public:
    // Server: the login's parameters for any database of the server.
    TBackupRestore(mrl::db::ConnectionParams server, mrl::db::BackupTools tools);
    virtual ~TBackupRestore() = default;

    // The sets of the file, read once per file name.
    int Count();
    void SetFiles(const QString &path);
    QString GetFiles() const { return m_files; }
    // Index from 0; beyond the sets raises mrl::Error.
    TBackupSetInfo GetItem(int index);
    virtual void Execute(IBRCallback *callback) = 0;

protected:
    const std::vector<TBackupSet> &sets();
    void dropCachedSets() { m_sets.reset(); }
    const TBackupSet &setAt(int index);
    mrl::db::ConnectionParams m_server;
    mrl::db::BackupTools m_tools;
    QString m_files;

private:
    std::optional<std::vector<TBackupSet>> m_sets;
};

class TBackup : public TBackupRestore {
public:
    TBackup(mrl::db::ConnectionParams server, QString database, mrl::db::BackupTools tools = {});
    void SetBackupSetName(const QString &name) { m_name = name; }
    // An empty text leaves the description as it was.
    void SetDescription(const QString &text);
    bool GetInitialize() const { return m_initialize; }
    // True: the new set replaces the file's sets; False: it is appended.
    void SetInitialize(bool on) { m_initialize = on; }
    void Execute(IBRCallback *callback) override;

private:
    QString m_database;
    QString m_name;
    QString m_description;
    bool m_initialize = false;
};

class TRestore : public TBackupRestore {
public:
    TRestore(mrl::db::ConnectionParams server, QString database, mrl::db::BackupTools tools = {});
    QString GetDatabase() const { return m_database; }
    // The name as the server job lists it: on SQLite the file's name
    // without ".db" is taken for that file.
    void SetDatabase(const QString &name);
    // The set at position Index + 1 of the file.
    void SetFileNumber(int index) { m_fileNumber = index; }
    bool GetReplace() const { return m_replace; }
    // True: an existing database of the target's name is replaced.
    void SetReplace(bool on) { m_replace = on; }
    // Kept for callers; a database's files stay where its server keeps them.
    QString GetDataFolder() const { return m_dataFolder; }
    void SetDataFolder(const QString &folder) { m_dataFolder = folder; }
    void Execute(IBRCallback *callback) override;

private:
    QString m_database;
    QString m_dataFolder;
    int m_fileNumber = 0;
    bool m_replace = false;
};

} // namespace schema
