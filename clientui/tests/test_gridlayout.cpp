/*
 * Checks that a grid's column order, captions, visibility and widths survive saving and restoring,
 * first as a pure ordering function and then through two stores. LayoutFixture holds the
 * store-independent checks; SqlLayoutTest runs them against the company database, LocalLayoutTest
 * against a table in the client folder. Each test writes the usesqltable setting before the layout
 * calls, which take no store argument and so depend on it. The client folder, the database pool
 * and the local alias are process-wide, so teardown has to undo them.
 */
#include "clientui/GridLayout.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/db/Catalogue.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "client/ClientSession.h"
#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/LocalTableCheck.h"
#include "client/LocalTables.h"
#include "client/SaveConfig.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::db::Database;

namespace {

TEST(ApplyStoredFieldOrder, OrdersByStoredPositionsAndKeepsTheRestBehind)
{
    struct Case {
        // Entry i of positions is the stored place of field i, negative when none is stored; entry
        // p of order is the index of the field that ends up at place p.
        QVector<int> positions;
        QVector<int> order;
    } cases[] = {
        {{2, 0, 1}, {1, 2, 0}},          // A, B, C stored 2, 0, 1: B, C, A
        {{-1, 1, -1, 0}, {3, 1, 0, 2}},  // only D (0) and B (1): D, B, A, C
        {{0, 0, 1}, {0, 2, 1}},          // of two at 0 only the first moves
        {{7, -1, 3}, {0, 1, 2}},         // outside the range: unchanged
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyStoredFieldOrder(c.positions), c.order) << c.positions.size();
}

// Expected strings below rely on these defaults: the caption equals the name, the field is visible
// and the display width is the size, 10.
std::unique_ptr<DataSet> fourFields()
{
    auto ds = std::make_unique<DataSet>();
    for (const char *name : {"A", "B", "C", "D"})
        ds->addField(name, FieldType::String, 10);
    return ds;
}

// One string per data set in field order, so a single comparison covers order, caption, visibility
// and width, for example "C:Цэ:v:12".
QString layoutOf(const DataSet &ds)
{
    QStringList parts;
    for (const Field *f : ds.fields())
        parts << QStringLiteral("%1:%2:%3:%4").arg(f->name(), f->displayLabel(), f->isVisible() ? "v" : "h")
                     .arg(f->displayWidth());
    return parts.join(' ');
}

// Per workstation and per login share the fixture: a session and a client
// folder of its own, variraze.ini choosing the store, and the pool over Db.
class LayoutFixture {
protected:
    void setUpClient(bool useSqlTable)
    {
        m_folder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + mrl::dbtest::uniqueSuffix();
        QDir().mkpath(m_folder);
        Config().clientFolder = m_folder;
        TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", useSqlTable);
    }
    void tearDownClient()
    {
        // The pool goes first, while the databases it may serve are still open, and the local
        // alias is removed before the folder is deleted.
        FreeDatabasePool();
        if (Database::contains(ClientLocalAlias))
            Database::find(ClientLocalAlias).remove();
        // TearDown also runs after a skipped SetUp, when no folder was made. QDir of an empty path
        // means the working directory, which must not be deleted.
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
    }

    // A layout saved from one data set comes back into a fresh one.
    void checkRoundTrip()
    {
        // Each field gets one different change, giving "D:D:v:10 A:A:v:33 B:Бэ:v:10 C:C:h:10", so
        // a property lost on the way shows up by itself.
        auto saved = fourFields();
        saved->fieldByName("D").setIndex(0);
        saved->fieldByName("B").setDisplayLabel("Бэ");
        saved->fieldByName("C").setVisible(false);
        saved->fieldByName("A").setDisplayWidth(33);
        SaveGridLayout(saved.get(), "GOODS");

        auto restored = fourFields();
        RestoreGridLayout(restored.get(), "GOODS");
        EXPECT_EQ(layoutOf(*restored), layoutOf(*saved));

        // A name without stored rows has to leave the data set exactly as it was.
        auto other = fourFields();
        const QString fresh = layoutOf(*other);
        RestoreGridLayout(other.get(), "NEVER_SAVED");
        EXPECT_EQ(layoutOf(*other), fresh);

        // Saving again replaces what was stored.
        saved->fieldByName("C").setVisible(true);
        SaveGridLayout(saved.get(), "GOODS");
        RestoreGridLayout(restored.get(), "GOODS");
        EXPECT_TRUE(restored->fieldByName("C").isVisible());
    }

    // A row naming a field the data set lacks, even one that looks like SQL,
    // is never read.
    void checkUnknownFieldIgnored(TRestoreTableEngine &store)
    {
        // The store passed in must be the kind selected in setUpClient, because RestoreGridLayout
        // chooses its own and would otherwise not see these rows.
        store.WriteField("GOODS", "NOSUCH", "Нет", false, 0, 5);
        store.WriteField("GOODS", "A'; DROP TABLE scl_tabscl; --", "x", false, 0, 5);
        store.WriteField("GOODS", "C", "Цэ", true, 1, 12);
        auto ds = fourFields();
        RestoreGridLayout(ds.get(), "GOODS");
        // C is stored at 1 yet comes first: stored places only rank the fields that have one, and
        // A, B and D follow in their old order.
        EXPECT_EQ(layoutOf(*ds), "C:Цэ:v:12 A:A:v:10 B:B:v:10 D:D:v:10");
    }

private:
    // Members are destroyed in reverse order, so the scope built on m_session ends before the
    // session does.
    TClientSession m_session;
    TCurrentSessionScope m_currentSession{m_session};
    QString m_folder;
};

// --- per login, in the company database -----------------------------------------------

class SqlLayoutTest : public marel::testing::CompanyDbTest, protected LayoutFixture {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip inside the base SetUp only leaves that function, so it has to be checked here
        // before db() is used.
        if (IsSkipped())
            return;
        setUpClient(true);
        InitDatabasePool(1, db());
    }
    void TearDown() override
    {
        // The pool was built over db(), so it is freed before the base class takes the database
        // down.
        tearDownClient();
        CompanyDbTest::TearDown();
    }
    int rows(const QString &user)
    {
        return db().scalar("SELECT COUNT(*) FROM scl_tabscl WHERE username = :u", {{"u", user}}).toInt();
    }
};

TEST_P(SqlLayoutTest, RoundTripKeepsTheLoginsOwnRows)
{
    // Another login's layout of the same name is not this login's.
    db().exec("INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth, display_index, visible,"
              " dislaylabel) VALUES (:u, :t, :f, 99, 3, :v, :l)",
              {{"u", "someone_else"}, {"t", "GOODS"}, {"f", "A"}, {"v", false}, {"l", "Чужой"}});
    EXPECT_NE(dynamic_cast<TSQLStore *>(NewLayoutStore().get()), nullptr);

    checkRoundTrip();
    // Two saves of four fields still make four rows, the hidden field included, so the second save
    // replaced the first.
    EXPECT_EQ(rows(params().user), 4);
    EXPECT_EQ(rows("someone_else"), 1);

    TSQLStore(db()).ClearTable("GOODS");
    EXPECT_EQ(rows(params().user), 0);
    EXPECT_EQ(rows("someone_else"), 1);
}

TEST_P(SqlLayoutTest, UnknownFieldsAreIgnored)
{
    TSQLStore store(db());
    checkUnknownFieldIgnored(store);
    // The field name containing DROP TABLE was stored as data and not executed.
    EXPECT_TRUE(db().catalogue().tableExists("scl_tabscl"));
}

MAREL_DB_ENGINES(SqlLayoutTest);

// --- per workstation, in the local table ----------------------------------------------------

class LocalLayoutTest : public ::testing::Test, protected LayoutFixture {
protected:
    void SetUp() override
    {
        setUpClient(false);
        // Needs the client folder that setUpClient has just created.
        OpenLocalDatabase(Config().clientFolder, ClientLocalAlias);
        // Messages from the table check are swallowed; the previous sink is kept for TearDown to
        // put back.
        m_sink = SetLocalTableMessageSink([](int, const QString &) {});
        ASSERT_TRUE(CheckLocalTables(ClientLocalAlias, 2));
    }
    void TearDown() override
    {
        SetLocalTableMessageSink(m_sink);
        tearDownClient();
    }
    TLocalTableMessageSink m_sink;
};

TEST_F(LocalLayoutTest, RoundTripInTheWorkstationsTable)
{
    EXPECT_NE(dynamic_cast<TPXStore *>(NewLayoutStore().get()), nullptr);
    checkRoundTrip();
    Database local = Database::find(ClientLocalAlias);
    // The folder is new for each test, so the whole table can be counted without filtering by
    // login.
    EXPECT_EQ(local.scalar("SELECT COUNT(*) FROM TABSCL").toInt(), 4);
    TPXStore().ClearTable("GOODS");
    EXPECT_EQ(local.scalar("SELECT COUNT(*) FROM TABSCL").toInt(), 0);
}

TEST_F(LocalLayoutTest, UnknownFieldsAreIgnored)
{
    TPXStore store;
    checkUnknownFieldIgnored(store);
}

TEST_F(LocalLayoutTest, StoreChoiceIsFixedForTheRun)
{
    EXPECT_NE(dynamic_cast<TPXStore *>(NewLayoutStore().get()), nullptr);
    // The setting now asks for the SQL store, but the first call has already settled the choice.
    TSaveConfig::Create(DestWorkstation, "tblcfg").WriteBool("usesqltable", true);
    EXPECT_NE(dynamic_cast<TPXStore *>(NewLayoutStore().get()), nullptr);
}

} // namespace
