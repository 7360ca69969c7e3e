// The company databases a login may switch to.

#include "client/ServerDatabases.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

class ServerDatabasesTest : public marel::testing::CompanyDbTest {};

TEST_P(ServerDatabasesTest, OtherCompanyDatabasesAreListedAndTheCurrentOneIsNot)
{
    // Makes a second company database, so that the list has something to show besides the current
    // one.
    const mrl::db::ConnectionParams other = anotherCompanyDatabase();
    const QString current = CompanyDatabaseName(params());
    const QStringList names = ListCompanyDatabases(params(), current);
    EXPECT_TRUE(names.contains(CompanyDatabaseName(other))) << names.join(", ").toStdString();
    EXPECT_FALSE(names.contains(current));
    // The rest works with files in a folder, which applies only to SQLite.
    if (isPostgres())
        return;

    // A folder with only the current file and a file that is no company database.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    mrl::db::ConnectionParams alone = params();
    alone.path = folder.filePath("company.db");
    // A copy of the current file under a new name, so the current database is a real company
    // database and is left out only for being current.
    ASSERT_TRUE(QFile::copy(params().path, alone.path));
    {
        mrl::db::ConnectionParams plain = params();
        plain.path = folder.filePath("notes.db");
        plain.createIfMissing = true;
        mrl::db::Database db = mrl::db::Database::open(plain, "plain_notes");
        // The second file is a valid database without the company tables, so its extension alone
        // must not bring it into the list.
        db.exec("CREATE TABLE NOTES (ID INTEGER)");
        db.remove();
    }
    try {
        // With nothing left to offer, the call throws its own message instead of returning an
        // empty list.
        ListCompanyDatabases(alone, "company.db");
        ADD_FAILURE() << "no other company database, yet a list";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(NoOtherDatabasesText));
    }
}

MAREL_DB_ENGINES(ServerDatabasesTest);

} // namespace
} // namespace tvrx::test
