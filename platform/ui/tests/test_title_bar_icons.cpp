// The title-bar icons are made once a run and look as the style's own; the
// plain frames and item texts the keeper draws itself are the style's pixels.

#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives the icon's pixels at 16 by 16. A cache key tells whether two icons are copies of one,
// these pixels tell whether they look alike.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

// Swaps the application's style for the wrapped one, compares its icons with those of a plain
// style of the same name, then sets an ordinary style again, because the whole run shares one
// application.
TEST(TitleBarIcons, KeptOnceAndDrawnAsTheStylesOwn)
{
    // Read before the wrapping, as the name is needed to make the plain twin, to check what was
    // wrapped and to rebuild the style at the end.
    const QString styleName = QApplication::style()->name();
    ASSERT_FALSE(styleName.isEmpty());
    // A separate instance, so that the pictures compared against never come through the wrapper.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(styleName));
    mrl::ui::KeepTitleBarIcons();
    mrl::ui::KeepTitleBarIcons(); // a second call keeps the first
    QStyle *style = QApplication::style();
    ASSERT_TRUE(dynamic_cast<mrl::ui::TitleBarIconStyle *>(style)) << "the run's style is wrapped";
    // The style found under the wrapper must still carry the name read before the wrapping.
    EXPECT_EQ(mrl::ui::DrawingStyle(style)->name(), styleName);

    for (const QStyle::StandardPixmap pixmap : {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton,
                                                QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton,
                                                QStyle::SP_TitleBarNormalButton}) {
        // An icon made afresh gets a new cache key, so an equal key means the same icon was handed
        // out again. The pixels are compared as well, since a kept icon could still be the wrong
        // one.
        const QIcon first = style->standardIcon(pixmap);
        EXPECT_EQ(style->standardIcon(pixmap).cacheKey(), first.cacheKey()) << pixmap;
        EXPECT_EQ(iconImage(first), iconImage(plain->standardIcon(pixmap))) << pixmap;
    }
    // Other icons, and any asked with an option, come from the style each time.
    EXPECT_EQ(iconImage(style->standardIcon(QStyle::SP_DialogOkButton)),
              iconImage(plain->standardIcon(QStyle::SP_DialogOkButton)));
    // A default option is enough here: once one is passed, the icon must not be the kept one, so
    // the two keys have to differ.
    QStyleOption option;
    EXPECT_NE(style->standardIcon(QStyle::SP_TitleBarCloseButton, &option).cacheKey(),
              style->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey());

    // A sub-window's system menu shows the kept icons.
    QMdiSubWindow window;
    QMenu *menu = window.systemMenu();
    ASSERT_TRUE(menu);
    // Restore, Minimize, Maximize and Close carry icons in Qt's menu, which makes four. Move,
    // Size, Stay on Top and the separator have none and are skipped by the null check.
    int withIcons = 0;
    for (QAction *action : menu->actions())
        if (!action->icon().isNull()) {
            ++withIcons;
            EXPECT_FALSE(iconImage(action->icon()).isNull());
        }
    EXPECT_EQ(withIcons, 4);

    // The application takes ownership of the new style and drops the wrapper, so the style pointer
    // above must not be used after this.
    QApplication::setStyle(QStyleFactory::create(styleName)); // the other tests' style
}

// The style of the parameter's name, plain and under the keeper.
class PlainFramesTest : public ::testing::TestWithParam<const char *> {
protected:
    // Has to stay the first member: members are initialised in the order of declaration, and both
    // styles below are created from this name.
    const QString name = QString::fromLatin1(GetParam());
    const std::unique_ptr<QStyle> plain{QStyleFactory::create(name)};
    // Gets its own instance rather than the plain one, so the two sides of a comparison share no
    // style object.
    mrl::ui::TitleBarIconStyle keeper{QStyleFactory::create(name)};
};

// Style's frame over a patterned background, the painter prepared by Prepare.
QImage framePicture(const QStyle &style, const QRect &rect, const QPalette &palette,
                    const std::function<void(QPainter &)> &prepare, qreal pixelRatio = 1)
{
    // The image is sized in device pixels. At a ratio of 2 it is 128 by 96, while the painter goes
    // on working in 64 by 48 logical units.
    QImage image(QSize(64, 48) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Stripes two pixels wide, one every four, show through wherever a frame leaves its inside
    // unfilled or fills it half transparently, so a wrong fill changes the picture.
    for (int x = 0; x < 64; x += 4)
        painter.fillRect(QRect(x, 0, 2, 48), QColor(220, 230, 240));
    // Runs after the background is drawn, so that a scale, clip, opacity or composition mode acts
    // on the frame alone.
    prepare(painter);
    QStyleOptionFrame option;
    option.rect = rect;
    option.palette = palette;
    option.state = QStyle::State_Enabled;
    option.frameShape = QFrame::StyledPanel;
    option.lineWidth = 1;
    // No widget is passed, so the frame has to follow from the option and the painter's state.
    style.drawPrimitive(QStyle::PE_Frame, &option, &painter, nullptr);
    painter.end();
    return image;
}

// Compares every palette with every rectangle and every painter: 4 x 7 x 10 = 280 pictures for
// each style, each of which must match pixel for pixel.
TEST_P(PlainFramesTest, DrawnAsTheStyleDrawsThem)
{
    QPalette tinted = plain->standardPalette();
    tinted.setColor(QPalette::Window, QColor(200, 60, 60));
    QPalette seeThrough = plain->standardPalette();
    // With an alpha of 128 the stripes stay visible under the fill, so painting it twice or as
    // opaque would show.
    seeThrough.setColor(QPalette::Window, QColor(10, 120, 200, 128));
    QPalette patterned = plain->standardPalette();
    // A texture brush has no single colour that could stand for it, so a fill made from the window
    // colour alone would differ.
    patterned.setBrush(QPalette::Window, QBrush(QImage(QSize(4, 4), QImage::Format_RGB32)));
    const struct {
        const char *name;
        QPalette palette;
    } palettes[] = {{"standard", plain->standardPalette()}, {"own window colour", tinted},
                    {"see-through window colour", seeThrough}, {"patterned window", patterned}};
    // The small ones are the edge cases for a border one pixel wide: 3 by 3 leaves one inner
    // pixel, 2 by 2 leaves none, 1 by 30 is narrower than its two sides together, and the last is
    // empty.
    const QRect rects[] = {{0, 0, 40, 20}, {3, 5, 17, 9}, {1, 1, 3, 3}, {2, 2, 2, 2}, {4, 4, 1, 30}, {0, 0, 64, 48}, {5, 5, 0, 0}};
    const struct {
        const char *name;
        std::function<void(QPainter &)> prepare;
        // Kept apart from prepare because the ratio is set on the image before a painter is opened
        // on it.
        qreal pixelRatio;
    } painters[] = {
        {"plain", [](QPainter &) {}, 1},
        {"moved by whole pixels", [](QPainter &p) { p.translate(7, 3); }, 1},
        {"moved by half a pixel", [](QPainter &p) { p.translate(0.5, 0.5); }, 1},
        {"scaled", [](QPainter &p) { p.scale(1.5, 1.5); }, 1},
        {"antialiased", [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); }, 1},
        {"with a brush", [](QPainter &p) { p.setBrush(Qt::yellow); }, 1},
        {"clipped across the frame", [](QPainter &p) { p.setClipRect(QRect(2, 3, 20, 6)); }, 1},
        {"half opaque", [](QPainter &p) { p.setOpacity(0.5); }, 1},
        {"xor", [](QPainter &p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }, 1},
        {"two device pixels a pixel", [](QPainter &) {}, 2},
    };
    for (const auto &palette : palettes)
        for (const QRect &rect : rects)
            for (const auto &painter : painters) {
                SCOPED_TRACE(QStringLiteral("%1, %2 at %3,%4 %5x%6, painter %7")
                                 .arg(QLatin1String(palette.name))
                                 .arg(name)
                                 .arg(rect.x())
                                 .arg(rect.y())
                                 .arg(rect.width())
                                 .arg(rect.height())
                                 .arg(QLatin1String(painter.name))
                                 .toStdString());
                EXPECT_EQ(framePicture(keeper, rect, palette.palette, painter.prepare, painter.pixelRatio),
                          framePicture(*plain, rect, palette.palette, painter.prepare, painter.pixelRatio));
            }
}

TEST_P(PlainFramesTest, FramedLabelsAndListsLookAsUnderTheStyle)
{
    // Six cells without texts, so the table's picture comes down to its frame, headers and grid.
    QStandardItemModel model(3, 2);
    // Builds the same window anew for each style and returns its picture. The image is independent
    // of the widgets, which are gone when the lambda returns.
    const auto picture = [&](QStyle *style) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("Кратко"), &window);
        label->setFrameShape(QFrame::StyledPanel);
        auto *sunken = new QLabel(QStringLiteral("Имя"), &window);
        sunken->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto *table = new QTableView(&window);
        table->setModel(&model);
        // A style set on a widget does not pass to its children, so each one gets it separately.
        // The table's headers and viewport are not set and look the same in both pictures.
        for (QWidget *w : {static_cast<QWidget *>(&window), static_cast<QWidget *>(label), static_cast<QWidget *>(sunken),
                           static_cast<QWidget *>(table)})
            w->setStyle(style);
        layout->addWidget(label);
        layout->addWidget(sunken);
        layout->addWidget(table);
        window.resize(300, 220);
        // grab() lays the window out and renders it without its being shown.
        return window.grab().toImage();
    };
    EXPECT_EQ(picture(&keeper), picture(plain.get()));
}

// Runs each TEST_P of the suite under both styles, the ones further down included. Both are built
// into Qt Widgets.
INSTANTIATE_TEST_SUITE_P(Styles, PlainFramesTest, ::testing::Values("Fusion", "Windows"));

// Item texts drawn by the keeper, twice (the second from the kept layout),
// against the style's own drawing, over a table of texts, rectangles,
// alignments, fonts, roles and painters.
TEST_P(PlainFramesTest, ItemTextsAreDrawnAsTheStyleDrawsThem)
{
    QPalette palette = plain->standardPalette();
    // A colour of its own for this role makes a text drawn with another role's colour, or with the
    // painter's pen, stand out.
    palette.setColor(QPalette::ButtonText, QColor(160, 20, 20));
    // Between them they cover plain Cyrillic, digits, mixed scripts, both orders of left-to-right
    // and right-to-left text, a mnemonic mark, outer blanks, a line break and a tab.
    const QString texts[] = {QStringLiteral("Доп. реквизиты"), QStringLiteral("Организаций : 2058"),
                             QStringLiteral("Wij fi Ж"), QStringLiteral("Код שלום 12"), QStringLiteral("שלום Код"),
                             QStringLiteral("Пе&чать"), QStringLiteral(" по краям "),
                             QStringLiteral("две\nстроки"), QStringLiteral("a\tb")};
    const struct {
        const char *name;
        // The rectangles start at 4,3 and end at x = 155 at the most, inside the image of 170, so
        // text running out on the right is seen too.
        QRect rect;
        // Alignment and text flags together in one int, the form drawItemText() takes.
        int flags;
    } places[] = {
        {"left, centred", {4, 3, 150, 24}, Qt::AlignLeft | Qt::AlignVCenter},
        {"right, bottom", {4, 3, 150, 24}, Qt::AlignRight | Qt::AlignBottom},
        {"centred both", {4, 3, 151, 25}, Qt::AlignCenter | Qt::TextShowMnemonic},
        {"top, hidden mnemonic", {4, 3, 150, 24}, Qt::AlignLeft | Qt::AlignTop | Qt::TextHideMnemonic},
        {"leading, one line", {4, 3, 150, 24}, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine},
        {"narrower than the text", {4, 3, 40, 24}, Qt::AlignRight | Qt::AlignVCenter},
        {"lower than the text", {4, 3, 150, 7}, Qt::AlignLeft | Qt::AlignVCenter},
        {"narrower, not clipped", {4, 3, 40, 24}, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextDontClip},
        {"word wrap", {4, 3, 50, 40}, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
        {"a label's tabs expanded", {4, 3, 150, 24}, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs},
        {"a label's, left to right", {4, 3, 150, 24},
         Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextExpandTabs | Qt::TextForceLeftToRight},
        {"right, forced left to right", {4, 3, 150, 24}, Qt::AlignRight | Qt::AlignVCenter | Qt::TextForceLeftToRight},
        {"forced right to left", {4, 3, 150, 24}, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextForceRightToLeft},
    };
    const struct {
        const char *name;
        std::function<void(QPainter &)> prepare;
        // With NoRole the style leaves the painter's pen alone; with another role it takes the
        // text colour from the palette.
        QPalette::ColorRole role;
        bool enabled;
    } painters[] = {
        {"plain", [](QPainter &) {}, QPalette::ButtonText, true},
        {"disabled", [](QPainter &) {}, QPalette::WindowText, false},
        {"the painter's pen", [](QPainter &p) { p.setPen(QColor(0, 120, 0)); }, QPalette::NoRole, true},
        {"no pen", [](QPainter &p) { p.setPen(Qt::NoPen); }, QPalette::NoRole, true},
        {"moved by half a pixel", [](QPainter &p) { p.translate(0.5, 0.25); }, QPalette::ButtonText, true},
        {"scaled", [](QPainter &p) { p.scale(1.5, 1.25); }, QPalette::ButtonText, true},
        {"clipped", [](QPainter &p) { p.setClipRect(QRect(20, 0, 40, 30)); }, QPalette::ButtonText, true},
        {"bold, larger", [](QPainter &p) {
             // Changes the font while the text and rectangle stay as in the case before, so a
             // layout kept for the ordinary font and reused here would give a wrong picture.
             QFont f = p.font();
             f.setBold(true);
             f.setPointSize(f.pointSize() + 5);
             p.setFont(f);
         }, QPalette::ButtonText, true},
        {"underlined", [](QPainter &p) {
             QFont f = p.font();
             f.setUnderline(true);
             p.setFont(f);
         }, QPalette::ButtonText, true},
        {"right to left", [](QPainter &p) { p.setLayoutDirection(Qt::RightToLeft); }, QPalette::ButtonText, true},
        {"left to right", [](QPainter &p) { p.setLayoutDirection(Qt::LeftToRight); }, QPalette::ButtonText, true},
    };
    const auto picture = [&](const QStyle &style, const QString &text, const QRect &rect, int flags,
                             const std::function<void(QPainter &)> &prepare, QPalette::ColorRole role, bool enabled) {
        QImage image(QSize(170, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(230, 230, 220));
        QPainter painter(&image);
        prepare(painter);
        // Taken after prepare, because the state to be restored is the one the caller set up. A
        // role makes drawItemText() change the pen, and clipping may be needed for long texts.
        const QPen pen = painter.pen();
        const bool clipped = painter.hasClipping();
        style.drawItemText(&painter, rect, flags, palette, enabled, text, role);
        // the painter is left as it was found
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.hasClipping(), clipped);
        painter.end();
        return image;
    };
    // The painters vary fastest, so one text in one place is drawn in turn under 11 different
    // states. In all there are 9 x 13 x 11 = 1287 cases for each style.
    for (const QString &text : texts)
        for (const auto &place : places)
            for (const auto &painter : painters) {
                SCOPED_TRACE(QStringLiteral("%1: «%2», %3, %4")
                                 .arg(name, text, QLatin1String(place.name), QLatin1String(painter.name))
                                 .toStdString());
                // Drawn once by the plain style and used as the measure for both passes of the
                // keeper.
                const QImage styled =
                    picture(*plain, text, place.rect, place.flags, painter.prepare, painter.role, painter.enabled);
                for (int time = 0; time < 2; ++time)
                    EXPECT_EQ(picture(keeper, text, place.rect, place.flags, painter.prepare, painter.role,
                                      painter.enabled),
                              styled);
            }
}

// Whole widgets whose texts the keeper draws look as under the plain style.
TEST_P(PlainFramesTest, ButtonsTabsAndLabelsLookAsUnderTheStyle)
{
    const auto picture = [&](QStyle *style) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *tabs = new QTabBar(&window);
        for (const char *tab : {"Все", "Партнеры", "Покупатели", "Мои фирмы"})
            tabs->addTab(QString::fromUtf8(tab));
        // One tab is selected and the others are not, so both looks of a tab's text are in the
        // picture.
        tabs->setCurrentIndex(2);
        auto *label = new QLabel(QStringLiteral("Организаций : 2058"), &window);
        auto *right = new QLabel(QStringLiteral("Доп. реквизиты"), &window);
        right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *button = new QPushButton(QStringLiteral("Выход"), &window);
        auto *mnemonic = new QPushButton(QStringLiteral("&Печать"), &window);
        auto *disabled = new QPushButton(QStringLiteral("Договор"), &window);
        // Brings the text colours of a disabled button into the comparison.
        disabled->setEnabled(false);
        // The list type is spelled out because the pointers are of different classes. The window
        // is in it for the style only and must not be added to its own layout.
        for (QWidget *w : std::initializer_list<QWidget *>{&window, tabs, label, right, button, mnemonic, disabled}) {
            w->setStyle(style);
            if (w != &window)
                layout->addWidget(w);
        }
        window.resize(320, 240);
        return window.grab().toImage();
    };
    EXPECT_EQ(picture(&keeper), picture(plain.get()));
}

} // namespace
