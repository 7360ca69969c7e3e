#pragma once
// Shared by the tests of the menu set-up and of the settings dialog: the
// shell fixture (a session of its own for every test) with a client folder
// of its own and a main window.

#include "ShellTestSupport.h"

#include "platform/base/IniFile.h"
#include "platform/db/testing/TestDatabases.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "client/ProgramSettings.h"
#include "client/SaveConfig.h"
#include "client/MailSlot.h"
#include "client/MailSlotThread.h"
#include "tvrx_cs/shell/MenuSetup.h"
#include "tvrx_cs/shell/SetupParam.h"

namespace tvrx::test {

class SettingsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const QString folder =
            qEnvironmentVariable("MAREL_TEST_SANDBOX") + "/client-" + mrl::dbtest::uniqueSuffix();
        ASSERT_TRUE(QDir().mkpath(folder));
        m_folder = folder;
        removeAtEnd(mrl::IniFile(QStringLiteral("marel.ini")).fileName());
        // The window reads the client settings of marel.ini; the test's
        // folder comes after.
        form = std::make_unique<TForm512>();
        Config().clientFolder = folder;
        Config().allWarehouses = true;
    }

    void TearDown() override
    {
        form.reset();
        SetMessageResponder({});
        SetInputResponder({});
        SetModalRunner({});
        SetCommandGuard(false);
        GridPrintMethod = 0;
        if (!m_folder.isEmpty())
            QDir(m_folder).removeRecursively();
        m_folder.clear();
        ShellTest::TearDown();
    }

    // Key of Section in variraze.ini (Dest 1) or allsclad.ini (Dest 0).
    static void put(const QString &section, const QString &key, const QString &value, quint8 dest = DestWorkstation)
    {
        TSaveConfig::Create(dest, section).WriteString(key, value);
    }
    // The text of Key; "<none>" when absent.
    static QString raw(const QString &section, const QString &key, quint8 dest = DestWorkstation)
    {
        const QString file = dest == DestWorkstation ? WorkstationIniFileName : SharedIniFileName;
        return mrl::IniFile(Config().clientFolder + file).readString(section, key, QStringLiteral("<none>"));
    }
    static QString marelIni(const QString &section, const QString &key)
    {
        return mrl::IniFile(QStringLiteral("marel.ini")).readString(section, key, QStringLiteral("<none>"));
    }

    QAction *item(const char *name) const
    {
        QAction *found = form->menuItem(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool checked(const char *name) const { return item(name) && item(name)->isChecked(); }

    std::unique_ptr<TForm512> form;

private:
    QString m_folder;
};

} // namespace tvrx::test
