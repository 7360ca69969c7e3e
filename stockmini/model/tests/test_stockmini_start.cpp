// stockmini's start: the settings file and the command line over it, the
// password kept out of the file and out of the process list, and the login's
// one message for every refusal.

#include "stockmini/model/StockminiStart.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace {

using stockmini::StartValues;

// A file that does not open gives an empty text, not a failure, so the remembering test's check
// that the password is absent counts only together with its check that otborg=AB is present.
QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// ASSERT_TRUE returns from this helper only, so the caller runs on after a failed open. The file
// is closed when f goes out of scope, which puts the bytes on disk before the caller reads the
// path again.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

TEST(StockminiStart, TheCommandLineOverridesTheFileByItsOwnRule)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("pmx_sclad.ini");
    writeFile(ini, "[SERVER]\r\nSERVER NAME=db.local\r\nUSER NAME=kladov\r\nDATABASE MAIN=SKLAD\r\n");
    const QString longValue = QString(120, u'я');
    // Each row states all four values, so a key that the arguments must leave alone is checked
    // too. PASSWORD=a=b gives a=b: only the first equals sign parts the key from the value.
    const struct {
        const char *name;
        QStringList arguments;
        const char *server, *user, *database, *password;
    } cases[] = {
        {"no arguments", {}, "db.local", "kladov", "SKLAD", ""},
        {"each key", {"SERVER NAME=other:5433", "DATABASE MAIN=ХРАН", "USER NAME=petrov", "PASSWORD=a=b"},
         "other:5433", "petrov", "ХРАН", "a=b"},
        {"the case is the key's only", {"user name=x", "Password=y"}, "db.local", "kladov", "SKLAD", ""},
        {"a later argument wins", {"USER NAME=a", "USER NAME=b"}, "db.local", "b", "SKLAD", ""},
        {"an argument that begins with the key", {"USER NAMES=c"}, "db.local", "c", "SKLAD", ""},
        {"no equals sign: the whole argument", {"PASSWORD"}, "db.local", "kladov", "SKLAD", "PASSWORD"},
        {"an empty value empties", {"DATABASE MAIN="}, "db.local", "kladov", "", ""},
    };
    for (const auto &c : cases) {
        const StartValues v = stockmini::ReadStartValues(ini, c.arguments);
        EXPECT_EQ(v.server, QString::fromUtf8(c.server)) << c.name;
        EXPECT_EQ(v.user, QString::fromUtf8(c.user)) << c.name;
        EXPECT_EQ(v.database, QString::fromUtf8(c.database)) << c.name;
        EXPECT_EQ(v.password, QString::fromUtf8(c.password)) << c.name;
    }
    // The cut is at 100 characters, not bytes: the letter takes two bytes in UTF-8, so a cut at
    // 100 bytes would leave 50 letters and fail.
    EXPECT_EQ(stockmini::ReadStartValues(ini, {"PASSWORD=" + longValue}).password, longValue.left(100));
    // A missing file: empty values, the login opens with empty fields.
    EXPECT_EQ(stockmini::ReadStartValues(dir.filePath("none.ini"), {}).server, "");
}

TEST(StockminiStart, ThePasswordLeavesTheProcessArguments)
{
    std::vector<std::string> texts{"stockmini", "USER NAME=kladov", "PASSWORD=тайна-1", "PASSWORDX", "SERVER NAME=h"};
    // The pointers lead into the strings' own buffers, which are overwritten in place, so texts
    // must not grow or be reassigned once they are taken.
    std::vector<char *> argv;
    for (std::string &t : texts)
        argv.push_back(t.data());
    stockmini::BlankPasswordArguments(int(argv.size()), argv.data());
    EXPECT_STREQ(argv[1], "USER NAME=kladov");
    EXPECT_EQ(std::string(argv[2]).find("тайна"), std::string::npos);
    EXPECT_EQ(std::string(argv[2]).rfind("PASSWORD=", 0), 0u);
    // The length in bytes stays as it was: 9 for the key with its equals sign and 12 for the
    // value, five two-byte letters and two ASCII characters.
    EXPECT_EQ(std::strlen(argv[2]), std::strlen("PASSWORD=тайна-1"));
    // Without an equals sign the argument itself is read as the password, so its nine characters
    // are blanked whole, key included.
    EXPECT_STREQ(argv[3], "xxxxxxxxx");
    EXPECT_STREQ(argv[4], "SERVER NAME=h");
}

TEST(StockminiStart, RememberingKeepsTheFilesOtherLinesAndNoPassword)
{
    QTemporaryDir dir;
    // The folder sub does not exist yet, so the first RememberLogin has to create it; opening a
    // file for writing does not, and writeFile below would fail.
    const QString ini = dir.filePath("sub/pmx_sclad.ini");
    StartValues v{"db.local:5432", "kladov", "SKLAD", "тайна-1"};
    stockmini::RememberLogin(ini, v);
    writeFile(ini, fileText(ini).toLocal8Bit() + "[Otbor]\r\notborg=AB\r\n");
    v.user = "petrov";
    stockmini::RememberLogin(ini, v);
    const QString text = fileText(ini);
    EXPECT_FALSE(text.contains("тайна")) << qPrintable(text);
    EXPECT_TRUE(text.contains("otborg=AB")) << qPrintable(text);
    const StartValues back = stockmini::ReadStartValues(ini, {});
    EXPECT_EQ(back.server, "db.local:5432");
    EXPECT_EQ(back.user, "petrov");
    EXPECT_EQ(back.database, "SKLAD");
    EXPECT_EQ(back.password, "");
}

class StockminiLoginTest : public marel::testing::CompanyDbTest {};

TEST_P(StockminiLoginTest, EveryRefusalSaysOneThing)
{
    installLogins();
    const QString clerk = addLogin("kladov", "pc-1");
    StartValues v{params().serverName(), clerk, params().databaseName(), "pc-1"};
    if (!isPostgres())
        v.database = params().path;
    mrl::db::Database ok = stockmini::ConnectStockmini(v, "PMXTEST");
    EXPECT_TRUE(ok.isOpen());
    ok.remove();
    // The copies are taken once v is complete and has connected, so a refusal comes from what is
    // spoiled below and not from the login itself.
    StartValues wrongPassword = v, noServer = v, noDatabase = v;
    wrongPassword.password = "pc-2";
    noServer.server = " ";
    noDatabase.database += "-нет";
    if (!isPostgres())
        noDatabase.server = "sqlite:" + params().path + "-нет";
    for (const StartValues &bad : {wrongPassword, noServer, noDatabase}) {
        try {
            stockmini::ConnectStockmini(bad, "PMXTEST");
            ADD_FAILURE() << qPrintable(bad.server + " " + bad.database);
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), "Ошибка подключения");
        }
    }
}

MAREL_DB_ENGINES(StockminiLoginTest);

} // namespace
