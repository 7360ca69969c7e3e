// MarelCRM's login: each user connects as his own login of the company
// database and must be an active CRM user holding the entry item. The
// person at the workstation is a script of answers.

#include "crm/shell/model/CrmSession.h"

#include "server/crm/CrmSecurity.h"

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"
#include "testing/ScriptedLoginUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

namespace crm {
namespace {

using Attempt = marel::testing::LoginAttempt;
using ScriptedUi = marel::testing::ScriptedLoginUi;

// Runs CrmLogin and StartLoginValues against a test database and checks who gets in, what the
// person is asked or told, and how many dialogs open. SetUp prepares four logins that differ in
// one point each: one may enter, one is inactive, one lacks the entry item and one has no CRM
// user. A test takes its values from start() or StartLoginValues, hands a scripted UI to
// loginWith, and compares the returned text and the UI's records with what it expects. The TEST_P
// cases run per database engine, so some expected values depend on isPostgres(); the last test
// needs no database at all.
class CrmLoginTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        // The base class comes first, as the steps below work on the company database it provides.
        CompanyDbTest::SetUp();
        installLogins();
        // The security items are registered before addCrmUser grants any of them by number.
        srv::RegisterSecurityItems(db(), srv::CrmSecurityItems());
        // Item 34 is the one the login asks for. The seller holds it and gets in; "gone" holds it
        // too but is not active; "outsider" is active but holds only item 1. Each refusal
        // therefore has a single cause.
        seller = addCrmUser("seller", true, {34, 1});
        inactive = addCrmUser("gone", false, {34});
        outsider = addCrmUser("outsider", true, {1});
        stranger = addLogin(QStringLiteral("stranger"), QStringLiteral("pw-stranger"));
    }
    // A login of the database with the password "pw-" + Base, and its CRM user.
    QString addCrmUser(const char *base, bool active, const QList<int> &items)
    {
        // The name that addLogin returns is what goes into CRM_USERS, while the password is built
        // from the base name: "gone" gets "pw-gone".
        const QString login = addLogin(QString::fromLatin1(base), QStringLiteral("pw-") + QLatin1String(base));
        db().exec("INSERT INTO CRM_USERS (US_LOGIN, US_ACTIVE) VALUES (:l, :a)", {{"l", login}, {"a", active}});
        // The insert gives no US_ID, so the id the database assigned is read back by login; the
        // grants need it.
        const int id = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", login}}).toInt();
        for (int i : items)
            db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID) VALUES (:i, :u)", {{"i", i}, {"u", id}});
        return login;
    }
    // The fourth value, the password, stays empty, and so does the login unless a test passes one.
    // In dialog mode the script supplies both.
    TLoginValues start(const QString &login = {}) const
    {
        return {params().serverName(), params().database, login, {}};
    }
    QString refusal(const QString &login) const
    {
        // Compared in full with the message the UI was given, so the wording has to match to the
        // letter.
        return QStringLiteral("Пользователь '%1' не имеет доступа. Обратитесь к администратору.").arg(login);
    }
    // The login's result: the user's id, or "refused".
    QString loginWith(ScriptedUi &ui, const TLoginValues &values, bool positional = false)
    {
        // Folding the outcome into one string lets a table row state either an id or a refusal in
        // the same column.
        try {
            TCrmConnection c = CrmLogin(values, positional, ui, QStringLiteral("CRMTEST"));
            // The id is taken before the connection is removed. Every call uses the same
            // connection name, so none may be left behind for the next one.
            const int id = c.userId;
            c.db.remove();
            return QString::number(id);
        } catch (const mrl::Error &e) {
            // Whatever the cause, the exception carries the same general text; the particular
            // reason reaches the person only through the UI.
            EXPECT_EQ(e.message(), kLoginRefused);
            return QStringLiteral("refused");
        }
    }
    // The names as addLogin returned them, which tests must use in place of the base names.
    QString seller, inactive, outsider, stranger;
};

// Each row scripts the dialogs and the answers to the retry question, then states the result and
// every trace left in the UI.
TEST_P(CrmLoginTest, AttemptsAsATable)
{
    // rowsOf gives the id as text, which compares directly with loginWith's string.
    const QString sellerId = rowsOf("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", seller}});
    // Three tries in all: the first wrong password leaves 2, the second leaves 1, and the third
    // ends in refusal with no question.
    const QString retry2 = QStringLiteral("Неправильное имя пользователя '%1' или пароль\r\nХотите повторить? Осталось 2 попытки").arg(seller);
    const QString retry1 = QStringLiteral("Неправильное имя пользователя '%1' или пароль\r\nХотите повторить? Осталось 1 попытки").arg(seller);
    // The two kinds of failure take different paths. A wrong password leads to the retry question;
    // a correct password of a user without access leads to a message and straight back to the
    // dialog, which is why those rows have no retries and nothing in asked.
    const struct Case {
        const char *name;
        std::deque<Attempt> dialogs;
        std::deque<bool> retries;
        QString result;
        QStringList asked;
        QStringList told;
        // Counts openings, not scripted answers. The "inactive" row scripts one dialog but expects
        // 2: after the refusal the dialog opens again, finds the script used up, and the login
        // ends refused.
        int shown;
    } cases[] = {
        {"right password", {{true, seller, "pw-seller"}}, {}, sellerId, {}, {}, 1},
        {"wrong thrice", {{true, seller, "x"}, {true, seller, "y"}, {true, seller, "z"}}, {true, true}, "refused",
         {retry2, retry1}, {}, 3},
        {"wrong, then right", {{true, seller, "x"}, {true, seller, "pw-seller"}}, {true}, sellerId, {retry2}, {}, 2},
        {"cancel in the question", {{true, seller, "x"}}, {false}, "refused", {retry2}, {}, 1},
        {"cancel in the dialog", {{false, {}, {}}}, {}, "refused", {}, {}, 1},
        {"inactive", {{true, inactive, "pw-gone"}}, {}, "refused", {}, {refusal(inactive)}, 2},
        {"no entry item", {{true, outsider, "pw-outsider"}}, {}, "refused", {}, {refusal(outsider)}, 2},
        {"no CRM user", {{true, stranger, "pw-stranger"}, {true, seller, "pw-seller"}}, {}, sellerId, {}, {refusal(stranger)}, 2},
    };
    for (const Case &c : cases) {
        // A fresh UI for each row, so that its counts and lists start empty.
        ScriptedUi ui;
        ui.dialogs = c.dialogs;
        ui.retries = c.retries;
        EXPECT_EQ(loginWith(ui, start(seller)), c.result) << c.name;
        EXPECT_EQ(ui.asked, c.asked) << c.name;
        EXPECT_EQ(ui.told, c.told) << c.name;
        EXPECT_EQ(ui.shown, c.shown) << c.name;
        // The starting login appears once in offered, even in the row where the dialog opens three
        // times.
        EXPECT_EQ(ui.offered, QStringList{seller}) << c.name;
    }
}

TEST_P(CrmLoginTest, PositionalModeAsksNoDialogAndTakesThePasswordFromAPipe)
{
    char line[] = "pw-seller\n";
    // sizeof counts the closing NUL of the array, so one is taken off: 11 bytes become the 10 of
    // "pw-seller" and its line end.
    std::FILE *pipe = fmemopen(line, sizeof line - 1, "r");
    ASSERT_TRUE(pipe);
    // The words go by position: server, database and login first, the organisation's code fifth.
    // The "-" in sixth place has the password read from the stream given to StartLoginValues.
    const TCrmCommandLine cmd =
        TCrmCommandLine::Parse({params().serverName(), params().database, seller, QStringLiteral("0"), QStringLiteral("П001"), "-"});
    ASSERT_TRUE(cmd.positional);
    EXPECT_EQ(cmd.orgCode, "П001");
    // The password is read during this call, so the stream can be closed right after it. The line
    // end is not part of the password.
    const TLoginValues values = StartLoginValues(cmd, pipe);
    std::fclose(pipe);
    EXPECT_EQ(values.password, "pw-seller");
    ScriptedUi ui;
    EXPECT_NE(loginWith(ui, values, true), "refused");
    EXPECT_EQ(ui.shown, 0);

    // A wrong password: three comparisons, two questions, no dialog.
    ScriptedUi wrong;
    // With no dialog there is nowhere to type another password, so each "yes" compares "nope"
    // again: one first try and two repeats.
    wrong.retries = {true, true};
    TLoginValues bad = values;
    bad.password = QStringLiteral("nope");
    EXPECT_EQ(loginWith(wrong, bad, true), "refused");
    EXPECT_EQ(wrong.asked.size(), 2);
    EXPECT_EQ(wrong.shown, 0);

    // A password written on the command line, or a line with a NUL, is refused.
    const TCrmCommandLine literal = TCrmCommandLine::Parse({params().serverName(), params().database, seller, "", "", "pw-seller"});
    // The sixth word here is the password itself instead of "-", and the call throws before any
    // login is tried.
    EXPECT_THROW(StartLoginValues(literal, stdin), mrl::Error);
    char nul[] = "pw-\0seller\n";
    // sizeof sees past the NUL in the middle and passes all 11 bytes; strlen would stop after the
    // 3 of "pw-".
    std::FILE *nulPipe = fmemopen(nul, sizeof nul - 1, "r");
    EXPECT_THROW(StartLoginValues(cmd, nulPipe), mrl::Error);
    std::fclose(nulPipe);
    // Key mode is no positional mode.
    EXPECT_FALSE(TCrmCommandLine::Parse({"SERVER NAME=x", "COMMAND TIMEOUT=120"}).positional);
}

TEST_P(CrmLoginTest, ASettingOrServerThatCannotServeIsToldOnceThenRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // In turn: no server name, a port where no database server is expected to listen, and an
    // SQLite path with no file behind it.
    const TLoginValues cases[] = {
        {QString(), params().database, seller, "pw-seller"},
        {QStringLiteral("127.0.0.1:1"), QStringLiteral("nothing"), seller, "pw-seller"},
        {QStringLiteral("sqlite:") + dir.path() + QStringLiteral("/missing.db"), QString(), seller, "pw-seller"},
    };
    for (const TLoginValues &v : cases) {
        ScriptedUi ui;
        // Two answers are scripted although one is expected to be used. If the login opened the
        // dialog again, shown would become 2.
        ui.dialogs = {{true, v.login, v.password}, {true, v.login, v.password}};
        EXPECT_EQ(loginWith(ui, v), "refused") << v.server.toStdString();
        EXPECT_EQ(ui.told.size(), 1) << v.server.toStdString();
        // value(0) gives an empty string for an empty list, so this check fails cleanly where an
        // index would run out of range.
        EXPECT_FALSE(ui.told.value(0).isEmpty());
        EXPECT_EQ(ui.shown, 1);
    }
}

TEST_P(CrmLoginTest, TheSessionNarrowsTheFiltersByTheUsersItems)
{
    // Everyone who holds item 34 also gets item 11 with the parameter 'ПТ', which is looked for
    // below in the SecMyOrg filter.
    db().exec("INSERT INTO CRM_USERS_SECURITY (USC_SC_ID, USC_US_ID, USC_PARAM) SELECT 11, USC_US_ID, 'ПТ'"
              " FROM CRM_USERS_SECURITY WHERE USC_SC_ID = 34");
    QTemporaryDir dir;
    const int sellerId = db().scalar("SELECT US_ID FROM CRM_USERS WHERE US_LOGIN = :l", {{"l", seller}}).toInt();
    {
        // The inner block ends this store's life before the session opens its own on the same
        // folder.
        tvrx::TValueStore earlier(tvrx::CrmSettingsFile(dir.path() + u'/', QStringLiteral("mc.ini")));
        // The filter is saved as a user id under DogUCRI; the session shows it through the filter
        // DogUCR.
        tvrx::TIniStorage(earlier, QStringLiteral("Otbors")).WriteInteger(QStringLiteral("DogUCRI"), sellerId);
    }
    TCrmSession session(dir.path() + u'/');
    EXPECT_EQ(session.Otbors().As<TVarUser>("DogUCR")->Text(), ""); // read before the login
    ScriptedUi ui;
    ui.dialogs = {{true, seller, "pw-seller"}};
    session.Connect(CrmLogin(start(seller), false, ui, QStringLiteral("CRMSESSION")));
    EXPECT_EQ(session.UserLogin(), seller);
    // Nothing wrote to the filter since the empty text above. Connecting is what turned the saved
    // id into a login name.
    EXPECT_EQ(session.Otbors().As<TVarUser>("DogUCR")->Text(), seller);
    // Item 1 was granted in SetUp; item 9 was granted to nobody.
    EXPECT_TRUE(session.Rights().HasRight(1));
    EXPECT_FALSE(session.Rights().HasRight(9));
    // The test itself never sets SecUser or SecMyOrg, so their values can only come from Connect:
    // the user's own id, and the parameter of item 11.
    const auto *own = session.Otbors().As<TVarInt>("SecUser");
    EXPECT_TRUE(own->Active());
    EXPECT_EQ(own->Value(), session.UserId());
    const auto *kinds = session.Otbors().As<TVarStringCompare>("SecMyOrg");
    EXPECT_TRUE(kinds->Active());
    EXPECT_EQ(kinds->Value(), "ПТ");
    // A filter set after the login finds the user's name at once.
    session.Otbors().As<TVarUser>("CntUCR")->SetValue(session.UserId());
    EXPECT_EQ(session.Otbors().As<TVarUser>("CntUCR")->Text(), seller);
}

// marel.ini's command time-out reaches the connection; a command-line key overrides
// the file's, and a value that is no number of seconds keeps the default.
TEST_P(CrmLoginTest, TheCommandTimeoutOfMarelIniAndItsKeyReachesTheConnection)
{
    const QString path = mrl::folders::windowsFolder() + QStringLiteral("/marel.ini");
    QDir().mkpath(mrl::folders::windowsFolder());
    // The parameters are shared by the whole process, so they are kept here and put back at the
    // end.
    const QStringList saved = mrl::CommandLine::params();
    // Goes the whole way from file and arguments to an open connection. It returns both the values
    // read and the time-out the database itself reports, so a value that was read but not passed
    // on would show.
    auto commandTimeoutOf = [&](const QStringList &args, const QByteArray &file) {
        {
            // Leaving the block closes the file, so its content is written out before
            // StartLoginValues reads it.
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[SERVER]\r\n" + file);
        }
        mrl::CommandLine::set(args);
        TLoginValues v = StartLoginValues(TCrmCommandLine::Parse(args), stdin);
        // The target and the login are filled in after parsing, since the key form below names
        // neither database nor user. The time-outs in v stay as they were read.
        v.server = params().serverName();
        v.database = params().database;
        v.login = seller;
        v.password = QStringLiteral("pw-seller");
        ScriptedUi ui;
        TCrmConnection c = CrmLogin(v, true, ui, QStringLiteral("CRMTIMEOUT"));
        // PostgreSQL answers with a unit, SQLite with plain milliseconds: 60 seconds read as
        // "1min" or "60000".
        const QString shown = isPostgres() ? c.db.scalar("SHOW statement_timeout").toString()
                                           : c.db.scalar("PRAGMA busy_timeout").toString();
        EXPECT_EQ(c.db.params().connectTimeout, v.connectTimeout) << "the connect waited as long as marel.ini says";
        c.db.remove();
        return std::pair{v, shown};
    };
    const QStringList positional{params().serverName(), params().database, seller};
    const QByteArray file = "COMMAND TIMEOUT=60\r\nCONNECTION TIMEOUT=5\r\n";

    auto [fromFile, fileShown] = commandTimeoutOf(positional, file);
    EXPECT_EQ(fromFile.commandTimeout, 60);
    EXPECT_EQ(fromFile.connectTimeout, 5);
    EXPECT_EQ(fileShown, isPostgres() ? "1min" : "60000");

    // The file still says 60, so 120 can only have come from the key.
    auto [keyed, keyShown] = commandTimeoutOf({"SERVER NAME=" + params().serverName(), "COMMAND TIMEOUT=120"}, file);
    EXPECT_EQ(keyed.commandTimeout, 120);
    EXPECT_EQ(keyShown, isPostgres() ? "2min" : "120000");

    // A word and a negative number both end up as 0 in the values.
    auto [bad, badShown] = commandTimeoutOf(positional, "COMMAND TIMEOUT=soon\r\nCONNECTION TIMEOUT=-3\r\n");
    EXPECT_EQ(bad.commandTimeout, 0);
    EXPECT_EQ(bad.connectTimeout, 0);
    // With 0 PostgreSQL sets no limit on a statement, while the SQLite connection keeps a wait of
    // 10 seconds.
    EXPECT_EQ(badShown, isPostgres() ? "0" : "10000");

    mrl::CommandLine::set(saved);
    QFile::remove(path);
}

// TEST_P bodies run only when the suite is instantiated, here with the database engines.
MAREL_DB_ENGINES(CrmLoginTest);

// The same file is read twice and only its permissions change, so they alone decide between the
// exception and the password.
TEST(CrmStartValues, APasswordInMarelIniIsTakenOnlyWhenItsOwnerAloneMayReadIt)
{
    const QString path = mrl::folders::windowsFolder() + QStringLiteral("/marel.ini");
    QDir().mkpath(mrl::folders::windowsFolder());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SERVER]\r\nSERVER NAME=sqlite:/x.db\r\nDATABASE MAIN=demo\r\nCRM USER NAME=seller\r\nCRM PASSWORD=pw\r\n");
    }
    // Read permission for others is enough for the refusal, even though they cannot write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    EXPECT_THROW(StartLoginValues(TCrmCommandLine::Parse({}), stdin), mrl::Error);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The argument list is empty, so server, login and password all come from the file.
    const TLoginValues v = StartLoginValues(TCrmCommandLine::Parse({}), stdin);
    EXPECT_EQ(v.server, "sqlite:/x.db");
    EXPECT_EQ(v.login, "seller");
    EXPECT_EQ(v.password, "pw");
    // The folder outlives this test; a file left here would be read by later ones.
    QFile::remove(path);
}

} // namespace
} // namespace crm
