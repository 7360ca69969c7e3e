/*
 * Turns mouse positions into changes of a rectangle in steps of the designer's grid. start records
 * bounds, press and handle, and repeated dragTo calls alter that same state, so each step builds
 * on the one before. The handle functions and dragTo share one order of handle indices.
 */
#include "tvrx_cs/printforms/model/DesignGeometry.h"

#include <Qt>

#include <algorithm>

namespace tvrx {

std::array<QPoint, DesignHandleCount> HandlePoints(const DesignRect &r)
{
    const int mx = (r.left + r.right) / 2;
    const int my = (r.top + r.bottom) / 2;
    return {QPoint(r.left, r.top),     QPoint(mx, r.top),     QPoint(r.right, r.top), QPoint(r.right, my),
            QPoint(r.right, r.bottom), QPoint(mx, r.bottom), QPoint(r.left, r.bottom), QPoint(r.left, my)};
}

std::array<QPoint, DesignHandleCount> HandleCorners(const DesignRect &rect)
{
    std::array<QPoint, DesignHandleCount> out = HandlePoints(rect);
    for (QPoint &p : out)
        p -= QPoint(3, 3);
    return out;
}

int HandleCursorShape(int handle)
{
    switch (handle) {
    case HandleTopLeft:
    case HandleBottomRight:
        return Qt::SizeFDiagCursor;
    case HandleTop:
    case HandleBottom:
        return Qt::SizeVerCursor;
    case HandleTopRight:
    case HandleBottomLeft:
        return Qt::SizeBDiagCursor;
    case HandleRight:
    case HandleLeft:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

DesignDrag DesignDrag::start(const DesignRect &bounds, QPoint press, int handle)
{
    DesignDrag d;
    d.rect = bounds;
    d.origin = press;
    d.handle = handle;
    d.moving = handle == HandleNone;
    return d;
}

bool DesignDrag::dragTo(QPoint mouse, QSize client)
{
    // The inner max covers an empty client area: std::clamp is undefined when its upper bound is
    // below the lower.
    const int x = std::clamp(mouse.x(), 0, std::max(0, client.width() - 1));
    const int y = std::clamp(mouse.y(), 0, std::max(0, client.height() - 1));
    const DesignRect was = rect;
    if (moving) {
        // With origin 100 and mouse 117 the distance 17 snaps to 16; the origin goes on to 116 and
        // the odd pixel counts towards the next step.
        const int dx = SnapDelta(x - origin.x());
        const int dy = SnapDelta(y - origin.y());
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    } else {
        if (handle == HandleNone)
            return false;
        const bool top = handle == HandleTopLeft || handle == HandleTop || handle == HandleTopRight;
        const bool bottom = handle == HandleBottomRight || handle == HandleBottom || handle == HandleBottomLeft;
        const bool left = handle == HandleTopLeft || handle == HandleBottomLeft || handle == HandleLeft;
        const bool right = handle == HandleTopRight || handle == HandleRight || handle == HandleBottomRight;
        // An edge moves by whole grid steps from where it stands, so one off the grid keeps its
        // offset: left 3 with the mouse at 20 becomes 19.
        if (top)
            rect.top += SnapDelta(y - rect.top);
        if (bottom)
            rect.bottom += SnapDelta(y - rect.bottom);
        if (left)
            rect.left += SnapDelta(x - rect.left);
        if (right)
            rect.right += SnapDelta(x - rect.right);
        // Keeps the width at 1 or more; the left edge gives way, also when the right one was
        // dragged.
        if (rect.left >= rect.right)
            rect.left = rect.right - 1;
        if (rect.top >= rect.bottom)
            rect.top = rect.bottom - 1;
    }
    if (rect == was)
        return false;
    origin += QPoint(SnapDelta(x - origin.x()), SnapDelta(y - origin.y()));
    return true;
}

std::uint32_t PackDesignInfo(int left, int top)
{
    // Left 24 and top 16 pack to 0x00100018; a left above 65535 would otherwise spill into the
    // bits of top.
    const auto l = std::uint32_t(std::clamp(left, 0, 0xFFFF));
    const auto t = std::uint32_t(std::clamp(top, 0, 0xFFFF));
    return (t << 16) | l;
}

} // namespace tvrx
