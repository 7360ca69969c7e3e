/*
 * Shows a computed pivot result as one table whose first rows and columns are the headers, and
 * lets the user reshape it. A change to the slice or a reset of the cube leads to
 * PivotGrid::refresh, which computes the result anew, hands the model a pointer to it, merges the
 * header cells and lays three frozen views over the table's edges. Clicks travel the other way: a
 * table cell is turned back into a header node or a result cell by subtracting the header counts.
 * The toolbar and its filter dialog edit the grid's slice and then call refresh themselves, since
 * changing the slice alone redraws nothing.
 */
#include "platform/ui/PivotGrid.h"

#include <QAbstractTableModel>
#include <QActionGroup>
#include <QBrush>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace mrl::ui {

using pivot::PivotAxis;
using pivot::PivotHeaderCell;
using pivot::PivotHeaderLine;
using pivot::PivotResult;

namespace {

// The expanded mark is not ASCII, so these byte strings have to be read with QString::fromUtf8; a
// Latin-1 conversion would garble them.
const char kCollapsedMark[] = "+ ";
const char kExpandedMark[] = "− ";
const char kEmptyValue[] = "(пусто)";

// The shown text is derived from the cell's kind. A Value cell "2023" that toggles and is
// collapsed gives "+ 2023"; with no levels to toggle it stays "2023". An empty value gets a
// placeholder, so that it can be told from a Blank cell, which shows nothing.
QString cellText(const PivotHeaderCell &c)
{
    switch (c.kind) {
    case PivotHeaderCell::Value: {
        const QString text = c.text.isEmpty() ? QString::fromUtf8(kEmptyValue) : c.text;
        if (!c.toggles)
            return text;
        return QString::fromUtf8(c.collapsed ? kCollapsedMark : kExpandedMark) + text;
    }
    case PivotHeaderCell::Measure:
    case PivotHeaderCell::Total:
        return c.text;
    case PivotHeaderCell::Blank:
        break;
    }
    return {};
}

} // namespace

// The result as one table: the column headers' lines on top, the row
// headers' levels on the left, the values in the rest.
class PivotGridModel : public QAbstractTableModel {
public:
    explicit PivotGridModel(PivotGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // The result is borrowed, not copied: it must stay alive and unchanged while it is set. Null
    // empties the table. The reset makes the attached views drop their selection and any index
    // taken earlier.
    void setResult(const PivotResult *result)
    {
        beginResetModel();
        m_result = result;
        endResetModel();
    }

    // With a result there is at least one header line on either side, even when an axis has no
    // levels. For example, no column levels and two row levels give one header row and two header
    // columns, so result cell (0, 0) sits at table cell (1, 2).
    int headerRows() const { return m_result ? std::max<int>(1, int(m_result->columns.levels.size())) : 0; }
    int headerColumns() const { return m_result ? std::max<int>(1, int(m_result->rows.levels.size())) : 0; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : headerRows() + int(m_result->rows.lines.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_result ? 0 : headerColumns() + int(m_result->columns.lines.size());
    }

    // The header cell at a table cell; null for a value or the corner.
    const PivotHeaderCell *headerAt(int row, int column, PivotAxis *axis = nullptr) const
    {
        const int hr = headerRows(), hc = headerColumns();
        // Row and column must lie inside the table, as the line index is not checked here. The
        // level is checked: a line with fewer cells than the axis has header lines gives null,
        // though the axis has been set by then.
        if (row >= hr && column < hc) {
            const PivotHeaderLine &l = m_result->rows.lines[std::size_t(row - hr)];
            if (axis)
                *axis = PivotAxis::Rows;
            return std::size_t(column) < l.cells.size() ? &l.cells[std::size_t(column)] : nullptr;
        }
        if (row < hr && column >= hc) {
            const PivotHeaderLine &l = m_result->columns.lines[std::size_t(column - hc)];
            if (axis)
                *axis = PivotAxis::Columns;
            return std::size_t(row) < l.cells.size() ? &l.cells[std::size_t(row)] : nullptr;
        }
        return nullptr;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_result || !index.isValid())
            return {};
        const int r = index.row(), c = index.column();
        const int hr = headerRows(), hc = headerColumns();
        // The two header counts cut the table into four parts: the values, the corner, and the row
        // and column headers, which are what is left when both flags are false.
        const bool value = r >= hr && c >= hc;
        const bool corner = r < hr && c < hc;
        switch (role) {
        case Qt::DisplayRole:
            if (value)
                return m_result->cellText(r - hr, c - hc);
            // The captions of the row levels stand in the last line of the corner, right above
            // their columns; the corner's other cells stay empty.
            if (corner)
                return r == hr - 1 && c < m_result->rows.levels.size()
                           ? m_grid->levelCaption(m_result->rows.levels.at(c))
                           : QString();
            if (const PivotHeaderCell *h = headerAt(r, c))
                return cellText(*h);
            return {};
        case Qt::TextAlignmentRole:
            return value ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignTop);
        case Qt::BackgroundRole:
            if (!value)
                return QPalette().brush(QPalette::Button);
            return {};
        case Qt::FontRole:
            // Only the header cell of a total is bold. The values in its line keep the plain font,
            // because headerAt gives null for them.
            if (const PivotHeaderCell *h = headerAt(r, c); h && h->kind == PivotHeaderCell::Total) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    PivotGrid *m_grid;
    // Points at the grid's own m_result between refreshes; the model never deletes it.
    const PivotResult *m_result = nullptr;
};

// --- PivotGrid ------------------------------------------------------------------------

PivotGrid::PivotGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTableView(this);
    m_model = new PivotGridModel(this);
    m_view->setModel(m_model);
    // The headers are ordinary cells of the model, so Qt's own header bars are hidden here. They
    // still hold the section sizes and report their changes below.
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setDefaultSectionSize(100);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_view);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->installEventFilter(this);
    // Scroll bars coming and going resize only the viewport.
    m_view->viewport()->installEventFilter(this);
    // Makes a view of the same model as a child of the table, to be laid over its viewport.
    // setModel has to come before setSelectionModel, because a view takes only a selection model
    // that works on its own model, and setModel would replace a shared one.
    auto frozen = [&] {
        auto *v = new QTableView(m_view);
        v->setModel(m_model);
        v->setSelectionModel(m_view->selectionModel());
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->horizontalHeader()->setDefaultSectionSize(100);
        v->setFocusPolicy(Qt::NoFocus);
        v->setFrameShape(QFrame::NoFrame);
        // The hidden scroll bars still carry the view's position; they are moved only from code,
        // following the table's bars.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The views share the current cell: scrolling each to it would move
        // the headers off their edge whenever a value is clicked.
        v->setAutoScroll(false);
        // The frozen view covers the table's header cells and takes the mouse there, so the
        // table's own clicked signal would not report these clicks.
        connect(v, &QTableView::clicked, this, [this](const QModelIndex &i) { toggleAt(i.row(), i.column()); });
        return v;
    };
    m_top = frozen();
    m_left = frozen();
    m_corner = frozen();
    // The top strip follows sideways scrolling only and the left strip vertical scrolling only.
    // The corner follows neither, which keeps it in place.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_top->horizontalScrollBar(), &QScrollBar::setValue);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, m_left->verticalScrollBar(), &QScrollBar::setValue);
    // A section has the same number in all four views, so a new width is copied as it is. With two
    // header columns, resizing column 5 only copies its width, while resizing column 1 also moves
    // the edges of the frozen views.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        for (QTableView *v : {m_top, m_left, m_corner})
            v->setColumnWidth(section, size);
        // Only the header columns move the frozen views' edges.
        if (section < m_model->headerColumns())
            placeFrozenHeaders();
    });
    connect(m_view->verticalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        for (QTableView *v : {m_top, m_left, m_corner})
            v->setRowHeight(section, size);
        // Only the header lines move the frozen views' edges.
        if (section < m_model->headerRows())
            placeFrozenHeaders();
    });
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &i) { toggleAt(i.row(), i.column()); });
    // A header cell gives null here and opens nothing. The dialog is shown without blocking, so
    // several can be open at once.
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) {
                if (QDialog *d = openDrillThrough(i.row(), i.column()))
                    d->show();
            });
    // A right click selects the cell under the mouse.
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The position comes in viewport coordinates, which is what indexAt expects. A click
        // outside the cells leaves the selection as it was.
        const QModelIndex i = m_view->indexAt(pos);
        if (i.isValid())
            m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    });
}

PivotGrid::~PivotGrid() = default;

// Defined here because PivotGridModel is complete only in this source file, and the conversion to
// its base class needs the full type.
QAbstractTableModel *PivotGrid::model() const
{
    return m_model;
}

// The grid does not own the cube. The old one is disconnected first, so it can no longer trigger a
// refresh, and setting the same cube twice does not connect it twice. Null is allowed and shows an
// empty result.
void PivotGrid::setCube(pivot::PivotCube *cube)
{
    if (m_cube)
        disconnect(m_cube, nullptr, this, nullptr);
    m_cube = cube;
    if (cube)
        connect(cube, &pivot::PivotCube::reset, this, &PivotGrid::refresh);
    refresh();
}

// The measures level is not looked up in the cube: its name is compared first, ignoring case.
// Without a cube the level's name serves as its caption.
QString PivotGrid::levelCaption(const QString &level) const
{
    if (level.compare(QLatin1String(pivot::MeasuresLevel), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Показатели");
    return m_cube ? m_cube->caption(level) : level;
}

// The order matters. The model lets go of m_result before it is overwritten, so no view can read a
// half-replaced result, and it gets the result back before applySpans, which needs the new row and
// column counts. The signal goes out last, when the table is ready to be read. Indexes and header
// cell pointers from before the call are no longer valid.
void PivotGrid::refresh()
{
    m_model->setResult(nullptr);
    m_result = m_cube ? m_slice.compute(*m_cube) : PivotResult{};
    m_model->setResult(&m_result);
    applySpans();
    emit refreshed(m_result.skippedFields);
}

int PivotGrid::headerRowCount() const
{
    return m_model->headerRows();
}

int PivotGrid::headerColumnCount() const
{
    return m_model->headerColumns();
}

// Only watches the resizing and passes the event on, so the table still handles it. Both objects
// are needed: the viewport can change size while the table keeps its own.
bool PivotGrid::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_view || watched == m_view->viewport()) && event->type() == QEvent::Resize)
        placeFrozenHeaders();
    return QWidget::eventFilter(watched, event);
}

// Fits the frozen views to the summed sizes of the header lines. Two header rows of 30 pixels make
// the top strip 60 high, but only 40 in a viewport 40 high, so that it does not run over the
// scroll bar or the frame.
void PivotGrid::placeFrozenHeaders()
{
    const int hr = m_model->headerRows(), hc = m_model->headerColumns();
    int height = 0, width = 0;
    for (int r = 0; r < hr; ++r)
        height += m_view->rowHeight(r);
    for (int c = 0; c < hc; ++c)
        width += m_view->columnWidth(c);
    // This geometry is in the table's coordinates. The frozen views are children of the table, so
    // it can be used for them without mapping.
    const QRect port = m_view->viewport()->geometry();
    height = std::min(height, port.height());
    width = std::min(width, port.width());
    m_top->setGeometry(port.x(), port.y(), port.width(), height);
    m_left->setGeometry(port.x(), port.y(), width, port.height());
    m_corner->setGeometry(port.x(), port.y(), width, height);
    for (QTableView *v : {m_top, m_left, m_corner}) {
        v->setVisible(hr + hc > 0);
        v->raise();
    }
    // The corner overlaps both strips and has to end up above them, or scrolled header cells would
    // show through in its place.
    m_corner->raise();
    // A new size can change the scroll range of a frozen view and with it its position, so both
    // positions are taken from the table again.
    m_top->horizontalScrollBar()->setValue(m_view->horizontalScrollBar()->value());
    m_left->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
}

// Rebuilds the merged cells and the section sizes for the current result. The old spans go first,
// as they belong to the previous layout. The model must already hold the new result, because the
// offsets and the loops below ask it for its counts.
void PivotGrid::applySpans()
{
    for (QTableView *v : {m_top, m_left, m_corner})
        v->clearSpans();
    m_view->clearSpans();
    // Runs of equal header cells along an axis become one cell; blanks
    // after a collapsed node or a total join it across the levels.
    auto axisSpans = [&](const std::vector<PivotHeaderLine> &lines, int levels, bool rows) {
        const int base = rows ? m_model->headerRows() : m_model->headerColumns();
        // Builds the path of a line from the outermost level down to this one. Comparing whole
        // paths keeps equal texts under different parents apart: the neighbours (2023, Dec) and
        // (2024, Dec) do not merge at level 1. The kind sets a total apart from a value with the
        // same text, and the separator ends each text.
        auto key = [&](std::size_t line, int level) {
            QString k;
            const auto &cells = lines[line].cells;
            for (int l = 0; l <= level && std::size_t(l) < cells.size(); ++l)
                k += QString::number(int(cells[std::size_t(l)].kind)) + cells[std::size_t(l)].text + QChar(0x1f);
            return k;
        };
        // A stretch of neighbouring lines with equal paths at one level. The lines (2023, Jan),
        // (2023, Feb), (2024, Jan) give the runs {0, 2} and {2, 1} at level 0 and three runs of
        // length 1 at level 1.
        struct Run {
            std::size_t start, length;
        };
        std::vector<std::vector<Run>> runs(std::size_t(std::max(levels, 0)));
        for (int level = 0; level < levels; ++level) {
            std::size_t i = 0;
            while (i < lines.size()) {
                std::size_t j = i + 1;
                while (j < lines.size() && key(j, level) == key(i, level))
                    ++j;
                runs[std::size_t(level)].push_back({i, j - i});
                i = j;
            }
        }
        // Marks the runs that a span from an outer level has already taken in. They are skipped
        // later, since a second span over the same cells would overlap the first. Levels are
        // walked from the outside in, so the marks are set before they are read.
        std::vector<std::vector<char>> covered(std::size_t(std::max(levels, 0)));
        for (int level = 0; level < levels; ++level)
            covered[std::size_t(level)].assign(runs[std::size_t(level)].size(), 0);
        for (int level = 0; level < levels; ++level) {
            for (std::size_t ri = 0; ri < runs[std::size_t(level)].size(); ++ri) {
                if (covered[std::size_t(level)][ri])
                    continue;
                const Run run = runs[std::size_t(level)][ri];
                // Unlike the path above, this needs the run's first line to have a cell at this
                // level.
                const auto kind = lines[run.start].cells[std::size_t(level)].kind;
                int across = 1;
                // Only a value or a total spreads over the levels below it; a measure keeps to its
                // own level.
                if (kind == PivotHeaderCell::Value || kind == PivotHeaderCell::Total) {
                    for (int next = level + 1; next < levels; ++next) {
                        const auto &nr = runs[std::size_t(next)];
                        const auto it = std::find_if(nr.begin(), nr.end(), [&](const Run &x) { return x.start == run.start; });
                        if (it == nr.end() || it->length != run.length
                            || lines[run.start].cells[std::size_t(next)].kind != PivotHeaderCell::Blank)
                            break;
                        covered[std::size_t(next)][std::size_t(it - nr.begin())] = 1;
                        ++across;
                    }
                }
                // A single cell needs no span, and QTableView warns when it is given one.
                if (run.length == 1 && across == 1)
                    continue;
                // Spans belong to a view and not to the model, so the table and the frozen views
                // all need them. For column headers, the level is the row and the line is the
                // column.
                for (QTableView *v : {m_view, m_top, m_left, m_corner}) {
                    if (rows)
                        v->setSpan(base + int(run.start), level, int(run.length), across);
                    else
                        v->setSpan(level, base + int(run.start), across, int(run.length));
                }
            }
        }
    };
    axisSpans(m_result.rows.lines, int(m_result.rows.levels.size()), true);
    axisSpans(m_result.columns.lines, int(m_result.columns.levels.size()), false);
    // Columns come before rows, because the height of wrapped text depends on the width of its
    // column.
    m_view->resizeColumnsToContents();
    // Rows fit their contents, measured once per result: a header in the
    // resize-to-contents mode measures every row again on each change.
    m_view->resizeRowsToContents();
    // The sectionResized signal is sent only for sections whose size changes, so the sizes are
    // also copied in full here to leave the views equal.
    for (int c = 0; c < m_model->columnCount(); ++c)
        for (QTableView *v : {m_top, m_left, m_corner})
            v->setColumnWidth(c, m_view->columnWidth(c));
    for (int r = 0; r < m_model->rowCount(); ++r)
        for (QTableView *v : {m_top, m_left, m_corner})
            v->setRowHeight(r, m_view->rowHeight(r));
    placeFrozenHeaders();
}

// The cell points into m_result, which refresh replaces, so it must not be touched after that
// call. headerAt also supplies the axis, which the slice needs together with the node's path.
bool PivotGrid::toggleAt(int row, int column)
{
    PivotAxis axis = PivotAxis::None;
    const PivotHeaderCell *cell = m_model->headerAt(row, column, &axis);
    if (!cell || !cell->toggles)
        return false;
    m_slice.setCollapsed(axis, cell->path, !cell->collapsed);
    refresh();
    return true;
}

// Turns a table cell into a result cell by taking off the header lines: with two header rows and
// one header column, table cell (5, 3) is result cell (3, 2). The numbers returned are indexes
// into the cube's rows().rows.
std::vector<int> PivotGrid::drillRowsAt(int row, int column) const
{
    const int hr = m_model->headerRows(), hc = m_model->headerColumns();
    if (!m_cube || row < hr || column < hc)
        return {};
    return m_slice.drillRows(*m_cube, m_result, row - hr, column - hc);
}

// Returns the dialog unshown; the caller shows it. It deletes itself when closed, so a pointer to
// it must not be kept beyond that. Headers are ruled out here as well, since an empty list from
// drillRowsAt can also mean a value with no rows, which still opens a dialog.
QDialog *PivotGrid::openDrillThrough(int row, int column)
{
    const int hr = m_model->headerRows(), hc = m_model->headerColumns();
    if (!m_cube || row < hr || column < hc)
        return nullptr;
    const std::vector<int> rows = drillRowsAt(row, column);
    auto *dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Данные ячейки"));
    auto *layout = new QVBoxLayout(dialog);
    auto *view = new QTableView(dialog);
    // Holds a copy of the values as text, so later changes to the cube do not reach an open
    // dialog. The view owns the model, and both go with the dialog.
    auto *model = new QStandardItemModel(int(rows.size()), int(m_cube->rows().fields.size()), view);
    model->setHorizontalHeaderLabels(m_cube->rows().fields);
    for (int r = 0; r < int(rows.size()); ++r) {
        const QVariantList &src = m_cube->rows().rows[std::size_t(rows[std::size_t(r)])];
        for (int c = 0; c < src.size(); ++c)
            model->setItem(r, c, new QStandardItem(pivot::PivotCube::valueText(src.at(c))));
    }
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // The Close button has the reject role, so pressing it emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->resize(700, 400);
    return dialog;
}

// --- PivotToolBar --------------------------------------------------------------------------

PivotToolBar::PivotToolBar(PivotGrid *grid, QWidget *parent) : QToolBar(parent), m_grid(grid)
{
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Takes the menu pointer by reference to fill in the member. Both menus are rebuilt whenever
    // either is about to show, so they pick up changes made to the slice elsewhere.
    auto addMenu = [&](const QString &caption, QMenu *&menu) {
        auto *button = new QToolButton(this);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        menu = new QMenu(button);
        button->setMenu(menu);
        addWidget(button);
        connect(menu, &QMenu::aboutToShow, this, &PivotToolBar::rebuildMenus);
    };
    addMenu(QStringLiteral("Поля"), m_fields);
    addMenu(QStringLiteral("Показатели"), m_measures);
    // Comes after both menus exist, because rebuildMenus clears both. The grid must not be null,
    // as it is read here already.
    rebuildMenus();
}

void PivotToolBar::rebuildMenus()
{
    m_fields->clear();
    m_measures->clear();
    pivot::PivotCube *cube = m_grid->cube();
    pivot::PivotSlice &slice = m_grid->slice();
    // A fixed layout disables moving fields and switching measures, but the value filter of a
    // field stays available.
    const bool fixed = m_grid->isLayoutFixed();
    if (cube) {
        for (const QString &name : cube->dimensionNames()) {
            const QString caption = m_grid->levelCaption(name);
            // The star marks a field that has values filtered out.
            QMenu *sub = m_fields->addMenu(slice.excludedValues(name).isEmpty() ? caption : caption + QStringLiteral(" *"));
            // The group is exclusive, so choosing one place unticks the others. It belongs to the
            // submenu.
            auto *group = new QActionGroup(sub);
            const std::pair<const char *, PivotAxis> places[] = {
                {"В строках", PivotAxis::Rows}, {"В столбцах", PivotAxis::Columns}, {"Не показывать", PivotAxis::None}};
            for (const auto &[caption, axis] : places) {
                QAction *a = sub->addAction(QString::fromUtf8(caption));
                a->setCheckable(true);
                a->setChecked(slice.axisOf(name) == axis);
                a->setEnabled(!fixed);
                group->addAction(a);
                // The name and axis are captured by value, because the action outlives this loop.
                // The triggered signal comes from a user's choice and not from setChecked, so
                // ticking the current place above does not move anything.
                connect(a, &QAction::triggered, this, [this, name, axis = axis] {
                    m_grid->slice().moveField(name, axis);
                    m_grid->refresh();
                });
            }
            sub->addSeparator();
            connect(sub->addAction(QStringLiteral("Отбор значений...")), &QAction::triggered, this, [this, name] {
                // The dimension is looked up again at the click, since the cube may have been
                // replaced or lost the field after the menu was built.
                const pivot::PivotDimension *d = m_grid->cube() ? m_grid->cube()->dimension(name) : nullptr;
                if (!d)
                    return;
                PivotFilterDialog dialog(d->texts, m_grid->slice().excludedValues(name), m_grid->levelCaption(name), this);
                if (dialog.exec() == QDialog::Accepted) {
                    // The dialog's set replaces the field's earlier exclusions as a whole; Cancel
                    // leaves them as they were.
                    m_grid->slice().setExcludedValues(name, dialog.excluded());
                    m_grid->refresh();
                }
            });
        }
    }
    const QList<pivot::PivotMeasure> &measures = slice.measures();
    for (int i = 0; i < measures.size(); ++i) {
        QAction *a = m_measures->addAction(measures.at(i).caption);
        a->setCheckable(true);
        a->setChecked(measures.at(i).visible);
        a->setEnabled(!fixed);
        // Connected after setChecked, or filling the menu would itself switch measures and refresh
        // the grid. The action remembers the measure's position, so it fits only the list of
        // measures it was built from.
        connect(a, &QAction::toggled, this, [this, i](bool on) {
            m_grid->slice().setMeasureVisible(i, on);
            m_grid->refresh();
        });
    }
}

// --- PivotFilterDialog ------------------------------------------------------------------------

PivotFilterDialog::PivotFilterDialog(const QStringList &values, const QSet<QString> &excluded, const QString &caption,
                                     QWidget *parent)
    : QDialog(parent), m_values(values)
{
    setWindowTitle(QStringLiteral("Отбор значений: %1").arg(caption));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    // Items are added in the order of m_values, and excluded() relies on this: line i of the list
    // stands for m_values[i]. Sorting or removing items in the list alone would break the match.
    for (const QString &v : values) {
        auto *item = new QListWidgetItem(v.isEmpty() ? QString::fromUtf8(kEmptyValue) : v, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(excluded.contains(v) ? Qt::Unchecked : Qt::Checked);
    }
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *all = new QPushButton(QStringLiteral("Все"), this);
    auto *none = new QPushButton(QStringLiteral("Ни одного"), this);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Changes the ticks only. The slice sees them after OK, so "Ни одного" followed by OK excludes all
// the listed values.
void PivotFilterDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Reads the value from m_values and not from the item, whose text is a placeholder for an empty
// value. Only listed values can be returned: with the values A and B and the initial exclusions B
// and C, leaving the ticks alone gives just B.
QSet<QString> PivotFilterDialog::excluded() const
{
    QSet<QString> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            out.insert(m_values.at(i));
    return out;
}

} // namespace mrl::ui
