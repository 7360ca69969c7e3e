// The transfer's client scripts: JScript of a .wsf file runs with the
// program's connection and its parameter; VBScript and files outside the
// scripts folder are refused before anything runs.

#include "tvrx_cs/exchange/model/WsfScript.h"

#include "platform/base/Errors.h"
#include "testing/CompanyDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tvrx {
namespace {

// Writes small .wsf jobs into a temporary scripts folder and runs them through RunWsfScript
// against the test database. What a script did is read back from SCLAD_R: the accepted job leaves
// one row, and the refused jobs after it must leave that row alone. The accepted job therefore has
// to run first.
class WsfScriptTest : public marel::testing::CompanyDbTest {
protected:
    QString write(const QString &name, const QByteArray &text)
    {
        // Creating the folder here lets the first call work without any setup. The file closes
        // when f goes out of scope, so the text is on disk before a script runs.
        QDir().mkpath(dir.filePath("scripts"));
        QFile f(dir.filePath("scripts/" + name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return name;
    }
    QString scripts() const { return dir.filePath("scripts"); }
    QTemporaryDir dir;
};

TEST_P(WsfScriptTest, JScriptRunsWithTheConnectionAndVbScriptIsRefused)
{
    write("lib.js", "function warehouseName(p) { return 'Склад ' + p; }");
    write("kv_trans.wsf", R"x(<job id="t"><script language="JScript" src="lib.js"/>
<script language="JScript"><![CDATA[
Connection.execute("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {n: warehouseName(Parameter)});
]]></script></job>)x");
    // One value checks the whole chain: "100" reaches the job as Parameter, warehouseName from
    // lib.js turns it into "Склад 100", and the bound :n stores it.
    RunWsfScript(db(), scripts(), "kv_trans.wsf", "100");
    EXPECT_EQ(rowsOf("SELECT NAME_SCLAD FROM SCLAD_R"), "Склад 100");

    const struct {
        const char *file;
        QByteArray text;
        const char *message;
    } cases[] = {
        {"vrd_trans.wsf", R"x(<job><script language="VBScript">MsgBox 1</script></job>)x", "VBScript"},
        {"uses_vbs.wsf", R"x(<job><script language="VBScript" src="utl.vbs"/></job>)x", "utl.vbs"},
        {"outside.wsf", R"x(<job><script language="JScript" src="../secret.js"/></job>)x", "вне папки сценариев"},
        {"broken.wsf", R"x(<job><script language="JScript">)x", "повреждён"},
    };
    // This file lies one level above the scripts folder, just where "../secret.js" points, so the
    // refusal cannot come from a missing file. Were it run, it would empty SCLAD_R and the count
    // after the loop would be 0.
    QFile secret(dir.filePath("secret.js"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("Connection.execute(\"DELETE FROM SCLAD_R\");");
    secret.close();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromLatin1(c.file), c.text);
        try {
            RunWsfScript(db(), scripts(), QString::fromLatin1(c.file), "1");
            // Reached when nothing was thrown; the failure is recorded and the loop goes on to the
            // other cases.
            ADD_FAILURE() << "ran";
        } catch (const mrl::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
    EXPECT_EQ(rowsOf("SELECT COUNT(*) FROM SCLAD_R"), "1");
    EXPECT_THROW(RunWsfScript(db(), scripts(), "missing.wsf", "1"), mrl::Error);
}

MAREL_DB_ENGINES(WsfScriptTest);

} // namespace
} // namespace tvrx
