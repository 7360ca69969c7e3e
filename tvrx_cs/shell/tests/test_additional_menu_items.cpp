// The additional menu on the main window: its items from a checked menu
// file, and a program started with the login name but never the password.

#include "tvrx_cs/shell/AdditionalMenuItems.h"

#include "client/ConfigType.h"
#include "platform/base/Errors.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace tvrx::test {
namespace {

// Login name and password are set to paths inside the temporary directory, so a program that
// creates its arguments as files shows which of the two it was given. Config() outlives the
// fixture, so SetUp saves the old values and TearDown puts them back.
class AdditionalMenuItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldLogin = Config().loginName;
        m_oldPassword = Config().loginPassword;
        Config().loginName = m_dir.path() + "/login-name";
        Config().loginPassword = m_dir.path() + "/the-password";
    }
    void TearDown() override
    {
        Config().loginName = m_oldLogin;
        Config().loginPassword = m_oldPassword;
    }
    QString menuFile(const QByteArray &text)
    {
        const QString path = m_dir.path() + "/menu.ini";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // Only the owner may read and write the file, whatever the umask left. The last test shows
        // that a menu file others can write gives no items at all.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    static bool waitFor(const QString &path)
    {
        // The started program runs beside the test, so events are processed in slices of up to 20
        // ms until the file appears or 5 seconds pass. The last exists() decides, so a file that
        // appears just at the deadline still counts.
        QDeadlineTimer deadline(5000);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return QFile::exists(path);
    }
    QTemporaryDir m_dir;
    QString m_oldLogin, m_oldPassword;
};

TEST_F(AdditionalMenuItemsTest, AProgramGetsItsArgumentsAndTheLoginNameOnly)
{
    const QString touch = QStandardPaths::findExecutable("touch");
    ASSERT_FALSE(touch.isEmpty());
    // The path with a space stands in quotes and must arrive as one argument; split, it would make
    // two files and "two words" would never appear. The second entry names a program that does not
    // exist, yet it becomes an item without a report: building the menu does not refuse it, only
    // starting it fails.
    const QString path = menuFile("[PBMENU]\r\nCaption[0]=Touch\r\nPath[0]=" + touch.toUtf8() + " \"" + m_dir.path().toUtf8()
                                  + "/two words\"\r\nCaption[1]=Missing\r\nPath[1]=/no/such/program\r\n");
    QMenu menu;
    QStringList reports;
    BuildAdditionalMenu(&menu, path, [&](const QString &m) { reports << m; });
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->objectName(), "PBMenu0");
    EXPECT_TRUE(reports.isEmpty());

    RunAdditionalProgram(touch + " \"" + m_dir.path() + "/two words\"#A1#D1#10", &menu); // waited for, not blocking
    EXPECT_TRUE(waitFor(m_dir.path() + "/two words"));
    EXPECT_TRUE(waitFor(m_dir.path() + "/login-name"));
    EXPECT_FALSE(QFile::exists(m_dir.path() + "/the-password"));

    try {
        RunAdditionalProgram("/no/such/program#A1#D1#00", &menu);
        // Reached only when nothing was thrown. The expected message names the program alone,
        // without the part from the first # on.
        ADD_FAILURE() << "started";
    } catch (const mrl::Error &e) {
        EXPECT_EQ(e.message(), "Программа /no/such/program не найдена (File was not found)");
    }
}

TEST_F(AdditionalMenuItemsTest, AMenuFileOthersCanChangeGivesNoItemsAndAMessage)
{
    const QString path = menuFile("[PBMENU]\r\nCaption[0]=A\r\nPath[0]=/bin/true\r\n");
    // Only the permissions change here. The text is a complete entry, so the empty menu and the
    // single message come from the write right of others.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther);
    QMenu menu;
    QStringList reports;
    BuildAdditionalMenu(&menu, path, [&](const QString &m) { reports << m; });
    EXPECT_TRUE(menu.actions().isEmpty());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains("могут изменять другие пользователи"));
}

} // namespace
} // namespace tvrx::test
