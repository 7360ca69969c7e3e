#pragma once
// Shared by the shell's tests: a recording fake of the start-up steps and a
// fixture that installs it, keeps the run's global state clean and removes
// exactly the files its tests made.

#include "platform/base/CommandLine.h"
#include "platform/base/Errors.h"
#include "platform/base/IniFile.h"
#include "client/ConfigType.h"
#include "client/AddInTypes.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/core/model/ProgramFlags.h"
#include "tvrx_cs/core/model/TvrxSession.h"
#include "tvrx_cs/shell/StartupSteps.h"
#include "testing/QStringPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

// Readable failure messages for Qt's strings.
namespace tvrx::test {

// Records every step it is asked to run, in order; answers the start-up's
// questions from its tables; raises in the step named in throwIn.
class TRecordingSteps : public IStartupSteps {
public:
    QStringList calls;
    QStringList messages; // ShowMessage
    QStringList errors;   // ShowError

    bool openSessionResult = true;
    QString throwIn; // the step that raises
    std::function<void()> raise = [] { throw mrl::Error(QStringLiteral("сбой шага")); };
    std::function<void(TForm512 &)> onOpenSession;
    std::function<void(TForm512 &)> onLoadSettingsAndMenus;

    QSet<QString> tables; // upper case
    QSet<QString> deniedFunctions;
    QHash<QString, bool> dbBools;         // "SECTION/KEY"
    QHash<QString, bool> workstationBools; // "SECTION/KEY"
    QHash<QString, QString> workstationStrings;
    QHash<QString, int> addInCounts; // by type name
    bool appExceptionHandles = false;
    bool administrator = false;

    void InitServices(TForm512 &) override { step(QStringLiteral("InitServices")); }
    bool OpenSession(TForm512 &form) override
    {
        step(QStringLiteral("OpenSession"));
        if (onOpenSession)
            onOpenSession(form);
        return openSessionResult;
    }
    void ChooseDeskKassa(TForm512 &) override { step(QStringLiteral("ChooseDeskKassa")); }
    void ApplyDatabaseSettings(TForm512 &) override { step(QStringLiteral("ApplyDatabaseSettings")); }
    void LoadSettingsAndMenus(TForm512 &form) override
    {
        step(QStringLiteral("LoadSettingsAndMenus"));
        if (onLoadSettingsAndMenus)
            onLoadSettingsAndMenus(form);
    }
    void ApplyInfoSourceLock(TForm512 &) override { step(QStringLiteral("ApplyInfoSourceLock")); }
    void ShowSpeedPanelAtStart(TForm512 &) override { step(QStringLiteral("ShowSpeedPanelAtStart")); }
    void UpdateFilterCaption(TForm512 &) override { step(QStringLiteral("UpdateFilterCaption")); }
    void RestoreDesktop(TForm512 &) override { step(QStringLiteral("RestoreDesktop")); }
    void InstallReportPreview(TForm512 &) override { step(QStringLiteral("InstallReportPreview")); }
    void BuildAdditionalMenu(TForm512 &, QMenu *menu) override
    {
        step(QStringLiteral("BuildAdditionalMenu:") + (menu ? menu->objectName() : QString()));
    }
    void FillAddInMenu(TForm512 &, QMenu *menu, const QUuid &type) override
    {
        step(QStringLiteral("FillAddInMenu:%1:%2").arg(menu ? menu->objectName() : QString(), GetAddInTypeName(type)));
    }
    int AddInCount(const QUuid &type) override { return addInCounts.value(GetAddInTypeName(type)); }
    void ApplyMenuRights(TForm512 &, QMenuBar *, const QStringList &) override
    {
        step(QStringLiteral("ApplyMenuRights"));
    }
    void RebuildMyReportsMenu(TForm512 &) override { step(QStringLiteral("RebuildMyReportsMenu")); }
    void AppIdle(TForm512 &) override { step(QStringLiteral("AppIdle")); }
    bool AppException(TForm512 &, const std::exception_ptr &) override
    {
        calls << QStringLiteral("AppException");
        return appExceptionHandles;
    }

    bool TableExists(const QString &table) override { return tables.contains(table.toUpper()); }
    bool IsFunctionAllowed(const QString &function) override { return !deniedFunctions.contains(function); }
    bool IsAdministrator() override { return administrator; }
    bool ReadDbConfigBool(const QString &section, const QString &key, bool defaultValue) override
    {
        return dbBools.value(section + u'/' + key, defaultValue);
    }
    bool ReadWorkstationBool(const QString &section, const QString &key, bool defaultValue) override
    {
        return workstationBools.value(section + u'/' + key, defaultValue);
    }
    QString ReadWorkstationString(const QString &section, const QString &key, const QString &defaultValue) override
    {
        return workstationStrings.value(section + u'/' + key, defaultValue);
    }

    void ShowMessage(const QString &text) override { messages << text; }
    void ShowError(const QString &text) override { errors << text; }

private:
    void step(const QString &name)
    {
        calls << name;
        if (name == throwIn)
            raise();
    }
};

// Gives every test a session of its own and a fresh TRecordingSteps, and
// puts back what the tests change beyond the session: the command line, the
// version and the files made through the helpers below.
class ShellTest : public ::testing::Test {
protected:
    static constexpr const char *kVersion = "7.1.2-test";

    void SetUp() override
    {
        mrl::CommandLine::set({});
        m_session = std::make_unique<TTvrxSession>();
        m_sessionScope = std::make_unique<TTvrxSessionScope>(*m_session);
        auto steps = std::make_unique<TRecordingSteps>();
        m_steps = steps.get();
        SetStartupSteps(std::move(steps));
        m_oldVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
        QApplication::setQuitOnLastWindowClosed(false);
        RegisterProgramAddInTypes(); // the fake names add-in types by their names
    }

    void TearDown() override
    {
        for (const QString &file : m_files)
            QFile::remove(file);
        for (const QString &folder : m_folders)
            QDir().rmdir(folder); // only ever an empty folder this test made
        m_files.clear();
        m_folders.clear();
        SetStartupSteps(nullptr);
        mrl::CommandLine::set({});
        QCoreApplication::setApplicationVersion(m_oldVersion);
        m_sessionScope.reset();
        m_session.reset();
    }

    // Starts over inside one test, for the rows of a table of cases.
    void freshRun()
    {
        TearDown();
        SetUp();
    }

    TRecordingSteps &steps() { return *m_steps; }

    // Writes Key of Section into marel.ini of the sandbox's Windows folder.
    void writeMarelIni(const QString &section, const QString &key, const QString &value)
    {
        mrl::IniFile ini(QStringLiteral("marel.ini"));
        ini.writeString(section, key, value);
        removeAtEnd(ini.fileName());
    }

    // Makes the (empty) folder Path, removed again after the test.
    void makeFolder(const QString &path)
    {
        ASSERT_FALSE(path.isEmpty());
        ASSERT_TRUE(QDir::isAbsolutePath(path));
        ASSERT_TRUE(QDir().mkpath(path));
        m_folders << path;
    }

    void removeAtEnd(const QString &file)
    {
        if (!file.isEmpty() && QDir::isAbsolutePath(file) && !m_files.contains(file))
            m_files << file;
    }

    // A window shown (offscreen) whose start-up has run.
    std::unique_ptr<TForm512> startedForm()
    {
        auto form = std::make_unique<TForm512>();
        form->show();
        form->StartSession();
        return form;
    }

    static bool visible(const TForm512 &form, const char *name)
    {
        const QAction *item = form.menuItem(QString::fromLatin1(name));
        return item && item->isVisible();
    }

private:
    std::unique_ptr<TTvrxSession> m_session;
    std::unique_ptr<TTvrxSessionScope> m_sessionScope;
    TRecordingSteps *m_steps = nullptr;
    QString m_oldVersion;
    QStringList m_files;
    QStringList m_folders;
};

} // namespace tvrx::test
