// The title-bar icons are made once a run and look as the style's own.

#include "platform/ui/TitleBarIcons.h"

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <memory>

namespace {

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

TEST(TitleBarIcons, KeptOnceAndDrawnAsTheStylesOwn)
{
    const QString styleName = QApplication::style()->name();
    ASSERT_FALSE(styleName.isEmpty());
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(styleName));
    mrl::ui::KeepTitleBarIcons();
    mrl::ui::KeepTitleBarIcons(); // a second call keeps the first
    QStyle *style = QApplication::style();
    ASSERT_TRUE(dynamic_cast<mrl::ui::TitleBarIconStyle *>(style)) << "the run's style is wrapped";
    EXPECT_EQ(mrl::ui::DrawingStyle(style)->name(), styleName);

    for (const QStyle::StandardPixmap pixmap : {QStyle::SP_TitleBarMenuButton, QStyle::SP_TitleBarMinButton,
                                                QStyle::SP_TitleBarMaxButton, QStyle::SP_TitleBarCloseButton,
                                                QStyle::SP_TitleBarNormalButton}) {
        const QIcon first = style->standardIcon(pixmap);
        EXPECT_EQ(style->standardIcon(pixmap).cacheKey(), first.cacheKey()) << pixmap;
        EXPECT_EQ(iconImage(first), iconImage(plain->standardIcon(pixmap))) << pixmap;
    }
    // Other icons, and any asked with an option, come from the style each time.
    EXPECT_EQ(iconImage(style->standardIcon(QStyle::SP_DialogOkButton)),
              iconImage(plain->standardIcon(QStyle::SP_DialogOkButton)));
    QStyleOption option;
    EXPECT_NE(style->standardIcon(QStyle::SP_TitleBarCloseButton, &option).cacheKey(),
              style->standardIcon(QStyle::SP_TitleBarCloseButton).cacheKey());

    // A sub-window's system menu shows the kept icons.
    QMdiSubWindow window;
    QMenu *menu = window.systemMenu();
    ASSERT_TRUE(menu);
    int withIcons = 0;
    for (QAction *action : menu->actions())
        if (!action->icon().isNull()) {
            ++withIcons;
            EXPECT_FALSE(iconImage(action->icon()).isNull());
        }
    EXPECT_EQ(withIcons, 4);

    QApplication::setStyle(QStyleFactory::create(styleName)); // the other tests' style
}

} // namespace
