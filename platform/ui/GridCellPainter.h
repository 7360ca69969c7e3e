#pragma once
// The drawing of a plain grid cell (a text, or nothing, on the cell's
// background) as the style's item drawing makes it, to the pixel, for the
// styles whose item drawing is Qt's common one (Fusion, Windows). The style
// lays a cell's text out three times (to measure the text's place, to elide
// it, to draw it) at every paint; here it is laid out once (twice when it is
// elided) and kept, in the program's thread, for the next paint of the same
// text in a cell of the same width, alignment, elision and font.
//
//   QStyleOptionViewItem opt = option;
//   initStyleOption(&opt, index);
//   if (!PaintPlainCell(painter, opt, style, widget))
//       style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

class QPainter;
class QStyle;
class QStyleOptionViewItem;
class QWidget;

namespace mrl::ui {

// True for the styles whose item drawing is Qt's common one (Fusion,
// Windows): a proxy, a style sheet or a desktop's style may draw otherwise.
bool DrawsItemsCommonly(const QStyle *style);

// Draws the cell of Option when it is plain: no check box, icon, wrapping,
// editor or focus frame, left to right, the text on one line, and Style one
// of those above. False, with nothing drawn, for any other cell.
bool PaintPlainCell(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style, const QWidget *widget);
// Draws the cell of Option (its item data already in it): a plain one as
// above, any other by the item drawing of its widget's style.
void PaintItemCell(QPainter *painter, const QStyleOptionViewItem &option);

} // namespace mrl::ui
