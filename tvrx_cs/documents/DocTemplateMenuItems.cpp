#include "tvrx_cs/documents/DocTemplateMenuItems.h"

#include "tvrx_cs/documents/model/DocTemplateMenus.h"
#include "tvrx_cs/documents/model/DocTemplates.h"
#include "tvrx_cs/shell/FilterCommands.h"
#include "tvrx_cs/shell/MainMenuCommands.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "client/ClientSession.h"
#include "client/DBPool.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace tvrx {

namespace {

struct TTemplateFilterMenuState {
    QPointer<QMenu> menu;
};

QAction *newItem(QMenu *menu, const QString &name, const QString &caption, int tag)
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(name);
    a->setData(tag);
    return a;
}

void connectClick(QAction *a, const TTemplateItemClick &click)
{
    if (click)
        QObject::connect(a, &QAction::triggered, a, [a, click] { click(a); });
}

QMenu *menuArg(const QVariant &v)
{
    QObject *o = v.value<QObject *>();
    if (auto *menu = qobject_cast<QMenu *>(o))
        return menu;
    if (auto *item = qobject_cast<QAction *>(o))
        return item->menu();
    return nullptr;
}

// A click of a template item runs its command; an error goes to the main
// window's handler, the menu stays usable.
TTemplateItemClick guarded(TForm512 *form, std::function<void(TForm512 &, QAction *)> command)
{
    return [form = QPointer<TForm512>(form), command](QAction *item) {
        TForm512 *f = form ? form.data() : MainForm();
        if (!f)
            return;
        try {
            command(*f, item);
        } catch (...) {
            f->HandleException(std::current_exception());
        }
    };
}

} // namespace

QMenu *MenuOfItem(const QAction *item)
{
    if (!item)
        return nullptr;
    for (QObject *o : item->associatedObjects())
        if (auto *menu = qobject_cast<QMenu *>(o); menu && menu->actions().contains(item))
            return menu;
    return nullptr;
}

void RemoveItemsAfter(QAction *item, bool templatesOnly)
{
    QMenu *menu = MenuOfItem(item);
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    const qsizetype at = items.indexOf(item);
    for (qsizetype i = items.size() - 1; i > at; --i)
        if (!templatesOnly || IsTemplateItemTag(items[i]->data().toInt()))
            delete items[i];
}

void ClearSubItems(QMenu *menu)
{
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (QMenu *sub = items[i]->menu(); sub && sub->parent() == menu)
            delete sub;
        else
            delete items[i];
    }
}

void SetTemplateFilterMenu(QMenu *menu)
{
    TClientSession::Current().Part<TTemplateFilterMenuState>().menu = menu;
}

QMenu *TemplateFilterMenu()
{
    return TClientSession::Current().Part<TTemplateFilterMenuState>().menu;
}

void ClearTemplateFilterItems()
{
    ClearTemplateFilter();
    if (QMenu *menu = TemplateFilterMenu())
        for (QAction *a : menu->actions())
            if (a->data().toInt() > 0)
                a->setChecked(false);
}

void ResetTemplateFilterItems(const mrl::db::Database &db, int tag)
{
    ClearTemplateFilterItems();
    ResetTemplateFilter(db, tag);
}

void FillMainTemplateMenus(const mrl::db::Database &db, QAction *anchor, QMenu *filterMenu,
                           const std::array<bool, 4> &kinds, const TTemplateItemClick &filterClick,
                           const TTemplateItemClick &newDocClick)
{
    SetTemplateFilterMenu(nullptr);
    RemoveItemsAfter(anchor, true);
    ClearSubItems(filterMenu);
    SetTemplateFilterMenu(filterMenu);
    QMenu *entryMenu = MenuOfItem(anchor);
    const QList<TTemplateMenuRow> rows = MainMenuTemplates(db, kinds);
    QAction *last = anchor;
    for (const TTemplateMenuRow &t : rows) {
        if (entryMenu) {
            const QList<QAction *> items = entryMenu->actions();
            QAction *before = items.value(items.indexOf(last) + 1, nullptr);
            QAction *item = newItem(entryMenu, NewDocItemName(t.tmId), t.code, TemplateKindTag(t.tmId));
            entryMenu->insertAction(before, item);
            connectClick(item, newDocClick);
            last = item;
        }
        if (filterMenu) {
            QAction *item = newItem(filterMenu, FilterItemName(t.tmId), t.code, TemplateKindTag(t.tmId));
            item->setCheckable(true);
            filterMenu->addAction(item);
            connectClick(item, filterClick);
        }
    }
    if (!filterMenu)
        return;
    const bool any = !filterMenu->actions().isEmpty();
    filterMenu->menuAction()->setVisible(any);
    if (!any)
        return;
    QAction *all = newItem(filterMenu, QLatin1String(kFilterAllItemName), QString::fromUtf8(kFilterAllCaption), kFilterAllTag);
    all->setCheckable(true);
    filterMenu->addAction(all);
    connectClick(all, filterClick);
}

void AddTemplateLoadItems(const mrl::db::Database &db, QAction *anchor, bool allDocuments)
{
    RemoveItemsAfter(anchor, false);
    QMenu *menu = MenuOfItem(anchor);
    if (!menu)
        return;
    for (const TTemplateMenuRow &t : LoadMenuTemplates(db)) {
        // A template of no known kind would load as tag 0, the correction of the document.
        const int tag = TemplateLoadTag(t.baseKind, allDocuments);
        if (tag != 0)
            menu->addAction(newItem(menu, NewDocItemName(t.tmId), t.code, tag));
    }
}

void RegisterDocTemplateMenus()
{
    // Args: the anchor item, the filter menu (or its item), then whether
    // each of the four kinds has its new-document item.
    RegisterMenuOperation(QStringLiteral("FillMainTemplateMenus"), [](const TMenuCall &call) {
        auto *anchor = qobject_cast<QAction *>(call.args.value(0).value<QObject *>());
        std::array<bool, 4> kinds{};
        for (std::size_t k = 0; k < kinds.size(); ++k)
            kinds[k] = call.args.value(int(k) + 2).toBool();
        TForm512 *form = call.form ? call.form : MainForm();
        FillMainTemplateMenus(GetFreeDatabase(), anchor, menuArg(call.args.value(1)), kinds,
                              guarded(form, [](TForm512 &f, QAction *item) { RunTemplateFilter(f, item); }),
                              guarded(form, [](TForm512 &f, QAction *item) {
                                  RunMenuOperation(QStringLiteral("ShowDocEntry"), {&f, item, {item->data().toInt()}});
                              }));
        return QVariant();
    });
    RegisterMenuOperation(QStringLiteral("ResetTemplateFilter"), [](const TMenuCall &call) {
        ResetTemplateFilterItems(GetFreeDatabase(), call.args.value(0).toInt());
        return QVariant();
    });
    FilterServices().templateFilterText = [] { return GetTemplateFilterCaption(); };
    FilterServices().clearTemplateFilter = [] { ClearTemplateFilterItems(); };
}

} // namespace tvrx
