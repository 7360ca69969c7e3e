// MarelOrder's main window: the menu bar in the table's order, items shown
// by the switches, the rights read again at a menu's opening.

#include "orders/frame/OrderMainWindow.h"

#include "server/orders/OrderSecurity.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

namespace orders {
namespace {

// Hidden actions stay on the bar's list, so they are left out here to give what the user sees, in
// its order.
QStringList barTexts(const TMainForm &w)
{
    QStringList texts;
    for (const QAction *a : w.menuBar()->actions())
        if (a->isVisible())
            texts << a->text();
    return texts;
}

TEST(OrderMainWindow, TheBarFollowsTheTableAndTheSwitch)
{
    int reads = 0;
    // Counts its calls, which shows when a window asks for the rights again. It grants the Entry
    // item and nothing else.
    const auto rights = [&] {
        ++reads;
        return tvrx::TSecurityRights::Granted(1, {{srv::orderitem::Entry, QVariant()}});
    };
    const QStringList plain{"Справочники", "Реестры", "Документы", "Отборы", "Отчеты",
                            "Настройка",   "Действия", "Помощь",   "Выход"};
    TMainForm w(rights, false, false);
    EXPECT_EQ(w.windowTitle(), "Управление цепочками поставок");
    EXPECT_EQ(barTexts(w), plain);
    EXPECT_FALSE(w.Action("N40")->isVisible());
    EXPECT_TRUE(w.Action("N1")->isEnabled());
    EXPECT_TRUE(w.Action("N9")->isEnabled());
    EXPECT_FALSE(w.Action("N44")->isEnabled()) << "its window is not built yet";

    // The second argument is the one that differs from the window above; it adds "rt" at the end
    // of the bar and shows N40.
    TMainForm admin(rights, true, false);
    EXPECT_EQ(barTexts(admin), plain + QStringList{"rt"});
    EXPECT_TRUE(admin.Action("N40")->isVisible());

    // Both windows use the same counter, so the test compares its growth: one update must make one
    // read.
    const int before = reads;
    w.UpdateMenuStates();
    EXPECT_EQ(reads, before + 1);
}

TEST(OrderMainWindow, RegisterItemsTakeTheTablesDisplayNamesAtEachOpening)
{
    TMainForm w([] { return tvrx::TSecurityRights(); }, false, false);
    QString orders = QStringLiteral("Заказ изготовителю");
    // Gives the three kinds of answer: a display name for su_orders, an empty one for scm_waybill,
    // and for other tables the table's own name, which is why N9 reads "bof_headers". The
    // reference to orders lets the name change between two updates.
    w.SetTableCaptions([&](const QString &table) {
        return table == QLatin1String("su_orders") ? orders : table == QLatin1String("scm_waybill") ? QString()
                                                                                                      : table;
    });
    w.UpdateMenuStates();
    EXPECT_EQ(w.Action("N10")->text(), "Заказ изготовителю");
    EXPECT_EQ(w.Action("N9")->text(), "bof_headers");
    EXPECT_EQ(w.Action("N14")->text(), "Посылки") << "an empty name keeps the caption";
    orders = QStringLiteral("Заказ");
    // The name is asked for again and not remembered from the first update, so N10 turns into
    // "Заказ".
    w.UpdateMenuStates();
    EXPECT_EQ(w.Action("N10")->text(), "Заказ");
}

TEST(OrderMainWindow, RunReportsShowsOnlyWithReportsOfItsPlace)
{
    TMainForm w([] { return tvrx::TSecurityRights(); }, false, false);
    EXPECT_FALSE(w.Action("NRunFR")->isVisible());
    // An empty list counts as no reports: the item stays hidden even though a handler has been
    // given.
    w.SetRunReports({}, [](int) {});
    EXPECT_FALSE(w.Action("NRunFR")->isVisible());
    int ran = 0;
    // The entry carries two numbers, 3 and 9. It is 9 that the handler must receive when the item
    // is triggered.
    w.SetRunReports({{3, QStringLiteral("Подтвержденные заказы"), 9, {}}}, [&](int id) { ran = id; });
    EXPECT_TRUE(w.Action("NRunFR")->isVisible());
    ASSERT_TRUE(w.Action("NRunFR")->menu());
    QList<QAction *> items = w.Action("NRunFR")->menu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0]->text(), "Подтвержденные заказы");
    items[0]->trigger();
    EXPECT_EQ(ran, 9);
    w.UpdateMenuStates(); // a menu's opening keeps it
    EXPECT_TRUE(w.Action("NRunFR")->isVisible());
}

TEST(OrderMainWindow, TheSimpleModulesMenuListsTheConfiguredModulesAndIsDisabledWithoutOne)
{
    TMainForm w([] { return tvrx::TSecurityRights(); }, false, false);
    EXPECT_FALSE(w.Action("N43")->isEnabled()) << "none configured yet";
    w.SetSimpleModules({});
    EXPECT_FALSE(w.Action("N43")->isEnabled());
    QStringList ran;
    // Both modules write to the same list, so triggering the second item shows that an item runs
    // its own function and not its neighbour's.
    w.SetSimpleModules({{QStringLiteral("Сводка"), [&] { ran << "Сводка"; }}, {QStringLiteral("Выгрузка"), [&] { ran << "Выгрузка"; }}});
    // The rights here are empty and are read again by this call; the menu must still stay enabled,
    // as must N19 and N23.
    w.UpdateMenuStates();
    EXPECT_TRUE(w.Action("N43")->isEnabled());
    ASSERT_TRUE(w.Action("N43")->menu());
    const QList<QAction *> items = w.Action("N43")->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    items[1]->trigger();
    EXPECT_EQ(ran, QStringList{"Выгрузка"});
    EXPECT_TRUE(w.Action("N19")->isEnabled());
    EXPECT_TRUE(w.Action("N23")->isEnabled());
}

TEST(OrderMainWindowTest, AChildOpensWholeWithinTheArea)
{
    TMainForm w([] { return tvrx::TSecurityRights(); }, false, false);
    // The window is given a size and shown, so that the area has real dimensions before a child is
    // fitted into it.
    w.resize(1400, 900);
    w.show();
    // a child of the usual size, one taller than it, one larger than the area
    const struct {
        const char *name;
        QSize least;
    } cases[] = {{"small", {100, 100}}, {"tall", {300, 640}}, {"huge", {3000, 3000}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A different name per case makes the window build a new child instead of bringing forward
        // the one before.
        QWidget *child = w.ShowSingleChild(QString::fromLatin1(c.name), [&] {
            auto *widget = new QWidget;
            auto *layout = new QVBoxLayout(widget);
            auto *inner = new QWidget(widget);
            // The minimum sits on an inner widget, so the child's need reaches the window through
            // its layout, as with a real form.
            inner->setMinimumSize(c.least);
            layout->addWidget(inner);
            return widget;
        });
        // The area wraps the child in a sub-window, which is its parent. The frame belongs to that
        // one, so the sub-window is larger than the child.
        auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget());
        ASSERT_TRUE(sub);
        const QSize area = sub->mdiArea()->viewport()->size();
        EXPECT_GE(sub->width(), 760);
        EXPECT_GE(sub->height(), 420);
        // A child whose height fits must get at least its minimum in both directions: the tall one
        // keeps 300 by 640. The huge one asks for 3000 by 3000, more than the area has, so its
        // sub-window is held to the area instead.
        if (c.least.height() < area.height()) {
            EXPECT_GE(child->height(), c.least.height());
            EXPECT_GE(child->width(), c.least.width());
        } else {
            EXPECT_LE(sub->height(), area.height());
            EXPECT_LE(sub->width(), area.width());
        }
        // The small child needs less than the usual size, so its sub-window must be exactly 760 by
        // 420; the tall one has to grow beyond that and is not checked here.
        if (c.least.height() < 400)
            EXPECT_EQ(sub->size(), QSize(760, 420));
    }
}

} // namespace
} // namespace orders
