// The program's whole run in a process of its own (the probe: tvrx_cs's run
// with a scripted user), on a company database of either engine: a login
// and the exit end with code 0, and the settings are checked before the
// password is asked.

#include "platform/base/IniFile.h"
#include "platform/db/Db.h"
#include "platform/db/testing/TestDatabases.h"
#include "testing/CompanyDb.h"
#include "testing/BuildTree.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

class ProgramRunTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installLogins();
        if (isPostgres()) {
            m_login = addLogin(QStringLiteral("probe"), m_password);
        } else {
            m_login = params().user;
            m_password = ownerPassword();
        }
        db().exec("INSERT INTO SCLAD_R (NAME_SCLAD) VALUES (:n)", {{"n", QStringLiteral("Основной")}});
        m_root = qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/run-" + mrl::dbtest::uniqueSuffix();
        for (const char *sub : {"windows", "client", "reports", "work", "runtime", "appdata", "temp"})
            ASSERT_TRUE(QDir().mkpath(m_root + u'/' + QLatin1String(sub)));
    }
    void TearDown() override
    {
        if (!m_root.isEmpty())
            QDir(m_root).removeRecursively();
        CompanyDbTest::TearDown();
    }

    QString serverName() const
    {
        const mrl::db::ConnectionParams &p = params();
        return isPostgres() ? p.host + u':' + QString::number(p.port) : QStringLiteral("sqlite:") + p.path;
    }

    // marel.ini of the run: [SERVER] of the test's database, then Client as given.
    void writeMarelIni(const QStringList &client)
    {
        mrl::IniFile ini(m_root + QStringLiteral("/windows/marel.ini"));
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("SERVER NAME"), serverName());
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("DATABASE MAIN"), isPostgres() ? params().database : QStringLiteral("demo"));
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("USER NAME"), m_login);
        for (const QString &pair : client)
            ini.writeString(QStringLiteral("CLIENT"), pair.section(u'=', 0, 0), pair.section(u'=', 1));
    }

    // Runs the probe to its end; false when it did not end in time.
    bool run()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MAREL_PROBE_PASSWORD"), m_password);
        for (const char *dir : {"WINDOWS", "RUNTIME", "APPDATA", "TEMP"})
            env.insert(QStringLiteral("MAREL_%1_DIR").arg(QLatin1String(dir)), m_root + u'/' + QString::fromLatin1(dir).toLower());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m_root + QStringLiteral("/work"));
        m_process.start(marel::testing::BuildTreePath(QStringLiteral(TVRX_EXIT_PROBE)), {});
        const bool ended = m_process.waitForFinished(120000);
        if (!ended) {
            m_process.kill();
            m_process.waitForFinished();
        }
        m_output = QString::fromUtf8(m_process.readAllStandardError());
        return ended;
    }

    QString m_login;
    QString m_password = QStringLiteral("Пароль-проверки-1");
    QString m_root;
    QProcess m_process;
    QString m_output;
};

TEST_P(ProgramRunTest, LoginAndExitEndWithCodeZero)
{
    writeMarelIni({"MARELDIR=" + m_root + "/client", "REPORTDIR=" + m_root + "/reports"});
    ASSERT_TRUE(run()) << m_output.toStdString();
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << m_output.toStdString();
    EXPECT_EQ(m_process.exitCode(), 0) << m_output.toStdString();
    EXPECT_TRUE(m_output.contains("PROBE SESSION")) << m_output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_root + "/client/marelpdx.db"));
}

// Settings that cannot make a session stop the start before the password is
// asked, with an error code, and no file is made in a folder nobody chose.
TEST_P(ProgramRunTest, BrokenSettingsStopTheStartBeforeThePassword)
{
    const QString clientText = QStringLiteral("Одна из папок указанных в секции [CLIENT]");
    const struct {
        const char *what;
        QStringList server; // [SERVER] keys written over the test's
        QStringList client;
        QString message;
    } cases[] = {
        {"no client folder", {}, {"REPORTDIR=" + m_root + "/reports"}, clientText},
        {"empty client folder", {}, {"MARELDIR=", "REPORTDIR=" + m_root + "/reports"}, clientText},
        {"missing client folder", {}, {"MARELDIR=" + m_root + "/nowhere", "REPORTDIR=" + m_root + "/reports"}, clientText},
        {"no server", {"SERVER NAME="}, {"MARELDIR=" + m_root + "/client", "REPORTDIR=" + m_root + "/reports"},
         QStringLiteral("Имя сервера не задано")},
        {"no database", {"DATABASE MAIN="}, {"MARELDIR=" + m_root + "/client", "REPORTDIR=" + m_root + "/reports"},
         QStringLiteral("Имя базы не задано")},
    };
    for (const auto &c : cases) {
        QFile::remove(m_root + "/windows/marel.ini");
        writeMarelIni(c.client);
        mrl::IniFile ini(m_root + QStringLiteral("/windows/marel.ini"));
        for (const QString &pair : c.server)
            ini.writeString(QStringLiteral("SERVER"), pair.section(u'=', 0, 0), pair.section(u'=', 1));
        ASSERT_TRUE(run()) << c.what << m_output.toStdString();
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit) << c.what << m_output.toStdString();
        // A start that is refused is no success for whoever started it.
        EXPECT_NE(m_process.exitCode(), 0) << c.what << m_output.toStdString();
        EXPECT_TRUE(m_output.contains(c.message)) << c.what << m_output.toStdString();
        EXPECT_FALSE(m_output.contains("PROBE LOGIN")) << c.what << m_output.toStdString();
        EXPECT_EQ(QDir(m_root + "/work").entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList()) << c.what;
    }
}

MAREL_DB_ENGINES(ProgramRunTest);

} // namespace
} // namespace tvrx::test
