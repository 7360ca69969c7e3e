#include "platform/ui/GridCellPainter.h"

#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

#include <cstring>
#include <memory>
#include <unordered_map>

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

// A cell's text as it is drawn: laid out on one line of its room (elided
// where it does not fit), or not plain when it takes more lines.
struct ShapedText {
    std::unique_ptr<QTextLayout> layout; // null: the text is not plain
    QSize box;                           // the whole text's laid-out size
};

struct ShapedKey {
    QString text;
    QFont font;
    int width;
    int alignment;
    int elideMode;
    bool operator==(const ShapedKey &o) const
    {
        return width == o.width && alignment == o.alignment && elideMode == o.elideMode && text == o.text
            && font == o.font;
    }
};

struct ShapedKeyHash {
    size_t operator()(const ShapedKey &k) const
    {
        return qHashMulti(0, k.text, k.font, k.width, k.alignment, k.elideMode);
    }
};

ShapedText Shape(const QStyleOptionViewItem &option, const QTextOption &textOption, int width)
{
    ShapedText shaped;
    auto layout = std::make_unique<QTextLayout>(option.text, option.font);
    layout->setTextOption(textOption);
    // keeps the shaped glyphs past endLayout(): the draws reuse them
    layout->setCacheEnabled(true);
    if (!LayOutOneLine(*layout, width))
        return shaped;
    shaped.box = layout->boundingRect().size().toSize();
    if (layout->lineAt(0).naturalTextWidth() > width) {
        layout = std::make_unique<QTextLayout>(
            QFontMetrics(option.font).elidedText(option.text, option.textElideMode, width), option.font);
        layout->setTextOption(textOption);
        layout->setCacheEnabled(true);
        LayOutOneLine(*layout, width);
    }
    shaped.layout = std::move(layout);
    return shaped;
}

// Cells' texts as shaped last: a grid draws the same texts again and again
// (the current row moving, the window activated, a list opened again), and
// shaping a text costs as much as blending its glyphs. Dropped whole when
// full; painting is the GUI thread's only.
const ShapedText &ShapedFor(const QStyleOptionViewItem &option, const QTextOption &textOption, int width)
{
    constexpr std::size_t Kept = 2048;
    static std::unordered_map<ShapedKey, ShapedText, ShapedKeyHash> kept;
    ShapedKey key{option.text, option.font, width, int(textOption.alignment()), int(option.textElideMode)};
    if (auto it = kept.find(key); it != kept.end())
        return it->second;
    if (kept.size() >= Kept)
        kept.clear();
    ShapedText shaped = Shape(option, textOption, width);
    return kept.emplace(std::move(key), std::move(shaped)).first->second;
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

bool PaintPlainCell(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style, const QWidget *widget)
{
    if (!DrawsItemsCommonly(style) || !IsPlain(option))
        return false;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    const ShapedText *shaped = nullptr;
    if (!option.text.isEmpty()) {
        shaped = &ShapedFor(option, textOption, textRect.width());
        if (!shaped->layout)
            return false;
    }

    painter->save();
    // whoever paints the cell may have clipped the painter already
    painter->setClipRegion(painter->hasClipping() ? painter->clipRegion() & option.rect : QRegion(option.rect));
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    if (shaped) {
        QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(option.palette.color(
            group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The line goes at the left of the text's room, as high as the
        // alignment puts its box; the line's own alignment does the rest.
        const QRect box = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment, shaped->box, textRect);
        shaped->layout->draw(painter, QPointF(textRect.x(), box.top()));
    }
    painter->restore();
    return true;
}

void PaintItemCell(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    if (!PaintPlainCell(painter, option, style, option.widget))
        style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
}

} // namespace mrl::ui
