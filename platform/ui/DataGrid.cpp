/*
 * Shows a data set in a table view and carries the user's edits, column moves, resizes and title
 * clicks back into the data set and its fields. A model reset rebuilds the per-column options,
 * takes the widths from the fields and sets the sort indicator, so the fields hold the layout and
 * the header only mirrors it. m_applying is set while the grid itself changes widths, sections or
 * the current row, and the handlers that see it do not pass such changes on as the user's.
 * Check-box cells have no editor: the delegate paints them, and the key and mouse handlers toggle
 * them through changeField, which posts and reports failures. Painting asks the text and style
 * hooks through the delegate, and the grid adds its own lines afterwards in the styles that allow
 * it.
 */
#include "platform/ui/DataGrid.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/ui/GridCellPainter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <map>

namespace mrl::ui {

using data::DataSet;
using data::Field;

namespace {

// Room for the cell's margins beside the characters of a display width.
constexpr int CellPadding = 8;

// The list is built at the first call, so a hook can be added before any grid exists, even while
// other static objects are being initialised.
std::vector<DataGrid::ContextMenuHook> &globalHooks()
{
    static std::vector<DataGrid::ContextMenuHook> hooks;
    return hooks;
}

// Paints check-box columns as a check box; every other cell as the style
// does, plain ones without the style's measuring.
class CheckBoxDelegate : public QStyledItemDelegate {
public:
    explicit CheckBoxDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (!m_grid->isCheckBoxCell(index)) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            PaintItemCell(painter, opt);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text.clear();
        QStyle *style = m_grid->style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, m_grid);

        // isCheckBoxCell has already established that the column has both a field and options, so
        // neither pointer is tested here.
        const Field *field = m_grid->fieldAt(index.column());
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled;
        // The state comes from the edit value, not from the displayed text, so a cell text hook
        // cannot change whether the box looks checked.
        box.state |= m_grid->optionsAt(index.column())->IsChecked(field->toString(index.data(Qt::EditRole))) ? QStyle::State_On
                                                                                                         : QStyle::State_Off;
        const QRect inner = option.rect.adjusted(1, 2, -1, -2);
        // The box is a square no larger than the style's indicator, and it shrinks with the cell:
        // with an indicator of 13, a cell 40 by 15 leaves 38 by 11 inside and gives a box of 11.
        const int side = std::min({inner.width(), inner.height(),
                                   style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_grid)});
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(inner.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_grid);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = option.state;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_grid);
        }
    }

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The hook's colours also replace the highlight colours, so a selected cell shows them
        // instead of the style's selection. A hook that wants the selection to be seen must answer
        // differently when it is told the cell is selected.
        if (const auto style = m_grid->cellStyle(index, option->state & QStyle::State_Selected)) {
            option->backgroundBrush = style->background;
            option->palette.setColor(QPalette::Text, style->text);
            option->palette.setColor(QPalette::Highlight, style->background);
            option->palette.setColor(QPalette::HighlightedText, style->text);
            option->font.setBold(style->bold);
            option->font.setItalic(style->italic);
        }
        // the grid's hook may show a text the model has not
        if (!m_grid->hasCellTextHook())
            return;
        if (const QString text = m_grid->cellText(index); text != option->text) {
            option->text = text;
            // The base class sets this flag only when the model has a display value; without it
            // the hook's text would not be drawn in a cell the model leaves empty.
            option->features |= QStyleOptionViewItem::HasDisplay;
        }
    }

    // Check boxes of Boolean fields toggle here, whatever the edit triggers.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // The base class toggles checkable items straight through the model without asking the
        // edit triggers, so a read-only grid has to stop the event here.
        if (m_grid->isReadOnly())
            return false;
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    DataGrid *m_grid;
};

// The column titles. The view asks for their height after every change of a
// column (a width, a visibility, a reset) and the header measures each shown
// title's text every time. In the styles whose cells the grid draws, a plain
// title's size is kept by its text, for all the grids of one font and style;
// titles with a size, font or icon of the model's own, and other styles,
// are measured each time.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // as the view makes its own header
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logical) const override
    {
        const QAbstractItemModel *m = model();
        if (!m || logical < 0 || !DrawsItemsCommonly(style()))
            return QHeaderView::sectionSizeFromContents(logical);
        // A title with one of these roles is not described by its text alone, so its size must not
        // enter a table keyed by text.
        for (const int role : {int(Qt::SizeHintRole), int(Qt::FontRole), int(Qt::DecorationRole)})
            if (m->headerData(logical, orientation(), role).isValid())
                return QHeaderView::sectionSizeFromContents(logical);
        const QString text = m->headerData(logical, orientation(), Qt::DisplayRole).toString();
        if (text.isNull()) // measured without a text's margin
            return QHeaderView::sectionSizeFromContents(logical);
        // The table is looked up once and its address kept until the font or style changes.
        // Building the key for each title would cost part of what the table saves.
        if (!m_sizes) {
            // Metrics of a font without a device follow the primary screen.
            const QScreen *screen = QGuiApplication::primaryScreen();
            m_sizes = &sizesOfFonts()[QString::fromLatin1(style()->metaObject()->className()) + QLatin1Char('/')
                                      + font().key() + QLatin1Char('/')
                                      + QString::number(screen ? screen->logicalDotsPerInchY() : 0)];
        }
        // a shown sort indicator may widen every section, or its own more
        QHash<QString, QSize> &sizes = (*m_sizes)[!isSortIndicatorShown() ? 0 : sortIndicatorSection() == logical ? 2 : 1];
        if (const auto found = sizes.constFind(text); found != sizes.cend())
            return *found;
        // Keeps the shared table bounded: it can reach 4097 titles, and the next unknown one
        // empties it and starts again. Only the measuring is repeated, so no result changes.
        if (sizes.size() > 4096)
            sizes.clear();
        const QSize size = QHeaderView::sectionSizeFromContents(logical);
        sizes.insert(text, size);
        return size;
    }

    void changeEvent(QEvent *event) override
    {
        // Only this header's pointer is dropped. The tables stay for other grids, and the next
        // measurement finds the one for the new font or style.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes = nullptr;
        QHeaderView::changeEvent(event);
    }

private:
    // without the sort indicator, with it elsewhere, with it on the section
    using Sizes = std::array<QHash<QString, QSize>, 3>;
    // by style, font and resolution (the map's nodes stay where they are)
    static std::map<QString, Sizes> &sizesOfFonts()
    {
        static std::map<QString, Sizes> sizes;
        return sizes;
    }
    mutable Sizes *m_sizes = nullptr;
};

} // namespace

// A field hook that answers nullopt passes the question on to the row hook, so a field hook need
// only answer for the cells it treats specially.
std::optional<DataGrid::TCellStyle> DataGrid::cellStyle(const QModelIndex &index, bool selected) const
{
    if (!index.isValid())
        return std::nullopt;
    if (m_fieldStyle)
        if (const Field *field = fieldAt(index.column()))
            if (auto style = m_fieldStyle(index.row(), *field, selected))
                return style;
    if (!m_cellStyle)
        return std::nullopt;
    return m_cellStyle(index.row(), selected);
}

QString DataGrid::cellText(const QModelIndex &index) const
{
    const Field *field = fieldAt(index.column());
    if (m_cellText && field && dataSet()) {
        if (std::optional<QString> text = m_cellText(*dataSet(), index.row(), *field))
            return *text;
    }
    return index.data(Qt::DisplayRole).toString();
}

// Works in 64 bits, since a width times the available pixels may exceed an int. For {100, 200,
// 100} and 300 the result is {75, 150, 75}. Division rounds down, so a few pixels can stay free:
// {1, 1, 1} in 100 gives 33 each. The minimum of 5 can push the total over the limit: {1, 99} in
// 100 gives {5, 99}.
std::vector<int> FitProportionalWidths(const std::vector<int> &proportional, int available)
{
    qint64 sum = 0;
    for (int w : proportional)
        sum += w;
    if (sum <= 0)
        return proportional;
    std::vector<int> widths;
    widths.reserve(proportional.size());
    for (int w : proportional)
        widths.push_back(std::max(5, int(qint64(w) * available / sum)));
    return widths;
}

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    // The header is replaced before anything is set on it or connected to it, because the view
    // deletes the header it had, and settings and connections would go with that one.
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(new CheckBoxDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one height: the view then never measures rows, whatever
    // their number.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    // A column one character wide is as narrow as its field says.
    horizontalHeader()->setMinimumSectionSize(CellPadding + 1);
    applyRowHeight();
    chooseGridLines();

    // Each further resize restarts the interval, so dragging a column edge stores the widths once,
    // after the dragging has paused, and not at every pixel.
    m_widthTimer.setSingleShot(true);
    m_widthTimer.setInterval(500);
    connect(&m_widthTimer, &QTimer::timeout, this, &DataGrid::storeColumnWidths);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::onSectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
}

DataGrid::~DataGrid() = default;

// The view gets the new model before the old one and its selection model are deleted, so it is
// never left pointing at a deleted object. On the first call both old pointers are null and the
// deletes do nothing.
void DataGrid::setDataSet(DataSet *dataSet)
{
    data::DataSetModel *old = m_model;
    QItemSelectionModel *oldSelection = selectionModel();
    m_model = dataSet ? new data::DataSetModel(dataSet, this) : nullptr;
    setModel(m_model);
    // The view leaves the old model's selection model to its owner.
    delete oldSelection;
    delete old;
    if (!m_model)
        return;
    // The setting belongs to the grid and outlives the model, so each new model has to be told of
    // it.
    m_model->setPostOnEdit(m_postOnEdit);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(m_model, &data::DataSetModel::currentRowChanged, this, &DataGrid::followDataSet);
    connect(m_model, &data::DataSetModel::editFailed, this, &DataGrid::report);
    // The new model's first content reaches the view without a reset signal the grid could have
    // heard, so the column setup is run by hand.
    onModelReset();
}

void DataGrid::setPostOnEdit(bool on)
{
    m_postOnEdit = on;
    if (m_model)
        m_model->setPostOnEdit(on);
}

DataSet *DataGrid::dataSet() const { return m_model ? m_model->dataSet() : nullptr; }

Field *DataGrid::fieldAt(int column) const { return m_model ? m_model->fieldAt(column) : nullptr; }

Field *DataGrid::selectedField() const
{
    // Without a current cell the column is -1 and the first column's field is taken; with no model
    // the result is null.
    return fieldAt(std::max(0, currentIndex().column()));
}

// Moves only the column: the row is the data set's current one. Nothing happens when the field is
// not shown or the data set has no current record.
void DataGrid::setSelectedField(const Field *field)
{
    if (!m_model || !field)
        return;
    const int column = m_model->columnOf(field);
    const DataSet *ds = dataSet();
    if (column < 0 || !ds || ds->currentRow() < 0)
        return;
    setCurrentIndex(m_model->index(ds->currentRow(), column));
}

// --- columns ------------------------------------------------------------------

void DataGrid::setColumnOptions(const QString &fieldName, const TXColumn &options)
{
    // Names are kept in upper case, so "flag" and "FLAG" share one entry. Options may be set
    // before the data set or for a field not shown now; they take effect when the columns are next
    // rebuilt.
    m_options.insert(fieldName.toUpper(), options);
    rebuildColumnOptions();
    viewport()->update();
}

TXColumn DataGrid::columnOptions(const QString &fieldName) const
{
    return m_options.value(fieldName.toUpper());
}

// Copies the options into column order so that painting a cell takes an index, not a name lookup.
// It must run whenever the columns change, or a column would show another field's options.
void DataGrid::rebuildColumnOptions()
{
    m_columnOptions.clear();
    const int columns = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_columnOptions.push_back(columnOptions(fieldAt(c)->name()));
}

const TXColumn *DataGrid::optionsAt(int column) const
{
    if (column < 0 || column >= int(m_columnOptions.size()))
        return nullptr;
    // The pointer leads into the vector and is valid only until the next rebuildColumnOptions();
    // do not keep it across a call that may reset the model.
    return &m_columnOptions[std::size_t(column)];
}

void DataGrid::setTitleFont(const QFont &font) { horizontalHeader()->setFont(font); }

// A field's display width counts characters of the width of "0", so that a
// code of as many digits as the field holds fits without being cut.
int DataGrid::characterWidth() const
{
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

void DataGrid::applyRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void DataGrid::applyFieldWidths()
{
    if (!m_model)
        return;
    // Marks the resizes as the grid's own. Otherwise onSectionResized would start the timer and,
    // with auto size on, refit the columns halfway through the loop.
    m_applying = true;
    const int cw = characterWidth();
    // A field of 10 characters with a "0" 7 pixels wide gets 10 * 7 + 8 = 78 pixels. A display
    // width of 0 or less counts as one character, so the column stays visible.
    for (int c = 0; c < m_model->columnCount(); ++c)
        setColumnWidth(c, std::max(1, fieldAt(c)->displayWidth()) * cw + CellPadding);
    m_applying = false;
}

void DataGrid::writeWidthsToFields()
{
    // A store still waiting on the timer is covered by this one.
    m_widthTimer.stop();
    if (!m_model)
        return;
    const int cw = characterWidth();
    // All widths are read before any is written, so nothing a changed field sets off in the grid
    // can alter a width still to be read.
    std::vector<std::pair<Field *, int>> widths;
    // The reverse of applyFieldWidths, rounded to the nearest character. At 7 pixels a character,
    // 78 gives (70 + 3) / 7 = 10, 75 still gives 10, and 74 gives 9.
    for (int c = 0; c < m_model->columnCount(); ++c)
        widths.emplace_back(fieldAt(c), std::max(1, (columnWidth(c) - CellPadding + cw / 2) / cw));
    for (const auto &[field, chars] : widths)
        if (field->displayWidth() != chars)
            field->setDisplayWidth(chars);
}

void DataGrid::storeColumnWidths()
{
    DataSet *ds = dataSet();
    if (!ds)
        return;
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    {
        // The guard ends with this block, before the scroll bars are set back, so that a layout
        // renewed on its release does not undo the restored positions.
        const data::DisabledControls off(*ds);
        writeWidthsToFields();
    }
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
}

void DataGrid::setAutoSize(bool on)
{
    if (on == m_autoSize)
        return;
    // Switching off leaves the columns at their present widths. Switching on takes those widths as
    // the proportions, so the order of the two calls below matters.
    m_autoSize = on;
    if (on) {
        rememberProportions();
        fitColumns();
    }
}

void DataGrid::rememberProportions()
{
    m_proportions.clear();
    const int columns = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        m_proportions.push_back(columnWidth(c));
}

void DataGrid::fitColumns()
{
    // Proportions taken for another number of columns cannot be matched to the present ones; the
    // widths then stay until rememberProportions() has run again.
    if (!m_autoSize || !m_model || int(m_proportions.size()) != m_model->columnCount())
        return;
    const std::vector<int> widths = FitProportionalWidths(m_proportions, viewport()->width());
    m_applying = true;
    for (std::size_t c = 0; c < widths.size(); ++c)
        setColumnWidth(int(c), widths[c]);
    m_applying = false;
}

void DataGrid::onModelReset()
{
    // The order counts: the proportions are taken from the widths the fields have just given, and
    // only then are the columns stretched to the viewport.
    rebuildColumnOptions();
    applyFieldWidths();
    if (m_autoSize) {
        rememberProportions();
        fitColumns();
    }
    if (const DataSet *ds = dataSet()) {
        const QList<data::SortField> &sort = ds->sort();
        // The header can mark one column only, so a sort by several fields, or by a field that is
        // not shown, has no indicator.
        const int column = sort.size() == 1 ? m_model->columnOf(ds->findField(sort[0].name)) : -1;
        horizontalHeader()->setSortIndicatorShown(m_titleSort && column >= 0);
        if (column >= 0)
            horizontalHeader()->setSortIndicator(column, sort[0].descending ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
    }
}

// Turns a dropped header section into a new field index. The section itself is put back, because
// the model lists columns in field order and a header order on top of that would apply the move
// twice.
void DataGrid::onSectionMoved(int logical, int oldVisual, int newVisual)
{
    if (m_applying || !m_model)
        return;
    QHeaderView *header = horizontalHeader();
    // The neighbours the user dropped the column between decide its place
    // among the fields; the model then shows the fields in their new order.
    const int nextLogical = newVisual + 1 < header->count() ? header->logicalIndex(newVisual + 1) : -1;
    const int prevLogical = newVisual > 0 ? header->logicalIndex(newVisual - 1) : -1;
    Field *moved = fieldAt(logical);
    Field *next = fieldAt(nextLogical);
    Field *prev = fieldAt(prevLogical);
    // moveSection emits sectionMoved again; the flag makes that nested call return at once. The
    // neighbours were read above, while the header still had the user's order.
    m_applying = true;
    header->moveSection(newVisual, oldVisual);
    m_applying = false;
    // Held to the end of the method, so the widths and the new index reach the grid together.
    const data::DisabledControls off(*dataSet());
    // Widths the user has changed but the timer has not yet stored are saved first, since a reset
    // takes the widths from the fields.
    writeWidthsToFields();
    // Neighbours' indexes are used because fields that are not shown have indexes too. Taking a
    // field out shifts the later ones down by one, hence the -1: in A B C D, dropping A before D
    // (3) gives it 2, so B C A D; dropping D before B (1) gives it 1, so A D B C. At the right end
    // the previous neighbour decides: A dropped after D gets 3.
    if (next)
        moved->setIndex(moved->index() < next->index() ? next->index() - 1 : next->index());
    else if (prev)
        moved->setIndex(moved->index() > prev->index() ? prev->index() + 1 : prev->index());
}

void DataGrid::onSectionResized(int, int, int)
{
    if (m_applying)
        return;
    // The widths after the user's drag become the new proportions, and the columns are then fitted
    // again. fitColumns sets m_applying, so this does not call itself.
    if (m_autoSize) {
        rememberProportions();
        fitColumns();
    }
    m_widthTimer.start();
}

void DataGrid::onTitleClicked(int section)
{
    DataSet *ds = dataSet();
    Field *field = fieldAt(section);
    if (!m_titleSort || !ds || !field)
        return;
    const QList<data::SortField> &now = ds->sort();
    // Descending only when this field alone is already sorted ascending. Clicks on one title thus
    // give ascending, descending, ascending; a click on another title, or after a sort by several
    // fields, starts with ascending.
    const bool descending = now.size() == 1 && now[0].name.compare(field->name(), Qt::CaseInsensitive) == 0
        && !now[0].descending;
    try {
        ds->setSort({{field->name(), descending}});
    } catch (...) {
        reportCurrentError();
    }
}

// --- current row ------------------------------------------------------------------

void DataGrid::followDataSet(int row)
{
    if (!m_model)
        return;
    // The data set has already moved; the flag keeps currentChanged from sending the same row back
    // to it.
    m_applying = true;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
    } else {
        // Keeps the user's column while the record changes; with no current cell the first column
        // is taken.
        const QModelIndex index = m_model->index(row, std::max(0, currentIndex().column()));
        // With multiple selection the marks are left alone, so moving through the data set does
        // not lose them.
        selectionModel()->setCurrentIndex(index, m_multiSelect ? QItemSelectionModel::NoUpdate
                                                               : QItemSelectionModel::ClearAndSelect);
    }
    m_applying = false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving sideways within a row leaves the data set alone; only a new row chosen in the view
    // moves its current record.
    if (!m_applying && m_model && current.isValid() && current.row() != previous.row())
        m_model->setCurrentRow(current.row());
}

// --- marks ------------------------------------------------------------------------

void DataGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedRowNumbers() const
{
    QList<int> rows;
    if (!m_multiSelect || !m_model)
        return rows;
    // Ranges, not indexes: a mark of every row of a large list stays cheap.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    // Ranges come in the order they were marked and may touch the same row more than once. Marking
    // row 5 and then rows 2 to 3 gives 2, 3, 5, each row once.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QList<data::Bookmark> DataGrid::selectedBookmarks() const
{
    QList<data::Bookmark> marks;
    const DataSet *ds = dataSet();
    if (!ds)
        return marks;
    for (int row : selectedRowNumbers()) {
        const data::Bookmark b = ds->rowBookmark(row);
        // Rows without a bookmark are left out, so the list can be shorter than
        // selectedRowNumbers() and the two must not be matched by position.
        if (!b.isNull())
            marks << b;
    }
    return marks;
}

void DataGrid::clearMarks() { selectionModel()->clearSelection(); }

// --- check boxes and clearing -----------------------------------------------------

bool DataGrid::isCheckBoxCell(const QModelIndex &index) const
{
    const TXColumn *options = index.isValid() ? optionsAt(index.column()) : nullptr;
    const DataSet *ds = dataSet();
    return options && options->CheckBox && ds && ds->isActive() && fieldAt(index.column());
}

// The one test shared by toggling and clearing. These write to the field directly and not through
// an editor, so the grid's edit triggers are asked here as well.
bool DataGrid::canChange(const Field &field, const TXColumn *options) const
{
    const DataSet *ds = dataSet();
    return !m_readOnly && editTriggers() != QAbstractItemView::NoEditTriggers && ds
        && ds->canModify() && !field.isReadOnly() && !field.isCalculated()
        && !(options && options->ReadOnly);
}

bool DataGrid::changeField(Field &field, const std::function<void()> &change)
{
    try {
        change();
        // The post stands in the same try as the change, so a record refused at posting is
        // reported and gives false, although the field has already been set.
        if (m_model->postOnEdit())
            field.dataSet().post();
        return true;
    } catch (...) {
        reportCurrentError();
        return false;
    }
}

bool DataGrid::toggleCheckBox(const QModelIndex &index)
{
    if (!isCheckBoxCell(index))
        return false;
    const TXColumn &options = *optionsAt(index.column());
    Field &field = *fieldAt(index.column());
    if (!canChange(field, &options))
        return false;
    return changeField(field, [&] {
        DataSet &ds = field.dataSet();
        // The field reads and writes the current record, so the data set must be on the clicked
        // row before the value is looked at. Done inside the callback, a refused move is reported
        // like any other failure.
        if (ds.currentRow() != index.row())
            ds.setCurrentRow(index.row());
        ds.edit();
        // With "Y", "N" and "1" in AlsoChecked, a "1" becomes "N" and the next toggle writes "Y".
        // Any text that does not count as checked, an empty one included, becomes "Y".
        field.setAsString(options.IsChecked(field.asString()) ? options.ValueUnchecked : options.ValueChecked);
    });
}

bool DataGrid::clearField(int column)
{
    const TXColumn *options = optionsAt(column);
    Field *field = fieldAt(column);
    if (!options || !options->AllowClear || !field || !canChange(*field, options))
        return false;
    // Without a current record there is nothing to clear, and the attempt ends quietly with false
    // instead of an error message.
    if (field->dataSet().currentRow() < 0)
        return false;
    return changeField(*field, [&] {
        field->dataSet().edit();
        field->clear();
    });
}

void DataGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    // Switching back to editable sets the same triggers as the constructor; triggers a caller
    // chose by setEditTriggers are replaced.
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A check-box column has no editor: its value only toggles.
    if (m_readOnly || isCheckBoxCell(index))
        return false;
    return QTableView::edit(index, trigger, event);
}

// --- events -----------------------------------------------------------------------

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The row height and the width of "0" both come from the font, so the rows and columns are
        // measured anew.
        applyRowHeight();
        applyFieldWidths();
    }
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange)
        chooseGridLines();
}

void DataGrid::chooseGridLines(bool dragging)
{
    // A drag's drop indicator goes over the view's lines, so they are the view's then.
    m_ownGridLines = !dragging && isLeftToRight() && DrawsItemsCommonly(style());
    setGridStyle(m_ownGridLines ? Qt::NoPen : Qt::SolidLine);
}

void DataGrid::paintEvent(QPaintEvent *event)
{
    // The cells are painted first, since their backgrounds would cover lines drawn before them.
    QTableView::paintEvent(event);
    if (m_ownGridLines && showGrid())
        paintGridLines(event->region());
}

// The view's lines, left to right: under each row and right of each column
// shown, in each rectangle of the region, up to the last row and column.
void DataGrid::paintGridLines(const QRegion &region)
{
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    if (columns->count() == 0 || rows->count() == 0 || !itemDelegate())
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor color = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const bool leftAndTop = style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this);
    // The last pixel of the last column in viewport coordinates: columns of 80 and 50 scrolled by
    // 20 end at 130 - 20 - 1 = 109. Clipping to it keeps the lines out of the empty area beside
    // the cells.
    const int lastX = columns->length() - columns->offset() - 1;
    const int lastY = rows->length() - rows->offset() - 1;
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(qMin(dirty.bottom(), lastY));
        dirty.setRight(qMin(dirty.right(), lastX));
        if (!dirty.isValid())
            continue;
        int left = columns->visualIndexAt(dirty.left());
        int right = columns->visualIndexAt(dirty.right());
        // The header answers -1 for a position outside its sections; the range then runs from the
        // first or to the last column.
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom)
            continue;
        while (bottom > top && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int visual = top; visual <= bottom; ++visual) {
            const int row = rows->logicalIndex(visual);
            // The line takes the row's own last pixel: a row at 40 that is 21 high has it at 60.
            // The column lines below follow the same rule.
            if (!rows->isSectionHidden(row))
                painter.fillRect(QRect(dirty.left(), rowViewportPosition(row) + rowHeight(row) - 1, dirty.width(), 1), color);
        }
        for (int visual = left; visual <= right; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (!columns->isSectionHidden(column))
                painter.fillRect(QRect(columnViewportPosition(column) + columnWidth(column) - 1, dirty.top(), 1, dirty.height()),
                                 color);
        }
        // Some styles want a line above the first row when no header supplies one. It is drawn
        // only where the rectangle begins exactly at a row's top, and the left edge below is
        // treated alike.
        if (leftAndTop && columns->isHidden()) {
            const int row = rows->logicalIndex(top);
            if (!rows->isSectionHidden(row) && rowViewportPosition(row) == dirty.top())
                painter.fillRect(QRect(dirty.left(), dirty.top(), dirty.width(), 1), color);
        }
        if (leftAndTop && rows->isHidden()) {
            const int column = columns->logicalIndex(left);
            if (!columns->isSectionHidden(column) && columnViewportPosition(column) == dirty.left())
                painter.fillRect(QRect(dirty.left(), dirty.top(), 1, dirty.height()), color);
        }
    }
}

void DataGrid::dragEnterEvent(QDragEnterEvent *event)
{
    // The lines are handed over before the base class handles the drag, so the next painting
    // already has the view's own lines under the drop indicator.
    chooseGridLines(true);
    QTableView::dragEnterEvent(event);
}

void DataGrid::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTableView::dragLeaveEvent(event);
    // Taken back only after the base class has ended the drag; dropEvent does the same.
    chooseGridLines();
}

void DataGrid::dropEvent(QDropEvent *event)
{
    QTableView::dropEvent(event);
    chooseGridLines();
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // Keys of the numeric pad carry a modifier of their own, which must not count as one the user
    // holds down.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+D is consumed only when the field was really cleared; otherwise it goes on to the
    // handling below like any other key.
    if (event->key() == Qt::Key_D && mods == Qt::ControlModifier && clearField(current.column())) {
        event->accept();
        return;
    }
    if (isCheckBoxCell(current)) {
        if (event->key() == Qt::Key_Space && mods == Qt::NoModifier) {
            if (toggleCheckBox(current)) {
                event->accept();
                return;
            }
        } else if ((event->key() == Qt::Key_F2 && mods == Qt::NoModifier)
                   || (!event->text().isEmpty() && event->text().at(0).isPrint()
                       && !(mods & Qt::ControlModifier))) {
            // F2 and printable characters would start an editor or a search by typing in the view;
            // a check-box cell swallows them. A Space that could not toggle is not swallowed and
            // goes to the base class.
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Toggling waits for the release, after the base class has finished with the click and the
    // clicked cell has become current. In a cmClick column both releases of a double click count,
    // so it toggles twice.
    if (event->button() == Qt::LeftButton && isCheckBoxCell(index)
        && optionsAt(index.column())->CheckMode == TCheckMode::cmClick)
        toggleCheckBox(index);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (isCheckBoxCell(index)) {
        if (optionsAt(index.column())->CheckMode == TCheckMode::cmDblClick)
            toggleCheckBox(index);
        // The event stops here for each check-box cell, also one toggled by a single click, so the
        // view does not take the double click as a request to edit.
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void DataGrid::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    DataSet *ds = dataSet();
    // The focus going to the grid's own cell editor is no leaving.
    const QWidget *to = QApplication::focusWidget();
    if (!m_saveOnExit || !ds || !ds->isEditing() || (to && isAncestorOf(to)))
        return;
    try {
        ds->post();
    } catch (...) {
        // The focus returns before the message appears, so the user is back at the refused record
        // when it closes. This is done inside the catch block because reportCurrentError needs the
        // exception still active.
        setFocus();
        reportCurrentError();
    }
}

// The header, scroll bars and margins are laid out at every change of the
// columns, and measuring the titles is most of it; a hidden grid (a window
// being built, a pane not yet shown) lays them out once, when it is shown,
// before the view scrolls to its current row.
void DataGrid::updateGeometries()
{
    if (!isVisible()) {
        m_geometriesPending = true;
        return;
    }
    m_geometriesPending = false;
    QTableView::updateGeometries();
}

bool DataGrid::event(QEvent *event)
{
    // The widget already counts as visible when its Show event arrives, so this call passes the
    // test in updateGeometries and does the postponed layout.
    if (event->type() == QEvent::Show && m_geometriesPending)
        updateGeometries();
    return QTableView::event(event);
}

void DataGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Comes after the base class so that the columns are fitted to the viewport's new width. The
    // remembered proportions are used, not the present widths, so repeated resizing adds up no
    // rounding errors.
    fitColumns();
}

// --- context menu -----------------------------------------------------------------

void DataGrid::addContextMenuHook(ContextMenuHook hook) { m_hooks.push_back(std::move(hook)); }

void DataGrid::addGlobalContextMenuHook(ContextMenuHook hook) { globalHooks().push_back(std::move(hook)); }

QMenu *DataGrid::buildContextMenu()
{
    auto *menu = new QMenu(this);
    // The actions stay the grid's: the menu only lists them, and deleting the menu does not delete
    // them.
    menu->addActions(actions());
    for (const ContextMenuHook &hook : globalHooks())
        hook(*this, *menu);
    for (const ContextMenuHook &hook : m_hooks)
        hook(*this, *menu);
    return menu;
}

void DataGrid::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu();
    // exec returns once the menu has closed, so deleting it below is in order. With no actions and
    // no entries from hooks, nothing pops up.
    if (!menu->isEmpty())
        menu->exec(event->globalPos());
    delete menu;
}

// --- errors -----------------------------------------------------------------------

void DataGrid::report(const QString &message)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&DataGrid::editFailed)))
        emit editFailed(message);
    else
        QMessageBox::warning(this, QStringLiteral("Ошибка"), message);
}

// Called inside a catch block.
void DataGrid::reportCurrentError()
{
    try {
        // Throws the exception being handled once more to sort it by type, so all callers share
        // one set of handlers. Outside a catch block there is nothing to rethrow and the program
        // would terminate. An Abort is dropped without a message, and a type not listed here
        // passes on to the caller.
        throw;
    } catch (const Abort &) {
    } catch (const Error &e) {
        report(e.message());
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace mrl::ui
