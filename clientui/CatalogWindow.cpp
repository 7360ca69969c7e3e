/*
 * Joins a group tree, a product grid, an extra-price grid and a search row over one data module,
 * m_dm. Choosing a group leads to ShowList, which reopens the products while keeping the column
 * layout and the current product. Picks are built from the current record and sent through
 * GetDataRegistration() to whichever window takes them. Layouts and settings are read in the
 * constructor and written in the destructor, both just when a value store was given. User actions
 * run inside RunShowingRefusal, so a refused operation ends in a message.
 */
#include "clientui/CatalogWindow.h"

#include "client/CatalogPick.h"
#include "client/IniStorage.h"
#include "clientui/GridColumnsFile.h"
#include "clientui/FieldQuickSearch.h"
#include "clientui/MessageDlg.h"
#include "clientui/ProductCard.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <tuple>

namespace tvrx {

// The order matters: widgets first, then connections, then the opened data, and the saved layouts
// last, because they need active data sets and existing columns.
TfCatalog::TfCatalog(mrl::db::Database db, TValueStore *store, QWidget *parent)
    : QWidget(parent), m_db(db), m_dm(db), m_store(store)
{
    setWindowTitle(QStringLiteral("Каталог товаров"));
    auto *tools = m_tools = new QToolBar(this);
    connect(tools->addAction(QStringLiteral("Добавить")), &QAction::triggered, this, [this] { AddProduct(); });
    connect(tools->addAction(QStringLiteral("Изменить")), &QAction::triggered, this, [this] { EditProduct(); });
    connect(tools->addAction(QStringLiteral("Удалить")), &QAction::triggered, this, [this] { DeleteProduct(); });
    tools->addSeparator();
    connect(tools->addAction(QStringLiteral("Выбрать")), &QAction::triggered, this, [this] { PickCurrent(); });
    connect(tools->addAction(QStringLiteral("Выбрать всю  группу")), &QAction::triggered, this, [this] { PickWholeGroup(); });
    tools->addSeparator();
    // m_tree is created further down; the lambda reaches it through this at click time, when it
    // exists.
    connect(tools->addAction(QStringLiteral("Новая группа")), &QAction::triggered, this, [this] {
        QString name;
        if (InputQuery(QStringLiteral("Новая группа"), QStringLiteral("Название группы"), name))
            RunShowingRefusal([&] { m_tree->AddGroup(name); });
    });
    connect(tools->addAction(QStringLiteral("Удалить группу")), &QAction::triggered, this, [this] {
        // The whole subtree goes with its products: only after the user's yes.
        const QTreeWidgetItem *item = m_tree->currentItem();
        // When deletion takes the whole subtree, nothing happens without a current item or with a
        // list id of zero or less, and otherwise the user must confirm. In the other mode the call
        // goes straight to the tree, which may refuse.
        if (m_tree->DeletesWholeTree()
            && (!item || TProductGroupTree::ListOf(item) <= 0
                || MessageDlg(QStringLiteral("Вы желаете удалить группу <%1>").arg(item->text(0)), TMsgKind::Confirmation,
                              QMessageBox::Ok | QMessageBox::No)
                       != QMessageBox::Ok))
            return;
        RunShowingRefusal([this] { m_tree->DeleteCurrentGroup(); });
    });
    tools->addSeparator();
    m_import = tools->addAction(QStringLiteral("Импорт"));
    // Stays hidden until SetRunImport supplies something to run.
    m_import->setVisible(false);
    connect(m_import, &QAction::triggered, this, [this] { RunImport(); });
    m_withSubgroups = new QCheckBox(QStringLiteral("С подгруппами"), this);
    tools->addWidget(m_withSubgroups);
    // Restored before the check box is connected, so setting it here does not reopen the list.
    if (m_store) {
        const TIniStorage ini(*m_store, QStringLiteral("TfCatalog"));
        m_withSubgroups->setChecked(ini.ReadBool(QStringLiteral("nSSG"), false));
        // 0 text, 1 pictures, 2 both; another number keeps the designed look.
        static const Qt::ToolButtonStyle looks[] = {Qt::ToolButtonTextOnly, Qt::ToolButtonIconOnly, Qt::ToolButtonTextBesideIcon};
        const int look = ini.ReadInteger(QStringLiteral("BtnAppearence"), 0);
        // Guards the array index as well: a stored 1 selects looks[1], pictures alone, while -1 or
        // 3 is ignored.
        if (look >= 0 && look < 3)
            tools->setToolButtonStyle(looks[look]);
    }

    m_tree = new TProductGroupTree(db, this);
    m_products = new mrl::ui::DataGrid(this);
    m_products->setMultiSelect(true);
    m_dopPrices = new mrl::ui::DataGrid(this);
    auto *prices = new QWidget(this);
    auto *pricesLayout = new QVBoxLayout(prices);
    pricesLayout->setContentsMargins(0, 0, 0, 0);
    pricesLayout->addWidget(new QLabel(QStringLiteral("Дополнительные цены"), prices));
    pricesLayout->addWidget(m_dopPrices);
    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_products);
    right->addWidget(prices);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    auto *split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    m_search = new TFieldQuickSearch(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(m_search);
    // The lists take the room; the search row keeps its own height.
    layout->addWidget(split, 1);

    // The tree gets functions instead of values, so it sees the list and selection as they are at
    // the moment it asks.
    m_tree->SetProductSource({m_products, [this] { return m_dm.ListId(); }, [this] { return SelectedProducts(); }});
    connect(m_tree, &TProductGroupTree::listSelected, this, [this](int list) { RunShowingRefusal([&] { ShowList(list); }); });
    connect(m_tree, &TProductGroupTree::productsMoved, this, [this] { ShowList(m_dm.ListId()); });
    connect(m_withSubgroups, &QCheckBox::toggled, this, [this] { RunShowingRefusal([this] { ShowList(m_dm.ListId()); }); });
    // While a window takes picks a double click picks; otherwise it opens the card.
    connect(m_products, &QAbstractItemView::doubleClicked, this, [this] {
        if (HasCatalogPickHandler())
            PickCurrent();
        else
            EditProduct();
    });
    // Paints products already marked as picked in button colours. Selected rows keep the selection
    // colour, and with no window taking picks there is no marking. The id is read by row number,
    // so painting does not move the current record.
    m_products->setCellStyleHook([this](int row, bool selected) -> std::optional<mrl::ui::DataGrid::TCellStyle> {
        const mrl::data::DataSet *products = m_products->dataSet();
        if (selected || !products || !HasCatalogPickHandler())
            return std::nullopt;
        const QVariant id = products->rowValue(row, products->fieldByName(QStringLiteral("PR_ID")).slot());
        if (id.isNull() || !CatalogPickMarked(id.toInt()))
            return std::nullopt;
        return mrl::ui::DataGrid::TCellStyle{palette().color(QPalette::Button), palette().color(QPalette::ButtonText)};
    });
    // Registered under this, the key with which the destructor withdraws it.
    SetCatalogPickRepaint([this] { m_products->viewport()->update(); }, this);

    m_dm.OpenProducts(kAllProducts, false);
    m_products->setDataSet(&m_dm.Products());
    m_search->SetDataSet(&m_dm.Products());
    m_products->addContextMenuHook([this](mrl::ui::DataGrid &grid, QMenu &menu) {
        const mrl::data::Field *f = grid.selectedField();
        // Sorting is not offered for calculated fields or when no field is selected.
        if (!f || f->isCalculated())
            return;
        // The name is copied for the action, which runs after this hook has returned, and SortBy
        // looks the field up again.
        const QString name = f->name();
        menu.addAction(QStringLiteral("Сортировать по полю <%1>").arg(f->displayLabel()), this,
                       [this, name] { RunShowingRefusal([&] { SortBy(name); }); });
    });
    m_dopPrices->setDataSet(&m_dm.DopPrices());
    m_tree->setCurrentItem(m_tree->FindList(kAllProducts));
    loadLayouts();
}

// The grids' fields and columns from the user's layouts file, the product
// grid's widths from the value store; what does not read keeps the design.
void TfCatalog::loadLayouts()
{
    if (!m_store)
        return;
    try {
        const mrl::IniFile file(GridColumnsPath(*m_store));
        // The section and key names must stay the same as in saveLayouts, or saved layouts would
        // no longer be found.
        for (const auto &[rows, query, field, grid] : {std::tuple{&m_dm.Products(), "OurPrice.qOurProduct", "QP", "gQPCW"},
                                                        std::tuple{&m_dm.DopPrices(), "OurPrice.qDopPrice", "QD", "gQDCW"}}) {
            if (!rows->isActive())
                continue;
            LoadQueryFieldsLayout(file, *rows, QLatin1String(query), QLatin1String(field), false);
            LoadGridColumns(file, QStringLiteral("TfViewOurPrice"), QLatin1String(grid), *rows);
        }
    } catch (const mrl::Error &) {
        // An unreadable file keeps the designed layout.
    }
    // Remembered so that ShowList can put the layout back after reopening the products.
    if (m_dm.Products().isActive())
        m_productLayout = GridLayoutOf(m_dm.Products());
    const TIniStorage ini(*m_store, QStringLiteral("TfOurPriceView"));
    // Widths are kept by column position and applied after the file's columns, so they win in the
    // product grid. A missing entry reads as -1 and is skipped, as are 0 and values from 10000 up.
    for (int i = 0; i < m_products->model()->columnCount(); ++i)
        if (const int w = ini.ReadInteger(QStringLiteral("gW%1").arg(i), -1); w > 0 && w < 10000)
            m_products->setColumnWidth(i, w);
}

void TfCatalog::saveLayouts()
{
    if (!m_store)
        return;
    TIniStorage ini(*m_store, QStringLiteral("TfOurPriceView"));
    for (int i = 0; i < m_products->model()->columnCount(); ++i)
        ini.WriteInteger(QStringLiteral("gW%1").arg(i), m_products->columnWidth(i));
    try {
        // SaveGridColumns is given the data set and not the grid, so the widths on screen have to
        // be stored from the grids first.
        m_products->storeColumnWidths();
        m_dopPrices->storeColumnWidths();
        mrl::IniFile file(GridColumnsPath(*m_store));
        for (const auto &[rows, query, field, grid] : {std::tuple{&m_dm.Products(), "OurPrice.qOurProduct", "QP", "gQPCW"},
                                                        std::tuple{&m_dm.DopPrices(), "OurPrice.qDopPrice", "QD", "gQDCW"}}) {
            if (!rows->isActive())
                continue;
            SaveQueryFieldsLayout(file, *rows, QLatin1String(query), QLatin1String(field), false);
            SaveGridColumns(file, QStringLiteral("TfViewOurPrice"), QLatin1String(grid), *rows);
        }
    } catch (const mrl::Error &e) {
        // This runs from the destructor, where an escaping exception would end the program; the
        // failure is handed to the store instead.
        m_store->WriteFailed(e.message());
    }
}

// An empty function hides the action again.
void TfCatalog::SetRunImport(std::function<void()> run)
{
    m_runImport = std::move(run);
    m_import->setVisible(bool(m_runImport));
}

void TfCatalog::RunImport()
{
    if (!m_runImport)
        return;
    RunShowingRefusal(m_runImport);
    // A separate call, so the list is reopened even if the import was refused; part of it may have
    // been written.
    RunShowingRefusal([this] { ShowList(m_dm.ListId()); });
}

QComboBox *TfCatalog::SearchField() const
{
    return m_search->Field();
}

QLineEdit *TfCatalog::SearchText() const
{
    return m_search->Text();
}

QLabel *TfCatalog::SearchResult() const
{
    return m_search->Answer();
}

TfCatalog::~TfCatalog()
{
    // Must come before the grids lose their data sets below, since column counts and widths are
    // taken from them.
    saveLayouts();
    if (m_store) {
        TIniStorage ini(*m_store, QStringLiteral("TfCatalog"));
        ini.WriteBool(QStringLiteral("nSSG"), m_withSubgroups->isChecked());
        const Qt::ToolButtonStyle look = m_tools->toolButtonStyle();
        // The reverse of the constructor's table; a style other than the first two is written as
        // 2.
        ini.WriteInteger(QStringLiteral("BtnAppearence"),
                         look == Qt::ToolButtonTextOnly ? 0 : look == Qt::ToolButtonIconOnly ? 1 : 2);
    }
    // The registered repaint captures this window and must not be called after it is gone.
    ClearCatalogPickRepaint(this);
    // Members such as m_dm are destroyed before QWidget deletes its children, so the grids would
    // otherwise hold data sets that no longer exist.
    m_products->setDataSet(nullptr);
    m_dopPrices->setDataSet(nullptr);
}

// Reopens the products for a list and restores what the user had: column layout first, then the
// current product by PR_ID. The id is taken before reopening, because the old records are gone
// afterwards. With no rows it is null and nothing is located; the product may also be absent from
// the new list.
void TfCatalog::ShowList(int listId)
{
    TUpdatedADOQuery &products = m_dm.Products();
    const QVariant current = products.isActive() && products.rowCount() > 0 ? products.fieldByName(QStringLiteral("PR_ID")).value()
                                                                            : QVariant();
    // The user's column choices outlive the list's reopening.
    if (products.isActive())
        m_productLayout = GridLayoutOf(products);
    m_dm.OpenProducts(listId, m_withSubgroups->isChecked());
    ApplyGridLayout(m_productLayout, products);
    if (!current.isNull())
        products.locate(QStringLiteral("PR_ID"), current);
}

void TfCatalog::AddProduct()
{
    RunShowingRefusal([this] {
        m_dm.Products().append();
        // The qualifier is needed because the member EditProduct hides the free function of that
        // name. The record is already in insert state when the card opens.
        tvrx::EditProduct(m_dm.Products(), m_dm.Books(), this);
    });
}

void TfCatalog::EditProduct()
{
    RunShowingRefusal([this] {
        // An empty list has no record to put into edit state.
        if (m_dm.Products().rowCount() == 0)
            return;
        m_dm.Products().edit();
        tvrx::EditProduct(m_dm.Products(), m_dm.Books(), this, &m_db);
    });
}

void TfCatalog::DeleteProduct()
{
    RunShowingRefusal([this] {
        // The question names the current product; an answer other than Yes, closing the box
        // included, leaves the record alone.
        if (m_dm.Products().rowCount() == 0
            || MessageDlg(QStringLiteral("Удалить товар <") + m_dm.Products().fieldByName(QStringLiteral("PR_NAME")).asString()
                              + QStringLiteral(">?"),
                          TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
                != QMessageBox::Yes)
            return;
        m_dm.Products().deleteRecord();
    });
}

void TfCatalog::PickCurrent()
{
    RunShowingRefusal([this] {
        TUpdatedADOQuery &products = m_dm.Products();
        if (!products.isActive() || products.isEmpty())
            return;
        // The extra price goes along only if its grid has the focus, meaning the user was choosing
        // there; otherwise the pick is made from the product record alone.
        auto pick = std::make_unique<TOurTvrExchange>(CatalogPickOf(products, m_dopPrices->hasFocus() ? &m_dm.DopPrices() : nullptr));
        // Repainted first, so the marks of the product the window takes show.
        m_products->viewport()->update();
        // Ownership of the pick passes on here, so it must not be used after this call.
        GetDataRegistration().Notify(std::move(pick));
    });
}

void TfCatalog::PickWholeGroup()
{
    RunShowingRefusal([this] {
        TUpdatedADOQuery &products = m_dm.Products();
        if (!products.isActive())
            return;
        // Takes the rows of the open list, which include subgroups if that box is ticked.
        // CatalogPickOf reads the current record, so each row is made current in turn and the
        // position ends on the last one. A refusal midway stops the loop, with the earlier picks
        // already sent.
        for (int row = 0; row < products.rowCount(); ++row) {
            products.setCurrentRow(row);
            GetDataRegistration().Notify(std::make_unique<TOurTvrExchange>(CatalogPickOf(products)));
        }
        m_products->viewport()->update();
    });
}

void TfCatalog::SortBy(const QString &field)
{
    TUpdatedADOQuery &products = m_dm.Products();
    if (!products.isActive() || !products.findField(field))
        return;
    const QList<mrl::data::SortField> sort = products.sort();
    // Descending follows if the list is sorted by this one field ascending. Three calls with
    // PR_NAME thus give ascending, descending, ascending; another field starts ascending again.
    const bool reverse = sort.size() == 1 && sort[0].name.compare(field, Qt::CaseInsensitive) == 0 && !sort[0].descending;
    const QVariant current = products.isEmpty() ? QVariant() : products.fieldByName(QStringLiteral("PR_ID")).value();
    products.setSort({{field, reverse}});
    // Sorting moves the records, so the product that was current is found again by its id.
    if (!current.isNull())
        products.locate(QStringLiteral("PR_ID"), current);
    m_products->setSelectedField(products.findField(field));
}

QList<int> TfCatalog::SelectedProducts() const
{
    QList<int> ids;
    const mrl::data::DataSet &products = *m_products->dataSet();
    const int slot = products.fieldByName(QStringLiteral("PR_ID")).slot();
    QList<int> rows = m_products->selectedRowNumbers();
    // With nothing selected the current row counts as the selection; in an empty list there is
    // none, and the result is empty.
    if (rows.isEmpty() && products.currentRow() >= 0)
        rows.append(products.currentRow());
    for (int row : rows)
        ids.append(products.rowValue(row, slot).toInt());
    return ids;
}

} // namespace tvrx
