// SQL files, merged sources and the schema script; SQL text run batch by
// batch on both engines.

#include "Schema/SqlScript.h"
#include "Schema/tests/SchemaLibraryFixture.h"
#include "Schema/tests/UserError.h"
#include "Schema/SchemaLibrary.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SqlError.h"
#include "platform/db/testing/TestDatabases.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace schema::test {
namespace {

// Files of one script in a folder of their own.
class SchemaScriptTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no file is written to a folder
    // that could not be made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A schema file of the given tables, with one command.
    QString writeScm(const QString &name, const QStringList &tables, const QString &command)
    {
        // The command goes between single quotes as it is, so it must not contain one itself.
        // Names and command also have to fit Latin-1, or toLatin1 would lose characters.
        QByteArray text = "object TDataBaseInfo\r\n  Tables = <";
        QStringList items;
        for (const QString &t : tables)
            items << QStringLiteral("\r\n    item\r\n      DisplayName = '%1'\r\n    end").arg(t);
        text += items.join(QString()).toLatin1() + ">\r\n";
        text += QStringLiteral("  Commands = <\r\n    item\r\n      CommandText = '%1'\r\n    end>\r\nend\r\n").arg(command).toLatin1();
        return write(name, text);
    }
    static QStringList commandTexts(const IDatabaseInfo &source)
    {
        QStringList texts;
        // A source may have no command list at all; that reads the same as an empty one here.
        if (const IInitCommands *c = source.initCommands())
            for (int i = 0; i < c->CommandCount(); ++i)
                texts << c->GetCommand(i)->GetText();
        return texts;
    }
    static QStringList tableNames(const IDatabaseInfo &source)
    {
        QStringList names;
        for (int i = 0; i < source.TableCount(); ++i)
            names << source.GetTable(i)->GetName();
        return names;
    }

    QTemporaryDir m_dir;
};

TEST_F(SchemaScriptTest, LinesLoadTheirSourcesInOrder)
{
    const QString goods = writeScm(QStringLiteral("Goods.scm"), {QStringLiteral("GOODS"), QStringLiteral("UNITS")},
                                   QStringLiteral("update GOODS set X = 1"));
    // OEM text: "Привет" in IBM866.
    const QString first = write(QStringLiteral("First.SQL"), mrl::codepage::toCp866(QStringLiteral("select 'Привет'")));
    const QString second = write(QStringLiteral("second.sql"), QByteArray("select 2"));
    LibraryResources lib;
    // The first four 0xFFFF are the id slots of a table without resources, the fifth is the end of
    // the directory.
    lib[{kSchemaDirectoryType, 1}] = LibraryRecord().u16(1).text(QStringLiteral("LIB_TABLE")).u16(0xFFFF).u16(0xFFFF)
                                         .u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).bytes();
    const QString dll = write(QStringLiteral("Schema.DLL"), WritePeLibrary(lib));

    // The word before the equals sign is matched without regard to case. The line without an
    // equals sign and the one with an unknown word are passed over silently.
    const SchemaScript script = LoadSchemaScript({QStringLiteral("LoadSCM=") + goods, QStringLiteral("loadsql=") + first,
                                                  QStringLiteral("no equals sign"), QStringLiteral("LOADDLL=") + dll,
                                                  QStringLiteral("loadsql=") + second, QStringLiteral("other=thing")});
    ASSERT_TRUE(script.schema);
    // Tables follow the order of the lines, not the kind of source: two from the schema file, then
    // the one from the library. Commands from schema and SQL files are joined in the same way.
    EXPECT_EQ(tableNames(*script.schema), (QStringList{QStringLiteral("GOODS"), QStringLiteral("UNITS"), QStringLiteral("LIB_TABLE")}));
    EXPECT_EQ(commandTexts(*script.schema),
              (QStringList{QStringLiteral("update GOODS set X = 1"), QStringLiteral("select 'Привет'"), QStringLiteral("select 2")}));
    // Command 1 is the text of First.SQL. A plain SQL file brings no list of the tables it
    // creates.
    EXPECT_TRUE(script.schema->initCommands()->GetCommand(1)->GetCreatedTables().isEmpty());
    // With no comparator line the kind is 1.
    EXPECT_EQ(script.comparator, 1);
    // The merged source does not support lookup by name and throws even for GOODS, which it lists.
    // Code that uses it has to walk the tables by index.
    EXPECT_THROW(script.schema->FindTable(QStringLiteral("GOODS")), mrl::InternalError);
}

TEST_F(SchemaScriptTest, ComparatorLines)
{
    struct Case {
        QStringList lines;
        int comparator;
        QString refused; // the message when the script is refused
    };
    // The last comparator line wins, so cmp2 followed by cmp1 gives 1. Spaces are not trimmed:
    // "comparator " is an unknown word and leaves the default 1, while the value "cmp2 " is
    // refused.
    const Case cases[] = {
        {{QStringLiteral("comparator=CMP2")}, 2, {}},
        {{QStringLiteral("Comparator=cmp2"), QStringLiteral("comparator=cmp1")}, 1, {}},
        {{QStringLiteral("comparator = cmp2")}, 1, {}},
        // A kind that is none would run another comparison than asked for.
        {{QStringLiteral("comparator=cmp2"), QStringLiteral("comparator=cmp3")}, 0,
         QStringLiteral("Неизвестный вид сравнения схем: cmp3")},
        {{QStringLiteral("comparator=cmp2 ")}, 0, QStringLiteral("Неизвестный вид сравнения схем: cmp2 ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines.join(u'|').toStdString());
        if (!c.refused.isEmpty()) {
            // The whole message is compared, so the value must appear in it exactly as written,
            // trailing space included.
            EXPECT_EQ(UserErrorOf([&] { LoadSchemaScript(c.lines); }), c.refused);
            continue;
        }
        const SchemaScript script = LoadSchemaScript(c.lines);
        EXPECT_EQ(script.comparator, c.comparator);
        // A script of comparator lines names no source, and its schema stays null instead of
        // becoming an empty one.
        EXPECT_FALSE(script.schema);
    }
}

TEST_F(SchemaScriptTest, FileNamesKeepTheirCaseAndAMissingFileStopsTheScript)
{
    const QString sql = write(QStringLiteral("Upper.sql"), QByteArray("select 1"));
    // Differs from the written file in case alone, so on a case-sensitive file system it does not
    // exist. Lowering the whole script line would make the two the same.
    const QString lower = QDir(m_dir.path()).filePath(QStringLiteral("upper.sql"));
    try {
        LoadSchemaScript({QStringLiteral("loadsql=") + sql, QStringLiteral("loadsql=") + lower});
        ADD_FAILURE() << "a missing file loaded";
    } catch (const mrl::Error &e) {
        // The message must carry the path exactly as the line gave it.
        EXPECT_TRUE(e.message().contains(lower)) << e.message().toStdString();
    }
    EXPECT_EQ(commandTexts(*LoadSchemaScript({QStringLiteral("LOADSQL=") + sql}).schema), QStringList{QStringLiteral("select 1")});
}

TEST(SchemaMergeTest, EitherSideMayBeMissing)
{
    const auto sql = std::make_shared<const TSQLFromFile>(QStringLiteral("select 1"));
    // With one side null the other comes back as the same object, without a wrapper around it.
    EXPECT_EQ(MergeSchemas(nullptr, sql), sql);
    EXPECT_EQ(MergeSchemas(sql, nullptr), sql);
    EXPECT_FALSE(MergeSchemas(nullptr, nullptr));
    // Two given sides are joined even when they are the same object; nothing is dropped as a
    // duplicate, so one command and one command make 2.
    const auto both = MergeSchemas(sql, sql);
    ASSERT_NE(both, sql);
    EXPECT_EQ(both->initCommands()->CommandCount(), 2);
    EXPECT_EQ(both->TableCount(), 0);
    // The valid indexes are 0 and 1, so 2 is the first one past the end and must throw.
    EXPECT_THROW(both->initCommands()->GetCommand(2), mrl::InternalError);
}

TEST(SqlBatchesTest, GoLinesSeparateBatches)
{
    struct Case {
        const char *text;
        QStringList batches;
    };
    // A separator line goes with its blanks and carriage returns, but the line feed after it stays
    // and opens the next batch: "a\r\nGO \r\nb" gives "a\r\n" and "\nb". Blank batches are
    // dropped, which is why two GO lines alone give none. The word has to stand alone on its line,
    // so 'go' in quotes, goods and ago split nothing.
    const Case cases[] = {
        {"select 1", {QStringLiteral("select 1")}},
        {"a\r\nGO \r\nb", {QStringLiteral("a\r\n"), QStringLiteral("\nb")}},
        {"a\n  go\nb\ngo\n", {QStringLiteral("a\n"), QStringLiteral("\nb\n")}},
        {"GO\nGO\n\n", {}},
        {"a\n\rGO \r\nb", {QStringLiteral("a\n"), QStringLiteral("\nb")}},
        {"select 'go'\ngoods\nago", {QStringLiteral("select 'go'\ngoods\nago")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SqlBatches(QString::fromUtf8(c.text)), c.batches);
    }
}

class SqlTextTest : public mrl::dbtest::EngineTest {};

TEST_P(SqlTextTest, EveryStatementOfEveryBatchRuns)
{
    // Covers statements parted by semicolons, a last statement without one, and GO in both cases.
    // The text '?:a @b' holds the characters that mark parameters; they must reach the engine as
    // plain text.
    RunSqlText(db(), QStringLiteral("CREATE TABLE SCRIPT_A (X INT);\r\nCREATE TABLE SCRIPT_B (Y INT)\r\nGO\r\n"
                                    "INSERT INTO SCRIPT_A VALUES (1); INSERT INTO SCRIPT_A VALUES (2);\r\n"
                                    "INSERT INTO SCRIPT_B VALUES (length('?:a @b'))\r\ngo\r\n"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT SUM(X) FROM SCRIPT_A")).toInt(), 3);
    // The six characters ? : a, a blank, @ and b were counted, so none was replaced or removed.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Y FROM SCRIPT_B")).toInt(), 6);
}

TEST_P(SqlTextTest, AFailingStatementUndoesTheTransaction)
{
    // Made before the transaction begins, so the table outlives the rollback and can be counted
    // afterwards.
    db().exec(QStringLiteral("CREATE TABLE SCRIPT_A (X INT NOT NULL)"));
    db().begin(mrl::db::TxMode::Write);
    // The first batch succeeds and so does the CREATE TABLE of the second; then NULL breaks the
    // NOT NULL column. The failure therefore comes with work of both batches already done.
    EXPECT_THROW(RunSqlText(db(), QStringLiteral("INSERT INTO SCRIPT_A VALUES (1)\nGO\n"
                                                 "CREATE TABLE SCRIPT_C (Z INT); INSERT INTO SCRIPT_A VALUES (NULL)")),
                 mrl::db::SqlError);
    // The transaction is the caller's to end. RunSqlText must not commit between batches, or the
    // row of the first batch would survive this rollback.
    db().rollback();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SCRIPT_A")).toInt(), 0);
    // Creating a table is undone along with the rows, on both engines.
    EXPECT_FALSE(mrl::db::Catalogue(db()).tableExists(QStringLiteral("SCRIPT_C")));
}

// Supplies the engines as parameters; without an instantiation the TEST_P bodies above would not
// run.
MAREL_DB_ENGINES(SqlTextTest);

} // namespace
} // namespace schema::test
