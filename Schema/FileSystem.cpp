/*
 * Answers questions about drives, folders and files from a tree that fills itself on demand.
 * Building the file system asks the listing for the drives alone; a drive makes its root folder at
 * the first RootFolder call, and a folder reads its directory when its folders or files are first
 * counted. Paths are not stored in folders: GetPath climbs through the parents' ChildPath. Folders
 * hold plain pointers to parent and file system, so neither may go before them.
 */
#include "Schema/FileSystem.h"

#include "platform/base/Errors.h"

#include <QFile>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace schema {

QString TFileSystemObject::ChildPath(const QString &name) const
{
    return GetPath() + QLatin1Char('/') + name;
}

int TFSOFolder::FolderCount()
{
    return int(m_folders.size());
}

TFSOFolder *TFSOFolder::Folders(int index)
{
    FolderCount(); // a folder that loads on demand loads here too
    return m_folders.at(std::size_t(index)).get();
}

void TFSOFolder::AddFolder(std::unique_ptr<TFSOFolder> folder)
{
    const QString name = folder->GetName();
    // Inserting after equal names keeps the vector sorted without a later sort: "Backup" and
    // "backup" stay in the order they were added.
    const auto at = std::upper_bound(m_folders.begin(), m_folders.end(), name,
                                     [](const QString &n, const std::unique_ptr<TFSOFolder> &f) {
                                         return n.compare(f->GetName(), Qt::CaseInsensitive) < 0;
                                     });
    m_folders.insert(at, std::move(folder));
}

TFSOFolder *TFSODrive::RootFolder()
{
    if (!m_root)
        m_root = CreateRootFolder();
    return m_root.get();
}

int TFileSystem::DriveCount() const
{
    return int(m_drives.size());
}

TFSODrive *TFileSystem::Drives(int index) const
{
    return m_drives.at(std::size_t(index)).get();
}

void TFileSystem::AddDrive(std::unique_ptr<TFSODrive> drive)
{
    m_drives.push_back(std::move(drive));
}

QStringList TLocalServerListing::Drives()
{
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // A path with several volumes mounted over it gives one drive.
        if (!roots.contains(root))
            roots.append(root);
    }
    return roots;
}

std::vector<TServerListing::Entry> TLocalServerListing::DirTree(const QString &path)
{
    const QByteArray native = QFile::encodeName(path.isEmpty() ? QStringLiteral("/") : path);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        throw mrl::Error(QStringLiteral("Папка %1 недоступна: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    std::vector<Entry> entries;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        // "." and ".." would give each folder itself and its parent as sub-folders, and the tree
        // would have no end.
        if (name == "." || name == "..")
            continue;
        struct stat st {};
        const QByteArray full = native + (native.endsWith('/') ? "" : "/") + name;
        // stat follows symbolic links, so a link to a directory is a folder. An entry that stat
        // cannot read, such as a dangling link, counts as a file.
        const bool isDir = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        entries.push_back({QFile::decodeName(name), !isDir});
    }
    ::closedir(dir);
    // readdir's order is the disk's; files are shown in name order.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return entries;
}

void TSQLFolder::load()
{
    if (m_loaded)
        return;
    m_loaded = true; // also when the listing fails: it is asked once
    for (const TServerListing::Entry &e : m_fs->Listing().DirTree(GetPath())) {
        if (e.isFile)
            m_files.append(e.name);
        else
            AddFolder(std::make_unique<TSQLFolder>(e.name, this, m_fs));
    }
}

int TSQLFolder::FolderCount()
{
    load();
    // The qualified call counts what load() added; an unqualified one would recurse.
    return TFSOFolder::FolderCount();
}

int TSQLFolder::FileCount()
{
    load();
    return int(m_files.size());
}

QString TSQLFolder::Files(int index)
{
    return m_files.at(index);
}

QString TSQLDrive::GetPath() const
{
    // "/srv/" gives "/srv" and "/" gives "". The root folder, whose name is empty, adds one slash
    // back through ChildPath: "/srv/" and "/".
    QString path = m_root;
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

std::unique_ptr<TFSOFolder> TSQLDrive::CreateRootFolder()
{
    return std::make_unique<TRootFolder>(this, m_fs);
}

TSQLServerFileSystem::TSQLServerFileSystem(std::shared_ptr<TServerListing> listing) : m_listing(std::move(listing))
{
    // The parameter has been moved from by now, so the loop has to read the member.
    for (const QString &root : m_listing->Drives())
        AddDrive(std::make_unique<TSQLDrive>(root, this));
}

} // namespace schema
