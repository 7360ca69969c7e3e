/*
 * Builds a window that lists confirmed orders and, below the list, details that narrow step by
 * step: the current order gives its lines and execution rows, the current line gives its requests
 * and parcels, and the current parcel gives its own requests. A row change at one level reruns the
 * reading of the levels under it, while filter changes and server messages start again from the
 * top. Rows are tied to database keys through lists kept parallel to the grids, so filling and
 * sorting must change both together. The flag m_filling silences the grid signals while code,
 * rather than the user, changes cells.
 */
#include "orders/accepted/AcceptedOrdersWindow.h"

#include "orders/accepted/model/AcceptedOrders.h"
#include "server/orders/OrderSecurity.h"

#include "orders/accepted/GridCells.h"

#include "orders/frame/FormPlacement.h"
#include "orders/frame/TableColList.h"
#include "orders/frame/model/OrderAddIns.h"
#include "orders/frame/TableGridKit.h"

#include "client/IniStorage.h"
#include "clientui/ExcelExport.h"
#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace registerview {
namespace {

// The values are column indexes of the order grid, so their order must match kOrderFields, the
// captions given to m_orders and the cells built in openList. Description is 12 and PlanSurcharge
// 15; inserting a column in only one of these places would make noteEdited read the wrong cells.
enum OrderCol {
    Id, State, Date, Supplier, Amount, Shipped, Sum, Manager, Created, Updated, CodValut, SumValut, Description, Dopnomer,
    Snomer, PlanSurcharge, ConfirmedSum, ConfirmedValut, Coverage, OrderColCount
};

// The field names of the grids' columns, for their layouts in columns.ini.
const QStringList kOrderFields{"suo_id", "suo_state", "suo_date", "name_user", "soa_amount", "sdi_amount", "suo_sum", "us_name",
                               "suo_createdate", "suo_updatedate", "suo_cod_valut", "suo_sum_valut", "suo_description",
                               "suo_dopnomer", "suo_snomer", "suo_plan_surcharge", "soa_sum", "soa_sum_valut", "State"};
// One name per column of m_lines, in the order of its captions and of the cells filled in
// showLines. The three lists of 16 entries have to be changed together.
const QStringList kLineFields{"pr_articul", "pr_name", "soa_amount", "soa_deliverydate", "sdi_amount", "soa_sum", "soa_sum_valut",
                              "shipped_sum", "shipped_valut", "not_shipped", "not_shipped_sum", "not_shipped_valut", "sop_ball",
                              "points", "sop_mark", "soa_pf_id"};
// Prefix of the layout keys: the grids are kept as TvwAccOrdersSuoHeaders and
// TvwAccOrdersSuoDetails, the splitters under the bare name. A changed prefix would no longer
// match layouts kept under the old one.
const QString kLayoutName = QStringLiteral("TvwAccOrders");

// An invalid or null date gives an empty string, so a missing date shows as a blank cell.
QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// The caption count sets the column count, and the grid starts without rows. Selecting whole rows
// matters because the window looks up its keys by row, not by cell.
QTableWidget *grid(const QStringList &captions, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The row must already exist, so callers set the row count first. setItem hands the item to the
// table, which deletes the one it replaces, and it also raises cellChanged, which is why m_orders
// is filled under m_filling. Without a valid colour the item keeps the foreground it came with.
void fillRow(QTableWidget *g, int row, const QStringList &cells, const QColor &colour = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        QTableWidgetItem *item = GridCell(cells[c]);
        if (colour.isValid())
            item->setForeground(colour);
        g->setItem(row, c, item);
    }
}

// Request, its party's brief code and name, the quantity.
void fillRequests(QTableWidget *g, const QList<TLineRequest> &requests)
{
    g->setRowCount(int(requests.size()));
    for (int r = 0; r < requests.size(); ++r)
        fillRow(g, r, {QString::number(requests[r].offer), requests[r].code, requests[r].customer, QuantityText(requests[r].amount)});
}

} // namespace
} // namespace registerview
using namespace registerview;

// The edit callback may be empty, in which case F4 and a double click do nothing. The grids and
// the status label must exist before filtersChanged runs at the end, because that call already
// fills them and hides the label.
TvwAccOrders::TvwAccOrders(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, TMessageServer *messages,
                           std::function<void(qint64)> edit, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights)), m_messages(messages), m_edit(std::move(edit))
{
    setObjectName(QStringLiteral("vwAccOrders"));
    // Qt deletes the window once it is closed, so a plain pointer to it must not be used after
    // that; the destructor then gives up its subscriptions.
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Подтвержденные заказы");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    QAction *refresh = bar->addAction(QStringLiteral("Обновить"), this, &TvwAccOrders::RefreshList);
    refresh->setShortcut(Qt::Key_F5);
    QAction *editing = bar->addAction(QStringLiteral("Редактировать"), this, [this] {
        if (const qint64 id = CurrentOrder(); id > 0 && m_edit)
            m_edit(id);
    });
    editing->setShortcut(Qt::Key_F4);
    QAction *remove = bar->addAction(QStringLiteral("Удалить"), this, &TvwAccOrders::RemoveConfirmation);
    // The right is read once here to set the button, and RemoveConfirmation tests it again when
    // called.
    remove->setEnabled(m_rights.HasRight(srv::orderitem::DeleteConfirmed));
    bar->addAction(QStringLiteral("Обработка заказа"), this, [this] {
        tvrx::GuardedCall([this] {
            // The action receives the current order and the ids of all listed orders in their
            // present row order, not just the selected ones. Both are read at the click, so
            // sorting or refreshing beforehand is taken into account.
            RunDocumentSetAction(m_db, MRL_ACTION_PROCESS_CONFIRMED_ORDER,
                                 QStringLiteral("Не зарегистрировано действие для обработки заказа"),
                                 {{QStringLiteral("Order"), CurrentOrder(), QStringLiteral("suo_id"), m_ids}}, true);
        });
    });
    auto *search = new QToolButton(this);
    search->setText(QStringLiteral("Поиск"));
    search->setPopupMode(QToolButton::InstantPopup);
    auto *searchMenu = new QMenu(search);
    searchMenu->addAction(QStringLiteral("по номеру заказа"), this, [this] { SearchGridColumn(m_orders, Id); });
    search->setMenu(searchMenu);
    bar->addWidget(search);
    auto *print = new QToolButton(this);
    print->setText(QStringLiteral("Печать"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(print);
    printMenu->addAction(QStringLiteral("Печать реестра"), this, [this] { PrintList(); });
    m_reports = printMenu->addMenu(QStringLiteral("Отчеты FR"));
    // The menu is rebuilt each time it opens, so Reports may be set or changed after construction.
    // An unset Reports gives an empty list, and RunReport is tested only when an entry is chosen.
    connect(m_reports, &QMenu::aboutToShow, this, [this] {
        tvrx::BuildReportMenu(m_reports, Reports ? Reports() : QList<tvrx::TReportMenuEntry>(), false, [this](int id) {
            if (RunReport)
                RunReport(id);
        });
    });
    print->setMenu(printMenu);
    bar->addWidget(print);
    // The parcel commands work once the program connects them.
    const std::pair<const char *, TWayBillAdd> parcels[] = {{"Создать посылку на основе заказа", TWayBillAdd::NewParcel},
                                                            {"Добавить заказ в посылку", TWayBillAdd::NewInvoice},
                                                            {"Добавить заказ в инвойс", TWayBillAdd::CurrentInvoice}};
    for (const auto &[caption, how] : parcels) {
        // The init-capture copies the enum value into the lambda: a C++17 structured binding
        // cannot portably be captured by its bare name, and each action needs its own value after
        // the loop ends.
        QAction *a = bar->addAction(QString::fromUtf8(caption), this, [this, how = how] {
            if (m_addToWayBill && CurrentOrder() > 0)
                m_addToWayBill(CurrentOrder(), how);
        });
        a->setEnabled(false);
        m_wayBillActions << a;
    }
    bar->addAction(QStringLiteral("Загрузка выделенных заказов в счет"), this, [this] {
        if (CreateProforma && !SelectedOrders().isEmpty())
            CreateProforma(SelectedOrders());
    });
    layout->addWidget(bar);

    auto *split = m_split = new QSplitter(Qt::Vertical, this);
    m_orders = grid({QStringLiteral("№ П.заказа"), QStringLiteral("Состояние"), QStringLiteral("Дата заказа"),
                     QStringLiteral("Поставщик"), QStringLiteral("Кол-во"), QStringLiteral("Кол-во отгружено"),
                     QStringLiteral("Сумма"), QStringLiteral("Менеджер"), QStringLiteral("Дата создания"),
                     QStringLiteral("Дата коррекции"), QStringLiteral("Валюта"), QStringLiteral("Вал сумма"),
                     QStringLiteral("Описание"), QStringLiteral("Доп.номер"), QStringLiteral("Доп. номер"),
                     QStringLiteral("План.расходы"), QStringLiteral("Подтв сумма"), QStringLiteral("Подтв сумма вал"),
                     QStringLiteral("С")},
                    split);
    m_orders->setObjectName(QStringLiteral("SuoHeaders"));
    // Several rows can be marked for the proforma command, which takes SelectedOrders; most other
    // commands work on CurrentOrder alone.
    m_orders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *lower = m_lower = new QSplitter(Qt::Horizontal, split);
    m_lines = grid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Кол-во"),
                    QStringLiteral("План. дата отгр."), QStringLiteral("Отгружено"), QStringLiteral("Сумма"),
                    QStringLiteral("Вал сумма"), QStringLiteral("Отгр сумма руб"), QStringLiteral("Отгр сумма вал"),
                    QStringLiteral("Неотгр кол-во"), QStringLiteral("Неотгр сумма руб"), QStringLiteral("Неотгр сумма вал"),
                    QStringLiteral("Балл"), QStringLiteral("Баллы"), QStringLiteral("Особые отметки"), QStringLiteral("№ счета")},
                   lower);
    m_lines->setObjectName(QStringLiteral("SuoDetails"));
    auto *tabs = new QTabWidget(lower);
    auto *content = new QTabWidget(tabs);
    m_requests = grid({QStringLiteral("Предложение"), QStringLiteral("Кр.имя"), QStringLiteral("Кому"), QStringLiteral("Количество")},
                      content);
    content->addTab(m_requests, QStringLiteral("Неотправленные по заявкам"));
    auto *shipped = new QSplitter(Qt::Vertical, content);
    m_parcels = grid({QStringLiteral("Посылка"), QStringLiteral("Грузоотправитель"), QStringLiteral("Кол-во")}, shipped);
    m_parcelRequests =
        grid({QStringLiteral("Заявка"), QStringLiteral("Кр.имя"), QStringLiteral("Кому"), QStringLiteral("Кол-во")}, shipped);
    content->addTab(shipped, QStringLiteral("Посылки"));
    tabs->addTab(content, QStringLiteral("Содержание"));
    m_execution = grid({QStringLiteral("Артикул"), QStringLiteral("Количество"), QStringLiteral("План. дата отгрузки"),
                        QStringLiteral("№ счета поставщика"), QStringLiteral("№ инвойса"), QStringLiteral("№ посылки"),
                        QStringLiteral("Дата счета"), QStringLiteral("Пл дата прибытия")},
                       tabs);
    tabs->addTab(m_execution, QStringLiteral("Выполнение"));
    layout->addWidget(split, 1);
    m_status = new QLabel(QStringLiteral("В реестре были изменения"), this);
    m_status->hide();
    layout->addWidget(m_status);

    // Moving between cells of one row leaves the details alone, which saves queries. For example,
    // going from row 3, column 0 to row 3, column 5 reads nothing, while going to row 4 calls
    // showLines.
    connect(m_orders, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showLines();
    });
    // This signal comes for cells set by code as well as by the user, so noteEdited has to tell
    // them apart through m_filling.
    connect(m_orders, &QTableWidget::cellChanged, this, &TvwAccOrders::noteEdited);
    connect(m_orders, &QTableWidget::cellDoubleClicked, this, [this] {
        if (const qint64 id = CurrentOrder(); id > 0 && m_edit)
            m_edit(id);
    });
    connect(m_lines, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showLineDetails();
    });
    connect(m_parcels, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showParcelRequests();
    });

    // The variables come from the shared filter set, and an id for which Shared returns nothing is
    // skipped, so the window can open with fewer than four filters.
    for (const QUuid &id : {otbor::OrderDate, otbor::SupplierID, otbor::AcceptedState, otbor::Manager})
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    // Only stage 1 rereads the list; the handler ignores other stages. It captures this, so it
    // must be removed before the window is gone.
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            filtersChanged();
    });
    // Without a message server the window still works, but then it rereads only on filter changes,
    // on F5 and after a removal.
    if (m_messages)
        m_subscription = m_messages->AddReceiver(AcceptedOrdersChanged, this);
    filtersChanged();
    resize(1200, 700);
    restoreLayout();
}

// The message server and the filter variables are shared with other code and can outlive the
// window. Removing the receiver and the handler keeps them from calling into a destroyed object.
TvwAccOrders::~TvwAccOrders()
{
    if (m_messages && m_subscription)
        m_messages->RemoveReceiver(m_subscription);
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TvwAccOrders::restoreLayout()
{
    // The list and the lines keep their columns and have "Настроить колонки";
    // every grid searches and sorts by its current column, the rows the
    // window reads by keeping their keys' order.
    m_layouts = std::make_unique<TKeptGridLayouts>();
    // The kept names run against the Qt orientations: HSplit is the Qt::Vertical splitter that
    // stacks the list over the details, and VSplit the Qt::Horizontal one that sets the lines
    // beside the tabs.
    m_splits = std::make_unique<TKeptSplitters>(this, kLayoutName);
    m_splits->Keep(QStringLiteral("HSplit"), m_split, 0);
    m_splits->Keep(QStringLiteral("VSplit"), m_lower, 1);
    // After a sort the ids are permuted with the rows. If they were not, CurrentOrder would return
    // the id of another row, and editing or removing would hit the wrong order.
    m_layouts->Keep(
        m_orders, kLayoutName + QStringLiteral("SuoHeaders"), [this](const QList<int> &order) { m_ids = PermutedRows(m_ids, order); },
        kOrderFields);
    m_layouts->Keep(
        m_lines, kLayoutName + QStringLiteral("SuoDetails"),
        [this](const QList<int> &order) { m_lineKeys = PermutedRows(m_lineKeys, order); }, kLineFields);
    AddGridSearchSort(m_parcels, [this](const QList<int> &order) { m_parcelKeys = PermutedRows(m_parcelKeys, order); });
    // These grids have no parallel key list and nothing is looked up by their rows, so the reorder
    // callback has nothing to do.
    for (QTableWidget *g : {m_requests, m_parcelRequests, m_execution})
        AddGridSearchSort(g, [](const QList<int> &) {});
}

// The window title is passed along with the grid, so the export carries the filter text that
// filtersChanged put into the title.
QString TvwAccOrders::PrintList()
{
    return tvrx::ExportTableWidgetToExcel(m_orders, {windowTitle()});
}

// Answers true for any message without reading either argument; the reaction itself is in Refresh.
bool TvwAccOrders::Notify(const QUuid &, const QByteArray &)
{
    return true;
}

// Mode 0 only shows the notice about changes, so the user's place in the list is not disturbed.
// Other modes reread at once, and openList hides the notice again.
void TvwAccOrders::Refresh(const QUuid &, int mode)
{
    if (mode == 0)
        m_status->show();
    else
        RefreshList();
}

// The title is the base caption, a space and the filter text. With an empty filter text, trimmed
// drops the space left at the end.
void TvwAccOrders::filtersChanged()
{
    openList();
    setWindowTitle((m_baseCaption + QLatin1Char(' ') + m_filters.GetText()).trimmed());
}

// Returns 0 when there is no current row or the row has no id yet, and callers treat values of 0
// or below as no order. The upper bound matters while openList is filling, when the grid can have
// more rows than m_ids.
qint64 TvwAccOrders::CurrentOrder() const
{
    const int row = m_orders->currentRow();
    return row >= 0 && row < m_ids.size() ? m_ids[row] : 0;
}

QList<qint64> TvwAccOrders::SelectedOrders() const
{
    QList<qint64> orders;
    for (const QModelIndex &index : m_orders->selectionModel()->selectedRows())
        if (index.row() < m_ids.size())
            orders << m_ids[index.row()];
    // With nothing selected the current order stands in, so a command also works on a row that is
    // merely current. The result is sorted by id: choosing 12 and then 7 gives 7, 12.
    if (orders.isEmpty() && CurrentOrder() > 0)
        orders << CurrentOrder();
    std::sort(orders.begin(), orders.end());
    return orders;
}

// An id that is not listed returns false and leaves the current row as it was. Otherwise a change
// of row also loads that order's details through the signal.
bool TvwAccOrders::SelectOrder(qint64 id)
{
    const int row = int(m_ids.indexOf(id));
    if (row < 0)
        return false;
    m_orders->setCurrentCell(row, Id);
    return true;
}

// A failed read is reported and leaves the list empty, so the grid is cleared instead of showing
// rows of the previous filter.
void TvwAccOrders::openList()
{
    QList<TAcceptedOrder> list;
    try {
        list = ReadAcceptedOrders(m_db, m_filters, &m_rights);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    // From here to the reset below, setRowCount, setItem and setFlags raise signals that would
    // otherwise start detail queries or write notes back to the database.
    m_filling = true;
    m_ids.clear();
    m_orders->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const TAcceptedOrder &o = list[r];
        m_ids << o.id;
        const QStringList cells{QString::number(o.id), TDocStateOtbor::StateText(o.state), dayText(o.date), o.supplier,
                                QuantityText(o.confirmed), QuantityText(o.shipped), o.sum.toString(2), o.manager,
                                o.created.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                o.updated.toString(QStringLiteral("dd.MM.yyyy hh:mm")), o.codValut, o.sumValut.toString(2),
                                o.description, o.dopnomer, o.snomer, o.planSurcharge.toString(2), o.confirmedSum.toString(2),
                                o.confirmedValut.toString(2), o.coverage};
        // Green while less is shipped than confirmed.
        fillRow(m_orders, r, cells, o.shipped < o.confirmed ? QColor(Qt::darkGreen) : QColor(Qt::black));
        // The same two columns that noteEdited accepts. Another editable column needs a change in
        // both places, or its edits are never written.
        for (int c : {Description, PlanSurcharge})
            m_orders->item(r, c)->setFlags(m_orders->item(r, c)->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
    m_status->hide();
    if (!m_ids.isEmpty())
        m_orders->setCurrentCell(0, Id);
    // Called directly because the signal is not enough: an empty list sets no current cell, and if
    // row 0 was already current no row change is reported although its order may be a different
    // one.
    showLines();
}

// The id is taken first because openList clears m_ids and moves to the first row. Afterwards the
// same order is found by id, wherever it now stands; if it is no longer listed, the first row
// stays current.
void TvwAccOrders::RefreshList()
{
    const qint64 id = CurrentOrder();
    setEnabled(false);
    openList();
    setEnabled(true);
    SelectOrder(id);
}

void TvwAccOrders::noteEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_ids.size() || (column != Description && column != PlanSurcharge))
        return;
    // Both notes are read and written together whichever cell was edited, so an invalid surcharge
    // also holds back a changed description.
    const QString description = m_orders->item(row, Description)->text().trimmed();
    // A decimal comma is accepted: "12,5" becomes "12.5" before parsing. Text that does not parse
    // gives an empty optional, and the method ends before the write.
    const std::optional<Fixed4> plan =
        Fixed4::parse(m_orders->item(row, PlanSurcharge)->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    if (!plan) {
        tvrx::ShowError(QStringLiteral("Неверное значение «%1»").arg(m_orders->item(row, PlanSurcharge)->text()));
        return;
    }
    try {
        WriteAcceptedOrderNotes(m_db, m_ids[row], description, *plan);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
}

// Reads the lines and the execution rows of the current order, or empties both grids when there is
// none. The flag stays set through setCurrentCell, so the details are loaded once, by the call at
// the end.
void TvwAccOrders::showLines()
{
    m_filling = true;
    const qint64 id = CurrentOrder();
    const QList<TAcceptedLine> lines = id > 0 ? ReadAcceptedLines(m_db, id) : QList<TAcceptedLine>();
    m_lineKeys.clear();
    m_lines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const TAcceptedLine &l = lines[r];
        // A line is identified by product and date together, so two lines of one product with
        // different delivery dates keep separate requests and parcels.
        m_lineKeys << std::pair{l.productId, l.date};
        // The colour rule of the order list, applied per line: 3 shipped of 5 is green, 5 of 5 is
        // black.
        fillRow(m_lines, r,
                {l.articul, l.name, QuantityText(l.amount), dayText(l.date), QuantityText(l.shipped), l.sum.toString(2),
                 l.sumValut.toString(2), l.shippedSum.toString(2), l.shippedValut.toString(2), QuantityText(l.notShipped),
                 l.notShippedSum.toString(2), l.notShippedValut.toString(2), QString::number(l.ball), QString::number(l.points),
                 l.mark, l.pfId},
                l.shipped < l.amount ? QColor(Qt::darkGreen) : QColor(Qt::black));
    }
    // Execution rows belong to the whole order, so they are read here and not again when the
    // current line changes.
    const QList<TExecutionRow> rows = id > 0 ? ReadAcceptedExecution(m_db, id) : QList<TExecutionRow>();
    m_execution->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const TExecutionRow &e = rows[r];
        fillRow(m_execution, r,
                {e.articul, QuantityText(e.quantity), dayText(e.date), e.invoiceNumber, e.invoiceId.toString(),
                 e.parcelId.toString(), dayText(e.invoiceDate), dayText(e.planArrival)});
    }
    if (!lines.isEmpty())
        m_lines->setCurrentCell(0, 0);
    m_filling = false;
    showLineDetails();
}

// With no current line both reads are skipped and the grids are emptied, so nothing of the
// previous line stays visible.
void TvwAccOrders::showLineDetails()
{
    const int row = m_lines->currentRow();
    const QList<TLineRequest> requests = row >= 0 && row < m_lineKeys.size()
                                             ? ReadLineRequests(m_db, CurrentOrder(), m_lineKeys[row].first, m_lineKeys[row].second)
                                             : QList<TLineRequest>();
    fillRequests(m_requests, requests);
    // The complete parcel records are kept, not just their numbers, because showParcelRequests
    // passes the whole record to its query.
    m_parcelKeys = row >= 0 && row < m_lineKeys.size()
                       ? ReadLineParcels(m_db, CurrentOrder(), m_lineKeys[row].first, m_lineKeys[row].second)
                       : QList<TLineParcel>();
    // The earlier value is saved and put back, rather than set to false, so a caller that is
    // itself filling stays protected.
    const bool filling = m_filling;
    m_filling = true;
    m_parcels->setRowCount(int(m_parcelKeys.size()));
    for (int r = 0; r < m_parcelKeys.size(); ++r)
        fillRow(m_parcels, r, {QString::number(m_parcelKeys[r].parcel), m_parcelKeys[r].consignor, QuantityText(m_parcelKeys[r].amount)});
    if (!m_parcelKeys.isEmpty())
        m_parcels->setCurrentCell(0, 0);
    m_filling = filling;
    showParcelRequests();
}

// Needs a current line and a current parcel, each within its key list. If either is missing, for
// instance when a line has no parcels, the request grid is emptied.
void TvwAccOrders::showParcelRequests()
{
    const int line = m_lines->currentRow(), row = m_parcels->currentRow();
    const QList<TLineRequest> requests =
        line >= 0 && line < m_lineKeys.size() && row >= 0 && row < m_parcelKeys.size()
            ? ReadParcelRequests(m_db, CurrentOrder(), m_lineKeys[line].first, m_lineKeys[line].second, m_parcelKeys[row])
            : QList<TLineRequest>();
    fillRequests(m_parcelRequests, requests);
}

void TvwAccOrders::RemoveConfirmation()
{
    const qint64 id = CurrentOrder();
    if (id <= 0)
        return;
    // Tested before the question is asked, since disabling the toolbar button does not cover other
    // callers of this method.
    if (!m_rights.HasRight(srv::orderitem::DeleteConfirmed)) {
        tvrx::ShowError(QStringLiteral("У Вас нет доступа к выбранной операции"));
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Удалить подтверждение заказа?"), tvrx::TMsgKind::Confirmation,
                         QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        mrl::db::callProcedure(m_db, "SCM_ACCEPT_REMOVE", {{"suo_id", id}});
    } catch (const mrl::db::SqlError &e) {
        // A foreign key violation is told to the user as existing receipts that rule out the
        // removal; other SQL errors show their own text. Each failure returns before RefreshList,
        // so the list is reread only after a successful removal.
        if (e.kind() == mrl::db::SqlError::Kind::ForeignKey)
            tvrx::MessageDlg(QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заказа невозможно"),
                             tvrx::TMsgKind::Error, QMessageBox::Cancel);
        else
            tvrx::ShowError(e.message());
        return;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    RefreshList();
}

// Passing an empty function disables the parcel actions again. The actions read m_addToWayBill at
// each click, so a replaced callback takes effect at once.
void TvwAccOrders::SetWayBillCommand(std::function<void(qint64, TWayBillAdd)> add)
{
    m_addToWayBill = std::move(add);
    for (QAction *a : m_wayBillActions)
        a->setEnabled(bool(m_addToWayBill));
}

} // namespace orders
