/*
 * Fills a grid of parcels from the database and, below it, the products of the current parcel and
 * two grids with the request and order lines of the current product. Control runs downwards:
 * openList ends in showProducts, which ends in showProductLines, and a change of current row
 * enters the same chain at its own level. Each grid has a parallel list of rows addressed by the
 * grid's row number, so the two must be refilled and reordered together. m_filling silences the
 * handlers of the upper two grids during a refill. A filter change reloads through RefreshList; a
 * refresh notice does so or just shows the status line.
 */
#include "orders/logistics/WayBillRegisterWindow.h"
#include "orders/logistics/TransportWindows.h"
#include "orders/frame/model/OrderAddIns.h"

#include "orders/frame/FormPlacement.h"
#include "orders/frame/TableGridKit.h"
#include "orders/logistics/model/InvoiceRegister.h"

#include "server/ParamDates.h"
#include "server/orders/OrderSecurity.h"

#include "clientui/ExcelExport.h"
#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/SelectDate.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/ProcedureClient.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

// The order must match the header labels in the constructor and the cells built in openList, since
// both are placed by position. ColCount has to stay last: it sets the number of columns and bounds
// the fill loop.
enum Col { Id, State, Received, Departure, Arrival, CarDoc, Car, PlanArrival, Step, StepDate, ArrivalDate, Condition, Tariff,
           Department, Consignor, Dopnomer, Snomer, ColCount };

// A missing or invalid date gives an empty cell. cellEdited parses the arrival date with this same
// pattern, so the two must change together.
QString registerDay(const QVariant &v)
{
    const QDate d = srv::DateOfValue(v);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Whole quantities lose their decimals: 30000 units show as 3, while 25000 units leave a remainder
// of 5000 and show 2.5 with four decimals.
QString registerQuantity(Fixed4 v)
{
    return v.toString(v.units() % 10000 == 0 ? 0 : 4);
}

// Qt makes a new item editable, so the flag is taken off unless the caller asks to keep it.
QTableWidgetItem *registerCell(const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The first load comes after the grids, filters and connections are set up, because openList reads
// through m_filters and goes on to fill the lower grids as well.
TviewWayBill::TviewWayBill(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights, TMessageServer *messages,
                           std::function<void(qint64)> edit, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights)), m_messages(messages), m_edit(std::move(edit))
{
    setObjectName(QStringLiteral("TviewWayBill"));
    // The window destroys itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Обновить"), this, &TviewWayBill::RefreshList)->setShortcut(Qt::Key_F5);
    // CurrentWayBill gives 0 when no row is current, and m_edit takes 0 as a new parcel. Without
    // the id > 0 test, editing on an empty list would start one.
    bar->addAction(QStringLiteral("Редактировать"), this, [this] {
           if (const qint64 id = CurrentWayBill(); id > 0 && m_edit)
               m_edit(id);
       })->setShortcut(Qt::Key_F4);
    bar->addAction(QStringLiteral("Новая"), this, [this] {
           if (m_edit)
               m_edit(0);
       })->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F4));
    bar->addAction(QStringLiteral("Удалить"), this, &TviewWayBill::DeleteWayBill)
        ->setEnabled(m_rights.HasRight(srv::orderitem::DeleteParcel));
    AddMenuButton(bar, QStringLiteral("Печать"))->addAction(QStringLiteral("Печать реестра"), this, [this] { PrintList(); });
    QMenu *functions = AddMenuButton(bar, QStringLiteral("Функции"));
    functions->addAction(QStringLiteral("Обработка посылки"), this, [this] {
        tvrx::GuardedCall([this] {
            RunWayBillAction(m_db, MRL_ACTION_PROCESS_WAYBILL, QStringLiteral("Не зарегистрировано действие для обработки посылки"),
                             {CurrentWayBill()});
        });
    });
    m_reports = AddStoredReportsMenu(functions, Reports, RunReport);
    layout->addWidget(bar);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_list = new QTableWidget(0, ColCount, split);
    m_list->setHorizontalHeaderLabels({QStringLiteral("№ посылки"), QStringLiteral("Состояние"), QStringLiteral("Оприходовано"),
                                       QStringLiteral("Станция отправления"), QStringLiteral("Станция прибытия"),
                                       QStringLiteral("Номер ж.д накладной"), QStringLiteral("Номер вагона"),
                                       QStringLiteral("Планируемая дата прибытия"), QStringLiteral("Этап"), QStringLiteral("Начало этапа"),
                                       QStringLiteral("Дата прибытия"), QStringLiteral("Условия доставки"), QStringLiteral("Тариф"),
                                       QStringLiteral("Дата отправления"), QStringLiteral("Грузоотправитель"),
                                       QStringLiteral("Доп номер 1"), QStringLiteral("Доп.номер 2")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->verticalHeader()->hide();
    auto *lower = new QSplitter(Qt::Horizontal, split);
    m_products = LogisticsGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Поставщик"),
                                QStringLiteral("№ счета"), QStringLiteral("Кол-во по факт"), QStringLiteral("Кол-во по док"),
                                QStringLiteral("Сумма руб."), QStringLiteral("Сумма вал"), QStringLiteral("Доставлено")},
                               lower);
    m_products->verticalHeader()->hide();
    auto *lines = new QTabWidget(lower);
    // The tabs are taken by reference because the grid made here is stored in the member. The
    // captions come from the same column list that AddLinkRow and linkCellChanged use, so typed
    // cells line up with their columns.
    for (TLinkTab &tab : m_links) {
        QStringList captions;
        for (const TStageColumn &c : WayBillLinkColumns(tab.kind))
            captions << c.caption;
        tab.grid = LogisticsGrid(captions, lines);
        lines->addTab(tab.grid, tab.kind == TWayBillLinks::Requests ? QStringLiteral("По заявкам") : QStringLiteral("По заказам"));
    }
    // Rows are added by hand only with the right to edit the registers.
    if (m_rights.HasRight(srv::orderitem::AdminRegisterEdit))
        for (TLinkTab &tab : m_links)
            makeLinksEditable(tab);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
    m_status = new QLabel(QStringLiteral("В реестре были изменения"), this);
    m_status->hide();
    layout->addWidget(m_status);

    // The signal also fires when just the column changes. Comparing the rows avoids reading the
    // same products again.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showProducts();
    });
    connect(m_products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showProductLines();
    });
    connect(m_list, &QTableWidget::cellChanged, this, &TviewWayBill::cellEdited);
    // A double click on the stage or the arrival date starts editing the cell, so it must not open
    // the parcel editor too.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != ArrivalDate && column != Step)
            if (const qint64 id = CurrentWayBill(); id > 0 && m_edit)
                m_edit(id);
    });
    // A filter the shared set does not supply is skipped, and the list is then read without it.
    for (const QUuid &id : {otbor::WayBillDate, otbor::WayBillState, otbor::Manager})
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    // The handler reloads at stage 1 and ignores other stages. Its number is kept because the
    // destructor needs it to detach.
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, tvrx::TVarList &) {
        if (stage == 1)
            RefreshList();
    });
    // Without a message server the subscription stays null and the window reloads on filter
    // changes and by hand.
    if (m_messages)
        m_subscription = m_messages->AddReceiver(WayBillsChanged, this);
    openList();
    resize(1200, 700);
    SetEllipsisColumn(m_list, ArrivalDate, [this](int row) { ChooseArrivalDate(row); });
    // Done parcels stand out on maroon when selected.
    SetSelectedRowColour(m_list, [this](int row) {
        return row >= 0 && row < m_rows.size() && m_rows[row].state == 0 ? QColor(128, 0, 0) : QColor();
    });
    m_layouts = std::make_unique<TKeptGridLayouts>();
    // Sorting moves the grid's rows, so m_rows must take the same order. Otherwise, after a sort
    // brings the third parcel to the top, CurrentWayBill would still return the id of the former
    // first one, and edits and deletion would hit the wrong parcel.
    m_layouts->Keep(m_list, QStringLiteral("TviewWayBillWBHeaders"), [this](const QList<int> &order) { m_rows = PermutedRows(m_rows, order); });
    m_layouts->Keep(m_products, QStringLiteral("TviewWayBillWBDetails"),
                    [this](const QList<int> &order) { m_productRows = PermutedRows(m_productRows, order); });
    // Capturing tab by reference works because m_links is a fixed array member, so its elements
    // keep their address as long as the window lives.
    for (TLinkTab &tab : m_links)
        AddGridSearchSort(tab.grid, [&tab](const QList<int> &order) { tab.rows = PermutedRows(tab.rows, order); });
    m_splits = std::make_unique<TKeptSplitters>(this);
    m_splits->Keep(QStringLiteral("HSplit"), split, 0);
    m_splits->Keep(QStringLiteral("VSplit"), lower, 1);
    KeepFormPlacement(this);
}

// Both the receiver and the filter handler hold this window, while the message server and the
// shared filters can outlive it. They are detached here so that neither calls a destroyed window.
TviewWayBill::~TviewWayBill()
{
    if (m_messages && m_subscription)
        m_messages->RemoveReceiver(m_subscription);
    m_filters.RemoveChangeHandler(m_filterHandler);
}

// Answers true for any event, without looking at its id or payload.
bool TviewWayBill::Notify(const QUuid &, const QByteArray &)
{
    return true;
}

// Mode 0 leaves the grids and the selection as they are and shows the status line until the next
// load hides it. Other modes reload at once.
void TviewWayBill::Refresh(const QUuid &, int mode)
{
    if (mode == 0)
        m_status->show();
    else
        RefreshList();
}

// m_filling covers the whole refill, as placing items and moving the current cell would otherwise
// call cellEdited and showProducts halfway through.
void TviewWayBill::openList()
{
    m_filling = true;
    m_status->hide();
    // If the read fails, the old rows are dropped as well, so the grid ends up empty instead of
    // showing parcels that may be out of date.
    try {
        m_rows = ReadWayBills(m_db, m_filters, &m_rights);
    } catch (const mrl::Error &e) {
        m_rows.clear();
        tvrx::ShowError(e.message());
    }
    m_list->setRowCount(int(m_rows.size()));
    const QDate today = QDate::currentDate();
    for (int r = 0; r < m_rows.size(); ++r) {
        const TWayBillRow &w = m_rows[r];
        const auto v = [&](const char *c) { return w.values.value(QString::fromLatin1(c)); };
        // One text for each Col value, in the same order. The tariff arrives as Fixed4 units:
        // 1250000 units are 125 and show with two decimals. A column missing from the values gives
        // an empty text, or zero for the tariff.
        const QStringList cells = {QString::number(w.id), WayBillStateText(w.state), w.receivedMark,
                                   v("swb_departure_platform").toString(), v("swb_arrival_platform").toString(),
                                   v("swb_car_doc_id").toString(), v("swb_car_id").toString(), registerDay(v("swb_plan_arrival_date")),
                                   v("swb_stepname").toString(), registerDay(v("swb_stepdate")), registerDay(v("swb_arrival_date")),
                                   v("swb_delivery_condition").toString(), Fixed4::fromUnits(v("swb_transport_tariff").toLongLong()).toString(2),
                                   registerDay(v("swb_department")), v("swb_consignor").toString(), v("swb_dopnomer").toString(),
                                   v("swb_snomer").toString()};
        // Open parcels red once their planned arrival is due, green before.
        const QDate plan = srv::DateOfValue(v("swb_plan_arrival_date"));
        // With a plan for the 10th, an open parcel is green on the 9th and red from the 10th on.
        // Without a valid plan it stays green, and state 0 is black whatever the dates.
        const QColor colour = w.state == 0 ? QColor(Qt::black) : (plan.isValid() && today >= plan ? QColor(Qt::red) : QColor(Qt::darkGreen));
        for (int c = 0; c < ColCount; ++c) {
            QTableWidgetItem *item = registerCell(cells[c], c == Step || c == ArrivalDate);
            item->setForeground(colour);
            m_list->setItem(r, c, item);
        }
    }
    setWindowTitle((QStringLiteral("Посылки ") + m_filters.GetText()).trimmed());
    if (!m_rows.isEmpty())
        m_list->setCurrentCell(0, 0);
    // The flag is cleared before the products are loaded. The explicit call is needed because the
    // row change above was ignored, and it also empties the lower grids when there are no parcels.
    m_filling = false;
    showProducts();
}

// The id is taken before openList replaces the rows and moves to the first one. If that parcel has
// gone, SelectWayBill finds nothing and the first row stays current.
void TviewWayBill::RefreshList()
{
    const qint64 keep = CurrentWayBill();
    openList();
    SelectWayBill(keep);
}

// The result stays empty unless the export returns, so an empty string means that there is no
// workbook.
QString TviewWayBill::PrintList()
{
    QString book;
    tvrx::GuardedCall([&] { book = tvrx::ExportTableWidgetToExcel(m_list, {windowTitle()}); });
    return book;
}

// Returns 0 when there is no current row, which the callers treat as no parcel. The upper bound
// matters while the grid and m_rows differ in length during a refill.
qint64 TviewWayBill::CurrentWayBill() const
{
    const int r = m_list->currentRow();
    return r >= 0 && r < m_rows.size() ? m_rows[r].id : 0;
}

// Moving to another row loads its products through the grid's signal. When the id is not found,
// the selection is left alone.
bool TviewWayBill::SelectWayBill(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows[r].id == id) {
            m_list->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

// The rows are cleared before the read, so a failed read or a missing parcel leaves an empty grid
// and not the products of the previous parcel.
void TviewWayBill::showProducts()
{
    m_filling = true;
    m_productRows.clear();
    tvrx::GuardedCall([this] {
        if (const qint64 id = CurrentWayBill())
            m_productRows = ReadWayBillProducts(m_db, id);
    });
    m_products->setRowCount(int(m_productRows.size()));
    for (int r = 0; r < m_productRows.size(); ++r) {
        const TWayBillProduct &p = m_productRows[r];
        const QStringList cells = {p.articul, p.name, p.supplier, p.invoiceNum, registerQuantity(p.amount), registerQuantity(p.amount2),
                                   p.sum.toString(2), (p.sumVal.toString(2) + QLatin1Char(' ') + p.currency).trimmed(),
                                   registerQuantity(p.received)};
        for (int c = 0; c < cells.size(); ++c)
            m_products->setItem(r, c, registerCell(cells[c]));
    }
    // Row -1 clears the current cell when there are no products, which makes currentProduct return
    // an empty one.
    m_products->setCurrentCell(m_productRows.isEmpty() ? -1 : 0, 0);
    m_filling = false;
    showProductLines();
}

// Returns a copy, so it stays valid when m_productRows is refilled. With no current row the copy
// is a default one, and callers test its product field.
TWayBillProduct TviewWayBill::currentProduct() const
{
    const int row = m_products->currentRow();
    return row >= 0 && row < m_productRows.size() ? m_productRows[row] : TWayBillProduct();
}

void TviewWayBill::showProductLines()
{
    for (TLinkTab &tab : m_links)
        showLinks(tab);
}

// Reading the lines again also drops a row that is still being typed, because adding is reset and
// the grid refilled.
void TviewWayBill::showLinks(TLinkTab &tab)
{
    const TWayBillProduct p = currentProduct();
    tab.rows.clear();
    tab.adding = false;
    if (p.product)
        tvrx::GuardedCall([&] { tab.rows = ReadWayBillLinks(m_db, tab.kind, CurrentWayBill(), p); });
    QList<QStringList> cells;
    for (const TStageRow &r : tab.rows)
        cells << r.cells;
    // Signals are blocked so that filling the cells does not reach linkCellChanged.
    const QSignalBlocker quiet(tab.grid);
    FillLogisticsGrid(tab.grid, cells);
}

void TviewWayBill::makeLinksEditable(TLinkTab &tab)
{
    MakeGridRowsEditable(tab.grid, [this, &tab] { AddLinkRow(tab.kind); });
    connect(tab.grid, &QTableWidget::cellChanged, this, [this, &tab](int row, int) { linkCellChanged(tab, row); });
}

void TviewWayBill::AddLinkRow(TWayBillLinks kind)
{
    // The kind's number is the index here, so m_links must keep its entries in the order of the
    // enum.
    TLinkTab &tab = m_links[int(kind)];
    // One unfinished row at a time: linkCellChanged recognises it merely as the last row of the
    // grid.
    if (!m_rights.HasRight(srv::orderitem::AdminRegisterEdit) || tab.adding || !currentProduct().product)
        return;
    const QList<TStageColumn> &columns = WayBillLinkColumns(kind);
    AddTypedRow(tab.grid, EnteredStageColumn(columns));
    // Set after the row is added, so changes made while inserting it are not taken for typing.
    tab.adding = true;
}

// The new row is written once every column it needs is typed; until then,
// and when refused, it stays as typed.
void TviewWayBill::linkCellChanged(TLinkTab &tab, int row)
{
    if (!tab.adding || row != tab.grid->rowCount() - 1)
        return;
    const QList<TStageColumn> &columns = WayBillLinkColumns(tab.kind);
    const std::optional<QStringList> texts = TypedRowTexts(tab.grid, row, int(columns.size()), EnteredStageColumn(columns));
    if (!texts)
        return;
    const TWayBillProduct p = currentProduct();
    // Success reads the lines again, which ends the adding state. On a refusal adding stays true,
    // so the next change to a cell of the row tries the write again.
    if (tvrx::GuardedCall([&] { EditOfferStage(m_db, WayBillLinkInsert(tab.kind, CurrentWayBill(), p, *texts)); }))
        showLinks(tab);
}

// The dialog starts from the date in m_rows, not from the cell's text. Setting the text then fires
// cellChanged, and cellEdited does the writing.
void TviewWayBill::ChooseArrivalDate(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QDate day = srv::DateOfValue(m_rows[row].values.value(QStringLiteral("swb_arrival_date")));
    if (!tvrx::SelectDate(day, this))
        return;
    // The cell's change stores it with the stage.
    m_list->item(row, ArrivalDate)->setText(registerDay(day));
}

// The stage and the arrival date are written together, whichever of them changed, so both are read
// from the grid.
void TviewWayBill::cellEdited(int row, int column)
{
    if (m_filling || row >= m_rows.size() || (column != Step && column != ArrivalDate))
        return;
    const QString step = m_list->item(row, Step)->text();
    const QString dateText = m_list->item(row, ArrivalDate)->text().trimmed();
    const QDate arrival = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
    // An empty text is allowed and clears the date. A text that is no real day, such as the 31st
    // of February, is refused and the reload brings the stored values back.
    if (!dateText.isEmpty() && !arrival.isValid()) {
        tvrx::ShowError(QStringLiteral("Неверное значение даты"));
        RefreshList();
        return;
    }
    try {
        WriteWayBillArrival(m_db, m_rows[row].id, step, arrival);
        // The row's values are updated by hand because the list is not read again after a
        // successful write. ChooseArrivalDate would otherwise open on the old date.
        m_rows[row].values.insert(QStringLiteral("swb_stepname"), step);
        m_rows[row].values.insert(QStringLiteral("swb_arrival_date"), arrival.isValid() ? QVariant(arrival) : QVariant());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        RefreshList();
    }
}

// A failed deletion leaves the list untouched. After a successful one the reload no longer finds
// the id and goes to the first parcel.
void TviewWayBill::DeleteWayBill()
{
    const qint64 id = CurrentWayBill();
    if (id <= 0)
        return;
    // The toolbar button is disabled without this right, but the method is public and can be
    // called directly.
    if (!m_rights.HasRight(srv::orderitem::DeleteParcel)) {
        tvrx::ShowError(QStringLiteral("У Вас нет доступа к выбранной операции"));
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Удалить посылку?"), tvrx::TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        mrl::db::callProcedure(m_db, "scm_delete_waybill", {{"swb_id", id}});
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    RefreshList();
}

} // namespace orders
