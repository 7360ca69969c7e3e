// The live database read back as a schema source, on both engines.

#include "Schema/DbCompare.h"
#include "Schema/DbLive.h"
#include "Schema/SchemaCreate.h"
#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"

namespace schema::test {
namespace {

using mrl::db::Engine;

// One CREATE TABLE text mixes the hard cases: names in double quotes, brackets, backticks or bare,
// constraints on a column and on the table, and commas or parentheses inside a string, a type and
// a comment. The comma after the line comment stands on the next line, since on the same line it
// would belong to the comment.
TEST(LiveSchemaParse, ConstraintNamesOfCreateTableText)
{
    const QList<DeclaredConstraint> c = ParseTableConstraints(QStringLiteral(
        "CREATE TABLE \"T\" (\n"
        "  \"ID\" INTEGER CONSTRAINT \"PK_T\" PRIMARY KEY AUTOINCREMENT,\n"
        "  [A] VARCHAR(10) NOT NULL DEFAULT 'x,(y)' -- a, comment\n,"
        "  B NUMERIC(18, 4) CHECK (B > 0 AND B < 10) REFERENCES M (ID),\n"
        "  CONSTRAINT UQ_T UNIQUE (A, `B`),\n"
        "  CONSTRAINT FK_T_M FOREIGN KEY (\"A\") REFERENCES \"M\" (\"CODE\"),\n"
        "  FOREIGN KEY (B) REFERENCES N\n)"));
    // The six are the key, the CHECK and the REFERENCES of column B, UQ_T, FK_T_M and the unnamed
    // foreign key, in the order of the text; NOT NULL and DEFAULT add none. The indexing below
    // needs this size, so a mismatch ends the test here.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[0].kind, DeclaredConstraint::PrimaryKey);
    EXPECT_EQ(c[0].name, QStringLiteral("PK_T"));
    EXPECT_EQ(c[0].fields, QStringList{QStringLiteral("ID")});
    EXPECT_EQ(c[1].kind, DeclaredConstraint::Check);
    // Column B gives two entries, its CHECK and then this one. A reference written on a column
    // takes that column as its field.
    EXPECT_EQ(c[2].kind, DeclaredConstraint::ForeignKey);
    EXPECT_TRUE(c[2].name.isEmpty());
    EXPECT_EQ(c[2].fields, QStringList{QStringLiteral("B")});
    EXPECT_EQ(c[2].masterTable, QStringLiteral("M"));
    EXPECT_EQ(c[3].kind, DeclaredConstraint::Unique);
    EXPECT_EQ(c[3].name, QStringLiteral("UQ_T"));
    EXPECT_EQ(c[3].fields, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(c[4].name, QStringLiteral("FK_T_M"));
    EXPECT_EQ(c[4].masterFields, QStringList{QStringLiteral("CODE")});
    EXPECT_EQ(c[5].kind, DeclaredConstraint::ForeignKey);
    // REFERENCES N names no columns, and the parser leaves the list empty instead of filling in a
    // key it cannot see in the text.
    EXPECT_TRUE(c[5].masterFields.isEmpty());
}

TEST(LiveSchemaParse, DefaultsAsTheEnginesGiveThemBack)
{
    const struct {
        const char *sql;
        // The form both spellings must meet in. A cast and the parentheses around the whole value
        // go, a quoted number loses its quotes while 'N' keeps them, and case and spaces are
        // evened out outside quotes alone: 'Local' stays as written. In ('a') || ('b') the first
        // and last parentheses are no pair, so they stay.
        const char *normalised;
    } cases[] = {
        {"''::character varying", "''"},
        {"'N'::character varying(10)", "'N'"},
        {"('-1.5'::double precision)", "-1.5"},
        {"FALSE", "false"},
        {"(CAST(session_user AS TEXT))", "session_user"},
        {"(SESSION_USER)::text", "session_user"},
        {"((0))", "0"},
        {"(DATETIME('now',  'Local'))", "datetime('now', 'Local')"},
        {"('a') || ('b')", "('a') || ('b')"},
        {"'it''s'", "'it''s'"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalisedDefault(QString::fromUtf8(c.sql)), QString::fromUtf8(c.normalised)) << c.sql;
}

class LiveSchemaTest : public mrl::dbtest::EngineTest {
protected:
    // Builds the same logical tables on both engines, so that one set of expectations serves both.
    // The differences between the engines are confined to how the keys are declared.
    void createTables()
    {
        const auto &d = db().dialect();
        // Kept unchanged, because LV_ITEM needs the plain text again. The naming of the key below
        // works on a copy, as QString::replace alters the string it is called on.
        const QString identity = d.identityColumn();
        const bool sqlite = engine() == Engine::SQLite;
        // SQLite accepts AUTOINCREMENT only in the column's own PRIMARY KEY clause, so the
        // constraint name is put in there. The other engine gets a table constraint through %2,
        // whose leading comma is part of the argument: an empty %2 still leaves valid SQL.
        db().exec(QStringLiteral("CREATE TABLE LV_GROUP (ID %1, NAME VARCHAR(40) NOT NULL DEFAULT '',"
                                 " KIND SMALLINT DEFAULT 1 %2)")
                      .arg(sqlite ? QString(identity).replace(QLatin1String(" PRIMARY KEY"),
                                                              QLatin1String(" CONSTRAINT PK_LV_GROUP PRIMARY KEY"))
                                  : identity,
                           sqlite ? QString() : QStringLiteral(", CONSTRAINT PK_LV_GROUP PRIMARY KEY (ID)")));
        db().exec(QStringLiteral("CREATE INDEX IX_LV_KIND ON LV_GROUP (KIND, NAME)"));
        // A partial index: it gives the reader a uniqueness flag and a condition to bring back,
        // where IX_LV_KIND has neither.
        db().exec(QStringLiteral("CREATE UNIQUE INDEX IX_LV_NAME ON LV_GROUP (NAME) WHERE KIND > 0"));
        // The key on two columns beside the identity: SQLite keeps it as a
        // UNIQUE constraint beside the row id.
        db().exec(QStringLiteral("CREATE TABLE LV_ITEM (ID %1, GROUP_ID INTEGER NOT NULL, CODE VARCHAR(20) NOT NULL,"
                                 " CONSTRAINT PK_LV_ITEM %2 (GROUP_ID, CODE),"
                                 " CONSTRAINT FK_LV_ITEM_GROUP FOREIGN KEY (GROUP_ID) REFERENCES LV_GROUP (ID))")
                      .arg(identity, sqlite ? QStringLiteral("UNIQUE") : QStringLiteral("PRIMARY KEY")));
        db().exec(QStringLiteral("CREATE TABLE MRL_LV (ID INTEGER)"));
    }
};

TEST_P(LiveSchemaTest, ReadsTablesKeysIndexesAndForeignKeys)
{
    createTables();
    const auto live = ReadLiveSchema(db());
    EXPECT_EQ(live->TableCount(), 2); // MRL_LV is the engine's own: not counted
    // Found by name although it is left out of the count. The lower case spelling also checks that
    // lookups ignore case: PostgreSQL folds unquoted names to lower case and SQLite keeps them as
    // written, which is why names are compared through toUpper below.
    EXPECT_TRUE(live->FindTable(QStringLiteral("mrl_lv")));
    EXPECT_EQ(live->FindTable(QStringLiteral("NO_SUCH")), nullptr);

    const ITableInfoPtr group = live->FindTable(QStringLiteral("lv_group"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->ColumnCount(), 3);
    EXPECT_TRUE(group->GetColumn(0)->GetIdentity());
    EXPECT_FALSE(group->GetColumn(0)->GetAllowNull());
    const IColumnInfoPtr name = group->FindColumn(QStringLiteral("Name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->GetDataLength(), 40);
    EXPECT_FALSE(name->GetAllowNull());
    // Compared in normalised form, since PostgreSQL gives the empty string back with a cast, as
    // ''::character varying.
    EXPECT_EQ(NormalisedDefault(name->GetDefValue()), QStringLiteral("''"));
    EXPECT_EQ(NormalisedDefault(group->FindColumn(QStringLiteral("KIND"))->GetDefValue()), QStringLiteral("1"));
    EXPECT_TRUE(group->FindColumn(QStringLiteral("KIND"))->GetAllowNull());

    const IIndexInfoPtr pk = group->GetPrimaryKey();
    ASSERT_TRUE(pk);
    EXPECT_EQ(pk->GetName().toUpper(), QStringLiteral("PK_LV_GROUP"));
    EXPECT_EQ(pk->GetOptions(), kIndexPrimary);
    // Only the two indexes made by CREATE INDEX: not the key's.
    ASSERT_EQ(group->IndexCount(), 2);
    const IIndexInfoPtr kind = group->FindIndex(QStringLiteral("IX_LV_KIND"));
    ASSERT_TRUE(kind);
    // Neither the primary nor the unique flag may be set on a plain index.
    EXPECT_EQ(kind->GetOptions(), 0);
    EXPECT_EQ(kind->GetFields().join(QLatin1Char(',')).toUpper(), QStringLiteral("KIND,NAME"));
    const IIndexInfoPtr unique = group->FindIndex(QStringLiteral("ix_lv_name"));
    ASSERT_TRUE(unique);
    EXPECT_EQ(unique->GetOptions(), kIndexUnique);
    // Looks for the column name alone, because PostgreSQL prints the condition in its own form and
    // not as it was typed.
    EXPECT_TRUE(unique->GetCondition().contains(QLatin1String("KIND"), Qt::CaseInsensitive)) << unique->GetCondition().toStdString();

    const ITableInfoPtr item = live->FindTable(QStringLiteral("LV_ITEM"));
    ASSERT_TRUE(item);
    // On SQLite this key was declared as UNIQUE beside the row id, yet it has to come back as the
    // primary key with its two columns, not as ID.
    const IIndexInfoPtr itemKey = item->GetPrimaryKey();
    ASSERT_TRUE(itemKey);
    EXPECT_EQ(itemKey->GetName().toUpper(), QStringLiteral("PK_LV_ITEM"));
    EXPECT_EQ(itemKey->GetFields().join(QLatin1Char(',')).toUpper(), QStringLiteral("GROUP_ID,CODE"));
    EXPECT_EQ(item->IndexCount(), 0); // the key's own index is no secondary key
    EXPECT_TRUE(item->FindColumn(QStringLiteral("ID"))->GetIdentity());
    ASSERT_EQ(item->FKeyCount(), 1);
    const IFKeyInfoPtr fk = item->FindFKey(QStringLiteral("FK_LV_ITEM_GROUP"));
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->GetMasterTable().toUpper(), QStringLiteral("LV_GROUP"));
    EXPECT_EQ(fk->GetFields().join(QLatin1Char(',')).toUpper(), QStringLiteral("GROUP_ID"));
    EXPECT_EQ(fk->GetMasterFields().join(QLatin1Char(',')).toUpper(), QStringLiteral("ID"));
}

TEST_P(LiveSchemaTest, TriggersAndAnUnnamedRowIdKey)
{
    const bool sqlite = engine() == Engine::SQLite;
    // The SQLite key is left without a name on purpose, while PostgreSQL gets PK_LV_OLD spelled
    // out, so both engines can be held to the same name below.
    db().exec(sqlite ? QStringLiteral("CREATE TABLE LV_OLD (ID INTEGER PRIMARY KEY AUTOINCREMENT, N INTEGER)")
                     : QStringLiteral("CREATE TABLE LV_OLD (ID INTEGER GENERATED BY DEFAULT AS IDENTITY"
                                      " CONSTRAINT PK_LV_OLD PRIMARY KEY, N INTEGER)"));
    if (sqlite) {
        db().exec(QStringLiteral("CREATE TRIGGER TR_LV_OLD BEFORE DELETE ON LV_OLD BEGIN SELECT RAISE(ABORT, 'нет'); END"));
    } else {
        // The function has to exist before the trigger that names it. SQLite needs no such step,
        // as its trigger carries the body itself.
        db().exec(QStringLiteral("CREATE FUNCTION lv_old_guard() RETURNS trigger LANGUAGE plpgsql AS"
                                 " $$ BEGIN RAISE EXCEPTION 'нет'; END $$"));
        db().exec(QStringLiteral("CREATE TRIGGER TR_LV_OLD BEFORE DELETE ON LV_OLD FOR EACH ROW EXECUTE FUNCTION lv_old_guard()"));
    }
    // The schema handle is a temporary released at the end of this statement, so the checks below
    // rely on t keeping the table usable by itself.
    const ITableInfoPtr t = ReadLiveSchema(db())->FindTable(QStringLiteral("LV_OLD"));
    ASSERT_TRUE(t);
    // Made earlier without a name: read under the name the schema gives it.
    ASSERT_TRUE(t->GetPrimaryKey());
    EXPECT_EQ(t->GetPrimaryKey()->GetName().toUpper(), QStringLiteral("PK_LV_OLD"));
    ASSERT_EQ(t->TriggerCount(), 1);
    EXPECT_TRUE(t->FindTrigger(QStringLiteral("tr_lv_old")));
    EXPECT_TRUE(t->GetTrigger(0)->GetText().contains(QLatin1String("LV_OLD"), Qt::CaseInsensitive));
    // A table read from the database has no IID to give, and asking for one throws instead of
    // returning a default.
    EXPECT_THROW(t->GetIID(), mrl::InternalError);
}

// The TEST_P bodies above run only once their suite is instantiated for its parameters.
MAREL_DB_ENGINES(LiveSchemaTest);

// Adds nothing to its base but a suite name, under which the tests below are registered and
// instantiated.
class LiveCompanySchemaTest : public marel::testing::CompanyDbTest {};

TEST_P(LiveCompanySchemaTest, FreshCompanyDatabaseReadsBackWithNoDifference)
{
    const CompanySchema wanted = LoadCompanySchema(marel::testing::CompanySchemaDir());
    // The list is joined into one string and compared with an empty one, so a failure prints the
    // differences themselves and not just their number.
    EXPECT_EQ(LiveDifferences(*wanted.source, db()).join(QLatin1Char('\n')).toStdString(), "");
    // What a check shows: the dry run of the comparison lists nothing.
    CompareOptions dry;
    // Must be set before the call: without it CompareSchema changes the database, as the date
    // upgrade below relies on.
    dry.dryRun = true;
    EXPECT_EQ(CompareSchema(*wanted.source, db(), dry).actions.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_P(LiveCompanySchemaTest, DifferencesAreNamed)
{
    const CompanySchema wanted = LoadCompanySchema(marel::testing::CompanySchemaDir());
    // Takes the first suitable index by name, so no index name is fixed here. SQLite's automatic
    // indexes have no sql text and cannot be dropped, and PostgreSQL refuses to drop the index
    // behind a key; both are filtered out.
    db().exec(QStringLiteral("DROP INDEX %1").arg(
        engine() == Engine::SQLite
            ? db().scalar(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'SCL_ARTC'"
                                         " AND sql IS NOT NULL ORDER BY name LIMIT 1")).toString()
            : db().scalar(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema()"
                                         " AND tablename = 'scl_artc' AND indexname NOT LIKE 'pk%' ORDER BY indexname LIMIT 1"))
                  .toString()));
    const QStringList differences = LiveDifferences(*wanted.source, db());
    // One dropped index must give one line, with no follow-up differences. The text is checked by
    // its start, because the index chosen can differ between engines.
    ASSERT_EQ(differences.size(), 1) << differences.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(differences.first().startsWith(QStringLiteral("SCL_ARTC: нет индекса"))) << differences.first().toStdString();
}

// Days an earlier writer stored with a time of midnight: the upgrade keeps
// every row and sum and leaves one form of a day, so a range counts its
// first and last day; a second run changes nothing.
TEST_P(LiveCompanySchemaTest, AnUpgradeStoresEveryDayInOneForm)
{
    const CompanySchema wanted = LoadCompanySchema(marel::testing::CompanySchemaDir());
    db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, DATE_P_POR) VALUES (1, 'П', '2025-01-01 00:00:00')"));
    // A has midnight in two spellings, B a real time of day and no SROK, C a bare day beside a
    // midnight, and D lies one day before the range. The sums come to 4 rows and 23.
    db().exec(QStringLiteral("INSERT INTO SCL_MOVE (UNICUM_NUM, NAME_PREDM, DATE_PREDM, SROK, SUM_PREDM) VALUES"
                             " (1, 'A', '2025-01-01 00:00:00', '2025-01-31 00:00:00.000', 10),"
                             " (1, 'B', '2025-01-15 10:30:00', NULL, 5),"
                             " (1, 'C', '2025-01-31', '2025-02-01 00:00:00', 7),"
                             " (1, 'D', '2024-12-31 00:00:00', NULL, 1)"));
    const QString sums = QStringLiteral("SELECT COUNT(*), SUM(SUM_PREDM) FROM SCL_MOVE");
    const QString before = rowsOf(sums);
    // The column name goes in as text, since SQL cannot bind an identifier; the two days are bound
    // and both ends are included.
    const auto inRange = [&](const char *column, const QDate &first, const QDate &last) {
        return rowsOf(QStringLiteral("SELECT NAME_PREDM FROM SCL_MOVE WHERE %1 >= :a AND %1 <= :b ORDER BY NAME_PREDM")
                          .arg(QLatin1String(column)),
                      {{QStringLiteral("a"), first}, {QStringLiteral("b"), last}});
    };

    const CompareReport r = CompareSchema(*wanted.source, db());
    // SQLite keeps these dates as text and compares them character by character. A space sorts
    // before T, so 2025-01-01 00:00:00 is less than 2025-01-01T00:00:00.000 although both mean the
    // same day. The other engine has nothing to rewrite.
    EXPECT_EQ(r.rewrittenDates, engine() == Engine::SQLite ? 4 : 0); // the document's date too
    EXPECT_EQ(rowsOf(sums), before);
    // A lies on the first day and C on the last, so losing either end shows here.
    EXPECT_EQ(inRange("DATE_PREDM", QDate(2025, 1, 1), QDate(2025, 1, 31)), QStringLiteral("A | B | C"));
    EXPECT_EQ(inRange("DATE_PREDM", QDate(2025, 1, 2), QDate(2025, 1, 30)), QStringLiteral("B"));
    // B and D have no SROK, and a comparison with NULL is not true, so they drop out.
    EXPECT_EQ(inRange("SROK", QDate(2025, 1, 31), QDate(2025, 2, 1)), QStringLiteral("A | C"));
    // First and last day are equal: a range of one day must still find its row.
    EXPECT_EQ(inRange("SROK", QDate(2025, 2, 1), QDate(2025, 2, 1)), QStringLiteral("C"));
    if (engine() == Engine::SQLite) {
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT DATE_PREDM, SROK FROM SCL_MOVE WHERE NAME_PREDM = 'A'")),
                  QStringLiteral("2025-01-01T00:00:00.000 2025-01-31T00:00:00.000"));
    }
    EXPECT_EQ(CompareSchema(*wanted.source, db()).rewrittenDates, 0);
}

MAREL_DB_ENGINES(LiveCompanySchemaTest);

} // namespace
} // namespace schema::test
