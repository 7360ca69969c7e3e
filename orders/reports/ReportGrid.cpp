/*
 * Draws a report table in a grid that can be sorted, searched and exported, and that keeps its
 * column layout between sessions. Show copies the table and builds the cells, giving each its row
 * index in the table and, for numbers and dates, the plain value. Sorting and export work from
 * those values, and TableRow uses the index to lead back from a sorted grid to the data. The
 * stored layout is applied once, at the first table that has columns, and StoreLayout writes
 * nothing before that. Sorting, searching and column setup are offered through the context menu.
 */
#include "orders/reports/ReportGrid.h"

#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/TableColList.h"

#include "clientui/ExcelExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QMenu>

namespace orders {

namespace {

// Holds the row's index in the table shown. It is stored in the cell, so it moves along when the
// grid is sorted.
constexpr int kRowRole = Qt::UserRole + 1;

// Numbers and dates sort by their values, the rest by the text shown.
class TReportCell : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    bool operator<(const QTableWidgetItem &other) const override
    {
        // Compared by value, 9 comes before 10; as text "10" would come first. Two cells without a
        // value fall through to the text comparison.
        const QVariant a = data(tvrx::kCellValueRole), b = other.data(tvrx::kCellValueRole);
        if (a.isValid() && b.isValid())
            return QVariant::compare(a, b) == QPartialOrdering::Less;
        if (a.isValid() != b.isValid())
            return !a.isValid(); // empty cells first
        return QTableWidgetItem::operator<(other);
    }
};

QStringList fieldsOf(const TReportTable &table)
{
    QStringList fields;
    for (const TReportColumn &c : table.columns)
        fields << c.field;
    return fields;
}

// The columns the user may set up: every one but those kept for the program.
class TShownColumns : public TTableColList {
public:
    // Keeps a reference to the table, so the table must outlive this object; EditColumns passes
    // the grid's own member.
    TShownColumns(QTableWidget &grid, const TReportTable &table) : TTableColList(grid, fieldsOf(table)), m_table(table) {}
    void ReadColumns() override
    {
        TTableColList::ReadColumns();
        // Names the table does not know give -1 and are kept; only columns marked hidden are taken
        // out. Layout storing and restoring use the plain TTableColList instead, which covers the
        // hidden columns as well.
        std::erase_if(Items, [this](const tvrx::TColInfo &c) {
            const int column = m_table.column(c.FieldName);
            return column >= 0 && m_table.columns[column].hidden;
        });
    }

private:
    const TReportTable &m_table;
};

} // namespace

TReportGrid::TReportGrid(QString section, QWidget *parent) : QTableWidget(parent), m_section(std::move(section))
{
    setObjectName(m_section);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Moving a section changes only its visual place. The column numbers used in this class are
    // logical ones and still match the table's columns.
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TReportGrid::showMenu);
}

TReportGrid::~TReportGrid() = default;

void TReportGrid::Show(const TReportTable &table)
{
    // Has to be worked out before m_table is replaced. With the same fields in the same order the
    // header is left alone, so captions, widths and visibility set by the user survive a refresh.
    // Only field names are compared, not captions or kinds.
    const bool sameColumns = fieldsOf(table) == fieldsOf(m_table) && columnCount() == table.columns.size();
    m_table = table;
    // With sorting on, setItem could move a row as soon as its sort cell is filled, and the rest
    // of its cells would land in another row.
    setSortingEnabled(false);
    if (!sameColumns) {
        setColumnCount(int(table.columns.size()));
        QStringList captions;
        for (const TReportColumn &c : table.columns)
            captions << c.caption;
        setHorizontalHeaderLabels(captions);
        for (int c = 0; c < table.columns.size(); ++c)
            setColumnHidden(c, table.columns[c].hidden);
    }
    setRowCount(int(table.rows.size()));
    for (int r = 0; r < table.rows.size(); ++r) {
        const QVariantList &row = table.rows[r];
        // Asked once per row with the raw values and then applied to each of its cells; without a
        // RowColour function the colour is invalid and the row stays plain.
        const QColor colour = RowColour ? RowColour(row) : QColor();
        for (int c = 0; c < row.size() && c < table.columns.size(); ++c) {
            auto *item = new TReportCell(CellText(row[c]));
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setData(kRowRole, r);
            // The kind decides both alignment and stored value. A null cell gets no value, which
            // is how the comparison above knows to put it first in ascending order.
            const TCellKind kind = table.columns[c].kind;
            if (kind == TCellKind::Number || kind == TCellKind::Amount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The workbook takes numbers and dates as such.
            if (kind == TCellKind::Amount && !row[c].isNull())
                item->setData(tvrx::kCellValueRole, row[c].value<mrl::Fixed4>().toDouble());
            else if (kind == TCellKind::Number && !row[c].isNull())
                item->setData(tvrx::kCellValueRole, row[c].toLongLong());
            else if (kind == TCellKind::Date && !row[c].isNull())
                item->setData(tvrx::kCellValueRole, row[c].toDate());
            if (colour.isValid()) {
                item->setForeground(colour);
                item->setBackground(QColor(0xC0, 0xDC, 0xC0)); // money green
            }
            setItem(r, c, item);
        }
    }
    // Columns are first sized to their contents, then the stored layout goes over that, so a grid
    // with nothing stored still looks right. The flag is set before the attempt: a failing restore
    // is reported once and not at every refresh.
    if (!m_layoutRestored && !table.columns.isEmpty()) {
        m_layoutRestored = true;
        resizeColumnsToContents();
        TTableColList layout(*this, fieldsOf(table));
        try {
            tvrx::RestoreColumnsLayout(layout, m_section);
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
        }
    }
    // The rows were just filled in table order, so the sort last chosen is applied again. The
    // range check covers a new table with fewer columns than the one that was sorted.
    if (m_sortColumn >= 0 && m_sortColumn < columnCount())
        sortItems(m_sortColumn, m_sortOrder);
}

// Turns a row as displayed into its index in the table given to Show, or -1 when there is no such
// row or its first cell is missing. Callers need it because after sorting the two numbers differ.
int TReportGrid::TableRow(int gridRow) const
{
    const QTableWidgetItem *cell = gridRow >= 0 ? item(gridRow, 0) : nullptr;
    return cell ? cell->data(kRowRole).toInt() : -1;
}

// Looks for a cell that begins with the text, ignoring case, and makes it current.
bool TReportGrid::FindText(int column, const QString &text)
{
    if (column < 0 || column >= columnCount() || rowCount() == 0)
        return false;
    // Starts at the current row, or at 0 when there is none, and wraps round: with 5 rows and row
    // 3 current the order is 3, 4, 0, 1, 2.
    const int start = std::max(0, currentRow());
    for (int i = 0; i < rowCount(); ++i) {
        const int r = (start + i) % rowCount();
        if (const QTableWidgetItem *cell = item(r, column); cell && cell->text().startsWith(text, Qt::CaseInsensitive)) {
            setCurrentCell(r, column);
            return true;
        }
    }
    return false;
}

void TReportGrid::SortByColumn(int column)
{
    if (column < 0 || column >= columnCount())
        return;
    // Must come before m_sortColumn is assigned, as it compares with the previous column. The same
    // column again turns ascending into descending and back; another column starts ascending.
    m_sortOrder = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    sortItems(column, m_sortOrder);
}

void TReportGrid::StoreLayout()
{
    // Until a table with columns has been shown there is no real layout, and storing now would
    // replace the saved one with nothing.
    if (!m_layoutRestored)
        return;
    TTableColList layout(*this, fieldsOf(m_table));
    try {
        tvrx::StoreColumnsLayout(layout, m_section);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

bool TReportGrid::EditColumns()
{
    TShownColumns columns(*this, m_table);
    return EditColumnsLayout(columns, this);
}

// A column of -1, as from a click beside the columns, leaves only the setup entry. An empty
// MenuFields allows every column; otherwise only the listed fields get the search and sort
// entries, compared without regard to case.
void TReportGrid::FillMenu(QMenu &menu, int column)
{
    if (column >= 0 && column < m_table.columns.size()
        && (MenuFields.isEmpty() || MenuFields.contains(m_table.columns[column].field, Qt::CaseInsensitive))) {
        // The caption as the user named it.
        const QString caption = horizontalHeaderItem(column) ? horizontalHeaderItem(column)->text() : m_table.columns[column].caption;
        // Column and caption are captured by value because the action runs after this method has
        // returned. Cancelling or entering nothing ends quietly; only a real search without a
        // match gives the message.
        menu.addAction(QStringLiteral("Искать по полю <%1>").arg(caption), this, [this, column, caption] {
            bool ok = false;
            const QString text = QInputDialog::getText(this, QStringLiteral("Поиск"), caption, QLineEdit::Normal, {}, &ok);
            if (ok && !text.isEmpty() && !FindText(column, text))
                tvrx::ShowInfo(QStringLiteral("Не найдено"));
        });
        if (MenuSorts)
            menu.addAction(QStringLiteral("Сортировать по полю <%1>").arg(caption), this, [this, column] { SortByColumn(column); });
    }
    if (!m_table.columns.isEmpty())
        menu.addAction(QStringLiteral("Настроить колонки"), this, [this] { EditColumns(); });
}

void TReportGrid::showMenu(const QPoint &at)
{
    // The position is relative to the viewport, so columnAt takes it as it is and the viewport
    // maps it to the screen. Before any table with columns is shown the menu is empty and does not
    // open.
    QMenu menu(this);
    FillMenu(menu, columnAt(at.x()));
    if (!menu.isEmpty())
        menu.exec(viewport()->mapToGlobal(at));
}

} // namespace orders
