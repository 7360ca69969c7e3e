/*
 * Adds search, sorting, row editing, cell choosers and kept column layouts to plain QTableWidget
 * grids. The menu items are actions put on the grid itself, and the last sort is remembered in
 * dynamic properties of the grid, where ResortGrid finds it. Sorting yields a list whose entry i
 * is the old index of the new row i; the same list moves the cells and goes to the caller, whose
 * own rows can follow. TKeptGridLayouts restores a grid's columns when it is handed over and
 * stores them when the object is destroyed.
 */
#include "orders/frame/TableGridKit.h"

#include "orders/frame/ColumnsSetup.h"
#include "orders/frame/TableColList.h"
#include "orders/frame/model/OrderSettings.h"

#include "client/IniStorage.h"
#include "clientui/FieldSearch.h"
#include "clientui/GuardedCall.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelection>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QDate>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace orders {

namespace {

QString currentCaption(const QTableWidget *grid)
{
    // With no current cell the column is -1, and the first column stands in for it, as it does in
    // the search and sort actions.
    const QTableWidgetItem *header = grid->horizontalHeaderItem(std::max(grid->currentColumn(), 0));
    return header ? header->text() : QString();
}

// An item of the grid's menu whose caption names the current column.
QAction *columnItem(QTableWidget *grid, const QString &pattern)
{
    auto *item = new QAction(grid);
    const auto caption = [grid, item, pattern] { item->setText(pattern.arg(currentCaption(grid))); };
    caption();
    // The action is the context object, so the connection ends with it; the caption follows the
    // current cell from then on.
    QObject::connect(grid, &QTableWidget::currentCellChanged, item, caption);
    grid->addAction(item);
    return item;
}

// The field search over the current column's texts, from the current row.
void addSearch(QTableWidget *grid)
{
    QAction *search = columnItem(grid, QStringLiteral("Искать по полю <%1>"));
    QObject::connect(search, &QAction::triggered, grid, [grid] { SearchGridColumn(grid, std::max(grid->currentColumn(), 0)); });
}

// The grid's last sort by the menu, kept on the grid for ResortGrid.
constexpr const char *kSortColumn = "gridKitSortColumn";
constexpr const char *kSortDescending = "gridKitSortDescending";

// Row i of the grid becomes the old row Order[i], quietly.
void moveGridRows(QTableWidget *grid, const QList<int> &order)
{
    // Blocks the grid's own signals, so cell-change handlers do not take the moves for edits.
    const QSignalBlocker quiet(grid);
    QList<QList<QTableWidgetItem *>> rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QList<QTableWidgetItem *> cells;
        // takeItem hands the cell over without deleting it. All rows are taken out before any is
        // put back, since setItem on an occupied cell would delete the item there.
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << grid->takeItem(r, c);
        rows << cells;
    }
    // The order must name each old row exactly once, or items are lost or placed twice. With {2,
    // 0, 1} the new row 0 gets old row 2. Only items move; row heights and cell widgets stay where
    // they are.
    for (int r = 0; r < order.size(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, rows[order[r]][c]);
}

// Descending when the grid is sorted ascending (by any column), else ascending.
void addSort(QTableWidget *grid, std::function<void(const QList<int> &)> reorder)
{
    QAction *sort = columnItem(grid, QStringLiteral("Сортировать по полю <%1>"));
    // Shared, so the click handler can change it although its captures are const. It is passed as
    // the descending argument: false on the first click sorts ascending, true on the second sorts
    // descending, even when the column has changed in between.
    auto ascending = std::make_shared<bool>(false);
    QObject::connect(sort, &QAction::triggered, grid, [grid, reorder = std::move(reorder), ascending] {
        const int column = std::max(grid->currentColumn(), 0);
        const QList<int> order = SortedGridRows(grid, column, *ascending);
        // Saved before the flag flips, so ResortGrid repeats the direction used here.
        grid->setProperty(kSortColumn, column);
        grid->setProperty(kSortDescending, *ascending);
        *ascending = !*ascending;
        // indexOf turns an old row into its new place: with {2, 0, 1}, old row 2 is found at 0.
        // Without a current row the result is -1 and the cell is not set again.
        const int current = int(order.indexOf(grid->currentRow()));
        QList<int> marked;
        // Read before setCurrentCell below, which can replace the selection. Only rows selected
        // across all their columns are reported.
        for (const QModelIndex &index : grid->selectionModel()->selectedRows())
            marked << int(order.indexOf(index.row()));
        moveGridRows(grid, order);
        // The caller gets the order before the current cell is set, so handlers of that change can
        // find both sets of rows already in the new order.
        reorder(order);
        if (current >= 0)
            grid->setCurrentCell(current, column);
        // The marked rows stay marked where they went.
        QItemSelection selection;
        for (const int r : marked)
            if (r >= 0)
                selection.select(grid->model()->index(r, 0), grid->model()->index(r, grid->columnCount() - 1));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        grid->viewport()->update();
    });
}

// The grid's delegate: the selected row's colour and the chooser columns.
class TKitDelegate : public QStyledItemDelegate {
public:
    explicit TKitDelegate(QTableWidget *grid) : QStyledItemDelegate(grid) {}

    static TKitDelegate &of(QTableWidget *grid)
    {
        // One delegate per grid serves both the row colour and the choosers, so a setting made
        // earlier is kept when the other is added.
        if (auto *kit = dynamic_cast<TKitDelegate *>(grid->itemDelegate()))
            return *kit;
        auto *kit = new TKitDelegate(grid);
        grid->setItemDelegate(kit);
        return *kit;
    }

    std::function<QColor(int)> background;
    QHash<int, std::function<void(int)>> choosers;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!background || !(option->state & QStyle::State_Selected))
            return;
        // An invalid colour leaves the ordinary highlight for that row.
        const QColor colour = background(index.row());
        if (colour.isValid())
            for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                option->palette.setColor(group, QPalette::Highlight, colour);
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto chooser = choosers.constFind(index.column());
        if (chooser == choosers.constEnd())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *editor = new QWidget(parent);
        // The editor lies over the cell, so it paints its own background to keep the old text from
        // showing through.
        editor->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *text = new QLineEdit(editor);
        text->setObjectName(QStringLiteral("cellText"));
        text->setFrame(false);
        layout->addWidget(text, 1);
        auto *button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("ellipsisButton"));
        button->setText(QStringLiteral("..."));
        // A click on the button leaves the focus in the line edit.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        // Focus given to the editor goes on to the line edit, so typing reaches the text.
        editor->setFocusProxy(text);
        // The row and the chooser are copied because the click comes after this call, when the
        // index reference may no longer hold.
        const int row = index.row();
        const std::function<void(int)> choose = *chooser;
        auto *self = const_cast<TKitDelegate *>(this);
        // The typed text goes; the chooser writes the cell itself.
        QObject::connect(button, &QToolButton::clicked, self, [self, editor, row, choose] {
            // Closing without commitData first is what drops the typed text; the chooser then
            // works on a cell that is no longer being edited.
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            choose(row);
        });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The child named "cellText" marks an editor made for a chooser column; other editors go
        // to the base class, here and in setModelData.
        if (auto *text = editor->findChild<QLineEdit *>(QStringLiteral("cellText")))
            text->setText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *text = editor->findChild<QLineEdit *>(QStringLiteral("cellText")))
            model->setData(index, text->text(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

// The column dialog over Grid's columns, named by Fields.
bool editColumns(QTableWidget *grid, const QStringList &fields)
{
    TTableColList columns(*grid, fields);
    return EditColumnsLayout(columns, grid);
}

} // namespace

void AddGridSearchSort(QTableWidget *grid, std::function<void(const QList<int> &order)> reorder)
{
    // With this policy the grid's own actions form its context menu, so each addAction on the grid
    // adds an entry.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    addSearch(grid);
    // Without a reorder callback the grid gets the search only, as the caller's rows could not
    // follow a sort.
    if (reorder)
        addSort(grid, std::move(reorder));
}

int AddTypedRow(QTableWidget *grid, const std::function<bool(int column)> &typed)
{
    const int row = grid->rowCount();
    int first = -1;
    {
        // Signals stay blocked while the row is half filled. They are back on for setCurrentCell
        // below, so its handlers find the items in place.
        const QSignalBlocker quiet(grid);
        grid->setRowCount(row + 1);
        for (int c = 0; c < grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem;
            // In a grid of 3 rows where column 0 is not typed and 1 and 2 are, the new row is 3,
            // column 0 is read-only and the current cell becomes (3, 1).
            if (!typed(c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else if (first < 0)
                first = c;
            grid->setItem(row, c, item);
        }
    }
    grid->setCurrentCell(row, first);
    return row;
}

void MakeGridRowsEditable(QTableWidget *grid, std::function<void()> onInsert, std::function<void(int row)> onDelete)
{
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    const auto action = [grid](const QString &caption, const QKeySequence &key) {
        auto *a = new QAction(caption, grid);
        a->setShortcut(key);
        // The key works only while the grid itself has the focus, so Insert pressed in an open
        // cell editor or in another grid adds no row here.
        a->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(a);
        return a;
    };
    QObject::connect(action(QStringLiteral("Добавить"), QKeySequence(Qt::Key_Insert)), &QAction::triggered, grid,
                     [onInsert = std::move(onInsert)] { onInsert(); });
    // Without onDelete there is no delete entry. The callback receives the current row, which is
    // -1 when no cell is current.
    if (onDelete)
        QObject::connect(action(QStringLiteral("Удалить"), QKeySequence(Qt::CTRL | Qt::Key_Delete)), &QAction::triggered, grid,
                         [grid, onDelete = std::move(onDelete)] { onDelete(grid->currentRow()); });
}

std::optional<QStringList> TypedRowTexts(const QTableWidget *grid, int row, int count, const std::function<bool(int column)> &required)
{
    QStringList texts;
    for (int c = 0; c < count; ++c) {
        const QTableWidgetItem *item = grid->item(row, c);
        texts << (item ? item->text() : QString());
        // The first required cell that is empty or only spaces ends the reading with no result.
        // Accepted texts are returned untrimmed, and a cell without an item reads as empty.
        if (required(c) && texts.constLast().trimmed().isEmpty())
            return std::nullopt;
    }
    return texts;
}

void SetSelectedRowColour(QTableWidget *grid, std::function<QColor(int row)> background)
{
    TKitDelegate::of(grid).background = std::move(background);
    // The view is not told about the delegate's new colour, so the repaint is asked for here.
    grid->viewport()->update();
}

void SetEllipsisColumn(QTableWidget *grid, int column, std::function<void(int row)> choose)
{
    // A second call for the same column replaces its chooser.
    TKitDelegate::of(grid).choosers.insert(column, std::move(choose));
}

void SearchGridColumn(QTableWidget *grid, int column)
{
    // The search works on a data set field, so the column's texts are copied into a one-column set
    // in memory, one record per grid row in the same order.
    auto cells = std::make_shared<mrl::data::MemoryProvider>(
        QList<mrl::data::ColumnInfo>{{QStringLiteral("cell"), mrl::data::FieldType::String, 0, {}, QStringLiteral("cell")}});
    for (int r = 0; r < grid->rowCount(); ++r)
        cells->addRow({grid->item(r, column) ? grid->item(r, column)->text() : QString()});
    mrl::data::DataSet rows;
    rows.setProvider(cells);
    rows.setPostStrategy(cells);
    tvrx::GuardedCall([&] {
        rows.open();
        mrl::data::Field &field = rows.fieldByName(QStringLiteral("cell"));
        const QTableWidgetItem *header = grid->horizontalHeaderItem(column);
        field.setDisplayLabel(header ? header->text() : QString());
        // Records count from 1 and grid rows from 0: row 4 is record 5, and the callback below
        // subtracts the 1 again.
        if (grid->currentRow() >= 0)
            rows.setRecNo(grid->currentRow() + 1);
        tvrx::TValueStore forms(GetUserSettingsFile(QStringLiteral("forms.ini")));
        tvrx::ShowFieldSearch(forms, field, rows, true, [&] { grid->setCurrentCell(rows.recNo() - 1, column); });
    });
}

QList<int> ResortGrid(QTableWidget *grid)
{
    const QVariant column = grid->property(kSortColumn);
    // An empty list means that nothing was moved: no sort is remembered, or its column is gone. An
    // empty grid gives one too.
    if (!column.isValid() || column.toInt() >= grid->columnCount())
        return {};
    const QList<int> order = SortedGridRows(grid, column.toInt(), grid->property(kSortDescending).toBool());
    moveGridRows(grid, order);
    // No reorder callback runs here, so the caller must apply the returned order to its own rows.
    // The current cell and the selection are not moved along.
    return order;
}

void ForgetGridSort(QTableWidget *grid)
{
    // Setting an invalid QVariant removes a dynamic property, so ResortGrid then finds no sort.
    grid->setProperty(kSortColumn, QVariant());
    grid->setProperty(kSortDescending, QVariant());
}

QList<int> SortedGridRows(const QTableWidget *grid, int column, bool descending)
{
    const auto text = [grid, column](int row) {
        const QTableWidgetItem *item = grid->item(row, column);
        return item ? item->text() : QString();
    };
    const auto less = [](const QString &a, const QString &b) {
        const QDate da = QDate::fromString(a, QStringLiteral("dd.MM.yyyy")), db = QDate::fromString(b, QStringLiteral("dd.MM.yyyy"));
        // Two dates compare by time, so "15.12.2023" comes before "02.01.2024", though as text it
        // would come after.
        if (da.isValid() && db.isValid())
            return da < db;
        bool na = false, nb = false;
        // Spaces are dropped and a comma becomes a point, so "1 234,50" counts as 1234.5. Both
        // texts must be numbers, otherwise they compare as text by the locale.
        const double va = QString(a).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&na);
        const double vb = QString(b).remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&nb);
        if (na && nb)
            return va < vb;
        return QString::localeAwareCompare(a, b) < 0;
    };
    QList<int> order;
    for (int r = 0; r < grid->rowCount(); ++r)
        order << r;
    // Descending swaps the arguments instead of reversing the result, so equal rows keep their
    // present order in both directions.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? less(text(b), text(a)) : less(text(a), text(b)); });
    return order;
}

TKeptGridLayouts::~TKeptGridLayouts()
{
    // The layouts are read from the live grids, so this has to run while they still exist; a null
    // grid is skipped.
    for (const TKept &k : m_grids)
        if (k.grid) {
            TTableColList layout(*k.grid, k.fields);
            tvrx::GuardedCall([&] { tvrx::StoreColumnsLayout(layout, k.section); });
        }
}

void TKeptGridLayouts::Keep(QTableWidget *grid, const QString &section, std::function<void(const QList<int> &)> reorder,
                            QStringList fields)
{
    // The names are fixed before the layout is restored, since restoring can change the captions
    // they come from, and the same list serves for storing. A column without a header item is
    // named by its number, such as "3".
    if (fields.isEmpty())
        for (int c = 0; c < grid->columnCount(); ++c)
            fields << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString::number(c));
    m_grids.append({grid, section, fields});
    TTableColList layout(*grid, fields);
    tvrx::GuardedCall([&] { tvrx::RestoreColumnsLayout(layout, section); });
    auto *setup = new QAction(QStringLiteral("Настроить колонки"), grid);
    QObject::connect(setup, &QAction::triggered, grid, [grid, fields] { editColumns(grid, fields); });
    // Added before the search and sort entries, so it stands above them in the context menu.
    grid->addAction(setup);
    AddGridSearchSort(grid, std::move(reorder));
}

bool TKeptGridLayouts::EditColumns(QTableWidget *grid) const
{
    for (const TKept &k : m_grids)
        if (k.grid == grid) {
            return editColumns(grid, k.fields);
        }
    // The grid was never handed to Keep, so there are no field names for the dialog.
    return false;
}

} // namespace orders
