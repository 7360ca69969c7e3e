// The pending-change table, and the poll that fills it from the transport
// and asks the windows to refresh.

#include "NotifyTestSupport.h"

#include "platform/base/Errors.h"
#include "client/ConfigType.h"
#include "client/MailSlotThread.h"
#include "client/PendingChanges.h"
#include "tvrx_cs/shell/StartupModule.h"

#include <gtest/gtest.h>

namespace tvrx::test {
namespace {

// Follows a change from its arrival to the window that takes it. The table keeps one entry per
// kind, in which merged changes widen the date range, combine their flags and set a bit for their
// sub-kind; a take clears one such bit. The poll reads packed records from the slot, merges those
// meant for this session and then calls the refresh, no more often than its interval allows. Slot,
// clock and table are supplied by the fixture, so time moves only when a test changes it.
const double May1 = ToOleDate(QDate(2024, 5, 1));
const double May5 = ToOleDate(QDate(2024, 5, 5));

struct Merge {
    quint8 kind;
    qint16 subKind;
    quint32 flags;
    double low, high;
};

struct TakeCase {
    const char *name;
    QList<Merge> merges;
    qint16 takeSubKind; // of kind 19
    bool taken;
    double low, high; // what the take gives; untouched (-1) when not taken
    quint32 flags;    // untouched: 77
    TPendingChangeTable::Entry after; // entry 19 after the take
};

TEST(PendingChangeTableTest, MergesAndTakes)
{
    // In the second case the sub-kind bits are 0b11 and the flags 1 | 2 = 3. Taking sub-kind 0
    // leaves 0b10, and range and flags stay whole for whoever takes sub-kind 1. Once the last bit
    // is taken, as in the first case, pending and flags are cleared but the dates remain. Sub-kind
    // 33 lands on bit 1 because 33 modulo 32 is 1.
    const TakeCase cases[] = {
        {"range widens, flags ORed", {{19, 0, 1, May5, May5}, {19, 0, 4, May1, May1}}, 0, true, May1, May5, 5,
         {false, May1, May5, 0, 0}},
        {"another sub-kind keeps the entry", {{19, 0, 1, May5, May5}, {19, 1, 2, May1, May1}}, 0, true, May1, May5,
         3, {true, May1, May5, 0b10, 3}},
        {"sub-kind 33 is bit 1", {{19, 33, 8, May1, May1}}, 1, true, May1, May1, 8, {false, May1, May1, 0, 0}},
        {"a bit not set is not taken", {{19, 1, 2, May1, May5}}, 0, false, -1, -1, 77, {true, May1, May5, 0b10, 2}},
        {"nothing pending", {}, 0, false, -1, -1, 77, {false, 0, 0, 0, 0}},
        {"other kinds stay apart", {{18, 0, 1, May1, May1}}, 0, false, -1, -1, 77, {false, 0, 0, 0, 0}},
    };
    for (const TakeCase &c : cases) {
        TPendingChangeTable table;
        for (const Merge &m : c.merges)
            table.MergePendingChange(m.kind, m.subKind, m.flags, m.low, m.high);
        // These start values are ones no case merges, so a refused take that still wrote to its
        // outputs would show.
        double low = -1, high = -1;
        quint32 flags = 77;
        EXPECT_EQ(table.TakePendingChange(19, c.takeSubKind, low, high, flags), c.taken) << c.name;
        EXPECT_EQ(low, c.low) << c.name;
        EXPECT_EQ(high, c.high) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
        const TPendingChangeTable::Entry &e = table.entry(19);
        EXPECT_EQ(e.pending, c.after.pending) << c.name;
        EXPECT_EQ(e.lowDate, c.after.lowDate) << c.name;
        EXPECT_EQ(e.highDate, c.after.highDate) << c.name;
        EXPECT_EQ(e.subKinds, c.after.subKinds) << c.name;
        EXPECT_EQ(e.flags, c.after.flags) << c.name;
    }
}

TEST(PendingChangeTableTest, ClearsAndRefusesKindsOutOfRange)
{
    TPendingChangeTable table;
    EXPECT_FALSE(table.AnyChangePending());
    // 24 is the highest kind accepted; 25 below is already refused, on reading as well as on
    // merging.
    table.MergePendingChange(24, 3, 1, May1, May1);
    EXPECT_TRUE(table.AnyChangePending());
    EXPECT_TRUE(table.IsChangePending(24));
    table.ClearPendingChange(24);
    EXPECT_FALSE(table.AnyChangePending());
    double low, high;
    quint32 flags;
    EXPECT_FALSE(table.TakePendingChange(24, 3, low, high, flags)); // the mask went too

    EXPECT_THROW(table.MergePendingChange(25, 0, 0, 0, 0), mrl::InternalError);
    EXPECT_THROW(table.IsChangePending(25), mrl::InternalError);
}

TEST(PendingChangeTableTest, StartUpInstallsTheTableAndNotifyRecordsAndSends)
{
    StartupModule();
    QList<quint8> sentKinds;
    // The handler refers to locals of this test, so it has to be removed before they go out of
    // scope.
    SetBroadcastChangeHandler([&](quint8 kind, const QList<int> &ids, qint16, double low, double, quint32) {
        sentKinds << kind;
        EXPECT_EQ(ids, (QList<int>{3, 4}));
        EXPECT_EQ(low, May1);
    });
    // One call does both jobs: it hands the change to the broadcast handler and records it in this
    // program's own table, where the take below finds it.
    NotifyDataChanged(kChangeDocumentReports, {3, 4}, 0, May1, May1, 2);
    SetBroadcastChangeHandler({});
    EXPECT_EQ(sentKinds, QList<quint8>{19});
    EXPECT_TRUE(IsChangePending(19));
    double low, high;
    quint32 flags;
    EXPECT_TRUE(TakePendingChange(19, 0, low, high, flags));
    EXPECT_EQ(flags, 2u);
    FinalizeModule();
}

// The poll over a slot in memory, a clock of its own and a table of its own;
// this session chose warehouses 1 and 2.
class Poll : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedIds = Config().warehouseIds;
        Config().warehouseIds = {"1", "2"};
        auto impl = std::make_unique<TMemorySlotImpl>();
        // The slot takes over ownership; this plain pointer lets the tests reach the inbox and the
        // sent messages, and is valid as long as the slot lives.
        memory = impl.get();
        slot = std::make_unique<TMailSlot>(std::move(impl));
        poll = std::make_unique<TMailSlotThread>(*slot, [this] { refresh(); }, "me#1",
                                                 [this] { return now; }, &table);
    }
    void TearDown() override { Config().warehouseIds = savedIds; }

    void refresh()
    {
        ++refreshes;
        if (failNext) {
            // Thrown before anything is taken, so the entries are still pending for the next
            // attempt.
            failNext = false;
            throw mrl::Error(QStringLiteral("сбой окна"));
        }
        // Windows take sub-kind 0 of their kinds.
        double low, high;
        quint32 flags;
        for (quint8 kind = 0; kind < kChangeKindCount; ++kind)
            table.TakePendingChange(kind, 0, low, high, flags);
    }
    void receive(const TChangeRecord &record) { memory->inbox.enqueue(PackChangeRecord(record)); }

    QStringList savedIds;
    // Declared before the poll, which holds its address, and therefore destroyed after it.
    TPendingChangeTable table;
    TMemorySlotImpl *memory = nullptr;
    std::unique_ptr<TMailSlot> slot;
    std::unique_ptr<TMailSlotThread> poll;
    qint64 now = 1000000;
    int refreshes = 0;
    bool failNext = false;
};

TEST_F(Poll, MergesOnlyRecordsMeantForThisWorkstation)
{
    struct Case {
        const char *name;
        QByteArray message;
        bool merged;
    };
    QByteArray bad = PackChangeRecord(MakeRecord(10));
    // The kind is overwritten in the packed bytes, giving a message of the right length whose
    // kind, 30, is above the limit of 24.
    bad[111] = 30;
    // One matching warehouse is enough: {5, 2} meets the session's {1, 2} in 2. The list {0, 1}
    // counts as empty because of its leading 0, although 1 is a chosen warehouse. The sender is
    // compared whole, so "me#2" is a stranger to "me#1".
    const Case cases[] = {
        {"kind 10 whatever the warehouses", PackChangeRecord(MakeRecord(10, {99})), true},
        {"kind 19 of a chosen warehouse", PackChangeRecord(MakeRecord(19, {5, 2})), true},
        {"kind 19 of another warehouse", PackChangeRecord(MakeRecord(19, {7})), false},
        {"kind 13 without warehouses", PackChangeRecord(MakeRecord(13, {0, 1})), false},
        {"own record", PackChangeRecord(MakeRecord(10, {}, "me#1")), false},
        {"same user, another process", PackChangeRecord(MakeRecord(10, {}, "me#2")), true},
        {"kind out of range", bad, false},
        {"short", PackChangeRecord(MakeRecord(10)).left(100), false},
        {"long", PackChangeRecord(MakeRecord(10)) + "x", false},
    };
    for (const Case &c : cases) {
        // Without the reset, an entry merged by one case would make the next look merged too.
        table.Reset();
        EXPECT_EQ(poll->Accept(c.message), c.merged) << c.name;
        EXPECT_EQ(table.AnyChangePending(), c.merged) << c.name;
    }

    // The poll reads everything waiting, good and bad, and goes on.
    table.Reset();
    // The unreadable message comes first, to show that it does not keep the good one behind it
    // from being read.
    memory->inbox << "junk" << PackChangeRecord(MakeRecord(21, {1}, "x#1", 0, 4, May1, May5));
    poll->Poll();
    EXPECT_TRUE(memory->inbox.isEmpty());
    EXPECT_EQ(table.entry(21).flags, 0u); // taken by the refresh
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Poll, RefreshesAtMostOncePerIntervalAndOnlyAfterNewChanges)
{
    poll->SetInterval(15);
    EXPECT_EQ(poll->GetInterval(), 15);
    for (int i = 0; i < 5; ++i)
        receive(MakeRecord(19, {1}));
    poll->Poll();
    EXPECT_EQ(refreshes, 1); // a burst, one refresh

    receive(MakeRecord(18, {1}));
    // 14000 ms is short of the 15 s interval. The record is read and merged at once but its
    // refresh is held back; the next step brings the total to 15001 ms, and it runs without a
    // further record.
    now += 14000;
    poll->Poll();
    EXPECT_EQ(refreshes, 1); // within the interval: waits
    now += 1001;
    poll->Poll();
    EXPECT_EQ(refreshes, 2);

    // Sub-kind 1 of kind 13 is taken by no window: the entry stays pending
    // but asks for no further refreshes.
    receive(MakeRecord(13, {2}, "x#1", 1));
    now += 16000;
    poll->Poll();
    EXPECT_EQ(refreshes, 3);
    EXPECT_TRUE(table.IsChangePending(13));
    // The interval passes each time and kind 13 is still pending, yet nothing new has arrived. A
    // poll that went by pending entries alone would refresh on every round.
    for (int i = 0; i < 3; ++i) {
        now += 16000;
        poll->Poll();
    }
    EXPECT_EQ(refreshes, 3);
}

TEST_F(Poll, AFailedRefreshIsTriedAgainNextInterval)
{
    receive(MakeRecord(19, {1}));
    failNext = true;
    EXPECT_THROW(poll->Poll(), mrl::Error);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(table.IsChangePending(19));
    // The failed attempt counts as the start of a new interval; otherwise a window that keeps
    // failing would be called on every poll. The retry at 1001 ms needs no new record.
    poll->Poll();
    EXPECT_EQ(refreshes, 1); // not before the interval is over
    now += 1001;
    poll->Poll();
    EXPECT_EQ(refreshes, 2);
    EXPECT_FALSE(table.AnyChangePending());
}

TEST_F(Poll, ReadsNothingWhileTheSlotIsOff)
{
    memory->active = false;
    receive(MakeRecord(10));
    poll->Poll();
    EXPECT_EQ(memory->inbox.size(), 1);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Poll, BroadcastsOnlyThroughAnActiveSlot)
{
    BroadcastChange(*slot, 19, {1, 70000}, 1, May1, May5, 6, "me#1");
    ASSERT_EQ(memory->sent.size(), 1);
    const auto record = UnpackChangeRecord(memory->sent[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sender, "me#1");
    // Warehouse ids travel as 16 bits, so 70000 arrives as 70000 - 65536 = 4464.
    EXPECT_EQ(record->warehouseIds(), (QList<int>{1, 70000 & 0xffff}));
    EXPECT_EQ(record->subKind, 1);
    EXPECT_EQ(record->flags, 6u);
    EXPECT_EQ(record->highDate, May5);

    memory->active = false;
    // With the slot off the change is dropped without an error. The kind is still checked: 25
    // throws below although nothing could be sent.
    BroadcastChange(*slot, 19, {1}, 0, 0, 0, 0, "me#1");
    EXPECT_EQ(memory->sent.size(), 1);
    EXPECT_THROW(BroadcastChange(*slot, 25, {1}, 0, 0, 0, 0), mrl::InternalError);
}

} // namespace
} // namespace tvrx::test
