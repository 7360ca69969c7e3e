#pragma once
// Pictures of a style's parts kept by everything they are drawn from: Fusion
// draws its tabs, buttons, scroll bars, group boxes and the find line's
// frame with antialiased paths and gradients at every paint, a grid's plain
// cell blends its text's glyphs, and a window shows the same parts again
// each time it is opened.
//
// A part is kept with the pixels it was drawn over and the pixels it left
// in its rectangle; it is given again (its pixels copied) only where the
// same part, in the same place of the same surface, is drawn over the same
// pixels, so every pixel is the one the style would paint. A part that
// painted outside its rectangle or changed the painter's state is never
// kept, nor one drawn other than on a 32-bit image (a pixmap, a printer, a
// scaled painter) or with a pattern or gradient in its palette: the style
// draws those. At most 16 MB of pictures are kept, the least used let go.
//
//   if (!DrawKeptPicture(key, option, painter, widget, [&] { base->drawControl(...); }))
//       base->drawControl(...);   // not keepable

#include <QByteArray>

#include <functional>

class QPainter;
class QStyle;
class QStyleOption;
class QWidget;

namespace mrl::ui {

// The kinds of part the keeper keeps.
// PlainCell: a grid's plain cell as PaintPlainCell draws it (GridCellPainter.h).
enum class KeptPart : char { Primitive = 'P', Control = 'C', Complex = 'X', PlainCell = 'V' };

// Draws Element of Kind by Draw, or gives its kept picture again; false
// where the part is not one to keep (Draw not called then).
bool DrawKeptPicture(KeptPart kind, int element, const QStyle *style, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget, const std::function<void()> &draw);

} // namespace mrl::ui
