// Creating tables from a schema source on both engines.

#include "Schema/DbCompare.h"
#include "Schema/DbMultiFile.h"
#include "Schema/DbStore.h"
#include "Schema/SchemaCreate.h"
#include "Schema/ScmFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "Schema/tests/ScmText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>

namespace schema::test {
namespace {

using mrl::db::Engine;
using mrl::db::SqlError;

// The small schema: a group table and an item table that refers to it.
QString groupTable()
{
    // The columns are given as name, type, size, whether NULL is allowed, whether it is an
    // identity, and the default. Defaults are written as string literals of the schema file, where
    // #39 stands for an apostrophe: #39#39 is the SQL text '' (an empty string), and '(1)' is the
    // text (1), parentheses included. NAME has a unique key and an empty default, so just one row
    // of a test can leave NAME out.
    return tableText("SC_GROUP",
                     columnsText({{"ID", "int", 4, false, true, nullptr},
                                  {"NAME", "varchar", 40, false, false, "#39#39"},
                                  {"KIND", "smallint", 2, false, false, "'(1)'"}}),
                     "ID", keysText({{"SC_GROUP_NAME", "NAME", "[io_Unique]"}, {"IX_KIND", "KIND", "[]"}}));
}

// Most columns here exist for one form of default each: a quoted number, a negative number in
// double parentheses, a bit, a national string with a doubled apostrophe, a function call and a
// date without separators. Changing a default means changing the value
// CreatesTablesWithTheirDefaults expects.
QString itemTable()
{
    // The key name IX_KIND is also used by SC_GROUP. Index names are shared by the tables of a
    // SQLite database or a PostgreSQL schema, so the second one needs another name;
    // CreatesOnlyWhatIsMissing depends on this clash. The foreign key makes SC_ITEM depend on
    // SC_GROUP, which matters for the order of creating and of dropping the two.
    return tableText("SC_ITEM",
                     columnsText({{"ID", "int", 4, false, true, nullptr},
                                  {"GROUP_ID", "int", 4, false, false, nullptr},
                                  {"CODE", "varchar", 20, false, false, nullptr},
                                  {"QTY", "float", 8, false, false, "'0'"},
                                  {"PRICE", "float", 8, true, false, "'((-1.5))'"},
                                  {"ACTIVE", "bit", 1, false, false, "'1'"},
                                  {"TAG", "varchar", 10, false, false, "'N'#39'it'#39#39's'#39"},
                                  {"NOTE", "text", 16, true, false, nullptr},
                                  {"CREATED", "datetime", 8, true, false, "'getdate()'"},
                                  {"AUTHOR", "varchar", 128, true, false, "'suser_sname()'"},
                                  {"SINCE", "datetime", 8, true, false, "#39'20000101'#39"}}),
                     "ID",
                     keysText({{"IX_ITEM_CODE", "CODE", "[io_Unique]"}, {"IX_KIND", "GROUP_ID", "[]"}}),
                     fkeysText({{"FK_ITEM_GROUP", "SC_GROUP", "ID", "GROUP_ID"}}));
}

// The tests run once for each engine they are instantiated with, against the database that db()
// gives. The helpers below hide the points where the engines answer the same question differently.
class SchemaCreateTest : public mrl::dbtest::EngineTest {
protected:
    // The name that the suser_sname() default is expected to store. SQLite has no session user to
    // ask, so there the user of the connection parameters is taken; PostgreSQL is asked itself.
    QString login()
    {
        return db().engine() == Engine::SQLite ? db().params().user
                                               : db().scalar(QStringLiteral("SELECT session_user")).toString();
    }
    // Asks the catalogue and not the report, so a test sees what the database really holds after a
    // run.
    bool exists(const QString &table) { return mrl::db::Catalogue(db()).tableExists(table); }
    // Whether the database has an index (or a key's index on PostgreSQL) of this name.
    bool indexExists(const QString &name)
    {
        // SQLite keeps the letters of an index name as they were written, so the stored name is
        // lowered there. PostgreSQL folds unquoted names to lower case, so the plain column is
        // compared. The bound name is lowered for both. current_schema() keeps indexes of other
        // PostgreSQL schemas out of the count.
        const QString sql = db().engine() == Engine::SQLite
            ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = :n")
            : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND indexname = :n");
        return db().scalar(sql, {{QStringLiteral("n"), name.toLower()}}).toInt() > 0;
    }
};

TEST_P(SchemaCreateTest, CreatesTablesWithTheirDefaults)
{
    // The outer list holds files and the inner one the tables of a file, so this is one file with
    // two tables.
    auto source = sourceOf({{groupTable(), itemTable()}});
    // CREATED is filled by the engine's clock, which may be coarser than Qt's. The two seconds
    // here and the two added in the check after the insert leave room for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const CreateReport report = CreateMissingObjects(*source, db());
    EXPECT_EQ(report.createdTables, (QStringList{"SC_GROUP", "SC_ITEM"}));
    // Two keys of SC_GROUP and two of SC_ITEM. The primary keys are not part of this number.
    EXPECT_EQ(report.createdIndexes, 4);
    EXPECT_EQ(report.createdForeignKeys, 1);

    // Defaults fill what an insert leaves out; identities count up. The
    // names are used in another letter case than the schema's.
    mrl::db::Query g(db(), QStringLiteral("INSERT INTO sc_group (name) VALUES (:name)"));
    // The id column has to be named before exec, as lastInsertId is read from the query once it
    // has run.
    g.returnId(QStringLiteral("id"));
    g.bind(QStringLiteral("name"), QStringLiteral("Первая"));
    g.exec();
    const qint64 first = g.lastInsertId().toLongLong();
    // NAME is left out, so this row gets the empty default, while the row before it left out KIND.
    // Together the two rows cover both defaults of the table, and the second id has to be the
    // first one plus 1.
    db().exec(QStringLiteral("INSERT INTO SC_GROUP (KIND) VALUES (2)"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(ID) FROM SC_GROUP")).toLongLong(), first + 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM SC_GROUP WHERE KIND = 2")).toString(), QString(""));
    // The schema's default is the text (1); the value stored has to be the plain number 1.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT KIND FROM SC_GROUP WHERE ID = :id"), {{"id", first}}).toInt(), 1);

    // Only the two required columns without a default are given. The others show their defaults,
    // or NULL in the case of NOTE.
    db().exec(QStringLiteral("INSERT INTO Sc_Item (Group_Id, Code) VALUES (:g, 'A-1')"), {{"g", first}});
    mrl::db::Query q(db(), QStringLiteral("SELECT QTY, PRICE, ACTIVE, TAG, NOTE, CREATED, AUTHOR, SINCE FROM SC_ITEM"));
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("QTY").toDouble(), 0.0);
    EXPECT_EQ(q.value("PRICE").toDouble(), -1.5);
    EXPECT_EQ(q.value("ACTIVE").toBool(), true);
    // The literal 'N'#39'it'#39#39's'#39 reads as N'it''s'. That is an SQL string with an N prefix
    // and a doubled apostrophe, so the stored value is it's.
    EXPECT_EQ(q.value("TAG").toString(), QString("it's"));
    EXPECT_TRUE(q.isNull("NOTE"));
    const QDateTime created = q.value("CREATED").toDateTime();
    EXPECT_GE(created, before);
    EXPECT_LE(created, QDateTime::currentDateTime().addSecs(2));
    EXPECT_EQ(q.value("AUTHOR").toString(), login());
    // '20000101' has neither separators nor a time and has to become midnight of 1 January 2000 on
    // both engines.
    EXPECT_EQ(q.value("SINCE").toDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(q.next());

    // A long text goes into the text column whole.
    const QString longText(100000, QLatin1Char('x'));
    // NOTE is declared with size 16, which must not act as a limit on the length: 100000
    // characters have to come back unchanged.
    db().exec(QStringLiteral("UPDATE SC_ITEM SET NOTE = :t"), {{"t", longText}});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NOTE FROM SC_ITEM")).toString(), longText);
}

TEST_P(SchemaCreateTest, KeysRaiseTheirKindOfError)
{
    // A table whose identity is not its primary key (on SQLite the identity
    // takes the row id key, the primary key becomes a unique one); a key
    // column that the schema lets be NULL still is NOT NULL.
    const QString tagTable = tableText("SC_TAG",
                                       columnsText({{"ID", "int", 4, false, true, nullptr},
                                                    {"ITEM", "varchar", 20, false, false, nullptr},
                                                    {"TAG", "varchar", 10, true, false, nullptr}}),
                                       "ITEM,TAG");
    // The primary key of SC_TAG is the pair ITEM,TAG, and TAG is declared as nullable.
    auto source = sourceOf({{groupTable(), itemTable(), tagTable}});
    CreateMissingObjects(*source, db());
    db().exec(QStringLiteral("INSERT INTO SC_GROUP (NAME) VALUES ('one')"));
    // The table has one row, so the scalar is its id. It is read back instead of being taken for
    // 1, and the statements below bind it as :g.
    const qint64 group = db().scalar(QStringLiteral("SELECT ID FROM SC_GROUP")).toLongLong();
    db().exec(QStringLiteral("INSERT INTO SC_ITEM (GROUP_ID, CODE) VALUES (:g, 'A')"), {{"g", group}});
    // Same ITEM, different TAG: both rows are allowed, because the key covers the pair and not
    // ITEM alone.
    db().exec(QStringLiteral("INSERT INTO SC_TAG (ITEM, TAG) VALUES ('A', 'red')"));
    db().exec(QStringLiteral("INSERT INTO SC_TAG (ITEM, TAG) VALUES ('A', 'blue')"));
    // The inserts gave no ID, so two distinct values that are not NULL show that the identity
    // counts although it is not the primary key.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM SC_TAG WHERE ID IS NOT NULL")).toInt(), 2);

    // Each statement breaks one rule, given the rows above. 'A' is already a CODE, 'one' already a
    // NAME, no group has the id :g + 100, and the group :g is still used by item 'A'. As each one
    // is expected to fail, the rows stay the same and the order of the cases does not matter.
    const struct {
        const char *sql;
        SqlError::Kind kind;
    } cases[] = {
        {"INSERT INTO SC_ITEM (GROUP_ID, CODE) VALUES (:g, 'A')", SqlError::Kind::UniqueKey},
        {"INSERT INTO SC_GROUP (NAME) VALUES ('one')", SqlError::Kind::UniqueKey},
        {"INSERT INTO SC_ITEM (GROUP_ID, CODE) VALUES (:g + 100, 'B')", SqlError::Kind::ForeignKey},
        {"DELETE FROM SC_GROUP WHERE ID = :g", SqlError::Kind::ForeignKey},
        {"INSERT INTO SC_ITEM (GROUP_ID, CODE) VALUES (:g, NULL)", SqlError::Kind::RequiredValue},
        {"INSERT INTO SC_TAG (ITEM, TAG) VALUES ('A', 'red')", SqlError::Kind::UniqueKey},
        {"INSERT INTO SC_TAG (ITEM, TAG) VALUES ('A', NULL)", SqlError::Kind::RequiredValue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            // The value for :g is passed for each case, also for the statements that do not
            // mention it.
            db().exec(QString::fromLatin1(c.sql), {{"g", group}});
            // Reached only when the statement went through. ADD_FAILURE records the failure
            // without throwing, so the loop goes on to the next case.
            ADD_FAILURE() << "no error";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.kind(), c.kind) << e.message().toStdString();
        }
    }
}

TEST_P(SchemaCreateTest, CreatesOnlyWhatIsMissing)
{
    // A database that has the group table already gets the item table only;
    // the next run finds nothing to do.
    auto groups = sourceOf({{groupTable()}});
    // The first run creates and logs SC_GROUP alone. The row inserted after it proves later that
    // the second run did not make the table anew.
    EXPECT_EQ(CreateMissingObjects(*groups, db()).createdTables, QStringList{"SC_GROUP"});
    db().exec(QStringLiteral("INSERT INTO SC_GROUP (NAME) VALUES ('kept')"));

    auto both = sourceOf({{groupTable(), itemTable()}});
    EXPECT_EQ(CreateMissingObjects(*both, db()).createdTables, QStringList{"SC_ITEM"});
    // The same source once more. An empty list of statements is a stronger check than an empty
    // list of tables, since it also rules out work on indexes, foreign keys and the log.
    const CreateReport again = CreateMissingObjects(*both, db());
    EXPECT_TRUE(again.createdTables.isEmpty());
    EXPECT_TRUE(again.statements.isEmpty());

    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM SC_GROUP")).toString(), QString("kept"));
    // Three runs but two log rows: a run that has nothing to do leaves no entry.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM MRL_SCHEMA_LOG")).toInt(), 2);
    // IX_KIND of the second table could not keep its name.
    EXPECT_TRUE(indexExists(QStringLiteral("IX_KIND")));
    // SC_GROUP took IX_KIND in the first run. The expected name comes from IndexNameCandidates and
    // is not written out, so the test follows the naming rule of the code under test; entry 1 is
    // the candidate after the first.
    EXPECT_TRUE(indexExists(IndexNameCandidates(QStringLiteral("SC_ITEM"), QStringLiteral("IX_KIND")).at(1)));
}

// An existing table is brought to a newer schema: the column it lacks is
// added, a key whose columns and uniqueness changed is made again under its
// name, a new key is created; its rows stay, and a second run does nothing.
TEST_P(SchemaCreateTest, AnExistingTableGetsTheColumnsAndKeysTheSchemaChanged)
{
    // The two column lists differ only in SCOPE, which is nullable and has no default. The row
    // that is already there can therefore take the new column without a value.
    const QString oldColumns = columnsText({{"ID", "int", 4, false, true, nullptr},
                                            {"NAME", "varchar", 40, false, false, "#39#39"},
                                            {"KIND", "smallint", 2, false, false, "'(1)'"}});
    const QString newColumns = columnsText({{"ID", "int", 4, false, true, nullptr},
                                            {"NAME", "varchar", 40, false, false, "#39#39"},
                                            {"KIND", "smallint", 2, false, false, "'(1)'"},
                                            {"SCOPE", "varchar", 20, true, false, nullptr}});
    // In the older schema IX_KIND is unique over KIND,NAME. The row ('kept', 2) inserted next
    // would bar any other row with that pair.
    auto older = sourceOf({{tableText("SC_GROUP", oldColumns, "ID",
                                      keysText({{"IX_KIND", "KIND,NAME", "[io_Unique]"}}))}});
    CreateMissingObjects(*older, db());
    db().exec(QStringLiteral("INSERT INTO SC_GROUP (NAME, KIND) VALUES ('kept', 2)"));

    // IX_KIND keeps its name but gets SCOPE between its two old fields, so a comparison by name
    // alone would miss the change. IX_NAME is new and not unique.
    auto newer = sourceOf({{tableText("SC_GROUP", newColumns, "ID",
                                      keysText({{"IX_KIND", "KIND,SCOPE,NAME", "[io_Unique]"},
                                                {"IX_NAME", "NAME", "[]"}}))}});
    const CreateReport r = CreateMissingObjects(*newer, db());
    EXPECT_TRUE(r.createdTables.isEmpty());
    // A table that is altered is reported in changedTables and not in createdTables.
    EXPECT_EQ(r.changedTables, QStringList{"SC_GROUP"});
    // The remade IX_KIND counts as created, together with the new IX_NAME.
    EXPECT_EQ(r.createdIndexes, 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT NAME FROM SC_GROUP WHERE KIND = 2 AND SCOPE IS NULL")).toString(),
              QString("kept"));
    DdlWriter writer(db());
    // Reads the index back from the database, with its field names in lower case. The order
    // counts: SCOPE has to be in the middle, not added at the end.
    EXPECT_EQ(writer.liveIndex(QStringLiteral("SC_GROUP"), QStringLiteral("IX_KIND")).fields,
              (QStringList{"kind", "scope", "name"}));
    EXPECT_TRUE(indexExists(QStringLiteral("IX_KIND")));
    EXPECT_TRUE(indexExists(QStringLiteral("IX_NAME")));
    // The old key no longer refuses what the new one allows.
    db().exec(QStringLiteral("INSERT INTO SC_GROUP (NAME, KIND, SCOPE) VALUES ('kept', 2, 'B')"));
    // The row ('kept', 2, 'B') was accepted once, since SCOPE tells it from the older row. The
    // same three values again have to be refused, which shows that the remade key is still unique.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO SC_GROUP (NAME, KIND, SCOPE) VALUES ('kept', 2, 'B')")),
                 mrl::db::SqlError);

    const CreateReport again = CreateMissingObjects(*newer, db());
    EXPECT_TRUE(again.statements.isEmpty()) << again.statements.join('\n').toStdString();
}

// An index read for the distinct values of its first fields: SQLite is
// told that they repeat, so that a DISTINCT of them steps from one value to
// the next (the SeekGT of its program) instead of over every entry; for a
// new index, for an index made before the schema said so, in a connection
// opened later, never twice, and statistics of the engine's own stay.
TEST_P(SchemaCreateTest, AnIndexReadForDistinctValuesTellsTheEngineTheyRepeat)
{
    // A and B allow NULL, so the distinct values below include NULL as well as the empty string.
    const QString columns = columnsText({{"ID", "int", 4, false, true, nullptr},
                                         {"A", "varchar", 20, true, false, nullptr},
                                         {"B", "varchar", 20, true, false, nullptr},
                                         {"W", "int", 4, false, false, nullptr}});
    const auto table = [&](const char *name, const char *options) {
        // Cutting the first three characters turns SC_PATH into IX_PATH, the name used further
        // down to look up the statistics.
        const QString index = QStringLiteral("IX_") + QString::fromLatin1(name).mid(3);
        // The bytes made by toLatin1 live until the end of this full expression. The pointer is
        // therefore still valid while keysText reads it, but must not be kept in a variable of its
        // own.
        return tableText(name, columns, "ID", keysText({{index.toLatin1().constData(), "A,B,W", options}}));
    };
    // Goes in where the key's options stand. The part after the line break becomes one more
    // property line of the same key, which declares the first two fields of A,B,W, that is A and
    // B, as the ones read for distinct values.
    const char *distinct = "[]\n          DistinctFields = 2";
    const QString sql = QStringLiteral("SELECT DISTINCT A, B FROM %1");
    // EXPLAIN in SQLite returns the program of a query, one instruction a row, with its name in
    // the column opcode. This works on SQLite only, so the calls are kept under the sqlite flag.
    // The connection is a parameter because the plan has to be checked in a fresh one too.
    const auto steps = [&](mrl::db::Database db, const char *t) {
        mrl::db::Query q(db, QStringLiteral("EXPLAIN ") + sql.arg(QLatin1String(t)));
        q.exec();
        while (q.next())
            if (q.value(QStringLiteral("opcode")).toString() == QLatin1String("SeekGT"))
                return true;
        return false;
    };
    // Writes each row as A/B with a dash for NULL, so that NULL and the empty string stay apart.
    // The sort is done here because DISTINCT promises no order.
    const auto paths = [&](const char *t) {
        QStringList out;
        mrl::db::Query q(db(), sql.arg(QLatin1String(t)));
        q.exec();
        while (q.next())
            out << (q.isNull(0) ? QStringLiteral("-") : q.value(0).toString()) + QLatin1Char('/')
                       + (q.isNull(1) ? QStringLiteral("-") : q.value(1).toString());
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    const bool sqlite = engine() == Engine::SQLite;

    // SC_OTHER's index is older than the schema's word on it.
    CreateMissingObjects(*sourceOf({{table("SC_OTHER", "[]")}}), db());
    // In one run SC_PATH is created with the property, while SC_OTHER exists already and differs
    // only by it.
    auto source = sourceOf({{table("SC_PATH", distinct), table("SC_OTHER", distinct)}});
    const CreateReport first = CreateMissingObjects(*source, db());
    for (const char *t : {"SC_PATH", "SC_OTHER"}) {
        // A goes by i modulo 4 and B by i modulo 5, so 40 rows cover each pairing twice. For i =
        // 7, A is NULL (7 % 4 = 3) and B is Зелёный, shown as -/Зелёный; for i = 5, A is Чай and B
        // is NULL, shown as Чай/-.
        for (int i = 0; i < 40; ++i)
            db().exec(QStringLiteral("INSERT INTO %1 (A, B, W) VALUES (:a, :b, :w)").arg(QLatin1String(t)),
                      {{"a", i % 4 == 3 ? QVariant() : QVariant(i % 2 ? "Чай" : "ЧАЙ")},
                       {"b", i % 5 == 0 ? QVariant() : QVariant(i % 5 == 1 ? "" : "Зелёный")},
                       {"w", i % 3}});
        SCOPED_TRACE(t);
        // Three values of A times three of B give nine pairs. ЧАЙ and Чай have to stay two values:
        // stepping through the index must not merge spellings that differ in case.
        EXPECT_EQ(paths(t), QStringLiteral("-/ -/- -/Зелёный ЧАЙ/ ЧАЙ/- ЧАЙ/Зелёный Чай/ Чай/- Чай/Зелёный"));
        if (sqlite) {
            EXPECT_TRUE(steps(db(), t));
            // SQLite loads sqlite_stat1 when a connection reads the schema, so a new connection
            // shows that the hint is stored in the database and not just known to the one that
            // wrote it.
            EXPECT_TRUE(steps(newConnection(), t));
        }
    }
    // One statement for the new index and one for the older index. PostgreSQL gets none.
    EXPECT_EQ(first.statements.filter(QStringLiteral("sqlite_stat1")).size(), sqlite ? 2 : 0);
    EXPECT_TRUE(CreateMissingObjects(*source, db()).statements.isEmpty());

    // An upgrade by comparing the schemas tells it of an index made before.
    CreateMissingObjects(*sourceOf({{table("SC_LATER", "[]")}}), db());
    // Gives SC_LATER the same 40 rows; its index was made without the property.
    db().exec(QStringLiteral("INSERT INTO SC_LATER (A, B, W) SELECT A, B, W FROM SC_PATH"));
    auto upgraded = sourceOf({{table("SC_PATH", distinct), table("SC_OTHER", distinct), table("SC_LATER", distinct)}});
    const CompareReport upgrade = CompareSchema(*upgraded, db(), {});
    // SC_PATH and SC_OTHER have their entries already, so the comparison adds one for SC_LATER
    // alone. The check in a new connection then shows that CompareSchema also ran the statement
    // and did not merely list it.
    EXPECT_EQ(upgrade.statements.filter(QStringLiteral("sqlite_stat1")).size(), sqlite ? 1 : 0);
    if (sqlite) {
        EXPECT_TRUE(steps(newConnection(), "SC_LATER"));
    }
    if (sqlite) {
        // Without the word SQLite reads every entry.
        CreateMissingObjects(*sourceOf({{table("SC_PLAIN", "[]")}}), db());
        EXPECT_FALSE(steps(db(), "SC_PLAIN"));
        // ANALYZE replaces the entry of IX_PATH with figures measured from the rows. The next run
        // has to accept them as they are: no statement, and the same stat text before and after.
        db().exec(QStringLiteral("ANALYZE SC_PATH"));
        const QString analyzed = db().scalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'IX_PATH'")).toString();
        EXPECT_TRUE(CreateMissingObjects(*source, db()).statements.isEmpty());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'IX_PATH'")).toString(), analyzed);
    }
}

TEST_P(SchemaCreateTest, AFailureLeavesNothingBehind)
{
    // A valid table that comes first in each case, so work done before the error is noticed would
    // show up as a leftover SC_FIRST.
    const QString goodFirst = tableText("SC_FIRST", columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID");
    // The cases cover types, defaults, names, keys and references. The foreign key to
    // SC_SECOND.REF fails because REF has no key of its own. In the last case sc_first differs
    // from SC_FIRST in letter case only and still counts as the same table.
    const struct {
        const char *what;
        QString second;
        QStringList named; // what the message must name
    } cases[] = {
        {"unknown type",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"SHAPE", "geometry", 0, true, false, nullptr}}), "ID"),
         {"SC_SECOND", "SHAPE", "geometry"}},
        {"unknown default",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"WHEN_", "datetime", 8, true, false, "'dbo.today()'"}}), "ID"),
         {"SC_SECOND", "WHEN_", "dbo.today()"}},
        {"default that does not fit the type",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"N", "int", 4, true, false, "'getdate()'"}}), "ID"),
         {"SC_SECOND", "N"}},
        {"name with a blank",
         tableText("SC SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID"),
         {"SC SECOND"}},
        {"column name not plain",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"ЦЕНА", "float", 8, true, false, nullptr}}), "ID"),
         {"SC_SECOND", "ЦЕНА"}},
        {"primary key on a missing column",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}}), "NOPE"),
         {"SC_SECOND", "NOPE"}},
        {"foreign key to a missing table",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"REF", "int", 4, true, false, nullptr}}), "ID",
                   QStringLiteral("<>"), fkeysText({{"FK_SECOND_NONE", "SC_NONE", "ID", "REF"}})),
         {"SC_SECOND", "FK_SECOND_NONE", "SC_NONE"}},
        {"foreign key to columns that are no key",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"REF", "int", 4, true, false, nullptr}}), "ID",
                   QStringLiteral("<>"), fkeysText({{"FK_SECOND_SELF", "SC_SECOND", "REF", "REF"}})),
         {"SC_SECOND"}},
        {"two tables of one name",
         tableText("sc_first", columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID"),
         {"sc_first"}},
    };
    // The cases share one database without any cleaning up between them. This works because a
    // failed run has to leave the database as it was.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Two files, so that the second may repeat the first one's table.
        auto source = sourceOf({{goodFirst}, {c.second}});
        const QString message = errorOf([&] { CreateMissingObjects(*source, db()); });
        for (const QString &n : c.named)
            EXPECT_TRUE(message.contains(n)) << message.toStdString();
        EXPECT_FALSE(exists(QStringLiteral("SC_FIRST")));
        EXPECT_FALSE(exists(QStringLiteral("SC_SECOND")));
        // The log table has to be gone too, so its creation belongs to the work that is undone.
        EXPECT_FALSE(exists(QLatin1String(kSchemaLogTable)));
        // A transaction left open would swallow the statements of the next case.
        EXPECT_FALSE(db().inTransaction());
    }
}

TEST_P(SchemaCreateTest, MessagesQuoteAndCutTheNamesTheyRepeat)
{
    // 10 * 1024 * 1024 is 10485760, the length the message is expected to give.
    const QByteArray huge(10 * 1024 * 1024, 'T');
    const struct {
        const char *what;
        QString table;
        QString shown;
    } cases[] = {
        {"a table name of ten megabytes",
         tableText(huge.constData(), columnsText({{"ID", "int", 4, false, false, nullptr}}), "ID"),
         QStringLiteral("Недопустимое имя таблицы «") + QString(100, QLatin1Char('T')) + QStringLiteral("…» (длина 10485760)")},
        {"a column name with a line break",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"A'#13#10'B", "int", 4, true, false, nullptr}}), "ID"),
         QStringLiteral("Таблица SC_SECOND, поле «A\\r\\nB»: недопустимое имя поля")},
        {"a default with a character that does not print",
         tableText("SC_SECOND", columnsText({{"ID", "int", 4, false, false, nullptr}, {"N", "int", 4, true, false, "'x'#27'y'"}}), "ID"),
         QStringLiteral("значение по умолчанию «x\\u001By» не поддерживается для типа int")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = errorOf([&] { CreateMissingObjects(*sourceOf({{c.table}}), db()); });
        EXPECT_TRUE(message.contains(c.shown)) << message.left(1000).toStdString();
        EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << message.left(1000).toStdString();
        // The limit covers the whole message, so the huge name must not slip in through some other
        // part of the text.
        EXPECT_LT(message.size(), 1000);
    }
}

TEST_P(SchemaCreateTest, CompanyDatabaseFromAFolder)
{
    // QTemporaryDir replaces the XXXXXX with characters that make the name unique, and removes the
    // folder with its files when dir goes out of scope.
    QTemporaryDir dir(qEnvironmentVariable("MAREL_TEMP_DIR") + QStringLiteral("/schema-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    // An ASSERT inside a lambda leaves only the lambda and needs it to return nothing. The file is
    // closed when f is destroyed, so the bytes are on disk before the folder is read.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // No schema files: said so, with the folder.
    EXPECT_TRUE(errorOf([&] { CreateCompanyDatabase(db(), folder); }).contains(folder));

    write(QStringLiteral("a_groups.scm"), schemaText({groupTable()}));
    write(QStringLiteral("b_items.scm"), schemaText({itemTable()}));
    // The text breaks off inside the list of tables, after its third line.
    write(QStringLiteral("c_broken.scm"), scm(QStringLiteral("object TDataBaseInfo\n  Tables = <\n    item\n")));
    const QString message = errorOf([&] { CreateCompanyDatabase(db(), folder); });
    EXPECT_TRUE(message.contains(QStringLiteral("c_broken.scm"))) << message.toStdString();
    // The file with SC_GROUP is correct and comes first by name, yet its table must not appear:
    // one file that cannot be read stops the whole folder.
    EXPECT_FALSE(exists(QStringLiteral("SC_GROUP")));

    // A name with a line break is one file, and the message shows it on one line.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("c_broken.scm")), dir.filePath(QStringLiteral("c\nbroken.scm"))));
    const QString odd = errorOf([&] { CreateCompanyDatabase(db(), folder); });
    EXPECT_TRUE(odd.contains(QStringLiteral("/c\\nbroken.scm», строка 4"))) << odd.toStdString();
    EXPECT_FALSE(odd.contains(QLatin1Char('\n'))) << odd.toStdString();

    // The files of one folder are one schema: a key may refer to a table of
    // another file.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("c\nbroken.scm"))));
    const CreateReport report = CreateCompanyDatabase(db(), folder);
    EXPECT_EQ(report.createdTables, (QStringList{"SC_GROUP", "SC_ITEM"}));
    // The log names the files without their folder, in order of name. It holds the one successful
    // run; the failed ones above left no entry that could be read here first.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SL_SOURCE FROM MRL_SCHEMA_LOG")).toString(),
              QString("a_groups.scm, b_items.scm"));
}

// TableText with more table properties (lines of the file) before its end.
QString withTableProps(const QString &tableText, const char *props)
{
    // The last match is taken because the closing line of the table comes at the end of its text.
    // The properties have to be whole lines with their own line break, or they would run into that
    // closing line.
    QString t = tableText;
    t.insert(t.lastIndexOf(QLatin1String("    end")), QString::fromUtf8(props));
    return t;
}

TEST_P(SchemaCreateTest, WhoWritesATableIsCheckedAgainstItsColumnsAndRecorded)
{
    CreateOptions options;
    // The other tests of this class run without this option; here it switches on the checking and
    // recording of who writes a table.
    options.tableAccess = true;
    // The cases are of two sorts: a list that names a column the table lacks, and a list that does
    // not go with the Writers value. PRICE is a column of SC_ITEM, not of SC_GROUP, so in
    // 'NAME,PRICE' it is the one the message has to name.
    const struct {
        const char *props;
        const char *message;
    } refused[] = {
        {"      LoginColumns = 'NAME,COLOUR'\n", "LoginColumns называет поле COLOUR, которого нет в таблице"},
        {"      LoginRows = 'OWNER'\n", "LoginRows называет поле OWNER, которого нет в таблице"},
        {"      Writers = wrLogins\n      LoginRows = 'NAME'\n", "LoginColumns и LoginRows нужны только таблице"},
        {"      Writers = wrProcedures\n      LoginColumns = 'NAME'\n", "пишет только сервер процедур"},
        {"      RuleColumns = 'NAME'\n", "RuleColumns нужны только таблице"},
        {"      Writers = wrProcedures\n      ProcedureColumns = 'NAME'\n", "ProcedureColumns не нужны таблице"},
        {"      Writers = wrLogins\n      ProcedureColumns = 'NAME,PRICE'\n",
         "ProcedureColumns называет поле PRICE, которого нет в таблице"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.props);
        auto source = sourceOf({{withTableProps(groupTable(), c.props)}});
        const QString message = errorOf([&] { CreateMissingObjects(*source, db(), options); });
        EXPECT_TRUE(message.contains(QStringLiteral("SC_GROUP")) && message.contains(QString::fromUtf8(c.message)))
            << message.toStdString();
        EXPECT_FALSE(exists(QStringLiteral("SC_GROUP")));
    }

    // The names are in lower case with a blank after the comma, unlike the schema's. The record
    // checked at the end has to read NAME,KIND.
    auto source = sourceOf({{withTableProps(groupTable(), "      LoginColumns = 'name, kind'\n"),
                             withTableProps(itemTable(), "      Writers = wrLogins\n")}});
    // PostgreSQL goes through a first round with the procedure settings, then drops both tables
    // and sets the source back to the login settings, so the run that follows is the same on both
    // engines.
    if (isPostgres()) {
        // Who writes a table the procedures decide, and columns of a logins' table kept from them.
        source = sourceOf({{withTableProps(groupTable(), "      Writers = wrProcedures\n"),
                            withTableProps(itemTable(), "      Writers = wrLogins\n      ProcedureColumns = 'qty'\n"
                                                        "      RuleColumns = 'price'\n")}});
        CreateMissingObjects(*source, db(), options);
        // Values are parted by one blank and rows by a bar. SC_GROUP has two empty lists, hence
        // the three blanks before the bar.
        EXPECT_EQ(marel::testing::RowsOf(db(), "SELECT NAME, PROCEDURES, PROCEDURE_COLUMNS, RULE_COLUMNS FROM MRL_TABLE_ACCESS ORDER BY NAME"),
                  "SC_GROUP true   | SC_ITEM false QTY PRICE");
        // SC_ITEM has to go first, because its foreign key refers to SC_GROUP and PostgreSQL
        // refuses to drop a table that is still referred to.
        db().exec("DROP TABLE SC_ITEM");
        db().exec("DROP TABLE SC_GROUP");
        source = sourceOf({{withTableProps(groupTable(), "      LoginColumns = 'name, kind'\n"),
                            withTableProps(itemTable(), "      Writers = wrLogins\n")}});
    }
    // SQLite runs this as well: a schema with these properties must be accepted there, even if
    // nothing is recorded.
    CreateMissingObjects(*source, db(), options);
    if (!isPostgres())
        return; // SQLite keeps no logins: nothing to record
    mrl::db::Query q(db(), QStringLiteral("SELECT NAME, LOGINS_WRITE, LOGIN_COLUMNS, LOGIN_ROWS FROM MRL_TABLE_ACCESS ORDER BY NAME"));
    q.exec();
    QStringList rows;
    // An empty list still leaves its separating blank, so the expected texts end in one blank for
    // SC_GROUP and two for SC_ITEM. Exactly two rows are expected, so the entries of the first
    // round must have been replaced, not added to.
    while (q.next())
        rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toBool() ? "logins" : "administrators",
                                                  q.value(2).toString(), q.value(3).toString());
    // The columns as the table has them.
    EXPECT_EQ(rows, (QStringList{"SC_GROUP administrators NAME,KIND ", "SC_ITEM logins  "}));
}

// Without this line the TEST_P bodies above would have no engine to run on.
MAREL_DB_ENGINES(SchemaCreateTest);

// The company schema of server/<family>, on the fixture the other folders use.
class CompanySchemaTest : public marel::testing::CompanyDbTest {};

TEST_P(CompanySchemaTest, HasEveryTableOfTheSchemaFiles)
{
    // LoadScmFiles takes several paths in one string, parted by line breaks.
    auto source = LoadScmFiles(CompanySchemaFiles(marel::testing::CompanySchemaDir()).join(QLatin1Char('\n')));
    // With no tables the loop below would check nothing and the test would pass, so an empty
    // schema ends it here.
    ASSERT_GT(source->TableCount(), 0);
    mrl::db::Catalogue catalogue(db());
    // Compares in one direction only: what the schema names must be in the database, while further
    // tables or columns there go unnoticed. EXPECT lets the loop go on, so one run lists each
    // missing name.
    for (int i = 0; i < source->TableCount(); ++i) {
        const ITableInfoPtr t = source->GetTable(i);
        EXPECT_TRUE(catalogue.tableExists(t->GetName())) << t->GetName().toStdString();
        for (int c = 0; c < t->ColumnCount(); ++c)
            EXPECT_TRUE(catalogue.columnExists(t->GetName(), t->GetColumn(c)->GetName()))
                << t->GetName().toStdString() << "." << t->GetColumn(c)->GetName().toStdString();
    }
    // Nothing is left to create, and a test's rows are its own.
    EXPECT_TRUE(CreateMissingObjects(*source, db()).createdTables.isEmpty());
    // Counted after the run above, so the single row is the one from creating the database; that
    // run added none.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM MRL_SCHEMA_LOG")).toInt(), 1);
}

MAREL_DB_ENGINES(CompanySchemaTest);

} // namespace
} // namespace schema::test
