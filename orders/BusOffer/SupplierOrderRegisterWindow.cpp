#include "orders/BusOffer/SupplierOrderRegisterWindow.h"

#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/frame/model/OrderAddIns.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "server/orders/OrderSecurity.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/db/ProcedureClient.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

const QStringList kOrderColumns{"№ заказа", "Состояние", "Заказ. кол-во", "Утв. кол-во", "Доп.номер 1", "Дата", "Сумма", "Поставщик",
                                "Ожидание", "Валютная сумма", "Валюта", "Одобрено", "Описание", "Срочность", "Отметка",
                                "Доп.номер 2", "Менеджер"};
const QStringList kOrderLineColumns{"Артикул", "Наименование", "Кол-во", "Подтв-но", "План. дата дост.", "Сумма", "Вал.сумма",
                                    "Подт.сумма", "Подт.сумма вал", "Цена руб.", "Цена вал.", "Подтв цена вал.", "Подт.цена",
                                    "Балл", "Баллы", "Особые отметки"};

QString yesNo(bool v)
{
    return v ? QStringLiteral("Да") : QStringLiteral("Нет");
}

QString unitPrice(Fixed4 sum, Fixed4 amount)
{
    return amount.isZero() ? QString() : sum.dividedBy(amount).value_or(Fixed4()).toString(4);
}

void fillGrid(QTableWidget *grid, const QList<TDetailRow> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r].cells[c]));
    if (!rows.isEmpty())
        grid->setCurrentCell(0, 0);
}

} // namespace

TViewSupplierOrder::TViewSupplierOrder(mrl::db::Database db, std::function<void()> changed, TMessageServer *messages,
                                       const TRegisterOtbors &otbors, QWidget *parent)
    : TDocumentRegister(db, QStringLiteral("SCM_supplier_order"), SupplierOrdersChanged, std::move(changed), messages, parent)
{
    setObjectName(QStringLiteral("ViewSupplierOrder"));
    // An empty list's "Редактировать" makes a new order.
    addTool(QStringLiteral("Новый"), [this] { if (OpenEditor) OpenEditor(0); });
    addTool(QStringLiteral("Редактировать"), [this] { if (OpenEditor) OpenEditor(std::max<qint64>(0, CurrentId())); });
    addTool(QStringLiteral("Удалить"), [this] { DeleteOrder(); });
    addTool(QStringLiteral("Обновить"), [this] { Refresh(); });
    addTool(QStringLiteral("Одобрить/Отклонить"), [this] { ToggleAccepted(); });
    addTool(QStringLiteral("Отметить/снять отметку"), [this] { ToggleMarked(); });
    OpenWaiting = addTool(QStringLiteral("Открыть заказ на ожидание"), [this] { SetWaiting(true); });
    CloseWaiting = addTool(QStringLiteral("Закрыть заказ на ожидание"), [this] { SetWaiting(false); });
    addTool(QStringLiteral("Установить срочность"), [this] { SetOrderUrgency(); });
    QMenu *functions = addFunctionsTool();
    functions->addAction(QStringLiteral("Обработка заказа"), this, [this] {
        runDocumentSetAction(MRL_ACTION_PROCESS_ORDER, QStringLiteral("Не зарегистрировано действие для обработки заказа"),
                             QStringLiteral("Order"), QStringLiteral("suo_id"), true);
    });
    QMenu *print = addPrintTool();
    // The order's print is the add-in bound to it, looked up once.
    PrintOrder = new QAction(QStringLiteral("Печать"), print);
    print->insertAction(print->actions().value(0), PrintOrder);
    bool printBound = false;
    tvrx::GuardedCall([&] { printBound = FindConfiguredAction(m_db, tvrx::ToQUuid(MRL_ACTION_PRINT_SUPPLIER_ORDER)).has_value(); });
    PrintOrder->setEnabled(printBound);
    connect(PrintOrder, &QAction::triggered, this, [this] {
        if (const qint64 id = CurrentId(); id > 0)
            tvrx::GuardedCall([&] {
                RunDocumentAction(m_db, MRL_ACTION_PRINT_SUPPLIER_ORDER,
                                  QStringLiteral("Не зарегистрировано действие для печати заказа поставщику"), id);
            });
    });
    // Under the lines: the reduce command and where the current line's quantities stand.
    auto *footer = new QWidget;
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    Reduce = new QPushButton(QStringLiteral("Уменьшить количество до подтвержденного"), footer);
    connect(Reduce, &QPushButton::clicked, this, [this] { ReduceToAccepted(); });
    footerLayout->addWidget(Reduce);
    Details = new QTabWidget(footer);
    LineRequests = readOnlyGrid({"Количество", "№ заявки", "Кр.имя", "Кому"}, Details);
    Details->addTab(LineRequests, QStringLiteral("Неподтв. кол-во по заявкам"));
    auto *accepted = new QWidget(Details);
    auto *acceptedLayout = new QVBoxLayout(accepted);
    Confirmations = readOnlyGrid({"Количество", "Сумма", "Вал. сумма", "Дата доставки"}, accepted);
    ConfirmationRequests = readOnlyGrid({"№ заявки", "Кр.имя", "Кому", "Не отправлено", "Отправлено", "Подтверждено"}, accepted);
    acceptedLayout->addWidget(Confirmations);
    acceptedLayout->addWidget(ConfirmationRequests);
    Details->addTab(accepted, QStringLiteral("Подтвержденные"));
    auto *shipped = new QWidget(Details);
    auto *shippedLayout = new QVBoxLayout(shipped);
    Shipments = readOnlyGrid({"Дата подтверждения", "№ инвойса", "№ посылки", "Кол-во"}, shipped);
    ShipmentRequests = readOnlyGrid({"№ заявки", "Кол-во", "Кр.имя", "Кому"}, shipped);
    shippedLayout->addWidget(Shipments);
    shippedLayout->addWidget(ShipmentRequests);
    Details->addTab(shipped, QStringLiteral("Отправленные"));
    footerLayout->addWidget(Details);
    build(kOrderColumns, kOrderLineColumns, footer);
    connect(Lines, &QTableWidget::currentCellChanged, this, [this] { showLineDetails(); });
    connect(Confirmations, &QTableWidget::currentCellChanged, this, [this](int row) {
        ConfirmationRequests->setRowCount(0);
        if (row >= 0 && row < m_confirmations.size())
            tvrx::GuardedCall([&] {
                fillGrid(ConfirmationRequests, ReadConfirmationRequests(m_db, CurrentId(), currentProduct(), m_confirmations[row]));
            });
    });
    connect(Shipments, &QTableWidget::currentCellChanged, this, [this](int row) {
        ShipmentRequests->setRowCount(0);
        if (row >= 0 && row < m_shipments.size())
            tvrx::GuardedCall([&] {
                fillGrid(ShipmentRequests, ReadShipmentRequests(m_db, CurrentId(), currentProduct(), m_shipments[row]));
            });
    });
    // The request links are corrected by hand only with the right to edit the registers (the server asks it again).
    if (otbors.rights && otbors.rights->HasRight(srv::orderitem::AdminRegisterEdit)) {
        LineRequests->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        connect(LineRequests, &QTableWidget::cellChanged, this, [this](int row, int column) {
            if (!m_detailsFilling && column == 0)
                EditLineRequest(row, LineRequests->item(row, 0)->text());
        });
        connect(Confirmations, &QTableWidget::cellChanged, this, [this](int row, int column) {
            if (!m_detailsFilling && column <= 2)
                EditConfirmation(row);
        });
        for (QTableWidget *grid : {LineRequests, Confirmations}) {
            auto *remove = new QAction(QStringLiteral("Удалить"), grid);
            connect(remove, &QAction::triggered, this, [this, grid] {
                if (grid == LineRequests)
                    DeleteLineRequest(grid->currentRow());
                else
                    DeleteConfirmation(grid->currentRow());
            });
            grid->addAction(remove);
            grid->setContextMenuPolicy(Qt::ActionsContextMenu);
        }
        Confirmations->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    }
    keepLayouts({{List, QStringLiteral("TViewSupplierOrderSuoHeaders")}, {Lines, QStringLiteral("TViewSupplierOrderSuoDetails")}},
                2);
    takeFilters(QStringLiteral("Заказы поставщику"), otbors,
                {otbor::OrderDate, otbor::SupplierID, otbor::MarkedOrders, otbor::Urgency, otbor::OrderState, otbor::Manager},
                otbor::OrderState, otbor::MarkedOrders);
}

QList<qint64> TViewSupplierOrder::readRows()
{
    m_rows = ReadSupplierOrders(m_db, listFilter());
    QList<qint64> ids;
    for (const TOrderRow &r : m_rows)
        ids << r.id;
    return ids;
}

// Black once all is confirmed; else red while waiting, green otherwise;
// marked orders on aqua.
void TViewSupplierOrder::showRows()
{
    List->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TOrderRow &o = m_rows.at(r);
        const QStringList cells{QString::number(o.id),
                                TDocStateOtbor::StateText(int(o.state)),
                                Fixed4::fromUnits(o.progress.ordered).toString(4),
                                Fixed4::fromUnits(o.progress.accepted).toString(4),
                                o.dopnomer ? QString::number(o.dopnomer) : QString(),
                                o.date.toString(QStringLiteral("dd.MM.yyyy")),
                                o.sum.toString(2),
                                o.supplier,
                                yesNo(o.progress.waiting),
                                o.sumValut.toString(2),
                                o.currency,
                                yesNo(o.accepted),
                                o.description,
                                o.urgency,
                                o.marked ? QStringLiteral("Отмечен") : QString(),
                                o.snomer,
                                o.manager};
        const QColor text = o.progress.ordered <= o.progress.accepted ? QColor(Qt::black)
                            : o.progress.waiting                      ? QColor(Qt::red)
                                                                      : QColor(Qt::darkGreen);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setForeground(text);
            if (o.marked)
                item->setBackground(QColor(Qt::cyan));
            List->setItem(r, c, item);
        }
    }
}

void TViewSupplierOrder::showLines()
{
    const int row = currentRow();
    const bool waiting = row >= 0 && m_rows.at(row).progress.waiting;
    OpenWaiting->setEnabled(row >= 0 && !waiting);
    CloseWaiting->setEnabled(waiting);
    Reduce->setVisible(waiting);
    m_lines.clear();
    tvrx::GuardedCall([&] { m_lines = ReadSupplierOrderLines(m_db, CurrentId()); });
    Lines->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const TOrderLineRow &l = m_lines.at(r);
        const QStringList cells{l.articul,
                                l.name,
                                l.amount.toString(4),
                                l.accepted.toString(4),
                                l.deliveryDate.toString(QStringLiteral("dd.MM.yyyy")),
                                l.sum.toString(2),
                                l.sumValut.toString(2),
                                l.acceptedSum.toString(2),
                                l.acceptedValut.toString(2),
                                unitPrice(l.sum, l.amount),
                                unitPrice(l.sumValut, l.amount),
                                unitPrice(l.acceptedValut, l.accepted),
                                unitPrice(l.acceptedSum, l.accepted),
                                QString::number(l.ball),
                                QString::number(l.points()),
                                l.mark};
        for (int c = 0; c < cells.size(); ++c)
            Lines->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    showLineDetails();
}

void TViewSupplierOrder::EditLineRequest(int row, const QString &amount)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= LineRequests->rowCount())
        return;
    const std::optional<Fixed4> value = Fixed4::parse(amount);
    if (!value)
        tvrx::ShowError(QStringLiteral("«%1» не число").arg(amount));
    else
        tvrx::GuardedCall([&] {
            mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"),
                                   {{"grid", "ordered"}, {"action", "update"}, {"bpo_bof_id", LineRequests->item(row, 1)->text().toLongLong()},
                                    {"bpo_suo_id", CurrentId()}, {"bpo_pr_id", product}, {"bpo_amount", value->units()}});
        });
    showLineDetails();
}

void TViewSupplierOrder::DeleteLineRequest(int row)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= LineRequests->rowCount())
        return;
    deleteDistribution({{"grid", "ordered"}, {"action", "delete"}, {"bpo_bof_id", LineRequests->item(row, 1)->text().toLongLong()},
                        {"bpo_suo_id", CurrentId()}, {"bpo_pr_id", product}});
}

void TViewSupplierOrder::EditConfirmation(int row)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= m_confirmations.size())
        return;
    mrl::db::Params params{{"grid", "order_accepted"}, {"action", "update"}, {"soa_suo_id", CurrentId()}, {"soa_pr_id", product},
                           {"soa_deliverydate", m_confirmations[row].date}};
    for (const auto &[column, name] : {std::pair{0, "soa_amount"}, {1, "soa_sum"}, {2, "soa_sum_valut"}}) {
        const QString text = Confirmations->item(row, column)->text();
        const std::optional<Fixed4> value = Fixed4::parse(text);
        if (!value) {
            tvrx::ShowError(QStringLiteral("«%1» не число").arg(text));
            showLineDetails();
            return;
        }
        params.insert(QLatin1String(name), value->units());
    }
    tvrx::GuardedCall([&] { mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), params); });
    showLineDetails();
}

void TViewSupplierOrder::DeleteConfirmation(int row)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= m_confirmations.size())
        return;
    deleteDistribution({{"grid", "order_accepted"}, {"action", "delete"}, {"soa_suo_id", CurrentId()}, {"soa_pr_id", product},
                        {"soa_deliverydate", m_confirmations[row].date}});
}

void TViewSupplierOrder::deleteDistribution(const mrl::db::Params &row)
{
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись ?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    tvrx::GuardedCall([&] { mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), row); });
    showLineDetails();
}

qint64 TViewSupplierOrder::currentProduct() const
{
    const int row = Lines->currentRow();
    return row >= 0 && row < m_lines.size() ? m_lines.at(row).product : 0;
}

void TViewSupplierOrder::showLineDetails()
{
    const qint64 product = currentProduct();
    m_confirmations.clear();
    m_shipments.clear();
    for (QTableWidget *grid : {LineRequests, Confirmations, ConfirmationRequests, Shipments, ShipmentRequests})
        grid->setRowCount(0);
    if (product <= 0)
        return;
    m_detailsFilling = true;
    tvrx::GuardedCall([&] {
        fillGrid(LineRequests, ReadLineRequests(m_db, CurrentId(), product));
        m_confirmations = ReadLineConfirmations(m_db, CurrentId(), product);
        m_shipments = ReadLineShipments(m_db, CurrentId(), product);
    });
    // Filled after the keys are kept: their current rows fill the grids below.
    fillGrid(Confirmations, m_confirmations);
    m_detailsFilling = false;
    fillGrid(Shipments, m_shipments);
}

void TViewSupplierOrder::ToggleAccepted()
{
    if (const int row = currentRow(); row >= 0)
        setFlag("accepted", !m_rows.at(row).accepted);
}

void TViewSupplierOrder::ToggleMarked()
{
    if (const int row = currentRow(); row >= 0)
        setFlag("otmetka", !m_rows.at(row).marked);
}

void TViewSupplierOrder::SetWaiting(bool waiting)
{
    setFlag("waiting", waiting);
}

void TViewSupplierOrder::SetOrderUrgency()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (SetUrgency(m_db, TUrgencyDocument::SupplierOrder, m_rows.at(row).urgencyId.value_or(0), m_rows.at(row).id)) {
        written();
        Refresh();
    }
}

void TViewSupplierOrder::DeleteOrder()
{
    deleteDocument(QStringLiteral("Удалить заказ?"), QStringLiteral("scm_delete_supplier_order"), QStringLiteral("suo_id"),
                   QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заказа невозможно"));
}

void TViewSupplierOrder::ReduceToAccepted()
{
    const int row = Lines->currentRow();
    if (CurrentId() <= 0 || row < 0 || row >= m_lines.size())
        return;
    if (tvrx::GuardedCall([&] {
            mrl::db::callProcedure(m_db, QStringLiteral("SCM_REDUCE_TO_ACCEPTED"), {{"suo_id", CurrentId()}, {"pr_id", m_lines.at(row).product}});
        }))
        written();
    Refresh();
}

} // namespace orders
