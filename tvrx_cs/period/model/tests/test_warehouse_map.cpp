// The warehouse correspondence: entries move between the receiving and the
// available lists (several in reverse order), runs move up and down, and
// the selection that follows each move.

#include "tvrx_cs/period/model/WarehouseMap.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace tvrx {
namespace {

// Checks TWarehouseMapState through plain lists and indexes, with no window. The helpers build
// entries from ids and reduce lists back to ids, so the list expectations compare ids and their
// order. The state is built from three lists: one whose size the receivers have to match, the
// available entries, and the receivers. Moves edit the last two and return the index or indexes to
// select next.
QList<TWarehouseEntry> warehouseMapEntries(std::initializer_list<int> ids)
{
    QList<TWarehouseEntry> list;
    for (int id : ids)
        list << TWarehouseEntry{id, QStringLiteral("Склад %1").arg(id)};
    return list;
}

QList<int> warehouseMapIds(const QList<TWarehouseEntry> &list)
{
    QList<int> ids;
    for (const TWarehouseEntry &e : list)
        ids << e.id;
    return ids;
}

TEST(WarehouseMap, SelectedEntriesMoveFromTheBottomUpAndTheSelectionStaysInPlace)
{
    struct Case {
        const char *what;
        QList<int> selected;
        QList<int> receivers;
        QList<int> available;
        // Index to select in the available list after the move, -1 when that list is left empty.
        int select;
    };
    // Take works from the highest index down: for {1, 3} entry 4 goes first and 2 follows, giving
    // {9, 4, 2}. The new selection is the first selected index, limited to the last remaining row:
    // taking index 3 leaves three rows, so 2 is chosen.
    const Case cases[] = {
        {"one", {1}, {9, 2}, {1, 3, 4}, 1},
        {"two arrive reversed", {1, 3}, {9, 4, 2}, {1, 3}, 1},
        {"the last, so the new last is chosen", {3}, {9, 4}, {1, 2, 3}, 2},
        {"none: the first is chosen", {}, {9}, {1, 2, 3, 4}, 0},
        {"all of them", {0, 1, 2, 3}, {9, 4, 3, 2, 1}, {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWarehouseMapState s(warehouseMapEntries({5, 6}), warehouseMapEntries({1, 2, 3, 4}), warehouseMapEntries({9}));
        EXPECT_EQ(s.Take(c.selected), c.select);
        EXPECT_EQ(warehouseMapIds(s.Receivers()), c.receivers);
        EXPECT_EQ(warehouseMapIds(s.Available()), c.available);
    }
    TWarehouseMapState s(warehouseMapEntries({5}), warehouseMapEntries({1, 2}), warehouseMapEntries({9, 8}));
    EXPECT_EQ(s.GiveBack({0}), 0);
    EXPECT_EQ(warehouseMapIds(s.Available()), (QList<int>{1, 2, 9}));
    // Moving everything keeps the list order, 1, 2, 9 after 8, whereas Take with every index
    // selected reverses it.
    s.TakeAll();
    EXPECT_EQ(warehouseMapIds(s.Receivers()), (QList<int>{8, 1, 2, 9}));
    EXPECT_TRUE(s.Available().isEmpty());
    s.GiveAllBack();
    EXPECT_EQ(warehouseMapIds(s.Available()), (QList<int>{8, 1, 2, 9}));
}

TEST(WarehouseMap, TheSelectedRunMovesOnePlaceUpOrDown)
{
    struct Case {
        const char *what;
        bool up;
        QList<int> selected;
        QList<int> order;
        QList<int> after;
    };
    // Going up, the entry above the run drops below it: {1, 2} puts 1 under 2 and 3. With {1, 3}
    // the run is index 1 alone, so it moves to 0 while index 3 stays put and stays selected.
    const Case cases[] = {
        {"a run up", true, {1, 2}, {2, 3, 1, 4}, {0, 1}},
        {"the first cannot go up", true, {0, 1}, {1, 2, 3, 4}, {0, 1}},
        {"only the run at the first selected moves up", true, {1, 3}, {2, 1, 3, 4}, {0, 3}},
        {"a run down", false, {1, 2}, {1, 4, 2, 3}, {2, 3}},
        {"the last cannot go down", false, {3}, {1, 2, 3, 4}, {3}},
        {"nothing selected", false, {}, {1, 2, 3, 4}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TWarehouseMapState s(warehouseMapEntries({5, 6, 7, 8}), {}, warehouseMapEntries({1, 2, 3, 4}));
        EXPECT_EQ(c.up ? s.MoveUp(c.selected) : s.MoveDown(c.selected), c.after);
        EXPECT_EQ(warehouseMapIds(s.Receivers()), c.order);
    }
}

TEST(WarehouseMap, OnlyEqualCountsMatch)
{
    TWarehouseMapState s(warehouseMapEntries({5, 6}), warehouseMapEntries({1}), warehouseMapEntries({9}));
    EXPECT_FALSE(s.CountsMatch());
    // The receivers' count comes first in the message, then the size of the first list. Taking one
    // more entry makes it 2 against 2.
    EXPECT_EQ(s.CountsMessage(), "Число складов для приёма данных 1 неравно числу складов перехода 2!");
    s.Take({0});
    EXPECT_TRUE(s.CountsMatch());
    EXPECT_EQ(TWarehouseEntry({7, "Опт"}).Text(), "№7 - Опт");
}

} // namespace
} // namespace tvrx
