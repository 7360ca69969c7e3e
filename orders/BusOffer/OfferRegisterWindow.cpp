/*
 * Shows the customers' requests as a list, with the current request's lines and state and, on
 * tabs, the stages of the current line. showLines loads the lines and state of the request given
 * by CurrentId and then calls showStages, which also runs when another line becomes current. The
 * user can sort the grids, so the data is kept in step with the rows: m_rows for the list,
 * m_lineOrder for the lines and tab.rows for each stage. Stage rows can be added, corrected and
 * deleted only when m_stageEdit is set. After a successful write, written() is called and the data
 * is read again.
 */
#include "orders/BusOffer/OfferRegisterWindow.h"

#include "orders/BusOffer/AggregationWindow.h"
#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/frame/TableGridKit.h"
#include "orders/frame/model/OrderAddIns.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "server/orders/OrderSecurity.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

// Matched by position with the cells built in showRows; kLineColumns stands in the same relation
// to showLines.
const QStringList kListColumns{"№ заявки", "Состояние", "Доп.номер 1", "Одобрен", "Дата", "Сумма", "Для кого", "Валюта",
                               "Вал сумма", "Описание", "Менеджер", "Срочность", "Отметка", "Доп.номер 2"};
const QStringList kLineColumns{"Артикул", "Название", "Количество", "План. дата доставки", "Сумма руб.", "Сумма вал.",
                               "Цена руб.", "Вал. цена"};

const QStringList kStateColumns{"Артикул", "Наименование", "Кол-во", "Заказ", "Кр.имя", "Поставщик", "План дата отгрузки",
                                "№ счета", "Дата счета", "План дата прибытия", "Посылка", "Этап", "Дата этапа", "Инвойс",
                                "№ накл.", "Дата накл."};

QString priceText(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QString();
}

} // namespace

// The footer and the stage tabs are made before build, which takes them; the connections and sorts
// of List and Lines are set up after it.
TviewBusinesOffers::TviewBusinesOffers(mrl::db::Database db, std::function<void(qint64)> openEditor,
                                       std::function<void()> changed, TMessageServer *messages,
                                       const TRegisterOtbors &otbors, QWidget *parent)
    : TDocumentRegister(db, QStringLiteral("scm_business_offer"), kOffersChangedEvent, std::move(changed), messages, parent),
      m_openEditor(std::move(openEditor)), m_lines(db)
{
    setObjectName(QStringLiteral("viewBusinesOffers"));
    // Shared by the tool and the double click. The test matters because id 0 given to m_openEditor
    // means a new request, as the first tool uses it.
    const auto edit = [this] {
        if (CurrentId() > 0)
            m_openEditor(CurrentId());
    };
    addTool(QStringLiteral("Новая"), [this] { m_openEditor(0); });
    addTool(QStringLiteral("Редактировать"), edit);
    addTool(QStringLiteral("Удалить"), [this] { DeleteRequest(); });
    addTool(QStringLiteral("Обновить"), [this] { Refresh(); });
    addTool(QStringLiteral("Одобрить/Отклонить"), [this] { ToggleAccepted(); });
    addTool(QStringLiteral("Отметить/снять отметку"), [this] { ToggleMarked(); });
    addTool(QStringLiteral("Установить срочность"), [this] { SetRequestUrgency(); });
    addTool(QStringLiteral("Выбор поставщиков для заказов"), [this] { AggregateRequests(); });
    QMenu *functions = addFunctionsTool();
    functions->addAction(QStringLiteral("Формирование заказов на основе заявок"), this, [this] {
        tvrx::GuardedCall([this] {
            RunSimpleAction(m_db, MRL_ACTION_ORDERS_FROM_REQUESTS,
                            QStringLiteral("Не зарегистрировано действие для формирования заказов"));
        });
    });
    functions->addAction(QStringLiteral("Обработка заявки"), this, [this] {
        runDocumentSetAction(MRL_ACTION_PROCESS_REQUEST, QStringLiteral("Не зарегистрировано действие для обработки заявки"),
                             QStringLiteral("Offer"), QStringLiteral("bof_id"), false);
    });
    addPrintTool();
    // Under the lines: the line delete and the request's state.
    auto *footer = new QWidget;
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    auto *deleteLine = new QPushButton(QStringLiteral("Удалить товар"), footer);
    connect(deleteLine, &QPushButton::clicked, this, &TviewBusinesOffers::DeleteLine);
    footerLayout->addWidget(deleteLine, 0, Qt::AlignLeft);
    auto *pages = new QTabWidget(footer);
    State = readOnlyGrid(kStateColumns, pages);
    pages->addTab(State, QStringLiteral("Состояние заявки"));
    footerLayout->addWidget(pages);
    // Beside the lines: the current line's stages, corrected by hand only with the right to edit the registers.
    Stages = new QTabWidget;
    // Without a rights object the stages are read-only.
    m_stageEdit = otbors.rights && otbors.rights->HasRight(srv::orderitem::AdminRegisterEdit);
    // The lambdas below keep a reference to the element of m_stages, so its elements must stay
    // where they are for as long as the grids live.
    for (TStageTab &tab : m_stages) {
        QStringList captions;
        for (const TStageColumn &c : OfferStageColumns(tab.stage))
            captions << c.caption;
        tab.grid = readOnlyGrid(captions, Stages);
        Stages->addTab(tab.grid, OfferStageCaption(tab.stage));
        if (m_stageEdit)
            makeStageEditable(tab);
        // A row being filled in is not written yet: it stays last.
        AddGridSearchSort(tab.grid, [this, &tab](const QList<int> &order) {
            tab.rows = PermutedRows(tab.rows, order);
            // A row being typed has no entry in tab.rows; before the sort it stood just after the
            // written ones. With three written rows it was row 3, and an order of 2, 3, 0, 1 means
            // that it is now row 1 and has to go back to the end. There stageCellChanged and
            // DeleteStageRow recognise it by its number.
            const int typed = tab.adding ? int(order.indexOf(int(tab.rows.size()))) : -1;
            if (typed < 0 || typed == tab.grid->rowCount() - 1)
                return;
            // Putting the cells back would raise cellChanged, which stageCellChanged would take
            // for typing.
            const QSignalBlocker quiet(tab.grid);
            QList<QTableWidgetItem *> cells;
            // The items are taken out first, because removeRow deletes those still in the row.
            for (int c = 0; c < tab.grid->columnCount(); ++c)
                cells << tab.grid->takeItem(typed, c);
            tab.grid->removeRow(typed);
            tab.grid->insertRow(tab.grid->rowCount());
            for (int c = 0; c < cells.size(); ++c)
                tab.grid->setItem(tab.grid->rowCount() - 1, c, cells[c]);
        });
    }
    build(kListColumns, kLineColumns, footer, Stages);
    // Moving between the cells of one line does not read the stages again.
    connect(Lines, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            showStages();
    });
    connect(List, &QTableWidget::cellDoubleClicked, this, edit);
    keepLayouts({{List, QStringLiteral("TviewBusinesOffersBofHeaders")},
                 {Lines, QStringLiteral("TviewBusinesOffersBofDetails")},
                 {State, QStringLiteral("TviewBusinesOffersBofState")}},
                2);
    // The requests and their lines follow the grids' sorts.
    AddGridSearchSort(List, [this](const QList<int> &order) {
        m_rows = PermutedRows(m_rows, order);
        followListOrder(order);
    });
    // m_lines keeps its own order; only this list of line indexes follows the sort, and
    // currentLine translates through it.
    AddGridSearchSort(Lines, [this](const QList<int> &order) { m_lineOrder = PermutedRows(m_lineOrder, order); });
    takeFilters(QStringLiteral("Заявки покупателя"), otbors,
                {otbor::OfferDate, otbor::OfferID, otbor::Urgency, otbor::OfferState, otbor::MarkedOffers, otbor::Manager},
                otbor::OfferState, otbor::MarkedOffers);
}

// With the right to edit the registers: the quantity typed into, Insert
// adds a row, Ctrl+Delete deletes one.
void TviewBusinesOffers::makeStageEditable(TStageTab &tab)
{
    MakeGridRowsEditable(
        tab.grid, [this, &tab] { AddStageRow(tab.stage); }, [this, &tab](int row) { DeleteStageRow(tab.stage, row); });
    // showStage fills the grid with items that raise the same signal, so m_stagesFilling has to be
    // set around every fill by code.
    connect(tab.grid, &QTableWidget::cellChanged, this, [this, &tab](int row, int column) {
        if (!m_stagesFilling)
            stageCellChanged(tab, row, column);
    });
}

// The ids are returned in the order of m_rows, so a row number of the list means the same request
// in both.
QList<qint64> TviewBusinesOffers::readRows()
{
    m_rows = ReadOfferRegister(m_db, listFilter());
    QList<qint64> ids;
    for (const TOfferRow &r : m_rows)
        ids << r.id;
    return ids;
}

// Unapproved requests in red, marked ones on aqua.
void TviewBusinesOffers::showRows()
{
    List->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TOfferRow &o = m_rows.at(r);
        // The cells follow kListColumns. A dopnomer of 0 is shown as empty.
        const QStringList cells{QString::number(o.id),
                                TDocStateOtbor::StateText(int(o.state)),
                                o.dopnomer ? QString::number(o.dopnomer) : QString(),
                                o.accepted ? QStringLiteral("Да") : QStringLiteral("Нет"),
                                o.date.toString(QStringLiteral("dd.MM.yyyy")),
                                o.sum.toString(2),
                                o.customer,
                                o.currency,
                                o.sumValut.toString(2),
                                o.description,
                                o.manager,
                                o.urgency,
                                o.marked ? QStringLiteral("Отмечен") : QString(),
                                o.snomer};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setForeground(o.accepted ? QColor(Qt::black) : QColor(Qt::red));
            if (o.marked)
                item->setBackground(QColor(Qt::cyan));
            List->setItem(r, c, item);
        }
    }
}

void TviewBusinesOffers::showLines()
{
    // After a refusal request 0 is loaded instead, so that lines of the request shown before do
    // not stay under the new one.
    if (!tvrx::GuardedCall([&] { m_lines.Load(CurrentId()); }))
        m_lines.Load(0);
    // Blocks the signals of Lines until the method ends. Choosing the first line below therefore
    // does not start showStages, which is called directly and so runs once.
    const QSignalBlocker filling(Lines);
    Lines->setRowCount(int(m_lines.Lines().size()));
    // A fresh load starts with the identity order 0, 1, 2, matching the rows as they are filled
    // here.
    m_lineOrder.clear();
    for (int r = 0; r < m_lines.Lines().size(); ++r) {
        m_lineOrder << r;
        const TOfferLine &l = m_lines.Lines().at(r);
        const QStringList cells{l.product.articul,
                                l.product.name,
                                l.values.amount.toString(4),
                                l.deliveryDate.toString(QStringLiteral("dd.MM.yyyy")),
                                l.values.sum.toString(2),
                                l.values.sumValut.toString(2),
                                priceText(l.values.price()),
                                priceText(l.values.valPrice())};
        for (int c = 0; c < cells.size(); ++c)
            Lines->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    if (Lines->currentRow() < 0 && Lines->rowCount() > 0)
        Lines->setCurrentCell(0, 0);
    showStages();
    QList<QStringList> state;
    if (CurrentId() > 0)
        tvrx::GuardedCall([&] { state = ReadOfferState(m_db, CurrentId()); });
    // Without a current request, or when the read is refused, state is empty and the grid is
    // cleared.
    State->setRowCount(int(state.size()));
    for (int r = 0; r < state.size(); ++r)
        for (int c = 0; c < state[r].size(); ++c)
            State->setItem(r, c, new QTableWidgetItem(state[r][c]));
}

void TviewBusinesOffers::ToggleAccepted()
{
    // The new value is the opposite of the one last read into m_rows, that is, of what the user
    // sees in the list. ToggleMarked works the same way.
    if (const int row = currentRow(); row >= 0)
        setFlag("accepted", !m_rows.at(row).accepted);
}

void TviewBusinesOffers::ToggleMarked()
{
    if (const int row = currentRow(); row >= 0)
        setFlag("otmetka", !m_rows.at(row).marked);
}

void TviewBusinesOffers::SetRequestUrgency()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // An urgencyId without a value is handed over as 0. The list is read again only when
    // SetUrgency reports true.
    if (SetUrgency(m_db, TUrgencyDocument::Request, m_rows.at(row).urgencyId.value_or(0), m_rows.at(row).id)) {
        written();
        Refresh();
    }
}

void TviewBusinesOffers::AggregateRequests()
{
    // Works on the requests now in the list, as the filter and the sort left them.
    if (RunRequestAggregation(m_db, m_rows, [this] { written(); }, this))
        Refresh();
}

void TviewBusinesOffers::DeleteRequest()
{
    deleteDocument(QStringLiteral("Удалить заявку?"), QStringLiteral("scm_delete_business_offer"), QStringLiteral("bof_id"),
                   QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заявки невозможно"));
}

void TviewBusinesOffers::DeleteLine()
{
    // An index into m_lines and not a grid row; after a sort the two differ.
    const int row = currentLine();
    if (row < 0)
        return;
    // The last line is not deleted from here: the user is told to delete the request itself.
    if (m_lines.Lines().size() == 1) {
        tvrx::ShowError(QStringLiteral("Это последний товар. Удалите саму заявку"));
        return;
    }
    tvrx::TMessageRequest ask{QStringLiteral("Удалить товар из заявки?"), tvrx::TMsgKind::Confirmation,
                              QMessageBox::Ok | QMessageBox::Cancel};
    ask.defaultButton = QMessageBox::Cancel;
    if (tvrx::MessageDlg(ask) != QMessageBox::Ok)
        return;
    // The line with its links, refused by the server once goods of it were received.
    if (tvrx::GuardedCall([&] { m_lines.DeleteLine(row); }))
        written();
    // Also runs after a refusal, so the window shows what is stored.
    Refresh();
}

int TviewBusinesOffers::currentLine() const
{
    const int row = Lines->currentRow();
    const int line = row >= 0 && row < m_lineOrder.size() ? m_lineOrder.at(row) : -1;
    return line >= 0 && line < m_lines.Lines().size() ? line : -1;
}

// Gives 0 when there is no current request or line; showStage, AddStageRow and stageCellChanged
// take that as nothing to work on.
qint64 TviewBusinesOffers::currentProduct() const
{
    const int line = currentLine();
    return CurrentId() > 0 && line >= 0 ? m_lines.Lines().at(line).product.id : 0;
}

void TviewBusinesOffers::showStages()
{
    for (TStageTab &tab : m_stages)
        showStage(tab);
}

// A written row's quantity alone is corrected; the rest of its key stays.
void TviewBusinesOffers::showStage(TStageTab &tab, bool keepSort)
{
    // Reads the tab anew for the current product. A row still being typed is dropped: adding is
    // cleared, and the row count falls back to the written rows. Callers that want to keep its
    // texts must save them beforehand.
    tab.rows.clear();
    tab.adding = false;
    if (const qint64 product = currentProduct(); product > 0)
        tvrx::GuardedCall([&] { tab.rows = ReadOfferStage(m_db, tab.stage, CurrentId(), product); });
    m_stagesFilling = true;
    tab.grid->setRowCount(int(tab.rows.size()));
    const int amount = OfferStageAmountColumn(tab.stage);
    for (int r = 0; r < tab.rows.size(); ++r)
        for (int c = 0; c < tab.grid->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(tab.rows[r].cells.value(c));
            if (c != amount || !m_stageEdit)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            tab.grid->setItem(r, c, item);
        }
    // A correction keeps the tab's sort; another line's rows come as stored.
    if (!keepSort)
        ForgetGridSort(tab.grid);
    else if (const QList<int> order = ResortGrid(tab.grid); !order.isEmpty())
        tab.rows = PermutedRows(tab.rows, order);
    // Cleared only after the resort. By then tab.rows has the grid's order again, which a later
    // edit needs: it takes the key of the row to correct from tab.rows at the same number.
    m_stagesFilling = false;
}

void TviewBusinesOffers::AddStageRow(TOfferStage stage)
{
    // The stage's number is used as the index, so m_stages has to hold its tabs in the order of
    // TOfferStage.
    TStageTab &tab = m_stages[int(stage)];
    // One row at a time can be typed in a tab, and it needs a current product to belong to.
    if (!m_stageEdit || tab.adding || currentProduct() <= 0)
        return;
    const QList<TStageColumn> &columns = OfferStageColumns(stage);
    AddTypedRow(tab.grid, EnteredStageColumn(columns));
    // Set after the row is made: while adding is false, stageCellChanged ignores a change in a row
    // beyond tab.rows, so making the row can't be mistaken for typing.
    tab.adding = true;
}

// Handles two cases by the row number: the row just after the written ones is a new record being
// typed, and a row within tab.rows is a correction of its quantity.
void TviewBusinesOffers::stageCellChanged(TStageTab &tab, int row, int column)
{
    const qint64 product = currentProduct();
    if (product <= 0 || row < 0)
        return;
    if (tab.adding && row == tab.rows.size()) {
        // Written once every column it needs is filled in; until then, and
        // when refused, it stays as typed.
        const QList<TStageColumn> &columns = OfferStageColumns(tab.stage);
        // Gives no value until the needed columns are filled in, so the insert is tried again
        // after each typed cell.
        const std::optional<QStringList> texts = TypedRowTexts(tab.grid, row, int(columns.size()), EnteredStageColumn(columns));
        if (texts && tvrx::GuardedCall([&] { EditOfferStage(m_db, OfferStageInsert(tab.stage, CurrentId(), product, *texts)); })) {
            written();
            showStage(tab, true);
        }
        return;
    }
    if (row >= tab.rows.size() || column != OfferStageAmountColumn(tab.stage))
        return;
    // Starts from a copy of the stored cells and replaces the quantity alone. The update gets the
    // unchanged row beside the new texts.
    QStringList texts = tab.rows[row].cells;
    texts[column] = tab.grid->item(row, column)->text();
    if (tvrx::GuardedCall([&] { EditOfferStage(m_db, OfferStageUpdate(tab.stage, tab.rows[row], texts)); }))
        written();
    // What is stored, also after a refusal; a row being added stays as typed.
    QStringList typed;
    // showStage is about to drop the row being typed, so its texts are saved here; it is the last
    // row of the grid.
    if (tab.adding)
        for (int c = 0; c < tab.grid->columnCount(); ++c)
            typed << tab.grid->item(tab.grid->rowCount() - 1, c)->text();
    showStage(tab, true);
    if (!typed.isEmpty()) {
        AddStageRow(tab.stage);
        // The texts go back with the flag set, because otherwise restoring them could complete the
        // row and write it as a side effect of correcting another one.
        m_stagesFilling = true;
        for (int c = 0; c < typed.size(); ++c)
            tab.grid->item(tab.grid->rowCount() - 1, c)->setText(typed[c]);
        m_stagesFilling = false;
    }
}

void TviewBusinesOffers::DeleteStageRow(TOfferStage stage, int row)
{
    TStageTab &tab = m_stages[int(stage)];
    if (!m_stageEdit || row < 0)
        return;
    // A row beyond tab.rows was never written. Showing the tab again is enough to drop it, without
    // a question or a call to the server.
    if (row >= tab.rows.size()) {
        showStage(tab, true);
        return;
    }
    if (tvrx::MessageDlg(QStringLiteral("Удалить запись ?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    if (tvrx::GuardedCall([&] { EditOfferStage(m_db, OfferStageDelete(stage, tab.rows[row])); }))
        written();
    // Read again after success and refusal alike, with the tab's sort kept.
    showStage(tab, true);
}

} // namespace orders
