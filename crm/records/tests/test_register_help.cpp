// The registers' "Помощь" opens each window's own help topic, as does F1;
// "Выход" follows it on the tool bar.

#include "crm/records/ContactWindows.h"
#include "crm/records/ContractWindows.h"

#include "clientui/HelpTopics.h"
#include "crm/shell/tests/CrmWindowTest.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace crm {
namespace {

class RegisterHelpTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        addCrmUsers();
        openSession("CRM_help");
        catchMessages();
        qputenv("MAREL_PROGRAM_DIR", dir.path().toUtf8());
        tvrx::SetHelpFile(QStringLiteral("crm.hlp"));
        QDir(dir.path()).mkpath(QStringLiteral("help/crm"));
        for (int context : {6010, 6020, 6030, 6040, 6050}) {
            QFile page(dir.filePath(QStringLiteral("help/crm/%1.html").arg(context)));
            ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        }
        m_previousOpener = tvrx::SetHelpOpener([this](const QUrl &url) {
            opened << QFileInfo(url.toLocalFile()).fileName();
            return true;
        });
    }
    void TearDown() override
    {
        tvrx::SetHelpOpener(m_previousOpener);
        qunsetenv("MAREL_PROGRAM_DIR");
        CrmWindowTest::TearDown();
    }
    QStringList opened;

private:
    tvrx::THelpOpener m_previousOpener;
};

TEST_P(RegisterHelpTest, EachRegisterOpensItsOwnTopic)
{
    const struct {
        const char *name;
        std::function<QWidget *()> make;
        const char *topic;
    } cases[] = {
        {"persons", [&] { return new TfContactPeople(*session); }, "6010.html"},
        {"history", [&] { return new TfContactRegister(*session, true); }, "6020.html"},
        {"contacts", [&] { return new TfContactRegister(*session, false); }, "6030.html"},
        {"contracts", [&] { return new TfDogovors(*session); }, "6040.html"},
        {"stages", [&] { return new TfStage(*session); }, "6050.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        const QList<QAction *> tools = w->findChild<QToolBar *>()->actions();
        ASSERT_GE(tools.size(), 2);
        EXPECT_EQ(tools[tools.size() - 2]->text(), "Помощь");
        EXPECT_EQ(tools.last()->text(), "Выход");
        opened.clear();
        tools[tools.size() - 2]->trigger();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        EXPECT_EQ(opened, QStringList({c.topic, c.topic}));
        EXPECT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
    }
}

MAREL_DB_ENGINES(RegisterHelpTest);

} // namespace
} // namespace crm
