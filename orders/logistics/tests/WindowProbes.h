#pragma once
// What the logistics window tests look at: the user's settings files in a
// folder of the test's own; a window's splitter; the colour a grid paints
// behind a cell.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSplitter>
#include <QTableWidget>
#include "testing/OwnAppData.h"

namespace orders {

// The first splitter of Window with that orientation.
inline QSplitter *FindSplitter(const QWidget &window, Qt::Orientation orientation)
{
    for (QSplitter *s : window.findChildren<QSplitter *>())
        if (s->orientation() == orientation)
            return s;
    return nullptr;
}

// The painted colour at the middle of a cell (one without text shows its background).
inline QColor CellBackground(QTableWidget *grid, int row, int column)
{
    grid->viewport()->repaint();
    return QColor(grid->viewport()->grab().toImage().pixel(grid->visualItemRect(grid->item(row, column)).center()));
}

// The highlight of either colour group (the window may not be active offscreen).
inline bool IsHighlight(const QWidget *grid, const QColor &colour)
{
    return colour == grid->palette().color(QPalette::Active, QPalette::Highlight)
        || colour == grid->palette().color(QPalette::Inactive, QPalette::Highlight);
}

using marel::testing::TOwnAppData;

} // namespace orders
