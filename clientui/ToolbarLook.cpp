#include "clientui/ToolbarLook.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolBar>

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

} // namespace

QList<QAction *> AddToolbarLookItems(QMenu *menu, QToolBar *toolbar, int stored)
{
    if (stored < 1 || stored > int(std::size(kLooks)))
        stored = 3;
    auto *group = new QActionGroup(menu);
    QList<QAction *> items;
    for (int i = 0; i < int(std::size(kLooks)); ++i) {
        QAction *a = menu->addAction(QString::fromUtf8(kLooks[i].caption));
        a->setCheckable(true);
        group->addAction(a);
        QObject::connect(a, &QAction::toggled, toolbar, [toolbar, style = kLooks[i].style](bool on) {
            if (on)
                toolbar->setToolButtonStyle(style);
        });
        items << a;
    }
    items[stored - 1]->setChecked(true);
    toolbar->setToolButtonStyle(kLooks[stored - 1].style);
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
