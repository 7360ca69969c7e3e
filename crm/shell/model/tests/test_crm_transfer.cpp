// The CRM data into another company database: what the target must be,
// every table's rows as the source has them, the next id of every identity
// after the copy, and a target left as it was by a refusal or a cancel.

#include "crm/shell/model/CrmTransfer.h"

#include "client/CrmUsers.h"
#include "server/crm/DemoCrm.h"

#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "testing/CompanyDb.h"
#include "testing/QStringPrinter.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostInfo>

#include <gtest/gtest.h>

#include <algorithm>

namespace crm {
namespace {

using marel::testing::RowsOf;

// Checks the copying of CRM data from one company database to another. This first test compares
// pairs of connection parameters to see whether they lead to the same database, since a transfer
// into itself must be refused. The fixture below fills db() as the source and opens a second
// database as the target; its tests run TCrmTransfer between them and compare snapshots of all
// transferred tables. One test follows a complete copy and the numbering after it, the other a
// refused and a cancelled one, which must leave no trace.
TEST(CrmTransferTarget, TheSameDatabaseIsToldByWhereItLeads)
{
    // The defaults let each row name only what differs from the common case.
    const auto pg = [](const QString &host, int port = 5432, const char *database = "firm") {
        mrl::db::ConnectionParams p;
        p.engine = mrl::db::Engine::PostgreSQL;
        p.host = host;
        p.port = port;
        p.database = QString::fromLatin1(database);
        return p;
    };
    const auto file = [](const QString &path) {
        mrl::db::ConnectionParams p;
        p.path = path;
        return p;
    };
    // A relative path is taken from the working folder, so "firm.db" and the same name under this
    // path are one file.
    const QString here = QDir::currentPath();
    // Hosts are compared by where they lead, so a name, a loopback address and the socket folder
    // all mean this machine. Names that cannot be resolved are compared as text without regard to
    // case; names ending in .invalid are reserved never to resolve. Port and database name count
    // too, the latter without regard to case.
    const struct {
        const char *name;
        mrl::db::ConnectionParams a, b;
        bool same;
    } cases[] = {
        {"a name and its address", pg("localhost"), pg("127.0.0.1"), true},
        {"the two loopbacks", pg("127.0.0.1"), pg("::1"), true},
        {"this machine's name", pg(QHostInfo::localHostName()), pg("localhost"), true},
        {"the local socket", pg("/var/run/postgresql"), pg("localhost"), true},
        {"the database's case", pg("localhost", 5432, "FIRM"), pg("localhost", 5432, "firm"), true},
        {"another port", pg("localhost", 5433), pg("localhost"), false},
        {"another database", pg("localhost", 5432, "firm2"), pg("localhost"), false},
        {"a name that leads nowhere, twice", pg("no-such-host.invalid"), pg("NO-SUCH-HOST.invalid"), true},
        {"a name that leads nowhere and this machine", pg("no-such-host.invalid"), pg("localhost"), false},
        {"another machine", pg("192.0.2.7"), pg("localhost"), false},
        {"a file by two paths", file("firm.db"), file(here + "/./firm.db"), true},
        {"two files", file("firm.db"), file("firm2.db"), false},
        {"a file and a server", file("firm.db"), pg("localhost"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSameDatabase(c.a, c.b), c.same) << c.name;
}

// The source is db() from the base class; the target is a separate database that tests may change
// freely.
class CrmTransferTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        // The partners come first; a contact inserted later refers to "ОРГ1" by this code.
        for (const char *code : {"ОРГ1", "ОРГ2", "ОРГ3"})
            db().exec("INSERT INTO _PARTNER (N_USER, NAME_USER) VALUES (:c, :c)", {{"c", QString::fromUtf8(code)}});
        // The date is fixed, so the demo data does not depend on the day of the run. The two
        // logins here are the only CRM users of the source.
        srv::FillDemoCrmUsers(db(), QStringLiteral("chief"), QStringLiteral("clerk"), QDate(2026, 5, 4));
        srv::FillDemoCrmBooks(db());
        // A child group stored before its parent.
        db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (5, 'КОРЕНЬ', NULL)");
        // The child has id 3 and its parent 5, so copying in order of id would meet the child
        // before the group it refers to.
        db().exec("INSERT INTO crm_productgroups (pg_groupid, pg_groupname, pg_parent) VALUES (3, 'ЛИСТ', 5)"
);
        target = mrl::db::Database::open(anotherCompanyDatabase(), QStringLiteral("TARGET"));
    }
    void TearDown() override
    {
        target.remove();
        CompanyDbTest::TearDown();
    }
    // Every row of Table in Db, sorted: what it holds, whatever the order.
    static QStringList content(mrl::db::Database d, const QString &table)
    {
        // RowsOf gives one string with " | " between rows. Skipping empty parts makes an empty
        // table an empty list, not a list with one empty row.
        QStringList rows = RowsOf(d, QStringLiteral("SELECT * FROM ") + table).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
        // A SELECT without ORDER BY promises no order, and the two databases may return the same
        // rows differently.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // A snapshot with one "table=rows" entry per table, so two databases compare as two lists and
    // a mismatch shows the table's name.
    QStringList everything(mrl::db::Database d)
    {
        QStringList all;
        // A table the database does not have is left out, while an empty one keeps its entry. A
        // table present on one side only therefore makes the snapshots differ.
        for (const auto &list : {WarehouseTransferTables(), CrmTransferTables()})
            for (const TRecExportCRM &t : list)
                if (d.catalogue().tableExists(t.table))
                    all << t.table + QLatin1Char('=') + content(d, t.table).join(';');
        return all;
    }
    // Opened in SetUp and removed in TearDown before the base class cleans up.
    mrl::db::Database target;
};

TEST_P(CrmTransferTest, TheTargetGetsEveryRowAndGoesOnNumberingAfterThem)
{
    CheckTransferTarget(db(), target);
    TCrmTransfer transfer(db(), target);
    // The second argument asks for the target's old rows to be deleted first.
    transfer.Run(true, true);
    EXPECT_EQ(everything(target), everything(db()));
    // Sorted by id, the child 3 comes before the parent 5, so the copy kept the source's ids.
    EXPECT_EQ(RowsOf(target, "SELECT pg_groupname FROM crm_productgroups ORDER BY pg_groupid"), "ЛИСТ | КОРЕНЬ");

    // A new row of every identity table the copy filled takes a free id.
    tvrx::TCrmUser fresh;
    fresh.values.insert("US_LOGIN", "fresh");
    // The copied rows brought their own ids. If the target's counter still stood at its start,
    // this insert would repeat one of them and throw.
    EXPECT_NO_THROW(tvrx::InsertCrmUser(target, fresh));
    EXPECT_NO_THROW(target.exec("INSERT INTO CRM_SPR2_SOURCE_INFO (SI_VALUE) VALUES ('НОВЫЙ')"));
    EXPECT_NO_THROW(target.exec("INSERT INTO SCM_PRICENAME (PRN_NAME) VALUES ('НОВАЯ')"));
    EXPECT_NO_THROW(target.exec("INSERT INTO crm_productgroups (pg_groupname) VALUES ('НОВАЯ')"));
    EXPECT_NO_THROW(target.exec("INSERT INTO CRM_CONTACTS (CN_PL_N_USER) VALUES ('ОРГ1')"));
    // The two demo users and the fresh one.
    EXPECT_EQ(RowsOf(target, "SELECT COUNT(*) FROM CRM_USERS"), "3");

    // Into itself, or into a database without the company's tables: refused.
    EXPECT_THROW(CheckTransferTarget(db(), db()), mrl::Error);
    mrl::db::ConnectionParams bare = params();
    // Only SQLite can make an empty database just by opening a new file, so this part is left out
    // on PostgreSQL.
    if (!isPostgres()) {
        bare.path += QStringLiteral(".bare");
        bare.createIfMissing = true;
        mrl::db::Database empty = mrl::db::Database::open(bare, QStringLiteral("BARE"));
        // The exception is caught by hand because its text matters. ADD_FAILURE records a missing
        // exception and still lets the clean-up below run.
        try {
            CheckTransferTarget(db(), empty);
            ADD_FAILURE() << "no company schema";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains("нет таблиц фирмы"));
        }
        // The connection is closed down before its file is deleted.
        empty.remove();
        QFile::remove(bare.path);
    }
}

TEST_P(CrmTransferTest, ARefusalOrACancelLeavesTheTargetAsItWas)
{
    // Rows already there, not deleted first: the repeated key names the table.
    target.exec("INSERT INTO CRM_SPR_TYPE_TASK (TT_VALUE) VALUES ('ПОЗВОНИТЬ')");
    // Taken after the insert above, so that row belongs to the state that must survive.
    const QStringList before = everything(target);
    TCrmTransfer transfer(db(), target);
    try {
        // The first argument is as in the full copy, but now nothing is deleted beforehand, so the
        // source's "ПОЗВОНИТЬ" meets the one already there.
        transfer.Run(true, false);
        ADD_FAILURE() << "copied over rows already there";
    } catch (const mrl::Error &e) {
        // The message uses the table's readable title, not its SQL name, and tells the user to
        // delete first.
        EXPECT_EQ(e.message(), "Такие записи в таблице \"Справочник типов задач\" уже есть в базе! Сделайте удаление.");
    }
    EXPECT_EQ(everything(target), before);
    // The failed run must also end its transaction, as the same transfer object is run again
    // below.
    EXPECT_FALSE(target.inTransaction());

    // The status window cancels at the thirtieth table, with the deletes done before.
    int tables = 0;
    // The callback's answer decides whether the copy goes on. Only lines that announce a table are
    // counted; other reports pass without changing the number.
    TTransferProgress progress{[&](const QString &line1, const QString &, int, int) {
        if (line1.startsWith(QStringLiteral("Обработка таблицы")))
            ++tables;
        // Tables 1 to 29 answer true; the 30th answers false, and Run throws mrl::Abort.
        return tables < 30;
    }};
    EXPECT_THROW(transfer.Run(true, true, progress), mrl::Abort);
    // Exactly 30 means that no further table was announced after the cancel.
    EXPECT_EQ(tables, 30);
    // The second argument was true this time, so the old rows had already been deleted; the equal
    // snapshot shows that they came back.
    EXPECT_EQ(everything(target), before);
}

MAREL_DB_ENGINES(CrmTransferTest);

} // namespace
} // namespace crm
