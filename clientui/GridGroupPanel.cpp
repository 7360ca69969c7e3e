/*
 * Turns drags between the grid's header and this panel into changes of the list of grouping
 * fields. A drag carries just a field name, so every drop target works from the name alone. The
 * panel filters the events of the header's viewport and of its own buttons: a press is remembered,
 * a move that goes far enough starts the drag, and the drop ends in addGroup on the panel or
 * removeGroup on the header. Both update m_groups, rebuild the buttons and then emit
 * groupsChanged; the grid itself is not regrouped here.
 */
#include "clientui/GridGroupPanel.h"

#include "clientui/GroupingGrid.h"

#include "platform/data/DataSet.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace tvrx {

const char *const TGridGroupPanel::MimeType = "application/x-marel-grid-column";

// The caller gets a new object without a parent; startDrag passes it to the QDrag, which takes
// ownership.
QMimeData *TGridGroupPanel::columnMime(const QString &field)
{
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(MimeType), field.toUtf8());
    return mime;
}

namespace {

// An empty result means "not a column drag" to the callers, which covers null data and foreign
// formats as well as an empty name.
QString groupPanelField(const QMimeData *mime)
{
    return mime && mime->hasFormat(QLatin1String(TGridGroupPanel::MimeType))
        ? QString::fromUtf8(mime->data(QLatin1String(TGridGroupPanel::MimeType)))
        : QString();
}

} // namespace

// The grid must not be null, and its header must already exist, because the event filter is
// installed on the header's viewport here.
TGridGroupPanel::TGridGroupPanel(TdxDBGridEx *grid, QWidget *parent)
    : QFrame(parent), m_grid(grid), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("GroupPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setAcceptDrops(true);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_hint = new QLabel(QStringLiteral("Перетащите заголовок столбца сюда, чтобы сгруппировать по этому столбцу."), this);
    m_hint->setForegroundRole(QPalette::ToolTipText);
    m_layout->addWidget(m_hint);
    // The layout holds the hint as item 0, then the buttons, then this stretch, which keeps the
    // buttons to the left. showGroups counts on that order.
    m_layout->addStretch(1);
    // Headers are dragged out of the grid; buttons are dropped back there.
    m_grid->header()->viewport()->installEventFilter(this);
    // Without this Qt sends the viewport no drag events, and eventFilter would never see a button
    // dropped on the header.
    m_grid->header()->viewport()->setAcceptDrops(true);
}

QString TGridGroupPanel::caption(const QString &field) const
{
    if (const ExportSource *source = m_grid->groupingModel()->source())
        if (const mrl::data::Field *f = source->dataSet().findField(field))
            return f->displayLabel().isEmpty() ? f->name() : f->displayLabel();
    return field;
}

void TGridGroupPanel::setGroups(const QStringList &fields)
{
    m_groups = fields;
    showGroups();
}

// Position counts places in the list as it is before the move. With groups A, B, C, moving A to
// position 2 first removes it (B, C), lowers the position to 1 and gives B, A, C.
bool TGridGroupPanel::addGroup(const QString &field, int position)
{
    const ExportSource *source = m_grid->groupingModel()->source();
    if (field.isEmpty() || m_refused.contains(field, Qt::CaseInsensitive) || !source
        || !source->dataSet().findField(field))
        return false;
    QStringList next = m_groups;
    const qsizetype was = next.indexOf(field);
    if (was >= 0) {
        next.removeAt(was);
        if (position > was)
            --position;
    }
    next.insert(position < 0 || position > next.size() ? next.size() : position, field);
    // Dropping a button on its own place ends here, so the owner gets no signal and has no
    // needless regrouping to do.
    if (next == m_groups)
        return false;
    setGroups(next);
    emit groupsChanged(m_groups);
    return true;
}

// A field that does not group gives false and no signal, so a column header dropped back on the
// header changes nothing.
bool TGridGroupPanel::removeGroup(const QString &field)
{
    if (!m_groups.removeOne(field))
        return false;
    showGroups();
    emit groupsChanged(m_groups);
    return true;
}

// Rebuilds the buttons from m_groups. The old ones are deleted at once, so no pointer to a button
// may be kept across a call.
void TGridGroupPanel::showGroups()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_hint->setVisible(m_groups.isEmpty());
    for (const QString &field : m_groups) {
        auto *b = new QToolButton(this);
        // The object name carries the field name, which eventFilter reads back when the button is
        // dragged; the button's text is only the caption.
        b->setObjectName(field);
        b->setText(caption(field));
        b->installEventFilter(this);
        // Index 0 belongs to the hint even while it is hidden, so the first button goes to 1 and
        // each later one behind it, before the stretch.
        m_layout->insertWidget(int(m_buttons.size()) + 1, b);
        m_buttons.append(b);
    }
}

// Counts the buttons whose centre lies left of the point: with centres at 40, 120 and 200, a drop
// at x = 130 gives 2. A dragged button is counted too, which addGroup corrects for.
int TGridGroupPanel::dropPosition(const QPoint &at) const
{
    int position = 0;
    for (const QWidget *b : m_buttons)
        position += b->geometry().center().x() < at.x() ? 1 : 0;
    return position;
}

void TGridGroupPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (!groupPanelField(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TGridGroupPanel::dragMoveEvent(QDragMoveEvent *event)
{
    if (!groupPanelField(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TGridGroupPanel::dropEvent(QDropEvent *event)
{
    const QString field = groupPanelField(event->mimeData());
    if (field.isEmpty())
        return;
    addGroup(field, dropPosition(event->position().toPoint()));
    event->acceptProposedAction();
}

// exec returns only after the drop or a cancel. Its result is not needed, since the drop handlers
// make the change themselves.
void TGridGroupPanel::startDrag(const QString &field)
{
    // The panel owns the drag: a drop may replace the button it began on.
    auto *drag = new QDrag(this);
    drag->setMimeData(columnMime(field));
    drag->exec(Qt::MoveAction);
}

bool TGridGroupPanel::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *header = m_grid->header();
    if (watched == header->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            m_pressAt = e->position().toPoint();
            // The logical index stays with a column wherever the user has moved it, so it can be
            // used in columns() later. Another mouse button, or a press beside the sections,
            // leaves -1 and no drag can start.
            m_pressSection = e->button() == Qt::LeftButton ? header->logicalIndexAt(m_pressAt) : -1;
            break;
        }
        case QEvent::MouseMove: {
            // Only a header pulled out of the header row is a drag for
            // grouping; along the row it still moves the column.
            auto *e = static_cast<QMouseEvent *>(event);
            const QPoint at = e->position().toPoint();
            const QList<ExportColumn> &columns = m_grid->groupingModel()->columns();
            if (m_pressSection >= 0 && m_pressSection < columns.size() && (e->buttons() & Qt::LeftButton)
                && !header->viewport()->rect().contains(at)
                && (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                const QString field = columns.at(m_pressSection).field->name();
                // Cleared before the drag runs its own event loop, so one press starts at most one
                // drag.
                m_pressSection = -1;
                startDrag(field);
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // The cast fits both cases, since QDragEnterEvent derives from QDragMoveEvent.
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (!groupPanelField(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            const QString field = groupPanelField(e->mimeData());
            if (!field.isEmpty()) {
                e->acceptProposedAction();
                removeGroup(field);
                return true;
            }
            break;
        }
        default:
            break;
        }
        // Events not taken above go on to the header, which keeps its own clicking, resizing and
        // column moving.
        return false;
    }
    if (auto *b = qobject_cast<QToolButton *>(watched); b && m_buttons.contains(b)) {
        // The press is only noted, not consumed, so the button still handles it. m_pressAt is
        // shared with the header, in the coordinates of whichever widget was pressed.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            if ((e->buttons() & Qt::LeftButton)
                && (e->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                // A drop during this call may delete b through showGroups, so b must not be used
                // after it.
                startDrag(b->objectName());
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace tvrx
