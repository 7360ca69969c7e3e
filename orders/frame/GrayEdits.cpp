/*
 * Grey input controls that show focus by colour and pass it along a chain of neighbours, and a
 * title panel that folds and drags. The edits and combo boxes catch keys before Qt does and move
 * to NextControl or PriorControl. TDBGrayCombobox fills itself from a query and keeps m_keys
 * parallel to its items, so a key is found by the item's index. TWinPanel derives its whole layout
 * from its width, m_minHeight and the options, and either moves itself or, with CanMoveParent, the
 * window around it; AddWinPanelTitle uses the latter to replace a window's system title bar.
 */
#include "orders/frame/GrayEdits.h"

#include "orders/frame/model/GrayGridLayout.h"

#include "client/FontSettings.h"
#include "platform/db/Query.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orders {

namespace {

// Both roles are set because a line edit is filled from Base, while a combo box may be drawn from
// Button, depending on the style.
void paintBase(QWidget &widget, const QColor &color)
{
    QPalette p = widget.palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    widget.setPalette(p);
}

// With a missing or disabled target the focus stays where it is. The tab reason makes a line edit
// select its text, as if the user had pressed Tab.
bool focusControl(QWidget *control)
{
    if (!control || !control->isEnabled())
        return false;
    control->setFocus(Qt::TabFocusReason);
    return true;
}

const QColor kSilver(0xC0, 0xC0, 0xC0);

} // namespace

// The passive colour is taken from the application palette once, so a later palette change does
// not reach it.
TGrayEdit::TGrayEdit(QWidget *parent)
    : QLineEdit(parent), PassiveColor(QApplication::palette().color(QPalette::Button))
{
    setFrame(false);
    paintBase(*this, PassiveColor);
}

void TGrayEdit::focusInEvent(QFocusEvent *event)
{
    paintBase(*this, ActiveColor);
    QLineEdit::focusInEvent(event);
}

void TGrayEdit::focusOutEvent(QFocusEvent *event)
{
    paintBase(*this, PassiveColor);
    QLineEdit::focusOutEvent(event);
}

void TGrayEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The key stops here, so returnPressed is not emitted while NextControl is set. Without a
    // neighbour, Enter and the arrows go on to QLineEdit.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && NextControl) {
        focusControl(NextControl);
        return;
    }
    if (key == Qt::Key_Up && PriorControl) {
        focusControl(PriorControl);
        return;
    }
    if (key == Qt::Key_Down && NextControl) {
        focusControl(NextControl);
        return;
    }
    // The typed text is compared, not the key code, so this works on any keyboard layout: typing
    // 12,5 gives 12.5.
    if (FReal && event->text() == QLatin1String(",")) {
        insert(QStringLiteral("."));
        return;
    }
    if (ChMinusToBckSpc && event->text() == QLatin1String("-")) {
        backspace();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TGrayCombobox::TGrayCombobox(QWidget *parent) : QComboBox(parent)
{
    setFrame(false);
    paintBase(*this, kSilver);
}

// Mode is a pair of bits: 1 compares normalized texts, 2 accepts an item that begins with the
// text, 3 does both. The first match wins, and without a match the selection stays. With mode 2 an
// empty text selects the first item.
bool TGrayCombobox::SelectByText(const QString &text, int mode)
{
    const bool keys = mode & 1, start = mode & 2;
    const QString wanted = keys ? NormalizeKey(text) : text;
    for (int i = 0; i < count(); ++i) {
        const QString item = keys ? NormalizeKey(itemText(i)) : itemText(i);
        if (start ? item.startsWith(wanted) : item == wanted) {
            setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void TGrayCombobox::focusInEvent(QFocusEvent *event)
{
    // Escape goes back to this index, so the choice made since the focus arrived can be undone.
    m_enterIndex = currentIndex();
    paintBase(*this, Qt::white);
    QComboBox::focusInEvent(event);
}

void TGrayCombobox::focusOutEvent(QFocusEvent *event)
{
    paintBase(*this, kSilver);
    QComboBox::focusOutEvent(event);
}

void TGrayCombobox::keyPressEvent(QKeyEvent *event)
{
    // An open list takes its keys itself: Enter there only closes it.
    const bool open = view() && view()->isVisible();
    switch (event->key()) {
    case Qt::Key_Escape:
        // Only a box that belongs to a focus chain restores its choice; otherwise Escape keeps its
        // usual Qt meaning.
        if (NextControl) {
            setCurrentIndex(m_enterIndex);
            hidePopup();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With DoubleEnter an Enter on an open list is left to QComboBox, and the next one, with
        // the list closed, moves on. Without it a single Enter closes the list and moves on.
        if (NextControl && !(open && DoubleEnter)) {
            hidePopup();
            focusControl(NextControl);
            return;
        }
        break;
    case Qt::Key_Up:
        // On a closed box QComboBox would change the item with the arrows. Here Up leaves for the
        // prior control and Down opens the list, so the value cannot change by accident.
        if (!open) {
            focusControl(PriorControl);
            return;
        }
        break;
    case Qt::Key_Down:
        if (!open) {
            showPopup();
            return;
        }
        break;
    case Qt::Key_Insert:
        if (!open) {
            if (OnInsert)
                OnInsert();
            return;
        }
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

TDBGrayCombobox::TDBGrayCombobox(QWidget *parent) : TGrayCombobox(parent)
{
    // Refilling the list changes the index several times; m_loading keeps those changes from
    // reaching OnChange.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading && OnChange)
            OnChange();
    });
}

// The rows are read again at every opening, so the list shows the current data.
void TDBGrayCombobox::showPopup()
{
    LoadItems();
    TGrayCombobox::showPopup();
}

void TDBGrayCombobox::LoadItems()
{
    // Runs first so that the host can still set SQLQuery or FirstElement for this opening.
    if (OnDropDown)
        OnDropDown();
    const QString shown = currentText();
    m_keys.clear();
    // This placeholder takes index 0, where the fixed first item goes below, and so keeps keys and
    // items aligned.
    if (!FirstElement.isEmpty())
        m_keys << QStringLiteral("FirstElement");
    if (SQLQuery.isEmpty())
        return;
    m_loading = true;
    // Clears the flag even when the query throws; otherwise the box would stay mute for good.
    struct Unmute {
        bool &flag;
        ~Unmute() { flag = false; }
    } unmute{m_loading};
    mrl::db::Query q(Connection, SQLQuery);
    q.exec();
    clear();
    if (!FirstElement.isEmpty())
        addItem(FirstElement);
    while (q.next()) {
        addItem(q.value(0).toString());
        if (q.fieldCount() > 1)
            m_keys << q.value(1).toString();
    }
    // Qt selects the first item added to an empty box. Without this reset, a text that is no
    // longer in the list would silently turn into the first row.
    setCurrentIndex(-1);
    const bool found = SelectByText(shown, 1);
    // Cleared before OnChange so that a selection made inside the handler is reported too.
    m_loading = false;
    // If "A" was shown and the new rows still contain it, nothing is reported, even at another
    // index. If it is gone, the box is left empty and OnChange is called once.
    if (!found && (!shown.isEmpty() || !currentText().isEmpty()) && OnChange)
        OnChange();
}

// The argument is left untouched when nothing is selected or the item has no key, as with a
// one-column query, so the caller must give it a starting value.
void TDBGrayCombobox::GetSelectedKey(QString &key) const
{
    const int i = currentIndex();
    if (i >= 0 && i < m_keys.size())
        key = m_keys.at(i);
}

bool TDBGrayCombobox::SelectByKey(const QString &key)
{
    // When a key occurs twice, the last row with it is selected.
    const int i = int(m_keys.lastIndexOf(key));
    if (i < 0 || i >= count())
        return false;
    setCurrentIndex(i);
    return true;
}

TWinPanel::TWinPanel(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    m_title = new QLabel(QStringLiteral("WinPanel"), this);
    m_title->setObjectName(QStringLiteral("d"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAutoFillBackground(true);
    m_title->installEventFilter(this);
    setCaptionColor(tvrx::ColorFromWindows(15513342));
    const auto makeButton = [this](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->resize(18, 15);
        return b;
    };
    m_minButton = makeButton("b", QStringLiteral("▴"));
    m_closeButton = makeButton("c", QStringLiteral("✕"));
    connect(m_minButton, &QToolButton::clicked, this, &TWinPanel::MinimizeClick);
    connect(m_closeButton, &QToolButton::clicked, this, &TWinPanel::CloseClick);
    for (int i = 0; i < 4; ++i) {
        m_ridges[i] = new QFrame(this);
        m_ridges[i]->setObjectName(QStringLiteral("bvl%1").arg(i + 1));
        m_ridges[i]->setFrameShape(QFrame::Panel);
        m_ridges[i]->setFrameShadow(QFrame::Raised);
        m_ridges[i]->setLineWidth(1);
        // The ridges lie over the title, and presses on them must reach it for dragging to work.
        m_ridges[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    resize(width(), m_maxHeight);
    // Needed besides the resize, because Qt holds back the resize event of a widget that is not
    // yet shown.
    place();
}

QString TWinPanel::caption() const
{
    return m_title->text();
}

void TWinPanel::setCaption(const QString &text)
{
    m_title->setText(text);
    // The ridges start where the text ends, so a new caption moves them.
    placeRidges();
}

void TWinPanel::setCaptionColor(const QColor &color)
{
    QPalette p = m_title->palette();
    p.setColor(QPalette::Window, color);
    m_title->setPalette(p);
}

void TWinPanel::setCaptionFontColor(const QColor &color)
{
    QPalette p = m_title->palette();
    p.setColor(QPalette::WindowText, color);
    m_title->setPalette(p);
}

void TWinPanel::setCaptionFontSize(int size)
{
    QFont f = m_title->font();
    f.setPointSize(std::max(1, size));
    m_title->setFont(f);
}

void TWinPanel::setCaptionFontName(const QString &name)
{
    QFont f = m_title->font();
    f.setFamily(name);
    m_title->setFont(f);
}

void TWinPanel::setMinheight(int height)
{
    // The upper bound is raised to at least 18 because std::clamp requires its limits in order.
    m_minHeight = std::clamp(height, 18, std::max(18, m_maxHeight));
    if (m_minimized)
        resize(width(), m_minHeight);
    place();
}

void TWinPanel::setMaxHeight(int height)
{
    // Never below m_minHeight, so that folding always goes from the larger height to the smaller.
    m_maxHeight = std::clamp(height, m_minHeight, 1600);
    if (!m_minimized)
        resize(width(), m_maxHeight);
}

// Goes through MinimizeClick, so the callbacks run as they do for a click.
void TWinPanel::setMinimized(bool minimized)
{
    if (minimized != m_minimized)
        MinimizeClick();
}

void TWinPanel::setShowminbtn(bool show)
{
    m_minButton->setVisible(show);
}

void TWinPanel::setOptions(int options)
{
    m_options = options;
    m_closeButton->setVisible(options & wpCloseBtn);
    place();
}

void TWinPanel::place()
{
    // The title takes its height from m_minHeight, not from the panel, so it looks the same folded
    // and unfolded.
    m_title->setGeometry(2, 1, std::max(0, width() - 4), m_minHeight - 3);
    m_closeButton->move(width() - 21, 3);
    m_minButton->move(3, 3);
    placeRidges();
}

// Example: a title 200 wide, a text of 60 and both buttons 18 wide give half 100, w 36 and
// closeCut 21. The right ridges start at 136 and are 40 wide, the left ones start at 27 and are 43
// wide. With m_minHeight 18 they lie at 4 and 11.
void TWinPanel::placeRidges()
{
    // Two pairs of ridges, left and right of the title text, in the upper
    // and the lower third of the title bar.
    const bool on = m_options & wpMac;
    const int half = m_title->width() / 2;
    const int w = QFontMetrics(QFont(QStringLiteral("MS Sans Serif"), 10)).horizontalAdvance(m_title->text()) / 2 + 6;
    const int minWidth = m_minButton->width();
    const int closeCut = (m_options & wpCloseBtn) ? m_closeButton->width() + 3 : 0;
    const int upper = m_minHeight / 3 - 2;
    const int lower = m_minHeight * 2 / 3 - 1;
    const int rightX = half + w, leftX = minWidth + 9;
    const int rightWidth = half - w - 3 - closeCut, leftWidth = half - w - minWidth - 3;
    const QRect places[4] = {{rightX, upper, rightWidth, 3}, {leftX, upper, leftWidth, 3},
                             {rightX, lower, rightWidth, 3}, {leftX, lower, leftWidth, 3}};
    for (int i = 0; i < 4; ++i) {
        m_ridges[i]->setGeometry(places[i].x(), places[i].y(), std::max(0, places[i].width()), 3);
        // A long caption makes the computed width zero or negative, and that ridge is hidden.
        m_ridges[i]->setVisible(on && places[i].width() > 0);
        m_ridges[i]->raise();
    }
}

void TWinPanel::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    place();
}

void TWinPanel::CloseClick()
{
    // 2 means close and is the default; an OnClose handler that sets another value keeps the panel
    // open.
    int action = 2;
    if (OnClose)
        OnClose(*this, action);
    if (action != 2)
        return;
    if (CanMoveParent && window())
        window()->close();
    else
        close();
}

// Step 0 is exactly m_minHeight and step 7 exactly m_maxHeight; between 18 and 88, step 3 gives
// 48.
void TWinPanel::step(int n)
{
    // Seven steps between the two heights, a half rounded to the even one.
    resize(width(), m_minHeight + int(std::nearbyint((m_maxHeight - m_minHeight) / 7.0 * n)));
}

void TWinPanel::MinimizeClick()
{
    QWidget *parentWindow = CanMoveParent ? window() : nullptr;
    const bool ofForm = parentWindow && parentWindow->objectName().contains(QLatin1String("Form"));
    if (!m_minimized) {
        // A window whose object name contains "Form" is minimized as a whole; the panel keeps its
        // height and its state.
        if (ofForm) {
            parentWindow->showMinimized();
            return;
        }
        for (int n = 6; n >= 0; --n)
            step(n);
        m_minButton->setText(QStringLiteral("▾"));
        // Set before the callback, so a handler already finds the panel folded.
        m_minimized = true;
        if (OnMinimize)
            OnMinimize(*this);
    } else {
        if (ofForm) {
            parentWindow->showNormal();
            return;
        }
        for (int n = 1; n <= 7; ++n)
            step(n);
        m_minButton->setText(QStringLiteral("▴"));
        m_minimized = false;
        if (OnMaximize)
            OnMaximize(*this);
    }
}

bool TWinPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_title)
        return QFrame::eventFilter(watched, event);
    // The cast holds only for mouse events, so mouse may be read only in the press, move and
    // release cases.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) {
            raise();
            m_dragging = CanMove || CanMoveParent;
            m_dragFrom = mouse->globalPosition().toPoint();
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging) {
            // Global positions are used because the panel moves under the pointer and local ones
            // would shift with it. Each move applies only the distance since the last one.
            const QPoint now = mouse->globalPosition().toPoint();
            const QPoint offset = now - m_dragFrom;
            m_dragFrom = now;
            if (CanMoveParent) {
                window()->move(window()->pos() + offset);
            } else if (parentWidget()) {
                // At least 6 pixels stay inside the parent.
                const QPoint to = pos() + offset;
                // The inner std::max keeps the upper limit from falling below the lower one when
                // panel and parent are both tiny, as std::clamp requires.
                move(std::clamp(to.x(), 6 - width(), std::max(6 - width(), parentWidget()->width() - 5)),
                     std::clamp(to.y(), 6 - m_title->height(),
                                std::max(6 - m_title->height(), parentWidget()->height() - 5)));
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

// Call it before the window is shown, since changing a window flag hides a visible one. The
// caption is copied once and does not follow later title changes. Both heights are made equal, so
// the bar has nothing to fold, and the window owns the panel.
TWinPanel *AddWinPanelTitle(QWidget &window, QLayout &layout)
{
    window.setWindowFlag(Qt::FramelessWindowHint);
    auto *panel = new TWinPanel(&window);
    panel->setObjectName(QStringLiteral("WinPanel1"));
    panel->setCaption(window.windowTitle());
    panel->CanMoveParent = true;
    panel->setShowminbtn(false);
    panel->setMaxHeight(panel->minheight());
    panel->setFixedHeight(panel->minheight());
    // Outside the margins: the bar spans the window.
    layout.setMenuBar(panel);
    return panel;
}

} // namespace orders
