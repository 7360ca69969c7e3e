#pragma once
// The designer's geometry without widgets: the 8-pixel grid, dragging and
// resizing a rectangle by its grab handles, where the eight handles sit,
// and the packed design position of an element without a place on the page.
//
//   DesignDrag drag = DesignDrag::start(bounds, press, -1);   // a move
//   if (drag.dragTo(mouse, clientSize)) rubberBand->setGeometry(...);
//
// Rectangles are edges (left, top, right, bottom) with right = left + width,
// as the forms store them.

#include <QPoint>
#include <QSize>

#include <array>
#include <cstdint>

namespace tvrx {

constexpr int DesignGrid = 8;

// A distance on the grid: 8 × (d div 8), truncating toward zero.
constexpr int SnapDelta(int d) { return DesignGrid * (d / DesignGrid); }
// A point of the document on the grid (the place of an inserted element).
constexpr QPoint SnapPoint(QPoint p) { return {SnapDelta(p.x()), SnapDelta(p.y())}; }

struct DesignRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const DesignRect &, const DesignRect &) = default;
};

// Grab handles, clockwise from the top-left corner.
enum DesignHandle : int {
    HandleNone = -1,
    HandleTopLeft = 0,
    HandleTop = 1,
    HandleTopRight = 2,
    HandleRight = 3,
    HandleBottomRight = 4,
    HandleBottom = 5,
    HandleBottomLeft = 6,
    HandleLeft = 7,
};
constexpr int DesignHandleCount = 8;
constexpr int DesignHandleSize = 5;

// The point each handle marks on Rect; a handle's top-left corner is 3
// pixels up and left of it.
std::array<QPoint, DesignHandleCount> HandlePoints(const DesignRect &rect);
std::array<QPoint, DesignHandleCount> HandleCorners(const DesignRect &rect);

// The sizing cursor of a handle: a Qt::CursorShape value.
int HandleCursorShape(int handle);

struct DesignDrag {
    DesignRect rect;   // what is being dragged, document coordinates
    QPoint origin;     // advances with every step on the grid
    bool moving = true;
    int handle = HandleNone;

    // A move when Handle is none, else a resize by that handle.
    static DesignDrag start(const DesignRect &bounds, QPoint press, int handle);
    // The mouse at Mouse (clamped into the client area): true when the
    // rectangle changed, and then the origin moved on by the snapped steps.
    bool dragTo(QPoint mouse, QSize client);
};

// The design position of an element without a place on the page: left in
// the low 16 bits, top in the high; both clamped to 0..65535 (never
// wrapped, so a holder dragged past the edge stays at it).
std::uint32_t PackDesignInfo(int left, int top);
constexpr int DesignInfoLeft(std::uint32_t info) { return int(info & 0xFFFFu); }
constexpr int DesignInfoTop(std::uint32_t info) { return int(info >> 16); }

} // namespace tvrx
