// The administrator's scripts through the real runner in the program's
// scripts folder: the menu's items, the folder's ownership rule, running a
// script on a database with its two globals, and the release export.

#include "admin/model/AdminScripts.h"

#include "AddIn/AddInHost.h"
#include "Schema/PrepareDb.h"
#include "Schema/ScmFile.h"

#include "platform/base/Errors.h"
#include "platform/base/Folders.h"
#include "platform/db/Catalogue.h"
#include "testing/BuildTree.h"
#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

namespace admin::test {
namespace {

// Each test starts with a folder holding just the built runner, and with a new SQLite database
// "sklad" that the scripts work on.
class AdminScriptsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = tvrx::ProgramAddInFolder();
        // Whatever an earlier run left here would show up in the menu counts, so the folder is
        // emptied first.
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        // The mode is set outright, 0755 in octal, because the umask could leave the new folder
        // with other rights and the menu depends on them.
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // File names are joined straight to m_folder, which therefore has to end in a separator.
        ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(WSFRUN_LIBRARY), m_folder + QLatin1String(kScriptRunnerFile)));
        ASSERT_TRUE(m_data.isValid());
        m_job = schema::CreateMakeDBReady(QStringLiteral("sqlite:") + m_data.path());
        m_job->SetLogin(QStringLiteral("admin"));
        m_job->SetPassword(QStringLiteral("Пароль 1"));
        m_job->Databases()->Create(QStringLiteral("sklad"));
        m_job->SetDatabaseName(QStringLiteral("sklad"));
        m_before = QDir::currentPath();
        // Scripts save under relative names such as 'kept.scm'; with this as current folder the
        // files land in the temporary directory.
        QDir::setCurrent(m_data.path());
    }
    void TearDown() override
    {
        // The current folder must be left before m_data is destroyed, which removes the directory.
        QDir::setCurrent(m_before);
        QDir(m_folder).removeRecursively();
    }
    // Writes or overwrites a script beside the runner. The file is closed on return, so the next
    // enumeration reads it complete.
    void script(const QString &name, const QByteArray &code)
    {
        QFile f(m_folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(code);
    }
    // One "caption=id" string per item, in menu order, so a single comparison checks captions, ids
    // and sorting.
    QStringList captions(const TScriptMenu &menu)
    {
        QStringList out;
        for (const TScriptItem &i : menu.items)
            out << i.caption + u'=' + QString::fromUtf8(i.id);
        return out;
    }
    // The runner's message for the script, empty when it ran.
    QString run(const QByteArray &id)
    {
        try {
            RunWsf(id, *m_job, 0);
        } catch (const mrl::Error &e) {
            return e.message();
        }
        return {};
    }

    QString m_folder;
    QTemporaryDir m_data;
    QString m_before;
    std::shared_ptr<schema::IMakeDBReady> m_job;
};

// A caption comes from the comment on the script's first line, or else from the file name without
// its extension. b.js is written first yet listed second, so the order does not follow creation,
// and notes.txt is left out.
TEST_F(AdminScriptsTest, MenuHoldsTheRunnersScripts)
{
    // A folder without scripts gives an empty menu and no reason for hiding it; the missing runner
    // at the end gives an empty menu with a reason.
    EXPECT_EQ(EnumerateScripts().items.size(), 0);
    EXPECT_EQ(EnumerateScripts().hiddenBecause, QString());

    script(QStringLiteral("b.js"), "// Второй сценарий\nvar x = 1;\n");
    script(QStringLiteral("a.js"), "var y = 2;\n");
    script(QStringLiteral("notes.txt"), "не сценарий\n");
    EXPECT_EQ(captions(EnumerateScripts()), QStringList({"a=a.js", "Второй сценарий=b.js"}));

    // Items of another type stay out of the menu.
    ASSERT_TRUE(marel::testing::InstallBuiltFile(QStringLiteral(MIXED_RUNNER_LIBRARY), m_folder + QLatin1String(kScriptRunnerFile)));
    // a.js now shows as "Первый" and not "a": the captions come from the runner just installed,
    // which also means the library is loaded afresh for the call.
    EXPECT_EQ(captions(EnumerateScripts()), QStringList({"Первый=a.js", "Второй=b.js"}));

    QFile::remove(m_folder + QLatin1String(kScriptRunnerFile));
    const TScriptMenu none = EnumerateScripts();
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_TRUE(none.hiddenBecause.contains(QLatin1String(kScriptRunnerFile))) << none.hiddenBecause.toStdString();
}

// Group or other write access to the folder, to a script or to the runner itself hides the whole
// menu, and running a script by its id is refused as well.
TEST_F(AdminScriptsTest, MenuHiddenWhenOthersMayChangeTheScripts)
{
    script(QStringLiteral("a.js"), "var y = 2;\n");
    ASSERT_EQ(EnumerateScripts().items.size(), 1);
    struct Case {
        QString path;
        QFile::Permissions extra;
        const char *message;
    };
    const QFile::Permissions folderBase = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions fileBase = QFile::ReadOwner | QFile::WriteOwner;
    // The first case opens the folder, the second a script, the third the runner. The runner is
    // reported with the same word as a script.
    const Case cases[] = {
        {m_folder, QFile::WriteGroup | QFile::ExeGroup, "Папку сценариев "},
        {m_folder + QStringLiteral("a.js"), QFile::WriteOther, "Сценарий "},
        {m_folder + QLatin1String(kScriptRunnerFile), QFile::WriteGroup, "Сценарий "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The folder keeps its execute bit for the owner, without which the files in it could not
        // be reached.
        const QFile::Permissions base = c.path == m_folder ? folderBase : fileBase;
        QFile::setPermissions(c.path, base | c.extra);
        const TScriptMenu menu = EnumerateScripts();
        EXPECT_TRUE(menu.items.isEmpty());
        EXPECT_TRUE(menu.hiddenBecause.startsWith(QString::fromUtf8(c.message))) << menu.hiddenBecause.toStdString();
        // cleanPath drops the trailing separator of m_folder, the form in which the message gives
        // the path.
        EXPECT_TRUE(menu.hiddenBecause.contains(QDir::cleanPath(c.path))) << menu.hiddenBecause.toStdString();
        EXPECT_FALSE(run("a.js").isEmpty());
        // Put back before the next case, so that one path at a time is at fault.
        QFile::setPermissions(c.path, base);
    }
    // Back to one item: the refusal is worked out anew on each call and is not remembered.
    EXPECT_EQ(EnumerateScripts().items.size(), 1);
}

// Takes the example script all the way: listed, run, its file read back, and that file applied to
// the database.
TEST_F(AdminScriptsTest, ExampleScriptSavesASchemaFileTheSchemaCommandApplies)
{
    QFile example(marel::testing::BuildTreePath(QStringLiteral(EXAMPLE_SCRIPT)));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    script(QStringLiteral("make_schema.js"), example.readAll());
    const TScriptMenu menu = EnumerateScripts();
    ASSERT_EQ(menu.items.size(), 1);
    EXPECT_EQ(menu.items[0].caption, QStringLiteral("Схема таблицы заметок администратора в файл admin_notes.scm"));
    // The id is passed on just as the menu gave it, the way a click in the menu would use it.
    EXPECT_EQ(run(menu.items[0].id), QString());

    const QString file = QDir(m_data.path()).filePath(QStringLiteral("admin_notes.scm"));
    const auto root = schema::ReadScmFile(file);
    ASSERT_EQ(root->Tables().count(), 1);
    const schema::TTableInfo *t = root->Tables().at(0);
    EXPECT_EQ(t->StoredName(), QStringLiteral("ADM_NOTES"));
    EXPECT_EQ(t->Columns().count(), 4);
    // The quotes belong to the stored default, which is an SQL literal. The database name in it
    // matches the one set in SetUp.
    EXPECT_EQ(t->Columns().at(2)->DefValue(), QStringLiteral("'sklad'"));
    m_job->ApplySchemaFiles({file}, false);
    EXPECT_TRUE(m_job->GetServerDatabase().catalogue().tableExists(QStringLiteral("ADM_NOTES")));
}

// An error stops the script and reaches the caller as a message, but nothing done before it is
// rolled back: throws.js leaves both its table and its schema file.
TEST_F(AdminScriptsTest, ScriptFailuresKeepWhatWasDone)
{
    struct Case {
        const char *name;
        const char *code;
        const char *message; // part of the error shown
        const char *table;   // made before the failure, kept
    };
    // In twice.js the second table named 'X' is refused by the tree, so the message comes through
    // the script objects and not from the database.
    const Case cases[] = {
        {"syntax.js", "var = ;\n", "Ошибка 1002", nullptr},
        {"throws.js",
         "database.ExecuteImmediate('CREATE TABLE T_KEPT (ID INTEGER)');\n"
         "var db = factory.CreateDBInfo(); db.FileName = 'kept.scm'; db.SaveToFile();\n"
         "throw new Error('Сценарий прерван');\n",
         "Сценарий прерван", "T_KEPT"},
        {"badsql.js", "database.ExecuteImmediate('SELECT * FROM NO_SUCH_TABLE');\n", "NO_SUCH_TABLE", nullptr},
        {"twice.js", "var t1 = factory.CreateDBInfo(); var a = t1.AddTable(); a.TableName = 'X';\n"
                     "var b = t1.AddTable(); b.TableName = 'X';\n", "X", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        script(QString::fromLatin1(c.name), c.code);
        const QString message = run(c.name);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        // A null table means the case makes nothing that could be looked for.
        if (c.table) {
            EXPECT_TRUE(m_job->GetServerDatabase().catalogue().tableExists(QLatin1String(c.table)));
        }
    }
    // Written by throws.js before its throw.
    EXPECT_TRUE(QFile::exists(QDir(m_data.path()).filePath(QStringLiteral("kept.scm"))));
    // An id that leads out of the scripts folder gives an error message.
    EXPECT_FALSE(run("../x.js").isEmpty());
}

// The smallest concrete host object. The export test needs its reference count alone, so Announce
// accepts everything and keeps nothing.
class ReleaseProbe : public tvrx::TAddInHostInfoBase {
protected:
    MRL_HRESULT Announce(const QString &, const QUuid &, const QByteArray &) override { return MRL_S_OK; }
};

TEST(AdminScriptsExport, ReleaseControllerDropsOneReference)
{
    // Exported by the program, as the runner finds it.
    auto release = reinterpret_cast<void (*)(IMrlUnknown *)>(dlsym(RTLD_DEFAULT, "WSF_ReleaseContoller"));
    // Found by its exact exported spelling; a rename or a hidden symbol makes dlsym return null.
    ASSERT_NE(release, nullptr);
    IMrlAddInHostInfo *probe = new ReleaseProbe;
    // A new object starts at 1, so the first AddRef answers 2.
    EXPECT_EQ(probe->vtbl->AddRef(probe), 2u);
    release(reinterpret_cast<IMrlUnknown *>(probe));
    EXPECT_EQ(probe->vtbl->AddRef(probe), 2u); // it was 1
    EXPECT_EQ(probe->vtbl->Release(probe), 1u);
    release(reinterpret_cast<IMrlUnknown *>(probe)); // the last: freed
    // A null pointer has to be accepted and ignored.
    release(nullptr);
}

} // namespace
} // namespace admin::test
