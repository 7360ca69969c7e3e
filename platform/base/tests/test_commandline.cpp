/*
 * Tests the lookup of name=value parameters and switches, then the folder lookup and the path
 * helpers. Parameters and environment variables belong to the whole process, so the tests put back
 * what they change: a fixture does it for the parameters, a scoped guard for a variable. The path
 * tests work on the real disk in temporary folders, because a link has to exist to be followed.
 */
#include "platform/base/CommandLine.h"
#include "platform/base/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mrl::CommandLine;

namespace {

// Sets an environment variable for the life of the object.
class EnvGuard {
public:
    // A null value removes the variable for the time being, while an empty one sets it to nothing.
    // m_had keeps the same difference for the old state, so that a variable that was set but empty
    // comes back as set.
    EnvGuard(const char *name, const QString &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// TearDown also runs after a failed assertion, so a failing test does not hand its parameters to
// the next one.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = CommandLine::params(); }
    void TearDown() override { CommandLine::set(m_saved); }
    QStringList m_saved;
};

TEST_F(CommandLineTest, OverrideIsTheFirstParameterOfThatName)
{
    // Names match whole and in any case, and only the first '=' divides: "EXPR=a=b" gives "a=b".
    // An entry hides later ones of its name even when its value is empty, so "USER NAME" finds
    // nothing although "later" follows.
    const QStringList params{"/nwa", "SERVER NAME=srv", "user name=", "USER NAME=later",
                             "EXPR=a=b", "server name=second", "CONNECT"};
    struct Case { const char *key; std::optional<QString> expected; };
    const Case cases[] = {
        {"server name", QStringLiteral("srv")},
        {"SERVER NAME", QStringLiteral("srv")},
        {"USER NAME", std::nullopt}, // the first of that name has nothing after '='
        {"Expr", QStringLiteral("a=b")},
        {"CONNECT", std::nullopt},   // no '=' at all
        {"SERVER", std::nullopt},
        {"nwa", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(CommandLine::overrideIn(params, c.key), c.expected);
    }
    // The cases above searched a list passed in; overrideFor() searches the one stored here.
    CommandLine::set(params);
    EXPECT_EQ(CommandLine::params(), params);
    EXPECT_EQ(CommandLine::overrideFor("Server Name"), "srv");
}

TEST_F(CommandLineTest, SwitchesTakeSlashOrHyphenInAnyCase)
{
    // One leading sign is taken off: "--double" keeps a hyphen and so is not "double", and "plain"
    // has no sign at all. "/nwax" does not answer to the longer "nwax1".
    CommandLine::set({"/NWA", "-Debug", "plain", "--double", "/nwax"});
    EXPECT_TRUE(CommandLine::hasSwitch("nwa"));
    EXPECT_TRUE(CommandLine::hasSwitch("debug"));
    EXPECT_FALSE(CommandLine::hasSwitch("plain"));
    EXPECT_FALSE(CommandLine::hasSwitch("double"));
    EXPECT_FALSE(CommandLine::hasSwitch("nwax1"));
    EXPECT_FALSE(CommandLine::hasSwitch(""));
    CommandLine::set({});
    EXPECT_FALSE(CommandLine::hasSwitch("nwa"));
}

TEST(Folders, EnvironmentMovesEachFolder)
{
    QTemporaryDir dir(mrl::folders::tempFolder() + "folders-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    {
        // The three values end differently: without a slash, with one, and with a ".." inside.
        // Each result has exactly one slash at its end, and prog/../prog2 is folded to prog2.
        EnvGuard w("MAREL_WINDOWS_DIR", root + "/win");
        EnvGuard a("MAREL_APPDATA_DIR", root + "/app/");
        EnvGuard p("MAREL_PROGRAM_DIR", root + "/prog/../prog2");
        EXPECT_EQ(mrl::folders::windowsFolder(), root + "/win/");
        EXPECT_EQ(mrl::folders::appDataFolder(), root + "/app/");
        EXPECT_EQ(mrl::folders::programFolder(), root + "/prog2/");
    }
    {
        // With its own variable unset, the folder falls back to a subfolder of XDG_CONFIG_HOME.
        EnvGuard w("MAREL_WINDOWS_DIR", QString());
        EnvGuard x("XDG_CONFIG_HOME", root + "/config");
        EXPECT_EQ(mrl::folders::windowsFolder(), root + "/config/marel/");
    }
    {
        EnvGuard r("MAREL_RUNTIME_DIR", QString());
        EnvGuard x("XDG_RUNTIME_DIR", root + "/run");
        EXPECT_EQ(mrl::folders::runtimeFolder(), root + "/run/");
        // A second guard on a variable that x already holds. Guards are destroyed in reverse
        // order, so this one puts root/run back before x restores the value from outside.
        EnvGuard none("XDG_RUNTIME_DIR", QString());
        EXPECT_EQ(mrl::folders::runtimeFolder(), mrl::folders::tempFolder());
    }
    // The guards are gone here, so this checks the folders in whatever environment the tests were
    // started with.
    for (const QString &f : {mrl::folders::windowsFolder(), mrl::folders::appDataFolder(),
                             mrl::folders::tempFolder(), mrl::folders::programFolder(),
                             mrl::folders::runtimeFolder()}) {
        EXPECT_TRUE(QDir::isAbsolutePath(f)) << f.toStdString();
        EXPECT_TRUE(f.endsWith('/')) << f.toStdString();
    }
}

TEST(Folders, PathHelpers)
{
    // An empty path stays empty: with a slash added it would name the root folder.
    EXPECT_EQ(mrl::folders::withSlash(""), "");
    EXPECT_EQ(mrl::folders::withSlash("/a"), "/a/");
    EXPECT_EQ(mrl::folders::withSlash("/a/"), "/a/");
    EXPECT_EQ(mrl::folders::withSlash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(mrl::folders::resolveIn("/base", "x.ini"), "/base/x.ini");
    EXPECT_EQ(mrl::folders::resolveIn("/base/", "/abs/x.ini"), "/abs/x.ini");
    EXPECT_FALSE(mrl::folders::ensureFolder(""));

    QTemporaryDir dir(mrl::folders::tempFolder() + "inside-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    ASSERT_TRUE(mrl::folders::ensureFolder(root + "/in/deep"));
    QTemporaryDir outside(mrl::folders::tempFolder() + "outside-XXXXXX");
    ASSERT_TRUE(outside.isValid());
    // Made on disk so that root/in/out/etc exists and resolves through the link to a folder
    // outside.
    ASSERT_TRUE(mrl::folders::ensureFolder(outside.path() + "/etc"));
    const QString link = root + "/in/out";
    ASSERT_TRUE(QFile::link(outside.path(), link));
    struct Case { QString path; bool inside; };
    // Paths are judged after ".." is resolved: root/in/deep/../b comes down to root/in/b, which is
    // inside, and root/in/../x to root/x, which is not.
    const Case cases[] = {
        {root + "/in/a.txt", true},
        {"a/b.txt", true},             // relative to the folder
        {root + "/in/deep/../b", true},
        {root + "/in/../x", false},
        {"../x", false},
        {root + "/inner", false},      // a sibling that only begins alike
        {root + "/in/out/etc", false}, // through a link that leads out
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(mrl::folders::isInside(root + "/in", c.path), c.inside);
    }
    // An empty folder name holds nothing; it does not stand for the root or the current folder.
    EXPECT_FALSE(mrl::folders::isInside("", root + "/in/a.txt"));
    // Takes away the link alone, not the folder it leads to.
    QFile::remove(link);
}

} // namespace
