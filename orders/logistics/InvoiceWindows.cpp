/*
 * The register shows invoices in a chain of grids: openList reads the filtered invoices,
 * showDetails the products and transports of the current one, and showProductDetails the requests
 * and orders of the current product. Grid rows are mapped to data by position, so Invoices must
 * stay in step with m_rows and Products with m_products, also after sorting. Signals raised while
 * grids are being filled are muted by m_filling, and each step then calls the next one itself. A
 * change of the filters runs the chain from the top.
 */
#include "orders/logistics/InvoiceWindows.h"

#include "orders/logistics/TransportWindows.h"
#include "orders/frame/model/OrderAddIns.h"

#include "orders/frame/TableGridKit.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"

#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orders {

using mrl::Fixed4;

namespace {

QString quantityText(Fixed4 q)
{
    return q.toString(q.units() % Fixed4::Scale == 0 ? 0 : 4);
}

} // namespace

TvwDeliveryFrm::TvwDeliveryFrm(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights,
                               std::function<void(const QList<TInvoiceRecord> &)> createTransport, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights)), m_createTransport(std::move(createTransport))
{
    setObjectName(QStringLiteral("vwDeliveryFrm"));
    // Closing the window deletes it, so it has to be created with new, and pointers to it do not
    // outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Обновить"), this, &TvwDeliveryFrm::RefreshList)->setShortcut(Qt::Key_F5);
    bar->addAction(QStringLiteral("Создать транспорт"), this, [this] {
        if (m_createTransport)
            m_createTransport(MarkedInvoices());
    });
    QAction *editing = bar->addAction(QStringLiteral("Редактировать"), this, [this] {
        const int row = Invoices->currentRow();
        // OpenParcel is a public member set after construction, so it is tested at the time of the
        // click. Without it the action does nothing.
        if (OpenParcel && row >= 0 && row < m_rows.size())
            OpenParcel(m_rows[row].parcel);
    });
    QMenu *functionMenu = AddMenuButton(bar, QStringLiteral("Функции"));
    // The add-in action for invoices is configured with the add-ins of the program.
    functionMenu->addAction(QStringLiteral("Обработка инвойса"), this, [this] {
        QList<qint64> keys;
        // The keys are those of all listed invoices in their present order, not just the marked
        // ones. The current invoice is passed beside them, as 0 when there is none.
        for (const TInvoiceRow &r : m_rows)
            keys << r.id;
        tvrx::GuardedCall([&] {
            RunDocumentSetAction(m_db, MRL_ACTION_PROCESS_INVOICE, QStringLiteral("Не зарегистрировано действие для обработки инвойса"),
                                 {{QStringLiteral("Delivery"), CurrentInvoice(), QStringLiteral("sde_id"), keys}}, false);
        });
    });
    m_reports = AddStoredReportsMenu(functionMenu, Reports, RunReport);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    Invoices = LogisticsGrid({QStringLiteral("Уник №"), QStringLiteral("№ посылки"), QStringLiteral("Состояние"),
                              QStringLiteral("План приб. склад"), QStringLiteral("Кр.имя"), QStringLiteral("Поставщик"),
                              QStringLiteral("Валюта"), QStringLiteral("№ счета"), QStringLiteral("Дата счета"),
                              QStringLiteral("Уник № тр"), QStringLiteral("Менеджер"), QStringLiteral("№ транспорта"),
                              QStringLiteral("Вид транспорта"), QStringLiteral("Агент"), QStringLiteral("Дата приб. тран"),
                              QStringLiteral("Перевозчик кр"), QStringLiteral("Перевозчик"), QStringLiteral("Склад"),
                              QStringLiteral("Место прибытия"), QStringLiteral("Вес брутто"), QStringLiteral("Кол-во мест"),
                              QStringLiteral("№ инвойса"), QStringLiteral("Дата отправления"), QStringLiteral("Посл прих"),
                              QStringLiteral("Сумма"), QStringLiteral("Сумма вал"), QStringLiteral("Дата прибытия")},
                             split);
    Invoices->setObjectName(QStringLiteral("Invoices"));
    // Several rows can be marked while one of them is current. MarkedInvoices reads the marks; the
    // detail grids follow the current row.
    Invoices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *tabs = new QTabWidget(split);
    auto *goods = new QSplitter(Qt::Horizontal, tabs);
    Products = LogisticsGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Каталожный №"),
                              QStringLiteral("Кол-во"), QStringLiteral("Цена руб."), QStringLiteral("Цена вал."),
                              QStringLiteral("Оприходованно (кол)"), QStringLiteral("Оприходованно (руб)"),
                              QStringLiteral("Оприходованно (вал)"), QStringLiteral("Недогруженно (кол)"),
                              QStringLiteral("Недогруженно (руб)"), QStringLiteral("Недогруженно (вал)"), QStringLiteral("Вес нетто")},
                             goods);
    auto *productTabs = new QTabWidget(goods);
    const QStringList party{QStringLiteral("№"), QStringLiteral("Доп номер"), QStringLiteral("Кр.имя"), QStringLiteral("Имя")};
    Requests = LogisticsGrid(party + QStringList{QStringLiteral("Кол-во")}, productTabs);
    Orders = LogisticsGrid(party + QStringList{QStringLiteral("Кол")}, productTabs);
    productTabs->addTab(Requests, QStringLiteral("Заявки"));
    productTabs->addTab(Orders, QStringLiteral("Заказы"));
    tabs->addTab(goods, QStringLiteral("Товары"));
    Routes = LogisticsGrid({QStringLiteral("Уник №"), QStringLiteral("№"), QStringLiteral("Вид транспорта"), QStringLiteral("Агент"),
                            QStringLiteral("Место отправление"), QStringLiteral("Место прибытия"), QStringLiteral("Дата отпр"),
                            QStringLiteral("Дата прибытия"), QStringLiteral("Доп расх"), QStringLiteral("Перевозчик кр."),
                            QStringLiteral("Перевозчик"), QStringLiteral("Состояние")},
                           tabs);
    tabs->addTab(Routes, QStringLiteral("Транспорты"));
    layout->addWidget(split, 1);

    // Moving between columns of one row keeps the same invoice, so the details are read again only
    // when the row changes.
    connect(Invoices, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showDetails();
    });
    connect(Products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showProductDetails();
    });
    // A double click triggers the toolbar action, so both ways go through the same checks.
    connect(Invoices, &QTableWidget::cellDoubleClicked, editing, &QAction::trigger);
    // An id for which Shared gives nothing is left out, and the list is then not filtered by it.
    for (const QUuid &id : {otbor::WayBillDate, otbor::SupplierID, otbor::WayBillState, otbor::Manager})
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    // The handler is told about several stages of a change; the list is read at one of them only.
    // The returned number is kept for the destructor.
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            openList();
    });
    m_layouts = std::make_unique<TKeptGridLayouts>();
    // When the grid is sorted, m_rows gets the same order. Otherwise an invoice moved from row 2
    // to row 0 would be looked up as whichever one stood first before, and the details, the parcel
    // and the marked records would belong to the wrong invoice.
    m_layouts->Keep(Invoices, QStringLiteral("TvwDeliveryFrmInvoices"),
                    [this](const QList<int> &order) { m_rows = PermutedRows(m_rows, order); });
    m_layouts->Keep(Products, QStringLiteral("TvwDeliveryFrmProducts"),
                    [this](const QList<int> &order) { m_products = PermutedRows(m_products, order); });
    // Nothing looks up a transport by its row, so there is no list to reorder here. The same goes
    // for the requests and orders below.
    m_layouts->Keep(Routes, QStringLiteral("TvwDeliveryFrmRoutes"), [](const QList<int> &) {});
    for (QTableWidget *grid : {Requests, Orders})
        AddGridSearchSort(grid, [](const QList<int> &) {});
    // The selected invoice in work on maroon; rows marked for a transport
    // keep the highlight.
    SetSelectedRowColour(Invoices, [this](int row) {
        // With several rows selected, or a row outside m_rows, an invalid colour is returned,
        // meaning no special colour.
        if (Invoices->selectionModel()->selectedRows().size() > 1 || row < 0 || row >= m_rows.size())
            return QColor();
        return m_rows[row].state == InvoiceInWork ? QColor(128, 0, 0) : QColor();
    });
    // The first load is started here, after the grids, filters and layouts it works with have been
    // set up.
    openList();
    resize(1200, 700);
}

TvwDeliveryFrm::~TvwDeliveryFrm()
{
    // The handler captures this window, so it is removed before the members it uses are destroyed.
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TvwDeliveryFrm::openList()
{
    // With no filter text the trailing space is trimmed and the title is just "Инвойсы".
    setWindowTitle((QStringLiteral("Инвойсы ") + m_filters.GetText()).trimmed());
    // Has to be read before m_rows is replaced, because CurrentInvoice finds the id through the
    // old rows.
    const qint64 current = CurrentInvoice();
    m_filling = true;
    m_rows = ReadInvoices(m_db, m_filters, &m_rights);
    Invoices->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        // The cells below must follow the order of the headings given in the constructor. A
        // transport id of 0 is shown as an empty cell.
        const TInvoiceRow &x = m_rows[r];
        // Invoices still in work stand out in red.
        SetLogisticsRow(Invoices, r,
                        {QString::number(x.id), QString::number(x.parcel), InvoiceStateText(x.state), LogisticsDayText(x.planArrival),
                         x.supplierCode, x.supplierName, x.currency, x.number, LogisticsDayText(x.invoiceDate),
                         x.routeId ? QString::number(x.routeId) : QString(), x.manager, x.routeUnic, x.routeKind, x.routeAgent,
                         LogisticsDayText(x.routeArrival), x.carrierCode, x.carrierName, x.warehouseName, x.routeArrivalPlace,
                         QString::number(x.weight), QString::number(x.boxes), x.invoiceUnic, LogisticsDayText(x.departure),
                         LogisticsDayText(x.lastIntake), x.sum.toString(2), x.sumValut.toString(2), LogisticsDayText(x.arrival)},
                        x.state == InvoiceInWork ? QColor(Qt::red) : QColor(Qt::black));
    }
    m_filling = false;
    // The invoice is found again by id, not by row: if invoice 57 moves from row 3 to row 0, row 0
    // becomes current. If it no longer passes the filters, the first row is taken, or none in an
    // empty list.
    if (!SelectInvoice(current))
        Invoices->setCurrentCell(m_rows.isEmpty() ? -1 : 0, 0);
    // Needed even when the current row number has not changed. No signal comes then, yet the row
    // may now hold another invoice.
    showDetails();
}

void TvwDeliveryFrm::RefreshList()
{
    tvrx::GuardedCall([this] { openList(); });
}

// Returns 0 when no row is current or the row lies outside m_rows; callers treat 0 as no invoice.
qint64 TvwDeliveryFrm::CurrentInvoice() const
{
    const int row = Invoices->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

// When the id is not in the list, the current row stays as it was and the result is false.
bool TvwDeliveryFrm::SelectInvoice(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id) {
            Invoices->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

QList<TInvoiceRecord> TvwDeliveryFrm::MarkedInvoices() const
{
    QList<int> rows;
    for (const QModelIndex &index : Invoices->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model does not promise list order: clicking row 5 and then adding row 2 may
    // give 5, 2. Sorting makes it 2, 5.
    std::sort(rows.begin(), rows.end());
    QList<TInvoiceRecord> records;
    for (const int r : rows)
        if (r < m_rows.size())
            records << InvoiceRecordOf(m_rows[r]);
    return records;
}

// Without a current invoice nothing is queried and the grids are emptied, so no rows of the
// previous invoice remain.
void TvwDeliveryFrm::showDetails()
{
    const qint64 invoice = CurrentInvoice();
    m_filling = true;
    m_products = invoice > 0 ? ReadInvoiceProducts(m_db, invoice) : QList<TInvoiceProductRow>();
    Products->setRowCount(int(m_products.size()));
    for (int r = 0; r < m_products.size(); ++r) {
        const TInvoiceProductRow &p = m_products[r];
        SetLogisticsRow(Products, r, {p.articul, p.name, p.catalogueNumber, quantityText(p.amount), p.price().toString(2),
                                      p.priceValut().toString(2), quantityText(p.taken), p.takenSum().toString(2),
                                      p.takenValut().toString(2), quantityText(p.missing()), p.missingSum().toString(2),
                                      p.missingValut().toString(2), QString::number(p.netWeight())});
    }
    // Kept only for the length of this call, unlike m_products, which showProductDetails needs
    // later.
    const QList<TInvoiceRouteRow> routes = invoice > 0 ? ReadInvoiceRoutes(m_db, invoice) : QList<TInvoiceRouteRow>();
    Routes->setRowCount(int(routes.size()));
    for (int r = 0; r < routes.size(); ++r) {
        const TInvoiceRouteRow &x = routes[r];
        SetLogisticsRow(Routes, r, {QString::number(x.id), x.unic, x.kind, x.agent, x.departurePlace, x.arrivalPlace,
                                    LogisticsDayText(x.departure), LogisticsDayText(x.arrival), x.costs.toString(2), x.carrierCode,
                                    x.carrierName, RouteDeliveredText(x.delivered)});
    }
    m_filling = false;
    Products->setCurrentCell(m_products.isEmpty() ? -1 : 0, 0);
    // Called directly because the first product of the new invoice usually sits in the same row as
    // the one shown before. With no row change there is no signal, and the requests and orders
    // would still be those of the old product.
    showProductDetails();
}

void TvwDeliveryFrm::showProductDetails()
{
    const int row = Products->currentRow();
    const qint64 invoice = CurrentInvoice();
    // 0 stands for no product, which happens with an empty invoice; both grids below are then
    // cleared without a query.
    const qint64 product = row >= 0 && row < m_products.size() ? m_products[row].product : 0;
    FillLogisticsGrid(Requests, product ? ReadProductRequests(m_db, TProductScope::Invoice, invoice, product) : QList<QStringList>());
    FillLogisticsGrid(Orders, product ? ReadProductOrders(m_db, TProductScope::Invoice, invoice, product) : QList<QStringList>());
}

} // namespace orders
