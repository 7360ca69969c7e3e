/*
 * Shows the supplier orders, the current order's lines, and how the current line's quantity is
 * spread over requests, confirmations and shipments. Each selection rereads the level below it,
 * down to the requests behind one confirmation or shipment. The lists m_rows, m_lines,
 * m_confirmations and m_shipments hold the keys for the grid rows, so their order must match what
 * is on screen. Users with the edit right correct the distribution in the grids: a typed cell goes
 * to SCM_DISTRIBUTION_EDIT and the details are read again. Two pieces of state steer this:
 * m_detailsFilling separates the window's own filling from typing, and m_newRow marks rows added
 * but not yet written.
 */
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
#include <QSignalBlocker>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

// The cells in showRows are listed in this order and matched by position, so a column added or
// moved here must be added or moved there.
const QStringList kOrderColumns{"№ заказа", "Состояние", "Заказ. кол-во", "Утв. кол-во", "Доп.номер 1", "Дата", "Сумма", "Поставщик",
                                "Ожидание", "Валютная сумма", "Валюта", "Одобрено", "Описание", "Срочность", "Отметка",
                                "Доп.номер 2", "Менеджер"};
// Matched by position with the cells in showLines.
const QStringList kOrderLineColumns{"Артикул", "Наименование", "Кол-во", "Подтв-но", "План. дата дост.", "Сумма", "Вал.сумма",
                                    "Подт.сумма", "Подт.сумма вал", "Цена руб.", "Цена вал.", "Подтв цена вал.", "Подт.цена",
                                    "Балл", "Баллы", "Особые отметки"};

QString yesNo(bool v)
{
    return v ? QStringLiteral("Да") : QStringLiteral("Нет");
}

// The price of one unit, as lines keep sums and not prices: a sum of 100 for 8 pieces gives
// 12.5000. A quantity of zero gives an empty cell instead of a division, which is usual for lines
// with nothing confirmed yet.
QString unitPrice(Fixed4 sum, Fixed4 amount)
{
    return amount.isZero() ? QString() : sum.dividedBy(amount).value_or(Fixed4()).toString(4);
}

// Writes the rows as they come and ignores cells beyond the grid's columns. Old rows past the new
// count are removed.
void fillGrid(QTableWidget *grid, const QList<TDetailRow> &rows)
{
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].cells.size() && c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r].cells[c]));
    // Selecting the first cell raises currentCellChanged, which fills the dependent grid. Whoever
    // calls this must therefore have stored the rows' keys already.
    if (!rows.isEmpty())
        grid->setCurrentCell(0, 0);
}

} // namespace

// The footer and the detail tabs are made before build, which takes them, and the Lines grid is
// connected after it. OpenEditor is tested at the click, so it may be set after the window is
// constructed.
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
    // Both buttons are kept as members because showLines enables the one that fits the current
    // order's state.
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
    // Puts the order's print at the top of the menu. In an empty menu value(0) is null, and
    // insertAction then simply appends.
    print->insertAction(print->actions().value(0), PrintOrder);
    // Stays false when the lookup fails, so the window still opens, with the print command
    // disabled.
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
    // Under the lines the reduce command; beside them where the current line's quantities stand.
    auto *footer = new QWidget;
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    Reduce = new QPushButton(QStringLiteral("Уменьшить количество до подтвержденного"), footer);
    connect(Reduce, &QPushButton::clicked, this, [this] { ReduceToAccepted(); });
    footerLayout->addWidget(Reduce);
    Details = new QTabWidget;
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
    build(kOrderColumns, kOrderLineColumns, footer, Details);
    keepSplits(QStringLiteral("TViewSupplierOrder"));
    // The signal also comes when just the column changes, so moving along a line rereads its
    // details as well.
    connect(Lines, &QTableWidget::currentCellChanged, this, [this] { showLineDetails(); });
    connect(Confirmations, &QTableWidget::currentCellChanged, this, [this] { showConfirmationRequests(); });
    // The row is checked against m_shipments because emptying the grid also reports a change, with
    // row -1. The grid below is cleared first, so it stays empty then.
    connect(Shipments, &QTableWidget::currentCellChanged, this, [this](int row) {
        ShipmentRequests->setRowCount(0);
        if (row >= 0 && row < m_shipments.size())
            tvrx::GuardedCall([&] {
                fillGrid(ShipmentRequests, ReadShipmentRequests(m_db, CurrentId(), currentProduct(), m_shipments[row]));
            });
    });
    // The distribution is corrected by hand only with the right to edit the registers (the server asks it again).
    m_adminEdit = otbors.rights && otbors.rights->HasRight(srv::orderitem::AdminRegisterEdit);
    // Without the right none of the edit handlers, row commands or edit triggers below are set up.
    if (m_adminEdit) {
        // Any cell of the new row leads to postNewRow, which decides whether enough has been
        // typed. In rows already written the quantity in column 0 is the one value taken. When no
        // row is pending the lookup gives -1, which no changed cell can match.
        connect(LineRequests, &QTableWidget::cellChanged, this, [this](int row, int column) {
            if (m_detailsFilling)
                return;
            if (row == m_newRow.value(LineRequests, -1))
                postNewRow(LineRequests);
            else if (column == 0)
                EditLineRequest(row, LineRequests->item(row, 0)->text());
        });
        // Columns 0 to 2 are the quantity and the two sums; column 3 is the date, which is part of
        // the row's key.
        connect(Confirmations, &QTableWidget::cellChanged, this, [this](int row, int column) {
            if (m_detailsFilling)
                return;
            if (row == m_newRow.value(Confirmations, -1))
                postNewRow(Confirmations);
            else if (column <= 2)
                EditConfirmation(row);
        });
        // Column 3, "Не отправлено", is the one figure of a written row that may be changed.
        connect(ConfirmationRequests, &QTableWidget::cellChanged, this, [this](int row, int column) {
            if (m_detailsFilling)
                return;
            if (row == m_newRow.value(ConfirmationRequests, -1))
                postNewRow(ConfirmationRequests);
            else if (column == 3)
                EditConfirmationRequest(row);
        });
        // The same two commands are hung on each of the three grids, and the captured grid tells
        // them which kind of row is meant. The grids of shipments get no commands.
        for (QTableWidget *grid : {LineRequests, Confirmations, ConfirmationRequests}) {
            auto *add = new QAction(QStringLiteral("Добавить"), grid);
            connect(add, &QAction::triggered, this, [this, grid] { AddDistributionRow(grid); });
            auto *remove = new QAction(QStringLiteral("Удалить"), grid);
            connect(remove, &QAction::triggered, this, [this, grid] {
                // With no pending row and nothing selected both sides are -1, and the details are
                // merely read again.
                if (grid->currentRow() == m_newRow.value(grid, -1))
                    showLineDetails(); // a row not written yet is only dropped
                else if (grid == LineRequests)
                    DeleteLineRequest(grid->currentRow());
                else if (grid == Confirmations)
                    DeleteConfirmation(grid->currentRow());
                else
                    DeleteConfirmationRequest(grid->currentRow());
            });
            grid->addActions({add, remove});
            grid->setContextMenuPolicy(Qt::ActionsContextMenu);
            grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        }
    }
    keepLayouts({{List, QStringLiteral("TViewSupplierOrderSuoHeaders")}, {Lines, QStringLiteral("TViewSupplierOrderSuoDetails")}},
                2);
    takeFilters(QStringLiteral("Заказы поставщику"), otbors,
                {otbor::OrderDate, otbor::SupplierID, otbor::MarkedOrders, otbor::Urgency, otbor::OrderState, otbor::Manager},
                otbor::OrderState, otbor::MarkedOrders);
}

// Keeps the full rows for showRows and gives the ids in the same order, so a grid row's number
// serves as index into m_rows as well.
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
        // The progress keeps its quantities as plain Fixed4 units, so they are turned back into
        // Fixed4 before being printed.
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
        // The confirmed case is tested first: 10 ordered and 10 accepted is black even on a
        // waiting order. With 10 ordered and 4 accepted the text is red if the order waits and
        // dark green if not. An order of quantity zero counts as confirmed.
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

// Without a current order both waiting buttons are disabled and the reduce button is hidden.
// Otherwise exactly one of the two is enabled, and reducing is offered for waiting orders alone.
void TViewSupplierOrder::showLines()
{
    const int row = currentRow();
    const bool waiting = row >= 0 && m_rows.at(row).progress.waiting;
    OpenWaiting->setEnabled(row >= 0 && !waiting);
    CloseWaiting->setEnabled(waiting);
    Reduce->setVisible(waiting);
    // Emptied before the read, so after a failure no lines of the previous order remain for later
    // commands to act on.
    m_lines.clear();
    tvrx::GuardedCall([&] { m_lines = ReadSupplierOrderLines(m_db, CurrentId()); });
    Lines->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const TOrderLineRow &l = m_lines.at(r);
        // Of the two confirmed unit prices the one in currency comes first, unlike the ordered
        // prices, where roubles lead. The column captions follow the same order.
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
    // Called directly because the current row may keep its number when another order's lines
    // replace these, and then no change is signalled.
    showLineDetails();
}

// Writes a new quantity for the request named in column 1 of the row. The details are read again
// whatever the outcome, so text that is not a number or was refused gives way to the stored value.
void TViewSupplierOrder::EditLineRequest(int row, const QString &amount)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= LineRequests->rowCount())
        return;
    const std::optional<Fixed4> value = Fixed4::parse(amount);
    if (!value)
        tvrx::ShowError(QStringLiteral("«%1» не число").arg(amount));
    else if (tvrx::GuardedCall([&] {
                 mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"),
                                        {{"grid", "ordered"}, {"action", "update"},
                                         {"bpo_bof_id", LineRequests->item(row, 1)->text().toLongLong()}, {"bpo_suo_id", CurrentId()},
                                         {"bpo_pr_id", product}, {"bpo_amount", value->units()}});
             }))
        written();
    showLineDetails();
}

// The request number in column 1, the order and the product together identify the row to be
// deleted.
void TViewSupplierOrder::DeleteLineRequest(int row)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= LineRequests->rowCount())
        return;
    deleteDistribution({{"grid", "ordered"}, {"action", "delete"}, {"bpo_bof_id", LineRequests->item(row, 1)->text().toLongLong()},
                        {"bpo_suo_id", CurrentId()}, {"bpo_pr_id", product}});
}

// Sends all three figures whichever of them was typed, reading them from the grid. The date that
// identifies the confirmation comes from the kept row, not from the cell's text.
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
        // One unreadable figure stops the whole update before the call, and the reread brings the
        // stored figures back.
        if (!value) {
            tvrx::ShowError(QStringLiteral("«%1» не число").arg(text));
            showLineDetails();
            return;
        }
        params.insert(QLatin1String(name), value->units());
    }
    if (tvrx::GuardedCall([&] { mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), params); }))
        written();
    showLineDetails();
}

// The delivery date from the kept row tells this confirmation from the product's others in the
// same order.
void TViewSupplierOrder::DeleteConfirmation(int row)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0 || row >= m_confirmations.size())
        return;
    deleteDistribution({{"grid", "order_accepted"}, {"action", "delete"}, {"soa_suo_id", CurrentId()}, {"soa_pr_id", product},
                        {"soa_deliverydate", m_confirmations[row].date}});
}

// Shared by the three delete commands, which pass the key of their row. A cancelled question
// leaves the grids as they are; after the call they are reread even if it failed. With lower set,
// only the requests of the current confirmation are reread, so the selected confirmation is kept;
// otherwise all details are.
void TViewSupplierOrder::deleteDistribution(const mrl::db::Params &row, bool lower)
{
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись ?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (tvrx::GuardedCall([&] { mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), row); }))
        written();
    if (lower)
        showConfirmationRequests();
    else
        showLineDetails();
}

namespace {

// The text of Grid's cell, trimmed.
QString cellText(const QTableWidget *grid, int row, int column)
{
    // QTableWidget returns null for a cell that was never given an item, which reads here as empty
    // text.
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// A request number typed into a cell: a positive whole number.
std::optional<qint64> requestNumber(const QString &text)
{
    // "15" gives 15, while "0", "-3" and "15a" give nothing, since the parse has to take the whole
    // text.
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok && id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

} // namespace

// A request's share belongs to one confirmation, so the date of the current confirmation is part
// of the key, and without a current one nothing is written. Afterwards the lower grid alone is
// reread, which keeps the user's place in the upper one.
void TViewSupplierOrder::EditConfirmationRequest(int row)
{
    const qint64 product = currentProduct();
    const int confirmation = Confirmations->currentRow();
    if (product <= 0 || row < 0 || row >= ConfirmationRequests->rowCount() || confirmation < 0
        || confirmation >= m_confirmations.size())
        return;
    const QString text = cellText(ConfirmationRequests, row, 3);
    if (const std::optional<Fixed4> value = Fixed4::parse(text); !value)
        tvrx::ShowError(QStringLiteral("«%1» не число").arg(text));
    else if (tvrx::GuardedCall([&] {
                 mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"),
                                        {{"grid", "offer_accepted"}, {"action", "update"}, {"boa_pr_id", product},
                                         {"boa_suo_id", CurrentId()}, {"boa_bof_id", cellText(ConfirmationRequests, row, 0).toLongLong()},
                                         {"boa_soa_deliverydate", m_confirmations[confirmation].date}, {"boa_amount", value->units()}});
             }))
        written();
    showConfirmationRequests();
}

// Needs the current confirmation for its date, as the edit does, and asks for just the lower grid
// to be reread.
void TViewSupplierOrder::DeleteConfirmationRequest(int row)
{
    const qint64 product = currentProduct();
    const int confirmation = Confirmations->currentRow();
    if (product <= 0 || row < 0 || row >= ConfirmationRequests->rowCount() || confirmation < 0
        || confirmation >= m_confirmations.size())
        return;
    deleteDistribution({{"grid", "offer_accepted"}, {"action", "delete"}, {"boa_pr_id", product}, {"boa_suo_id", CurrentId()},
                        {"boa_bof_id", cellText(ConfirmationRequests, row, 0).toLongLong()},
                        {"boa_soa_deliverydate", m_confirmations[confirmation].date}},
                       true);
}

// Adds an empty row on screen only; postNewRow writes it once enough is typed. The right is tested
// here as well, because the method can be called without the menu that depends on it.
void TViewSupplierOrder::AddDistributionRow(QTableWidget *grid)
{
    if (!m_adminEdit)
        return;
    const int line = Lines->currentRow();
    const int confirmation = Confirmations->currentRow();
    // Refused silently without the row it hangs on.
    if (CurrentId() <= 0 || line < 0 || line >= m_lines.size())
        return;
    if (grid == ConfirmationRequests && (confirmation < 0 || confirmation >= m_confirmations.size()))
        return;
    // Each grid holds at most one unwritten row: a second "Добавить" leads back to the one still
    // open.
    if (const int pending = m_newRow.value(grid, -1); pending >= 0) {
        grid->setCurrentCell(pending, 0);
        return;
    }
    const int row = grid->rowCount();
    {
        // Inserting and filling cells would raise cellChanged while the row is not yet marked as
        // new, and the handlers would take it for an edit of a written row.
        const QSignalBlocker blocker(grid);
        grid->insertRow(row);
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(row, c, new QTableWidgetItem);
        // Shows the date the confirmation will get. postNewRow takes it from the line itself, so
        // this text is never parsed.
        if (grid == Confirmations)
            grid->item(row, 3)->setText(m_lines[line].deliveryDate.toString(QStringLiteral("dd.MM.yyyy")));
    }
    // Marked before the cells are locked, because changing an item's flags raises cellChanged too.
    // The handler then reaches postNewRow, which finds the quantity still empty and returns.
    m_newRow.insert(grid, row);
    // Leaves open just what can be typed: the request and the quantity, or for a confirmation the
    // quantity and the two sums.
    lockCells(grid, grid == LineRequests ? QList<int>{2, 3} : grid == Confirmations ? QList<int>{3} : QList<int>{1, 2, 4, 5}, row);
    // Starts at the request number, which is column 1 in the line's requests and column 0 in those
    // of a confirmation; a new confirmation starts at its quantity. Selecting a new confirmation
    // also empties the grid below, as its row has no entry in m_confirmations.
    grid->setCurrentCell(row, grid == LineRequests ? 1 : 0);
}

// Runs after each change in the new row and returns silently until the needed cells are filled. A
// confirmation needs its quantity alone, so it is written as soon as that is typed: sums typed
// earlier go with it, sums typed later arrive as edits of the written row.
void TViewSupplierOrder::postNewRow(QTableWidget *grid)
{
    const int row = m_newRow.value(grid, -1);
    const int line = Lines->currentRow();
    if (row < 0 || line < 0 || line >= m_lines.size())
        return;
    const qint64 order = CurrentId(), product = m_lines[line].product;
    // Written once what makes the row is typed: its request and its quantity.
    const int requestColumn = grid == LineRequests ? 1 : grid == ConfirmationRequests ? 0 : -1;
    const int amountColumn = grid == ConfirmationRequests ? 3 : 0;
    const QString requestText = requestColumn >= 0 ? cellText(grid, row, requestColumn) : QString();
    const QString amountText = cellText(grid, row, amountColumn);
    if ((requestColumn >= 0 && requestText.isEmpty()) || amountText.isEmpty())
        return;
    // A confirmation has no request column; the 0 just lets it pass the check below and is not
    // sent.
    const std::optional<qint64> request = requestColumn >= 0 ? requestNumber(requestText) : std::optional<qint64>(0);
    if (!request) {
        tvrx::ShowError(QStringLiteral("«%1» не число").arg(requestText));
        return;
    }
    mrl::db::Params params{{"action", "insert"}};
    // An empty text can only be one of the sums at this point, as the quantity was checked above,
    // and it is sent as zero.
    for (const auto &[column, name] : grid == Confirmations
                                          ? QList<std::pair<int, const char *>>{{0, "soa_amount"}, {1, "soa_sum"}, {2, "soa_sum_valut"}}
                                          : QList<std::pair<int, const char *>>{{amountColumn, grid == LineRequests ? "bpo_amount" : "boa_amount"}}) {
        const QString text = cellText(grid, row, column);
        const std::optional<Fixed4> value = text.isEmpty() ? std::optional<Fixed4>(Fixed4()) : Fixed4::parse(text);
        if (!value) {
            tvrx::ShowError(QStringLiteral("«%1» не число").arg(text));
            return;
        }
        params.insert(QLatin1String(name), value->units());
    }
    // Adds the key fields each kind of row needs. A new confirmation takes the line's planned
    // date, or a null value if the line has none; a request under a confirmation takes the date of
    // the confirmation currently selected.
    if (grid == LineRequests)
        params.insert({{"grid", "ordered"}, {"bpo_bof_id", *request}, {"bpo_suo_id", order}, {"bpo_pr_id", product}});
    else if (grid == Confirmations)
        params.insert({{"grid", "order_accepted"}, {"soa_suo_id", order}, {"soa_pr_id", product},
                       {"soa_deliverydate", m_lines[line].deliveryDate.isValid() ? QVariant(m_lines[line].deliveryDate) : QVariant()}});
    else
        params.insert({{"grid", "offer_accepted"}, {"boa_pr_id", product}, {"boa_suo_id", order}, {"boa_bof_id", *request},
                       {"boa_soa_deliverydate", m_confirmations.value(Confirmations->currentRow()).date}});
    // A refused row stays to be corrected.
    if (!tvrx::GuardedCall([&] { mrl::db::callProcedure(m_db, QStringLiteral("SCM_DISTRIBUTION_EDIT"), params); }))
        return;
    written();
    m_newRow.remove(grid);
    if (grid == ConfirmationRequests)
        showConfirmationRequests();
    else
        showLineDetails();
}

// Takes away editing alone, so the cells can still be selected. Changing the flags raises
// cellChanged, which is why the callers that lock a filled grid do so while m_detailsFilling is
// set.
void TViewSupplierOrder::lockCells(QTableWidget *grid, const QList<int> &columns, int fromRow)
{
    for (int r = fromRow; r < grid->rowCount(); ++r)
        for (int c : columns)
            if (QTableWidgetItem *item = grid->item(r, c))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

// Fills the requests behind the current confirmation and drops an unwritten row of that grid, as
// its number would mean nothing after the refill.
void TViewSupplierOrder::showConfirmationRequests()
{
    // The earlier value is restored instead of false, because this also runs inside
    // showLineDetails, when filling the confirmations selects their first row. Resetting the flag
    // here would end the outer filling before its cells are locked.
    const bool filling = m_detailsFilling;
    m_detailsFilling = true;
    m_newRow.remove(ConfirmationRequests);
    ConfirmationRequests->setRowCount(0);
    const int row = Confirmations->currentRow();
    // A confirmation just added on screen lies past the end of m_confirmations, so it shows no
    // requests.
    if (row >= 0 && row < m_confirmations.size())
        tvrx::GuardedCall([&] {
            fillGrid(ConfirmationRequests, ReadConfirmationRequests(m_db, CurrentId(), currentProduct(), m_confirmations[row]));
        });
    // The request and what was shipped are not typed over: only "Не отправлено" is.
    lockCells(ConfirmationRequests, {0, 1, 2, 4, 5});
    m_detailsFilling = filling;
}

// Gives 0 when no line is current, which the callers treat as nothing to do.
qint64 TViewSupplierOrder::currentProduct() const
{
    const int row = Lines->currentRow();
    return row >= 0 && row < m_lines.size() ? m_lines.at(row).product : 0;
}

// Rebuilds all the detail grids for the current line, dropping unwritten rows. The key lists are
// cleared before the grids, because emptying a grid changes its current cell, and the handlers
// started by that check their row against these lists.
void TViewSupplierOrder::showLineDetails()
{
    const qint64 product = currentProduct();
    m_confirmations.clear();
    m_shipments.clear();
    m_newRow.clear();
    for (QTableWidget *grid : {LineRequests, Confirmations, ConfirmationRequests, Shipments, ShipmentRequests})
        grid->setRowCount(0);
    // Without a current line the tabs simply stay empty.
    if (product <= 0)
        return;
    m_detailsFilling = true;
    // The three reads share one guard, so the first that fails skips the rest. The lists not yet
    // read stay empty, and their grids are then filled with no rows.
    tvrx::GuardedCall([&] {
        fillGrid(LineRequests, ReadLineRequests(m_db, CurrentId(), product));
        m_confirmations = ReadLineConfirmations(m_db, CurrentId(), product);
        m_shipments = ReadLineShipments(m_db, CurrentId(), product);
    });
    // Filled after the keys are kept: their current rows fill the grids below.
    fillGrid(Confirmations, m_confirmations);
    // A row's keys (the request, the date) are not typed over.
    lockCells(LineRequests, {1, 2, 3});
    lockCells(Confirmations, {3});
    m_detailsFilling = false;
    // Selecting the first shipment here fills the requests below it. The flag is no longer needed,
    // since neither shipment grid reacts to changed cells.
    fillGrid(Shipments, m_shipments);
}

// Sends the opposite of the value last read into the list, so the result depends on how fresh that
// row is.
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

// Sends the wanted state itself, not a reversal; showLines keeps the button for the state the
// order already has disabled.
void TViewSupplierOrder::SetWaiting(bool waiting)
{
    setFlag("waiting", waiting);
}

// An order without an urgency is passed as 0. The list is reread only when SetUrgency returns
// true, so otherwise the user's place is left alone.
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

// Works on the current line, not on the whole order. The whole register is refreshed and not just
// the lines, because the order's own quantities and colour in the list depend on them; this
// happens after a failure too.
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
