/*
 * Checks the widget helpers through what a user of them would see: menu captions after a merge,
 * property values, icon cache keys, grabbed pictures, button geometry and the current page. Each
 * test builds its own small widgets, calls the helper and reads the result back through Qt's API.
 * Where layout or painting matters, the widgets are shown and pending events processed before
 * anything is measured.
 */
#include "platform/ui/WidgetServices.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace mrl::ui;

namespace {

// Captions of one menu level in display order, accelerator marks included, so the comparisons
// below check order and exact spelling together.
QStringList texts(const QWidget *level)
{
    QStringList t;
    for (const QAction *a : level->actions())
        t << a->text();
    return t;
}

// The reports menu exists on both sides, so its items are merged one level down: the sales menu is
// merged in turn and the cash item is appended after it. The caption without the mark counts as
// another menu and joins the bar as a second entry.
TEST(MergeMenuItems, MergesEqualCaptionsAtEveryLevelAndAppendsTheRest)
{
    QMenuBar bar;
    QMenu *reports = bar.addMenu("&Отчеты");
    reports->addAction("Остатки");
    QMenu *sales = reports->addMenu("Продажи");
    sales->addAction("По дням");

    QMenu root;
    QMenu *newReports = root.addMenu("&Отчеты");
    newReports->addAction("Касса");
    newReports->addMenu("Продажи")->addAction("По месяцам");
    root.addMenu("Отчеты")->addAction("Без метки"); // differs by the accelerator mark

    MergeMenuItems(&bar, &root);
    // The merge moves the items: the source menu ends up empty.
    EXPECT_TRUE(root.actions().isEmpty());
    EXPECT_EQ(texts(&bar), QStringList({"&Отчеты", "Отчеты"}));
    EXPECT_EQ(texts(reports), QStringList({"Остатки", "Продажи", "Касса"}));
    EXPECT_EQ(texts(sales), QStringList({"По дням", "По месяцам"}));
    // Searching with an action that already stands on the bar finds that action itself, not the
    // similar caption without the mark.
    EXPECT_EQ(FindMenuItemByCaption(&bar, reports->menuAction()), reports->menuAction());
}

// MEMBER properties read and write the fields directly, so the test can check a write by looking
// at the field. The text property is the one that is not ordinal.
class Props : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(Qt::Alignment align MEMBER align)
    Q_PROPERTY(QString text MEMBER text)

public:
    int count = 7;
    bool flag = true;
    Qt::Alignment align = Qt::AlignRight;
    QString text;
};

TEST(OrdinalProperties, ReadAndWriteOrdinalPropertiesOnly)
{
    Props p;
    qint64 v = 0;
    EXPECT_TRUE(GetOrdPropByName(&p, "count", v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(GetOrdPropByName(&p, "flag", v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(GetOrdPropByName(&p, "align", v));
    EXPECT_EQ(v, qint64(Qt::AlignRight));
    // A string property and a name that does not exist fail alike. The value still holds the
    // alignment from above when the loop starts, so the -1 is written by the failing call.
    for (const char *missing : {"text", "nosuch"}) {
        EXPECT_FALSE(GetOrdPropByName(&p, missing, v)) << missing;
        EXPECT_EQ(v, -1);
        EXPECT_FALSE(SetOrdPropByName(&p, missing, 1)) << missing;
    }
    EXPECT_TRUE(SetOrdPropByName(&p, "count", 42));
    EXPECT_EQ(p.count, 42);
    EXPECT_TRUE(SetOrdPropByName(&p, "align", qint64(Qt::AlignLeft)));
    EXPECT_EQ(p.align, Qt::AlignLeft);
}

// The same icon again for the same style, and each style's own icon; a style
// that is gone never hands out its icons to one made later at its address.
TEST(StandardIcon, KeptPerStyle)
{
    QWidget plain;
    const QIcon first = StandardIcon(&plain, QStyle::SP_DialogSaveButton);
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(StandardIcon(&plain, QStyle::SP_DialogSaveButton).cacheKey(), first.cacheKey());
    EXPECT_NE(StandardIcon(&plain, QStyle::SP_TrashIcon).cacheKey(), first.cacheKey());
    // The style dies at the end of each round, so the second round's style may well be created at
    // the address of the first.
    for (int round = 0; round < 2; ++round) {
        QWidget own;
        std::unique_ptr<QStyle> style(QStyleFactory::create(QStringLiteral("Windows")));
        ASSERT_TRUE(style);
        own.setStyle(style.get());
        const QIcon icon = StandardIcon(&own, QStyle::SP_DialogSaveButton);
        EXPECT_FALSE(icon.isNull());
        EXPECT_NE(icon.cacheKey(), first.cacheKey());
        EXPECT_EQ(StandardIcon(&own, QStyle::SP_DialogSaveButton).cacheKey(), icon.cacheKey());
        // The widget does not own its style, and the style, declared later, is destroyed first.
        // Unsetting it keeps the widget from being left with a dangling pointer.
        own.setStyle(nullptr);
    }
}

// A label made selectable when pointed at has the size and the picture of
// a selectable one before it is pointed at, texts with a tab included; the
// pointer coming over it, or a press, makes it selectable, and a drag
// right away selects.
TEST(SelectableWhenPointed, LooksAsSelectableAndBecomesSoWhenPointedAt)
{
    const QString texts[] = {"ООО «Покупатель 7»", "", "(495) 100-00-00", "  пробелы  ", "две\nстроки",
                             "<b>жирный</b>", "5 < 6 & 7", "a\tb\tc",
                             "г. Москва, ул. Тверская, д. 128, стр. 4, под. 2, этаж 9, кв. 1000"};
    // A framed label in a shown box, either selectable from the start or made so on pointing.
    // Everything else is equal, so any difference in size or picture comes from the helper.
    struct Shown {
        QWidget box;
        QLabel *label = new QLabel(&box);
        explicit Shown(bool pointed, const QString &text)
        {
            (new QHBoxLayout(&box))->addWidget(label);
            label->setFrameShape(QFrame::StyledPanel);
            if (pointed)
                SelectableWhenPointed(label);
            else
                label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            SetPointedLabelText(label, text);
            box.resize(220, 40);
            box.show();
            QApplication::processEvents();
        }
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        Shown selectable(false, text);
        Shown pointed(true, text);
        EXPECT_EQ(pointed.label->sizeHint(), selectable.label->sizeHint());
        EXPECT_EQ(pointed.box.grab().toImage(), selectable.box.grab().toImage());
        // Only a text with a tab is selectable before the pointer arrives; the others must not be
        // yet.
        EXPECT_EQ(bool(pointed.label->textInteractionFlags() & Qt::TextSelectableByMouse), text.contains('\t'));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(pointed.label, &enter);
        EXPECT_EQ(pointed.label->textInteractionFlags(), Qt::TextSelectableByMouse);
    }
    // This label gets no Enter event of its own from the test: the press itself has to switch it,
    // early enough for the same drag to select text.
    Shown pressed(true, "Выделяемый текст");
    const QPoint from(pressed.label->contentsRect().left() + 2, pressed.label->height() / 2);
    QTest::mousePress(pressed.label, Qt::LeftButton, {}, from);
    QTest::mouseMove(pressed.label, from + QPoint(60, 0));
    QTest::mouseRelease(pressed.label, Qt::LeftButton, {}, from + QPoint(60, 0));
    EXPECT_EQ(pressed.label->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_TRUE(pressed.label->hasSelectedText());
}

// A row of a dozen short captions is narrower than the style's least width
// of its buttons allows: in a panel of that width every button lies within
// it and shows its caption whole, a button added later and a caption made
// longer later too.
TEST(ButtonsNarrowToCaptions, ARowOfShortCaptionsFitsWhereTheStyleWouldWidenIt)
{
    QWidget panel;
    auto *row = new QHBoxLayout(&panel);
    QList<QPushButton *> buttons;
    for (const char *caption : {"НовТвр", "Компл", "Смена", "Корр", "Удал", "КодВал", "РсчВал", "ЗмЦен", "Цены",
                                "Сорт.", "Партии", "Налог"})
        row->addWidget(buttons.emplace_back(new QPushButton(QString::fromUtf8(caption), &panel)));
    row->addStretch(1);
    // Measured before the helper is called, while the style's own size hint still applies. With a
    // hint of 80 the limit would be 80 x 12 = 960.
    const int styleWidth = buttons[0]->sizeHint().width() * int(buttons.size());
    ButtonsNarrowToCaptions(&panel);
    // Squeezes the panel to its least width and checks each button there. It sees the button list
    // by reference, so the later call covers the added button too, against the limit still taken
    // from twelve.
    const auto allWhole = [&](const char *when) {
        SCOPED_TRACE(when);
        panel.resize(panel.minimumSizeHint());
        QApplication::processEvents();
        EXPECT_LT(panel.width(), styleWidth);
        for (const QPushButton *b : buttons) {
            EXPECT_TRUE(panel.rect().contains(b->geometry())) << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
    };
    panel.show();
    allWhole("shown");
    row->insertWidget(2, buttons.emplace_back(new QPushButton(QStringLiteral("Добавить тару"), &panel)));
    buttons[0]->setText(QStringLiteral("Следующий документ"));
    allWhole("added and renamed");
}

TEST(HandleSlimer, SwitchesToANamedPageOnly)
{
    QStackedWidget book;
    for (const char *name : {"first", "second"}) {
        auto *page = new QWidget;
        page->setObjectName(name);
        book.addWidget(page);
    }
    THandleSlimer slimmer;
    slimmer.SwitchPage(&book, "second");
    EXPECT_EQ(book.currentIndex(), 1);
    // No page has this name, so the call must do no harm: going to the second page afterwards
    // still ends at index 1.
    slimmer.SwitchPage(&book, "third");
    slimmer.SwitchPage(&book, "second");
    EXPECT_EQ(book.currentIndex(), 1);
}

} // namespace

#include "test_widgetservices.moc"
