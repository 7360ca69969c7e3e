/*
 * Checks how local tables in SQLite files are created, compared with their definitions, repaired
 * and copied to another folder. A set resource lists records of key, definition id and table name;
 * the check picks the records of one key, loads each definition from its own resource and brings
 * the table in the file into line with it. The tests without a fixture cover the byte layout and
 * the column rules, the others run the check on a real file and read the result from SQLite's
 * catalogue. Replaced resources, the message sink and the named connections are shared by the
 * whole process, so they have to be reset between tests.
 */
#include "clientui/LocalTableCheck.h"
#include "client/LocalTables.h"
#include "clientui/Routines.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <gtest/gtest.h>

using namespace tvrx;
using mrl::db::Database;
using mrl::db::Query;

namespace {

// One call of the message sink: the id is compared with the IDS_ constants, the text with the
// wording shown to the user.
struct Message {
    int id;
    QString text;
};

// A fresh folder per test, the check's messages captured, the compiled-in
// resources only, and no connection left behind.
class LocalTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name go into the path, for instance
        // "lt-LocalTablesTest-BusyFileIsSkippedSilently/", so two tests never work on the same
        // file.
        root = mrl::folders::tempFolder() + QStringLiteral("lt-%1-%2/").arg(info->test_suite_name(), info->name());
        // A folder left by an earlier run would bring its old database file along, and tests that
        // expect missing tables would find them present.
        QDir(root).removeRecursively();
        folder = root + QStringLiteral("client/");
        QDir().mkpath(folder);
        // The sink captures this fixture, so it must be replaced by the former one before the
        // fixture goes away.
        previousSink = SetLocalTableMessageSink([this](int id, const QString &text) { messages.append({id, text}); });
        ResetLocalResources();
    }

    void TearDown() override
    {
        // Connections are registered by name and outlive the Database handles of a test. A test
        // that opens one under a new name has to add that name here, or the connection stays for
        // the tests after it.
        for (const char *name : {"MarelPdx", "Exchange", "Other", "holder", "corrupter", "dbRepair"})
            if (Database::contains(QString::fromLatin1(name)))
                Database::find(QString::fromLatin1(name)).remove();
        SetLocalTableMessageSink(previousSink);
        // Drops the sets and definitions a test put in place with SetLocalResource.
        ResetLocalResources();
    }

    // An empty folder name means the fixture's own folder. The default alias is the name under
    // which CheckLocalTables later finds the connection, so a test opens the file first and then
    // passes that same name.
    Database openClient(const QString &where = QString(), const QString &alias = QStringLiteral("MarelPdx"))
    {
        return OpenLocalDatabase(where.isEmpty() ? folder : where, alias);
    }

    static QStringList tables(Database &db)
    {
        QStringList names;
        // The pattern leaves out SQLite's own tables, such as sqlite_sequence, which appears as
        // soon as a table has an AUTOINCREMENT key.
        Query q(db, "SELECT name FROM sqlite_master WHERE type = :t AND name NOT LIKE :s ORDER BY name");
        q.bind("t", QStringLiteral("table"));
        q.bind("s", QStringLiteral("sqlite%"));
        q.exec();
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    // "NAME TYPE" per column, in table order.
    static QStringList columns(Database &db, const QString &table)
    {
        QStringList list;
        Query q(db, "SELECT name, type FROM pragma_table_info(:t) ORDER BY cid");
        q.bind("t", table);
        q.exec();
        while (q.next())
            list << q.value(0).toString() + " " + q.value(1).toString();
        return list;
    }

    static QStringList indexNames(Database &db, const QString &table)
    {
        QStringList list;
        Query q(db, "SELECT name FROM pragma_index_list(:t) ORDER BY name");
        q.bind("t", table);
        q.exec();
        while (q.next())
            list << q.value(0).toString();
        return list;
    }

    // "UNIQUE A,B" / "A NOCASE": uniqueness, fields, collation and direction.
    static QString indexShape(Database &db, const QString &index)
    {
        QString unique;
        {
            // The inner query finds the table that owns the index. Both comparisons ignore case
            // because an index may stand in the file as tabscl_pk while the test asks for
            // TABSCL_PK.
            Query q(db, "SELECT \"unique\" FROM pragma_index_list((SELECT tbl_name FROM sqlite_master "
                        "WHERE name = :i COLLATE NOCASE)) WHERE name = :i COLLATE NOCASE");
            q.bind("i", index);
            q.exec();
            // A missing index gives a null string, which equals none of the expected shapes.
            if (!q.next())
                return QString();
            unique = q.value(0).toInt() ? "UNIQUE " : "";
        }
        QStringList parts;
        Query q(db, "SELECT name, coll, \"desc\" FROM pragma_index_xinfo(:i) WHERE key = 1 ORDER BY seqno");
        q.bind("i", index);
        q.exec();
        while (q.next()) {
            QString p = q.value(0).toString();
            // BINARY is the default collation and is left out, so only a differing one shows, as
            // in "REPORTTYPE NOCASE".
            if (q.value(1).toString() != "BINARY")
                p += " " + q.value(1).toString();
            if (q.value(2).toInt())
                p += " DESC";
            parts << p;
        }
        return unique + parts.join(",");
    }

    static int count(Database &db, const QString &table)
    {
        // A table name cannot be bound as a parameter, so it goes into the text as a quoted
        // identifier.
        return db.scalar("SELECT COUNT(*) FROM \"" + table + "\"").toInt();
    }

    // One table checked by the window's own step.
    TLocalTableOutcome checkTable(Database &db, int definitionId, const QString &table, bool allIndexes = true)
    {
        // Runs the check for a single definition without any set, which gives the outcome for one
        // table where CheckLocalTables only returns a bool. The window lives just for this call.
        TCheckDataBase window(allIndexes);
        window.SetDatabase(db);
        window.SetTableName(table);
        return window.CheckTable(definitionId);
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a comparison with the expected bytes
        // fails instead of passing unnoticed.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString root;
    QString folder;
    QList<Message> messages;
    TLocalTableMessageSink previousSink;
};

// The columns of definition 36 in their order. The column missing from the next constant is the
// last one, so appending it gives exactly this list.
const QStringList kTabsclColumns = {
    "TABLE_NAME CHAR(32)",    "FIELD_NAME CHAR(32)",    "DISPLAY_WIDTH SMALLINT",
    "DISPLAY_LABEL CHAR(64)", "DISPLAY_INDEX SMALLINT", "DISPLAY_VISIBLE BOOLEAN",
};

const char kTabsclWithoutVisible[] =
    "CREATE TABLE TABSCL (TABLE_NAME CHAR(32), FIELD_NAME CHAR(32), DISPLAY_WIDTH SMALLINT, "
    "DISPLAY_LABEL CHAR(64), DISPLAY_INDEX SMALLINT)";
const char kTabscl[] =
    "CREATE TABLE TABSCL (TABLE_NAME CHAR(32), FIELD_NAME CHAR(32), DISPLAY_WIDTH SMALLINT, "
    "DISPLAY_LABEL CHAR(64), DISPLAY_INDEX SMALLINT, DISPLAY_VISIBLE BOOLEAN)";

// ---- Resources ---------------------------------------------------------------------

TEST(LocalResources, BytesFollowTheResourceLayout)
{
    // A field entry is its name with a closing zero byte and four little-endian words, the third
    // being the size: 2 + 8 = 10 bytes for A, and 10 for B. One zero byte ends the fields. The
    // index entry is an empty name, the field list "A" and the flags 3, together 1 + 2 + 2 = 5
    // bytes, and two zero bytes end the indexes: 20 + 1 + 5 + 2 = 28.
    TLocalTableDef def;
    def.fields = ParseFieldList("A CHAR(3); B AUTOINC");
    def.indexes = {{"", "A", 3}};
    // The length is given explicitly because the literal contains zero bytes, at the first of
    // which a plain C string would end.
    const QByteArray expected("A\0\x05\0\0\0\x03\0\0\0"
                              "B\0\x0d\0\x1d\0\0\0\0\0"
                              "\0"
                              "\0A\0\x03\0"
                              "\0\0",
                              28);
    EXPECT_EQ(BuildTableDefinition(def), expected);

    // Without indexes the definition ends with its field list.
    def.indexes.clear();
    // Two field entries of 10 bytes and the zero byte that closes the field list.
    EXPECT_EQ(BuildTableDefinition(def), expected.left(21));

    TCH_FileRecord r;
    r.key = 2;
    r.definitionId = 36;
    r.tableName = "TABSCL";
    // Key 2, definition 36 (0x24), the name with its zero byte, an empty second name, a zero word
    // and the end mark 0xffff: 2 + 2 + 7 + 1 + 2 + 2 = 16 bytes.
    EXPECT_EQ(BuildTableSet({r}), QByteArray("\x02\0\x24\0TABSCL\0\0\0\0\xff\xff", 16));
}

TEST(LocalResources, CompiledDefinitionsReadBackAndAreComplete)
{
    // These tests have no fixture, so they clear replaced resources themselves.
    ResetLocalResources();
    for (const TLocalTableSource *source : {&ClientTableSource(), &ExchangeTableSource()}) {
        QSet<int> ids;
        for (const TLocalTableSpec &spec : source->definitions) {
            ids.insert(spec.id);
            // The definition is obtained twice, once read back from the resource and once built
            // directly from the specification, so a field lost or altered on the way through the
            // bytes shows as a difference.
            TLocalTableDef read;
            ASSERT_TRUE(LoadTableDefinition(spec.id, read)) << spec.id;
            const TLocalTableDef want = TableDefinitionOf(spec);
            // An assertion, not an expectation: the loop below indexes both lists by the same
            // number and needs them equally long.
            ASSERT_EQ(read.fields.size(), want.fields.size()) << spec.id;
            for (qsizetype i = 0; i < want.fields.size(); ++i) {
                EXPECT_EQ(read.fields[i].name, want.fields[i].name);
                EXPECT_EQ(read.fields[i].type, want.fields[i].type);
                EXPECT_EQ(read.fields[i].subtype, want.fields[i].subtype);
                EXPECT_EQ(read.fields[i].size, want.fields[i].size);
                EXPECT_EQ(read.fields[i].decimals, want.fields[i].decimals);
            }
            ASSERT_EQ(read.indexes.size(), want.indexes.size()) << spec.id;
            for (qsizetype i = 0; i < want.indexes.size(); ++i) {
                EXPECT_EQ(read.indexes[i].name, want.indexes[i].name);
                EXPECT_EQ(read.indexes[i].fields, want.indexes[i].fields);
                EXPECT_EQ(read.indexes[i].flags, want.indexes[i].flags);
            }
        }
        for (const TLocalSetSpec &setSpec : source->sets) {
            TCH_FileTable set;
            ASSERT_TRUE(set.LoadSet(setSpec.id));
            QList<TCH_FileRecord> all;
            for (int key : {1, 2, 3})
                all += set.RecordsWithKey(key);
            // The three keys together must account for all records, so one with any other key,
            // which these checks would never reach, makes the sizes differ.
            ASSERT_EQ(all.size(), qsizetype(setSpec.records.size()));
            // Every record names a definition, and index names stay unique in the file.
            QSet<QString> indexNames;
            QSet<QString> tablesSeen;
            for (const TCH_FileRecord &r : all) {
                EXPECT_TRUE(ids.contains(r.definitionId)) << r.definitionId;
                // A table may be listed under more than one key. Its index names are collected
                // once, or it would clash with itself.
                if (tablesSeen.contains(r.tableName))
                    continue;
                tablesSeen.insert(r.tableName);
                TLocalTableDef def;
                ASSERT_TRUE(LoadTableDefinition(r.definitionId, def));
                for (const TLocalIndexDef &ix : def.indexes) {
                    // SQLite keeps index names unique over the whole file, not per table, and
                    // ignores case in them; hence one collection for the set and the upper case.
                    const QString name = TLocalTableRepair::IndexName(r.tableName, ix).toUpper();
                    EXPECT_FALSE(indexNames.contains(name)) << name.toStdString();
                    indexNames.insert(name);
                }
            }
        }
    }
    TCH_FileTable set;
    // A set that fails to load gives -1 here, which cannot equal a count.
    EXPECT_EQ(set.LoadSet(1) ? set.RecordsWithKey(2).size() : -1, 3);
    EXPECT_EQ(set.LoadSet(2) ? set.RecordsWithKey(1).size() : -1, 9);
    // The set loaded one line above can be asked again with another key, in any order.
    EXPECT_EQ(set.RecordsWithKey(2).size(), 19);
    EXPECT_EQ(set.RecordsWithKey(3).size(), 26);
}

TEST(LocalResources, DamagedSetReadsAsFarAsItGoes)
{
    ResetLocalResources();
    QByteArray bytes;
    ASSERT_TRUE(FindLocalResource(RT_LOCALSET, 1, bytes));
    // Where each record of set 1 ends.
    const QStringList names = {"SCL_GRPH", "REP_TBL", "TABSCL"};
    QList<qsizetype> ends;
    qsizetype at = 0;
    // An entry takes two words, the name with its zero byte, an empty second name and one more
    // word. SCL_GRPH ends at 2 + 2 + 8 + 1 + 1 + 2 = 16, REP_TBL at 16 + 15 = 31 and TABSCL at 31
    // + 14 = 45.
    for (const QString &n : names)
        ends << (at += 2 + 2 + n.size() + 1 + 1 + 2);

    // Cuts the set at each possible length. Loading succeeds every time, and a record counts only
    // when it is whole: 30 bytes give one record, 31 give two.
    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        SetLocalResource(RT_LOCALSET, 77, bytes.left(length));
        TCH_FileTable set;
        ASSERT_TRUE(set.LoadSet(77));
        const QList<TCH_FileRecord> records = set.RecordsWithKey(2);
        qsizetype complete = 0;
        while (complete < ends.size() && ends[complete] <= length)
            ++complete;
        ASSERT_EQ(records.size(), complete) << "length " << length;
        for (qsizetype i = 0; i < records.size(); ++i)
            EXPECT_EQ(records[i].tableName, names[i]);
    }

    // Table names are cut to 8 characters.
    CResourceWriter w;
    // Key, definition id, table name, second name and a closing word form one record; the -1
    // written in place of the next key ends the set.
    w.WriteWord(2);
    w.WriteWord(36);
    w.WriteText("TABSCL_LONGNAME");
    w.WriteText("SECONDNAME");
    w.WriteWord(0);
    w.WriteWord(-1);
    SetLocalResource(RT_LOCALSET, 78, w.Bytes());
    TCH_FileTable set;
    ASSERT_TRUE(set.LoadSet(78));
    // FindNext moves on to the next record with the key, and Record() then returns it. The second
    // call meets the end mark and returns false.
    ASSERT_TRUE(set.FindNext(2));
    EXPECT_EQ(set.Record().tableName, "TABSCL_L");
    EXPECT_EQ(set.Record().secondName, "SECONDNA");
    EXPECT_FALSE(set.FindNext(2));
    // No TearDown runs for this test, so sets 77 and 78 would otherwise stay in place for the
    // tests that follow.
    ResetLocalResources();
}

TEST(LocalResources, DamagedDefinitionReadsWholeEntriesOnly)
{
    ResetLocalResources();
    QByteArray bytes;
    ASSERT_TRUE(FindLocalResource(RT_LOCALTABLE, 36, bytes));
    // Six field entries, the end of the fields, one index entry, the end of the indexes.
    QList<qsizetype> fieldEnds;
    qsizetype at = 0;
    // An entry is as long as its name, one zero byte and eight bytes of words: TABLE_NAME takes
    // 19, FIELD_NAME ends at 38, and the six entries end at 128.
    for (const char *n : {"TABLE_NAME", "FIELD_NAME", "DISPLAY_WIDTH", "DISPLAY_LABEL", "DISPLAY_INDEX",
                          "DISPLAY_VISIBLE"})
        fieldEnds << (at += qsizetype(strlen(n)) + 1 + 8);
    // After the 128 bytes of fields come their end mark, the zero byte of the empty index name, 21
    // characters of field list with a zero byte and the flags word: 128 + 1 + 1 + 21 + 1 + 2 =
    // 154. With fewer bytes no index is reported, though all fields are.
    const qsizetype indexEnd = at + 1 + 1 + qsizetype(strlen("TABLE_NAME;FIELD_NAME")) + 1 + 2;

    for (qsizetype length = 0; length <= bytes.size(); ++length) {
        const TLocalTableDef def = ReadTableDefinition(bytes.left(length));
        qsizetype fields = 0;
        while (fields < fieldEnds.size() && fieldEnds[fields] <= length)
            ++fields;
        ASSERT_EQ(def.fields.size(), fields) << "length " << length;
        ASSERT_EQ(def.indexes.size(), length >= indexEnd ? 1 : 0) << "length " << length;
    }
}

// ---- Columns ----------------------------------------------------------------------

TEST(LocalColumns, MatchingRules)
{
    struct Case {
        const char *expected; // "NAME TYPE" as the definitions write it
        const char *column;
        const char *declared;
        // Whether the file's column is the table's autoincrement key. SQLite declares such a
        // column as INTEGER, so without this flag it could not be told from a plain number.
        bool autoIncrementKey;
        bool matches;
    };
    // FLOAT, NUMERIC and REAL stand for one another whatever their size, but MONEY matches only
    // MONEY. DECIMAL and BLOB need both numbers equal, CHAR needs the same length and accepts
    // VARCHAR, and the case of names and types does not matter. AUTOINC and INTEGER differ unless
    // the column is the autoincrement key, and then it no longer passes as a plain INTEGER.
    const Case cases[] = {
        {"N NUMERIC(1,0)", "N", "FLOAT(5,2)", false, true},
        {"N NUMERIC(1,0)", "N", "NUMERIC(15,4)", false, true},
        {"N NUMERIC(1,0)", "N", "REAL", false, true},
        {"N FLOAT(5,2)", "N", "NUMERIC(1,0)", false, true},
        {"N MONEY", "N", "NUMERIC(1,0)", false, false},
        {"N NUMERIC(1,0)", "N", "MONEY", false, false},
        {"N MONEY", "N", "MONEY", false, true},
        {"N NUMERIC(1,0)", "N", "DECIMAL(1,0)", false, false},
        {"D DECIMAL(10,2)", "D", "DECIMAL(10,2)", false, true},
        {"D DECIMAL(10,2)", "D", "DECIMAL(10,3)", false, false},
        {"D DECIMAL(10,2)", "D", "DECIMAL(12,2)", false, false},
        {"S CHAR(32)", "S", "CHAR(30)", false, false},
        {"S CHAR(32)", "S", "VARCHAR(32)", false, true},
        {"S CHAR(32)", "S", "TEXT", false, false},
        {"table_name CHAR(32)", "TABLE_NAME", "char(32)", false, true},
        {"S CHAR(32)", "T", "CHAR(32)", false, false},
        {"I INTEGER", "I", "AUTOINC", false, false},
        {"I INTEGER", "I", "INTEGER", true, false},
        {"R AUTOINC", "R", "INTEGER", true, true},
        {"R AUTOINC", "R", "INTEGER", false, false},
        {"R AUTOINC", "R", "AUTOINC", false, true},
        {"M BLOB(10,1)", "M", "BLOB(10,1)", false, true},
        {"M BLOB(10,1)", "M", "BLOB(10,2)", false, false},
        {"M BLOB(10,1)", "M", "BLOB(1,1)", false, false},
        {"W SMALLINT", "W", "INTEGER", false, false},
        {"V BOOLEAN", "V", "boolean", false, true},
        {"T DATE", "T", "TIMESTAMP", false, false},
        {"T TIMESTAMP", "T", "TIMESTAMP", false, true},
        {"T TIME", "T", "TIME", false, true},
        {"B BYTES(8)", "B", "BYTES(8)", false, true},
        {"B BYTES(8)", "B", "BYTES(4)", false, false},
    };
    for (const Case &c : cases) {
        const TLocalFieldDef field = ParseFieldList(c.expected).value(0);
        EXPECT_EQ(LocalFieldMatches(field, c.column, DeclaredColumnType(c.declared, c.autoIncrementKey)), c.matches)
            << c.expected << " / " << c.declared;
    }
}

TEST(LocalColumns, ColumnTextsQuoteOnlyIdentifiers)
{
    EXPECT_EQ(LocalColumnText(ParseFieldList("PRIMECH_PO BLOB(10,1)").value(0)), "\"PRIMECH_PO\" BLOB(10,1)");
    // The flag makes the column the table's key. AUTOINC has to become INTEGER here, because
    // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY.
    EXPECT_EQ(LocalColumnText(ParseFieldList("RECNO AUTOINC").value(0), true),
              "\"RECNO\" INTEGER PRIMARY KEY AUTOINCREMENT");
    TLocalFieldDef bad;
    // The quote in this name would end the quoted identifier and let the rest be read as SQL. Such
    // a name is refused with an exception, not escaped.
    bad.name = "X\" TEXT); DROP TABLE TABSCL; --";
    bad.type = lftChar;
    bad.size = 5;
    EXPECT_THROW(LocalColumnText(bad), mrl::Error);
    // A CHAR without a length and an unknown type word raise InternalError, so a wrong definition
    // text is noticed when it is parsed.
    EXPECT_THROW(ParseFieldList("X CHAR"), mrl::InternalError);
    EXPECT_THROW(ParseFieldList("X STRING(5)"), mrl::InternalError);
}

// ---- The check of the client folder ---------------------------------------------------

TEST_F(LocalTablesTest, ClientSetCreatesMissingTables)
{
    // Opening already creates the file, but no tables. The check then finds this connection by its
    // name, and db looks at the same file.
    Database db = openClient();
    EXPECT_TRUE(QFileInfo::exists(folder + "marelpdx.db"));
    ASSERT_TRUE(CheckLocalTables("MarelPdx", 2));
    EXPECT_TRUE(messages.isEmpty());

    EXPECT_EQ(tables(db), QStringList({"REP_TBL", "SCL_GRPH", "TABSCL"}));
    EXPECT_EQ(columns(db, "TABSCL"), kTabsclColumns);
    EXPECT_EQ(indexNames(db, "TABSCL"), QStringList({"TABSCL_PK"}));
    EXPECT_EQ(indexShape(db, "TABSCL_PK"), "UNIQUE TABLE_NAME,FIELD_NAME");
    EXPECT_EQ(indexNames(db, "REP_TBL"), QStringList({"REP_TBL_PK", "REP_TBL_RPT"}));
    EXPECT_EQ(indexShape(db, "REP_TBL_RPT"), "REPORTTYPE NOCASE");
    EXPECT_EQ(indexShape(db, "SCL_GRPH_Y123"), "Y1 NOCASE,Y2 NOCASE,Y3 NOCASE,Y4 NOCASE,Y5 NOCASE,Y6 NOCASE");
    // RECNO, twenty columns Y1 to Y20 and X.
    EXPECT_EQ(columns(db, "SCL_GRPH").size(), 22);
    EXPECT_EQ(columns(db, "SCL_GRPH").first(), "RECNO INTEGER");

    // RECNO numbers the rows; a second check keeps them and changes nothing.
    db.exec("INSERT INTO REP_TBL (REPORTTYPE, USERNAME) VALUES (:t, :u)", {{"t", 7}, {"u", "buh"}});
    // The insert gives no RECNO, so the number comes from the autoincrement key and starts at 1.
    EXPECT_EQ(db.scalar("SELECT RECNO FROM REP_TBL").toInt(), 1);
    db.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME, DISPLAY_WIDTH) VALUES (:t, :f, :w)",
            {{"t", "GOODS"}, {"f", "NAME"}, {"w", 20}});
    ASSERT_TRUE(CheckLocalTables("MarelPdx", 2));
    EXPECT_TRUE(messages.isEmpty());
    // CheckLocalTables returns true whether or not it changed something; only the outcome for the
    // single table shows that nothing was done.
    EXPECT_EQ(checkTable(db, 36, "TABSCL"), TLocalTableOutcome::Intact);
    EXPECT_EQ(checkTable(db, 24, "REP_TBL"), TLocalTableOutcome::Intact);
    EXPECT_EQ(count(db, "TABSCL"), 1);
    EXPECT_EQ(count(db, "REP_TBL"), 1);
}

TEST_F(LocalTablesTest, MissingFieldIsAddedAndIndexesRebuilt)
{
    Database db = openClient();
    db.exec(kTabsclWithoutVisible);
    db.exec("CREATE UNIQUE INDEX TABSCL_PK ON TABSCL (TABLE_NAME, FIELD_NAME)");
    // This index is not in the definition. The repair builds the table's indexes anew from the
    // definition alone, so it is gone afterwards.
    db.exec("CREATE INDEX TABSCL_LABEL ON TABSCL (DISPLAY_LABEL)");
    db.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME, DISPLAY_LABEL) VALUES (:t, :f, :l)",
            {{"t", "GOODS"}, {"f", "PRICE"}, {"l", "Цена"}});

    EXPECT_EQ(checkTable(db, 36, "TABSCL"), TLocalTableOutcome::FieldsAdded);
    EXPECT_EQ(columns(db, "TABSCL"), kTabsclColumns);
    EXPECT_EQ(indexNames(db, "TABSCL"), QStringList({"TABSCL_PK"}));
    EXPECT_EQ(indexShape(db, "TABSCL_PK"), "UNIQUE TABLE_NAME,FIELD_NAME");
    EXPECT_EQ(db.scalar("SELECT DISPLAY_LABEL FROM TABSCL").toString(), "Цена");
    // A repaired table has to pass the next check untouched, or it would be altered at every
    // start.
    EXPECT_EQ(checkTable(db, 36, "TABSCL"), TLocalTableOutcome::Intact);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LocalTablesTest, DifferentIndexIsRebuilt)
{
    struct Case {
        const char *index; // how TABSCL_PK stands in the file; null: missing
        TLocalTableOutcome outcome;
    };
    // A wrong number of fields, a missing UNIQUE, another field order, a descending direction and
    // another collation each count as a different index. Only the case of the names is ignored, as
    // the last entry shows.
    const Case cases[] = {
        {nullptr, TLocalTableOutcome::IndexesRebuilt},
        {"CREATE UNIQUE INDEX TABSCL_PK ON TABSCL (TABLE_NAME)", TLocalTableOutcome::IndexesRebuilt},
        {"CREATE INDEX TABSCL_PK ON TABSCL (TABLE_NAME, FIELD_NAME)", TLocalTableOutcome::IndexesRebuilt},
        {"CREATE UNIQUE INDEX TABSCL_PK ON TABSCL (FIELD_NAME, TABLE_NAME)", TLocalTableOutcome::IndexesRebuilt},
        {"CREATE UNIQUE INDEX TABSCL_PK ON TABSCL (TABLE_NAME DESC, FIELD_NAME DESC)",
         TLocalTableOutcome::IndexesRebuilt},
        {"CREATE UNIQUE INDEX TABSCL_PK ON TABSCL (TABLE_NAME COLLATE NOCASE, FIELD_NAME COLLATE NOCASE)",
         TLocalTableOutcome::IndexesRebuilt},
        {"CREATE UNIQUE INDEX tabscl_pk ON TABSCL (table_name, field_name)", TLocalTableOutcome::Intact},
    };
    Database db = openClient();
    for (const Case &c : cases) {
        // Dropping the table drops its indexes too, so no case inherits the index of the one
        // before.
        db.exec("DROP TABLE IF EXISTS TABSCL");
        db.exec(kTabscl);
        if (c.index)
            db.exec(c.index);
        // One row is enough to show that rebuilding the index leaves the data in place.
        db.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME) VALUES (:t, :f)", {{"t", "A"}, {"f", "B"}});
        EXPECT_EQ(checkTable(db, 36, "TABSCL"), c.outcome) << (c.index ? c.index : "none");
        EXPECT_EQ(indexShape(db, "TABSCL_PK"), "UNIQUE TABLE_NAME,FIELD_NAME") << (c.index ? c.index : "none");
        EXPECT_EQ(count(db, "TABSCL"), 1);
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LocalTablesTest, DamagedIndexIsRebuiltWithoutMessage)
{
    Database db = openClient();
    ASSERT_TRUE(CheckLocalTables("MarelPdx", 2));
    for (int type : {5, 7, 9})
        db.exec("INSERT INTO REP_TBL (REPORTTYPE, PATH) VALUES (:t, :p)", {{"t", type}, {"p", "rep.frx"}});

    // Each index now holds the other one's entries.
    {
        // The damage is done over a second connection to the same file, so db itself never runs
        // with a writable schema.
        mrl::db::ConnectionParams p = db.params();
        Database other = Database::open(p, "corrupter");
        const int pk = other.scalar("SELECT rootpage FROM sqlite_master WHERE name = :n", {{"n", "REP_TBL_PK"}}).toInt();
        const int rpt =
            other.scalar("SELECT rootpage FROM sqlite_master WHERE name = :n", {{"n", "REP_TBL_RPT"}}).toInt();
        other.scalar("PRAGMA writable_schema = ON");
        // A root page says where an index starts in the file. Exchanging the two leaves both index
        // definitions correct, so comparing shapes finds nothing and only an integrity check can
        // notice the damage.
        other.exec("UPDATE sqlite_master SET rootpage = :r WHERE name = :n", {{"r", rpt}, {"n", "REP_TBL_PK"}});
        other.exec("UPDATE sqlite_master SET rootpage = :r WHERE name = :n", {{"r", pk}, {"n", "REP_TBL_RPT"}});
        other.remove();
    }
    // The schema is cached per connection. Closing makes the next statement read it again and see
    // the exchanged root pages.
    db.close();
    // Makes sure the damage has taken effect; without it the expectations below would say nothing
    // about the repair.
    ASSERT_FALSE(db.scalar("SELECT * FROM pragma_integrity_check(:t)", {{"t", "REP_TBL"}}).toString() == "ok");

    EXPECT_EQ(checkTable(db, 24, "REP_TBL"), TLocalTableOutcome::IndexesRebuilt);
    EXPECT_EQ(db.scalar("SELECT * FROM pragma_integrity_check").toString(), "ok");
    EXPECT_EQ(count(db, "REP_TBL"), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM REP_TBL WHERE REPORTTYPE = :t", {{"t", 7}}).toInt(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LocalTablesTest, FloatColumnsOfAnySizeAreKept)
{
    Database db = openClient();
    QString sql = "CREATE TABLE SCL_GRPH (RECNO INTEGER PRIMARY KEY AUTOINCREMENT";
    // Odd columns become FLOAT(8,3) and even ones NUMERIC(15,2). The statement is kept without its
    // last column and bracket, so it can be used again below with Y1 changed.
    for (int i = 1; i <= 20; ++i)
        sql += QStringLiteral(", Y%1 %2").arg(i).arg(i % 2 ? "FLOAT(8,3)" : "NUMERIC(15,2)");
    db.exec(sql + ", X CHAR(30))");
    // Both indexes are written exactly as defined, or the outcome would be IndexesRebuilt and hide
    // how the columns were judged.
    db.exec("CREATE UNIQUE INDEX SCL_GRPH_PK ON SCL_GRPH (RECNO)");
    db.exec("CREATE INDEX SCL_GRPH_Y123 ON SCL_GRPH (Y1 COLLATE NOCASE, Y2 COLLATE NOCASE, Y3 COLLATE NOCASE, "
            "Y4 COLLATE NOCASE, Y5 COLLATE NOCASE, Y6 COLLATE NOCASE)");
    EXPECT_EQ(checkTable(db, 19, "SCL_GRPH"), TLocalTableOutcome::Intact);

    // A money column is no plain floating-point field: the ALTER that would
    // add Y1 again fails, and nothing of the check stays.
    db.exec("DROP TABLE SCL_GRPH");
    // The space after Y1 keeps the replacement to that one column; Y11 to Y19 do not contain "Y1
    // FLOAT".
    db.exec(QString(sql).replace("Y1 FLOAT(8,3)", "Y1 MONEY") + ", X CHAR(30))");
    EXPECT_THROW(checkTable(db, 19, "SCL_GRPH"), mrl::Error);
    EXPECT_TRUE(indexNames(db, "SCL_GRPH").isEmpty());
}

TEST_F(LocalTablesTest, FieldOfAnotherTypeEndsTheCheckWithMessage)
{
    Database db = openClient();
    // DISPLAY_WIDTH exists, but as text. The check counts it as missing, and adding it again fails
    // because the name is taken.
    db.exec("CREATE TABLE TABSCL (TABLE_NAME CHAR(32), FIELD_NAME CHAR(32), DISPLAY_WIDTH CHAR(5))");
    db.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME, DISPLAY_WIDTH) VALUES (:t, :f, :w)",
            {{"t", "A"}, {"f", "B"}, {"w", "12"}});
    // The error is reported through the sink and also thrown, so the caller must expect both.
    // SCL_GRPH and REP_TBL come before TABSCL in the set and are finished by then.
    EXPECT_THROW(CheckLocalTables("MarelPdx", 2), mrl::Error);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, IDS_RESTART_AFTER_ERROR);
    EXPECT_EQ(messages[0].text,
              "Произошла ошибка\nВыйдите из программы, перезагрузите компьютер\nи снова вызовите программу");
    // The tables checked before stay; TABSCL is as it was.
    EXPECT_EQ(tables(db), QStringList({"REP_TBL", "SCL_GRPH", "TABSCL"}));
    EXPECT_EQ(columns(db, "TABSCL"),
              QStringList({"TABLE_NAME CHAR(32)", "FIELD_NAME CHAR(32)", "DISPLAY_WIDTH CHAR(5)"}));
    EXPECT_TRUE(indexNames(db, "TABSCL").isEmpty());
    EXPECT_EQ(count(db, "TABSCL"), 1);
}

TEST_F(LocalTablesTest, MissingDefinitionIsReportedAndTheCheckGoesOn)
{
    CResourceWriter w;
    // The first record names a definition that does not exist, the second a valid one with a table
    // name longer than 8 characters, so going on after the error leaves a visible trace.
    for (const auto &[definition, table] : {std::pair{999, "NODEF"}, std::pair{36, "TABSCL_LONG"}}) {
        w.WriteWord(2);
        w.WriteWord(definition);
        w.WriteText(QString::fromLatin1(table));
        w.WriteText(QString());
        w.WriteWord(0);
    }
    w.WriteWord(-1);
    SetLocalResource(RT_LOCALSET, 90, w.Bytes());

    Database db = openClient();
    // The check window is on screen, placed and labelled while the message shows.
    bool windowShown = false;
    QString label;
    QPoint position, expected;
    // Replaces the fixture's sink by one that still collects the messages but also looks at the
    // window, which exists only while the check runs.
    SetLocalTableMessageSink([&](int id, const QString &text) {
        messages.append({id, text});
        if (auto *window = FindFormOfClass<TCheckDataBase>()) {
            windowShown = window->isVisible();
            label = window->Label()->text();
            position = window->pos();
            const QRect screen = window->screen()->geometry();
            const QSize size = window->frameGeometry().size();
            // Centred across the screen and one window height below the vertical centre. On a
            // screen of 800 by 600, a window of 274 by 78 stands at x = 263 and y = 261 + 78 =
            // 339.
            expected = QPoint(screen.x() + (screen.width() - size.width()) / 2,
                              screen.y() + (screen.height() - size.height()) / 2 + size.height());
        }
    });
    // A missing definition does not make the result false; it is told only through the message.
    ASSERT_TRUE(CheckLocalTableSet("MarelPdx", 2, 90, false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, IDS_TABLE_DESCRIPTION_MISSING);
    EXPECT_EQ(messages[0].text, "Table description 999 is not located");
    EXPECT_TRUE(windowShown);
    EXPECT_EQ(label, "Проверяется файл NODEF");
    EXPECT_EQ(position, expected);
    EXPECT_EQ(FindFormOfClass<TCheckDataBase>(), nullptr);
    // The next record was checked, its name cut to 8 characters.
    EXPECT_EQ(tables(db), QStringList({"TABSCL_L"}));
}

TEST_F(LocalTablesTest, SetsThatDoNotExistOrAreEmpty)
{
    Database db = openClient();
    EXPECT_FALSE(CheckLocalTableSet("MarelPdx", 2, 55, true));
    // A single byte is half of a key, so the set exists but holds no record. That counts as a
    // finished check, while the unknown id above gives false.
    SetLocalResource(RT_LOCALSET, 56, QByteArray(1, '\x02'));
    EXPECT_TRUE(CheckLocalTableSet("MarelPdx", 2, 56, true));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(tables(db).isEmpty());
}

TEST_F(LocalTablesTest, DamagedDefinitionCannotReachSql)
{
    TLocalTableDef def;
    def.fields = ParseFieldList("A CHAR(3)");
    // The name is changed after parsing, and BuildTableDefinition writes it into the resource as
    // it stands.
    def.fields[0].name = "A\"); DROP TABLE TABSCL; --";
    SetLocalResource(RT_LOCALTABLE, 993, BuildTableDefinition(def));
    CResourceWriter w;
    w.WriteWord(2);
    w.WriteWord(993);
    w.WriteText("BAD");
    w.WriteText(QString());
    w.WriteWord(0);
    w.WriteWord(-1);
    SetLocalResource(RT_LOCALSET, 91, w.Bytes());

    Database db = openClient();
    // Creates TABSCL first, so that the table named in the damaged field exists and its survival
    // can be seen.
    ASSERT_TRUE(CheckLocalTables("MarelPdx", 2));
    EXPECT_THROW(CheckLocalTableSet("MarelPdx", 2, 91, true), mrl::Error);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, IDS_RESTART_AFTER_ERROR);
    EXPECT_EQ(tables(db), QStringList({"REP_TBL", "SCL_GRPH", "TABSCL"}));
}

TEST_F(LocalTablesTest, BusyFileIsSkippedSilently)
{
    Database db = openClient();
    // With no waiting time the connection reports a locked file at once, which keeps the test
    // quick.
    db.scalar("PRAGMA busy_timeout = 0");
    Database holder = Database::open(db.params(), "holder");
    holder.begin(mrl::db::TxMode::Write);

    // The result is true although nothing was checked. A caller cannot tell a skipped check from a
    // completed one; the tables are created at the next check after the lock is gone.
    EXPECT_TRUE(CheckLocalTables("MarelPdx", 2));
    EXPECT_TRUE(messages.isEmpty());
    holder.rollback();
    EXPECT_TRUE(tables(db).isEmpty());

    EXPECT_TRUE(CheckLocalTables("MarelPdx", 2));
    EXPECT_EQ(tables(db).size(), 3);
}

TEST_F(LocalTablesTest, UnreadableFileIsReportedAndKept)
{
    const QString path = folder + "marelpdx.db";
    QByteArray garbage;
    // 64 times 20 characters make 1280 bytes, more than the 100 bytes of SQLite's file header, so
    // the file is rejected for its content and not for being short.
    for (int i = 0; i < 64; ++i)
        garbage += "not a database file ";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    EXPECT_THROW(openClient(), mrl::Error);
    // A failed opening leaves no connection registered under the name, so the same name can be
    // added below.
    EXPECT_FALSE(Database::contains("MarelPdx"));

    mrl::db::ConnectionParams p;
    p.path = path;
    p.createIfMissing = true;
    // OpenLocalDatabase refuses this file, so the connection is registered directly to let the
    // check itself meet it.
    Database::add(p, "MarelPdx");
    EXPECT_THROW(CheckLocalTables("MarelPdx", 2), mrl::Error);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].id, IDS_RESTART_AFTER_ERROR);

    EXPECT_EQ(fileBytes(path), garbage);
    // The unreadable file stays alone under its own name: neither a renamed copy nor a new
    // database appears beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"marelpdx.db"}));
}

// ---- The exchange tables --------------------------------------------------------------

TEST_F(LocalTablesTest, ExchangeSetCreatesItsTables)
{
    Database db = OpenLocalDatabase(folder, "Exchange", ExchangeLocalFileName);
    EXPECT_TRUE(QFileInfo::exists(folder + "exchange.db"));

    // Key 1: the reference tables with all their indexes.
    ASSERT_TRUE(CheckLocalTables2("Exchange", 1));
    // The names sort by byte value, in which letters come before the underscore; that is why
    // EXPVALUT stands ahead of EXP_IZM.
    EXPECT_EQ(tables(db), QStringList({"EXPCOTIR", "EXPPRIZ_", "EXPSCL_", "EXPVALUT", "EXP_IZM", "EXP_KONT",
                                       "EXP_RZM", "EXP_TOVR", "EXP_UNIC"}));
    EXPECT_EQ(indexNames(db, "EXP_KONT"), QStringList({"EXP_KONT_PK", "EXP_KONT_SIGN_INDEX"}));
    EXPECT_EQ(indexNames(db, "EXPSCL_").size(), 8);
    EXPECT_EQ(columns(db, "EXP_IZM"), columns(db, "EXP_RZM"));
    EXPECT_EQ(indexNames(db, "EXP_RZM"), QStringList({"EXP_RZM_PK", "EXP_RZM_SIGN_INDEX"}));

    // Key 3: the current packet format, primary indexes only.
    ASSERT_TRUE(CheckLocalTables2("Exchange", 3));
    // The sum holds only because the 26 tables of key 3 share no name with the nine of key 1.
    EXPECT_EQ(tables(db).size(), 9 + 26);
    const QStringList shared = columns(db, "EXP_RECL");
    EXPECT_EQ(shared, QStringList({"SIGNIFIC CHAR(30)", "PLANIR NUMERIC(1,0)", "CHAR10 CHAR(10)", "INT1 INTEGER"}));
    for (const char *t : {"EXP_OPER", "EXPTIP_", "EXPVID_D", "EXP_GORO"}) {
        EXPECT_EQ(columns(db, t), shared) << t;
        EXPECT_TRUE(indexNames(db, t).isEmpty()) << t;
    }
    EXPECT_EQ(indexNames(db, "EXP_NAKL"), QStringList({"EXP_NAKL_PK"}));
    EXPECT_EQ(columns(db, "EXP_NAKL").size(), 53);
    EXPECT_TRUE(columns(db, "EXP_NAKL").contains("PRIMECH_PO BLOB(10,1)"));

    // Checked again: nothing to do.
    ASSERT_TRUE(CheckLocalTables2("Exchange", 1));
    ASSERT_TRUE(CheckLocalTables2("Exchange", 3));
    EXPECT_TRUE(messages.isEmpty());

    // Key 2, the older format, in a file of its own: no secondary indexes.
    const QString older = root + "older/";
    QDir().mkpath(older);
    // The connection "Exchange" is still open, so the second file needs a name of its own.
    Database db2 = OpenLocalDatabase(older, "Other", ExchangeLocalFileName);
    ASSERT_TRUE(CheckLocalTables2("Other", 2));
    EXPECT_EQ(tables(db2).size(), 19);
    EXPECT_EQ(indexNames(db2, "EXP_ARTC"), QStringList({"EXP_ARTC_PK"}));
    EXPECT_EQ(indexNames(db2, "EXP_PART"), QStringList({"EXP_PART_PK"}));
    EXPECT_EQ(indexShape(db2, "EXP_PRIC_PK"), "UNIQUE COD_ARTIC,NAME_PRICE,N_USER");
    EXPECT_TRUE(messages.isEmpty());
}

// ---- Moving the client folder ------------------------------------------------------------

TEST_F(LocalTablesTest, MoveLocalTablesCopiesIntoEmptyTablesOnly)
{
    const QString oldFolder = root + "old/";
    const QString newFolder = root + "new/";
    QDir().mkpath(oldFolder);
    QDir().mkpath(newFolder);
    {
        Database old = openClient(oldFolder);
        ASSERT_TRUE(CheckLocalTables("MarelPdx", 2));
        old.exec("INSERT INTO REP_TBL (RECNO, REPORTTYPE, PATH) VALUES (:r, :t, :p)",
                 {{"r", 5}, {"t", 3}, {"p", "old.frx"}});
        for (const char *f : {"NAME", "PRICE"})
            old.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME) VALUES (:t, :f)", {{"t", "GOODS"}, {"f", f}});
        // openClient uses the same connection name each time. Without removing it here, the name
        // would still belong to the old folder when the new one is opened.
        old.remove();
    }
    {
        // The new folder has a layout of its own already.
        Database fresh = openClient(newFolder);
        // This table has a row of its own, so it must keep it and take none of the two from the
        // old folder. REP_TBL and SCL_GRPH are missing here and have to be created.
        fresh.exec(kTabscl);
        fresh.exec("INSERT INTO TABSCL (TABLE_NAME, FIELD_NAME) VALUES (:t, :f)", {{"t", "NEWER"}, {"f", "X"}});
        fresh.remove();
    }

    MoveLocalTables(oldFolder, newFolder);
    // The connection used for the copying is taken down before the call returns.
    EXPECT_FALSE(Database::contains("dbRepair"));

    Database db = openClient(newFolder);
    EXPECT_EQ(tables(db), QStringList({"REP_TBL", "SCL_GRPH", "TABSCL"}));
    EXPECT_EQ(db.scalar("SELECT PATH FROM REP_TBL WHERE RECNO = :r", {{"r", 5}}).toString(), "old.frx");
    EXPECT_EQ(indexNames(db, "REP_TBL"), QStringList({"REP_TBL_PK", "REP_TBL_RPT"}));
    EXPECT_EQ(count(db, "TABSCL"), 1);
    EXPECT_EQ(db.scalar("SELECT TABLE_NAME FROM TABSCL").toString(), "NEWER");
    // New rows go on numbering after the copied ones.
    db.exec("INSERT INTO REP_TBL (REPORTTYPE) VALUES (:t)", {{"t", 1}});
    // The copied row kept its number 5, so the next one gets 6.
    EXPECT_EQ(db.scalar("SELECT MAX(RECNO) FROM REP_TBL").toInt(), 6);
    db.remove();

    // Into a folder without a local file; moved twice, nothing doubles.
    const QString third = root + "third/";
    QDir().mkpath(third);
    MoveLocalTables(oldFolder, third);
    // At the second call the tables are no longer empty and are left alone, so the counts stay at
    // 2 and 1. Source and target being the same folder changes nothing either.
    MoveLocalTables(oldFolder, third);
    MoveLocalTables(third, third);
    Database copy = openClient(third);
    EXPECT_EQ(count(copy, "TABSCL"), 2);
    EXPECT_EQ(count(copy, "REP_TBL"), 1);
    copy.remove();

    // Nothing to move: no file is made.
    const QString empty = root + "empty/", target = root + "target/";
    QDir().mkpath(empty);
    QDir().mkpath(target);
    MoveLocalTables(empty, target);
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());

    // The old folder keeps its rows: the tables are copied, not moved away.
    Database old = openClient(oldFolder);
    EXPECT_EQ(count(old, "TABSCL"), 2);
}

// ---- The check window -------------------------------------------------------------------

TEST_F(LocalTablesTest, CheckWindowShowsTheTableBeingChecked)
{
    Database db = openClient();
    TCheckDataBase window(true);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), "Проверка сохранности данных");
    EXPECT_EQ(window.size(), QSize(274, 78));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());

    QStringList labels;
    // The label is read inside the signal, so it has to be set before tableChecking is emitted.
    // The order of the entries is that of the records in the set.
    QObject::connect(&window, &TCheckDataBase::tableChecking, [&](const QString &table) {
        labels << table + ": " + window.Label()->text();
    });
    TCH_FileTable set;
    ASSERT_TRUE(set.LoadSet(1));
    EXPECT_TRUE(window.CheckSet("MarelPdx", 2, set));
    EXPECT_EQ(labels, QStringList({"SCL_GRPH: Проверяется файл SCL_GRPH", "REP_TBL: Проверяется файл REP_TBL",
                                   "TABSCL: Проверяется файл TABSCL"}));
    // Checked again, the intact TABSCL runs its gauge to the end: one step for
    // opening and one for its only index.
    EXPECT_TRUE(window.CheckSet("MarelPdx", 2, set));
    // Two steps share the gauge's 100, so each is 50. The value belongs to TABSCL because it is
    // the last table of the set.
    EXPECT_EQ(window.ProgressStep(), 50);
    EXPECT_EQ(window.Gauge()->value(), 100);
}

} // namespace
