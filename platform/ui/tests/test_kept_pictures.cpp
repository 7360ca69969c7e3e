// Parts given again from kept pictures look as the style draws them, after
// any change of what they are drawn from and over any background.

#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/TitleBarIcons.h"
#include "platform/ui/tests/Fixtures.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// A window of the kept parts: tabs, buttons, a line edit, a scroll bar, a
// group box with a grid of plain cells, tool buttons and a framed panel.
struct Window {
    QWidget window;
    QTabBar *tabs = new QTabBar(&window);
    QPushButton *button = new QPushButton(QStringLiteral("Выход"), &window);
    QPushButton *other = new QPushButton(QStringLiteral("Печать"), &window);
    QLineEdit *find = new QLineEdit(&window);
    QScrollBar *bar = new QScrollBar(Qt::Horizontal, &window);
    QGroupBox *box = new QGroupBox(QStringLiteral("Доп. реквизиты"), &window);
    mrl::ui::DataGrid *grid = new mrl::ui::DataGrid(box);
    QToolButton *tool = new QToolButton(&window);
    QFrame *panel = new QFrame(&window);
    mrl::data::DataSet rows;

    explicit Window(QStyle *style)
    {
        auto *layout = new QVBoxLayout(&window);
        for (const char *tab : {"Все", "Партнеры", "Покупатели", "Мои фирмы"})
            tabs->addTab(QString::fromUtf8(tab));
        tool->setText(QStringLiteral("…"));
        bar->setRange(0, 100);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumHeight(12);
        (new QVBoxLayout(box))->addWidget(grid);
        QList<QVariantList> lines;
        for (int i = 1; i <= 40; ++i)
            lines.append({i, QStringLiteral("Покупатель %1").arg(i), i % 2 ? "Y" : "N", i * 1.5});
        mrl::ui::fixtures::openOver(rows, mrl::ui::fixtures::table(lines));
        grid->setDataSet(&rows);
        for (QWidget *w : std::initializer_list<QWidget *>{tabs, button, other, find, bar, box, tool, panel})
            layout->addWidget(w);
        window.setStyle(style);
        for (QWidget *w : window.findChildren<QWidget *>())
            w->setStyle(style);
        window.resize(360, 420);
    }

    // The window painted on an image of Background, without its own, one
    // pixel of it Dot where given.
    QImage picture(const QColor &background, std::optional<QPoint> dot = {})
    {
        QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        if (dot)
            image.setPixelColor(*dot, QColor(0x10, 0x80, 0x30));
        window.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
};

class KeptPicturesTest : public ::testing::Test {
protected:
    const std::unique_ptr<QStyle> plain{QStyleFactory::create(QStringLiteral("Fusion"))};
    mrl::ui::TitleBarIconStyle keeper{QStyleFactory::create(QStringLiteral("Fusion"))};
};

TEST_F(KeptPicturesTest, PartsLookAsTheStyleDrawsThemAfterEachChange)
{
    Window kept(&keeper);
    Window styled(plain.get());
    const struct {
        const char *change;
        std::function<void(Window &)> apply;
    } changes[] = {
        {"none (the pictures given again)", [](Window &) {}},
        {"a button's text", [](Window &w) { w.button->setText(QStringLiteral("Закрыть")); }},
        {"another tab current", [](Window &w) { w.tabs->setCurrentIndex(2); }},
        // the same letters: the same width, the same place
        {"a tab's text", [](Window &w) { w.tabs->setTabText(0, QStringLiteral("Вес")); }},
        {"a button's text of its width", [](Window &w) { w.other->setText(QStringLiteral("Печтаь")); }},
        {"a button disabled", [](Window &w) { w.other->setEnabled(false); }},
        {"a default button", [](Window &w) { w.button->setDefault(true); }},
        {"the scroll bar moved", [](Window &w) { w.bar->setValue(60); }},
        {"the group box's title", [](Window &w) { w.box->setTitle(QStringLiteral("Плательщики")); }},
        {"a cell's value", [](Window &w) {
             w.rows.first();
             w.rows.edit();
             w.rows.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Ромашка"));
             w.rows.post();
         }},
        {"another row current", [](Window &w) { w.rows.setCurrentRow(3); }},
        {"the grid scrolled", [](Window &w) { w.grid->verticalScrollBar()->setValue(5); }},
        {"the grid scrolled back", [](Window &w) { w.grid->verticalScrollBar()->setValue(0); }},
        {"the line edit read-only", [](Window &w) { w.find->setReadOnly(true); }},
        {"a darker button colour", [](Window &w) {
             QPalette p = w.window.palette();
             p.setColor(QPalette::Button, QColor(0xb0, 0xc4, 0xde));
             w.window.setPalette(p);
         }},
        {"a larger font", [](Window &w) {
             QFont f = w.window.font();
             f.setPointSize(f.pointSize() + 3);
             w.window.setFont(f);
         }},
        {"the window disabled", [](Window &w) { w.window.setEnabled(false); }},
    };
    for (const auto &c : changes) {
        c.apply(kept);
        c.apply(styled);
        const QImage expected = styled.picture(Qt::white);
        for (int time = 0; time < 3; ++time) // drawn, kept, then given again
            EXPECT_EQ(kept.picture(Qt::white), expected) << c.change << ", time " << time;
    }
}

TEST_F(KeptPicturesTest, PartsOverOtherPixelsAreDrawnAnew)
{
    Window kept(&keeper);
    Window styled(plain.get());
    for (const QColor &background : {QColor(Qt::white), QColor(Qt::white), QColor(0x20, 0x40, 0x60), QColor(Qt::white),
                                     QColor(Qt::white), QColor(0, 0, 0, 0x80)})
        EXPECT_EQ(kept.picture(background), styled.picture(background)) << background.name(QColor::HexArgb).toStdString();
}

// A part's background kept as one colour is compared pixel by pixel: one
// pixel other than the rest, where the part leaves it showing, is drawn
// over by the style, never covered by the picture.
TEST_F(KeptPicturesTest, PartsOverOnePixelOfAnotherColourAreDrawnAnew)
{
    Window kept(&keeper);
    Window styled(plain.get());
    const struct {
        const char *place;
        std::function<QPoint(Window &)> at;
    } dots[] = {
        {"a button's first corner", [](Window &w) { return w.button->geometry().topLeft(); }},
        {"a button's last corner", [](Window &w) { return w.button->geometry().bottomRight(); }},
        {"inside the group box's frame", [](Window &w) { return w.box->geometry().topLeft() + QPoint(4, w.box->height() / 2); }},
        {"the tool button's last row", [](Window &w) { return w.tool->geometry().bottomLeft() + QPoint(w.tool->width() / 2, 0); }},
    };
    for (int time = 0; time < 3; ++time) // both laid out, the pictures kept
        EXPECT_EQ(kept.picture(Qt::white), styled.picture(Qt::white));
    for (const auto &d : dots) {
        EXPECT_EQ(kept.picture(Qt::white, d.at(kept)), styled.picture(Qt::white, d.at(styled))) << d.place;
        EXPECT_EQ(kept.picture(Qt::white), styled.picture(Qt::white)) << d.place << ", then none";
    }
}

// Where the keeper cannot watch the pixels (a pixmap) the style draws.
TEST_F(KeptPicturesTest, PixmapsAreDrawnByTheStyle)
{
    Window kept(&keeper);
    Window styled(plain.get());
    for (int time = 0; time < 3; ++time)
        kept.picture(Qt::white);
    EXPECT_EQ(kept.window.grab().toImage(), styled.window.grab().toImage());
}

} // namespace
