/*
 * Checks how the run-wide configuration is filled and asked. One group writes a marel.ini into a
 * temporary folder, loads the client settings from it and compares folders, user and flags, with
 * the command line able to override the file. The others need no ini file: they feed server
 * version texts and warehouse lists straight into a TConfigType and check the derived values. The
 * last group maps file names from settings onto the client folder. The fixture swaps process-wide
 * state, so it has to put that state back after each test.
 */
#include "client/ConfigType.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "client/MarelIni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The environment variable, the command-line parameters and the main ini state belong to the whole
// process. SetUp saves the first two before replacing them, and TearDown puts them back.
class ConfigTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_windows.isValid());
        m_savedWindows = qgetenv("MAREL_WINDOWS_DIR");
        m_savedParams = mrl::CommandLine::params();
        qputenv("MAREL_WINDOWS_DIR", m_windows.path().toUtf8());
        // With no parameters set, a MARELDIR given to the test program itself cannot override the
        // value in the file.
        mrl::CommandLine::set({});
        // The reset follows the switch of folder and parameters, so nothing read for an earlier
        // test is carried into this one.
        ResetMainIniStateForTests();
    }
    void TearDown() override
    {
        ResetMainIniStateForTests();
        mrl::CommandLine::set(m_savedParams);
        qputenv("MAREL_WINDOWS_DIR", m_savedWindows);
    }
    // The file is closed when f goes out of scope, so its bytes are written before the caller
    // loads the settings. ASSERT_TRUE needs a function returning void and leaves just this helper
    // on failure.
    void writeMarelIni(const QByteArray &bytes)
    {
        QFile f(m_windows.path() + "/marel.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // QTemporaryDir replaces the XXXXXX with characters that make the name unique, and removes the
    // folder on destruction.
    QTemporaryDir m_windows{mrl::folders::tempFolder() + "config-XXXXXX"};
    QByteArray m_savedWindows;
    QStringList m_savedParams;
};

TEST_F(ConfigTypeTest, ClientSettingsComeFromMarelIni)
{
    // The user name is given as single-byte Cyrillic, six bytes for the six letters of Иванов, so
    // the check below also covers the decoding of the file.
    writeMarelIni("[CLIENT]\r\nMARELDIR=/srv/marel/client/\r\nREPORTDIR=reports\\out\\\r\n"
                  "USER NAME=\xC8\xE2\xE0\xED\xEE\xE2\r\nLOGIN ID=pw\r\nSTATUS=1\r\n");
    TConfigType config;
    // A value other than zero shows that loading resets the current warehouse.
    config.currentWarehouseIndex = 3;
    EXPECT_TRUE(config.LoadClientSettings());
    EXPECT_EQ(config.currentWarehouseIndex, 0);
    EXPECT_EQ(config.clientFolder, "/srv/marel/client");
    EXPECT_EQ(config.reportFolder, QDir::currentPath() + "/reports/out");
    EXPECT_EQ(config.userName, "Иванов");
    EXPECT_EQ(config.loginPassword, "pw");
    EXPECT_TRUE(config.statusLine);

    // The file still names /srv/marel/client/, so getting /other shows that the command line wins.
    // Its trailing slash is dropped as well.
    mrl::CommandLine::set({"MARELDIR=/other/"});
    config.LoadClientSettings();
    EXPECT_EQ(config.clientFolder, "/other");
}

// Resolving an empty value like a relative path would yield the current directory, so a missing
// key has to stay empty.
TEST_F(ConfigTypeTest, MissingKeysGiveEmptyFoldersNotTheCurrentOne)
{
    TConfigType config;
    config.LoadClientSettings();
    EXPECT_EQ(config.clientFolder, "");
    EXPECT_EQ(config.reportFolder, "");
    EXPECT_FALSE(config.statusLine);
}

TEST(ConfigType, ServerVersion)
{
    struct Case { const char *text; quint8 kind; quint8 edition; const char *stored; };
    // Two blanks after "Server" and the exact case are needed for a match; the rows with one blank
    // or lower case give 0 and 0. For 2000, MSDE or Desktop Engine gives 2 and 4, otherwise 3 and
    // 5. In the stored text a tab, with the line break before it, becomes one blank, while a line
    // break without a tab stays.
    const Case cases[] = {
        {"Microsoft SQL Server  6.50 - 6.50.201", 1, 1, "Microsoft SQL Server  6.50 - 6.50.201"},
        {"Microsoft SQL Server  7.00 - 7.00.623", 3, 3, "Microsoft SQL Server  7.00 - 7.00.623"},
        {"Microsoft SQL Server  7.00 MSDE", 2, 2, "Microsoft SQL Server  7.00 MSDE"},
        {"Microsoft SQL Server  2000 - 8.00.760\n\tStandard Edition", 3, 5,
         "Microsoft SQL Server  2000 - 8.00.760 Standard Edition"},
        {"Microsoft SQL Server  2000 - 8.00.760\n\tDesktop Engine on Windows", 2, 4,
         "Microsoft SQL Server  2000 - 8.00.760 Desktop Engine on Windows"},
        {"Microsoft SQL Server  2000 MSDE", 2, 4, "Microsoft SQL Server  2000 MSDE"},
        {"Microsoft SQL Server 2000 (one blank)", 0, 0, "Microsoft SQL Server 2000 (one blank)"},
        {"microsoft sql server  2000", 0, 0, "microsoft sql server  2000"},
        {"PostgreSQL 15.4 on x86_64\tgcc\nline", 0, 0, "PostgreSQL 15.4 on x86_64 gcc\nline"},
        {"3.40.1", 0, 0, "3.40.1"},
        {"a\r\n\tb\tc\nd", 0, 0, "a b c\nd"},
    };
    // One object serves all rows, so an unrecognised text must also clear what the row before it
    // set: 2 and 4 from the MSDE row go back to 0 and 0.
    TConfigType config;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        config.SetServerVersion(c.text);
        EXPECT_EQ(config.serverKind, c.kind);
        EXPECT_EQ(config.serverEdition, c.edition);
        EXPECT_EQ(config.GetServerVersion(), c.stored);
    }
}

TEST(ConfigType, WarehouseLists)
{
    TConfigType config;
    EXPECT_EQ(config.WarehouseCount(), 0);
    EXPECT_EQ(config.GetWarehouseIdList(), "");
    EXPECT_EQ(config.GetWarehouseNames(), "");
    // An unknown id gives an empty name, and an index outside the list gives -1, also when the
    // lists are empty.
    EXPECT_EQ(config.GetWarehouseName(3), "");
    EXPECT_EQ(config.GetWarehouseId(0), -1);

    config.warehouseIds = {"3"};
    config.warehouseNames = {" Главный "};
    EXPECT_EQ(config.GetWarehouseIdList(), "3");
    EXPECT_EQ(config.GetWarehouseNames(), "Главный");

    config.warehouseIds = {"3", "12", "7"};
    config.warehouseNames = {"Главный ", " Северный", "Южный"};
    EXPECT_EQ(config.WarehouseCount(), 3);
    EXPECT_EQ(config.GetWarehouseIdList(), "3,12,7");
    EXPECT_EQ(config.GetWarehouseNames(), "Главный, Северный, Южный");
    // The single lookup returns the name as stored, with its leading blank; the joined list above
    // trims each name.
    EXPECT_EQ(config.GetWarehouseName(12), " Северный");
    EXPECT_EQ(config.GetWarehouseName(5), "");
    struct Case { int n; int id; };
    // Valid indexes run from 0 to count minus 1. With ids 3, 12 and 7, index 2 gives 7, while 3,
    // 100 and -1 give -1.
    for (const Case &c : {Case{0, 3}, Case{2, 7}, Case{3, -1}, Case{-1, -1}, Case{100, -1}})
        EXPECT_EQ(config.GetWarehouseId(c.n), c.id) << c.n;

    config.allWarehouses = true;
    // The flag replaces the text of the names but leaves the id list as it was, so queries built
    // from ids still name the warehouses.
    EXPECT_EQ(config.GetWarehouseNames(), " ВСЕ СКЛАДЫ");
    EXPECT_EQ(config.GetWarehouseIdList(), "3,12,7");

    // An index inside the list with an unreadable id raises an error; it is not answered with -1
    // like an index out of range.
    config.warehouseIds[1] = "x12";
    try {
        config.GetWarehouseId(1);
        FAIL() << "no error";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "'x12' не является целым числом");
    }
    EXPECT_EQ(config.GetWarehouseName(7), "Южный"); // a bad id elsewhere does not stop the search
}

TEST(ConfigType, RunWideObjects)
{
    // Both accessors must return the same object on every call, or settings made in one place
    // would not be seen in another.
    EXPECT_EQ(&Config(), &Config());
    EXPECT_EQ(&CurrentUser(), &CurrentUser());
    // Before any login the ids are -1, so zero is not taken for "nobody".
    const TCurrentUser fresh;
    EXPECT_EQ(fresh.userId, -1);
    EXPECT_EQ(fresh.loginSid, -1);
    EXPECT_TRUE(fresh.dbUserName.isEmpty());
}

} // namespace

namespace {

// Settings written for the Windows program name files of the client folder.
TEST(SettingFilePathTest, WindowsPathsMeanTheClientFolder)
{
    // A drive letter or backslashes mark a Windows path, of which the last part alone is kept and
    // put into the client folder; "..\" steps are dropped with the rest. A path with forward
    // slashes keeps its folders: an absolute one is returned unchanged, a relative one is joined
    // to the client folder.
    const struct {
        const char *setting;
        const char *path;
    } cases[] = {
        {"C:\\MARELWIN\\CATALOG.FLK", "/srv/client/CATALOG.FLK"},
        {"d:catalog.flk", "/srv/client/catalog.flk"},
        {"\\\\server\\share\\cat.txt", "/srv/client/cat.txt"},
        {"..\\..\\etc\\passwd", "/srv/client/passwd"},
        {"/var/lib/marel/cat.txt", "/var/lib/marel/cat.txt"},
        {"export/cat.txt", "/srv/client/export/cat.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingFilePath(QString::fromLatin1(c.setting), "/srv/client").toStdString(), c.path) << c.setting;
}

} // namespace
