/*
 * Provides the shared grid and menu helpers of the logistics windows, then an editor for one
 * transport and a list of transports with their details. The editor copies its data model into the
 * widgets in showRoute and, on saving, copies the header fields back in takeFields; weight and
 * warehouse changes go to the model at once. The list reads routes through shared filters, and a
 * change of row cascades from route to products and invoices, then from product to requests and
 * orders. In both windows m_filling silences the widget signals while code, not the user, changes
 * the contents.
 */
#include "orders/logistics/TransportWindows.h"

#include "orders/frame/TableColList.h"
#include "orders/frame/TableGridKit.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "clientui/SelectDate.h"
#include "platform/base/Errors.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

// Creates an empty read-only grid that selects whole rows; the number of captions fixes the number
// of columns.
QTableWidget *LogisticsGrid(const QStringList &captions, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(captions.size()), parent);
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Replaces the items of an existing row, so the caller sets the row count first. An invalid colour
// leaves the default text colour in place.
void SetLogisticsRow(QTableWidget *grid, int row, const QStringList &cells, const QColor &colour)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        // Keeps the item read-only by itself, whatever edit triggers the grid has.
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (colour.isValid())
            item->setForeground(colour);
        grid->setItem(row, c, item);
    }
}

QMenu *AddMenuButton(QToolBar *bar, const QString &caption)
{
    auto *button = new QToolButton(bar);
    button->setText(caption);
    // A click anywhere on the button opens the menu, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    bar->addWidget(button);
    return menu;
}

// Holds references to both functions, not copies, so callbacks assigned after this call are still
// picked up. The function objects passed in must therefore outlive the menu.
QMenu *AddStoredReportsMenu(QMenu *parent, const std::function<QList<tvrx::TReportMenuEntry>()> &reports,
                            const std::function<void(int)> &run)
{
    QMenu *menu = parent->addMenu(QStringLiteral("Отчеты FR"));
    // The entries are built each time the menu is about to open, so the report list is as fresh as
    // the callback makes it. With no callback set the menu is built from an empty list.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, &reports, &run] {
        tvrx::BuildReportMenu(menu, reports ? reports() : QList<tvrx::TReportMenuEntry>(), false, [&run](int id) {
            if (run)
                run(id);
        });
    });
    return menu;
}

// Setting the row count first both makes room for new rows and drops surplus ones from an earlier,
// longer list.
void FillLogisticsGrid(QTableWidget *grid, const QList<QStringList> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        SetLogisticsRow(grid, r, rows[r]);
}

QString LogisticsDayText(const QDate &day)
{
    return day.isValid() ? day.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

namespace {

// A column without a header item is named by its number, so the list has one entry per column and
// positions stay aligned.
QStringList captionsOf(QTableWidget *grid)
{
    QStringList captions;
    for (int c = 0; c < grid->columnCount(); ++c)
        captions << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString::number(c));
    return captions;
}

} // namespace

// The section names the stored layout, so StoreGridLayout has to be called with the same string
// for the same grid.
void RestoreGridLayout(QTableWidget *grid, const QString &section)
{
    TTableColList layout(*grid, captionsOf(grid));
    tvrx::GuardedCall([&] { tvrx::RestoreColumnsLayout(layout, section); });
}

void StoreGridLayout(QTableWidget *grid, const QString &section)
{
    TTableColList layout(*grid, captionsOf(grid));
    tvrx::GuardedCall([&] { tvrx::StoreColumnsLayout(layout, section); });
}

namespace {

// Formats with three decimals, then strips trailing zeros and a point left bare: 12.5 goes through
// "12.500" to "12.5", and 100 through "100.000" to "100". The zeros before the point survive
// because the pattern has to reach the end of the text.
QString weightText(double w)
{
    return QString::number(w, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QComboBox *pickList(const QStringList &values, bool editable, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(values);
    box->setEditable(editable);
    return box;
}

QDateEdit *dateEdit(QWidget *parent)
{
    auto *e = new QDateEdit(parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return e;
}

} // namespace

// --- TedTransport -------------------------------------------------------------------

TedTransport::TedTransport(mrl::db::Database db, QWidget *parent) : QWidget(parent), m_db(db), m_dm(db)
{
    setObjectName(QStringLiteral("edTransport"));
    // The window destroys itself once a close is accepted, so a pointer kept elsewhere is invalid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Сохранить"), this, [this] { SaveRoute(); });
    bar->addAction(QStringLiteral("Удалить инвойс"), this, &TedTransport::DeleteInvoice);
    layout->addWidget(bar);

    auto *header = new QFormLayout;
    Unic = new QLineEdit(this);
    Unic->setMaxLength(20);
    Kind = pickList(ReadTransportKinds(db), true, this);
    Carrier = new QComboBox(this);
    m_carriers = ReadCarriers(db);
    // The blank first item stands for no carrier and shifts the rest by one: m_carriers[2] is item
    // 3. Both showRoute and takeFields depend on this shift.
    Carrier->addItem(QString());
    for (const TCarrier &c : m_carriers)
        Carrier->addItem(c.name, c.code);
    Agent = pickList(ReadTransportAgents(db), true, this);
    Currency = pickList(ReadRouteCurrencies(db), false, this);
    Costs = new QLineEdit(this);
    Costs->setToolTip(QStringLiteral("Сумма дополнительных расходов"));
    header->addRow(QStringLiteral("Номер"), Unic);
    header->addRow(QStringLiteral("Вид транспорта"), Kind);
    header->addRow(QStringLiteral("Перевозчик"), Carrier);
    header->addRow(QStringLiteral("Агент"), Agent);
    header->addRow(QStringLiteral("Валюта"), Currency);
    header->addRow(QStringLiteral("Расходы"), Costs);
    layout->addLayout(header);

    const QStringList stations = ReadStationNames(db);
    auto *groups = new QHBoxLayout;
    auto *sent = new QGroupBox(QStringLiteral("Отправление"), this);
    auto *sentForm = new QFormLayout(sent);
    Departure = dateEdit(sent);
    From = pickList(stations, true, sent);
    sentForm->addRow(QStringLiteral("Дата"), Departure);
    sentForm->addRow(QStringLiteral("Место"), From);
    auto *arrival = new QGroupBox(QStringLiteral("Прибытие"), this);
    auto *arrivalForm = new QFormLayout(arrival);
    To = pickList(stations, true, arrival);
    PlanArrival = dateEdit(arrival);
    arrivalForm->addRow(QStringLiteral("Место"), To);
    arrivalForm->addRow(QStringLiteral("Планируемая дата"), PlanArrival);
    auto *weights = new QGroupBox(QStringLiteral("Вес и места"), this);
    auto *weightForm = new QFormLayout(weights);
    Boxes = new QLineEdit(weights);
    Boxes->setReadOnly(true);
    Weight = new QLineEdit(weights);
    WeightFromInvoices = new QCheckBox(QStringLiteral("Вес из инвойсов"), weights);
    weightForm->addRow(QStringLiteral("Кол-во мест"), Boxes);
    weightForm->addRow(QStringLiteral("Вес брутто"), Weight);
    weightForm->addRow(WeightFromInvoices);
    groups->addWidget(sent);
    groups->addWidget(arrival);
    groups->addWidget(weights);
    layout->addLayout(groups);

    Invoices = LogisticsGrid({QStringLiteral("Инвойс"), QStringLiteral("Посылка"), QStringLiteral("Склад прибытия"),
                              QStringLiteral("Вес"), QStringLiteral("Кол-во мест")},
                             this);
    layout->addWidget(Invoices, 1);
    m_warehouses = ReadWarehouseNames(db);

    // Reports a change by the user to the model. SaveRoute copies the fields back only when the
    // model is modified, so each widget that takeFields reads has to be connected to this handler.
    const auto edited = [this] {
        if (!m_filling)
            m_dm.Touch();
    };
    for (QLineEdit *e : {Unic, Costs})
        connect(e, &QLineEdit::textEdited, this, edited);
    // Unlike textEdited, currentTextChanged and dateChanged also fire when code sets the value,
    // which is why the handler tests m_filling.
    for (QComboBox *b : {Kind, Carrier, Agent, Currency, From, To})
        connect(b, &QComboBox::currentTextChanged, this, edited);
    for (QDateEdit *e : {Departure, PlanArrival})
        connect(e, &QDateEdit::dateChanged, this, edited);
    // The typed weight goes straight to the model instead of waiting for takeFields. A comma is
    // accepted as the decimal mark, so "12,5" becomes 12.5; empty text gives 0.
    connect(Weight, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_filling)
            m_dm.SetTypedWeight(text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
    });
    connect(WeightFromInvoices, &QCheckBox::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_dm.SetWeightFromInvoices(on);
        // The switch decides which gross weight applies and whether it may be typed, so both are
        // refreshed at once.
        showTotals();
    });
    m_dm.OnModifiedChange = [this](bool) { updateCaption(); };
    resize(900, 600);
    updateCaption();
}

void TedTransport::NewFromInvoices(const QList<TInvoiceRecord> &records)
{
    m_dm.NewFromInvoices(records);
    showRoute();
}

// The model must hold the route before showRoute runs, since that method reads nothing but the
// model and the lists loaded in the constructor.
void TedTransport::LoadRoute(qint64 id)
{
    m_dm.LoadRoute(id);
    showRoute();
}

// Copies the model into the widgets. m_filling stays set throughout, otherwise showing a route
// would mark it as modified.
void TedTransport::showRoute()
{
    m_filling = true;
    const TRouteHeader &h = m_dm.Header();
    Unic->setText(h.unic);
    Kind->setCurrentText(h.kind);
    // A carrier code not found in the list leaves index 0, the blank item.
    int carrier = 0;
    for (int i = 0; i < m_carriers.size(); ++i)
        if (m_carriers[i].code == h.carrierCode)
            carrier = i + 1;
    Carrier->setCurrentIndex(carrier);
    Agent->setCurrentText(h.agent);
    Currency->setCurrentText(h.currency);
    Costs->setText(h.costs.toString(2));
    // A date edit cannot be empty, so a missing day is shown as today. The header itself keeps the
    // missing day until takeFields copies the widget's date into it.
    Departure->setDate(h.departure.isValid() ? h.departure : QDate::currentDate());
    PlanArrival->setDate(h.planArrival.isValid() ? h.planArrival : QDate::currentDate());
    From->setCurrentText(h.departurePlace);
    To->setCurrentText(h.arrivalPlace);
    WeightFromInvoices->setChecked(h.weightFromInvoices);
    const QList<TRouteInvoiceLine> lines = m_dm.Lines();
    Invoices->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        // The third text is empty because the warehouse box set below covers that cell.
        SetLogisticsRow(Invoices, r, {QString::number(lines[r].invoice), QString::number(lines[r].parcel), QString(),
                                      weightText(lines[r].weight), QString::number(lines[r].boxes)});
        // Only the arrival warehouse is changed in the grid.
        auto *warehouse = new QComboBox(Invoices);
        warehouse->addItem(QString(), 0);
        for (const TWarehouseName &w : m_warehouses)
            warehouse->addItem(w.name, w.id);
        // findData returns -1 for an unknown warehouse, which is raised to 0, the blank item. The
        // index is set before the signal is connected, so this choice is not reported as a change.
        warehouse->setCurrentIndex(std::max(0, warehouse->findData(lines[r].warehouse)));
        // The row number is captured by value and serves as the line index in the model. It holds
        // as long as the lines keep their order, so the boxes have to be rebuilt after a line is
        // removed.
        connect(warehouse, &QComboBox::currentIndexChanged, this, [this, warehouse, r] {
            if (!m_filling)
                m_dm.SetLineWarehouse(r, warehouse->currentData().toInt());
        });
        Invoices->setCellWidget(r, 2, warehouse);
    }
    // Released before showTotals, which sets the flag itself and clears it on leaving. Calling
    // showTotals earlier would end the protection halfway through the filling.
    m_filling = false;
    showTotals();
    updateCaption();
}

void TedTransport::showTotals()
{
    m_filling = true;
    Boxes->setText(QString::number(m_dm.Boxes()));
    Weight->setText(weightText(m_dm.GrossWeight()));
    // A weight taken from the invoices is calculated, so typing is allowed only while the switch
    // is off.
    Weight->setReadOnly(m_dm.Header().weightFromInvoices);
    m_filling = false;
}

// Copies the widgets into the model's header and throws if the costs are not acceptable. The
// fields before the costs are already copied by then, while the dates and places are not; the
// widgets keep what was typed.
void TedTransport::takeFields()
{
    TRouteHeader &h = m_dm.Header();
    h.unic = Unic->text().trimmed();
    h.kind = Kind->currentText().trimmed();
    // Undoes the shift made by the blank item: index 3 becomes m_carriers[2], and index 0 becomes
    // -1, meaning no carrier.
    const int carrier = Carrier->currentIndex() - 1;
    // A negative carrier id is stored as 0, while the carrier's code is still kept in the next
    // field.
    h.carrier = carrier >= 0 ? std::max<qint64>(0, m_carriers[carrier].id) : 0;
    h.carrierCode = carrier >= 0 ? m_carriers[carrier].code : QString();
    h.agent = Agent->currentText().trimmed();
    h.currency = Currency->currentText().trimmed();
    const QString costs = Costs->text().trimmed();
    // Empty costs count as zero; text that does not parse and negative amounts are both refused.
    const std::optional<Fixed4> parsed = costs.isEmpty() ? Fixed4() : Fixed4::parse(costs);
    if (!parsed || parsed->units() < 0)
        throw mrl::Error(QStringLiteral("Неверное значение поля «Расходы»: %1").arg(costs));
    h.costs = *parsed;
    h.departure = Departure->date();
    h.planArrival = PlanArrival->date();
    h.departurePlace = From->currentText().trimmed();
    h.arrivalPlace = To->currentText().trimmed();
}

// Returns true when nothing is left unsaved, which closeEvent relies on before letting the window
// go.
bool TedTransport::SaveRoute()
{
    bool saved = false;
    tvrx::GuardedCall([&] {
        // An exception from takeFields skips Save, so a header with refused costs is not written.
        if (m_dm.IsModified())
            takeFields();
        saved = m_dm.Save();
    });
    // Save may have returned false or been skipped by an error. An unmodified route still counts
    // as success here; a modified one does not.
    if (!saved)
        return !m_dm.IsModified();
    tvrx::ShowInfo(QStringLiteral("Сохранено"));
    updateCaption();
    if (OnSaved)
        OnSaved();
    return true;
}

void TedTransport::DeleteInvoice()
{
    const int row = Invoices->currentRow();
    // This grid is not sortable, so the row number is also the index of the line in the model.
    if (row < 0 || row >= m_dm.Lines().size())
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить счет?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    m_dm.DeleteLine(row);
    showRoute();
}

void TedTransport::closeEvent(QCloseEvent *event)
{
    if (m_dm.IsModified()) {
        const auto answer = tvrx::MessageDlg(QStringLiteral("Транспорт изменился. Сохранить перед закрытием?"),
                                             tvrx::TMsgKind::Confirmation,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Cancel keeps the window open, and so does a save that did not succeed, so typed data is
        // not lost. Answering No closes it and drops the changes.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !SaveRoute())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

void TedTransport::updateCaption()
{
    setWindowTitle(m_dm.Caption());
}

// --- TvwRouteFrm --------------------------------------------------------------------

namespace {

// The order has to match the captions of Routes and the values written in openList. The double
// click handler compares a column number with RArrival, so a shifted column would open the wrong
// action.
enum RouteCol { RId, RUnic, RCarrierCode, RKind, RAgent, RFrom, RTo, RDeparture, RArrival, RCosts, RCurrency, RCarrier,
                RManager, RPlan, RSum, RSumValut, RWeight, RState, RBoxes };

} // namespace

TvwRouteFrm::TvwRouteFrm(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights,
                         std::function<void(qint64)> edit, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights)), m_edit(std::move(edit))
{
    setObjectName(QStringLiteral("vwRouteFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    QAction *refresh = bar->addAction(QStringLiteral("Обновить"), this, &TvwRouteFrm::RefreshList);
    refresh->setShortcut(Qt::Key_F5);
    QAction *remove = bar->addAction(QStringLiteral("Удалить"), this, &TvwRouteFrm::DeleteRoute);
    remove->setToolTip(QStringLiteral("Удалить транспорт"));
    QAction *editing = bar->addAction(QStringLiteral("Редактировать"), this, [this] {
        // The id is 0 when no route is current, and the edit callback may be empty; both cases do
        // nothing.
        if (const qint64 id = CurrentRoute(); id > 0 && m_edit)
            m_edit(id);
    });
    // The menu keeps references to these two callbacks, so they can be assigned after the window
    // is built.
    m_reports = AddStoredReportsMenu(AddMenuButton(bar, QStringLiteral("Печать")), Reports, RunReport);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    Routes = LogisticsGrid({QStringLiteral("Уник №"), QStringLiteral("№"), QStringLiteral("Перевозчик Кр имя"),
                            QStringLiteral("Вид транспорта"), QStringLiteral("Агент"), QStringLiteral("Место отправления"),
                            QStringLiteral("Место прибытия"), QStringLiteral("Дата отправления"), QStringLiteral("Дата прибытия"),
                            QStringLiteral("Сумма доп расх"), QStringLiteral("Валюта"), QStringLiteral("Перевозчик"),
                            QStringLiteral("Менеджер"), QStringLiteral("План дата"), QStringLiteral("Сумма"),
                            QStringLiteral("Сумма вал"), QStringLiteral("Вес брутто"), QStringLiteral("Состояние"),
                            QStringLiteral("Кол мест")},
                           split);
    Routes->setObjectName(QStringLiteral("Routes"));
    auto *tabs = new QTabWidget(split);
    auto *goods = new QSplitter(Qt::Horizontal, tabs);
    Products = LogisticsGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Каталожный №"),
                              QStringLiteral("Сумма"), QStringLiteral("Сумма вал."), QStringLiteral("Кол-во")},
                             goods);
    auto *productTabs = new QTabWidget(goods);
    const QStringList party{QStringLiteral("№"), QStringLiteral("Доп номер"), QStringLiteral("Кр имя"), QStringLiteral("Имя")};
    Requests = LogisticsGrid(party + QStringList{QStringLiteral("Кол-во")}, productTabs);
    Orders = LogisticsGrid(party + QStringList{QStringLiteral("Кол")}, productTabs);
    productTabs->addTab(Requests, QStringLiteral("Заявки"));
    productTabs->addTab(Orders, QStringLiteral("Заказы"));
    tabs->addTab(goods, QStringLiteral("Товары"));
    RouteInvoices = LogisticsGrid({QStringLiteral("Уник №"), QStringLiteral("Текущая группа"), QStringLiteral("Уник № посылки"),
                                   QStringLiteral("Поставщик кр"), QStringLiteral("Поставщик"), QStringLiteral("Дата отправления"),
                                   QStringLiteral("Валюта"), QStringLiteral("План дата приб"), QStringLiteral("Сумма"),
                                   QStringLiteral("Сумма вал"), QStringLiteral("Вес брутто"), QStringLiteral("Кол-во мест"),
                                   QStringLiteral("№ счета"), QStringLiteral("№ инвойса"), QStringLiteral("Дата прибытия")},
                                  tabs);
    tabs->addTab(RouteInvoices, QStringLiteral("Инвойсы"));
    layout->addWidget(split, 1);

    // Refilling the grid can move the current cell while m_rows and the rows are out of step, so
    // such signals are ignored and openList shows the details itself.
    connect(Routes, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showDetails();
    });
    connect(Routes, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        // The arrival date is edited in place from the list; a double click on another column
        // opens the route.
        if (column == RArrival)
            EditArrival();
        else if (const qint64 id = CurrentRoute(); id > 0 && m_edit)
            m_edit(id);
    });
    connect(Products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showProductDetails();
    });
    const auto enable = [this, remove, editing] {
        remove->setEnabled(!m_rows.isEmpty());
        editing->setEnabled(!m_rows.isEmpty());
    };
    // The filter variables are shared with their owner, and those it does not supply are skipped.
    for (const QUuid &id : {otbor::RouteDate, otbor::TransporterID, otbor::RouteState, otbor::Manager})
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    // Only stage 1 reloads the list; notifications with another stage are ignored.
    m_filterHandler = m_filters.AddChangeHandler([this, enable](int stage, TVarList &) {
        if (stage == 1) {
            openList();
            enable();
        }
    });
    Routes->addAction(refresh);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    // Reordering the grid must reorder m_rows in the same way, because CurrentRoute and
    // EditArrival find the record by row number. If row 0 moved and the list did not, deletion
    // would hit another route. Products needs the same for m_products.
    m_layouts->Keep(Routes, QStringLiteral("TvwRouteFrmRoutes"), [this](const QList<int> &order) { m_rows = PermutedRows(m_rows, order); });
    m_layouts->Keep(Products, QStringLiteral("TvwRouteFrmProducts"),
                    [this](const QList<int> &order) { m_products = PermutedRows(m_products, order); });
    // No list is kept beside this grid, nor beside Requests and Orders below, so a new order needs
    // no follow-up.
    m_layouts->Keep(RouteInvoices, QStringLiteral("TvwRouteFrmInvoices"), [](const QList<int> &) {});
    for (QTableWidget *grid : {Requests, Orders})
        AddGridSearchSort(grid, [](const QList<int> &) {});
    openList();
    enable();
    resize(1200, 700);
}

TvwRouteFrm::~TvwRouteFrm()
{
    // The handler captures this window, so it is removed before the members it uses are destroyed.
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TvwRouteFrm::openList()
{
    setWindowTitle((QStringLiteral("Транспорт ") + m_filters.GetText()).trimmed());
    // Taken before m_rows is replaced, because CurrentRoute looks the id up in that list by grid
    // row.
    const qint64 current = CurrentRoute();
    m_filling = true;
    m_rows = ReadRoutes(m_db, m_filters, &m_rights);
    Routes->setRowCount(int(m_rows.size()));
    // Selects the same route again by id, wherever it now stands: a route that was in row 4 and is
    // now in row 2 gives 2. If it is no longer listed the first row is taken, and -1 clears the
    // selection of an empty list.
    int again = m_rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_rows.size(); ++r) {
        const TRouteRow &x = m_rows[r];
        SetLogisticsRow(Routes, r, {QString::number(x.id), x.unic, x.carrierCode, x.kind, x.agent, x.departurePlace, x.arrivalPlace,
                                    LogisticsDayText(x.departure), LogisticsDayText(x.arrival), x.costs.toString(2), x.currency,
                                    x.carrierName, x.manager, LogisticsDayText(x.planArrival), x.sum.toString(2),
                                    x.sumValut.toString(2), weightText(x.weight), RouteDeliveredText(x.delivered()),
                                    QString::number(x.boxes)});
        if (x.id == current)
            again = r;
    }
    m_filling = false;
    Routes->setCurrentCell(again, 0);
    // Called explicitly because the row number may be unchanged, in which case the change handler
    // does nothing even though a different route may now stand there.
    showDetails();
}

void TvwRouteFrm::RefreshList()
{
    // The button and the actions that change a route come through here, so an error while reading
    // is handled by GuardedCall.
    tvrx::GuardedCall([this] { openList(); });
}

// Returns 0 when no row is current, so callers test for a positive id.
qint64 TvwRouteFrm::CurrentRoute() const
{
    const int row = Routes->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

void TvwRouteFrm::showDetails()
{
    const qint64 route = CurrentRoute();
    // Keeps the product handler quiet while rows are replaced; the requests and orders are then
    // read at the end.
    m_filling = true;
    // With no route the lists are emptied without a query.
    m_products = route > 0 ? ReadRouteProducts(m_db, route) : QList<TRouteProductRow>();
    Products->setRowCount(int(m_products.size()));
    for (int r = 0; r < m_products.size(); ++r) {
        const TRouteProductRow &p = m_products[r];
        // A whole amount is written without decimals and any other with four: 3 appears as "3",
        // 2.5 as "2.5000".
        SetLogisticsRow(Products, r, {p.articul, p.name, p.catalogueNumber, p.sum.toString(2), p.sumValut.toString(2),
                                      p.amount.toString(p.amount.units() % Fixed4::Scale == 0 ? 0 : 4)});
    }
    const QList<TRouteInvoiceRow> invoices = route > 0 ? ReadRouteInvoices(m_db, route) : QList<TRouteInvoiceRow>();
    RouteInvoices->setRowCount(int(invoices.size()));
    for (int r = 0; r < invoices.size(); ++r) {
        const TRouteInvoiceRow &i = invoices[r];
        // A current group of 0 means none and is shown as an empty cell.
        SetLogisticsRow(RouteInvoices, r, {QString::number(i.invoice), i.currentRoute ? QString::number(i.currentRoute) : QString(),
                                           QString::number(i.parcel), i.supplierCode, i.supplierName, LogisticsDayText(i.departure),
                                           i.currency, LogisticsDayText(i.planArrival), i.sum.toString(2), i.sumValut.toString(2),
                                           weightText(i.weight), QString::number(i.boxes), i.number, i.invoiceUnic,
                                           LogisticsDayText(i.arrival)});
    }
    m_filling = false;
    Products->setCurrentCell(m_products.isEmpty() ? -1 : 0, 0);
    // Needed even when the current product row stays at 0, since the product in that row may have
    // changed with the route.
    showProductDetails();
}

void TvwRouteFrm::showProductDetails()
{
    const int row = Products->currentRow();
    const qint64 route = CurrentRoute();
    // Product 0 stands for no selection and empties both grids below.
    const qint64 product = row >= 0 && row < m_products.size() ? m_products[row].product : 0;
    FillLogisticsGrid(Requests, product ? ReadProductRequests(m_db, TProductScope::Route, route, product) : QList<QStringList>());
    FillLogisticsGrid(Orders, product ? ReadProductOrders(m_db, TProductScope::Route, route, product) : QList<QStringList>());
}

void TvwRouteFrm::DeleteRoute()
{
    const qint64 route = CurrentRoute();
    if (route <= 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The qualifier is required: inside the class the plain name finds this method, which hides
    // the free function that deletes the record.
    tvrx::GuardedCall([&] { orders::DeleteRoute(m_db, route); });
    RefreshList();
}

void TvwRouteFrm::EditArrival()
{
    const int row = Routes->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    // The dialog starts from the stored date and writes the chosen one back into this copy, so
    // cancelling leaves m_rows untouched.
    QDate day = m_rows[row].arrival;
    if (!tvrx::SelectDate(day, this))
        return;
    tvrx::GuardedCall([&] { SetRouteArrival(m_db, m_rows[row].id, day); });
    // The new date reaches the grid by rereading; openList finds the same route again by its id.
    RefreshList();
}

} // namespace orders
