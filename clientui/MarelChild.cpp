/*
 * Restores the place of child windows and dialogs when they open, writes it back when they go, and
 * gives the grids inside them their configured fonts. A child window's Loaded() has to run once
 * its widgets exist: m_loading holds back the move, resize and state handling while the record is
 * applied, and is cleared afterwards. From then on those handlers keep the last normal rectangle
 * current, and closing or destruction writes it if auto-save is on. A record is one text of five
 * integers, read and composed by the same two helpers whether it goes through TSaveConfig or a
 * value store.
 */
#include "clientui/MarelChild.h"

#include "client/IniStorage.h"

#include "client/ClientSession.h"
#include "client/FontSettings.h"
#include "client/SaveConfig.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QTableView>

namespace tvrx {

namespace {
const QString kDesktopSection = QStringLiteral("DESKTOP");
} // namespace

int WindowStateCode(Qt::WindowStates states)
{
    // Minimised is tested first, so a window that carries both flags, maximised and then
    // minimised, counts as minimised.
    if (states & Qt::WindowMinimized)
        return WindowMinimised;
    if (states & Qt::WindowMaximized)
        return WindowMaximised;
    return WindowNormal;
}

// Eats the text from the front, one number a turn: "12 -7;x3" with maxCount 5 fills 12, -7, 3, 0,
// 0 and returns 3. The character dropped after a number may be a minus, so "5-3" reads as 5 and 3.
int ParseIntList(QString text, std::vector<int> &values, int maxCount)
{
    values.assign(size_t(std::max(maxCount, 0)), 0);
    int count = 0;
    for (;;) {
        qsizetype start = 0;
        while (start < text.size() && !text.at(start).isDigit() && text.at(start) != u'-')
            ++start;
        text.remove(0, start);
        if (text.isEmpty() || count >= maxCount)
            break;
        bool negative = false;
        qsizetype pos = 0;
        if (text.at(0) == u'-') {
            negative = true;
            pos = 1;
        }
        qint64 number = 0;
        while (pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
            number = number * 10 + (text.at(pos).unicode() - u'0');
            // Clamping after each digit keeps the 64-bit product from overflowing however long the
            // run of digits is; with a minus the lowest result is -2147483647.
            if (number > std::numeric_limits<int>::max())
                number = std::numeric_limits<int>::max();
            ++pos;
        }
        // The character that ended the number goes with it.
        text.remove(0, std::min(pos + 1, text.size()));
        values[size_t(count++)] = int(negative ? -number : number);
    }
    return count;
}

QString WindowClassName(const QObject *window)
{
    // The meta object is that of the object's current dynamic type, so "tvrx::TMarelSave" gives
    // "TMarelSave". Called from a base destructor it would name the base, which is why the windows
    // keep the name they took in Loaded().
    QString name = QString::fromLatin1(window->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

namespace {

// "left top width height state"; false unless five numbers and a state below 3.
bool parsePlacement(const QString &text, QRect &rect, int &state)
{
    std::vector<int> v;
    // Reading stops after five numbers, so text behind the fifth is ignored. Rect and state are
    // assigned on success alone; the caller's defaults survive a bad record.
    if (ParseIntList(text, v, 5) != 5 || v[4] >= 3 || v[4] < 0)
        return false;
    rect = QRect(v[0], v[1], v[2], v[3]);
    state = v[4];
    return true;
}

QString placementText(const QRect &rect, int state)
{
    return QString::asprintf("%d %d %d %d %d", rect.left(), rect.top(), rect.width(), rect.height(), state);
}

} // namespace

bool ReadWindowPlacement(const QString &className, QRect &rect, int &state)
{
    return parsePlacement(TSaveConfig::Create(1, kDesktopSection).ReadString(className, QString()), rect, state);
}

void WriteWindowPlacement(const QString &className, const QRect &rect, int state)
{
    TSaveConfig::Create(1, kDesktopSection).WriteString(className, placementText(rect, state));
}

bool ReadWindowPlacement(TValueStore &store, const QString &className, QRect &rect, int &state)
{
    return parsePlacement(TIniStorage(store, kDesktopSection).ReadString(className, QString()), rect, state);
}

void WriteWindowPlacement(TValueStore &store, const QString &className, const QRect &rect, int state)
{
    TIniStorage(store, kDesktopSection).WriteString(className, placementText(rect, state));
}

void ApplyGridFonts(QWidget *window)
{
    TFontSpec cells{window->font(), window->palette().color(QPalette::Text)};
    // Copied before the cell font is loaded, so that the titles start from the window's own font
    // and not from the cells' setting.
    TFontSpec titles = cells;
    LoadFontFromIni(TSaveConfig::Create(0, QStringLiteral("common:FONT-COLUMN")), cells);
    LoadFontFromIni(TSaveConfig::Create(0, QStringLiteral("common:FONT-TITLE")), titles);
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        grid->setFont(cells.font);
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Text, cells.color);
        grid->setPalette(palette);
        grid->horizontalHeader()->setFont(titles.font);
    }
}

namespace {
struct AutoSaveState {
    bool on = false;
};
} // namespace

bool IsAutoSaveOn()
{
    // The flag belongs to the current session and is found by its type, so reader and setter share
    // one value; it starts as off.
    return TClientSession::Current().Part<AutoSaveState>().on;
}

void SetAutoSaveOn(bool on)
{
    TClientSession::Current().Part<AutoSaveState>().on = on;
}

// ---- TMarelChild -----------------------------------------------------------

TMarelChild::TMarelChild(QWidget *parent)
    : QMdiSubWindow(parent)
{
    // The menus' own look needs no painter here: Qt styles every window alike.
}

TMarelChild::~TMarelChild()
{
    GetServerManager().RemoveFormLinks(this);
}

void TMarelChild::WindowStateChanged(int) {}
bool TMarelChild::CanHandleRequest(qint64)
{
    return false;
}
void TMarelChild::BeforeChangedSclad() {}
void TMarelChild::AfterChangedSclad() {}
void TMarelChild::RefreshChanges() {}

void TMarelChild::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const int now = WindowStateNow();
    const int before = m_previousState;
    // Updated during loading too, so the first change after it is compared with the restored
    // state. A window restored as maximised and then set to normal reports 0.
    m_previousState = now;
    if (now != before && !m_loading)
        WindowStateChanged(now);
}

// ---- TMarelSave ------------------------------------------------------------

TMarelSave::TMarelSave(QWidget *parent)
    : TMarelChild(parent)
{
}

TMarelSave::~TMarelSave()
{
    // A window closed by the user saved itself in closeEvent; one destroyed
    // with the main window saves its placement here.
    if (!m_settingsSaved && IsAutoSaveOn())
        TMarelSave::SaveSettings();
}

void TMarelSave::Loaded()
{
    // Taken before the restoring, so the name is there for a later save even if the restoring
    // throws.
    m_className = WindowClassName(this);
    try {
        RestoreSettings();
    } catch (...) {
        // A broken record must not keep the window from opening.
    }
    // Cleared after a failed restore as well; otherwise moves and resizes would go untracked and
    // WindowStateChanged would stay silent for the window's whole life.
    m_loading = false;
    trackNormalRect();
}

bool TMarelSave::IsSizeable() const
{
    return minimumSize() != maximumSize();
}

void TMarelSave::RestoreSettings()
{
    QRect rect;
    int state = WindowNormal;
    if (m_store ? ReadWindowPlacement(*m_store, WindowClassName(this), rect, state)
                : ReadWindowPlacement(WindowClassName(this), rect, state)) {
        if (IsSizeable()) {
            // The geometry goes in before the state, so that a maximised window has a normal size
            // to return to. m_normalRect is set by hand because the move and resize handlers do
            // not track while loading.
            setGeometry(rect);
            m_normalRect = rect;
            if (state == WindowMaximised)
                setWindowState(windowState() | Qt::WindowMaximized);
            else if (state == WindowMinimised)
                setWindowState(windowState() | Qt::WindowMinimized);
        } else {
            move(rect.topLeft());
        }
    }
    // Windows with a value store of their own keep their grids' designed fonts.
    if (!m_store)
        ApplyGridFonts(this);
    m_defaultFields.Remember(this);
}

void TMarelSave::SaveSettings()
{
    // Picks up the current geometry if the window is normal. For a maximised one the stored
    // rectangle stays the last normal one and the state goes beside it, as in "100 50 800 600 2".
    trackNormalRect();
    const QString name = m_className.isEmpty() ? WindowClassName(this) : m_className;
    if (m_store)
        WriteWindowPlacement(*m_store, name, m_normalRect, WindowStateNow());
    else
        WriteWindowPlacement(name, m_normalRect, WindowStateNow());
}

void TMarelSave::trackNormalRect()
{
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        m_normalRect = geometry();
}

void TMarelSave::moveEvent(QMoveEvent *event)
{
    TMarelChild::moveEvent(event);
    if (!m_loading)
        trackNormalRect();
}

void TMarelSave::resizeEvent(QResizeEvent *event)
{
    TMarelChild::resizeEvent(event);
    if (!m_loading)
        trackNormalRect();
}

void TMarelSave::closeEvent(QCloseEvent *event)
{
    // The base handler runs first because it may refuse the close; a window that stays open saves
    // nothing here.
    TMarelChild::closeEvent(event);
    if (event->isAccepted() && IsAutoSaveOn()) {
        SaveSettings();
        // Tells the destructor that the record is written, so it does not write it a second time.
        m_settingsSaved = true;
    }
}

// ---- TMarelSaveDialog ------------------------------------------------------

TMarelSaveDialog::TMarelSaveDialog(QWidget *parent)
    : QDialog(parent)
{
}

TMarelSaveDialog::~TMarelSaveDialog() = default;

void TMarelSaveDialog::done(int result)
{
    // Accepting, rejecting and closing a QDialog all come through done(), so one save here covers
    // them. It comes before the base call, while the dialog is still open.
    if (IsAutoSaveOn()) {
        try {
            SaveSettings();
        } catch (...) {
            // A placement that cannot be written must not keep the dialog open.
        }
    }
    QDialog::done(result);
}

void TMarelSaveDialog::Loaded()
{
    m_className = WindowClassName(this);
    try {
        QRect rect;
        int state = WindowNormal;
        // The state read is not applied: a dialog takes its rectangle, or just the position when
        // its size is fixed.
        if (ReadWindowPlacement(WindowClassName(this), rect, state)) {
            if (minimumSize() != maximumSize())
                setGeometry(rect);
            else
                move(rect.topLeft());
        }
        ApplyGridFonts(this);
    } catch (...) {
        // The dialog opens as designed.
    }
}

void TMarelSaveDialog::SaveSettings()
{
    // A maximised dialog is recorded with the rectangle it would return to; the plain geometry
    // serves when Qt has no normal one. The state written is 0 in either case.
    WriteWindowPlacement(m_className.isEmpty() ? WindowClassName(this) : m_className,
                         normalGeometry().isValid() ? normalGeometry() : geometry(), WindowNormal);
}

} // namespace tvrx
