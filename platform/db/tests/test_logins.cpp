/*
 * Checks who may connect to a company database and what each login learns about itself and may
 * change. Most tests share one path: an administering connection creates logins and roles,
 * connectAs opens a second connection as one of them, and a LoginCatalogue over that connection is
 * questioned. Answers are compared between the two connections, or between the catalogue and the
 * user id the SQL dialect gives. The fixture installs the login catalogue before each of its
 * tests; the last two tests run without one, where the owner's id is the expected answer.
 */
#include "platform/db/Logins.h"

#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

using mrl::db::Database;
using mrl::db::LoginCatalogue;
using mrl::db::SqlError;

namespace {

// A name must pass two checks: its shape (a Latin letter or underscore first, then letters, digits
// or underscores, 30 characters at most) and not being reserved. "public", "current_user" and
// "pg_signal" have a good shape and are still refused, and "PUBLIC" shows that case makes no
// difference.
TEST(LoginNames, FollowOnePattern)
{
    struct Case {
        const char *name;
        bool valid;
    };
    const Case cases[] = {
        {"admin", true},
        {"Ivanov_2", true},
        {"_x", true},
        {"a23456789012345678901234567890", true}, // 30 characters
        {"a234567890123456789012345678901", false},
        {"", false},
        {"2admin", false},
        {"ivan ov", false},
        {"ivanov\"; DROP ROLE x; --", false},
        {"o'brien", false},
        {"Иванов", false},
        {"public", false},
        {"PUBLIC", false},
        {"current_user", false},
        {"pg_signal", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LoginCatalogue::isValidName(QString::fromUtf8(c.name)), c.valid) << c.name;
        // checkName has to agree with isValidName on every refused name, since it turns the same
        // answer into an exception.
        if (!c.valid) {
            EXPECT_THROW(LoginCatalogue::checkName(QString::fromUtf8(c.name)), mrl::Error) << c.name;
        }
    }
}

// Runs against a company database with the login catalogue installed, so logins can be created and
// connected as.
class LoginsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked about here before installLogins touches a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
    }

    // Passes only if connecting throws an SqlError of kind LoginFailed; an exception of another
    // type escapes and fails the test. The user's message must be the same whatever the cause, so
    // a wrong password and an unknown login read alike, while the engine's own message is printed
    // only when the kind differs.
    static void expectLoginRefused(const std::function<void()> &connect, const char *what)
    {
        try {
            connect();
            ADD_FAILURE() << what << ": connected";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::LoginFailed) << what << ": " << e.engineMessage().toStdString();
            EXPECT_EQ(e.message(), QStringLiteral("Неверное имя пользователя или пароль.")) << what;
        }
    }
};

// Follows one login through its life: created, connected, cloned, given a new password, dropped.
// The order matters, as the old password must have worked before it is seen to fail.
TEST_P(LoginsTest, ConnectsOnlyWithTheRightPassword)
{
    const QString password = QStringLiteral("Склад-2024");
    const QString clerk = addLogin(QStringLiteral("clerk"), password);

    Database ok = connectAs(clerk, password);
    EXPECT_EQ(LoginCatalogue(ok).currentLogin(), clerk);
    // The pool's clones connect with the same parameters.
    Database clone = ok.clone(ok.name() + QStringLiteral("_clone"));
    EXPECT_NO_THROW(clone.open());
    clone.remove();

    // Differs from the right password only in the case of its first letter, so the comparison must
    // be case-sensitive for Cyrillic too.
    expectLoginRefused([&] { connectAs(clerk, QStringLiteral("склад-2024")); }, "wrong password");
    expectLoginRefused([&] { connectAs(clerk, QString()); }, "no password");
    expectLoginRefused([&] { connectAs(clerk + QStringLiteral("x"), password); }, "unknown login");

    // A changed password: the old one no longer opens, even after it was verified once.
    LoginCatalogue(db()).setPassword(clerk, QStringLiteral("Новый-пароль"));
    expectLoginRefused([&] { connectAs(clerk, password); }, "old password");
    EXPECT_NO_THROW(connectAs(clerk, QStringLiteral("Новый-пароль")));

    LoginCatalogue(db()).dropLogin(clerk);
    // This password opened a connection just above, so the refusal can only come from the login
    // being dropped.
    expectLoginRefused([&] { connectAs(clerk, QStringLiteral("Новый-пароль")); }, "dropped login");
}

// Each login first asks about itself over its own connection; then the administering connection
// looks at both and takes their roles away.
TEST_P(LoginsTest, TwoLoginsWithDifferentRolesSeeThemselves)
{
    const QString a = addLogin(QStringLiteral("seller"), QStringLiteral("pa-1"));
    const QString b = addLogin(QStringLiteral("keeper"), QStringLiteral("pb-2"));
    const QString ra = addRole(QStringLiteral("sales"), {a});
    const QString rb = addRole(QStringLiteral("stock"), {b});

    struct Seen {
        QString login;
        QString password;
        QString role;
    };
    QList<int> ids;
    for (const Seen &s : {Seen{a, QStringLiteral("pa-1"), ra}, Seen{b, QStringLiteral("pb-2"), rb}}) {
        const LoginCatalogue self(connectAs(s.login, s.password));
        EXPECT_EQ(self.currentLogin(), s.login);
        EXPECT_EQ(self.currentUser(), s.login);
        EXPECT_EQ(self.rolesOf(self.currentLogin()), QStringList{s.role});
        EXPECT_FALSE(self.isOwner());
        EXPECT_FALSE(self.isSuperuser());
        EXPECT_EQ(self.userOfLogin(s.login), s.login);
        ids << self.userId(s.login);
        // The owner's id is kept for the owner, so created users get ids above it.
        EXPECT_GT(ids.last(), LoginCatalogue::OwnerUserId);
        EXPECT_GT(self.loginId(s.login), 0);
        EXPECT_EQ(self.members(s.role), QStringList{s.login});
    }
    // Rows are keyed by user id, so two logins sharing one would see each other's rows.
    EXPECT_NE(ids[0], ids[1]);

    LoginCatalogue admin(db());
    EXPECT_TRUE(admin.roles().contains(ra) && admin.roles().contains(rb));
    const QStringList all = admin.logins();
    EXPECT_TRUE(all.contains(a) && all.contains(b) && all.contains(admin.ownerLogin()));
    // An unknown name is answered with -1 or an empty string, not with an exception.
    EXPECT_EQ(admin.userId(QStringLiteral("nobody_here")), -1);
    EXPECT_TRUE(admin.userOfLogin(QStringLiteral("nobody_here")).isEmpty());

    // A login can lose a role in two ways, by leaving it or by the role being dropped. Both must
    // leave rolesOf empty, so dropping a role has to clear its memberships as well.
    admin.removeMember(ra, a);
    EXPECT_TRUE(admin.rolesOf(a).isEmpty());
    admin.dropRole(rb);
    EXPECT_FALSE(admin.roles().contains(rb));
    EXPECT_TRUE(admin.rolesOf(b).isEmpty());
}

TEST_P(LoginsTest, OwnerAndSuperuserAnswers)
{
    LoginCatalogue admin(db());
    EXPECT_EQ(admin.userId(admin.currentUser()), LoginCatalogue::OwnerUserId);
    // Being superuser depends on the engine, being owner does not: the administering connection
    // owns the database on both.
    if (isPostgres()) {
        // The test server's superuser made the database: owner and superuser at once.
        EXPECT_TRUE(admin.isSuperuser());
        EXPECT_TRUE(admin.isOwner());
        EXPECT_EQ(admin.ownerLogin(), params().user);
    } else {
        EXPECT_FALSE(admin.isSuperuser());
        EXPECT_TRUE(admin.isOwner());
        EXPECT_EQ(admin.ownerLogin(), QStringLiteral("tester"));
        // The owner's password is checked like that of any other login.
        expectLoginRefused([&] { connectAs(QStringLiteral("tester"), QStringLiteral("wrong")); }, "owner, wrong password");
        EXPECT_EQ(connectAs(QStringLiteral("tester"), ownerPassword()).scalar(QStringLiteral("SELECT suser_sname()")),
                  QStringLiteral("tester"));
    }
    // Refused even for the owner himself, on either engine.
    EXPECT_THROW(admin.dropLogin(admin.ownerLogin()), mrl::Error);
}

// USER_ID() inside a statement answers as the catalogue does for each
// connection's own user: rows keyed by user id (SEC_SCLAD) rely on it.
TEST_P(LoginsTest, CurrentUserIdInSqlIsTheLoginsUserId)
{
    const QString a = addLogin(QStringLiteral("seller"), QStringLiteral("pa-1"));
    const QString b = addLogin(QStringLiteral("keeper"), QStringLiteral("pb-2"));
    // Runs the dialect's expression as a statement of its own, so the answer comes from the engine
    // on that connection and not from the catalogue class.
    const auto sqlId = [](Database conn) {
        return conn.scalar(QStringLiteral("SELECT ") + conn.dialect().currentUserId()).toInt();
    };
    EXPECT_EQ(sqlId(db()), LoginCatalogue::OwnerUserId);
    QList<int> ids;
    for (const auto &[login, password] : {std::pair{a, QStringLiteral("pa-1")}, std::pair{b, QStringLiteral("pb-2")}}) {
        Database conn = connectAs(login, password);
        ids << sqlId(conn);
        EXPECT_EQ(ids.last(), LoginCatalogue(conn).userId(login)) << login.toStdString();
        EXPECT_GT(ids.last(), LoginCatalogue::OwnerUserId) << login.toStdString();
        // A new user has no rows here, so zero is expected; the statement also shows that the
        // expression works inside a WHERE clause.
        EXPECT_EQ(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SEC_SCLAD WHERE ptrUSER_ID = ")
                              + conn.dialect().currentUserId()).toInt(),
                  0);
    }
    EXPECT_NE(ids[0], ids[1]);
}

// Tries creating a login, adding himself to a role and changing another login's password. Each
// must fail as AccessDenied, a kind distinct from LoginFailed.
TEST_P(LoginsTest, PlainUsersCannotAdminister)
{
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("c-1"));
    const QString role = addRole(QStringLiteral("grp"));
    LoginCatalogue self(connectAs(clerk, QStringLiteral("c-1")));

    const std::function<void()> attempts[] = {
        [&] { self.createLogin(QStringLiteral("intruder_x"), QStringLiteral("p")); },
        [&] { self.addMember(role, clerk); },
        [&] { self.setPassword(params().user, QStringLiteral("taken")); },
    };
    for (const auto &attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "a plain user administered logins";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.engineMessage().toStdString();
        }
    }
    // His own password he may change.
    EXPECT_NO_THROW(self.setPassword(clerk, QStringLiteral("c-2")));
    EXPECT_NO_THROW(connectAs(clerk, QStringLiteral("c-2")));
    // Asked over the administering connection: the refused addMember left no membership behind.
    EXPECT_TRUE(LoginCatalogue(db()).rolesOf(clerk).isEmpty());
}

// The login dialog takes 30 characters: no longer password may be set, or
// its owner could never type it.
TEST_P(LoginsTest, PasswordsLongerThanTheLoginDialogTakesAreRefused)
{
    // Cyrillic letters take two bytes each in UTF-8, so 30 of them make 60 bytes: the limit has to
    // count characters, not bytes.
    const QString longest(LoginCatalogue::MaxPasswordLength, QChar(u'п'));
    const QString tooLong = longest + u'x';
    const QString clerk = addLogin(QStringLiteral("clerk"), longest);
    EXPECT_NO_THROW(connectAs(clerk, longest));

    // Only a name, with no login made for it, so the last check can tell whether the refused
    // createLogin left one behind.
    const QString other = newRoleName(QStringLiteral("other"));
    const std::function<void()> attempts[] = {
        [&] { LoginCatalogue(db()).createLogin(other, tooLong); },
        [&] { LoginCatalogue(db()).setPassword(clerk, tooLong); },
        [&] { LoginCatalogue::checkPassword(tooLong); },
    };
    for (const auto &attempt : attempts) {
        try {
            attempt();
            ADD_FAILURE() << "a 31-character password was taken";
        } catch (const mrl::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Пароль не может быть длиннее 30 знаков."));
        }
    }
    // The refused setPassword must leave the former password working.
    EXPECT_NO_THROW(connectAs(clerk, longest));
    EXPECT_EQ(LoginCatalogue(db()).userId(other), -1);
}

// The start-up check of the goods lines' foreign keys runs as whoever logs
// in, who may only read those lines: he sees the keys the owner sees.
TEST_P(LoginsTest, ALoginThatOnlyReadsATableSeesItsForeignKeys)
{
    const QString clerk = addLogin(QStringLiteral("clerk"), QStringLiteral("c-1"));
    Database reader = connectAs(clerk, QStringLiteral("c-1"));
    // One statement text with the table as a parameter serves both connections, so a difference in
    // the counts comes from what each login may see.
    const QString count = db().dialect().foreignKeyCount(QStringLiteral(":table"));
    for (const char *table : {"SCL_MOVE", "SCL_NAKL"}) {
        const int owners = db().scalar(count, {{"table", QString::fromLatin1(table)}}).toInt();
        EXPECT_EQ(reader.scalar(count, {{"table", QString::fromLatin1(table)}}).toInt(), owners) << table;
    }
    // Without this, two counts of zero would agree and the comparison would prove nothing.
    EXPECT_GT(reader.scalar(count, {{"table", QStringLiteral("SCL_MOVE")}}).toInt(), 0);
}

MAREL_DB_ENGINES(LoginsTest);

// A company database whose login catalogue is not installed yet has only
// its owner: USER_ID() answers as the catalogue does for him.
class NoCatalogueUserIdTest : public marel::testing::CompanyDbTest {};

// The fixture does not call installLogins, so the id has to come out right with no catalogue to
// read it from.
TEST_P(NoCatalogueUserIdTest, OwnerIsUserOne)
{
    Database conn = db();
    EXPECT_FALSE(LoginCatalogue(conn).isInstalled());
    EXPECT_EQ(conn.scalar(QStringLiteral("SELECT ") + conn.dialect().currentUserId()).toInt(),
              LoginCatalogue::OwnerUserId);
}

MAREL_DB_ENGINES(NoCatalogueUserIdTest);

// Scratch files of other tests have no catalogue: any login opens them.
TEST(LoginsWithoutCatalogue, FileOpensForAnyLogin)
{
    mrl::dbtest::ScratchDatabase scratch(mrl::db::Engine::SQLite);
    mrl::db::ConnectionParams p = scratch.params();
    p.user = QStringLiteral("anyone");
    p.password = QStringLiteral("whatever");
    // The unique suffix keeps the connection name from clashing with another open connection.
    Database db = Database::open(p, QStringLiteral("no_catalogue_") + mrl::dbtest::uniqueSuffix());
    const LoginCatalogue logins(db);
    EXPECT_FALSE(logins.isInstalled());
    EXPECT_TRUE(logins.isOwner());
    // With no catalogue, whatever name was used to connect has the owner's id.
    EXPECT_EQ(logins.userId(QStringLiteral("anyone")), LoginCatalogue::OwnerUserId);
    // Removed while scratch still exists, so the connection is gone before the scratch database
    // is.
    db.remove();
}

} // namespace
