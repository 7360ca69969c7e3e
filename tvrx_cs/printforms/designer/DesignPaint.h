#pragma once
// Drawing the design page's elements cheaply: a page shows hundreds
// of word-wrapped captions and dotted frames, painted again at every scroll
// and for every window opened on the same form.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace tvrx {

// Draws Text in Rect with the painter's font and pen exactly as
// QPainter::drawText(Rect, Align | Qt::AlignTop | Qt::TextWordWrap, Text)
// does; the lines are laid out and shaped once per text, font and
// rectangle size and kept between paints and windows; drawn again over the
// same pixels of a window, the pixels it gave are copied. Align:
// Qt::AlignLeft, AlignHCenter or AlignRight.
void drawWrappedText(QPainter &painter, const QRect &rect, int align, const QString &text);

// Draws Rect's outline dotted in Color, as QPainter::drawRect does with a
// one-pixel Qt::DotLine pen, from a picture of it kept per size and colour.
void drawDottedFrame(QPainter &painter, const QRect &rect, const QColor &color);

// Draws a band as the page shows it: Rect filled with Fill, its outline (a
// pixel in at the right and bottom) dashed in Line, and Caption in the
// painter's font and Ink at its bottom left, two pixels in, as from the
// band's corner; the painter's pen is left Ink. Drawn again at the same
// place of a window under the same clip, the pixels it gave are copied.
void drawBand(QPainter &painter, const QRect &rect, const QString &caption, const QColor &fill, const QColor &line,
              const QColor &ink);

// Fills Rect with white and a black dot every Step pixels from the painter's
// origin, as a brush of a white Step-square tile with a dot at its corner
// fills it; copied from a kept picture of the dots.
void drawDotGrid(QPainter &painter, const QRect &rect, int step);

} // namespace tvrx
