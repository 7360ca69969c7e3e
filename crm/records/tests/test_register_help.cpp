// The registers' "Помощь" opens each window's own help topic, as does F1;
// "Выход" follows it on the tool bar.

#include "crm/records/ContactWindows.h"
#include "crm/records/ContractWindows.h"

#include "crm/shell/tests/CrmWindowTest.h"
#include "testing/HelpPages.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace crm {
namespace {

// Runs every register window through the same check on each engine: the help action next to last
// on the tool bar is triggered, then F1 is pressed, and the topics collected in m_help are
// compared with the window's own number. The session must be open before a test body runs, because
// each window is built from it.
class RegisterHelpTest : public testing::CrmWindowTest {
protected:
    void SetUp() override
    {
        CrmWindowTest::SetUp();
        addCrmUsers();
        openSession("CRM_help");
        catchMessages();
        m_help = std::make_unique<marel::testing::THelpPages>(QStringLiteral("crm.hlp"), QStringLiteral("crm"),
                                                             std::initializer_list<int>{6010, 6020, 6030, 6040, 6050});
        ASSERT_TRUE(m_help->written);
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of the order in SetUp.
        m_help.reset();
        CrmWindowTest::TearDown();
    }
    std::unique_ptr<marel::testing::THelpPages> m_help;
};

TEST_P(RegisterHelpTest, EachRegisterOpensItsOwnTopic)
{
    const struct {
        const char *name;
        std::function<QWidget *()> make;
        const char *topic;
    } cases[] = {
        {"persons", [&] { return new TfContactPeople(*session); }, "6010"},
        {"history", [&] { return new TfContactRegister(*session, true); }, "6020"},
        {"contacts", [&] { return new TfContactRegister(*session, false); }, "6030"},
        {"contracts", [&] { return new TfDogovors(*session); }, "6040"},
        {"stages", [&] { return new TfStage(*session); }, "6050"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        const QList<QAction *> tools = w->findChild<QToolBar *>()->actions();
        // Stops the test before the index size() - 2 could go negative on a shorter tool bar.
        ASSERT_GE(tools.size(), 2);
        EXPECT_EQ(tools[tools.size() - 2]->text(), "Помощь");
        EXPECT_EQ(tools.last()->text(), "Выход");
        // The list is shared by all the cases, so without clearing it the previous window's two
        // topics would still be in it.
        m_help->opened.clear();
        tools[tools.size() - 2]->trigger();
        w->show();
        // Qt delivers shortcuts to the active window, so F1 has to wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F1);
        // One entry comes from the action and one from the key, so "persons" must give 6010 twice.
        EXPECT_EQ(m_help->opened, QStringList({c.topic, c.topic}));
        EXPECT_TRUE(told.isEmpty()) << told.join(" / ").toStdString();
    }
}

MAREL_DB_ENGINES(RegisterHelpTest);

} // namespace
} // namespace crm
