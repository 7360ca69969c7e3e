// The browsed file system: the abstract tree's order and ownership, a
// listing read once per folder, and this machine's folders.

#include "Schema/FileSystem.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace schema::test {
namespace {

// A listing from a table, counting what it is asked.
class FakeListing : public TServerListing {
public:
    QStringList drives;
    // Keyed by the exact path asked for, so the root folder of drive /srv is found under "/srv/"
    // with its slash.
    std::map<QString, std::vector<Entry>> folders;
    QStringList refused;
    // Paths in the order asked, refused ones included, because DirTree notes the path before it
    // throws.
    QStringList asked;

    QStringList Drives() override { return drives; }
    std::vector<Entry> DirTree(const QString &path) override
    {
        asked.append(path);
        if (refused.contains(path))
            throw mrl::Error(QStringLiteral("Папка %1 недоступна: Permission denied").arg(path));
        // A path missing from the table is an empty folder, not an error.
        const auto it = folders.find(path);
        return it == folders.end() ? std::vector<Entry>{} : it->second;
    }
};

QStringList folderNames(TFSOFolder *folder)
{
    QStringList names;
    for (int i = 0; i < folder->FolderCount(); ++i)
        names.append(folder->Folders(i)->GetName());
    return names;
}

TEST(ServerFileSystem, DrivesFoldersAndPaths)
{
    auto listing = std::make_shared<FakeListing>();
    listing->drives = {QStringLiteral("/"), QStringLiteral("/srv")};
    // The flag is true for a file and false for a folder. Both kinds are mixed and out of order,
    // to tell sorting from the listing's own order.
    listing->folders[QStringLiteral("/srv/")] = {{QStringLiteral("b"), false},
                                                 {QStringLiteral("z.bak"), true},
                                                 {QStringLiteral("A"), false},
                                                 {QStringLiteral("a.bak"), true},
                                                 {QStringLiteral("c"), false}};
    TSQLServerFileSystem fs(listing);

    ASSERT_EQ(fs.DriveCount(), 2);
    // A root folder's path is the drive's path plus a slash. Drive "/" therefore has an empty
    // path, which gives "/" and not "//".
    const struct {
        int drive;
        const char *name, *path, *rootPath;
    } drives[] = {{0, "/", "", "/"}, {1, "/srv", "/srv", "/srv/"}};
    for (const auto &d : drives) {
        EXPECT_EQ(fs.Drives(d.drive)->GetName(), QLatin1String(d.name));
        EXPECT_EQ(fs.Drives(d.drive)->GetPath(), QLatin1String(d.path));
        EXPECT_EQ(fs.Drives(d.drive)->RootFolder()->GetPath(), QLatin1String(d.rootPath));
    }

    TFSOFolder *root = fs.Drives(1)->RootFolder();
    EXPECT_EQ(root, fs.Drives(1)->RootFolder()); // made once
    EXPECT_EQ(folderNames(root), (QStringList{"A", "b", "c"}));
    // Index 1 counts in sorted order, so it is b, which the listing gave first. The root's path
    // already ends in a slash and gets no second one, while ChildPath adds one after /srv/b.
    EXPECT_EQ(root->Folders(1)->GetPath(), QStringLiteral("/srv/b"));
    EXPECT_EQ(root->Folders(1)->ChildPath(QStringLiteral("x")), QStringLiteral("/srv/b/x"));
    ASSERT_EQ(root->FileCount(), 2);
    EXPECT_EQ(root->Files(0), QStringLiteral("z.bak")); // the listing's order
    EXPECT_EQ(root->Files(1), QStringLiteral("a.bak"));
    EXPECT_EQ(listing->asked, QStringList{QStringLiteral("/srv/")}); // read once
}

TEST(ServerFileSystem, AFolderThatCannotBeReadRaisesOnceAndStaysEmpty)
{
    auto listing = std::make_shared<FakeListing>();
    listing->drives = {QStringLiteral("/")};
    listing->folders[QStringLiteral("/")] = {{QStringLiteral("locked"), false}};
    listing->refused = {QStringLiteral("/locked")};
    TSQLServerFileSystem fs(listing);
    TFSOFolder *locked = fs.Drives(0)->RootFolder()->Folders(0);

    // Reaching the folder listed only its parent; its own listing is first asked here, and the
    // error comes out of this call.
    EXPECT_THROW(locked->FolderCount(), mrl::Error);
    // The failed read counts as done: later calls answer zero without asking again, which the
    // count of one below confirms.
    EXPECT_EQ(locked->FolderCount(), 0);
    EXPECT_EQ(locked->FileCount(), 0);
    EXPECT_EQ(listing->asked.count(QStringLiteral("/locked")), 1);
}

TEST(ServerFileSystem, ThisMachineListsItsFoldersAndMounts)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("b/inner"));
    QDir(dir.path()).mkpath(QStringLiteral("A"));
    QDir(dir.path()).mkpath(QStringLiteral("O'Neil"));
    // The temporary QFile closes at the end of the statement and leaves an empty file behind.
    QFile(dir.filePath(QStringLiteral("set.bak"))).open(QIODevice::WriteOnly);

    TLocalServerListing local;
    EXPECT_TRUE(local.Drives().contains(QStringLiteral("/")));

    auto listing = std::make_shared<TLocalServerListing>();
    TSQLServerFileSystem fs(listing);
    // The temporary folder sits below some drive; walk its path from "/".
    TSQLFolder parent(QFileInfo(dir.path()).absolutePath().mid(1), fs.Drives(0)->RootFolder(), &fs);
    // For a folder /tmp/x the parent is built as "tmp" under "/", then x below it. The parent is
    // declared first, so it outlives the child that points to it.
    TSQLFolder tmp(QFileInfo(dir.path()).fileName(), &parent, &fs);
    EXPECT_EQ(tmp.GetPath(), dir.path());
    // Sorted without regard to case: by character code O'Neil would come before b. The inner
    // folder of b must not appear.
    EXPECT_EQ(folderNames(&tmp), (QStringList{"A", "b", "O'Neil"}));
    ASSERT_EQ(tmp.FileCount(), 1);
    EXPECT_EQ(tmp.Files(0), QStringLiteral("set.bak"));
}

TEST(ServerFileSystem, AFolderWithoutReadRightsIsNamedInTheMessage)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    // QTemporaryDir is open to its owner alone. Others need to pass through it, or the child would
    // fail on this folder and not on the locked one.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ExeOther | QFileDevice::ReadOther);
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Root reads every folder: the listing is asked as an ordinary user.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, since a process that has given up root may no longer change
        // it. This happens in the child, so the test process keeps its rights.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        TLocalServerListing listing;
        try {
            listing.DirTree(locked);
        } catch (const mrl::Error &e) {
            _exit(e.message().contains(locked) ? 0 : 2);
        }
        // Reached when the listing did not throw. _exit skips destructors and exit handlers, so
        // the child does not remove the temporary folder its parent still uses.
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Given back before the assertions, which may leave the test early, so that the temporary
    // folder can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: listed, 2: message without the path, 3: cannot drop root";
}

} // namespace
} // namespace schema::test
