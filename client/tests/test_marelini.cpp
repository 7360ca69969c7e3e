/*
 * Runs the main INI module against real files in a temporary tree. The fixture points the Windows,
 * application-data and program folders there through environment variables, so the tests reach the
 * module through its ordinary folder lookups. Two modes are covered: the Windows folder's file as
 * the default, and a per-user copy made on the first lookup once the command line holds the nwa
 * switch. Module state outlives a call, so tests that change the file or simulate a second start
 * call ResetMainIniStateForTests before reading again.
 */
#include "client/MarelIni.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Folders.h"
#include "platform/base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tvrx;

namespace {

// Each test gets its own Windows, application-data and program folders and
// its own command line; the module's cached state starts over.
class MarelIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_savedParams = mrl::CommandLine::params();
        for (const char *var : {"MAREL_WINDOWS_DIR", "MAREL_APPDATA_DIR", "MAREL_PROGRAM_DIR"}) {
            m_savedEnv.append({var, qgetenv(var)});
            // MAREL_WINDOWS_DIR, for instance, becomes <root>/marel_windows_dir. The old value is
            // saved just above, before qputenv replaces it.
            const QString folder = m_root.path() + "/" + QString::fromLatin1(var).toLower();
            ASSERT_TRUE(mrl::folders::ensureFolder(folder));
            qputenv(var, folder.toUtf8());
        }
        mrl::CommandLine::set({});
        // Runs last, once folders and command line are in place, so nothing worked out from the
        // earlier ones survives into the test.
        ResetMainIniStateForTests();
    }

    void TearDown() override
    {
        ResetMainIniStateForTests();
        mrl::CommandLine::set(m_savedParams);
        for (const auto &[var, value] : m_savedEnv)
            qputenv(var, value);
    }

    // WriteOnly truncates, so a second call on the same path replaces the whole content; the
    // server settings cases rely on that. A failed open ends only this helper, not the calling
    // test.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        mrl::folders::ensureFolder(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Looks the folder up on each call, so it is right only after SetUp has set the environment
    // variable.
    static QString windowsIni() { return mrl::folders::windowsFolder() + "marel.ini"; }
    QString path(const QString &name) const { return m_root.path() + "/" + name; }

    QTemporaryDir m_root{mrl::folders::tempFolder() + "marelini-XXXXXX"};
    QStringList m_savedParams;
    // The keys are string literals from SetUp's loop, so the bare pointers stay valid until
    // TearDown.
    QList<std::pair<const char *, QByteArray>> m_savedEnv;
};

TEST_F(MarelIniTest, ACommandLineValueOverridesTheKeyInEverySection)
{
    // The two sections spell the key in different case, so the lookup by "SERVER NAME" also has to
    // ignore case.
    writeFile(windowsIni(), "[SERVER]\r\nSERVER NAME=file\r\nCONNECT=2\r\n[OTHER]\r\nserver name=other\r\n");
    struct Case { QStringList params; const char *section; const char *expected; int connect; };
    const Case cases[] = {
        {{"server name=cmd"}, "SERVER", "cmd", 2},
        {{"SERVER NAME=cmd"}, "OTHER", "cmd", 2},
        {{"Server Name=cmd"}, "NOWHERE", "cmd", 2},
        {{"SERVER NAME="}, "SERVER", "file", 2},          // nothing after '=': the file decides
        {{"SERVER NAME=", "SERVER NAME=late"}, "SERVER", "file", 2}, // the first one decides
        {{"CONNECT=5", "/nwa-not"}, "OTHER", "other", 5},   // typed reads see overrides too
        {{}, "SERVER", "file", 2},
    };
    // No state reset between cases: a new command line counts at the next read. For section
    // NOWHERE the file has nothing, yet the override gives "cmd" and not the default "none".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.params.join('|').toStdString() + " " + c.section);
        mrl::CommandLine::set(c.params);
        const TMarelIni ini;
        EXPECT_EQ(ini.readString(c.section, "SERVER NAME", "none"), c.expected);
        EXPECT_EQ(ini.readInteger("SERVER", "CONNECT", 0), c.connect);
    }
}

TEST_F(MarelIniTest, WithoutNwaTheFileIsTheWindowsFoldersOne)
{
    EXPECT_FALSE(IsPerUserMode());
    EXPECT_EQ(GetMainIniFolder(), "");
    // The path is the bare file name here, while TMarelIni resolves the same file to its full path
    // in the Windows folder.
    EXPECT_EQ(GetMainIniPath(), "marel.ini");
    EXPECT_EQ(TMarelIni().fileName(), windowsIni());
    EXPECT_EQ(GetClientDataFolder(), mrl::folders::programFolder());
    EXPECT_EQ(GetAppIniFolder(), GetClientDataFolder());
    EXPECT_EQ(TTVXAppIni("print.ini").fileName(), mrl::folders::programFolder() + "print.ini");
    // The default mode must leave no per-user folder behind.
    EXPECT_FALSE(QFileInfo::exists(mrl::folders::appDataFolder() + "Марел"));
}

TEST_F(MarelIniTest, FirstStartWithNwaCopiesTheFileAndTheClientFoldersFiles)
{
    const QString oldClient = path("client");
    writeFile(oldClient + "/allsclad.ini", "[A]\r\nk=1\r\n");
    writeFile(oldClient + "/notes.txt", "notes");
    writeFile(oldClient + "/marelpdx.db", "table");
    writeFile(oldClient + "/marelpdx.db-wal", "journal");
    writeFile(oldClient + "/sub/inner.txt", "inner");
    // MARELDIR is written without a closing slash; the callback further down still receives the
    // folder with one.
    writeFile(windowsIni(), "[SERVER]\r\nSERVER NAME=srv\r\n[CLIENT]\r\nMARELDIR=" + oldClient.toUtf8() + "\r\n");
    // Kept for a byte comparison later: making the copy must leave the Windows file untouched.
    const QByteArray windowsBytes = [] { QFile f(windowsIni()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // An override on the command line does not change which folder moves.
    mrl::CommandLine::set({"/NWA", "MARELDIR=" + path("elsewhere")});

    ASSERT_TRUE(IsPerUserMode());
    const QString userFolder = mrl::folders::appDataFolder() + "Марел/";
    const QString clientData = mrl::folders::appDataFolder() + "Марел/tvrx/";
    EXPECT_EQ(GetMainIniPath(), userFolder + "marel.ini");
    EXPECT_EQ(GetClientDataFolder(), clientData);

    // Folders are listed too, so this also shows that "sub" was not copied. The table and its -wal
    // journal are left out as well.
    const QStringList copied = QDir(clientData).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(copied, (QStringList{"allsclad.ini", "notes.txt"}));
    // Read through the plain IniFile, because TMarelIni would answer MARELDIR with the command
    // line's value instead of the stored one.
    const mrl::IniFile copy(userFolder + "marel.ini");
    EXPECT_EQ(copy.readString("CLIENT", "MARELDIR"), clientData);
    EXPECT_EQ(copy.readString("SERVER", "SERVER NAME"), "srv");
    EXPECT_EQ(QFile::permissions(copy.fileName()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(TMarelIni().fileName(), copy.fileName());
    {
        QFile f(windowsIni());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), windowsBytes);
    }

    int calls = 0;
    const auto callback = [&](const QString &from, const QString &to) {
        ++calls;
        EXPECT_EQ(from, oldClient + "/");
        EXPECT_EQ(to, clientData);
    };
    // The first call hands over the recorded move and forgets it; the second finds nothing, hence
    // one call in all.
    ProcessMovedClientFolder(callback);
    ProcessMovedClientFolder(callback);
    EXPECT_EQ(calls, 1);

    // Second start: the copy is there, nothing moves.
    ResetMainIniStateForTests();
    writeFile(oldClient + "/later.txt", "later");
    EXPECT_EQ(GetMainIniPath(), userFolder + "marel.ini");
    EXPECT_FALSE(QFileInfo::exists(clientData + "later.txt"));
    ProcessMovedClientFolder(callback);
    EXPECT_EQ(calls, 1);
}

// With no Windows file there is no earlier client folder: the copy is still created with its
// MARELDIR, but no move is recorded for the callback.
TEST_F(MarelIniTest, NwaWithoutAWindowsFileCreatesTheCopy)
{
    mrl::CommandLine::set({"-nwa"});
    const QString ini = GetMainIniPath();
    ASSERT_TRUE(QFileInfo::exists(ini));
    EXPECT_EQ(mrl::IniFile(ini).readString("CLIENT", "MARELDIR"), GetClientDataFolder());
    bool called = false;
    ProcessMovedClientFolder([&](const QString &, const QString &) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(MarelIniTest, TheMovedFolderIsForgottenWhenTheCallbackFails)
{
    writeFile(windowsIni(), "[CLIENT]\r\nMARELDIR=" + path("client").toUtf8() + "/\r\n");
    mrl::CommandLine::set({"/nwa"});
    // Called for its side effect: this first lookup makes the copy and records the move. The
    // client folder need not exist on disk for that.
    GetMainIniPath();
    EXPECT_THROW(ProcessMovedClientFolder([](const QString &, const QString &) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    bool called = false;
    ProcessMovedClientFolder([&](const QString &, const QString &) { called = true; });
    EXPECT_FALSE(called);
}

TEST_F(MarelIniTest, ServerSettings)
{
    // Negative or non-numeric CONNECT reads as 0. SERVER NUMBER is compared as trimmed text: " 7 "
    // and a missing key mean version 7, "7.0" does not.
    struct Case { QByteArray server; int connect; bool version7; };
    const Case cases[] = {
        {"", 0, true},
        {"CONNECT=-3\r\nSERVER NUMBER=6.5\r\n", 0, false},
        {"CONNECT=4\r\nSERVER NUMBER=7\r\n", 4, true},
        {"CONNECT=abc\r\nSERVER NUMBER=7.0\r\n", 0, false},
        {"SERVER NUMBER= 7 \r\n", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        writeFile(windowsIni(), "[SERVER]\r\n" + c.server);
        ResetMainIniStateForTests();
        EXPECT_EQ(GetConnectMode(), c.connect);
        EXPECT_EQ(ServerVersion7(), c.version7);
    }

    const QByteArray longName(300, 'u');
    // Two keys differ only by a blank before '=', and the password comes from the one with the
    // blank. The 300-character user name is cut to 255.
    writeFile(windowsIni(), "[SERVER]\r\nSERVER NAME=srv\r\nDATABASE MAIN=main\r\nDATABASE SCLAD=sclad\r\n"
                            "USER NAME=" + longName + "\r\nPASSWORD=wrong\r\nPASSWORD =secret\r\n");
    ResetMainIniStateForTests();
    // The file has no SERVER NUMBER, so a read from it would give true; the value set here has to
    // win.
    SetServerVersion7(false); // login's answer outlives the lazy first read
    EXPECT_FALSE(ServerVersion7());
    EXPECT_EQ(GetServerName(), "srv");
    EXPECT_EQ(GetMainDatabaseName(), "main");
    EXPECT_EQ(GetWarehouseDatabaseName(), "sclad");
    EXPECT_EQ(GetLoginUserName(), QString(255, 'u'));
    EXPECT_EQ(GetLoginPassword(), "secret");
}

TEST_F(MarelIniTest, ProfileModeAndBooleans)
{
    EXPECT_FALSE(IsProfileMode());
    writeFile(windowsIni(), "[client]\r\nprof=1\r\n[OPTIONS]\r\nFLAG=1\r\n");
    // True right after the file appears, without a reset, so the flag is not held from the first
    // call.
    EXPECT_TRUE(IsProfileMode());
    EXPECT_TRUE(ReadMainIniBool("options", "flag"));
    EXPECT_FALSE(ReadMainIniBool("options", "none"));
    mrl::CommandLine::set({"prof=0"});
    EXPECT_FALSE(IsProfileMode());
}

TEST_F(MarelIniTest, LocalTableFiles)
{
    // The extension match is case-sensitive, so X.DB is no table. Only the last path part counts,
    // with either slash as separator.
    struct Case { const char *path; bool table; };
    const Case cases[] = {
        {"marelpdx.db", true}, {"/a/b/T.px", true}, {"x.mb", true}, {"x.val", true},
        {"x.xg0", true}, {"x.yg1", true}, {"marelpdx.db-wal", true}, {"x.dbf", true},
        {"X.DB", false}, {"notes.txt", false}, {"noext", false}, {"dir.db/file", false},
        {"C:\\dir.db\\file", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsLocalTableFile(c.path), c.table) << c.path;
}

TEST_F(MarelIniTest, CopyNeverCopiesAFolderOntoItself)
{
    const QString folder = path("same");
    writeFile(folder + "/a.txt", "keep");
    // Same folder spelled differently, so comparing the plain strings would not notice it.
    CopyFilesExceptTables(folder, folder + "/../same/");
    // An empty QDir path means the current folder; its files would turn up in the listing below if
    // the empty source were accepted.
    CopyFilesExceptTables("", folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"a.txt"});
    QFile f(folder + "/a.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");

    const QString target = path("target");
    writeFile(target + "/a.txt", "old");
    CopyFilesExceptTables(folder, target);
    QFile t(target + "/a.txt");
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "keep"); // overwritten
}

TEST_F(MarelIniTest, SqlServerListFromServersIni)
{
    QStringList list{"kept"};
    ReadSqlServerList(list);
    EXPECT_EQ(list, QStringList{"kept"}); // no file

    writeFile(mrl::folders::windowsFolder() + "servers.ini",
              "[Servers]\r\nServer1=alpha\r\nOther=beta\r\nserver2=gamma\r\nMyServer=delta\r\nServer3=\r\n");
    // An existing file replaces the list, so "kept" goes. Keys containing "Server" in exactly that
    // case count, wherever it stands: MyServer is taken, server2 is not, and an empty value stays
    // as an empty entry.
    ReadSqlServerList(list);
    EXPECT_EQ(list, (QStringList{"alpha", "delta", ""}));
}

} // namespace
