// What a login that administers nothing keeps in the company database: its
// own settings (SCL_CONFIG) and grid layouts (scl_tabscl); and, on
// PostgreSQL, what it may not touch there: the common settings and the rows
// of the other logins.
#include "client/SaveConfig.h"
#include "clientui/GridLayout.h"

#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "client/ConfigType.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::db::Database;
using mrl::db::SqlError;

namespace {

// Connects as a login without administrative rights and checks what it can store in SCL_CONFIG and
// scl_tabscl. The fixture creates that login and points the client folder at a sandbox for the
// length of a test. The tests then write through seller() and use the fixture's own connection,
// db() and rowsOf(), to seed rows and to see what really reached the tables.
class OwnSettingsTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // A skip in the base SetUp does not leave this function by itself; without the return the
        // login would be created for a skipped test.
        if (IsSkipped())
            return;
        m_savedFolder = Config().clientFolder;
        Config().clientFolder = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + mrl::dbtest::uniqueSuffix();
        installLogins();
        m_seller = addLogin("seller", password());
    }
    void TearDown() override
    {
        // A filled m_seller shows that SetUp got past the skip and saved the folder. Otherwise
        // m_savedFolder is still empty and would overwrite the setting.
        if (!m_seller.isEmpty())
            Config().clientFolder = m_savedFolder;
        CompanyDbTest::TearDown();
    }
    static QString password() { return QStringLiteral("Продавец-1"); }
    Database seller() { return connectAs(m_seller, password()); }

    QString m_seller;

private:
    QString m_savedFolder;
};

TEST_P(OwnSettingsTest, APlainLoginKeepsItsOwnSettingsAndLayouts)
{
    Database own = seller();
    // Each pass builds a new storage object and drops it without calling Flush, yet the value must
    // be in the table afterwards.
    for (const char *value : {"1", "2"}) { // inserted, then updated
        TSaveConfig cfg = TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", own);
        cfg.WriteString("W", value);
    }
    EXPECT_EQ(TSaveConfig::CreateStorage(DestWorkstation, StorageTable, "GRID", own).ReadString("W", ""), "2");
    // One row is expected, under the login's own name: the second pass replaced W=1 and did not
    // add a row.
    EXPECT_EQ(rowsOf("SELECT CF_USERNAME, CF_UST FROM SCL_CONFIG WHERE CF_DESCR = 'GRID'"), m_seller + " W=2\r\n");

    TSQLStore layouts(own);
    layouts.WriteField("DOCS_REG", "N_1", "Номер", true, 0, 80);
    // Same table and field as the line before, so this replaces the stored label, visibility,
    // index and width.
    layouts.WriteField("DOCS_REG", "N_1", "Номер документа", false, 2, 95);
    QString label;
    // These start values differ from the stored false, 2 and 95, so a read that fills nothing in
    // cannot pass.
    bool visible = true;
    int index = 0, width = 0;
    ASSERT_TRUE(layouts.ReadField("DOCS_REG", "N_1", label, visible, index, width));
    EXPECT_EQ(label, "Номер документа");
    EXPECT_FALSE(visible);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(width, 95);
    layouts.ClearTable("DOCS_REG");
    EXPECT_FALSE(layouts.ReadField("DOCS_REG", "N_1", label, visible, index, width));
}

TEST_P(OwnSettingsTest, APlainLoginLeavesTheCommonSettingsAndTheOtherLoginsRows)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite leaves who writes what to the program";
    // A NULL in CF_USERNAME marks the common row; a row of one login carries its name.
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'COMMON', 'Z=1\r\n', NULL)");
    db().exec("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID', 'W=5\r\n', 'other')");
    db().exec("INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth, display_index, visible, dislaylabel)"
              " VALUES ('other', 'DOCS_REG', 'N_1', 50, 1, :v, 'N')",
              {{"v", true}});
    // The sort keeps the text stable, so it can be compared with the same query at the end of the
    // test.
    const QString before = rowsOf("SELECT CF_DESCR, CF_UST, CF_USERNAME FROM SCL_CONFIG ORDER BY CF_DESCR")
        + " / " + rowsOf("SELECT username, displaywidth FROM scl_tabscl");
    Database own = seller();

    // The common row is read by every login and written by none of them.
    EXPECT_EQ(TSaveConfig::CreateStorage(DestShared, StorageTable, "COMMON", own).ReadString("Z", ""), "1");
    TSaveConfig common = TSaveConfig::CreateStorage(DestShared, StorageTable, "COMMON", own);
    common.WriteString("Z", "2");
    // WriteString stands outside the try: the refusal is expected from Flush, when the value goes
    // to the database.
    try {
        common.Flush();
        ADD_FAILURE() << "a plain login changed the common settings";
    } catch (const SqlError &e) {
        EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.what();
    }

    // The other login's rows: read, never changed, never made in its name.
    EXPECT_EQ(own.scalar("SELECT CF_UST FROM SCL_CONFIG WHERE CF_USERNAME = 'other'").toString(), "W=5\r\n");
    // A foreign row is not an error here but simply no match: the read above finds it, while the
    // update and the delete each affect 0 rows.
    EXPECT_EQ(own.exec("UPDATE SCL_CONFIG SET CF_UST = 'W=6' WHERE CF_USERNAME = 'other'"), 0);
    EXPECT_EQ(own.exec("DELETE FROM scl_tabscl WHERE username = 'other'"), 0);
    // Inserts, unlike the update and delete above, must fail with an error, both under another
    // login's name and with NULL for the common row.
    const char *forged[] = {
        "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'GRID2', 'W=7', 'other')",
        "INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, 'COMMON2', 'W=7', NULL)",
        "INSERT INTO scl_tabscl (username, tablename, fieldname, displaywidth, display_index, dislaylabel)"
        " VALUES ('other', 'X', 'N_1', 1, 1, 'N')",
    };
    for (const char *sql : forged) {
        SCOPED_TRACE(sql);
        try {
            own.exec(QString::fromLatin1(sql));
            ADD_FAILURE() << "a plain login wrote a row in another name";
        } catch (const SqlError &e) {
            // Checking the kind keeps a mistyped statement or a broken constraint from passing as
            // a refusal.
            EXPECT_EQ(e.kind(), SqlError::Kind::AccessDenied) << e.what();
        }
    }
    // Read through the fixture's connection, so a stray row or a changed value shows up even if
    // the plain login could not see it.
    EXPECT_EQ(rowsOf("SELECT CF_DESCR, CF_UST, CF_USERNAME FROM SCL_CONFIG ORDER BY CF_DESCR")
                  + " / " + rowsOf("SELECT username, displaywidth FROM scl_tabscl"),
              before);
}

MAREL_DB_ENGINES(OwnSettingsTest);

} // namespace
