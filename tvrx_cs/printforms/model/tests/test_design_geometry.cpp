// The designer's grid, drags, handles and packed design positions.

#include "tvrx_cs/printforms/model/DesignGeometry.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace tvrx;

namespace {

// The four numbers are edges (left, top, right, bottom), not a size: this rectangle is 64 wide and
// 32 high.
const DesignRect kBounds{16, 16, 80, 48};
const QSize kClient(400, 300);

TEST(DesignGeometry, MovesSnapTowardZeroFromThePress)
{
    // The mouse is held inside the client area first, then its distance from the press is cut to a
    // multiple of 8. For x 900 that is 399 - 20 = 379, cut to 376, so the left edge goes from 16
    // to 392. The rectangle itself may stick out: its right edge 456 is past the 400 wide area.
    struct Case {
        QPoint mouse;
        DesignRect expected;
        bool changed;
    } cases[] = {
        {{33, 20}, {24, 16, 88, 48}, true},   // 13 right: 8
        {{36, 36}, {32, 32, 96, 64}, true},   // 16 both ways: 16
        {{15, 15}, kBounds, false},           // -5: nothing
        {{7, 29}, {8, 24, 72, 56}, true},     // -13 and +9: -8 and +8
        {{-60, 20}, {0, 16, 64, 48}, true},   // clamped to the left edge: -16
        {{900, 20}, {392, 16, 456, 48}, true}, // clamped to x 399: 376
    };
    for (const Case &c : cases) {
        DesignDrag d = DesignDrag::start(kBounds, {20, 20}, HandleNone);
        EXPECT_EQ(d.dragTo(c.mouse, kClient), c.changed) << c.mouse.x() << "," << c.mouse.y();
        EXPECT_EQ(d.rect, c.expected) << c.mouse.x() << "," << c.mouse.y();
    }
}

TEST(DesignGeometry, TheOriginFollowsTheGridSoSmallStepsAddUp)
{
    // The origin advances by the step taken, not to the mouse. Were it set to 33, the 5 pixels
    // left over would be lost and the move to 36 would count as 3 and do nothing.
    DesignDrag d = DesignDrag::start(kBounds, {20, 20}, HandleNone);
    EXPECT_TRUE(d.dragTo({33, 20}, kClient)); // +8, the origin is now 28
    EXPECT_EQ(d.origin, QPoint(28, 20));
    EXPECT_FALSE(d.dragTo({35, 20}, kClient)); // 7 past the origin: nothing
    EXPECT_TRUE(d.dragTo({36, 20}, kClient));  // 8 past it: another 8
    EXPECT_EQ(d.rect, (DesignRect{32, 16, 96, 48}));
}

TEST(DesignGeometry, EachHandleMovesItsOwnEdges)
{
    // A resize counts from the edge, not from the press at (0, 0): the left edge 16 with the mouse
    // at 3 is -13, cut to -8, so 8; the right edge 80 with the mouse at 101 is 21, cut to 16, so
    // 96.
    struct Case {
        int handle;
        QPoint mouse;
        DesignRect expected;
    } cases[] = {
        {HandleTopLeft, {3, 3}, {8, 8, 80, 48}},
        {HandleTop, {3, 3}, {16, 8, 80, 48}},
        {HandleTopRight, {101, 3}, {16, 8, 96, 48}},
        {HandleRight, {101, 3}, {16, 16, 96, 48}},
        {HandleBottomRight, {101, 70}, {16, 16, 96, 64}},
        {HandleBottom, {101, 70}, {16, 16, 80, 64}},
        {HandleBottomLeft, {3, 70}, {8, 16, 80, 64}}, // bottom and left only
        {HandleLeft, {3, 70}, {8, 16, 80, 48}},
        // past the opposite edge: one pixel wide or high
        {HandleLeft, {150, 30}, {79, 16, 80, 48}},
        {HandleTop, {30, 200}, {16, 47, 80, 48}},
        {HandleTopLeft, {390, 290}, {79, 47, 80, 48}},
    };
    for (const Case &c : cases) {
        DesignDrag d = DesignDrag::start(kBounds, {0, 0}, c.handle);
        EXPECT_FALSE(d.moving);
        EXPECT_TRUE(d.dragTo(c.mouse, kClient)) << c.handle;
        EXPECT_EQ(d.rect, c.expected) << "handle " << c.handle << " to " << c.mouse.x() << "," << c.mouse.y();
    }
}

TEST(DesignGeometry, AResizeWithoutAHandleDoesNothing)
{
    DesignDrag d = DesignDrag::start(kBounds, {20, 20}, HandleNone);
    // With neither a handle nor the moving flag there is nothing to drag. The mouse goes far
    // enough that a move or a resize by mistake would show.
    d.moving = false;
    EXPECT_FALSE(d.dragTo({200, 200}, kClient));
    EXPECT_EQ(d.rect, kBounds);
}

TEST(DesignGeometry, InsertPointsSnapTowardZero)
{
    EXPECT_EQ(SnapPoint({13, 21}), QPoint(8, 16));
    EXPECT_EQ(SnapPoint({7, 7}), QPoint(0, 0));
    EXPECT_EQ(SnapPoint({16, 64}), QPoint(16, 64));
    // Negative values are cut toward zero like the drags: -13 gives -8, where rounding down would
    // give -16.
    EXPECT_EQ(SnapPoint({-5, -13}), QPoint(0, -8));
}

TEST(DesignGeometry, HandlesSitOnTheResizedRectangle)
{
    DesignDrag d = DesignDrag::start(kBounds, {0, 0}, HandleBottomLeft);
    ASSERT_TRUE(d.dragTo({3, 70}, kClient));
    const auto corners = HandleCorners(d.rect); // (8,16)-(80,64): middles 44 and 40
    // Clockwise from the top left. Each point is 3 less than the spot it marks, so the handle is
    // centred there: the middle (8 + 80) / 2 = 44 gives 41.
    const QPoint expected[] = {{5, 13}, {41, 13}, {77, 13}, {77, 37}, {77, 61}, {41, 61}, {5, 61}, {5, 37}};
    for (int i = 0; i < DesignHandleCount; ++i)
        EXPECT_EQ(corners[size_t(i)], expected[i]) << "handle " << i;
}

TEST(DesignGeometry, HandleCursorsAreTheSizingOnes)
{
    // In the order of the handle numbers. Opposite handles share a cursor, so the list repeats
    // after four.
    const int expected[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                            Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    for (int i = 0; i < DesignHandleCount; ++i)
        EXPECT_EQ(HandleCursorShape(i), expected[i]) << i;
    // One past the last handle must fall back to the arrow.
    EXPECT_EQ(HandleCursorShape(8), Qt::ArrowCursor);
}

TEST(DesignGeometry, DesignPositionsClampInsteadOfWrapping)
{
    // Each half holds 16 bits. Without the clamp 70000 would come back as 4464 and -4 as 65532, so
    // an object dragged too far would jump elsewhere.
    struct Case {
        int left, top, wantLeft, wantTop;
    } cases[] = {{100, 200, 100, 200}, {70000, -4, 65535, 0}, {-1, 65536, 0, 65535}, {0, 0, 0, 0}};
    for (const Case &c : cases) {
        const std::uint32_t info = PackDesignInfo(c.left, c.top);
        EXPECT_EQ(DesignInfoLeft(info), c.wantLeft) << c.left;
        EXPECT_EQ(DesignInfoTop(info), c.wantTop) << c.top;
    }
    // Fixes the layout: top in the high half, left in the low one.
    EXPECT_EQ(PackDesignInfo(100, 200), (200u << 16) | 100u);
}

} // namespace
