// The administrator's script objects driven from a script, as a script
// file would drive them.

#include "admin/model/ScriptObjects.h"

#include "Schema/DbStore.h"
#include "Schema/ScmFile.h"

#include <QFile>
#include <QJSEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace admin::test {
namespace {

// Each test evaluates scripts that see two globals, factory and dir, then checks the script's own
// result or the .scm files it saved, read back with schema::ReadScmFile. m_factory is declared
// after m_engine so that it is destroyed first: newQObject can give the engine ownership of a
// parentless object, and an engine dying first could then delete a member.
class ScriptObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_engine.globalObject().setProperty(QStringLiteral("factory"), m_engine.newQObject(&m_factory));
        m_engine.globalObject().setProperty(QStringLiteral("dir"), m_dir.path());
    }
    // Runs Script; a script error fails the test with its message.
    QJSValue run(const QString &script)
    {
        // evaluate returns the value of the last expression statement, which is how a test gets a
        // result out, or an Error object if an exception went uncaught. The check is an EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        const QJSValue v = m_engine.evaluate(script);
        EXPECT_FALSE(v.isError()) << v.toString().toStdString();
        return v;
    }
    QByteArray fileBytes(const QString &name)
    {
        QFile f(m_dir.filePath(name));
        // A file that does not open reads as empty, so two missing files would compare equal; this
        // check is what fails the test then.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    QTemporaryDir m_dir;
    QJSEngine m_engine;
    TAdminObjectsFactory m_factory;
};

TEST_F(ScriptObjectsTest, ATableBuiltByAScriptSavesAndReadsBack)
{
    // AllowNull is assigned once as 0 and once as true, and Identity as 5; the checks below want
    // false, true and true, so a non-zero number has to count as true.
    run(QStringLiteral(R"(
        var db = factory.CreateDBInfo();
        var t = db.AddTable();
        t.TableName = "GOODS"; t.PrimaryKeyName = "PK_GOODS"; t.PrimaryKeyFields = "ID";
        var c = t.AddColumn();
        c.ColumnName = "ID"; c.PhisicalType = "int"; c.DataLength = 4; c.AllowNull = 0; c.Identity = 5;
        var n = t.AddColumn();
        n.ColumnName = "NAME"; n.PhisicalType = "varchar"; n.DataLength = 80; n.AllowNull = true; n.DefValue = "''";
        var k = t.AddSKey(); k.KeyName = "GOODS_NAME"; k.Fields = "NAME"; k.KeyOptions = 6;
        var p = t.AddSKey(); p.KeyName = "GOODS_BOTH"; p.Fields = "ID,NAME"; p.KeyOptions = 7;
        var f = t.AddFKey(); f.KeyName = "FK_GOODS_UNIT"; f.MasterTable = "UNITS"; f.MasterFields = "ID"; f.DetailFields = "UNIT_ID";
        var tr = db.AddTrigger(); tr.TriggerName = "TR_GOODS"; tr.TableName = "GOODS";
        tr.AddCommandText("CREATE TRIGGER"); tr.AddCommandText(" TR_GOODS");
        var sp = db.AddStoredProc(); sp.ProcName = "P_GOODS"; sp.AddCommandText("select"); sp.AddCommandText(" 1");
        var cmd = db.AddCommand(); cmd.CreatedTables = "GOODS"; cmd.AddCommandText("insert"); cmd.AddCommandText(" x");
        db.FileName = dir + "/one.scm"; db.SaveToFile();
        db.FileName = dir + "/two.scm"; db.SaveToFile();
    )"));
    // Saving again under another name must give the same bytes, so the output may not depend on
    // the file name and the first save may not change the schema.
    EXPECT_EQ(fileBytes(QStringLiteral("one.scm")), fileBytes(QStringLiteral("two.scm")));

    const auto root = schema::ReadScmFile(m_dir.filePath(QStringLiteral("one.scm")));
    ASSERT_EQ(root->Tables().count(), 1);
    const schema::TTableInfo *t = root->Tables().at(0);
    EXPECT_EQ(t->StoredName(), u"GOODS");
    EXPECT_EQ(t->PrimaryKeyName(), u"PK_GOODS");
    ASSERT_EQ(t->Columns().count(), 2);
    EXPECT_FALSE(t->Columns().at(0)->AllowNull());
    EXPECT_TRUE(t->Columns().at(0)->Identity());
    EXPECT_TRUE(t->Columns().at(1)->AllowNull());
    EXPECT_EQ(t->Columns().at(1)->DataLength(), 80);
    EXPECT_EQ(t->Columns().at(1)->DefValue(), u"''");
    EXPECT_EQ(t->SKeys().at(0)->Options(), schema::io_Unique);
    EXPECT_EQ(t->SKeys().at(1)->Options(), schema::io_Primary | schema::io_Unique);
    EXPECT_EQ(t->FKeys().at(0)->DetailFields(), u"UNIT_ID");
    // Texts added to a trigger, procedure or command of a DBInfo are joined with nothing between
    // them; the blank here comes from the second text, " TR_GOODS".
    EXPECT_EQ(root->Triggers().at(0)->SQL(), u"CREATE TRIGGER TR_GOODS");
    EXPECT_EQ(root->Procedures().at(0)->SQL(), u"select 1");
    EXPECT_EQ(root->Commands().at(0)->CommandText(), u"insert x");
    EXPECT_EQ(root->Commands().at(0)->CreatedTables(), u"GOODS");
}

TEST_F(ScriptObjectsTest, ACommandSchemaJoinsItsTextsWithLineBreaks)
{
    EXPECT_EQ(run(QStringLiteral(R"(
        var c = factory.CreateSCMCommand();
        c.AddCommandText("update A set X = 1"); c.AddCommandText("update B set Y = 2");
        c.CreatedTables = "A,B";
        c.FileName = dir + "/cmd.scm"; c.SaveToFile();
        var g = factory.CreateSCMCommand();
        g.AddCommandText("-- {CCCAA191-AC17-11D4-928F-000021FB5971}");
        g.FileName = dir + "/ou.scm"; g.SaveToFile();
        c.CreatedTables;
    )")).toString(), u"A,B");
    const auto root = schema::ReadScmFile(m_dir.filePath(QStringLiteral("cmd.scm")));
    ASSERT_EQ(root->Commands().count(), 1);
    // In a command schema each text is preceded by a line break, the first one too, so two texts
    // give two breaks and the command starts with one.
    EXPECT_EQ(root->Commands().at(0)->CommandText(), u"\r\nupdate A set X = 1\r\nupdate B set Y = 2");
    EXPECT_EQ(root->Commands().at(0)->CreatedTables(), u"A,B");
    // The accounting-object command is generated, never read from a file.
    EXPECT_EQ(schema::ReadScmFile(m_dir.filePath(QStringLiteral("ou.scm")))->Commands().count(), 0);
}

TEST_F(ScriptObjectsTest, FailuresAreScriptErrorsAndKeepWhatCameBefore)
{
    // The script packs its findings into one string, messages joined by | and the names after them
    // by #. The last failure pushes a fixed text, so only its being thrown is checked.
    const QJSValue result = run(QStringLiteral(R"(
        var db = factory.CreateDBInfo();
        var a = db.AddTable(); a.TableName = "GOODS";
        var b = db.AddTable();
        var errors = [];
        try { b.TableName = "goods"; } catch (e) { errors.push(e.message); }
        var c1 = a.AddColumn(); c1.ColumnName = "ID";
        var c2 = a.AddColumn();
        try { c2.ColumnName = "ID"; } catch (e) { errors.push(e.message); }
        db.FileName = dir + "/no/such/folder/x.scm";
        try { db.SaveToFile(); } catch (e) { errors.push(e.message); }
        db.FileName = "";
        try { db.SaveToFile(); } catch (e) { errors.push("empty name"); }
        [errors.join("|"), a.TableName, b.TableName, c2.ColumnName].join("#");
    )"));
    // split keeps empty parts, so the two unset names at the end still count and the string gives
    // four parts.
    const QStringList parts = result.toString().split(u'#');
    ASSERT_EQ(parts.size(), 4);
    const QStringList errors = parts[0].split(u'|');
    ASSERT_EQ(errors.size(), 4) << parts[0].toStdString();
    // Table names clash regardless of case: "goods" is refused beside "GOODS", and the message
    // quotes the name as the script gave it.
    EXPECT_EQ(errors[0], u"A component named goods already exists");
    EXPECT_EQ(errors[1], u"A component named ID already exists");
    EXPECT_TRUE(errors[2].contains(u"x.scm")) << errors[2].toStdString();
    EXPECT_EQ(parts[1], u"GOODS");
    EXPECT_EQ(parts[2], u"");
    EXPECT_EQ(parts[3], u"");
}

TEST_F(ScriptObjectsTest, AnItemOutlivesTheSchemaThatMadeIt)
{
    // db is local to the function, so afterwards the script can reach only the table. The table
    // must stay usable once the garbage collector has run, even for adding columns.
    run(QStringLiteral(R"(
        var table = (function () { var db = factory.CreateDBInfo(); return db.AddTable(); })();
    )"));
    m_engine.collectGarbage();
    EXPECT_EQ(run(QStringLiteral(R"(
        table.TableName = "KEPT";
        var c = table.AddColumn(); c.ColumnName = "ID";
        table.TableName + "." + c.ColumnName;
    )")).toString(), u"KEPT.ID");
}

} // namespace
} // namespace admin::test
