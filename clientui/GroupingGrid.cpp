/*
 * Groups the rows of a data set into a tree by the values of chosen fields, shows the tree with
 * summaries and a footer, and writes it, or an ungrouped source, to a spreadsheet book. Nodes hold
 * row numbers, not field values, so the data set's row signals trigger a full rebuild of the tree,
 * which also empties the summary cache. The view paints its footer from the model, and the writer
 * walks the same nodes, asking the view which are expanded or selected. The writer needs SetGrid
 * before Execute; its record methods share the current row m_row and rely on the order in which
 * ExportTo adds the cell formats.
 */
#include "clientui/GroupingGrid.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/DisplayFormat.h"
#include "platform/office/BiffBook.h"
#include "client/SaveConfig.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <unordered_set>

namespace tvrx {

using mrl::data::DataSet;
using mrl::data::Field;
using mrl::data::FieldType;
using mrl::office::BiffBook;
using mrl::office::CellStyle;
using mrl::office::HAlign;

namespace {

const QString DefaultSummaryFormat = QStringLiteral("0.00;-0.00");

// Order of group values: nulls first, texts without regard to case.
int compareValues(const QVariant &a, const QVariant &b)
{
    // Two nulls compare equal, so rows without a value gather in one group, ahead of the others.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    // A pair that QVariant cannot order, such as values of unrelated types, falls through to 0 and
    // counts as equal.
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

// A field with a get-text handler is written as the text the grid shows
// (a hidden price stays empty).
bool writesValue(const Field &f) { return mrl::data::isNumericType(f.type()) && !f.hasGetText(); }

} // namespace

// --- the model ---------------------------------------------------------------------

GridGroupingModel::GridGroupingModel(QObject *parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

GridGroupingModel::~GridGroupingModel() = default;

void GridGroupingModel::setSource(const ExportSource &source)
{
    // Without this the model would go on rebuilding for the former data set, and setting the same
    // source twice would rebuild twice for each change.
    if (m_source)
        disconnect(&m_source->dataSet(), nullptr, this, nullptr);
    m_source.emplace(source);
    // Node rows are positions in the data set: any change of its rows
    // builds the groups again, so no node outlives its row.
    DataSet *ds = &source.dataSet();
    connect(ds, &DataSet::reset, this, &GridGroupingModel::rebuild);
    connect(ds, &DataSet::rowsInserted, this, &GridGroupingModel::rebuild);
    connect(ds, &DataSet::rowsRemoved, this, &GridGroupingModel::rebuild);
    connect(ds, &DataSet::rowsChanged, this, &GridGroupingModel::rebuild);
    rebuild();
}

void GridGroupingModel::setGroupFields(const QStringList &names)
{
    // The names are kept as given and resolved in rebuild, so they may be set before there is a
    // source and are looked up again after each change.
    m_groupNames = names;
    rebuild();
}

const ExportColumn &GridGroupingModel::groupColumn(int level) const { return m_groupColumns.at(level); }

void GridGroupingModel::addGroupSummary(const SummaryItem &item)
{
    m_groupSummaries.append(item);
    // The cache is keyed by node and column, not by summary item, so values computed before this
    // item was added could be wrong for it.
    m_summaryCache.clear();
}

void GridGroupingModel::setFooterSummary(const QString &fieldName, SummaryKind kind, const QString &summaryField,
                                         const QString &displayFormat)
{
    // The upper-case key makes the lookup independent of case; hasFooterSummary and footerText
    // convert the same way. A second call for a field replaces its footer, and an empty
    // summaryField means the column summarises itself.
    m_footers.insert(fieldName.toUpper(), {kind, summaryField.isEmpty() ? fieldName : summaryField, displayFormat});
}

void GridGroupingModel::rebuild()
{
    // The reset has to be announced before the old nodes are freed, because model indexes held by
    // views carry raw node pointers.
    beginResetModel();
    m_groupColumns.clear();
    m_columns.clear();
    // The keys contain node addresses. A new node could reuse the address of a freed one and pick
    // up its sum, so the cache goes together with the tree.
    m_summaryCache.clear();
    m_root = std::make_unique<Node>();
    if (m_source) {
        DataSet &ds = m_source->dataSet();
        for (const QString &name : m_groupNames) {
            Field *f = ds.findField(name);
            // An unknown field name is skipped, so there may be fewer group columns than names,
            // and levels count the fields that were found.
            if (!f)
                continue;
            // A field that the source shows keeps its caption and width there; a field it does not
            // show can still group and takes both from the field itself.
            auto shown = std::find_if(m_source->columns().begin(), m_source->columns().end(),
                                      [f](const ExportColumn &c) { return c.field == f; });
            m_groupColumns.append(shown != m_source->columns().end() ? *shown
                                                                      : ExportColumn{f, f->displayLabel(), f->displayWidth()});
        }
        // A grouped field leaves the ordinary columns, since its value already appears as the
        // group text.
        for (const ExportColumn &c : m_source->columns())
            if (std::none_of(m_groupColumns.begin(), m_groupColumns.end(),
                             [&c](const ExportColumn &g) { return g.field == c.field; }))
                m_columns.append(c);
        // A closed data set leaves the root empty, though the columns are already known to the
        // header.
        if (ds.isActive()) {
            std::vector<int> rows(std::size_t(ds.rowCount()));
            for (int i = 0; i < int(rows.size()); ++i)
                rows[std::size_t(i)] = i;
            // The root keeps the full list for the footer sums. The copy must be taken before rows
            // is moved into build.
            m_root->rows = rows;
            build(*m_root, std::move(rows), 0);
        }
    }
    endResetModel();
}

// Splits rows by the field of this level and recurses until the fields run out. With one group
// field holding B, A, B in rows 0, 1, 2, the sorted order is 1, 0, 2, which gives group A with row
// 1 and group B with rows 0 and 2.
void GridGroupingModel::build(Node &node, std::vector<int> rows, int level)
{
    const DataSet &ds = m_source->dataSet();
    // Position must equal the child's place in its parent's list: indexOf uses it as the model
    // row, and WriteGroupFooters uses it to recognise the last child.
    auto add = [&node](std::unique_ptr<Node> child) {
        child->parent = &node;
        child->position = int(node.children.size());
        node.children.push_back(std::move(child));
    };
    // Below the last group field come the data rows. Without group fields this holds at level 0,
    // and the root gets the rows directly.
    if (level == groupCount()) {
        for (int r : rows) {
            auto child = std::make_unique<Node>();
            child->level = level;
            child->row = r;
            add(std::move(child));
        }
        return;
    }
    const Field &f = *m_groupColumns[level].field;
    // A stable sort keeps the rows of one group in the order they had in the data set.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return compareValues(ds.rowValue(a, f.slot()), ds.rowValue(b, f.slot())) < 0;
    });
    for (std::size_t i = 0; i < rows.size();) {
        const QVariant value = ds.rowValue(rows[i], f.slot());
        std::size_t j = i + 1;
        // The comparison must be the one used for sorting, or equal values might not be adjacent.
        // As it ignores case, "abc" and "ABC" share a group, titled by whichever comes first.
        while (j < rows.size() && compareValues(ds.rowValue(rows[j], f.slot()), value) == 0)
            ++j;
        auto group = std::make_unique<Node>();
        group->level = level;
        group->text = f.formatValue(value);
        group->rows.assign(rows.begin() + qsizetype(i), rows.begin() + qsizetype(j));
        // The child level sorts its own copy; the group keeps its list for the summaries. Children
        // may point to the group before it is added, because moving the unique_ptr does not move
        // the node.
        build(*group, group->rows, level + 1);
        add(std::move(group));
        i = j;
    }
}

const GridGroupingModel::Node *GridGroupingModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<const Node *>(index.internalPointer()) : nullptr;
}

QModelIndex GridGroupingModel::indexOf(const Node *node, int column) const
{
    // The root is never shown, and the invalid index stands for it, as Qt expects for the top
    // level.
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->position, column, const_cast<Node *>(node));
}

// Nulls are skipped except by Count, which counts rows and does not look at the field. For the
// values 4, null and 2, Count gives 3, Sum 6, Min 2, Max 4 and Average 3.
std::optional<double> GridGroupingModel::summarize(const std::vector<int> &rows, const QString &fieldName,
                                                   SummaryKind kind) const
{
    if (kind == SummaryKind::Count)
        return double(rows.size());
    const DataSet &ds = m_source->dataSet();
    const Field *f = ds.findField(fieldName);
    if (!f || kind == SummaryKind::None)
        return std::nullopt;
    double sum = 0, low = 0, high = 0;
    int count = 0;
    for (int r : rows) {
        const QVariant v = ds.rowValue(r, f->slot());
        if (v.isNull())
            continue;
        const double x = v.toDouble();
        // The first non-null value sets both limits. Starting from 0 instead would give a minimum
        // of 0 for the values 5 and 7.
        low = count ? qMin(low, x) : x;
        high = count ? qMax(high, x) : x;
        sum += x;
        ++count;
    }
    switch (kind) {
    // With no non-null values the sum is 0, while minimum, maximum and average have no result and
    // appear as empty text.
    case SummaryKind::Sum: return sum;
    case SummaryKind::Min: return count ? std::optional(low) : std::nullopt;
    case SummaryKind::Max: return count ? std::optional(high) : std::nullopt;
    case SummaryKind::Average: return count ? std::optional(sum / count) : std::nullopt;
    default: return std::nullopt;
    }
}

QString GridGroupingModel::groupSummaryText(const Node &group, int column, const QString &displayFormat) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    // The loop does not stop at a match, so of several summaries for one field the last added
    // wins.
    const SummaryItem *item = nullptr;
    for (const SummaryItem &s : m_groupSummaries)
        if (s.fieldName.compare(m_columns[column].field->name(), Qt::CaseInsensitive) == 0)
            item = &s;
    if (!item)
        return {};
    // An absent result is cached too, so it is not computed again. The format is applied after the
    // cache, which lets the grid and the export share one value while formatting it differently.
    const auto key = std::make_pair(&group, column);
    auto cached = m_summaryCache.constFind(key);
    if (cached == m_summaryCache.constEnd())
        cached = m_summaryCache.insert(key, summarize(group.rows, item->fieldName, item->kind));
    const std::optional<double> value = *cached;
    if (!value)
        return {};
    // The caller's format comes first, then the summary's own, then the default.
    const QString format = !displayFormat.isEmpty()      ? displayFormat
                           : !item->displayFormat.isEmpty() ? item->displayFormat
                                                            : DefaultSummaryFormat;
    return mrl::data::format::formatFloat(format, *value);
}

bool GridGroupingModel::hasFooterSummary(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return false;
    const auto it = m_footers.constFind(m_columns[column].field->name().toUpper());
    if (it == m_footers.constEnd() || it->kind == SummaryKind::None)
        return false;
    // Count needs no field. The other kinds appear only while the summarised field is among the
    // visible columns, so grouping by that field also removes the footers that use it.
    return it->kind == SummaryKind::Count
           || std::any_of(m_columns.begin(), m_columns.end(), [&](const ExportColumn &c) {
                  return c.field->name().compare(it->summaryField, Qt::CaseInsensitive) == 0;
              });
}

QString GridGroupingModel::footerText(int column) const
{
    if (!hasFooterSummary(column))
        return {};
    const Footer &footer = m_footers[m_columns[column].field->name().toUpper()];
    // Computed anew on each call from the root's rows, so there is no cached value to clear when a
    // footer definition changes.
    const std::optional<double> value = summarize(m_root->rows, footer.summaryField, footer.kind);
    if (!value)
        return {};
    return mrl::data::format::formatFloat(footer.displayFormat.isEmpty() ? DefaultSummaryFormat : footer.displayFormat,
                                          *value);
}

QModelIndex GridGroupingModel::index(int row, int column, const QModelIndex &parent) const
{
    const Node *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    if (!p || row < 0 || row >= int(p->children.size()) || column < 0 || column >= columnCount())
        return {};
    // The index carries a raw pointer to the node, valid until the next rebuild.
    return createIndex(row, column, p->children[std::size_t(row)].get());
}

QModelIndex GridGroupingModel::parent(const QModelIndex &child) const
{
    const Node *n = nodeOf(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int GridGroupingModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention for trees, children hang from column 0; other columns report none.
    if (parent.column() > 0)
        return 0;
    const Node *p = parent.isValid() ? nodeOf(parent) : m_root.get();
    return p ? int(p->children.size()) : 0;
}

int GridGroupingModel::columnCount(const QModelIndex &) const { return int(m_columns.size()); }

QVariant GridGroupingModel::data(const QModelIndex &index, int role) const
{
    const Node *n = nodeOf(index);
    if (!n || !m_source)
        return {};
    const Field &f = *m_columns[index.column()].field;
    // Column 0 of a group row holds the group text, so it stays left-aligned even where the
    // column's field is numeric.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(
            (index.column() > 0 || !n->isGroup()) && mrl::data::isNumericType(f.type()) ? Qt::AlignRight | Qt::AlignVCenter
                                                                                         : Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    // The group text takes column 0, so a summary defined for the first column is not shown on the
    // group row.
    if (n->isGroup())
        return index.column() == 0 ? n->text : groupSummaryText(*n, index.column());
    return f.formatValue(m_source->dataSet().rowValue(n->row, f.slot()));
}

QVariant GridGroupingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].caption;
    return {};
}

// --- the grid ----------------------------------------------------------------------

namespace {

// The grid's footer: each column's sum right-aligned under its header section.
class GridFooter : public QWidget {
public:
    GridFooter(TdxDBGridEx *grid) : QWidget(grid), m_grid(grid) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::ButtonText));
        const QHeaderView *header = m_grid->header();
        const GridGroupingModel *model = m_grid->groupingModel();
        // Header positions are relative to the viewport; this offset converts them to the footer's
        // own coordinates.
        const int left = m_grid->viewport()->x() - x();
        for (int c = 0; c < header->count(); ++c) {
            // Hidden sections must be skipped, or their sums would be drawn over neighbouring
            // cells.
            if (header->isSectionHidden(c) || !model->hasFooterSummary(c))
                continue;
            const QRect cell(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
            painter.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, model->footerText(c));
        }
    }

private:
    TdxDBGridEx *m_grid;
};

} // namespace

TdxDBGridEx::TdxDBGridEx(QWidget *parent)
    : QTreeView(parent), m_model(new GridGroupingModel(this)), m_footer(new GridFooter(this))
{
    // The model and the footer are created before the body runs, because calls made here may reach
    // updateGeometries and, through it, placeFooter, which uses both.
    setModel(m_model);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_footer->setObjectName(QStringLiteral("GridFooter"));
    m_footer->hide();
    // A rebuild can change the sums without a change of geometry, so the footer is refreshed from
    // here as well.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { placeFooter(); });
    // The footer takes its cell positions from the header while painting, so it needs a repaint
    // whenever a section is resized or moved or the grid is scrolled sideways.
    connect(header(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(header(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
}

void TdxDBGridEx::updateGeometries()
{
    // The base class sets the viewport margins for the header, so the footer's bottom margin has
    // to be restored after it.
    QTreeView::updateGeometries();
    placeFooter();
}

void TdxDBGridEx::placeFooter()
{
    const bool shown = m_model->showFooter();
    const int height = shown ? fontMetrics().height() + 6 : 0;
    // Set only on a difference, because new margins resize the viewport and can lead back into
    // this method. A hidden footer gives its space back with a margin of 0.
    if (viewportMargins().bottom() != height)
        setViewportMargins(viewportMargins().left(), viewportMargins().top(), viewportMargins().right(), height);
    m_footer->setVisible(shown);
    if (shown) {
        // Read after the margin is set, so that it is the reduced area. QRect::bottom() is the
        // last row inside: with top 20 and height 100 it is 119, and the footer starts at 120.
        const QRect area = viewport()->geometry();
        m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
        m_footer->raise();
        m_footer->update();
    }
}

void TdxDBGridEx::setSource(const ExportSource &source) { m_model->setSource(source); }

void TdxDBGridEx::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex before = currentIndex();
    const GridGroupingModel::Node *node = m_model->nodeOf(before);
    const bool sideways = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
    // On a group row, Left and Right change the column in place of the tree's usual collapse and
    // expand. Shift or the NoGroupRowColumnKeys option leaves the key to the base class.
    if (node && node->isGroup() && sideways && !(event->modifiers() & Qt::ShiftModifier)
        && !(m_options & NoGroupRowColumnKeys)) {
        // Movement stops at the edges: with 4 columns, Right in column 3 stays in column 3.
        const int column = qBound(0, before.column() + (event->key() == Qt::Key_Left ? -1 : 1),
                                  m_model->columnCount() - 1);
        setCurrentIndex(before.sibling(before.row(), column));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    // When a key moves to another row, the former column is restored. A column change within the
    // same row is recognised by the equal node pointer and left alone.
    if (before.isValid() && after.isValid() && after.column() != before.column()
        && after.internalPointer() != before.internalPointer())
        setCurrentIndex(after.sibling(after.row(), before.column()));
}

// --- the writer --------------------------------------------------------------------

void TdxDBGridExportAsVisible::SetGrid(TdxDBGridEx *grid)
{
    // A tree and a flat source exclude each other, and m_tree decides which path is taken.
    // m_columns points into the model but m_groups is a copy, so the grouping must be settled
    // before this call.
    m_tree = grid;
    m_flat.reset();
    m_columns = &grid->groupingModel()->columns();
    m_groups = grid->groupingModel()->groupCount();
}

void TdxDBGridExportAsVisible::SetGrid(const ExportSource &source)
{
    m_tree = nullptr;
    // The writer keeps its own copy of the source, and m_columns must point into that copy, not
    // into the caller's object.
    m_flat.emplace(source);
    m_columns = &m_flat->columns();
    m_groups = 0;
}

void TdxDBGridExportAsVisible::Execute()
{
    BiffBook book;
    ExportTo(book);
    book.save(FileName);
}

// Lists the nodes to write in tree order. Without a selection, or with AllRows, that is the tree
// as expanded; ExportCollapsedChildren opens closed groups as well.
std::vector<const GridGroupingModel::Node *> TdxDBGridExportAsVisible::ExportNodesAsDisplayed() const
{
    const GridGroupingModel &model = *m_tree->groupingModel();
    std::vector<const Node *> list;
    const QModelIndexList selected = m_tree->selectionModel() ? m_tree->selectionModel()->selectedRows()
                                                               : QModelIndexList();
    auto opens = [&](const Node &n) {
        return !n.children.empty() && (ExportCollapsedChildren || m_tree->isExpanded(model.indexOf(&n)));
    };
    if (AllRows || selected.isEmpty()) {
        std::function<void(const Node &)> walk = [&](const Node &parent) {
            for (const auto &child : parent.children) {
                list.push_back(child.get());
                if (opens(*child))
                    walk(*child);
            }
        };
        walk(model.root());
        return list;
    }
    // The selected rows with their ancestors and shown children, once each,
    // in the order of the tree.
    std::unordered_set<const Node *> marked;
    std::function<void(const Node &)> markChildren = [&](const Node &n) {
        if (!opens(n))
            return;
        for (const auto &child : n.children) {
            marked.insert(child.get());
            markChildren(*child);
        }
    };
    for (const QModelIndex &index : selected) {
        const Node *n = model.nodeOf(index);
        // Marking the ancestors brings out the group rows above a selected row, even if they were
        // not selected themselves.
        for (const Node *a = n; a && a != &model.root(); a = a->parent)
            marked.insert(a);
        // A selected group brings its children along, as far down as they are open.
        markChildren(*n);
    }
    // The walk covers the whole tree, whatever is expanded, and picks marked nodes. This gives
    // tree order regardless of the order of selection, and a row marked twice, by itself and
    // through its group, is written once.
    std::function<void(const Node &)> walk = [&](const Node &parent) {
        for (const auto &child : parent.children) {
            if (marked.count(child.get()))
                list.push_back(child.get());
            walk(*child);
        }
    };
    walk(model.root());
    return list;
}

void TdxDBGridExportAsVisible::ExportTo(BiffBook &book)
{
    if (!m_columns || (m_tree && !m_tree->groupingModel()->source()))
        throw mrl::InternalError(QStringLiteral("Не задана таблица для экспорта"));
    // The record methods refer to formats by fixed number, so the book must not have any added
    // formats yet.
    if (book.formatCount() != BiffBook::FirstFreeFormat)
        throw mrl::InternalError(QStringLiteral("Книга для экспорта уже содержит форматы"));
    DataSet &ds = m_tree ? m_tree->groupingModel()->source()->dataSet() : m_flat->dataSet();
    // A closed data set is opened before its rows are read.
    if (!ds.isActive())
        ds.open();
    const int columns = exportedColumns();

    book.addFormat({.bold = true, .align = HAlign::Center, .border = true, .grey = true}); // 22
    book.addFormat({.bold = true, .align = HAlign::Left, .grey = true});                   // 23
    book.addFormat({.bold = true, .align = HAlign::Right, .grey = true});                  // 24
    book.addFormat({.grey = true});                                                        // 25
    book.addFormat({.bold = true, .align = HAlign::Center, .border = true});               // 26
    book.addFormat({.align = HAlign::Right, .border = true});                              // 27
    book.addFormat({.border = true});                                                      // 28
    // Each exported column gets its own format after the fixed ones, so column k uses number 29 +
    // k. In the sheet the group columns come first: with 2 groups, column 0 of the grid lands in
    // sheet column 2.
    for (int k = 0; k < columns; ++k) {
        const Field *f = (*m_columns)[k].field;
        book.addFormat({.align = f && mrl::data::isNumericType(f->type()) ? HAlign::Right : HAlign::Left});
        book.setColumnWidth(m_groups + k, qMax((*m_columns)[k].width, 1));
    }
    for (int g = 0; g < m_groups; ++g)
        book.setColumnWidth(g, 12);

    // The row shared by the write methods. WriteHeader steps past its own line, while the record
    // methods stay on the last line they wrote and leave the step to the loops here.
    m_row = 0;
    for (const QString &line : HeaderLines)
        book.label(m_row++, 0, HeaderFormat, line);
    WriteHeader(book);
    if (m_tree) {
        for (const Node *node : ExportNodesAsDisplayed()) {
            if (node->isGroup())
                WriteGroupRecord(book, *node);
            else
                WriteDataRecord(book, node->row, node);
            ++m_row;
        }
        // The loop has already stepped past the last record, so the footer lands on the first free
        // row.
        WriteFooter(book);
        return;
    }
    // The cast gives null for a grid that is not a QTableView; the selection then counts as empty
    // and the full data set is written.
    auto *table = qobject_cast<QTableView *>(m_flat->grid());
    QModelIndexList selected =
        !AllRows && table && table->selectionModel() ? table->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty()) {
        const int rows = ds.rowCount();
        for (int r = 0; r < rows; ++r, ++m_row)
            WriteDataRecord(book, r, nullptr);
        return;
    }
    // The selection model does not promise row order. The view's row numbers serve directly as
    // data set rows.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : selected) {
        WriteDataRecord(book, index.row(), nullptr);
        ++m_row;
    }
}

void TdxDBGridExportAsVisible::WriteHeader(BiffBook &book)
{
    // A hidden grid header suppresses the caption line, and m_row stays put so that no gap
    // appears. A flat source without a QTableView gets captions.
    const bool headers = m_tree ? !m_tree->header()->isHidden()
                                : !(qobject_cast<QTableView *>(m_flat->grid())
                                    && qobject_cast<QTableView *>(m_flat->grid())->horizontalHeader()->isHidden());
    if (!headers)
        return;
    for (int g = 0; g < m_groups; ++g)
        book.blank(m_row, g, GroupFormat);
    const int columns = exportedColumns();
    for (int k = 0; k < columns; ++k)
        book.label(m_row, m_groups + k, CaptionFormat, (*m_columns)[k].caption);
    ++m_row;
}

void TdxDBGridExportAsVisible::WriteNumberOrText(BiffBook &book, int column, int format, const QString &text)
{
    // With UseNumbers set, a text such as "15" becomes a numeric cell; a text that does not parse
    // stays a label, as does everything when the setting is off.
    if (UseNumbers)
        if (const auto number = mrl::data::format::parseNumber(text)) {
            book.number(m_row, column, format, *number);
            return;
        }
    book.label(m_row, column, format, text);
}

void TdxDBGridExportAsVisible::WriteGroupRecord(BiffBook &book, const Node &node)
{
    const GridGroupingModel &model = *m_tree->groupingModel();
    // The text goes into the column of the group's own level. For level 1 of 3, column 0 gets an
    // empty label, column 1 the text and column 2 a blank cell.
    for (int g = 0; g < m_groups; ++g) {
        if (g == node.level)
            WriteNumberOrText(book, g, GroupFormat, node.text);
        else if (g < node.level)
            book.label(m_row, g, GroupFormat, QString());
        else
            book.blank(m_row, g, GroupFormat);
    }
    const int columns = exportedColumns();
    for (int k = 0; k < columns; ++k) {
        // The first column stays empty, as in the grid, where the group text takes its place. For
        // numeric output the plain default format replaces the summary's own, whose extra
        // characters could keep the text from parsing.
        const QString text = k == 0 ? QString() : model.groupSummaryText(node, k, UseNumbers ? DefaultSummaryFormat : QString());
        if (text.trimmed().isEmpty())
            book.blank(m_row, m_groups + k, GroupFormat);
        else
            WriteNumberOrText(book, m_groups + k, SummaryFormat, text);
    }
}

void TdxDBGridExportAsVisible::WriteDataRecord(BiffBook &book, int dataRow, const Node *node)
{
    const ExportSource *source = m_tree ? m_tree->groupingModel()->source() : &*m_flat;
    const DataSet &ds = source->dataSet();
    // Data rows leave the group columns blank, so they appear indented under their group rows.
    for (int g = 0; g < m_groups; ++g)
        book.blank(m_row, g, GroupFormat);
    const int columns = exportedColumns();
    for (int k = 0; k < columns; ++k) {
        const int column = m_groups + k;
        const int format = FirstColumnFormat + k;
        const Field *f = (*m_columns)[k].field;
        // A column may have no field behind it; its cell is still written, with the column's
        // format.
        if (!f) {
            book.label(m_row, column, format, QString());
            continue;
        }
        const QVariant v = ds.rowValue(dataRow, f->slot());
        // A grid's own text of the row goes in as the grid shows it.
        if (const std::optional<QString> shown = source->shownText(dataRow, *f)) {
            book.label(m_row, column, format, *shown);
        } else if (!writesValue(*f)) {
            book.label(m_row, column, format, f->formatValue(v));
        } else if (v.isNull()) {
            // Nulls must be caught before the numeric branches, where the conversion would turn
            // them into 0.
            book.label(m_row, column, format, QString());
        } else if (f->type() == FieldType::Integer) {
            book.integer(m_row, column, format, v.toLongLong());
        } else if (f->type() == FieldType::Float || f->type() == FieldType::Currency) {
            book.number(m_row, column, format, v.toDouble());
        } else {
            book.label(m_row, column, format, f->toString(v));
        }
    }
    // A flat source passes a null node, which also keeps m_tree from being dereferenced here.
    if (node && m_tree->groupingModel()->showGroupFooters())
        WriteGroupFooters(book, *node);
}

// Climbs from a data row for as long as the node is its parent's last child, writing one footer
// line per group closed. With two levels, a row ending both groups yields the level 1 footer and
// then the level 0 footer; if the inner group is not the last in the outer one, only the inner
// footer is written.
void TdxDBGridExportAsVisible::WriteGroupFooters(BiffBook &book, const Node &node)
{
    const GridGroupingModel &model = *m_tree->groupingModel();
    const int columns = exportedColumns();
    // A group's footer follows its last row, the inner group's first.
    for (const Node *n = &node; n->parent && n->parent != &model.root()
                                && n->position == int(n->parent->children.size()) - 1;
         n = n->parent) {
        const Node &group = *n->parent;
        const int level = group.level;
        // Advanced before writing, so m_row ends on the last footer line and the step in ExportTo
        // continues correctly.
        ++m_row;
        for (int c = 0; c <= level; ++c)
            book.blank(m_row, c, GroupFormat);
        // A group with deeper levels below it pulls its first summary left, next to its own
        // column. With 3 groups and level 0, column 0 is blank, the first summary goes to column 1
        // and the second to column 4. At level 2 there is no shift, and the first summary goes to
        // column 3.
        const bool shift = m_groups - level - 1 > 0;
        for (int k = 0; k < columns; ++k) {
            const QString text = model.groupSummaryText(group, k);
            const int column = k == 0 && shift ? level + 1 : m_groups + k;
            if (text.isEmpty())
                book.blank(m_row, column, GroupFooterBlankFormat);
            else
                book.label(m_row, column, GroupFooterFormat, text);
        }
        // Fills the gap left by the shifted cell up to and including the first data column:
        // columns 2 and 3 in the case of 3 groups and level 0.
        if (shift)
            for (int c = level + 2; c <= m_groups; ++c)
                book.blank(m_row, c, GroupFooterBlankFormat);
    }
}

void TdxDBGridExportAsVisible::WriteFooter(BiffBook &book)
{
    const GridGroupingModel &model = *m_tree->groupingModel();
    if (!model.showFooter())
        return;
    for (int g = 0; g < m_groups; ++g)
        book.blank(m_row, g, FooterBlankFormat);
    const int columns = exportedColumns();
    for (int k = 0; k < columns; ++k) {
        if (!model.hasFooterSummary(k)) {
            book.blank(m_row, m_groups + k, FooterBlankFormat);
            continue;
        }
        // A defined summary without a value still gets a label in the summary format, unlike a
        // column that has no summary and gets a blank cell.
        const QString text = model.footerText(k);
        if (!text.isEmpty())
            WriteNumberOrText(book, m_groups + k, SummaryFormat, text);
        else
            book.label(m_row, m_groups + k, SummaryFormat, text);
    }
}

// --- calls -------------------------------------------------------------------------

namespace {

bool useNumbersSetting()
{
    // Read from the workstation's settings for each export; numbers are written as text unless the
    // setting turns this on.
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("ExcelPrint")).ReadBool(QStringLiteral("UseNumbers"), false);
}

template <class Grid>
void exportGrid(Grid &&grid, const QString &fileName, const QStringList &headerLines, bool exportCollapsedChildren)
{
    TdxDBGridExportAsVisible writer;
    writer.FileName = fileName;
    // The type of grid selects the SetGrid overload, and so the tree or the flat path. This has to
    // precede Execute, which raises an error when no grid was set.
    writer.SetGrid(grid);
    writer.HeaderLines = headerLines;
    writer.ExportCollapsedChildren = exportCollapsedChildren;
    writer.UseNumbers = useNumbersSetting();
    writer.Execute();
}

} // namespace

void ExportDxGridToXls(TdxDBGridEx *grid, const QString &fileName, const QStringList &headerLines,
                       bool exportCollapsedChildren)
{
    exportGrid(grid, fileName, headerLines, exportCollapsedChildren);
}

void ExportDxGridToXls(const ExportSource &source, const QString &fileName, const QStringList &headerLines,
                       bool exportCollapsedChildren)
{
    exportGrid(source, fileName, headerLines, exportCollapsedChildren);
}

} // namespace tvrx
