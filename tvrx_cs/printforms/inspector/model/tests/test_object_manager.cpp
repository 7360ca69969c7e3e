// The designer's notifications: a burst costs one refresh at the next idle
// moment, and a list reload wins over a reselection.

#include "tvrx_cs/printforms/inspector/model/ObjectManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

namespace tvrx {
namespace {

struct ObjectManagerTest : ::testing::Test {
    QObject doc, other;
    TObjectManager manager;
    std::unique_ptr<QSignalSpy> reloads, reselects;
    void SetUp() override
    {
        manager.SetDocument(&doc);
        // The spies are made after SetDocument, which emits reloadElements at once; attached
        // earlier, they would start each test with a count of one.
        reloads = std::make_unique<QSignalSpy>(&manager, &TObjectManager::reloadElements);
        reselects = std::make_unique<QSignalSpy>(&manager, &TObjectManager::reselect);
    }
    // The manager's zero-interval timer fires only while events are processed, so a test decides
    // when the refresh happens.
    void idle() { QCoreApplication::processEvents(); }
};

TEST_F(ObjectManagerTest, ABurstOfNotificationsGivesOneRefresh)
{
    // A hundred calls set the same two bits, and the timer is started only by the first.
    for (int i = 0; i < 50; ++i) {
        manager.NotifyChange(&doc, TObjectManager::ElementChanged);
        manager.NotifyChange(&doc, TObjectManager::SelectionChanged);
    }
    EXPECT_FALSE(manager.IsSettled());
    EXPECT_EQ(reselects->count(), 0); // nothing before the idle moment
    idle();
    EXPECT_EQ(reselects->count(), 1);
    EXPECT_EQ(reloads->count(), 0);
    EXPECT_TRUE(manager.IsSettled());
    // The timer is single-shot and the bits are cleared, so a second idle moment brings no further
    // signal.
    idle();
    EXPECT_EQ(reselects->count(), 1);
}

TEST_F(ObjectManagerTest, AListReloadWinsOverAReselection)
{
    // The selection change comes first on purpose: the reload must win by its bit, not by arriving
    // earlier.
    manager.NotifyChange(&doc, TObjectManager::SelectionChanged);
    manager.NotifyChange(&doc, TObjectManager::ElementsChanged);
    manager.NotifyChange(&doc, TObjectManager::ElementChanged);
    idle();
    EXPECT_EQ(reloads->count(), 1);
    EXPECT_EQ(reselects->count(), 0);
}

TEST_F(ObjectManagerTest, AnotherDocumentOrAnUnknownReasonIsIgnored)
{
    manager.NotifyChange(&other, TObjectManager::ElementsChanged);
    // 8 and -1 lie just outside the accepted range of 0 to 7.
    manager.NotifyChange(&doc, 8);
    manager.NotifyChange(&doc, -1);
    EXPECT_TRUE(manager.IsSettled());
    idle();
    EXPECT_EQ(reloads->count() + reselects->count(), 0);

    // a move alone leaves the manager settled: edits still apply
    manager.NotifyChange(&doc, TObjectManager::ElementChanged);
    EXPECT_TRUE(manager.IsSettled());
    EXPECT_TRUE(manager.isPending(TObjectManager::ElementChanged));
}

} // namespace
} // namespace tvrx
