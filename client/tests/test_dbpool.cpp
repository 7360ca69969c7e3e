#include "client/DBPool.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tvrx;
using mrl::db::ConnectionParams;
using mrl::db::Database;
using mrl::db::Engine;
using mrl::db::Query;
using mrl::db::Transaction;

namespace {

// The pool decides by what the connection layer knows of each connection
// (connected, open result sets, transaction), which is the same on both
// engines; the tests run on SQLite files of the sandbox.
class DbPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_params.engine = Engine::SQLite;
        m_params.createIfMissing = true;
        m_params.path = databasePath("main");
        m_params.user = "ivanov";
        m_main = Database::open(m_params, "MARELMAIN_" + suffix());
    }

    void TearDown() override
    {
        m_cursors.clear();
        FreeDatabasePool();
        m_main.remove();
        for (const QString &path : m_files)
            for (const char *end : {"", "-wal", "-shm"})
                QFile::remove(path + end);
    }

    static QString suffix() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

    QString databasePath(const QString &name)
    {
        const QString path = qEnvironmentVariable("MAREL_TEMP_DIR") + "/pool_" + name + "_" + suffix() + ".db";
        m_files << path;
        return path;
    }

    // Leaves a result set open on the connection Name (a window's cursor).
    void openCursor(const QString &name)
    {
        auto q = std::make_unique<Query>(Database::find(name), "SELECT 1 UNION ALL SELECT 2");
        q->exec();
        ASSERT_TRUE(q->next());
        ASSERT_TRUE(Database::find(name).isBusy());
        m_cursors.push_back(std::move(q));
    }

    ConnectionParams m_params;
    Database m_main;
    std::vector<std::unique_ptr<Query>> m_cursors;

private:
    QStringList m_files;
};

TEST_F(DbPoolTest, NoPoolBeforeLogin)
{
    EXPECT_EQ(DatabasePool(), nullptr);
    EXPECT_THROW(GetFreeDatabaseName(), mrl::InternalError);
    InitDatabasePool(3, Database());
    EXPECT_EQ(DatabasePool(), nullptr);
}

TEST_F(DbPoolTest, ConnectZeroHandsOutTheMainConnection)
{
    InitDatabasePool(0, m_main);
    ASSERT_NE(DatabasePool(), nullptr);
    EXPECT_EQ(DatabasePool()->SlotCount(0), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
    EXPECT_EQ(GetFreeDatabase(), m_main);
}

TEST_F(DbPoolTest, SizeIsClampedAndClonesAreNamedAnN)
{
    InitDatabasePool(200, m_main);
    TDBPoolList &pool = *DatabasePool();
    ASSERT_EQ(pool.SlotCount(0), TDBPoolList::MaxClones + 1);
    EXPECT_EQ(pool.CloneCounter(), 128);
    for (int slot = 1; slot <= TDBPoolList::MaxClones; ++slot) {
        const Database clone = pool.Connection(0, slot);
        EXPECT_EQ(clone.name(), QString("An%1").arg(slot - 1));
        EXPECT_FALSE(clone.isOpen());
        EXPECT_EQ(clone.params().path, m_params.path);
        EXPECT_EQ(clone.params().user, "ivanov");
    }
    FreeDatabasePool();
    EXPECT_FALSE(Database::contains("An0"));
    EXPECT_TRUE(m_main.isOpen()); // the login's connection is not the pool's

    InitDatabasePool(-5, m_main);
    EXPECT_EQ(DatabasePool()->SlotCount(0), 1);
}

TEST_F(DbPoolTest, ChoiceFollowsIdleUnconnectedBusyUnmarked)
{
    InitDatabasePool(2, m_main);
    // The main connection comes first while nothing is open on it.
    EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
    openCursor(m_main.name());
    EXPECT_EQ(GetFreeDatabaseName(), "An0");
    // An0 now connected and idle: preferred to the still unconnected An1.
    Database::find("An0").open();
    EXPECT_EQ(GetFreeDatabaseName(), "An0");
    openCursor("An0");
    EXPECT_EQ(GetFreeDatabaseName(), "An1");
    openCursor("An1");
    // Everything has a cursor open: the first one a short-lived query holds.
    EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
    // Reading the cursor to its end frees the connection again.
    m_cursors.front()->next();
    m_cursors.front()->next();
    EXPECT_FALSE(m_main.isBusy());
    EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
}

TEST_F(DbPoolTest, ReservedBusyConnectionsAreNotSharedAndAnotherCloneIsMade)
{
    InitDatabasePool(1, m_main);
    TDBPoolList &pool = *DatabasePool();
    EXPECT_EQ(ReserveDatabaseName(), m_main.name());
    openCursor(m_main.name());
    EXPECT_EQ(ReserveDatabaseName(), "An0");
    openCursor("An0");
    EXPECT_EQ(pool.Mark(0, 0), 1);
    EXPECT_EQ(pool.Mark(0, 1), 1);
    // Both are held by long-lived data sets: a new clone rather than either.
    EXPECT_EQ(GetFreeDatabaseName(), "An1");
    EXPECT_EQ(pool.SlotCount(0), 3);
    EXPECT_EQ(pool.Mark(0, 2), 0);
    // An idle reserved connection is handed out and takes the new mark.
    m_cursors.clear();
    EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
    EXPECT_EQ(pool.Mark(0, 0), 0);
}

TEST_F(DbPoolTest, ConnectionInATransactionIsNeverHandedOut)
{
    InitDatabasePool(1, m_main);
    Transaction main(m_main);
    EXPECT_EQ(GetFreeDatabaseName(), "An0");
    Transaction clone(Database::find("An0"));
    // Neither the main connection nor An0, though An0 is unmarked.
    EXPECT_EQ(GetFreeDatabaseName(), "An1");
    EXPECT_EQ(GetFreeDatabaseName(), "An1");
}

TEST_F(DbPoolTest, AtTheLimitTheMainConnectionIsTheLastResort)
{
    InitDatabasePool(TDBPoolList::MaxClones, m_main);
    TDBPoolList &pool = *DatabasePool();
    std::vector<std::unique_ptr<Transaction>> open;
    for (int slot = 0; slot < pool.SlotCount(0); ++slot)
        open.push_back(std::make_unique<Transaction>(pool.Connection(0, slot)));
    EXPECT_EQ(GetFreeDatabaseName(), m_main.name());
    EXPECT_EQ(pool.SlotCount(0), TDBPoolList::MaxClones + 1);
}

TEST_F(DbPoolTest, SecondInitClosesTheConnectionsAndKeepsThePool)
{
    InitDatabasePool(1, m_main);
    TDBPoolList *pool = DatabasePool();
    Database::find("An0").open();
    InitDatabasePool(5, m_main);
    EXPECT_EQ(DatabasePool(), pool);
    EXPECT_EQ(pool->SlotCount(0), 2);
    EXPECT_FALSE(m_main.isOpen());
    EXPECT_FALSE(Database::find("An0").isOpen());
    // They connect again on their next use.
    EXPECT_EQ(m_main.scalar("SELECT 7").toInt(), 7);
}

TEST_F(DbPoolTest, PairsMakeGroupsOfOtherDatabases)
{
    const QString other = databasePath("other");
    InitDatabasePool(1, m_main, {"sqlite:" + other, "", "odd"});
    TDBPoolList &pool = *DatabasePool();
    ASSERT_EQ(pool.GroupCount(), 2);
    ASSERT_EQ(pool.SlotCount(1), 2);
    EXPECT_EQ(pool.Connection(1, 0).name(), "An1");
    EXPECT_EQ(pool.Connection(1, 1).name(), "An2");
    EXPECT_EQ(pool.Connection(1, 1).params().path, other);
    EXPECT_EQ(pool.Connection(1, 1).params().user, "ivanov");
    EXPECT_EQ(pool.AcquireDatabaseName(1, 0), "An1");
    EXPECT_THROW(pool.AcquireDatabaseName(2, 0), mrl::InternalError);
}

} // namespace
