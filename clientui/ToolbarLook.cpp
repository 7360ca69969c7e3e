#include "clientui/ToolbarLook.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <iterator>

namespace tvrx {

namespace {

const struct {
    const char *caption;
    Qt::ToolButtonStyle style;
} kLooks[] = {
    {"Только текст", Qt::ToolButtonTextOnly},
    {"Только рисунок", Qt::ToolButtonIconOnly},
    {"Текст и рисунок", Qt::ToolButtonTextBesideIcon},
};

// The buttons a window put on the bar as widgets (drop-downs) do not follow
// the bar's look by themselves.
void applyLook(QToolBar *toolbar, Qt::ToolButtonStyle style)
{
    toolbar->setToolButtonStyle(style);
    for (QAction *a : toolbar->actions())
        if (auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(a)))
            button->setToolButtonStyle(style);
}

} // namespace

QList<QAction *> AddToolbarLookItems(QMenu *menu, QToolBar *toolbar, int stored)
{
    // A number the items do not have takes the first of them.
    if (stored < 1 || stored > int(std::size(kLooks)))
        stored = 1;
    auto *group = new QActionGroup(menu);
    QList<QAction *> items;
    for (int i = 0; i < int(std::size(kLooks)); ++i) {
        QAction *a = menu->addAction(QString::fromUtf8(kLooks[i].caption));
        a->setCheckable(true);
        group->addAction(a);
        QObject::connect(a, &QAction::toggled, toolbar, [toolbar, style = kLooks[i].style](bool on) {
            if (on)
                applyLook(toolbar, style);
        });
        items << a;
    }
    items[stored - 1]->setChecked(true);
    applyLook(toolbar, kLooks[stored - 1].style);
    return items;
}

int ToolbarLookNumber(const QToolBar *toolbar)
{
    for (int i = 0; i < int(std::size(kLooks)); ++i)
        if (toolbar->toolButtonStyle() == kLooks[i].style)
            return i + 1;
    return 3;
}

} // namespace tvrx
