// The demo company maker run as a process: schema files that cannot be
// read stop it with a message before anything is made, a failure while the
// database is built leaves nothing behind, and the next run then works.

#include "Schema/SchemaCreate.h"
#include "testing/BuildTree.h"
#include "testing/CompanyDb.h"

#include <QFileInfo>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DemoCompanyTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir root(m_dir.path());
        ASSERT_TRUE(root.mkdir(QStringLiteral("schema")) && root.mkdir(QStringLiteral("out")));
        // The company's files, gathered flat as an installed program has them.
        const QStringList files = schema::CompanySchemaFiles(marel::testing::CompanySchemaDir());
        ASSERT_FALSE(files.isEmpty());
        for (const QString &f : files)
            ASSERT_TRUE(QFile::copy(f, schemaFile(QFileInfo(f).fileName())));
    }

    QString schemaFile(const QString &name) const { return m_dir.filePath(QStringLiteral("schema/") + name); }
    QString target() const { return m_dir.filePath(QStringLiteral("out/demo.db")); }
    QStringList leftInOut() const
    {
        return QDir(m_dir.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    // Exit code and standard error of one run.
    std::pair<int, QString> run() const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MAREL_SCHEMA_DIR"), m_dir.filePath(QStringLiteral("schema")));
        p.setProcessEnvironment(env);
        p.start(marel::testing::BuildTreePath(QStringLiteral(MAREL_DEMO_COMPANY)), {target()});
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QStringLiteral("(did not finish)")};
        }
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        return {code, QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir m_dir;
};

QByteArray nestedSchema()
{
    QByteArray bytes = "object TDataBaseInfo\r\n";
    for (int level = 0; level < 100000; ++level)
        bytes += "  Tables = < item\r\n";
    return bytes;
}

const char kBadTableName[] =
    "object TDataBaseInfo\r\n"
    "  Tables = <\r\n"
    "    item\r\n"
    "      DisplayName = 'BAD NAME'\r\n"
    "      Columns = <>\r\n"
    "      SKeys = <>\r\n"
    "      FKeys = <>\r\n"
    "      Hide = False\r\n"
    "      MaxColNum = 0\r\n"
    "    end>\r\n"
    "  Procedures = <>\r\n"
    "  Triggers = <>\r\n"
    "  Commands = <>\r\n"
    "  MaxOUType = 0\r\n"
    "end\r\n";

TEST_F(DemoCompanyTool, AFailedRunLeavesNoFileAndTheNextRunMakesTheDatabase)
{
    struct Case { const char *what; std::function<void()> spoil; QString message; };
    const QString endless = schemaFile(QStringLiteral("zz_endless.scm"));
    const QString added = schemaFile(QStringLiteral("zz_added.scm"));
    const auto write = [&](const QByteArray &bytes) {
        QFile f(added);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const Case cases[] = {
        {"a link to an endless device", [&] { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless)); },
         QStringLiteral("zz_endless.scm»: это не обычный файл")},
        {"collections nested without end", [&] { QFile::remove(endless); write(nestedSchema()); },
         QStringLiteral("коллекции вложены глубже 32 уровней")},
        {"a table the engine refuses, found once the file is made", [&] { write(kBadTableName); },
         QStringLiteral("Недопустимое имя таблицы «BAD NAME»")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const auto [code, errors] = run();
        EXPECT_EQ(code, 1) << errors.toStdString();
        EXPECT_TRUE(errors.contains(c.message)) << errors.toStdString();
        EXPECT_EQ(leftInOut(), QStringList());
    }

    QFile::remove(added);
    const auto [code, errors] = run();
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(leftInOut(), QStringList{QStringLiteral("demo.db")});
    // An existing file is left as it is.
    EXPECT_EQ(run().first, 1);
}

} // namespace
