#pragma once
// The inspector and the palette joined to the design windows: while the
// designer mode is on there is one object manager, one inspector and one
// palette; the current design window's notifications reach the manager, a
// palette choice places one element in that window, and the window's
// element dialog is the inspector showing the element.
//
//   InstallDesignerInspector();   // once, at start, after the main window
//
// Header only: it joins two libraries and is compiled where both are linked.

#include "tvrx_cs/printforms/designer/FormDesigner.h"
#include "tvrx_cs/printforms/inspector/ObjectInspector.h"
#include "tvrx_cs/printforms/inspector/ToolPalette.h"
#include "tvrx_cs/printforms/inspector/model/ObjectManager.h"

#include "platform/print/FormDocument.h"
#include "platform/ui/WidgetServices.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>

namespace tvrx {

// The inspector's view of the current design window.
class TFormDesignerHost : public TInspectorHost {
public:
    mrl::print::TIDesignForm *document() const override
    {
        TIFormDesigner *d = CurrentFormDesigner();
        return d ? &d->document() : nullptr;
    }
    QObject *selected() const override
    {
        TIFormDesigner *d = CurrentFormDesigner();
        return d ? d->selected() : nullptr;
    }
    void select(QObject *element) override
    {
        if (TIFormDesigner *d = CurrentFormDesigner())
            d->select(element);
    }
    void elementChanged(QObject *element) override
    {
        if (TIFormDesigner *d = CurrentFormDesigner())
            d->elementChanged(element);
    }
    void newDocument() override { NewDesignDocument(); }
    void openDocument(const QString &path) override { OpenDesignDocumentFile(path); }
    bool save(bool askName) override
    {
        TIFormDesigner *d = CurrentFormDesigner();
        return d && d->save(askName);
    }
    void preview() override
    {
        if (TIFormDesigner *d = CurrentFormDesigner())
            d->previewReport();
    }
    void leaveDesigner() override { SetDesignerActive(false); }
};

struct TDesignerInspectorState {
    TFormDesignerHost host;
    TObjectManager manager;
    QPointer<TObjectInspector> inspector;
    QPointer<TIFormDesigner> connected;
};

inline TDesignerInspectorState *&DesignerInspectorState()
{
    static TDesignerInspectorState *state = nullptr;
    return state;
}

inline QWidget *DesignerMainWindow()
{
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            main = w;
    return main;
}

// The inspector and the palette belong to the window the current design
// window sits in: a design window of its own over a modal dialog would
// otherwise leave them blocked behind that dialog.
inline void KeepDesignerToolOver(QWidget *tool, QWidget *owner)
{
    if (!tool || tool->parentWidget() == owner)
        return;
    const QPoint pos = tool->pos();
    const bool shown = tool->isVisible();
    tool->setParent(owner, tool->windowFlags());
    tool->move(pos);
    if (shown)
        tool->show();
}

inline void FollowCurrentDesigner(TIFormDesigner *designer)
{
    TDesignerInspectorState *s = DesignerInspectorState();
    if (!s)
        return;
    QWidget *owner = designer && !qobject_cast<QMainWindow *>(designer->window()) ? designer->window()
                                                                                   : DesignerMainWindow();
    KeepDesignerToolOver(s->inspector, owner);
    KeepDesignerToolOver(ToolPalette(), owner);
    // a design window of its own carries the designer's menu too: the main
    // window's is out of reach behind a modal dialog
    if (designer && owner == designer && s->inspector && designer->layout()) {
        auto *bar = designer->findChild<QMenuBar *>(QStringLiteral("DesignerMenu"), Qt::FindDirectChildrenOnly);
        if (!bar) {
            bar = new QMenuBar(designer);
            bar->setObjectName(QStringLiteral("DesignerMenu"));
            designer->layout()->setMenuBar(bar);
            bar->show();
        }
        if (bar->actions().isEmpty()) {
            // the "Генератор" the main window's menu took in, else the inspector's own
            QList<QAction *> items = s->inspector->menu()->actions();
            if (auto *main = qobject_cast<QMainWindow *>(DesignerMainWindow()); main && main->menuWidget())
                for (QAction *a : main->menuWidget()->actions())
                    if (a->menu() && a->text() == QStringLiteral("Генератор"))
                        items = {a};
            bar->addActions(items);
        }
    }
    if (s->connected)
        QObject::disconnect(s->connected, nullptr, &s->manager, nullptr);
    s->connected = designer;
    if (designer) {
        QObject *doc = &designer->document();
        TObjectManager *m = &s->manager;
        QObject::connect(designer, &TIFormDesigner::elementsChanged, m,
                         [m, doc] { m->NotifyChange(doc, TObjectManager::ElementsChanged); });
        QObject::connect(designer, &TIFormDesigner::geometryChanged, m,
                         [m, doc] { m->NotifyChange(doc, TObjectManager::ElementChanged); });
        QObject::connect(designer, &TIFormDesigner::selectionChanged, m,
                         [m, doc] { m->NotifyChange(doc, TObjectManager::SelectionChanged); });
        QObject::connect(designer, &TIFormDesigner::elementInserted, m, [] {
            if (TToolPallete *p = ToolPalette())
                p->pressArrow();
        });
    }
    s->manager.SetDocument(designer ? &designer->document() : nullptr);
}

// Creates or releases the three with the designer mode.
inline void SwitchDesignerInspector(bool active)
{
    TDesignerInspectorState *&s = DesignerInspectorState();
    if (active && !s) {
        s = new TDesignerInspectorState;
        QWidget *main = DesignerMainWindow();
        s->inspector = new TObjectInspector(s->host, s->manager, main);
        // at the top left of the main window's client area, under its menu
        if (auto *frame = qobject_cast<QMainWindow *>(main)) {
            QWidget *client = frame->findChild<QMdiArea *>();
            if (!client)
                client = frame->centralWidget() ? frame->centralWidget() : frame;
            s->inspector->move(client->mapToGlobal(QPoint(0, 0)));
        }
        mrl::ui::MergeIntoMainMenu(s->inspector->menu());
        s->inspector->show();
        TToolPallete *palette = CreateToolPalette();
        QObject::connect(palette, &TToolPallete::classChosen, palette, [](const QString &cls) {
            if (TIFormDesigner *d = CurrentFormDesigner())
                d->insertElement(cls);
            else if (TToolPallete *p = ToolPalette())
                p->pressArrow();
        });
        QObject::connect(&DesignerEvents(), &FormDesignerEvents::currentDesignerChanged, &s->manager,
                         &FollowCurrentDesigner);
        FollowCurrentDesigner(CurrentFormDesigner());
    } else if (!active && s) {
        ReleaseToolPalette();
        delete s->inspector.data();
        delete s;
        s = nullptr;
    }
}

inline void InstallDesignerInspector()
{
    SetDesignModeHook(&SwitchDesignerInspector);
    // the element's dialog is the inspector showing it
    SetEditElementHook([](TIFormDesigner &designer, QObject *element) {
        TDesignerInspectorState *s = DesignerInspectorState();
        if (!s || !s->inspector)
            return;
        if (element != designer.selected())
            designer.select(element);
        s->manager.flush();
        s->inspector->ShowElement(element);
        s->inspector->show();
        s->inspector->raise();
    });
}

} // namespace tvrx
