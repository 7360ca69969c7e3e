#include "platform/ui/GridCellPainter.h"

#include "platform/ui/KeptForPainting.h"
#include "platform/ui/KeptPictures.h"
#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <cstring>
#include <memory>
#include <optional>

namespace mrl::ui {

namespace {

// A cell whose text the style draws in the whole of its rectangle, with no
// other part than the background.
bool IsPlain(const QStyleOptionViewItem &o)
{
    const auto parts = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
        | QStyleOptionViewItem::WrapText;
    return !(o.features & parts) && !(o.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        && o.direction == Qt::LeftToRight && o.showDecorationSelected
        && (o.decorationPosition == QStyleOptionViewItem::Left || o.decorationPosition == QStyleOptionViewItem::Right)
        // the separator of a text's variants for the elision
        && !o.text.contains(QChar(0x9c));
}

// Lays Layout out in lines of Width as the style does; false when the text
// takes more than one line or the line leaves part of it out.
bool LayOutOneLine(QTextLayout &layout, int width)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool one = line.isValid();
    if (one) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
        one = !layout.createLine().isValid();
    }
    layout.endLayout();
    return one && line.textStart() == 0 && line.textLength() == layout.text().size();
}

} // namespace

// The styles that draw an item with the common style's own code. A proxy, a
// style sheet or a desktop's style may draw it otherwise, so they keep theirs
// (the title-bar icons' keeper draws as the style it wraps).
bool DrawsItemsCommonly(const QStyle *style)
{
    const char *name = DrawingStyle(style)->metaObject()->className();
    return std::strcmp(name, "QFusionStyle") == 0 || std::strcmp(name, "QWindowsStyle") == 0;
}

namespace {

// What a cell's text is laid out by: the same key, the same glyphs.
struct CellTextKey {
    QString text;
    QFont font;
    int width;
    Qt::Alignment alignment;
    Qt::TextElideMode elideMode;
    bool operator==(const CellTextKey &) const = default;
};

size_t qHash(const CellTextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.alignment.toInt(), int(key.elideMode));
}

// A text laid out on one line of its cell's room, and the elided text drawn
// instead when it does not fit.
struct CellText {
    std::optional<QTextLayout> full;
    std::optional<QTextLayout> elided;
    bool oneLine = false;
};

// A screen of a grid shows the same texts at every paint (a scroll, a row
// marked, the window opened again) and many texts repeat down a column: the
// shaping of a text is kept for the next paint instead of being done anew.
constexpr int KeptCellTexts = 2048;

QTextLayout &laidOut(std::optional<QTextLayout> &layout, const QString &text, const QFont &font,
                     const QTextOption &option)
{
    layout.emplace(text, font);
    layout->setTextOption(option);
    // keeps the shaped glyphs past endLayout(): every draw reuses them
    layout->setCacheEnabled(true);
    return *layout;
}

void layOut(CellText &made, const QStyleOptionViewItem &option, int width, const QTextOption &textOption)
{
    made.oneLine = LayOutOneLine(laidOut(made.full, option.text, option.font, textOption), width);
    if (made.oneLine && made.full->lineAt(0).naturalTextWidth() > width)
        LayOutOneLine(laidOut(made.elided, QFontMetrics(option.font).elidedText(option.text, option.textElideMode, width),
                              option.font, textOption),
                      width);
}

// The text of Option laid out in Width: a kept one, or one laid out into
// Scratch where nothing can be kept.
const CellText &cellText(const QStyleOptionViewItem &option, int width, const QTextOption &textOption,
                         CellText &scratch)
{
    QCache<CellTextKey, CellText> *kept = KeptForPainting<CellTextKey, CellText, KeptCellTexts>();
    if (!kept) {
        layOut(scratch, option, width, textOption);
        return scratch;
    }
    CellTextKey key{option.text, option.font, width, option.displayAlignment, option.textElideMode};
    if (CellText *found = kept->object(key))
        return *found;
    auto made = std::make_unique<CellText>();
    layOut(*made, option, width, textOption);
    const CellText &text = *made;
    kept->insert(key, made.release());
    return text;
}

} // namespace

bool PaintPlainCell(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style, const QWidget *widget)
{
    if (!DrawsItemsCommonly(style) || !IsPlain(option))
        return false;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    CellText scratch;
    const CellText *text = nullptr;
    if (!option.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        text = &cellText(option, textRect.width(), textOption, scratch);
        if (!text->oneLine)
            return false;
    }

    const auto draw = [&] {
        painter->save();
        // whoever paints the cell may have clipped the painter already
        painter->setClipRegion(painter->hasClipping() ? painter->clipRegion() & option.rect : QRegion(option.rect));
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
        if (text) {
            QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
            if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
                group = QPalette::Inactive;
            painter->setPen(option.palette.color(
                group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
            // The line goes at the left of the text's room, as high as the
            // alignment puts its box; the line's own alignment does the rest.
            const QRect box = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                                  text->full->boundingRect().size().toSize(), textRect);
            const QPointF position(textRect.x(), box.top());
            (text->elided ? *text->elided : *text->full).draw(painter, position);
        }
        painter->restore();
    };
    // A screen of a grid shows the same cells again (the window opened
    // again, activated, a row marked and back): under the programs' style
    // (the title-bar icons' keeper) their pictures are kept.
    const QStyle *drawing = DrawingStyle(style);
    if (drawing == style || !DrawKeptPicture(KeptPart::PlainCell, 0, drawing, &option, painter, widget, draw))
        draw();
    return true;
}

void PaintItemCell(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (!PaintPlainCell(painter, option, style, option.widget))
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

} // namespace mrl::ui
