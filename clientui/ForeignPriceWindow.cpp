/*
 * Shows the suppliers' price lists: a tree of product groups, the products of the chosen group,
 * their suppliers and prices. TForeignPriceDM holds the data and the window sends each command to
 * it. The product list has two forms, settled in the constructor: an ordinary grid over
 * Products(), or, with a server cursor, a table reading pages through TPagedProductsModel. Hence
 * most commands have two branches, with m_pagedModel telling which one applies. Column layouts,
 * splitter sizes and the search choice are kept between sessions.
 */
#include "clientui/ForeignPriceWindow.h"

#include "client/ColumnsIni.h"
#include "client/DataRegistration.h"
#include "client/IniStorage.h"
#include "clientui/FieldSearch.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "clientui/GuardedCall.h"
#include "clientui/UnhandledProducts.h"
#include "platform/data/MemoryProvider.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tvrx {

namespace {

constexpr int kForeignPriceHelp = 5000;

// Puts a caption above body and, if given, another widget below it. The layout moves both into the
// new box, which belongs to parent.
QWidget *captioned(const QString &caption, QWidget *body, QWidget *parent, QWidget *below = nullptr)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, box));
    layout->addWidget(body);
    if (below)
        layout->addWidget(below);
    return box;
}

} // namespace

// The rows read so far of the server-cursor list; the view asks for the
// next page as it scrolls to the end of them.
class TPagedProductsModel : public QAbstractTableModel {
public:
    // The model keeps a reference to the data module and must be gone before it. m_shown is the
    // number of rows the view has been told about, which can lag behind the rows already read.
    TPagedProductsModel(TForeignPriceDM &dm, QObject *parent) : QAbstractTableModel(parent), m_dm(dm) {}

    // Change reads the list anew.
    void reset(const std::function<void()> &change)
    {
        // While change runs the model reports no rows, so the view cannot ask for cells of a list
        // being replaced. The reset is completed after an exception too, since beginResetModel
        // needs its matching end; the exception then goes on to the caller.
        beginResetModel();
        m_shown = 0;
        try {
            change();
        } catch (...) {
            readColumns();
            endResetModel();
            throw;
        }
        readColumns();
        endResetModel();
    }
    // Announces the rows read since (a current row further down).
    void sync()
    {
        const int rows = m_dm.PagedProducts()->rowCount();
        // With 50 rows announced and 120 read, rows 50 to 119 are inserted. The count has to
        // change between the begin and end calls, as Qt expects.
        if (rows > m_shown) {
            beginInsertRows({}, m_shown, rows - 1);
            m_shown = rows;
            endInsertRows();
        }
    }
    void rowChanged(int row)
    {
        // Rows the view has not been told about yet are skipped; they are read fresh when
        // announced.
        if (row >= 0 && row < m_shown)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_shown; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shown)
            return {};
        // A column of the view is not a column of the list: m_columns translates, because columns
        // without a caption are left out.
        return m_dm.PagedProducts()->value(index.row(), m_columns[index.column()]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
            return QAbstractTableModel::headerData(section, orientation, role);
        return TForeignPriceDM::ProductCaption(m_dm.PagedProducts()->columns().value(m_columns[section]));
    }
    bool canFetchMore(const QModelIndex &parent) const override
    {
        return !parent.isValid() && m_dm.PagedProducts()->canFetchMore();
    }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        RunShowingRefusal([this] { m_dm.PagedProducts()->fetchMore(); });
        // Reading a page only extends the data module's rows; the view learns of them here.
        sync();
    }
    // The list's column shown in Column; empty when none.
    QString fieldOf(int column) const
    {
        return column < 0 || column >= int(m_columns.size()) ? QString() : m_dm.PagedProducts()->columns().value(m_columns[column]);
    }
    // Gives the view's column, or -1 when the field is not in the list or has no caption.
    int columnOf(const QString &field) const
    {
        for (int c = 0; c < int(m_columns.size()); ++c)
            if (fieldOf(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // The list read again in the order of the column (ascending only).
    void sort(int column, Qt::SortOrder) override
    {
        if (column < 0 || column >= int(m_columns.size()))
            return;
        // The name is taken before the reset, which rebuilds m_columns. The given order is not
        // used.
        const QString field = m_dm.PagedProducts()->columns().value(m_columns[column]);
        RunShowingRefusal([&] { reset([&] { m_dm.SortServerList(field); }); });
    }

private:
    // Collects the list columns that have a caption. If columns 0, 2 and 3 have one, view column 1
    // stands for list column 2. It also takes over the row count, so it belongs inside a reset.
    void readColumns()
    {
        m_columns.clear();
        const QStringList &names = m_dm.PagedProducts()->columns();
        for (int c = 0; c < int(names.size()); ++c)
            if (!TForeignPriceDM::ProductCaption(names[c]).isEmpty())
                m_columns.push_back(c);
        m_shown = m_dm.PagedProducts()->rowCount();
    }

    TForeignPriceDM &m_dm;
    std::vector<int> m_columns; // of the paged rows, those with a caption
    int m_shown = 0;
};

// Builds the whole window, loads the first list, and only then restores layouts and sizes. Forms
// may be null, in which case the search choice and splitter sizes are neither read nor saved.
TForeignPrice::TForeignPrice(mrl::db::Database db, TValueStore *forms, QWidget *parent, mrl::db::Database cursorDb)
    : QWidget(parent), m_db(db), m_dm(db), m_forms(forms)
{
    // Must come before the widgets are built, because ServerCursor() below decides which product
    // list is created.
    if (!cursorDb.isNull())
        m_dm.UseServerCursor(cursorDb);
    setWindowTitle(QStringLiteral("Прайс-листы поставщиков"));
    auto *tools = new QToolBar(this);
    connect(tools->addAction(QStringLiteral("Выбрать")), &QAction::triggered, this, [this] { PickCurrent(); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Новая ")), &QAction::triggered, this, [this] { NewProduct(); });
    connect(tools->addAction(QStringLiteral("Коррекция ")), &QAction::triggered, this, [this] { EditCurrentProduct(); });
    connect(tools->addAction(QStringLiteral("Удаление")), &QAction::triggered, this, [this] { DeleteProduct(); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Импорт")), &QAction::triggered, this, [this] {
        // RunImport is supplied from outside; while it is unset the button does nothing.
        if (RunImport)
            RunShowingRefusal(RunImport);
    });
    tools->addSeparator();
    AddHelpAction(tools, this, kForeignPriceHelp);
    tools->addSeparator();
    m_withSubgroups = new QCheckBox(QStringLiteral("Показывать товары для выбранной группы, включая её подгруппы"), this);
    tools->addWidget(m_withSubgroups);

    auto *search = new QWidget(this);
    auto *searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(4, 0, 4, 0);
    searchLayout->addWidget(new QLabel(QStringLiteral("Поиск:"), search));
    m_searchChoice = new QComboBox(search);
    m_searchChoice->addItems({QStringLiteral("по артикулу"), QStringLiteral("по наименованию")});
    searchLayout->addWidget(m_searchChoice);
    m_searchText = new QLineEdit(search);
    searchLayout->addWidget(m_searchText, 1);

    m_tree = new TProductGroupTree(db, this);
    m_products = new mrl::ui::DataGrid(this);
    m_providers = new mrl::ui::DataGrid(this);
    m_prices = new mrl::ui::DataGrid(this);
    auto *buttons = new QWidget(this);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    auto *add = new QPushButton(QStringLiteral("Добавить"), buttons);
    auto *remove = new QPushButton(QStringLiteral("Удалить"), buttons);
    auto *stations = new QPushButton(QStringLiteral("Грузоотпр"), buttons);
    stations->setToolTip(QStringLiteral("Станции отправления груза"));
    buttonLayout->addWidget(add);
    buttonLayout->addWidget(remove);
    buttonLayout->addWidget(stations);
    buttonLayout->addStretch();
    connect(stations, &QPushButton::clicked, this, [this] {
        RunShowingRefusal([this] {
            TUpdatedADOQuery &rows = m_dm.Providers();
            // Checked again at the click, since both ids are read from the current supplier row
            // and need one to exist.
            if (rows.isActive() && rows.rowCount() > 0)
                ShowProductStations(m_db, rows.fieldByName(QStringLiteral("SAM_PR_ID")).value().toInt(),
                                          rows.fieldByName(QStringLiteral("SAM_PRV_ID")).value().toInt(), this);
        });
    });
    // Only while the product has supplier rows.
    const auto followRows = [this, stations] { stations->setEnabled(m_dm.Providers().isActive() && m_dm.Providers().rowCount() > 0); };
    // Opening, moving, reloading and deleting can each change whether there are rows, so all four
    // signals are followed. The direct call after them sets the button's first state.
    connect(&m_dm.Providers(), &mrl::data::DataSet::stateChanged, this, followRows);
    connect(&m_dm.Providers(), &mrl::data::DataSet::currentRowChanged, this, followRows);
    connect(&m_dm.Providers(), &mrl::data::DataSet::reset, this, followRows);
    connect(&m_dm.Providers(), &mrl::data::DataSet::rowsRemoved, this, followRows);
    followRows();
    connect(add, &QPushButton::clicked, this, [this] { RunShowingRefusal([this] { m_dm.Providers().append(); }); });
    connect(remove, &QPushButton::clicked, this, [this] {
        RunShowingRefusal([this] {
            if (m_dm.Providers().isActive() && m_dm.Providers().rowCount() > 0)
                m_dm.Providers().deleteRecord();
        });
    });

    auto *upper = m_upper = new QSplitter(this);
    QWidget *productList = m_products;
    // Replaces the grid by a read-only table that reads page by page. The grid still exists but
    // stays hidden, so code that uses m_products needs no check.
    if (m_dm.ServerCursor()) {
        m_paged = new QTableView(this);
        m_pagedModel = new TPagedProductsModel(m_dm, m_paged);
        m_paged->setModel(m_pagedModel);
        m_paged->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_paged->setSelectionMode(QAbstractItemView::SingleSelection);
        m_paged->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_paged->horizontalHeader()->setSectionsClickable(true);
        connect(m_paged->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { m_pagedModel->sort(column, Qt::AscendingOrder); });
        // Connected after setModel, which gives the view a new selection model. The comparison
        // with CurrentRow() stops an echo: when the code itself selects the row the data module is
        // already on, nothing is read again.
        connect(m_paged->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
            if (current.isValid() && current.row() != m_dm.CurrentRow())
                RunShowingRefusal([&] { m_dm.SetCurrentRow(current.row()); });
        });
        connect(m_paged, &QAbstractItemView::doubleClicked, this, [this] { EditCurrentProduct(); });
        m_paged->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_paged, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
            const QModelIndex cell = m_paged->indexAt(at);
            // A click beside the cells falls back to the current column; without one the field is
            // empty and no menu appears.
            const int column = cell.isValid() ? cell.column() : m_paged->currentIndex().column();
            const QString field = m_pagedModel->fieldOf(column);
            QMenu menu;
            // Searching is offered only for columns the server can search, sorting for any column
            // shown.
            if (!field.isEmpty() && TForeignPriceDM::IsServerSearchColumn(field)) {
                const QString label = TForeignPriceDM::ProductCaption(field);
                menu.addAction(QStringLiteral("Искать по полю <%1>").arg(label), this, [this, field] { SearchPagedColumn(field); });
            }
            if (!field.isEmpty())
                menu.addAction(QStringLiteral("Сортировать по полю <%1>").arg(TForeignPriceDM::ProductCaption(field)), this,
                               [this, column] { m_pagedModel->sort(column, Qt::AscendingOrder); });
            if (!menu.isEmpty())
                menu.exec(m_paged->viewport()->mapToGlobal(at));
        });
        m_products->hide();
        // The search line works on the ordinary grid's data set only; here the search is in the
        // context menu.
        search->hide();
        productList = m_paged;
    }
    upper->addWidget(captioned(QStringLiteral("Перечень товаров в группе"), productList, this));
    upper->addWidget(captioned(QStringLiteral("Дополнительные цены всех поставщиков"), m_prices, this));
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 1);
    auto *right = m_right = new QSplitter(Qt::Vertical, this);
    right->addWidget(upper);
    right->addWidget(captioned(QStringLiteral("Перечень поставщиков товара"), m_providers, this, buttons));
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(search);
    layout->addWidget(split, 1);

    // The tree gets callbacks rather than values, so it sees the group and the selected product as
    // they are when it asks.
    m_tree->SetProductSource({productList, [this] { return m_dm.Group(); }, [this] { return selectedProducts(); }});
    connect(m_tree, &TProductGroupTree::listSelected, this, [this](int group) { RunShowingRefusal([&] { ShowGroup(group); }); });
    connect(m_tree, &TProductGroupTree::productsMoved, this, [this] { ShowGroup(m_dm.Group()); });
    // Reads the same group again, this time with or without its subgroups.
    connect(m_withSubgroups, &QCheckBox::toggled, this, [this] { RunShowingRefusal([this] { ShowGroup(m_dm.Group()); }); });
    connect(m_products, &QAbstractItemView::doubleClicked, this, [this] { EditCurrentProduct(); });
    connect(m_searchText, &QLineEdit::textChanged, this, [this](const QString &text) { Search(text); });

    // The first list is the products without a group, subgroups left out. In paged mode the load
    // runs inside a reset, so that the model picks up its columns and rows.
    if (m_pagedModel) {
        m_pagedModel->reset([this] { m_dm.ShowGroup(kProductsWithoutGroup, false); });
        m_paged->selectRow(0);
    } else {
        m_dm.ShowGroup(kProductsWithoutGroup, false);
    }
    m_products->setDataSet(&m_dm.Products());
    m_providers->setDataSet(&m_dm.Providers());
    m_prices->setDataSet(&m_dm.Prices());
    m_tree->setCurrentItem(m_tree->FindList(kProductsWithoutGroup));
    // Comes after the first load, because layouts are applied only to open data sets.
    restoreLayouts();
    m_providers->installEventFilter(this);
    if (m_forms) {
        const TIniStorage ini(*m_forms, QStringLiteral("TForeignPrice"));
        // Any stored number other than 1 falls back to the first choice, so a damaged setting
        // cannot select a missing item.
        m_searchChoice->setCurrentIndex(ini.ReadInteger(QStringLiteral("SearchIndex"), 0) == 1 ? 1 : 0);
        // A size that does not read keeps the design.
        const int upperHeight = ini.ReadInteger(QStringLiteral("HSplit"), -1), pricesWidth = ini.ReadInteger(QStringLiteral("VSplit"), -1);
        // The rest is counted from a nominal height of 600: a stored 400 gives 400 and 200, a
        // stored 700 gives 700 and 1. The splitter then fits the sizes to its real height.
        if (upperHeight > 0 && upperHeight < 10000)
            m_right->setSizes({upperHeight, std::max(1, 600 - upperHeight)});
        // The same against a nominal width of 1000: a stored 300 gives the products 700 and the
        // prices 300.
        if (pricesWidth > 0 && pricesWidth < 10000)
            m_upper->setSizes({std::max(1, 1000 - pricesWidth), pricesWidth});
    }
}

TForeignPrice::~TForeignPrice()
{
    // Layouts are stored first, while the grids are still attached to their data sets.
    storeLayouts();
    if (m_forms) {
        TIniStorage ini(*m_forms, QStringLiteral("TForeignPrice"));
        ini.WriteInteger(QStringLiteral("SearchIndex"), m_searchChoice->currentIndex());
        ini.WriteInteger(QStringLiteral("HSplit"), m_right->sizes().value(0));
        ini.WriteInteger(QStringLiteral("VSplit"), m_upper->sizes().value(1));
    }
    // Members such as m_dm are destroyed before the QWidget base deletes the child widgets, so the
    // grids must let go of the data sets here.
    m_products->setDataSet(nullptr);
    m_providers->setDataSet(nullptr);
    m_prices->setDataSet(nullptr);
    // Its model reads the data module, which goes before the child widgets.
    delete m_paged;
}

namespace {

const QString kProductsSection = QStringLiteral("TForeignPriceProducts");
const QString kProvidersSection = QStringLiteral("TForeignPriceProviders");

} // namespace

void TForeignPrice::restoreLayouts()
{
    for (const auto &[rows, section] : {std::pair{&m_dm.Products(), kProductsSection}, std::pair{&m_dm.Providers(), kProvidersSection}})
        if (rows->isActive()) {
            // The products set and the suppliers set each have a section of their own, and each
            // call is guarded separately.
            TDSColList columns(*rows);
            GuardedCall([&] { RestoreColumnsLayout(columns, section); });
        }
}

void TForeignPrice::storeLayouts()
{
    // Widths the user has dragged are taken from the grids first, so that they are part of the
    // layouts stored below.
    m_products->storeColumnWidths();
    m_providers->storeColumnWidths();
    for (const auto &[rows, section] : {std::pair{&m_dm.Products(), kProductsSection}, std::pair{&m_dm.Providers(), kProvidersSection}})
        if (rows->isActive()) {
            TDSColList columns(*rows);
            GuardedCall([&] { StoreColumnsLayout(columns, section); });
        }
}

// Another list sets the designed captions again: the user's columns as
// they stand go back on after it.
void TForeignPrice::ShowGroup(int group)
{
    // In paged mode only the suppliers' columns are saved and put back; the product table takes
    // its columns from the model.
    if (m_pagedModel) {
        m_providers->storeColumnWidths();
        TDSColList providers(m_dm.Providers());
        // Reading must come before the new list and ApplyAll after it: in the other order the
        // designed captions would be saved over the user's.
        if (m_dm.Providers().isActive())
            providers.ReadColumns();
        m_pagedModel->reset([&] { m_dm.ShowGroup(group, m_withSubgroups->isChecked()); });
        // A reset clears the view's selection, so the first row is chosen again.
        m_paged->selectRow(0);
        providers.ApplyAll();
        return;
    }
    m_products->storeColumnWidths();
    m_providers->storeColumnWidths();
    TDSColList products(m_dm.Products()), providers(m_dm.Providers());
    if (m_dm.Products().isActive())
        products.ReadColumns();
    if (m_dm.Providers().isActive())
        providers.ReadColumns();
    m_dm.ShowGroup(group, m_withSubgroups->isChecked());
    products.ApplyAll();
    providers.ApplyAll();
}

// Gives the suppliers' grid one extra key: plain Delete on the SAM_CODVAL column clears the
// currency. Returning true keeps the grid from handling the key as well; everything else passes
// through.
bool TForeignPrice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_providers && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const mrl::data::Field *field = m_providers->selectedField();
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && field
            && field->name().compare(QLatin1String("SAM_CODVAL"), Qt::CaseInsensitive) == 0) {
            RunShowingRefusal([this] { m_dm.ClearProviderCurrency(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForeignPrice::NewProduct()
{
    if (m_pagedModel) {
        RunShowingRefusal([this] {
            // The card always edits a record of Products(). In paged mode the data module first
            // prepares a new one there and ends the edit once the card has closed.
            m_dm.BeginNew();
            EditProduct(m_dm.Products(), m_dm.Books(), this);
            m_dm.EndEdit();
        });
        return;
    }
    RunShowingRefusal([this] {
        m_dm.Products().append();
        EditProduct(m_dm.Products(), m_dm.Books(), this);
    });
}

void TForeignPrice::EditCurrentProduct()
{
    if (m_pagedModel) {
        RunShowingRefusal([this] {
            // No current row means an empty list, so there is nothing to open.
            if (m_dm.CurrentRow() < 0)
                return;
            // BeginEditCurrent is paired with EndEdit on both ways out. After an exception the
            // edit is ended first, and the error then travels on to RunShowingRefusal.
            m_dm.BeginEditCurrent();
            try {
                EditProduct(m_dm.Products(), m_dm.Books(), this, &m_db);
            } catch (...) {
                m_dm.EndEdit();
                throw;
            }
            m_dm.EndEdit();
            // Only the edited row is repainted; the list is not read again, so the user's place in
            // it is kept.
            m_pagedModel->rowChanged(m_dm.CurrentRow());
        });
        return;
    }
    RunShowingRefusal([this] {
        if (m_dm.Products().rowCount() == 0)
            return;
        // The record goes into edit state before the card opens, as append does for a new product.
        m_dm.Products().edit();
        EditProduct(m_dm.Products(), m_dm.Books(), this, &m_db);
    });
}

void TForeignPrice::DeleteProduct()
{
    if (m_pagedModel) {
        RunShowingRefusal([this] {
            const int row = m_dm.CurrentRow();
            // The row is tested before the question, so an empty list asks nothing. Any answer
            // other than Ok leaves the product alone.
            if (row < 0
                || MessageDlg(QStringLiteral("Удалить товар %1").arg(m_dm.PagedProducts()->value(row, QStringLiteral("PR_NAME")).toString()),
                                    TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
                       != QMessageBox::Ok)
                return;
            // Deleting moves the rows behind it, so the model is reset as a whole; afterwards the
            // row the data module made current is selected.
            m_pagedModel->reset([this] { m_dm.DeleteCurrent(); });
            m_paged->selectRow(m_dm.CurrentRow());
        });
        return;
    }
    RunShowingRefusal([this] {
        if (m_dm.Products().rowCount() == 0
            || MessageDlg(QStringLiteral("Удалить товар %1").arg(m_dm.Products().fieldByName(QStringLiteral("PR_NAME")).asString()),
                                TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return;
        // The grid follows its data set by itself, so unlike the paged branch this needs no reset.
        m_dm.Products().deleteRecord();
    });
}

void TForeignPrice::PickCurrent()
{
    RunShowingRefusal([this] {
        // Pick may give nothing, and then nobody is notified. Otherwise the result is moved on to
        // the registration and must not be used here afterwards.
        if (auto pick = m_dm.Pick()) {
            GetDataRegistration().Notify(std::move(pick));
            m_products->viewport()->update();
        }
    });
}

void TForeignPrice::Search(const QString &text)
{
    // Runs at every change of the search text. Clearing the text keeps the current row instead of
    // jumping to the top.
    if (text.isEmpty() || m_pagedModel || !m_dm.Products().isActive())
        return;
    const QString field = m_searchChoice->currentIndex() == 1 ? QStringLiteral("PR_NAME") : QStringLiteral("PR_ARTICUL");
    // Case is ignored and the beginning of a value is enough, so the row can be found while the
    // text is still being typed.
    m_dm.Products().locate(field, text, mrl::data::LocateOption::CaseInsensitive | mrl::data::LocateOption::PartialKey);
}

void TForeignPrice::SearchPagedColumn(const QString &field)
{
    if (!m_pagedModel)
        return;
    RunShowingRefusal([&] {
        // The dialog reads the field's label and kind from a data set of it alone.
        auto holder = std::make_shared<mrl::data::MemoryProvider>(
            QList<mrl::data::ColumnInfo>{{field, mrl::data::FieldType::String, 0, {}, field}});
        mrl::data::DataSet rows;
        rows.setProvider(holder);
        rows.setPostStrategy(holder);
        rows.open();
        mrl::data::Field &shown = rows.fieldByName(field);
        shown.setDisplayLabel(TForeignPriceDM::ProductCaption(field));
        // Declared before the dialog so that it is destroyed after it: the dialog's destructor
        // still writes its check box state to this store.
        TValueStore forms(GetUserSettingsFile(QStringLiteral("forms.ini")));
        TfFind dialog(forms, shown, rows, this);
        dialog.FindRows = [this, field](const QString &text, bool contains, bool backward, bool next) -> std::optional<QString> {
            if (!m_dm.FindServerRow(field, text, contains, backward, next))
                return std::nullopt;
            // The server search may have read further pages. The model has to announce them first,
            // or index() would give an invalid index for the row found.
            m_pagedModel->sync();
            // A field without a column of its own gives -1, which becomes the first column.
            const int column = std::max(m_pagedModel->columnOf(field), 0);
            // This fires currentRowChanged, but the data module is already on that row, so the
            // handler does not set it a second time.
            m_paged->setCurrentIndex(m_pagedModel->index(m_dm.CurrentRow(), column));
            m_paged->scrollTo(m_paged->currentIndex());
            return m_dm.PagedProducts()->value(m_dm.CurrentRow(), field).toString();
        };
        ExecModal(dialog);
    });
}

// Gives the ids for the tree to move: one for the current product, or none when no row is current.
QList<int> TForeignPrice::selectedProducts() const
{
    if (m_pagedModel) {
        const int row = m_dm.CurrentRow();
        if (row < 0 || row >= m_dm.PagedProducts()->rowCount())
            return {};
        return {m_dm.PagedProducts()->value(row, QStringLiteral("SAM_PR_ID")).toInt()};
    }
    // Products() is not a const method, hence the cast; the data set is only read here.
    const mrl::data::DataSet &products = const_cast<TForeignPrice *>(this)->m_dm.Products();
    if (products.currentRow() < 0)
        return {};
    // Reads the value by row and slot, without moving the current row.
    return {products.rowValue(products.currentRow(), products.fieldByName(QStringLiteral("SAM_PR_ID")).slot()).toInt()};
}

} // namespace tvrx
