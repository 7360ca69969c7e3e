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

// Fills Rect with white and a black dot every Step pixels from the painter's
// origin, as a brush of a white Step-square tile with a dot at its corner
// fills it; copied from a kept picture of the dots.
void drawDotGrid(QPainter &painter, const QRect &rect, int step);

} // namespace tvrx
