#pragma once
// Browsing the file system of the machine where backups are written, as
// drives, folders and files. The abstract tree is below; TSQLServerFileSystem
// fills it from a listing (by default this machine's mounted volumes and
// directories). A file system owns its drives, a drive its root folder, a
// folder its sub-folders: freeing the file system frees the whole tree.
//
//   TSQLServerFileSystem fs;                 // the mounted volumes, once
//   TFSOFolder *root = fs.Drives(0)->RootFolder();
//   for (int i = 0; i < root->FolderCount(); ++i) ... root->Folders(i)->GetPath();
//
// Paths are "/" paths: a drive "/srv" has the path "/srv", its root folder
// "/srv/", a folder below it "/srv/backup".

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace schema {

class TFileSystemObject {
public:
    virtual ~TFileSystemObject() = default;
    virtual QString GetName() const = 0;
    virtual QString GetPath() const = 0;
    // GetPath() + "/" + Name.
    virtual QString ChildPath(const QString &name) const;
};

class TFSOFolder : public TFileSystemObject {
public:
    virtual int FolderCount();
    // Sub-folders in name order, compared without regard to case.
    virtual TFSOFolder *Folders(int index);
    virtual int FileCount() = 0;
    virtual QString Files(int index) = 0;

    void AddFolder(std::unique_ptr<TFSOFolder> folder);

private:
    std::vector<std::unique_ptr<TFSOFolder>> m_folders;
};

class TFSODrive : public TFileSystemObject {
public:
    // Made by CreateRootFolder on first use, the same folder afterwards.
    TFSOFolder *RootFolder();

protected:
    virtual std::unique_ptr<TFSOFolder> CreateRootFolder() = 0;

private:
    std::unique_ptr<TFSOFolder> m_root;
};

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    virtual int DriveCount() const;
    virtual TFSODrive *Drives(int index) const;
    // Drives keep the order they were added in.
    void AddDrive(std::unique_ptr<TFSODrive> drive);

private:
    std::vector<std::unique_ptr<TFSODrive>> m_drives;
};

// What a server file system asks of the machine. Errors are mrl::Error
// with the system's message.
class TServerListing {
public:
    struct Entry {
        QString name;
        bool isFile = false;
    };
    virtual ~TServerListing() = default;
    // The root paths of the drives, in the machine's order.
    virtual QStringList Drives() = 0;
    // The entries directly below Path.
    virtual std::vector<Entry> DirTree(const QString &path) = 0;
};

// This machine: mounted volumes that are ready, and directory reads.
class TLocalServerListing : public TServerListing {
public:
    QStringList Drives() override;
    std::vector<Entry> DirTree(const QString &path) override;
};

class TSQLServerFileSystem;

class TSQLFolder : public TFSOFolder {
public:
    TSQLFolder(QString name, const TFileSystemObject *parent, TSQLServerFileSystem *fs)
        : m_name(std::move(name)), m_parent(parent), m_fs(fs) {}
    QString GetName() const override { return m_name; }
    QString GetPath() const override { return m_parent->ChildPath(m_name); }
    // Both read the folder once, on first demand. A failed read raises
    // once; the folder then stays empty for the life of the tree.
    int FolderCount() override;
    int FileCount() override;
    // Reads the names already loaded: ask FileCount first.
    QString Files(int index) override;

private:
    void load();
    QString m_name;
    const TFileSystemObject *m_parent;
    TSQLServerFileSystem *m_fs;
    QStringList m_files;
    bool m_loaded = false;
};

class TRootFolder : public TSQLFolder {
public:
    TRootFolder(const TFileSystemObject *drive, TSQLServerFileSystem *fs) : TSQLFolder(QString(), drive, fs) {}
    // No second "/" after the root's own.
    QString ChildPath(const QString &name) const override { return GetPath() + name; }
};

class TSQLDrive : public TFSODrive {
public:
    TSQLDrive(QString rootPath, TSQLServerFileSystem *fs) : m_root(std::move(rootPath)), m_fs(fs) {}
    QString GetName() const override { return m_root; }
    // The root path without its closing "/": "" for "/".
    QString GetPath() const override;

protected:
    std::unique_ptr<TFSOFolder> CreateRootFolder() override;

private:
    QString m_root;
    TSQLServerFileSystem *m_fs;
};

class TSQLServerFileSystem : public TFileSystem {
public:
    // Reads the drive list once; the listing defaults to this machine.
    explicit TSQLServerFileSystem(std::shared_ptr<TServerListing> listing = std::make_shared<TLocalServerListing>());
    TServerListing &Listing() const { return *m_listing; }

private:
    std::shared_ptr<TServerListing> m_listing;
};

} // namespace schema
