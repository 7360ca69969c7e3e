#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/designer/DesignPaint.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/printforms/model/DesignGeometry.h"
#include "client/ConfigType.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace tvrx {

namespace pr = mrl::print;

// ---------------------------------------------------------------- mode and hooks

namespace {

struct DesignerState {
    bool active = false;
    DesignModeHook modeHook;
    EditElementHook editHook;
    QPointer<TIFormDesigner> current;
    QList<QPointer<TIFormDesigner>> open;
    // what the next windows preview with
    std::shared_ptr<const TNacladnay> printDocument;
    QPointer<mrl::data::DataSet> printLines;
    pr::DocumentFactory printFactory;
    std::shared_ptr<void> printOwner;
};

DesignerState &designerState()
{
    static DesignerState state;
    return state;
}

} // namespace

FormDesignerEvents &DesignerEvents()
{
    static FormDesignerEvents *events = new FormDesignerEvents;
    return *events;
}

void SetEditElementHook(EditElementHook hook) { designerState().editHook = std::move(hook); }
void SetDesignModeHook(DesignModeHook hook) { designerState().modeHook = std::move(hook); }
bool IsDesignerActive() { return designerState().active; }
TIFormDesigner *CurrentFormDesigner() { return designerState().current; }

bool SetDesignerActive(bool active)
{
    DesignerState &s = designerState();
    if (active == s.active)
        return s.active;
    if (active) {
        try {
            CheckDesignerRight(true);
        } catch (const mrl::Abort &) {
            return false;
        }
        s.active = true;
        if (s.modeHook)
            s.modeHook(true);
        emit DesignerEvents().designerActiveChanged(true);
        return true;
    }
    // every design window is asked to close; one that refuses keeps the mode on
    for (;;) {
        TIFormDesigner *next = nullptr;
        for (const QPointer<TIFormDesigner> &w : s.open)
            if (w) {
                next = w;
                break;
            }
        if (!next)
            break;
        QWidget *frame = qobject_cast<QMdiSubWindow *>(next->parentWidget()) ? next->parentWidget() : next;
        const QPointer<TIFormDesigner> guard(next);
        if (!frame->close())
            return true;
        if (guard) { // closed, not yet freed: it goes now
            s.open.removeAll(guard);
            delete guard.data();
        }
    }
    if (s.modeHook)
        s.modeHook(false);
    s.active = false;
    emit DesignerEvents().designerActiveChanged(false);
    return false;
}

void SetDesignerPrintContext(const TNacladnay *document, mrl::data::DataSet *lines, pr::DocumentFactory factory,
                             std::shared_ptr<void> owner)
{
    DesignerState &s = designerState();
    s.printOwner = std::move(owner);
    s.printDocument = document ? std::make_shared<const TNacladnay>(*document) : nullptr;
    s.printLines = lines;
    s.printFactory = std::move(factory);
}

// ---------------------------------------------------------------- element views

namespace {

// Elements with a place on the page; the rest show as picture holders.
bool designerIsPlaced(const pr::FormElement *e)
{
    return qobject_cast<const pr::FormControl *>(e) && !qobject_cast<const pr::TIDesignForm *>(e)
           && !qobject_cast<const pr::TQuickReport *>(e) && !qobject_cast<const pr::TQRGroup *>(e)
           && !qobject_cast<const pr::TQRDetailLink *>(e);
}

bool designerAcceptsChildren(const pr::FormElement *e)
{
    return qobject_cast<const pr::TQRBand *>(e) || qobject_cast<const pr::TIDesignForm *>(e);
}

int designerStoredInt(const pr::FormElement &e, const char *name)
{
    const pr::FormProperty *p = e.stored.property(name);
    return p && p->value.isInteger() ? int(p->value.integer) : 0;
}

void designerSetStoredInt(pr::FormElement &e, const char *name, int value)
{
    for (pr::FormProperty &p : e.stored.properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.value = pr::FormValue::ofInteger(value);
            return;
        }
    e.stored.properties.append({QByteArray(name), pr::FormValue::ofInteger(value)});
}

// The design position of an element without a place on the page: its own
// Left and Top where it has them, else the values the stream keeps for it.
QPoint designerDesignPos(const pr::FormElement &e)
{
    if (const auto *c = qobject_cast<const pr::FormControl *>(&e))
        return {c->Left, c->Top};
    return {designerStoredInt(e, "Left"), designerStoredInt(e, "Top")};
}

void designerSetDesignPos(pr::FormElement &e, QPoint p)
{
    const std::uint32_t info = PackDesignInfo(p.x(), p.y());
    const int left = DesignInfoLeft(info), top = DesignInfoTop(info);
    if (auto *c = qobject_cast<pr::FormControl *>(&e)) {
        c->Left = left;
        c->Top = top;
        return;
    }
    if (designerDesignPos(e) == QPoint(left, top))
        return;
    designerSetStoredInt(e, "Left", left);
    designerSetStoredInt(e, "Top", top);
}

QColor designerColor(const QVariant &v, const QColor &fallback)
{
    const QString s = v.toString();
    static const std::pair<const char *, QColor> named[] = {
        {"clBlack", Qt::black}, {"clWhite", Qt::white}, {"clRed", Qt::red},        {"clGreen", Qt::darkGreen},
        {"clBlue", Qt::blue},   {"clGray", Qt::gray},   {"clSilver", Qt::lightGray}, {"clYellow", Qt::yellow},
        {"clNavy", Qt::darkBlue}, {"clMaroon", Qt::darkRed}};
    for (const auto &[name, color] : named)
        if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return color;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (ok && n >= 0 && n <= 0xFFFFFF)
        return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    return fallback;
}

// One element with a place on the page, drawn roughly as it prints.
class DesignElementView : public QWidget {
public:
    DesignElementView(pr::FormElement *element, QWidget *parent) : QWidget(parent), m_element(element)
    {
        setObjectName(element->objectName());
        setAttribute(Qt::WA_NoMousePropagation);
        setMouseTracking(false);
    }
    pr::FormElement *element() const { return m_element; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        auto *c = qobject_cast<pr::FormControl *>(m_element.data());
        if (!c)
            return;
        const QRect r = rect().adjusted(0, 0, -1, -1);
        if (auto *band = qobject_cast<pr::TQRBand *>(c)) {
            p.fillRect(rect(), QColor(250, 250, 250));
            p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
            p.drawRect(r);
            p.setPen(QColor(120, 120, 120));
            QFont f = font();
            f.setPointSize(7);
            p.setFont(f);
            p.drawText(r.adjusted(2, 0, 0, -1), Qt::AlignLeft | Qt::AlignBottom,
                       band->objectName() + QStringLiteral(" (") + band->BandType + QLatin1Char(')'));
            return;
        }
        if (auto *shape = qobject_cast<pr::TQRShape *>(c)) {
            p.setPen(QPen(designerColor(shape->pen()->Color, Qt::black), std::max(1, shape->pen()->Width)));
            const QString s = shape->Shape;
            if (s == QLatin1String("qrsCircle"))
                p.drawEllipse(r);
            else if (s == QLatin1String("qrsVertLine"))
                p.drawLine(r.center().x(), r.top(), r.center().x(), r.bottom());
            else if (s == QLatin1String("qrsHorLine"))
                p.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
            else
                p.drawRect(r);
            return;
        }
        if (auto *image = qobject_cast<pr::TImage *>(c)) {
            const QImage img = image->image();
            if (!img.isNull())
                p.drawImage(rect(), img);
            else
                p.fillRect(rect(), QColor(230, 230, 230));
            drawDottedFrame(p, r, Qt::black);
            return;
        }
        const QColor fill = designerColor(c->Color, QColor());
        if (fill.isValid() && !c->Transparent)
            p.fillRect(rect(), fill);
        p.setFont(elementFont(*c->effectiveFont()));
        p.setPen(designerColor(c->effectiveFont()->Color, Qt::black));
        int align = Qt::AlignLeft;
        if (c->Alignment == QLatin1String("taCenter"))
            align = Qt::AlignHCenter;
        else if (c->Alignment == QLatin1String("taRightJustify"))
            align = Qt::AlignRight;
        QString text;
        if (auto *label = qobject_cast<pr::TProgLabel *>(c))
            text = label->Caption;
        else if (auto *memo = qobject_cast<pr::TProgMemo *>(c))
            text = memo->lines()->Strings.join(QLatin1Char('\n'));
        else if (auto *data = qobject_cast<pr::TQRDBText *>(c))
            text = QLatin1Char('[') + data->DataField + QLatin1Char(']');
        else if (auto *sys = qobject_cast<pr::TQRSysData *>(c))
            text = sys->Text + QLatin1Char('(') + sys->Data + QLatin1Char(')');
        if (text.isEmpty())
            text = c->objectName();
        drawWrappedText(p, r, align, text);
        drawDottedFrame(p, r, QColor(190, 190, 190));
    }

private:
    // The font is looked up once per face, not at every paint.
    const QFont &elementFont(const pr::TFont &font)
    {
        const QString key = font.Name + QLatin1Char('/') + QString::number(font.Height) + QLatin1Char('/')
                            + font.Style.join(QLatin1Char(','));
        if (key != m_fontKey) {
            m_fontKey = key;
            m_font = QFont(pr::BandReport::fontFamilyFor(font.Name));
            m_font.setPixelSize(std::max(6, std::abs(font.Height)));
            m_font.setBold(font.Style.contains(QLatin1String("fsBold")));
            m_font.setItalic(font.Style.contains(QLatin1String("fsItalic")));
        }
        return m_font;
    }
    QPointer<pr::FormElement> m_element;
    QString m_fontKey;
    QFont m_font;
};

// The icon of an element without a place on the page; never stored.
class TPictureHolder : public QFrame {
public:
    TPictureHolder(pr::FormElement *element, QWidget *parent) : QFrame(parent), m_element(element)
    {
        setObjectName(QStringLiteral("Holder_") + element->objectName());
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setFixedSize(28, 28);
        setToolTip(element->objectName() + QStringLiteral(": ") + QString::fromLatin1(element->className()));
        setAttribute(Qt::WA_NoMousePropagation);
    }
    pr::FormElement *element() const { return m_element; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 225));
        p.setPen(QColor(40, 40, 120));
        QFont f = font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        // the class's capitals without the T: "QR" for TQuickReport, "DS" for TDataSource
        QString glyph;
        for (const QChar ch : QString::fromLatin1(m_element ? m_element->className().mid(1) : QByteArray()))
            if (ch.isUpper() && glyph.size() < 3)
                glyph += ch;
        p.drawText(rect(), Qt::AlignCenter, glyph);
        QFrame::paintEvent(event);
    }

private:
    QPointer<pr::FormElement> m_element;
};

} // namespace

// Named, not anonymous: TIFormDesigner::Private, which has external linkage,
// holds these.
namespace form_designer {

// The page of the document: the dotted 8-pixel grid under the elements.
class DesignSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // one tile of the grid repeated: a page holds tens of thousands of dots
        static const QPixmap tile = [] {
            QPixmap t(DesignGrid, DesignGrid);
            t.fill(Qt::white);
            QPainter(&t).drawPoint(0, 0);
            return t;
        }();
        QPainter p(this);
        // no dots on the page's own left and top edges
        p.fillRect(event->rect(), Qt::white);
        p.setClipRect(event->rect() & rect().adjusted(1, 1, 0, 0));
        p.fillRect(event->rect(), QBrush(tile));
    }
};

class DesignHandleWidget : public QWidget {
public:
    DesignHandleWidget(int index, QWidget *parent) : QWidget(parent), m_index(index)
    {
        setObjectName(QStringLiteral("Handle%1").arg(index));
        setFixedSize(DesignHandleSize, DesignHandleSize);
        setCursor(Qt::CursorShape(HandleCursorShape(index)));
        setAttribute(Qt::WA_NoMousePropagation);
        hide();
    }
    int index() const { return m_index; }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }

private:
    int m_index;
};

} // namespace form_designer

using form_designer::DesignHandleWidget;
using form_designer::DesignSurface;

// ---------------------------------------------------------------- the window

struct TIFormDesigner::Private {
    std::unique_ptr<pr::TIDesignForm> document;
    QScrollArea *scroll = nullptr;
    DesignSurface *surface = nullptr;
    QHash<pr::FormElement *, QWidget *> views; // placed elements and holders
    QPointer<pr::FormElement> selected;
    bool modified = false;
    QString pendingClass;
    bool menuOpen = false;
    bool dragging = false;
    DesignDrag drag;
    int handleKind = HandleNone;
    std::array<DesignHandleWidget *, DesignHandleCount> handles{};
    bool handlesQueued = false;
    QRubberBand *rubber = nullptr;
    // what the preview prints with
    std::shared_ptr<const TNacladnay> printDocument;
    QPointer<mrl::data::DataSet> printLines;
    pr::DocumentFactory printFactory;
    std::shared_ptr<void> printOwner;
    bool closing = false;
    SaveHook saveHook;

    // the stacked bands' tops on the page, views built or not
    QHash<const pr::FormElement *, int> bandTops;
    TIFormDesigner *window = nullptr;

    // The view built so far (null: none yet, or the element has none).
    QWidget *viewOf(const pr::FormElement *e) const { return views.value(const_cast<pr::FormElement *>(e)); }
    // Whether the element shows in the window: a placed element or a
    // holder of the document's tree (what a goods document brings does not).
    bool shows(const pr::FormElement *e) const
    {
        if (!e || e == document.get() || (!designerIsPlaced(e) && !IsDesignComponent(*e)))
            return false;
        for (const QObject *a = e; a; a = a->parent()) {
            if (a == document.get())
                return true;
            if (qobject_cast<const pr::TDummDataSource *>(a))
                return false;
        }
        return false;
    }
    // Placed elements get their views once they come into sight or are
    // asked for (a page holds hundreds of elements, a window shows a few).
    QWidget *ensureView(pr::FormElement *e)
    {
        if (QWidget *v = viewOf(e))
            return v;
        if (!shows(e))
            return nullptr;
        auto *parentElement = qobject_cast<pr::FormElement *>(e->parent());
        QWidget *host = shows(parentElement) ? ensureView(parentElement) : surface;
        auto *view = new DesignElementView(e, host);
        const auto *c = static_cast<const pr::FormControl *>(e);
        view->setGeometry(c->Left, isStackedBand(e) ? bandTops.value(e) : c->Top, std::max(1, c->Width),
                          std::max(1, c->Height));
        // stacked as if built in stream order: under the next sibling's view,
        // and on the page under the holders
        QWidget *above = nullptr;
        const QObjectList siblings = parentElement ? parentElement->children() : QObjectList{};
        for (qsizetype i = siblings.indexOf(e) + 1; i > 0 && i < siblings.size() && !above; ++i)
            if (QWidget *v = views.value(qobject_cast<pr::FormElement *>(siblings[i]));
                dynamic_cast<DesignElementView *>(v) && v->parentWidget() == host)
                above = v;
        if (!above && host == surface)
            for (QObject *child : surface->children())
                if (auto *holder = dynamic_cast<TPictureHolder *>(child)) {
                    above = holder;
                    break;
                }
        if (above)
            view->stackUnder(above);
        view->installEventFilter(window);
        view->show();
        views.insert(e, view);
        return view;
    }
    // The part of the page the scroll area shows.
    QRect visibleArea() const
    {
        const QWidget *port = scroll->viewport();
        return QRect(surface->mapFrom(port, QPoint(0, 0)), port->size()) & surface->rect();
    }
    // Builds the views of the placed elements in sight (Area: page
    // coordinates; Origin: where the elements' host sits on the page).
    void buildInSight(pr::FormElement *parentElement, QPoint origin, const QRect &area)
    {
        for (pr::FormElement *e : parentElement->elements()) {
            if (qobject_cast<pr::TDummDataSource *>(e))
                continue;
            if (designerIsPlaced(e)) {
                const auto *c = static_cast<const pr::FormControl *>(e);
                QWidget *v = viewOf(e);
                const QRect r = v ? QRect(v->mapTo(surface, QPoint(0, 0)), v->size())
                                  : QRect(origin + QPoint(c->Left, isStackedBand(e) ? bandTops.value(e) : c->Top),
                                          QSize(std::max(1, c->Width), std::max(1, c->Height)));
                // what it holds is clipped to it
                if (r.intersects(area)) {
                    ensureView(e);
                    buildInSight(e, r.topLeft(), area & r);
                }
            } else if (QWidget *holder = viewOf(e)) {
                // holders sit on the page itself
                const QRect r(holder->pos(), holder->size());
                if (const QRect full = visibleArea(); r.intersects(full))
                    buildInSight(e, r.topLeft(), full & r);
            } else {
                buildInSight(e, QPoint(0, 0), visibleArea());
            }
        }
    }
    void buildInSight()
    {
        const std::size_t before = std::size_t(views.size());
        buildInSight(document.get(), QPoint(0, 0), visibleArea());
        // a new view may cover the grab handles: they are raised again
        if (std::size_t(views.size()) != before && selected)
            window->requestHandleUpdate();
    }
    pr::FormElement *elementOf(QObject *widget) const
    {
        if (auto *v = dynamic_cast<DesignElementView *>(widget))
            return v->element();
        if (auto *h = dynamic_cast<TPictureHolder *>(widget))
            return h->element();
        return nullptr; // the page itself: the document
    }
    // The bands on the page are aligned to its top, one under the other in
    // stream order, whatever their stored Top says (as the report prints them).
    void restackBands()
    {
        int y = 0;
        bandTops.clear();
        for (pr::FormElement *e : document->elements())
            if (auto *band = qobject_cast<pr::TQRBand *>(e)) {
                bandTops.insert(band, y);
                if (QWidget *v = viewOf(band)) {
                    v->move(band->Left, y);
                    y += v->height();
                } else {
                    y += std::max(1, band->Height);
                }
            }
        buildInSight();
    }
    bool isStackedBand(const pr::FormElement *e) const
    {
        return qobject_cast<const pr::TQRBand *>(e) && e->parent() == document.get();
    }
    // A widget's rectangle in document (page) coordinates.
    DesignRect pageRect(QWidget *w) const
    {
        const QPoint tl = w->mapTo(surface, QPoint(0, 0));
        return {tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
    }
};

TIFormDesigner::TIFormDesigner(std::unique_ptr<pr::TIDesignForm> document, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    if (!document)
        throw mrl::InternalError(QStringLiteral("Конструктор форм без документа"));
    d->document = std::move(document);
    d->window = this;
    if (!d->document->designing())
        d->document->CreateWithDesigner();
    setObjectName(QStringLiteral("TIFormDesigner"));
    setAttribute(Qt::WA_DeleteOnClose);
    const DesignerState &s = designerState();
    d->printDocument = s.printDocument;
    d->printLines = s.printLines;
    d->printFactory = s.printFactory;
    d->printOwner = s.printOwner;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(QStringLiteral("DesignScroll"));
    d->surface = new DesignSurface;
    d->surface->setObjectName(QStringLiteral("DesignSurface"));
    d->surface->setFocusPolicy(Qt::StrongFocus);
    d->scroll->setWidget(d->surface);
    layout->addWidget(d->scroll);
    d->surface->installEventFilter(this);
    for (int i = 0; i < DesignHandleCount; ++i) {
        d->handles[size_t(i)] = new DesignHandleWidget(i, d->surface);
        d->handles[size_t(i)]->installEventFilter(this);
    }
    d->rubber = new QRubberBand(QRubberBand::Rectangle, d->surface);
    d->rubber->hide();

    // the page is the document's client area
    pr::TIDesignForm &doc = *d->document;
    d->surface->resize(std::max(doc.Width, 200), std::max(doc.Height, 200));
    // the holders now, above the page's elements; the placed elements' views
    // as they come into sight (restackBands builds the first)
    std::function<void(pr::FormElement *)> build = [&](pr::FormElement *parentElement) {
        for (pr::FormElement *e : parentElement->elements()) {
            if (qobject_cast<pr::TDummDataSource *>(e))
                continue;
            if (!designerIsPlaced(e) && IsDesignComponent(*e)) {
                auto *holder = new TPictureHolder(e, d->surface);
                holder->move(designerDesignPos(*e));
                holder->installEventFilter(this);
                holder->show();
                d->views.insert(e, holder);
            }
            build(e);
        }
    };
    build(&doc);
    for (QWidget *w : std::as_const(d->views))
        w->raise();
    d->scroll->viewport()->installEventFilter(this);
    for (QScrollBar *bar : {d->scroll->horizontalScrollBar(), d->scroll->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { d->buildInSight(); });
    d->restackBands();
    setWindowTitle(doc.windowCaption());
    resize(900, 640);
    designerState().open.append(this);
}

TIFormDesigner::~TIFormDesigner()
{
    // no views are built while the window's widgets go
    d->scroll->viewport()->removeEventFilter(this);
    for (QScrollBar *bar : {d->scroll->horizontalScrollBar(), d->scroll->verticalScrollBar()})
        disconnect(bar, nullptr, this, nullptr);
    DesignerState &s = designerState();
    s.open.removeAll(this);
    s.open.removeAll(nullptr);
    if (s.current == this) {
        s.current = nullptr;
        emit DesignerEvents().currentDesignerChanged(nullptr);
    }
}

pr::TIDesignForm &TIFormDesigner::document() const { return *d->document; }
QObject *TIFormDesigner::selected() const { return d->selected.data(); }
bool TIFormDesigner::modified() const { return d->modified; }
QString TIFormDesigner::path() const { return d->document->documentPath(); }
QString TIFormDesigner::pendingClass() const { return d->pendingClass; }

void TIFormDesigner::setModified(bool modified)
{
    if (d->modified == modified)
        return;
    d->modified = modified;
    emit modifiedChanged(modified);
}

void TIFormDesigner::select(QObject *element)
{
    auto *e = qobject_cast<pr::FormElement *>(element);
    if (!d->shows(e))
        e = nullptr;
    if (d->selected == e)
        return;
    d->selected = e;
    requestHandleUpdate();
    emit selectionChanged(e ? QList<QObject *>{e} : QList<QObject *>{});
}

void TIFormDesigner::requestHandleUpdate()
{
    // a burst of moves places the handles once, when the events are through
    if (d->handlesQueued)
        return;
    d->handlesQueued = true;
    QMetaObject::invokeMethod(this, [this] { placeHandles(); }, Qt::QueuedConnection);
}

void TIFormDesigner::placeHandles()
{
    d->handlesQueued = false;
    QWidget *control = d->selected ? d->ensureView(d->selected) : nullptr;
    if (!control || d->closing) {
        for (DesignHandleWidget *h : d->handles)
            h->hide();
        emit handlesPlaced();
        return;
    }
    QWidget *parent = control->parentWidget();
    const QRect g = control->geometry();
    const auto corners = HandleCorners({g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    for (int i = 0; i < DesignHandleCount; ++i) {
        DesignHandleWidget *h = d->handles[size_t(i)];
        if (h->parentWidget() != parent) {
            h->hide();
            h->setParent(parent);
        }
        h->move(corners[size_t(i)]);
        h->raise();
        h->setVisible(!d->dragging);
    }
    emit handlesPlaced();
}

QList<QWidget *> TIFormDesigner::handleWidgets() const
{
    return {d->handles.begin(), d->handles.end()};
}

QWidget *TIFormDesigner::elementWidget(QObject *element) const
{
    return d->ensureView(qobject_cast<pr::FormElement *>(element));
}

QWidget *TIFormDesigner::page() const { return d->surface; }

void TIFormDesigner::elementChanged(QObject *element)
{
    auto *e = qobject_cast<pr::FormElement *>(element);
    if (QWidget *w = d->viewOf(e)) {
        if (auto *c = qobject_cast<pr::FormControl *>(e); c && designerIsPlaced(e))
            w->setGeometry(c->Left, c->Top, std::max(1, c->Width), std::max(1, c->Height));
        else if (e)
            w->move(designerDesignPos(*e));
        w->update();
        if (d->isStackedBand(e))
            d->restackBands();
        else
            d->buildInSight();
        if (e == d->selected)
            requestHandleUpdate();
    } else if (d->shows(e)) { // not yet in sight: it may have come into it
        if (d->isStackedBand(e))
            d->restackBands();
        else
            d->buildInSight();
        if (e == d->selected)
            requestHandleUpdate();
    }
    setModified(true);
}

// ---- inserting and deleting

void TIFormDesigner::insertElement(const QString &className)
{
    const QByteArray cls = className.toLatin1();
    if (!className.isEmpty() && !pr::IsFormClassRegistered(pr::MappedFormClass(cls))) {
        ShowError(QStringLiteral("Неизвестный класс элемента: %1").arg(className));
        d->pendingClass.clear();
        emit elementInserted(nullptr);
        return;
    }
    d->pendingClass = className;
    if (className.isEmpty())
        emit elementInserted(nullptr);
}

bool TIFormDesigner::insertElementAt(QWidget *sender, QPoint point)
{
    if (d->pendingClass.isEmpty())
        return false;
    const QByteArray cls = d->pendingClass.toLatin1();
    d->pendingClass.clear();
    pr::FormElement *e = pr::CreateFormElement(cls);
    if (!e) {
        emit elementInserted(nullptr);
        return false;
    }
    e->setObjectName(d->document->UniqueElementName(e->className()));
    const QPoint snapped = SnapPoint(point);
    if (designerIsPlaced(e)) {
        // the nearest container under the click: a band, else the page
        QWidget *container = sender;
        pr::FormElement *parentElement = d->elementOf(container);
        while (container != d->surface && !designerAcceptsChildren(parentElement)) {
            container = container->parentWidget();
            parentElement = d->elementOf(container);
        }
        if (!parentElement)
            parentElement = d->document.get();
        const QPoint at = sender->mapTo(container, snapped);
        e->setParent(parentElement);
        auto *c = static_cast<pr::FormControl *>(e);
        c->Left = at.x();
        c->Top = at.y();
        auto *view = new DesignElementView(e, container);
        view->setGeometry(c->Left, c->Top, c->Width, c->Height);
        view->installEventFilter(this);
        view->show();
        d->views.insert(e, view);
        if (d->isStackedBand(e))
            d->restackBands();
    } else {
        e->setParent(d->document.get());
        auto *holder = new TPictureHolder(e, d->surface);
        designerSetDesignPos(*e, sender->mapTo(d->surface, snapped));
        holder->move(designerDesignPos(*e));
        holder->installEventFilter(this);
        holder->show();
        holder->raise();
        d->views.insert(e, holder);
    }
    select(e);
    setModified(true);
    emit elementsChanged();
    emit elementInserted(e);
    return true;
}

void TIFormDesigner::deleteSelected()
{
    if (d->dragging || d->menuOpen || !d->selected)
        return;
    pr::FormElement *e = d->selected;
    QWidget *view = d->ensureView(e);
    // the control's parent becomes selected; for a holder, the document
    pr::FormElement *parentElement = dynamic_cast<DesignElementView *>(view) ? d->elementOf(view->parentWidget()) : nullptr;
    select(parentElement);
    // the element's views and those of what it holds go with it
    QList<pr::FormElement *> gone{e};
    for (qsizetype i = 0; i < gone.size(); ++i)
        gone.append(gone[i]->elements());
    // the innermost first: a view frees the views inside it with itself
    for (auto g = gone.crbegin(); g != gone.crend(); ++g)
        if (QWidget *w = d->views.take(*g)) {
            for (DesignHandleWidget *h : d->handles)
                if (w->isAncestorOf(h))
                    h->setParent(d->surface);
            delete w;
        }
    delete e;
    d->restackBands();
    requestHandleUpdate();
    setModified(true);
    emit elementsChanged();
}

void TIFormDesigner::editElement(QObject *element)
{
    if (designerState().editHook)
        designerState().editHook(*this, element);
}

// ---- front and back: the place among the siblings in the stream

void TIFormDesigner::bringToFront()
{
    pr::FormElement *e = d->selected;
    if (!e || !e->parent())
        return;
    QObject *parent = e->parent();
    e->setParent(nullptr);
    e->setParent(parent);
    if (QWidget *w = d->viewOf(e))
        w->raise();
    d->restackBands();
    requestHandleUpdate();
    setModified(true);
}

void TIFormDesigner::sendToBack()
{
    pr::FormElement *e = d->selected;
    if (!e || !e->parent())
        return;
    QObject *parent = e->parent();
    const QObjectList siblings = parent->children();
    for (QObject *sibling : siblings)
        if (sibling != e && qobject_cast<pr::FormElement *>(sibling) && !qobject_cast<pr::TDummDataSource *>(sibling)) {
            sibling->setParent(nullptr);
            sibling->setParent(parent);
        }
    if (QWidget *w = d->viewOf(e))
        w->lower();
    d->restackBands();
    requestHandleUpdate();
    setModified(true);
}

// ---- the context menu

QStringList TIFormDesigner::contextMenuItems() const
{
    static const QStringList items = {QStringLiteral("Проверка синтаксиса"), QStringLiteral("Просмотр отчета"),
                                      QStringLiteral("Поместить выше других злементов"),
                                      QStringLiteral("Поместить ниже других злементов")};
    if (!d->selected)
        return {};
    int first = 2;
    if (qobject_cast<pr::TQRScripter *>(d->selected))
        first = 0;
    else if (qobject_cast<pr::TQuickReport *>(d->selected))
        first = 1;
    return items.mid(first);
}

void TIFormDesigner::runContextItem(const QString &item)
{
    if (item == QStringLiteral("Проверка синтаксиса")) {
        TQRScripterRun run(*d->document, windowTitle(), Config().reportFolder, qobject_cast<pr::TQuickReport *>(d->selected));
        run.CheckScript();
    } else if (item == QStringLiteral("Просмотр отчета")) {
        previewReport(qobject_cast<pr::TQuickReport *>(d->selected));
    } else if (item == QStringLiteral("Поместить выше других злементов")) {
        bringToFront();
    } else if (item == QStringLiteral("Поместить ниже других злементов")) {
        sendToBack();
    }
}

void TIFormDesigner::showContextMenu(QPoint globalPos)
{
    const QStringList items = contextMenuItems();
    if (items.isEmpty())
        return;
    d->menuOpen = true;
    QMenu menu(this);
    for (const QString &item : items)
        menu.addAction(item);
    QAction *chosen = menu.exec(globalPos);
    d->menuOpen = false;
    if (!chosen)
        return;
    try {
        runContextItem(chosen->text());
    } catch (const mrl::Abort &) {
    } catch (const mrl::Error &e) {
        ShowError(e.message());
    }
}

// ---- dragging

void TIFormDesigner::beginDrag(QPoint pagePoint)
{
    if (d->dragging)
        return;
    QWidget *control = d->selected ? d->ensureView(d->selected) : nullptr;
    if (!control) {
        d->handleKind = HandleNone;
        return;
    }
    d->drag = DesignDrag::start(d->pageRect(control), pagePoint, d->handleKind);
    d->dragging = true;
    for (DesignHandleWidget *h : d->handles)
        h->hide();
    const DesignRect &r = d->drag.rect;
    d->rubber->setGeometry(r.left, r.top, r.width(), r.height());
    d->rubber->show();
    d->rubber->raise();
}

void TIFormDesigner::dragTo(QPoint pagePoint)
{
    if (!d->dragging)
        return;
    if (!d->drag.dragTo(pagePoint, d->surface->size()))
        return;
    const DesignRect &r = d->drag.rect;
    d->rubber->setGeometry(r.left, r.top, std::max(1, r.width()), std::max(1, r.height()));
    // the cursor follows the grid
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QCursor::setPos(d->surface->mapToGlobal(d->drag.origin));
}

void TIFormDesigner::endDrag()
{
    if (!d->dragging)
        return;
    d->dragging = false;
    d->rubber->hide();
    d->handleKind = HandleNone;
    QWidget *control = d->selected ? d->ensureView(d->selected) : nullptr;
    if (!control)
        return;
    // back into the coordinates of the control's parent
    const DesignRect &r = d->drag.rect;
    QWidget *parent = control->parentWidget();
    const QPoint tl = parent == d->surface ? QPoint(r.left, r.top) : parent->mapFrom(d->surface, QPoint(r.left, r.top));
    const QRect target(tl, QSize(r.width(), r.height()));
    if (target == control->geometry()) {
        requestHandleUpdate();
        return;
    }
    pr::FormElement *e = d->selected;
    if (d->isStackedBand(e)) {
        // a band keeps its place in the stack: only its size changes
        auto *band = static_cast<pr::TQRBand *>(e);
        if (target.size() == control->size()) {
            requestHandleUpdate();
            return;
        }
        band->Width = target.width();
        band->Height = target.height();
        control->resize(target.size());
        d->restackBands();
    } else if (auto *c = qobject_cast<pr::FormControl *>(e); c && designerIsPlaced(e)) {
        c->Left = target.left();
        c->Top = target.top();
        c->Width = target.width();
        c->Height = target.height();
        control->setGeometry(target);
    } else {
        designerSetDesignPos(*e, target.topLeft());
        control->move(designerDesignPos(*e));
    }
    requestHandleUpdate();
    setModified(true);
    emit geometryChanged(e);
}

bool TIFormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !d->surface)
        return QWidget::eventFilter(watched, event);
    if (widget == d->scroll->viewport()) {
        if (event->type() == QEvent::Resize)
            d->buildInSight();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint local = me->position().toPoint();
        if (me->button() == Qt::RightButton) {
            showContextMenu(widget->mapToGlobal(local));
            return true;
        }
        if (me->button() != Qt::LeftButton)
            return true;
        d->surface->setFocus();
        if (auto *h = dynamic_cast<DesignHandleWidget *>(widget)) {
            d->handleKind = h->index();
            beginDrag(widget->mapTo(d->surface, local));
            return true;
        }
        if (insertElementAt(widget, local))
            return true;
        select(d->elementOf(widget));
        d->handleKind = HandleNone;
        beginDrag(widget->mapTo(d->surface, local));
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            dragTo(widget->mapTo(d->surface, me->position().toPoint()));
        return d->dragging;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            endDrag();
        return true;
    case QEvent::MouseButtonDblClick:
        if (pr::FormElement *e = d->elementOf(widget)) {
            select(e);
            editElement(e);
        }
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !d->dragging && !d->menuOpen
            && d->selected) {
            deleteSelected();
            return true;
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (d->selected && widget == d->viewOf(d->selected))
            requestHandleUpdate();
        break;
    case QEvent::FocusIn:
        if (widget == d->surface)
            makeCurrent();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- activation and closing

void TIFormDesigner::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        makeCurrent();
    QWidget::changeEvent(event);
}

void TIFormDesigner::focusInEvent(QFocusEvent *event)
{
    makeCurrent();
    QWidget::focusInEvent(event);
}

void TIFormDesigner::makeCurrent()
{
    DesignerState &s = designerState();
    if (s.current == this)
        return;
    s.current = this;
    emit DesignerEvents().currentDesignerChanged(this);
}

void TIFormDesigner::closeEvent(QCloseEvent *event)
{
    if (d->modified) {
        const auto answer = MessageDlg(QStringLiteral("Форма изменилась\nСохранить перед закрытием?"),
                                       TMsgKind::Information,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton
            || (answer == QMessageBox::Yes && !save(false))) {
            event->ignore();
            return;
        }
    }
    d->closing = true;
    event->accept();
}

// ---- saving and previewing

void TIFormDesigner::setSaveHook(SaveHook hook) { d->saveHook = std::move(hook); }

bool TIFormDesigner::save(bool askName)
{
    if (d->saveHook && !askName) {
        try {
            d->saveHook(*d->document);
        } catch (const mrl::Error &e) {
            ShowError(e.message());
            return false;
        }
        setModified(false);
        return true;
    }
    QString target = path();
    if (target.isEmpty() || askName) {
        QFileDialog dialog(this, QString(), target);
        dialog.setObjectName(QStringLiteral("SaveDialog"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters({QStringLiteral("Report files (*.rpt)"), QStringLiteral("Text Files (*.txt)")});
        dialog.setDefaultSuffix(QStringLiteral("rpt"));
        if (!target.isEmpty())
            dialog.selectFile(target);
        if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        target = dialog.selectedFiles().constFirst();
    }
    try {
        d->document->SaveToFile(target);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return false;
    }
    d->saveHook = {};
    setWindowTitle(d->document->windowCaption());
    setModified(false);
    return true;
}

void TIFormDesigner::previewReport(pr::TQuickReport *report)
{
    // the preview runs on a copy made in memory, with the caller's document,
    // lines and factory: the script and the page settings never touch the
    // form being edited, and nothing is written to disk
    const QByteArray name = pr::formResourceNameForPath(path().isEmpty() ? QStringLiteral("TIDESIGNFORM") : path());
    const QByteArray bytes = d->document->save(true, name);
    TNacladnay document;
    if (d->printDocument)
        document = *d->printDocument;
    document.LinesDataSet = d->printLines;
    const CurrentPrintScope current(d->printDocument ? &document : nullptr, d->printLines);
    const pr::DocumentFactoryScope factory(d->printFactory);
    InstallPrintFormDatabases();
    const std::unique_ptr<pr::TIDesignForm> copy = pr::LoadRunDocument(bytes, true);
    // the copy's report of the same name: the one the user chose
    PrintLoadedForm(*copy, path().isEmpty() ? windowTitle() : path(), true, report ? report->objectName() : QString());
}

// ---------------------------------------------------------------- opening

namespace {

TIFormDesigner *designerShow(std::unique_ptr<pr::TIDesignForm> document, QWidget *parent)
{
    auto *designer = new TIFormDesigner(std::move(document), parent);
    // inside the main window's MDI area when there is one
    QMdiArea *area = nullptr;
    if (!parent)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *main = qobject_cast<QMainWindow *>(w); main && main->isVisible())
                if ((area = main->findChild<QMdiArea *>()))
                    break;
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(designer);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(std::min(area->width(), 980), std::min(area->height(), 720));
        QObject::connect(sub, &QMdiSubWindow::aboutToActivate, designer, &TIFormDesigner::makeCurrent);
        sub->show();
    } else {
        designer->show();
    }
    designer->makeCurrent();
    return designer;
}

} // namespace

TIFormDesigner *NewDesignDocument(QWidget *parent)
{
    if (!SetDesignerActive(true))
        return nullptr;
    std::unique_ptr<pr::TIDesignForm> doc = pr::CreateDesignDocument(0);
    if (!doc)
        return nullptr;
    auto *report = pr::CreateFormElement("TQuickReport");
    report->setObjectName(doc->UniqueElementName(report->className()));
    report->setParent(doc.get());
    doc->Width = 800;
    doc->Height = 600;
    return designerShow(std::move(doc), parent);
}

TIFormDesigner *OpenDesignDocumentFile(const QString &path, QWidget *parent)
{
    if (!SetDesignerActive(true))
        return nullptr;
    try {
        const DesignerState &s = designerState();
        const pr::DocumentFactoryScope factory(s.printFactory);
        const CurrentPrintScope current(nullptr, s.printLines);
        return designerShow(pr::OpenDesignDocumentFile(path), parent);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return nullptr;
    }
}

TIFormDesigner *OpenDesignDocument(std::unique_ptr<pr::TIDesignForm> document, QWidget *owner)
{
    if (!document || !SetDesignerActive(true))
        return nullptr;
    // a window of its own over its owner, so it answers over a modal dialog
    auto *designer = new TIFormDesigner(std::move(document), owner);
    designer->setWindowFlags(Qt::Window);
    designer->show();
    designer->makeCurrent();
    return designer;
}

bool OpenPrintFormEditor(const TNacladnay *document, mrl::data::DataSet *lines, pr::DocumentFactory factory,
                         const QString &path, QWidget *parent)
{
    SetDesignerPrintContext(document, lines, std::move(factory));
    if (!SetDesignerActive(true))
        return false;
    return path.isEmpty() || OpenDesignDocumentFile(path, parent) != nullptr;
}

} // namespace tvrx
