/*
 * Functions that windows call to merge menus, read and write properties by name, size and place
 * document frames, and look after icons, labels, buttons and notebook pages. Three of them leave
 * something behind after the call: a static icon cache held per style, one event filter shared by
 * the watched labels, and one filter for each button panel. Both kinds of filter return false, so
 * the watched widget still gets its event. AddDocumentFrame uses OpeningSize before MoveIntoArea,
 * because the move needs the final size.
 */
#include "platform/ui/WidgetServices.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include <algorithm>
#include <vector>

namespace mrl::ui {

QAction *FindMenuItemByCaption(const QWidget *parent, const QAction *item)
{
    if (!parent || !item)
        return nullptr;
    for (QAction *a : parent->actions())
        if (a->text() == item->text())
            return a;
    return nullptr;
}

// Each pass takes the first item out of source, which is what ends the loop. The match is looked
// up in target afresh, so when source has two items of one caption and target none, the first is
// appended and the second merges into it.
void MergeMenuItems(QWidget *target, QWidget *source)
{
    if (!target || !source)
        return;
    while (!source->actions().isEmpty()) {
        QAction *item = source->actions().first();
        QAction *match = FindMenuItemByCaption(target, item);
        source->removeAction(item);
        QMenu *sub = item->menu();
        // A deleted sub-menu takes its own menu action with it, so that item needs no delete. A
        // leaf is deleted only when source owns it, since another owner may still use it.
        if (match) {
            if (sub && match->menu())
                MergeMenuItems(match->menu(), sub);
            // The item is empty now (or a leaf of a caption Target has).
            if (sub)
                sub->deleteLater();
            else if (item->parent() == source)
                item->deleteLater();
            continue;
        }
        // The sub-menu must not go with the menu it came from.
        if (sub && sub->parent() == source)
            sub->setParent(target, sub->windowFlags());
        else if (!sub && item->parent() == source)
            item->setParent(target);
        // The item got its new parent first, so it outlives source. A sub-menu's window flags are
        // passed along because setParent without them clears them and makes the popup an embedded
        // child.
        target->addAction(item);
    }
}

void MergeIntoMainMenu(QWidget *root)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            // menuWidget() is asked because menuBar() would create an empty bar where there is
            // none. The first main window found ends the search, with or without a bar.
            if (QMenuBar *bar = main->menuWidget() ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr)
                MergeMenuItems(bar, root);
            return;
        }
}

namespace {

// Searches the class and its bases, so a dynamic property of a single object is not found. An
// invalid QMetaProperty stands for each failure: null object, unknown name, or a type not listed,
// such as a string.
QMetaProperty ordinalProperty(const QObject *object, const char *name)
{
    if (!object)
        return {};
    const QMetaObject *meta = object->metaObject();
    const int i = meta->indexOfProperty(name);
    if (i < 0)
        return {};
    const QMetaProperty p = meta->property(i);
    const QMetaType t = p.metaType();
    const bool ordinal = p.isEnumType() || (t.flags() & QMetaType::PointerToQObject)
        || t.id() == QMetaType::Int || t.id() == QMetaType::UInt || t.id() == QMetaType::LongLong
        || t.id() == QMetaType::ULongLong || t.id() == QMetaType::Short || t.id() == QMetaType::UShort
        || t.id() == QMetaType::Bool || t.id() == QMetaType::Char || t.id() == QMetaType::UChar
        || t.id() == QMetaType::QChar;
    return ordinal ? p : QMetaProperty();
}

} // namespace

bool GetOrdPropByName(const QObject *object, const char *name, qint64 &value)
{
    // Set first, so that failure leaves -1. A property may hold -1 itself; the return value tells
    // the two apart.
    value = -1;
    const QMetaProperty p = ordinalProperty(object, name);
    if (!p.isValid())
        return false;
    const QVariant v = p.read(object);
    if (p.metaType().flags() & QMetaType::PointerToQObject)
        value = qint64(reinterpret_cast<quintptr>(v.value<QObject *>()));
    else if (p.metaType().id() == QMetaType::QChar)
        value = v.toChar().unicode();
    else
        value = v.toLongLong();
    return true;
}

bool SetOrdPropByName(QObject *object, const char *name, qint64 value)
{
    const QMetaProperty p = ordinalProperty(object, name);
    // An object reference can be read as a number but not set from one.
    if (!p.isValid() || !p.isWritable() || (p.metaType().flags() & QMetaType::PointerToQObject))
        return false;
    // A character takes the low 16 bits: 65601 (65536 + 65) gives 'A'. An enumeration is written
    // as an int, which QMetaProperty::write accepts.
    QVariant v = p.metaType().id() == QMetaType::QChar ? QVariant(QChar(char16_t(value))) : QVariant(value);
    if (!p.isEnumType())
        v.convert(p.metaType());
    else
        v = QVariant(int(value));
    return p.write(object, v);
}

void CloseOwnFrame(QWidget *window)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

// Needed 900 x 300 in a room of 800 x 600 is cut to 800 x 300, then raised to 800 x 420. The usual
// size wins over a smaller room, so the result can exceed it.
QSize OpeningSize(const QSize &needed, const QSize &room)
{
    // A window that needs more room than the usual size opens whole, as far
    // as the room holds it.
    return QSize(760, 420).expandedTo(needed.boundedTo(room));
}

QSize MainWindowRoom()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible()) {
            if (auto *area = main->findChild<QMdiArea *>())
                return area->viewport()->size();
            return main->size();
        }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableSize() : QSize(760, 420);
}

// The frame becomes the window's parent, so closing the frame deletes both.
QMdiSubWindow *AddDocumentFrame(QMdiArea *area, QWidget *window)
{
    QMdiSubWindow *frame = area->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    const QSize room = area->viewport()->size();
    frame->resize(OpeningSize(frame->sizeHint(), room));
    // The area placed the frame by its first size; grown, it is moved back in.
    MoveIntoArea(frame, room);
    return frame;
}

// In a room 1000 wide, a frame 760 wide at x = 300 moves to 240. One 1200 wide gives -200, which
// the outer max turns into 0.
void MoveIntoArea(QWidget *frame, const QSize &room)
{
    frame->move(std::max(0, std::min(frame->x(), room.width() - frame->width())),
                std::max(0, std::min(frame->y(), room.height() - frame->height())));
}

QIcon StandardIcon(const QWidget *widget, QStyle::StandardPixmap which)
{
    // Per style, since a widget's own style sheet gives it another one; a
    // style that is gone drops its icons (its address may come again).
    struct StyleIcons {
        QPointer<QStyle> style;
        QHash<int, QIcon> icons;
    };
    static std::vector<StyleIcons> cache;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Purged before the search, since erasing would invalidate the iterator found.
    std::erase_if(cache, [](const StyleIcons &c) { return c.style.isNull(); });
    auto it = std::find_if(cache.begin(), cache.end(), [style](const StyleIcons &c) { return c.style == style; });
    if (it == cache.end())
        it = cache.insert(cache.end(), StyleIcons{style, {}});
    auto icon = it->icons.constFind(int(which));
    if (icon == it->icons.cend())
        icon = it->icons.insert(int(which), style->standardIcon(which, nullptr, widget));
    return *icon;
}

namespace {

// Makes a watched label selectable at the first event of the mouse over it
// and stops watching it; the event then goes on to the selectable label.
class SelectOnPointing : public QObject {
public:
    using QObject::QObject;

    // The application owns the filter. The QPointer turns null when the application goes, so a
    // later call makes a new one instead of using a dead pointer.
    static SelectOnPointing *instance()
    {
        static QPointer<SelectOnPointing> one;
        if (!one)
            one = new SelectOnPointing(QCoreApplication::instance());
        return one;
    }

    static void makeSelectable(QLabel *label)
    {
        label->removeEventFilter(instance());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::ContextMenu:
            if (auto *label = qobject_cast<QLabel *>(watched))
                makeSelectable(label);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void SelectableWhenPointed(QLabel *label)
{
    if (label && !(label->textInteractionFlags() & Qt::TextSelectableByMouse))
        label->installEventFilter(SelectOnPointing::instance());
}

// The flag is changed before the text is set, so the tabbed text is laid out as selectable from
// the start. Label must not be null.
void SetPointedLabelText(QLabel *label, const QString &text)
{
    if (text.contains(QLatin1Char('\t')) && !(label->textInteractionFlags() & Qt::TextSelectableByMouse))
        SelectOnPointing::makeSelectable(label);
    label->setText(text);
}

namespace {

// The least width of Button that shows its caption (and icon) whole.
int captionWidth(const QPushButton &button)
{
    const QStyle *style = button.style();
    // TextShowMnemonic leaves the ampersand of an accelerator out of the width. With a caption of
    // 40, an icon of 16, a margin of 4 and a frame of 2, the result is 40 + 20 + 8 + 4 = 72.
    int width = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        width += button.iconSize().width() + 4;
    return width + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
           2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
}

// An explicit minimum width replaces the button's own minimum size hint in the layout. It is
// capped at the size hint, so a button is not forced wider than it asks to be.
void narrowButtons(const QWidget *panel)
{
    for (QPushButton *button : panel->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        // A button given a width of its own keeps it; the same width again
        // changes nothing and asks no new layout.
        if (button->maximumWidth() == QWIDGETSIZE_MAX)
            button->setMinimumWidth(std::min(captionWidth(*button), button->sizeHint().width()));
}

// Narrows the buttons of a watched panel whenever its layout is asked
// again: a button added, shown, or given a new caption or font.
class NarrowButtons : public QObject {
public:
    using QObject::QObject;

protected:
    // A changed minimum width asks for another layout and so comes back here; that pass finds the
    // same widths and the chain ends. The cast holds because the filter is installed on a QWidget
    // panel.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            narrowButtons(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

// The first pass covers the buttons already there. The filter is the panel's child and goes with
// it; each call adds another, so one call per panel is enough.
void ButtonsNarrowToCaptions(QWidget *panel)
{
    narrowButtons(panel);
    panel->installEventFilter(new NarrowButtons(panel));
}

void GetLastMousePos(int &x, int &y)
{
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
}

// When several pages share an object name, the first one is shown.
void THandleSlimer::SwitchPage(QStackedWidget *notebook, const QString &pageName)
{
    if (!notebook)
        return;
    for (int i = 0; i < notebook->count(); ++i) {
        QWidget *page = notebook->widget(i);
        if (page->objectName() == pageName) {
            if (page != notebook->currentWidget())
                notebook->setCurrentWidget(page);
            return;
        }
    }
}

} // namespace mrl::ui
