/*
 * Runs the print form designer: one process-wide state holds the design mode, the hooks, the
 * current and open windows and the print context, and TIFormDesigner edits one form document in a
 * window. Mouse and key events of the drawn page and its handles reach the window through its
 * event filter, which turns them into selecting, inserting, dragging or deleting. Edits go
 * straight into the document's objects, after which the bands are restacked, the page is redrawn
 * and the handles are placed again. The functions at the end switch the mode on before they build
 * a window, and a window copies the print context when it is constructed, so the context has to be
 * set first.
 */
#include "tvrx_cs/printforms/designer/FormDesigner.h"

#include "platform/base/CodePage.h"
#include "platform/base/Errors.h"
#include "platform/print/BandReport.h"
#include "platform/print/FormDocument.h"
#include "clientui/GridColumns.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/printforms/PrintForms.h"
#include "tvrx_cs/printforms/PrintScripter.h"
#include "tvrx_cs/printforms/ScladDocument.h"
#include "tvrx_cs/printforms/designer/DesignPage.h"
#include "tvrx_cs/printforms/designer/DesignPaint.h"
#include "tvrx_cs/printforms/designer/PrintFormEditor.h"
#include "tvrx_cs/printforms/model/DesignGeometry.h"
#include "client/ConfigType.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <array>
#include <cmath>

namespace tvrx {

namespace pr = mrl::print;

// ---------------------------------------------------------------- mode and hooks

namespace {

// Shared by all design windows. The windows are held by QPointer, so one that Qt destroys turns
// into null here instead of dangling. The print fields are only a template: a window copies them
// in its constructor, and a later change does not reach windows already open.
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
    // Allocated once and never deleted, so the object can still be used for emitting while other
    // static objects are being destroyed at exit.
    static FormDesignerEvents *events = new FormDesignerEvents;
    return *events;
}

void SetEditElementHook(EditElementHook hook) { designerState().editHook = std::move(hook); }
void SetDesignModeHook(DesignModeHook hook) { designerState().modeHook = std::move(hook); }
bool IsDesignerActive() { return designerState().active; }
// Null when no design window has been made current or the current one is gone.
TIFormDesigner *CurrentFormDesigner() { return designerState().current; }

// Returns the state the mode ends up in, not whether the call succeeded. Switching on gives false
// if the right is refused; switching off gives true if a window refuses to close. Asking for the
// state already in force does nothing, so neither the hook nor the signal fires twice.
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
        // The hook runs while IsDesignerActive() is true, both here and when the mode is switched
        // off; the signal follows once the flag has its new value.
        if (s.modeHook)
            s.modeHook(true);
        emit DesignerEvents().designerActiveChanged(true);
        return true;
    }
    // every design window is asked to close; one that refuses keeps the mode on
    for (;;) {
        // The search starts again from the front on each round, because closing a window changes
        // the list being walked.
        TIFormDesigner *next = nullptr;
        for (const QPointer<TIFormDesigner> &w : s.open)
            if (w) {
                next = w;
                break;
            }
        if (!next)
            break;
        // Inside an MDI area the sub-window is the frame to close, and it asks the designer within
        // it. Otherwise the designer is itself the window.
        QWidget *frame = qobject_cast<QMdiSubWindow *>(next->parentWidget()) ? next->parentWidget() : next;
        const QPointer<TIFormDesigner> guard(next);
        if (!frame->close())
            return true;
        // Delete-on-close only schedules the deletion for the event loop, so the window would
        // still be in the list on the next round and be asked again. Deleting it here lets the
        // loop move forward; the guard is already null if the close destroyed it.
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
    // The document is copied, so the caller's one may change or go away afterwards. The data set
    // is only observed and becomes null when its owner deletes it. The owner pointer is kept
    // beside the factory and handed on with it to each new window.
    DesignerState &s = designerState();
    s.printOwner = std::move(owner);
    s.printDocument = document ? std::make_shared<const TNacladnay>(*document) : nullptr;
    s.printLines = lines;
    s.printFactory = std::move(factory);
}

// ---------------------------------------------------------------- drawing the page

namespace {

QColor designerColor(const QVariant &v, const QColor &fallback)
{
    // Names are tried first, without regard to case, then a whole number with red in the lowest
    // byte: 255 gives pure red and 16711680 (0xFF0000) gives pure blue. Negative numbers, numbers
    // above 0xFFFFFF, unknown names and empty values give the fallback.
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

} // namespace

// Named, not anonymous: TIFormDesigner::Private, which has external linkage,
// holds these.
namespace form_designer {

// The page of the document drawn whole by one widget: the dotted 8-pixel
// grid, each placed element roughly as it prints and the picture holders
// over them, from the kept caption layouts and frames.
class DesignCanvas : public QWidget {
public:
    // The page is held by reference, so the canvas must be destroyed before it; the window's
    // destructor sees to that order.
    explicit DesignCanvas(const DesignPage &page) : m_page(page) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        drawDotGrid(p, event->rect(), DesignGrid);
        // no dots on the page's own left and top edges
        p.fillRect(event->rect() & QRect(0, 0, 1, height()), Qt::white);
        p.fillRect(event->rect() & QRect(0, 0, width(), 1), Qt::white);
        // drawControl and drawHolder change the pen, so the painter's first pen is put back for
        // each item. Without this an element would inherit the colour of the one drawn before it.
        const QPen pen = p.pen();
        m_page.visit(event->rect(), [&](const DesignPage::Item &item) {
            // each as its own widget would be drawn: clipped to what its host shows
            p.setClipRect(item.clip);
            p.setPen(pen);
            if (item.holder)
                drawHolder(p, *item.element, item.rect);
            else if (auto *c = qobject_cast<pr::FormControl *>(item.element))
                drawControl(p, *c, item.rect);
        });
    }
    bool event(QEvent *event) override
    {
        // Only elements without a place on the page get a tip with name and class, since their
        // icon shows no more than a few letters. Over anything else a tip still showing is taken
        // away.
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            pr::FormElement *e = m_page.elementAt(help->pos());
            if (e && !DesignPage::isPlaced(e))
                QToolTip::showText(help->globalPos(),
                                   e->objectName() + QStringLiteral(": ") + QString::fromLatin1(e->className()), this,
                                   m_page.pageRect(e));
            else
                QToolTip::hideText();
            return true;
        }
        return QWidget::event(event);
    }

private:
    void drawControl(QPainter &p, pr::FormControl &c, const QRect &rect)
    {
        // A one-pixel outline drawn by QPainter reaches one pixel past the right and bottom of its
        // rectangle. Outlines therefore use r, one pixel smaller each way, while fills and
        // pictures use the full rect.
        const QRect r = rect.adjusted(0, 0, -1, -1);
        // Bands, shapes and images have their own look and return early. The fill, font and text
        // below serve the remaining controls.
        if (auto *band = qobject_cast<pr::TQRBand *>(&c)) {
            p.setFont(bandFont());
            drawBand(p, rect, band->objectName() + QStringLiteral(" (") + band->BandType + QLatin1Char(')'),
                     QColor(250, 250, 250), QColor(150, 150, 150), QColor(120, 120, 120));
            return;
        }
        if (auto *shape = qobject_cast<pr::TQRShape *>(&c)) {
            p.setPen(QPen(designerColor(shape->pen()->Color, Qt::black), std::max(1, shape->pen()->Width)));
            const QString s = shape->Shape;
            // the middle as counted from the element's own corner (a line of
            // one pixel's width sits on its left edge)
            const QPoint middle = rect.topLeft() + QPoint((rect.width() - 2) / 2, (rect.height() - 2) / 2);
            if (s == QLatin1String("qrsCircle"))
                p.drawEllipse(r);
            else if (s == QLatin1String("qrsVertLine"))
                p.drawLine(middle.x(), r.top(), middle.x(), r.bottom());
            else if (s == QLatin1String("qrsHorLine"))
                p.drawLine(r.left(), middle.y(), r.right(), middle.y());
            else
                p.drawRect(r);
            return;
        }
        if (auto *image = qobject_cast<pr::TImage *>(&c)) {
            const QImage img = image->image();
            if (!img.isNull())
                p.drawImage(rect, img);
            else
                p.fillRect(rect, QColor(230, 230, 230));
            drawDottedFrame(p, r, Qt::black);
            return;
        }
        // An invalid colour is the fallback here and means "no fill", so an element whose colour
        // can't be read lets the page show through.
        const QColor fill = designerColor(c.Color, QColor());
        if (fill.isValid() && !c.Transparent)
            p.fillRect(rect, fill);
        p.setFont(elementFont(*c.effectiveFont()));
        p.setPen(designerColor(c.effectiveFont()->Color, Qt::black));
        int align = Qt::AlignLeft;
        if (c.Alignment == QLatin1String("taCenter"))
            align = Qt::AlignHCenter;
        else if (c.Alignment == QLatin1String("taRightJustify"))
            align = Qt::AlignRight;
        QString text;
        if (auto *label = qobject_cast<pr::TProgLabel *>(&c))
            text = label->Caption;
        else if (auto *memo = qobject_cast<pr::TProgMemo *>(&c))
            text = memo->lines()->Strings.join(QLatin1Char('\n'));
        else if (auto *data = qobject_cast<pr::TQRDBText *>(&c))
            text = QLatin1Char('[') + data->DataField + QLatin1Char(']');
        else if (auto *sys = qobject_cast<pr::TQRSysData *>(&c))
            text = sys->Text + QLatin1Char('(') + sys->Data + QLatin1Char(')');
        // An element with no text of its own shows its object name, so that it can still be found
        // and told apart on the page.
        if (text.isEmpty())
            text = c.objectName();
        drawWrappedText(p, r, align, text);
        drawDottedFrame(p, r, QColor(190, 190, 190));
    }
    // The icon of an element without a place on the page: the class's
    // capitals without the T ("QR" for TQuickReport, "DS" for TDataSource)
    // in a box.
    // Every pixel of a holder is opaque: on a plain device it is drawn from
    // a picture of it kept per look.
    void drawHolder(QPainter &p, const pr::FormElement &e, const QRect &rect)
    {
        QString glyph;
        // Skips the first letter of the class name and collects capitals up to three, so a longer
        // run of capitals is cut off.
        for (const char ch : e.className().mid(1))
            if (ch >= 'A' && ch <= 'Z' && glyph.size() < 3)
                glyph += QLatin1Char(ch);
        const QColor frame = palette().color(QPalette::WindowText);
        const auto paint = [&](QPainter &q, const QRect &r) {
            q.fillRect(r, QColor(255, 255, 225));
            q.setPen(QColor(40, 40, 120));
            q.setFont(holderFont());
            q.drawText(r, Qt::AlignCenter, glyph);
            qDrawPlainRect(&q, r, frame, 1);
        };
        // The kept picture is copied pixel for pixel, which is right only when the painter does no
        // more than shift by whole pixels. Under scaling, rotation or a fractional offset, or
        // without a device, the holder is painted directly.
        const QTransform &t = p.deviceTransform();
        if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())
            || !p.device()) {
            paint(p, rect);
            return;
        }
        // The key joins the letters, the font, the frame colour and the device's vertical
        // resolution, so a change in any of these makes a new picture instead of reusing one that
        // no longer fits. The cache is static and thus shared by the canvases of all windows.
        const QString key = glyph + QLatin1Char('/') + holderKey() + QLatin1Char('/') + QString::number(frame.rgba())
                            + QLatin1Char('/') + QString::number(p.device()->logicalDpiY());
        static QHash<QString, QImage> kept; // a few classes' looks
        auto found = kept.constFind(key);
        if (found == kept.cend()) {
            QImage look(rect.size(), QImage::Format_ARGB32_Premultiplied);
            {
                // The inner block ends the painter before the image is converted and stored; an
                // image should not be read while a painter is still active on it.
                QPainter q(&look);
                paint(q, QRect(QPoint(0, 0), rect.size()));
            }
            // opaque: the window's picture takes it by a plain copy instead of blending each pixel
            found = kept.insert(key, look.convertToFormat(QImage::Format_RGB32));
        }
        p.drawImage(rect.topLeft(), *found);
    }
    const QFont &bandFont()
    {
        // Built from the widget's font on first use and kept as long as the widget lives. The
        // constructor is too early, because the widget has no parent then to inherit a font from.
        if (!m_bandFontKept) {
            m_bandFontKept = true;
            m_bandFont = font();
            m_bandFont.setPointSize(7);
        }
        return m_bandFont;
    }
    const QFont &holderFont()
    {
        if (!m_holderFontKept) {
            m_holderFontKept = true;
            m_holderFont = font();
            m_holderFont.setPixelSize(9);
            m_holderFont.setBold(true);
            m_holderKey = m_holderFont.key();
        }
        return m_holderFont;
    }
    const QString &holderKey()
    {
        // Called for its side effect: the key is filled in only when the holder font is built.
        holderFont();
        return m_holderKey;
    }
    // The font of the face last drawn is kept: neighbours mostly share one.
    const QFont &elementFont(const pr::TFont &font)
    {
        // Returns a reference to the single kept font, which stays as it is only until the next
        // call with another name, height or style. Colour is not compared because the caller sets
        // it through the pen.
        if (!m_fontKept || font.Name != m_fontName || font.Height != m_fontHeight || font.Style != m_fontStyle) {
            m_fontKept = true;
            m_fontName = font.Name;
            m_fontHeight = font.Height;
            m_fontStyle = font.Style;
            m_font = QFont(pr::BandReport::fontFamilyFor(font.Name));
            // The sign of Height is dropped and small sizes are raised to 6 pixels so that they
            // stay readable: -13 gives 13, and 0 or -4 gives 6.
            m_font.setPixelSize(std::max(6, std::abs(font.Height)));
            m_font.setBold(font.Style.contains(QLatin1String("fsBold")));
            m_font.setItalic(font.Style.contains(QLatin1String("fsItalic")));
        }
        return m_font;
    }

    const DesignPage &m_page;
    bool m_fontKept = false, m_bandFontKept = false, m_holderFontKept = false;
    QString m_fontName;
    int m_fontHeight = 0;
    QStringList m_fontStyle;
    QFont m_font, m_bandFont, m_holderFont;
    QString m_holderKey;
};

// One of the black squares for resizing the selected element. It only draws itself and knows its
// index; the window's event filter handles its mouse events, and placeHandles positions and shows
// it.
class DesignHandleWidget : public QWidget {
public:
    DesignHandleWidget(int index, QWidget *parent) : QWidget(parent), m_index(index)
    {
        setObjectName(QStringLiteral("Handle%1").arg(index));
        setFixedSize(DesignHandleSize, DesignHandleSize);
        setCursor(Qt::CursorShape(HandleCursorShape(index)));
        // Keeps a mouse event on a handle from going on to the canvas beneath, where the same
        // press would count as a click on the page.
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

using form_designer::DesignCanvas;
using form_designer::DesignHandleWidget;

// ---------------------------------------------------------------- the window

struct TIFormDesigner::Private {
    // The page is built from *document, which works because document is declared before page:
    // members are constructed in order of declaration and destroyed in reverse. Swapping the two
    // declarations would hand the page an empty pointer.
    explicit Private(std::unique_ptr<pr::TIDesignForm> doc) : document(std::move(doc)), page(*document) {}
    std::unique_ptr<pr::TIDesignForm> document;
    DesignPage page;
    QScrollArea *scroll = nullptr;
    DesignCanvas *surface = nullptr;
    // Becomes null by itself when the element is deleted, so code that runs later, such as queued
    // handle placing or the end of a drag, has to test it.
    QPointer<pr::FormElement> selected;
    bool modified = false;
    // Class waiting for the next left click on the page; empty means that a click selects.
    QString pendingClass;
    bool menuOpen = false;
    bool dragging = false;
    DesignDrag drag;
    // Index of the handle grabbed, or HandleNone when the element itself was pressed. It has to be
    // set before beginDrag, which passes it to the drag.
    int handleKind = HandleNone;
    std::array<DesignHandleWidget *, DesignHandleCount> handles{};
    // True while a call of placeHandles waits in the event queue.
    bool handlesQueued = false;
    QRubberBand *rubber = nullptr;
    // what the preview prints with
    std::shared_ptr<const TNacladnay> printDocument;
    QPointer<mrl::data::DataSet> printLines;
    pr::DocumentFactory printFactory;
    std::shared_ptr<void> printOwner;
    bool closing = false;
    SaveHook saveHook;

    // The page is drawn again after the stream or a place changed.
    void restackBands()
    {
        page.restackBands();
        surface->update();
    }
    // The origin of the coordinates E's place is kept in, on the page.
    QPoint hostOrigin(const pr::FormElement *e) const
    {
        const pr::FormElement *host = page.hostOf(e);
        return host ? page.pageRect(host).topLeft() : QPoint(0, 0);
    }
    // Right and bottom are exclusive here, unlike QRect::right() and bottom(), which name the last
    // pixel inside. A QRect at (10, 20) of size 100 x 30 becomes 10, 20, 110, 50.
    DesignRect designRect(const QRect &r) const { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
};

namespace {

std::unique_ptr<pr::TIDesignForm> designerDocument(std::unique_ptr<pr::TIDesignForm> document)
{
    // The check has to happen here, ahead of Private, whose constructor dereferences the pointer
    // at once.
    if (!document)
        throw mrl::InternalError(QStringLiteral("Конструктор форм без документа"));
    return document;
}

} // namespace

TIFormDesigner::TIFormDesigner(std::unique_ptr<pr::TIDesignForm> document, QWidget *parent)
    : QWidget(parent), d(std::make_unique<Private>(designerDocument(std::move(document))))
{
    if (!d->document->designing())
        d->document->CreateWithDesigner();
    setObjectName(QStringLiteral("TIFormDesigner"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Copied per window, so the preview of this window goes on using the data it was opened with
    // even when the shared context is set again for another one.
    const DesignerState &s = designerState();
    d->printDocument = s.printDocument;
    d->printLines = s.printLines;
    d->printFactory = s.printFactory;
    d->printOwner = s.printOwner;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->scroll = new QScrollArea(this);
    d->scroll->setObjectName(QStringLiteral("DesignScroll"));
    d->surface = new DesignCanvas(d->page);
    d->surface->setObjectName(QStringLiteral("DesignSurface"));
    d->surface->setFocusPolicy(Qt::StrongFocus);
    d->scroll->setWidget(d->surface);
    layout->addWidget(d->scroll);
    // The canvas and the handles have no mouse handlers of their own; eventFilter does their work.
    d->surface->installEventFilter(this);
    for (int i = 0; i < DesignHandleCount; ++i) {
        // As children of the canvas, handles use page coordinates directly. The index must follow
        // the order of HandleCorners, since placeHandles pairs the two by position.
        d->handles[size_t(i)] = new DesignHandleWidget(i, d->surface);
        d->handles[size_t(i)]->installEventFilter(this);
    }
    d->rubber = new QRubberBand(QRubberBand::Rectangle, d->surface);
    d->rubber->hide();

    // the page is the document's client area
    d->surface->resize(d->page.size());
    d->page.restackBands();
    setWindowTitle(d->document->windowCaption());
    resize(900, 640);
    // Puts the window on the list that SetDesignerActive(false) goes through to close the
    // designers.
    designerState().open.append(this);
}

TIFormDesigner::~TIFormDesigner()
{
    // the page draws from the document: it goes first
    delete d->scroll;
    d->scroll = nullptr;
    d->surface = nullptr;
    DesignerState &s = designerState();
    s.open.removeAll(this);
    // Also drops entries whose window is already gone.
    s.open.removeAll(nullptr);
    // Listeners are told while the object still exists, so that they can let go of the pointer.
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
    // Anything that is not a form element shown on the page counts as selecting nothing. Choosing
    // the present selection again ends below without a signal.
    if (!d->page.shows(e))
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
    // The call is queued with this window as its context, so Qt discards it if the window is
    // destroyed first.
    QMetaObject::invokeMethod(this, [this] { placeHandles(); }, Qt::QueuedConnection);
}

void TIFormDesigner::placeHandles()
{
    // Cleared first, so that a request made by a slot of handlesPlaced queues a new pass instead
    // of being lost.
    d->handlesQueued = false;
    const QRect g = d->selected ? d->page.pageRect(d->selected) : QRect();
    // No selection gives a null rectangle. The signal is sent in this case as well, so a listener
    // waiting for the queued pass hears of it even when no handle is shown.
    if (g.isNull() || d->closing) {
        for (DesignHandleWidget *h : d->handles)
            h->hide();
        emit handlesPlaced();
        return;
    }
    const auto corners = HandleCorners(d->designRect(g));
    // The handles of an element inside another are cut as its own drawing
    // is, by what its host shows; they lie over the rest, to be grabbed.
    const QRegion shown(d->page.hostClip(d->selected));
    for (int i = 0; i < DesignHandleCount; ++i) {
        DesignHandleWidget *h = d->handles[size_t(i)];
        const QRect place(corners[size_t(i)], h->size());
        // The visible part is found in page coordinates, but a mask counts from the handle's own
        // corner. If the visible area ends before x = 100, a wider handle at x = 95 keeps its
        // columns 0 to 4. A handle wholly outside is hidden rather than given an empty mask.
        const QRegion part = shown & place;
        if (part == QRegion(place))
            h->clearMask();
        else if (!part.isEmpty())
            h->setMask(part.translated(-place.topLeft()));
        h->move(place.topLeft());
        h->raise();
        // Handles stay hidden during a drag even if a queued pass arrives in the middle of it.
        h->setVisible(!d->dragging && !part.isEmpty());
    }
    emit handlesPlaced();
}

QList<QWidget *> TIFormDesigner::handleWidgets() const
{
    return {d->handles.begin(), d->handles.end()};
}

QRect TIFormDesigner::elementRect(QObject *element) const
{
    return d->page.pageRect(qobject_cast<pr::FormElement *>(element));
}

QObject *TIFormDesigner::elementAt(QPoint pagePoint) const { return d->page.elementAt(pagePoint); }

QWidget *TIFormDesigner::page() const { return d->surface; }

void TIFormDesigner::elementChanged(QObject *element)
{
    auto *e = qobject_cast<pr::FormElement *>(element);
    // An element the page does not show needs no redraw, but the change still marks the form as
    // modified.
    if (d->page.shows(e)) {
        d->restackBands();
        if (e == d->selected)
            requestHandleUpdate();
    }
    setModified(true);
}

// ---- inserting and deleting

void TIFormDesigner::insertElement(const QString &className)
{
    // Only notes the class; the element is made by insertElementAt on the next click. An empty
    // name cancels the wait. An unknown class and a cancellation both emit elementInserted with
    // null, so a listener learns that nothing is pending.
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

bool TIFormDesigner::insertElementAt(QPoint point)
{
    // False tells the event filter that the click was not used, and it goes on to select instead.
    if (d->pendingClass.isEmpty())
        return false;
    const QByteArray cls = d->pendingClass.toLatin1();
    // Cleared before anything can fail, so one choice of class inserts at most one element.
    d->pendingClass.clear();
    pr::FormElement *e = pr::CreateFormElement(cls);
    if (!e) {
        emit elementInserted(nullptr);
        return false;
    }
    e->setObjectName(d->document->UniqueElementName(e->className()));
    // on the grid of what was clicked
    pr::FormElement *clicked = d->page.elementAt(point);
    // The snapping counts from the clicked element's corner, not the page's. Suppose the offset
    // snaps to (16, 24) in an element at (37, 50): the page point is (53, 74). If the nearest
    // container lies at (10, 50), Left and Top become 43 and 24.
    const QPoint origin = clicked ? d->page.pageRect(clicked).topLeft() : QPoint(0, 0);
    const QPoint snapped = origin + SnapPoint(point - origin);
    if (DesignPage::isPlaced(e)) {
        // the nearest container under the click: a band, else the page
        pr::FormElement *container = clicked;
        while (container && !DesignPage::acceptsChildren(container))
            container = d->page.hostOf(container);
        const QPoint at = snapped - (container ? d->page.pageRect(container).topLeft() : QPoint(0, 0));
        // The parent decides both who owns the element and which corner Left and Top count from,
        // so it must be the same container that was subtracted above.
        e->setParent(container ? container : d->document.get());
        auto *c = static_cast<pr::FormControl *>(e);
        c->Left = at.x();
        c->Top = at.y();
    } else {
        // An element without a place belongs to the document whatever was clicked, and its
        // position is kept in page coordinates.
        e->setParent(d->document.get());
        DesignPage::setDesignPos(*e, snapped);
    }
    d->restackBands();
    // select ignores what the page does not show, so it comes after the element has its parent and
    // the page is restacked.
    select(e);
    setModified(true);
    emit elementsChanged();
    emit elementInserted(e);
    return true;
}

void TIFormDesigner::deleteSelected()
{
    // A running drag and an open context menu both work on the selected element, so it must not
    // vanish under them.
    if (d->dragging || d->menuOpen || !d->selected)
        return;
    pr::FormElement *e = d->selected;
    // the control's host becomes selected; for a holder, the document
    select(d->page.hostOf(e));
    // what it holds goes with it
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
    // Qt appends a child to the end of its parent's list, but ignores a call that names the
    // present parent. Taking the element out first is what makes it the last sibling.
    e->setParent(nullptr);
    e->setParent(parent);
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
    // A copy is needed, because the loop reorders the parent's own list. The other elements are
    // moved behind the selected one in turn: A, B, E, C with E selected goes through B, E, C, A
    // and E, C, A, B to E, A, B, C. TDummDataSource elements and children that are not form
    // elements are not moved.
    const QObjectList siblings = parent->children();
    for (QObject *sibling : siblings)
        if (sibling != e && qobject_cast<pr::FormElement *>(sibling) && !qobject_cast<pr::TDummDataSource *>(sibling)) {
            sibling->setParent(nullptr);
            sibling->setParent(parent);
        }
    d->restackBands();
    requestHandleUpdate();
    setModified(true);
}

// ---- the context menu

QStringList TIFormDesigner::contextMenuItems() const
{
    // The order matters, because the list is cut from the front: a scripter gets all four entries,
    // a report the last three and any other element the last two. runContextItem recognises an
    // entry by its exact text, so a change in spelling has to be made in both places.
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
    // The menu is for the current selection; a right click does not select what lies under the
    // cursor.
    const QStringList items = contextMenuItems();
    if (items.isEmpty())
        return;
    // exec runs its own event loop, in which keys and calls can still arrive. The flag blocks
    // deleting until the menu is closed.
    d->menuOpen = true;
    QMenu menu(this);
    for (const QString &item : items)
        menu.addAction(item);
    QAction *chosen = menu.exec(globalPos);
    d->menuOpen = false;
    if (!chosen)
        return;
    // An Abort ends the chosen command without a message, while an Error is shown to the user.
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
    // With nothing selected, as after a click on empty page, no drag starts and the handle kind is
    // reset so that it can't affect the next one.
    const QRect bounds = d->selected ? d->page.pageRect(d->selected) : QRect();
    if (bounds.isNull()) {
        d->handleKind = HandleNone;
        return;
    }
    d->drag = DesignDrag::start(d->designRect(bounds), pagePoint, d->handleKind);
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
    // False means there is nothing new to show. The canvas size is passed along as the area for
    // the drag.
    if (!d->drag.dragTo(pagePoint, d->surface->size()))
        return;
    const DesignRect &r = d->drag.rect;
    // The rubber band keeps at least one pixel each way, so it remains visible when the dragged
    // size shrinks to nothing.
    d->rubber->setGeometry(r.left, r.top, std::max(1, r.width()), std::max(1, r.height()));
    // the cursor follows the grid
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QCursor::setPos(d->surface->mapToGlobal(d->drag.origin));
}

void TIFormDesigner::endDrag()
{
    if (!d->dragging)
        return;
    // Cleared before the handles are requested below, since placeHandles keeps them hidden while a
    // drag runs.
    d->dragging = false;
    d->rubber->hide();
    d->handleKind = HandleNone;
    pr::FormElement *e = d->selected;
    // The element may have been deleted during the drag; the selection is then null and there is
    // nothing to store.
    const QRect now = e ? d->page.localRect(e) : QRect();
    if (now.isNull())
        return;
    // back into the coordinates of the element's host
    const DesignRect &r = d->drag.rect;
    // The drag works in page coordinates, the element in those of its host: a rectangle at (50,
    // 80) in a host at (10, 50) is stored as (40, 30).
    const QRect target(QPoint(r.left, r.top) - d->hostOrigin(e), QSize(r.width(), r.height()));
    // A plain click also passes through beginDrag and endDrag. Equal rectangles bring the handles
    // back without marking the form as modified.
    if (target == now) {
        requestHandleUpdate();
        return;
    }
    if (d->page.isStackedBand(e)) {
        // a band keeps its place in the stack: only its size changes
        auto *band = static_cast<pr::TQRBand *>(e);
        // Dragging a stacked band without resizing it has no effect, as its position comes from
        // the stack.
        if (target.size() == now.size()) {
            requestHandleUpdate();
            return;
        }
        band->Width = target.width();
        band->Height = target.height();
    } else if (DesignPage::isPlaced(e)) {
        auto *c = static_cast<pr::FormControl *>(e);
        c->Left = target.left();
        c->Top = target.top();
        c->Width = target.width();
        c->Height = target.height();
    } else {
        // An element shown as an icon has only a position to store; the dragged size is not used.
        DesignPage::setDesignPos(*e, target.topLeft());
    }
    // A band of new height shifts the bands stacked after it, so the whole stack is recomputed,
    // not just this element.
    d->restackBands();
    requestHandleUpdate();
    setModified(true);
    emit geometryChanged(e);
}

bool TIFormDesigner::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !d->surface)
        return QWidget::eventFilter(watched, event);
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
        // Focus on the canvas brings the Delete key to this filter, and gaining it also makes this
        // window the current one.
        d->surface->setFocus();
        // A handle is tested first, as its local coordinates are not page coordinates. Below this
        // block the widget is the canvas, so local can be used as a page point.
        if (auto *h = dynamic_cast<DesignHandleWidget *>(widget)) {
            d->handleKind = h->index();
            beginDrag(widget->mapTo(d->surface, local));
            return true;
        }
        // A pending class takes the click before selection does.
        if (insertElementAt(local))
            return true;
        select(d->page.elementAt(local));
        d->handleKind = HandleNone;
        // Each left press on an element starts a drag; if the mouse does not move, endDrag finds
        // nothing changed.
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
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        // The first press of a double click has already selected and been released, so no drag is
        // running here. On a handle the event is swallowed without opening an editor.
        if (pr::FormElement *e = widget == d->surface ? d->page.elementAt(me->position().toPoint()) : nullptr) {
            select(e);
            editElement(e);
        }
        return true;
    }
    case QEvent::KeyPress:
        // The same conditions as in deleteSelected, repeated so that a key press that deletes
        // nothing passes on to normal handling.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && !d->dragging && !d->menuOpen
            && d->selected) {
            deleteSelected();
            return true;
        }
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
    // Covers a designer in a window of its own; in an MDI area the sub-window's aboutToActivate
    // signal calls makeCurrent as well.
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
    // Focus, activation and opening can all report the same window; only a real change is
    // announced.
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
        // The window stays open on Cancel, on a dialog closed without an answer, and when saving
        // fails or its file dialog is cancelled. The ignored event makes close() return false,
        // which also keeps the design mode on in SetDesignerActive. No closes the window and drops
        // the changes.
        if (answer == QMessageBox::Cancel || answer == QMessageBox::NoButton
            || (answer == QMessageBox::Yes && !save(false))) {
            event->ignore();
            return;
        }
    }
    // A pass of placeHandles still in the queue then hides the handles instead of showing them.
    d->closing = true;
    event->accept();
}

// ---- saving and previewing

void TIFormDesigner::setSaveHook(SaveHook hook) { d->saveHook = std::move(hook); }

bool TIFormDesigner::save(bool askName)
{
    // With a hook set, a plain save goes to the hook and not to a file. Asking for a name skips
    // the hook and leads to the file dialog.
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
    // The dialog appears only when a name is asked for or the document has no path yet; otherwise
    // the known file is overwritten.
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
    // Once the form has been written to a file, later plain saves go to that file and no longer to
    // the hook. A failed write returns earlier and leaves the hook, the title and the modified
    // flag as they were.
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
    // A local copy, so that setting its line data set does not alter the document kept for this
    // window, which is shared and const. It stays alive until the print has finished.
    TNacladnay document;
    if (d->printDocument)
        document = *d->printDocument;
    document.LinesDataSet = d->printLines;
    // Both scopes have to be in place before the copy is loaded and stay until it is printed.
    // Without a document the scope gets null, not the empty local one.
    const CurrentPrintScope current(d->printDocument ? &document : nullptr, d->printLines);
    const pr::DocumentFactoryScope factory(d->printFactory);
    InstallPrintFormDatabases();
    const std::unique_ptr<pr::TIDesignForm> copy = pr::LoadRunDocument(bytes, true);
    // the copy's report of the same name: the one the user chose
    PrintLoadedForm(*copy, path().isEmpty() ? windowTitle() : path(), true, report ? report->objectName() : QString());
}

// ---------------------------------------------------------------- opening

namespace {

// With a parent given, no MDI area is looked for and the designer is shown as it is. Without one,
// the first visible main window that has an area takes it.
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
        // Closing the frame then destroys it together with the designer inside it.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(std::min(area->width(), 980), std::min(area->height(), 720));
        QObject::connect(sub, &QMdiSubWindow::aboutToActivate, designer, &TIFormDesigner::makeCurrent);
        sub->show();
    } else {
        designer->show();
    }
    // Called directly, so that the new window is current when the function returns, without
    // waiting for a focus or activation event.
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
    // A new form starts with one report in it, named before it joins the document.
    auto *report = pr::CreateFormElement("TQuickReport");
    report->setObjectName(doc->UniqueElementName(report->className()));
    report->setParent(doc.get());
    // Set before the window is built, because the constructor sizes the canvas to the page once.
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
        // a form opens on the document it was saved from (a goods document's
        // form names its DataSource1), whichever window started the designer
        const pr::FormObject form = pr::ReadFormFile(path);
        // The stored class name of the form picks the factory, with the shared one passed along,
        // so the file has to be read before the document is built. Both scopes cover the opening
        // below and end on return or on an error.
        const pr::DocumentFactoryScope factory(StoredClassFactory(form.className, s.printFactory));
        const CurrentPrintScope current(nullptr, s.printLines);
        return designerShow(pr::OpenDesignDocumentFile(form, path), parent);
    } catch (const mrl::Error &e) {
        ShowError(e.message());
        return nullptr;
    }
}

TIFormDesigner *OpenDesignDocument(std::unique_ptr<pr::TIDesignForm> document, QWidget *owner)
{
    // A missing document is turned away before the mode is touched, so such a call does not switch
    // the designer on.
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
    // Comes first because the window opened below copies the context as it is constructed. The new
    // context stays set even if the mode is refused.
    SetDesignerPrintContext(document, lines, std::move(factory));
    if (!SetDesignerActive(true))
        return false;
    // An empty path only switches the design mode on and counts as success; otherwise the result
    // tells whether a window was opened.
    return path.isEmpty() || OpenDesignDocumentFile(path, parent) != nullptr;
}

} // namespace tvrx
