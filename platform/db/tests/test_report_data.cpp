// The read-only way of print-form templates to the database, on both
// engines: what it reads, and everything it refuses before or while running.

#include "platform/db/Catalogue.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/Query.h"
#include "platform/db/ReportData.h"
#include "platform/db/testing/TestDatabases.h"

#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace mrl::db;

namespace {

// Two procedures: one reads, one tries to write.
class ReportProcedures : public ProcedureLibrary {
public:
    // Matches names without regard to case and expects them bare: "dbo.R_GOODS" would find nothing
    // here. The pointers lead to members of this object, so it has to outlive each use of them.
    const ProcedureFn *find(const QString &name) const override
    {
        if (name.compare(QLatin1String("R_GOODS"), Qt::CaseInsensitive) == 0)
            return &m_read;
        if (name.compare(QLatin1String("W_GOODS"), Qt::CaseInsensitive) == 0)
            return &m_write;
        return nullptr;
    }

private:
    // FROM_ID is an inclusive lower bound: with 2, the two seeded rows give just the second, as
    // one result table.
    ProcedureFn m_read = [](ProcContext &c) {
        ProcResult r;
        Query q(c.db(), QStringLiteral("SELECT NAME FROM GOODS WHERE ID >= :id ORDER BY ID"));
        q.bind(QStringLiteral("id"), c.param(QStringLiteral("FROM_ID")));
        q.exec();
        r.resultSets.push_back(ResultTable::fromQuery(q));
        return r;
    };
    // The result is empty and the UPDATE has no condition, so a write that got through would show
    // as 'x' in row 1.
    ProcedureFn m_write = [](ProcContext &c) {
        c.db().exec(QStringLiteral("UPDATE GOODS SET NAME = 'x'"));
        return ProcResult();
    };
};

// Seeds GOODS through the engine's own connection and sets up the process-wide ReportData names,
// procedure list and installed library. All of these outlast a test, so TearDown has to undo each.
class ReportDataTest : public mrl::dbtest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it is checked here
        // before the database is touched.
        if (IsSkipped())
            return;
        const Dialect &d = db().dialect();
        // Column types come from the dialect, so the same table is made on both engines.
        db().exec("CREATE TABLE GOODS (ID " + d.columnType("int") + " PRIMARY KEY, NAME " + d.columnType("varchar(40)")
                  + ")");
        db().exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (1, 'Молоко')"));
        db().exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (2, 'Хлеб')"));
        ReportData::mapDatabaseName(QStringLiteral("MarelMain"), db().name());
        ReportData::allowProcedure(QStringLiteral("R_GOODS"));
        // The writing procedure is allowed on purpose: its call then gets past the list of names
        // and has to be refused when it runs.
        ReportData::allowProcedure(QStringLiteral("W_GOODS"));
        installProcedureLibrary(&m_procedures);
        // The two procedures are this process's own: the report connection
        // runs them here (the server's read-only call has its own test).
        ReportData::openTable(QStringLiteral("MarelMain"), QStringLiteral("GOODS"));
        // The report connection is found by the database's name plus ".report", which is why a
        // table is read first and its result dropped.
        m_inProcess.emplace(Database::find(db().name() + QStringLiteral(".report")));
    }
    void TearDown() override
    {
        // Released before the connection it was made for is removed below. GoogleTest runs
        // TearDown after a skipped SetUp too, so m_inProcess may be empty and the report
        // connection may not be there.
        m_inProcess.reset();
        installProcedureLibrary(nullptr);
        ReportData::clearDatabaseNames();
        ReportData::clearProcedures();
        const Database ro = Database::find(db().name() + QStringLiteral(".report"));
        if (!ro.isNull())
            Database(ro).remove();
        EngineTest::TearDown();
    }
    // Takes NAME from each row in result order, so comparing two lists checks the order and the
    // number of rows as well.
    static QStringList names(const ResultTable &t)
    {
        QStringList out;
        for (int i = 0; i < t.rowCount(); ++i)
            out.append(t.value(i, QStringLiteral("NAME")).toString());
        return out;
    }
    // Reads through the test's own connection rather than the report's, so it shows what is really
    // stored.
    QString firstName() { return db().scalar(QStringLiteral("SELECT NAME FROM GOODS WHERE ID = 1")).toString(); }

    ReportProcedures m_procedures;
    std::optional<InProcessProcedures> m_inProcess;
};

TEST_P(ReportDataTest, ReadsTablesQueriesAndReadOnlyProcedures)
{
    // The database was mapped as "MarelMain"; this and the next call spell it in other cases and
    // must reach the same one.
    EXPECT_EQ(names(ReportData::openTable(QStringLiteral("marelmain"), QStringLiteral("GOODS"))),
              QStringList({QStringLiteral("Молоко"), QStringLiteral("Хлеб")}));
    // One closing semicolon is still a single statement.
    EXPECT_EQ(names(ReportData::openQuery(QStringLiteral("MARELMAIN"),
                                          QStringLiteral("select NAME from GOODS where ID = :ID;"), {{"ID", 2}})),
              QStringList{QStringLiteral("Хлеб")});
    // Two names meet here: the value of :p1 becomes the procedure's FROM_ID, so 2 leaves only the
    // row with ID 2. The "dbo." is dropped before the library is asked, as find() knows only the
    // bare name.
    EXPECT_EQ(names(ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("exec dbo.R_GOODS @FROM_ID = :p1"),
                                          {{"p1", 2}})),
              QStringList{QStringLiteral("Хлеб")});
    // the caller's own transaction is not the report's
    db().begin(TxMode::Write);
    // Left uncommitted while the report reads row 1, then rolled back.
    db().exec(QStringLiteral("UPDATE GOODS SET NAME = 'Кефир' WHERE ID = 2"));
    EXPECT_NO_THROW(ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("select ID from GOODS where ID = 1"),
                                          {}));
    db().rollback();
}

TEST_P(ReportDataTest, EverythingButReadingIsRefused)
{
    // The message is only a fragment, looked for anywhere in the error's text, so wording around
    // it may differ between cases and engines.
    struct Case {
        const char *what;
        std::function<void()> open;
        const char *message;
    };
    const Case cases[] = {
        {"a folder", [] { ReportData::openTable(QStringLiteral("C:\\MAREL\\DATA"), QStringLiteral("GOODS")); },
         "Папка \"C:\\MAREL\\DATA\" не может быть базой данных шаблона"},
        {"an unknown database", [] { ReportData::openTable(QStringLiteral("MarelPdx"), QStringLiteral("GOODS")); },
         "Неизвестная база данных шаблона \"MarelPdx\""},
        {"a table outside the schema",
         [] { ReportData::openTable(QStringLiteral("MarelMain"), QStringLiteral("GOODS; DROP TABLE GOODS")); },
         "Нет таблицы"},
        {"a delete", [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("delete from GOODS"), {}); },
         "одним SELECT"},
        {"two statements",
         [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("select 1; delete from GOODS"), {}); },
         "одним SELECT"},
        {"a write hidden in a comment's end",
         [] {
             // The semicolon inside the comment separates nothing, but the one after it does, so
             // an UPDATE follows the SELECT.
             ReportData::openQuery(QStringLiteral("MarelMain"),
                                   QStringLiteral("select 1 /* ; */ ; update GOODS set NAME = 'x'"), {});
         },
         "одним SELECT"},
        {"an unregistered procedure",
         [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("exec SP_WHO"), {}); },
         "Процедура \"SP_WHO\" недоступна печатным формам"},
        {"a procedure that writes",
         [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("exec W_GOODS"), {}); },
         "Запрос шаблона не выполнен"},
        {"T-SQL our engines do not speak",
         [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("select top 1 NAME from GOODS (nolock)"), {}); },
         "Запрос шаблона не выполнен"},
        {"an exec it cannot read",
         [] { ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("exec R_GOODS 1, 2"), {}); },
         "Не удалось разобрать вызов процедуры \"R_GOODS\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.open();
            // Does not stop the loop, so the remaining cases still run. Only mrl::Error counts as
            // a refusal; another exception type would fail the test.
            ADD_FAILURE() << "opened";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
    // Both hidden updates would have set this name to 'x', and the deletes would have left no row
    // to read.
    EXPECT_EQ(firstName(), QStringLiteral("Молоко"));
    EXPECT_TRUE(db().catalogue().tableExists(QStringLiteral("GOODS")));
    // the report connection is usable again after a refusal
    EXPECT_EQ(ReportData::openTable(QStringLiteral("MarelMain"), QStringLiteral("GOODS")).rowCount(), 2);
}

TEST_P(ReportDataTest, AReadThatRunsTooLongIsStopped)
{
    // The limit belongs to ReportData as a whole, not to this test, so it is raised again below
    // before the next read.
    ReportData::setTimeLimit(300);
    // The PostgreSQL statement would end by itself after 20 seconds. The recursive one has no
    // stopping condition, so on SQLite nothing but the limit ends it.
    const QString endless = isPostgres() ? QStringLiteral("select pg_sleep(20)")
                                         : QStringLiteral("select count(*) from (with recursive c(x) as (select 1 "
                                                          "union all select x + 1 from c) select x from c)");
    try {
        ReportData::openQuery(QStringLiteral("MarelMain"), endless, {});
        ADD_FAILURE() << "no limit";
    } catch (const mrl::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Запрос шаблона прерван"))) << e.message().toStdString();
    }
    ReportData::setTimeLimit(30000);
    // The connection reads again, without the old deadline.
    EXPECT_EQ(names(ReportData::openQuery(QStringLiteral("MarelMain"), QStringLiteral("select NAME from GOODS where ID = 1"),
                                          {})),
              QStringList{QStringLiteral("Молоко")});
}

// The mapping from "Company" is made once and never changed. What changes is the database behind
// the connection name: row 1 is 'Молоко' in the first and 'Сыр' in the second, so a report
// connection still held on the first would give the wrong name.
TEST_P(ReportDataTest, AConnectionNameOpenedOnAnotherDatabaseIsReadThere)
{
    // The session reconnects to another company under the same name.
    mrl::dbtest::ScratchDatabase other(engine());
    ASSERT_TRUE(other.isAvailable());
    other.db().exec("CREATE TABLE GOODS (ID " + other.db().dialect().columnType("int") + " PRIMARY KEY, NAME "
                    + other.db().dialect().columnType("varchar(40)") + ")");
    other.db().exec(QStringLiteral("INSERT INTO GOODS (ID, NAME) VALUES (1, 'Сыр')"));
    const QString name = db().name() + QStringLiteral("_company");
    ReportData::mapDatabaseName(QStringLiteral("Company"), name);
    const auto read = [] {
        return names(ReportData::openQuery(QStringLiteral("Company"), QStringLiteral("select NAME from GOODS where ID = 1"), {}));
    };
    Database company = db().clone(name);
    EXPECT_EQ(read(), QStringList{QStringLiteral("Молоко")});
    // The name is given up before the second clone takes it.
    company.remove();
    company = other.db().clone(name);
    EXPECT_EQ(read(), QStringList{QStringLiteral("Сыр")});
    company.remove();
    // TearDown removes only the report connection of db() itself, so the one opened for this name
    // is removed here.
    Database(Database::find(name + QStringLiteral(".report"))).remove();
}

TEST(ReportDataExec, ArgumentsByName)
{
    QString name;
    Params args;
    // Covers the three forms of a value: a placeholder looked up in the given parameters, a quoted
    // text whose doubled quote becomes one (a''b gives a'b), and a bare number. Line breaks and
    // uneven spaces around "=" do not matter, and the names come back without "@".
    ASSERT_TRUE(ReportData::parseExec(QStringLiteral("EXEC A_SEL_PRIC_TV @PARAMSTR = :p1, @GROUPSTR = 'a''b',\n"
                                                     "  @GROUPONLY =1"),
                                      {{"p1", "x"}}, &name, &args));
    EXPECT_EQ(name, QStringLiteral("A_SEL_PRIC_TV"));
    EXPECT_EQ(args.value("PARAMSTR").toString(), QStringLiteral("x"));
    EXPECT_EQ(args.value("GROUPSTR").toString(), QStringLiteral("a'b"));
    EXPECT_EQ(args.value("GROUPONLY").toInt(), 1);
    // Text that is no exec call gives false rather than an exception.
    EXPECT_FALSE(ReportData::parseExec(QStringLiteral("select 1"), {}, &name, &args));
}

// Only the TEST_P cases depend on the engine; the parsing test above is a plain TEST and needs no
// database.
MAREL_DB_ENGINES(ReportDataTest);

} // namespace

namespace {

TEST(ReportDataNames, TheNamesGivenAreListedOnceAsFirstSpelledUntilCleared)
{
    // The lists are shared by the whole process, so names left by an earlier test would show up in
    // the comparisons below.
    ReportData::clearDatabaseNames();
    ReportData::clearProcedures();
    ReportData::mapDatabaseName(QStringLiteral("MarelMain"), QStringLiteral("MARELMAIN"));
    ReportData::mapDatabaseName(QStringLiteral("MARELSCLAD"), QStringLiteral("MARELSCLAD"));
    ReportData::mapDatabaseName(QStringLiteral("MARELMAIN"), QStringLiteral("OTHER")); // a new connection only
    ReportData::allowProcedure(QStringLiteral("dbo.A_SEL"));
    // The same procedure as "dbo.A_SEL": neither case nor the "dbo." prefix makes a new entry, and
    // the first spelling stays.
    ReportData::allowProcedure(QStringLiteral("a_sel"));
    EXPECT_EQ(ReportData::databaseNames(), QStringList({"MarelMain", "MARELSCLAD"}));
    EXPECT_EQ(ReportData::allowedProcedures(), QStringList({"dbo.A_SEL"}));
    ReportData::clearDatabaseNames();
    ReportData::clearProcedures();
    EXPECT_TRUE(ReportData::databaseNames().isEmpty());
    EXPECT_TRUE(ReportData::allowedProcedures().isEmpty());
}

} // namespace
