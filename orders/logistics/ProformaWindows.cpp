/*
 * Builds the windows for supplier proformas: an editor, a dialog for the payment instalments and a
 * register with detail grids. The grids hold copies of data that lives in the module objects or in
 * rows read from the database, so an edited cell is parsed, handed to the module and then redrawn
 * from it. A change of the current row refills the grids that depend on it, for example products,
 * then orders, then offers. The m_filling flags stop the grid signals from taking such a refill
 * for user input. Lists such as m_orderRows, m_rows and m_ids turn a grid row into a model index
 * or id, so they must change together with their grid.
 */
#include "orders/logistics/ProformaWindows.h"

#include "orders/logistics/ProformaCells.h"
#include "orders/logistics/TransportWindows.h"

#include "orders/frame/FormPlacement.h"

#include "clientui/MessageDlg.h"
#include "clientui/ReportMenu.h"
#include "clientui/SelectDate.h"
#include "platform/base/Errors.h"
#include "platform/db/Procedure.h"
#include "platform/db/SqlError.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace orders {

using mrl::Fixed4;

// --- editor -----------------------------------------------------------------

TedProformaInvoice::TedProformaInvoice(mrl::db::Database db, QWidget *parent) : QWidget(parent), m_dm(std::move(db))
{
    setObjectName(QStringLiteral("edProformaInvoice"));
    // An accepted close also deletes the window, so a pointer to the editor must not be used after
    // close() succeeds.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    QAction *save = bar->addAction(QStringLiteral("Сохранить"), this, [this] { SaveProforma(); });
    save->setShortcut(Qt::Key_F2);
    QAction *sum = bar->addAction(QStringLiteral("Сумма тов"), this, [this] {
        // The boxes go into the module first because ShowContent() rewrites every box from it;
        // without this, head text typed since the last read would be lost.
        readHead();
        m_dm.RecalcSum();
        ShowContent();
    });
    sum->setToolTip(QStringLiteral("Вычислить сумму счета из сумм товаров"));
    layout->addWidget(bar);

    auto *head = new QFormLayout;
    // Makes one head box. textEdited comes from typing and not from setText(), so filling the box
    // from the module does not mark the proforma as modified.
    auto edit = [this](bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(readOnly);
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!m_filling)
                m_dm.SetModified(true);
        });
        return e;
    };
    m_id = edit(true);
    m_currency = edit(true);
    m_supplier = edit(true);
    m_date = new QDateEdit(this);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    // Unlike textEdited, dateChanged also comes from setDate(), so here m_filling is what keeps
    // ShowContent() from marking a freshly loaded proforma as modified.
    connect(m_date, &QDateEdit::dateChanged, this, [this] {
        if (!m_filling)
            m_dm.SetModified(true);
    });
    m_number = edit(false);
    m_snomer = edit(false);
    m_plan = edit(false);
    m_surcharge = edit(false);
    m_sum = edit(false);
    head->addRow(QStringLiteral("Уникальный номер"), m_id);
    head->addRow(QStringLiteral("Валюта"), m_currency);
    head->addRow(QStringLiteral("Поставщик"), m_supplier);
    head->addRow(QStringLiteral("Дата"), m_date);
    head->addRow(QStringLiteral("Номер"), m_number);
    head->addRow(QStringLiteral("Доп номер"), m_snomer);
    head->addRow(QStringLiteral("Схема оплат"), m_plan);
    head->addRow(QStringLiteral("Доп.расходы"), m_surcharge);
    head->addRow(QStringLiteral("Сумма"), m_sum);
    layout->addLayout(head);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_products = ProformaGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Кол-во"), QStringLiteral("Цена"),
                                QStringLiteral("Сумма")},
                               split);
    auto *lower = new QSplitter(Qt::Horizontal, split);
    m_orders = ProformaGrid({QStringLiteral("Артикул"), QStringLiteral("Заказ"), QStringLiteral("Дата отгр"), QStringLiteral("Инвойс"),
                              QStringLiteral("Посылка"), QStringLiteral("Кол-во")},
                             lower);
    m_offers = ProformaGrid({QStringLiteral("Заявка"), QStringLiteral("Кол-во"), QStringLiteral("Кому"), QStringLiteral("Период")}, lower);
    layout->addWidget(split, 1);
    m_status = new QLabel(this);
    layout->addWidget(m_status);

    // Moving between columns of one row changes nothing below, so the orders are refilled just
    // when the row differs. During a refill the signal is skipped, and ShowContent() calls
    // showOrders() itself once the grid is complete.
    connect(m_products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showOrders();
    });
    connect(m_orders, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showOffers();
    });
    // cellChanged comes for changes made by code as well as for typing; the handlers tell them
    // apart by m_filling.
    connect(m_products, &QTableWidget::cellChanged, this, &TedProformaInvoice::productEdited);
    connect(m_orders, &QTableWidget::cellChanged, this, &TedProformaInvoice::orderEdited);
    // updateCaption() writes to m_status, so the handler is set after that label has been created.
    m_dm.OnModifiedChange = [this](TDefferedDataModule &, bool) { updateCaption(); };
    m_dm.OnMessage = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Error, QMessageBox::Ok); };
    m_dm.OnSaveError = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Error, QMessageBox::Cancel); };
    updateCaption();
    resize(1100, 750);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    m_layouts->Keep(m_products, QStringLiteral("TedProformaInvoiceProducts"));
    m_layouts->Keep(m_orders, QStringLiteral("TedProformaInvoiceOrders"));
    m_layouts->Keep(m_offers, QStringLiteral("TedProformaInvoiceOffers"));
    KeepFormPlacement(this);
}

// Defaulted here and not in the header, where TKeptGridLayouts is just a forward declaration:
// unique_ptr needs the complete type to delete its object.
TedProformaInvoice::~TedProformaInvoice() = default;

// The modified flag is tested together with the id: modified with id 0 is a new proforma, modified
// with id 57 gives "Редактирование счета 57", and an unmodified one is shown as being viewed. Runs
// on each change of the flag and after each ShowContent(), as loading can change the id while the
// flag stays the same.
void TedProformaInvoice::updateCaption()
{
    const TPfHead &h = m_dm.Head();
    const bool modified = m_dm.IsModified();
    if (modified && h.id == 0) {
        m_status->setText(QStringLiteral("Новый"));
        setWindowTitle(QStringLiteral("Создание нового счета"));
    } else if (modified) {
        m_status->setText(QStringLiteral("Редактирование"));
        setWindowTitle(QStringLiteral("Редактирование счета %1").arg(h.id));
    } else {
        m_status->setText(QStringLiteral("Просмотр"));
        setWindowTitle(QStringLiteral("Просмотр счета %1").arg(h.id));
    }
}

// Redraws the whole window from the module, so whatever is in the boxes and has not gone through
// readHead() is overwritten. Ends by refilling orders and, through them, offers.
void TedProformaInvoice::ShowContent()
{
    m_filling = true;
    const TPfHead &h = m_dm.Head();
    m_id->setText(h.id ? QString::number(h.id) : QString());
    m_currency->setText(h.codValut);
    m_supplier->setText(h.supplierName);
    // A head without a valid date shows today, and the next readHead() puts that day into the
    // head.
    m_date->setDate(h.date.isValid() ? h.date : QDate::currentDate());
    m_number->setText(h.dopnomer ? QString::number(h.dopnomer) : QString());
    m_snomer->setText(h.snomer);
    m_plan->setText(h.planOplat);
    m_surcharge->setText(MoneyText(h.surcharge));
    m_sum->setText(MoneyText(h.sum));
    // Keeps the user's row across the redraw. With no current row, -1 becomes 0; if row 4 was
    // current and 3 products are left, min(4, 2) below selects row 2, the last one.
    const int current = std::max(m_products->currentRow(), 0);
    const QList<TPfProduct> &products = m_dm.Products();
    m_products->setRowCount(int(products.size()));
    for (int r = 0; r < products.size(); ++r) {
        const TPfProduct &p = products[r];
        // A product without a sum (prices that differ) in red.
        const QColor colour = p.Sum().isZero() ? QColor(Qt::red) : QColor(Qt::black);
        FillGridRow(m_products, r, {p.articul, p.name, AmountText(p.amount), MoneyText(p.price), MoneyText(p.Sum())}, colour);
        // Amount and price are the editable cells, and productEdited() relies on this: it takes
        // column 2 as the amount and anything else as the price. Changing flags emits cellChanged
        // too, so it has to happen while m_filling is set.
        for (int c : {2, 3})
            m_products->item(r, c)->setFlags(m_products->item(r, c)->flags() | Qt::ItemIsEditable);
    }
    if (!products.isEmpty())
        m_products->setCurrentCell(std::min(current, int(products.size()) - 1), 0);
    // Cleared before showOrders(), which sets and clears the same flag itself; the flag does not
    // count nested fills.
    m_filling = false;
    showOrders();
    updateCaption();
}

// m_orderRows holds, for each grid row, the index of that order in m_dm.OrderRows(). With
// m_orderRows = {3, 8}, an edit in grid row 1 goes to order row 8. The first order becomes current
// after each refill.
void TedProformaInvoice::showOrders()
{
    m_filling = true;
    m_orderRows = m_dm.OrderRowsOf(m_products->currentRow());
    m_orders->setRowCount(int(m_orderRows.size()));
    for (int r = 0; r < m_orderRows.size(); ++r) {
        const TPfOrderRow &o = m_dm.OrderRows()[m_orderRows[r]];
        // An invoice or parcel number of 0 means there is none, and its cell stays empty.
        FillGridRow(m_orders, r,
                    {o.articul, QString::number(o.orderId), DayText(o.date), o.invoice ? QString::number(o.invoice) : QString(),
                     o.parcel ? QString::number(o.parcel) : QString(), AmountText(o.amount)});
        // The amount in column 5 is the one cell made editable here; orderEdited() ignores other
        // columns, so the two must agree if columns move.
        m_orders->item(r, 5)->setFlags(m_orders->item(r, 5)->flags() | Qt::ItemIsEditable);
    }
    if (!m_orderRows.isEmpty())
        m_orders->setCurrentCell(0, 0);
    // The current cell was set while signals were being ignored, so the offers are refilled by a
    // direct call. That call also empties them when the product has no orders.
    m_filling = false;
    showOffers();
}

// Goes through two mappings: the grid row gives an index from m_orderRows, and the module gives
// the offers of that order. Without a current order the list is empty and the grid is cleared.
void TedProformaInvoice::showOffers()
{
    const int row = m_orders->currentRow();
    m_offerRows = row >= 0 && row < m_orderRows.size() ? m_dm.OfferRowsOf(m_orderRows[row]) : QList<int>();
    m_offers->setRowCount(int(m_offerRows.size()));
    for (int r = 0; r < m_offerRows.size(); ++r) {
        const TPfOfferRow &o = m_dm.OfferRows()[m_offerRows[r]];
        FillGridRow(m_offers, r, {QString::number(o.offer), AmountText(o.amount), o.person, DayText(o.planStart)});
    }
}

// Whether the text is accepted or refused, the redraw at the end replaces it with what the module
// holds, so a wrong entry falls back to the stored value and sums that depend on it are shown
// afresh.
void TedProformaInvoice::productEdited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_dm.Products().size())
        return;
    const std::optional<Fixed4> value = ParseTypedNumber(m_products->item(row, column)->text());
    if (!value) {
        tvrx::ShowError(QStringLiteral("Неверное значение «%1»").arg(m_products->item(row, column)->text()));
    } else {
        // ShowContent() below rewrites the head boxes from the module, so what was typed there is
        // stored before the product changes.
        readHead();
        if (column == 2)
            m_dm.SetProductAmount(row, *value);
        else
            m_dm.SetProductPrice(row, *value);
    }
    ShowContent();
}

// The grid row is translated through m_orderRows before it reaches the module, because the grid
// lists just the orders of the current product.
void TedProformaInvoice::orderEdited(int row, int column)
{
    if (m_filling || column != 5 || row < 0 || row >= m_orderRows.size())
        return;
    const std::optional<Fixed4> value = ParseTypedNumber(m_orders->item(row, column)->text());
    if (!value)
        tvrx::ShowError(QStringLiteral("Недопустимое значение количества"));
    else
        m_dm.SetOrderAmount(m_orderRows[row], *value);
    ShowContent();
}

// The head boxes into the module.
void TedProformaInvoice::readHead()
{
    // Writes straight into the module's head and leaves the modified flag alone; that flag is
    // raised by the signals of the boxes.
    TPfHead &h = m_dm.Head();
    h.date = m_date->date();
    // Empty text, or text that is not a whole number such as "12a", reads as 0, and ShowContent()
    // shows 0 as an empty box.
    h.dopnomer = m_number->text().trimmed().toLongLong();
    h.snomer = m_snomer->text().trimmed();
    h.planOplat = m_plan->text();
    // Text that does not parse leaves the stored surcharge as it was, and the same holds for the
    // sum below.
    if (const auto v = ParseTypedNumber(m_surcharge->text()))
        h.surcharge = *v;
    if (const auto v = ParseTypedNumber(m_sum->text()))
        h.sum = *v;
}

// Returns false when the save was aborted or failed, which lets AskSave() and closeEvent() pass
// the result on to their question. The boxes are read first, so the module saves what is on
// screen.
bool TedProformaInvoice::SaveProforma()
{
    readHead();
    try {
        // When the module's Save() returns false the method still counts as successful, but there
        // is no redraw, no OnSaved call and no message.
        if (!m_dm.Save())
            return true;
    } catch (const mrl::Abort &) {
        // An abort ends the save without a message from here, whereas any other mrl::Error is
        // shown to the user.
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    // Redrawn from the module after saving, so an id or title that changed during the save appears
    // before OnSaved tells the listener.
    ShowContent();
    if (OnSaved)
        OnSaved();
    tvrx::ShowInfo(QStringLiteral("Сохранено"));
    return true;
}

bool TedProformaInvoice::AskSave()
{
    readHead();
    return MayCloseModified(m_dm.IsModified(), QStringLiteral("Проформа модифицировалась. Сохранить?"), [this] { return SaveProforma(); });
}

// A refused question keeps the window and its contents. SaveProforma() is handed over as the save
// step, so its false result can stop the close when the save fails.
void TedProformaInvoice::closeEvent(QCloseEvent *event)
{
    readHead();
    if (!MayCloseModified(m_dm.IsModified(), QStringLiteral("Документ изменился. Сохранить перед закрытием?"),
                          [this] { return SaveProforma(); })) {
        event->ignore();
        return;
    }
    event->accept();
}

// The question comes before the try block: if the user cancels, Abort leaves from there and the
// editor stays open with its old content. Once loading has begun, a failure of any type closes the
// editor and is thrown on to the caller, who must then drop the pointer. An empty product list
// counts as such a failure.
void LoadProformaEditor(TedProformaInvoice *editor, const std::function<void(TdmEditProforma &)> &load)
{
    if (!editor->AskSave())
        throw mrl::Abort();
    try {
        load(editor->Module());
        if (editor->Module().Products().isEmpty())
            throw mrl::Error(QStringLiteral("Нет товаров для счета"));
    } catch (...) {
        // The editor goes without asking: what it held is dropped.
        editor->Module().SetModified(false);
        editor->close();
        throw;
    }
    editor->ShowContent();
}

// --- payment plan -------------------------------------------------------------

TedPaymentPlan::TedPaymentPlan(mrl::db::Database db, qint64 proforma, QWidget *parent) : QDialog(parent), m_dm(std::move(db))
{
    setObjectName(QStringLiteral("edPaymentPlan"));
    setWindowTitle(QStringLiteral("График оплат счета"));
    // Both handlers are set before LoadPayPlan(), so a message raised while loading already
    // reaches the user.
    m_dm.OnMessage = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Warning, QMessageBox::Ok); };
    m_dm.OnSaveError = [](const QString &m) { tvrx::MessageDlg(m, tvrx::TMsgKind::Error, QMessageBox::Cancel); };
    // The plan is loaded before any widget exists, because the labels below copy supplier,
    // currency, sum and scheme from the module once and are not refreshed later.
    m_dm.LoadPayPlan(proforma);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Сохранить"), this, [this] { SavePlan(); })->setShortcut(Qt::Key_F2);
    // The grid's own keys: Insert adds an instalment, Ctrl+Delete removes one.
    auto *add = new QAction(this);
    add->setShortcut(Qt::Key_Insert);
    connect(add, &QAction::triggered, this, &TedPaymentPlan::AddRow);
    auto *remove = new QAction(this);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    connect(remove, &QAction::triggered, this, &TedPaymentPlan::DeleteRow);
    // Added to the dialog and not to the toolbar: the shortcuts work, but no buttons appear for
    // them.
    addAction(add);
    addAction(remove);
    layout->addWidget(bar);
    auto *head = new QFormLayout;
    head->addRow(QStringLiteral("№ счета"), new QLabel(QString::number(proforma), this));
    head->addRow(QStringLiteral("Поставщик"), new QLabel(m_dm.SupplierName, this));
    head->addRow(QStringLiteral("Валюта"), new QLabel(m_dm.CodValut, this));
    head->addRow(QStringLiteral("Сумма"), new QLabel(MoneyText(m_dm.Whole), this));
    head->addRow(QStringLiteral("Схема оплаты"), new QLabel(m_dm.PlanOplat, this));
    layout->addLayout(head);
    m_grid = ProformaGrid({QStringLiteral("Дата оплаты"), QStringLiteral("Сумма оплаты"), QStringLiteral("% оплаты")}, this);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableWidget::cellChanged, this, &TedPaymentPlan::edited);
    // The date's calendar from its cell's "..." button, or a double click.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 0)
            ChooseDate(row);
    });
    showRows();
    resize(520, 420);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    m_layouts->Keep(m_grid, QStringLiteral("TedPaymentPlanBody"));
}

// Needs the complete TKeptGridLayouts for its unique_ptr, which the header does not provide.
TedPaymentPlan::~TedPaymentPlan() = default;

// Reached from the cell's button and from a double click. The day passes through one variable: it
// goes in as the preselected date and comes back as the chosen one. If the calendar is cancelled,
// neither the module nor the grid is touched.
void TedPaymentPlan::ChooseDate(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QDate date = m_dm.Rows()[m_rows[row]].date.isValid() ? m_dm.Rows()[m_rows[row]].date : QDate::currentDate();
    if (tvrx::SelectDate(date, this)) {
        m_dm.SetDate(m_rows[row], date);
        showRows();
    }
}

// Finds the button by the object name that showRows() gives it, so the two strings must stay
// equal. Returns null for a cell without a widget. The pointer is good until the next showRows(),
// which builds new buttons.
QToolButton *TedPaymentPlan::DateButton(int row) const
{
    QWidget *cell = m_grid->cellWidget(row, 0);
    return cell ? cell->findChild<QToolButton *>(QStringLiteral("dateButton")) : nullptr;
}

// Rebuilds the grid and m_rows together. VisibleRows() may leave rows out, so grid row and module
// index can differ: with m_rows = {0, 2}, grid row 1 stands for Rows()[2]. Every call into the
// module therefore goes through m_rows.
void TedPaymentPlan::showRows()
{
    m_filling = true;
    m_rows = m_dm.VisibleRows();
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TPlanRow &p = m_dm.Rows()[m_rows[r]];
        const std::optional<double> pct = m_dm.Percent(m_rows[r]);
        // The percentage is rounded to a whole number for display, so 33.4 appears as "33"; a row
        // for which the module gives no percentage has an empty cell.
        FillGridRow(m_grid, r, {DayText(p.date), MoneyText(p.sum), pct ? QString::number(*pct, 'f', 0) : QString()});
        for (int c = 1; c < 3; ++c)
            m_grid->item(r, c)->setFlags(m_grid->item(r, c)->flags() | Qt::ItemIsEditable);
        // The date cell: its text with the calendar's "..." at the right.
        auto *cell = new QWidget(m_grid);
        auto *cellLayout = new QHBoxLayout(cell);
        cellLayout->setContentsMargins(4, 0, 0, 0);
        cellLayout->setSpacing(0);
        cellLayout->addWidget(new QLabel(DayText(p.date), cell), 1);
        auto *button = new QToolButton(cell);
        button->setObjectName(QStringLiteral("dateButton"));
        button->setText(QStringLiteral("..."));
        // Clicking the button leaves the keyboard focus where it was, and the buttons stay out of
        // the Tab order.
        button->setFocusPolicy(Qt::NoFocus);
        cellLayout->addWidget(button);
        // Capturing the row number works because showRows() replaces the buttons on every rebuild,
        // so a button's r matches the row it sits in.
        connect(button, &QToolButton::clicked, this, [this, r] { ChooseDate(r); });
        m_grid->setCellWidget(r, 0, cell);
    }
    m_filling = false;
}

// The final showRows() runs for accepted and refused text alike: a wrong entry gives way to the
// stored value, and sum and percentage are both shown as the module has them after the change.
void TedPaymentPlan::edited(int row, int column)
{
    if (m_filling || row < 0 || row >= m_rows.size())
        return;
    const QString text = m_grid->item(row, column)->text().trimmed();
    if (column == 0) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            m_dm.SetDate(m_rows[row], d);
        else
            tvrx::ShowError(QStringLiteral("Неверная дата «%1»").arg(text));
    } else if (const std::optional<Fixed4> v = ParseTypedNumber(text)) {
        if (column == 1)
            m_dm.SetSum(m_rows[row], *v);
        else
            m_dm.SetPercent(m_rows[row], *v);
    } else {
        tvrx::ShowError(QStringLiteral("Неверное значение «%1»").arg(text));
    }
    showRows();
}

// A negative result means the module added nothing, and the grid stays as it is. Otherwise the
// last grid row is made current, so a new instalment is expected at the end of the visible rows.
void TedPaymentPlan::AddRow()
{
    if (m_dm.AddRow() >= 0) {
        showRows();
        m_grid->setCurrentCell(m_grid->rowCount() - 1, 0);
    }
}

// The rows are drawn again right after the deletion, since the indices in m_rows may no longer fit
// the module. Without a current row nothing happens.
void TedPaymentPlan::DeleteRow()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    m_dm.DeleteRow(m_rows[row]);
    showRows();
}

// The result goes to the question in closeEvent(): false after an abort or an error. On success
// the rows are drawn again from the module.
bool TedPaymentPlan::SavePlan()
{
    try {
        m_dm.Save();
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
    showRows();
    return true;
}

// Does not call QDialog::closeEvent(), which would itself call reject() and so come back to
// close().
void TedPaymentPlan::closeEvent(QCloseEvent *event)
{
    if (!MayCloseModified(m_dm.IsModified(), QStringLiteral("План оплат изменился. Сохранить перед закрытием?"),
                          [this] { return SavePlan(); })) {
        event->ignore();
        return;
    }
    // After the user has agreed to close, edits that were not saved no longer count as changes.
    m_dm.SetModified(false);
    event->accept();
}

// Escape arrives here without a close event, so it is sent through close() to get the same
// question about unsaved changes. QDialog::reject() runs just when the close was accepted;
// otherwise the dialog stays open.
void TedPaymentPlan::reject()
{
    if (close())
        QDialog::reject();
}

// The dialog lives on the stack and is destroyed when the modal loop returns, so it must not get
// WA_DeleteOnClose as the other two windows do. The plan is loaded in its constructor, so an
// exception from there reaches the caller before anything is shown.
void ShowPaymentPlan(mrl::db::Database db, qint64 proforma, QWidget *parent)
{
    TedPaymentPlan dialog(std::move(db), proforma, parent);
    tvrx::ExecModal(dialog);
}

// --- register -----------------------------------------------------------------

TvProformaInvoice::TvProformaInvoice(mrl::db::Database db, TGlobalOtbors &otbors, tvrx::TSecurityRights rights,
                                     std::function<void(qint64)> open, QWidget *parent)
    : QWidget(parent), m_db(db), m_rights(std::move(rights)), m_open(std::move(open))
{
    setObjectName(QStringLiteral("vProformaInvoice"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Счета");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Обновить"), this, &TvProformaInvoice::RefreshList)->setShortcut(Qt::Key_F5);
    QAction *edit = bar->addAction(QStringLiteral("Редактировать"), this, [this] {
        // CurrentProforma() gives 0 when no row is current, and m_open may be an empty function,
        // so both are tested before the call.
        if (const qint64 id = CurrentProforma(); id > 0 && m_open)
            m_open(id);
    });
    edit->setShortcut(Qt::Key_F4);
    bar->addAction(QStringLiteral("Удалить"), this, &TvProformaInvoice::DeleteProforma);
    QMenu *functionsMenu = AddMenuButton(bar, QStringLiteral("Функции"));
    functionsMenu->addAction(QStringLiteral("График оплат"), this, [this] {
        if (const qint64 id = CurrentProforma(); id > 0) {
            ShowPaymentPlan(m_db, id, this);
            // The dialog may have changed the instalments, so the schedule tab is read again for
            // the same proforma.
            showDetails();
        }
    });
    AddStoredReportsMenu(AddMenuButton(bar, QStringLiteral("Печать")), Reports, RunReport);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_list = ProformaGrid({QStringLiteral("Уник №"), QStringLiteral("Доп номер"), QStringLiteral("Номер"), QStringLiteral("Поставщик"),
                            QStringLiteral("Кр.имя"), QStringLiteral("Сумма"), QStringLiteral("Дата"), QStringLiteral("Валюта"),
                            QStringLiteral("План оплат"), QStringLiteral("Доп.расход"), QStringLiteral("Менеджер"),
                            QStringLiteral("Полная сумма счета"), QStringLiteral("Сумма оплаты"), QStringLiteral("По товарам"),
                            QStringLiteral("О")},
                           split);
    auto *tabs = new QTabWidget(split);
    auto *goodsTab = new QSplitter(Qt::Horizontal, tabs);
    m_goods = ProformaGrid({QStringLiteral("Название"), QStringLiteral("Артикул"), QStringLiteral("Кол-во"), QStringLiteral("Сумма"),
                             QStringLiteral("Вал.сумма")},
                            goodsTab);
    m_goodsRequests = ProformaGrid({QStringLiteral("Кр.имя"), QStringLiteral("Организация"), QStringLiteral("№ заявки"), QStringLiteral("Кол-во")},
                                   goodsTab);
    tabs->addTab(goodsTab, QStringLiteral("Товары"));
    connect(m_goods, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showGoodsRequests();
    });
    auto *paymentsTab = new QSplitter(Qt::Horizontal, tabs);
    m_payments = ProformaGrid({QStringLiteral("Плательщик"), QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Валюта"),
                                QStringLiteral("Уник №"), QStringLiteral("Номер"), QStringLiteral("Доп номер")},
                               paymentsTab);
    auto *schedulePane = new QWidget(paymentsTab);
    auto *scheduleLayout = new QVBoxLayout(schedulePane);
    m_scheduleLabel = new QLabel(QStringLiteral("График оплат"), schedulePane);
    scheduleLayout->addWidget(m_scheduleLabel);
    m_schedule = ProformaGrid({QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Оплачено к сроку"),
                                QStringLiteral("Оплачено к сроку %")},
                               schedulePane);
    scheduleLayout->addWidget(m_schedule);
    tabs->addTab(paymentsTab, QStringLiteral("Оплаты"));
    auto *customersTab = new QSplitter(Qt::Horizontal, tabs);
    auto *customersLeft = new QSplitter(Qt::Vertical, customersTab);
    m_customers = ProformaGrid({QStringLiteral("Кр.имя"), QStringLiteral("Организация"), QStringLiteral("Кол-во"), QStringLiteral("Сумма счета"),
                                QStringLiteral("Оплачено"), QStringLiteral("Долг")},
                               customersLeft);
    m_customerPayments = ProformaGrid({QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Валюта"), QStringLiteral("Уник №"),
                                       QStringLiteral("Номер"), QStringLiteral("Доп номер")},
                                      customersLeft);
    m_customerGoods = ProformaGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("№ заявки"), QStringLiteral("Заказ"),
                                    QStringLiteral("Кол-во"), QStringLiteral("Сумма"), QStringLiteral("Вал.сумма")},
                                   customersTab);
    tabs->addTab(customersTab, QStringLiteral("Покупатели"));
    connect(m_customers, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showCustomer();
    });
    layout->addWidget(split, 1);

    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showDetails();
    });
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (const qint64 id = CurrentProforma(); id > 0 && m_open)
            m_open(id);
    });
    m_filters = std::make_unique<TRegisterFilters>(otbors, std::initializer_list<QUuid>{otbor::PFPlatDate, otbor::SupplierID, otbor::Manager},
                                                   [this] { filtersChanged(); });
    // The first load stands after all grids, the schedule label and m_filters have been set,
    // because openList() asks the filters for their list and goes on to showDetails(), which
    // writes to those widgets.
    filtersChanged();
    resize(1200, 700);
    m_layouts = std::make_unique<TKeptGridLayouts>();
    for (const auto &[grid, name] : std::initializer_list<std::pair<QTableWidget *, const char *>>{
             {m_goods, "Goods"},
             {m_goodsRequests, "GoodsRequests"},
             {m_payments, "Payments"},
             {m_schedule, "Schedule"},
             {m_customers, "Customers"},
             {m_customerPayments, "CustomerPayments"},
             {m_customerGoods, "CustomerGoods"}})
        m_layouts->Keep(grid, QStringLiteral("TvProformaInvoice") + QLatin1String(name));
    // When the rows of the register are put in another order, m_ids is permuted in the same way.
    // Without this CurrentProforma() would return the id of a different row, and opening or
    // deleting would hit the wrong proforma.
    m_layouts->Keep(m_list, QStringLiteral("TvProformaInvoiceProformas"), [this](const QList<int> &order) { m_ids = PermutedRows(m_ids, order); });
    KeepFormPlacement(this);
}

// Defaulted here because both TRegisterFilters and TKeptGridLayouts are incomplete types in the
// header.
TvProformaInvoice::~TvProformaInvoice() = default;

// Called when a filter changes and once from the constructor. The title is composed anew from
// m_baseCaption each time, so filter texts do not pile up in it.
void TvProformaInvoice::filtersChanged()
{
    openList();
    setWindowTitle(m_filters->Caption(m_baseCaption));
}

// Returns 0 when there is no current row; callers test for an id above 0 before they act.
qint64 TvProformaInvoice::CurrentProforma() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_ids.size() ? m_ids[row] : 0;
}

// Returns false and leaves the current row alone when the id is not in the list, for instance
// because a filter excludes it.
bool TvProformaInvoice::SelectProforma(qint64 id)
{
    const int row = int(m_ids.indexOf(id));
    if (row < 0)
        return false;
    m_list->setCurrentCell(row, 0);
    return true;
}

// Reads the proformas that match the filters and fills grid and m_ids in the same order. If the
// read fails, the message is shown and the method goes on with an empty list, so no rows from the
// earlier filter remain.
void TvProformaInvoice::openList()
{
    QList<TProformaListRow> list;
    try {
        list = ReadProformas(m_db, m_filters->List(), &m_rights);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    // Changing the row count can move the current cell while m_ids and the grid do not match yet;
    // the flag keeps showDetails() from running on such a state.
    m_filling = true;
    m_ids.clear();
    m_list->setRowCount(int(list.size()));
    for (int r = 0; r < list.size(); ++r) {
        const TProformaListRow &p = list[r];
        m_ids << p.id;
        const TProformaColour colour = p.Colour();
        FillGridRow(m_list, r,
                    {QString::number(p.id), p.snomer, QString::number(p.dopnomer), p.supplierName, p.supplierCode, MoneyText(p.sum),
                     DayText(p.date), p.codValut, p.planOplat, MoneyText(p.surcharge), p.manager, MoneyText(p.FullSum()),
                     MoneyText(p.paid), MoneyText(p.goodsSum), ProformaPayStateText(p.State())},
                    colour == TProformaColour::Red     ? QColor(Qt::red)
                    : colour == TProformaColour::Green ? QColor(Qt::darkGreen)
                                                       : QColor(Qt::black));
    }
    m_filling = false;
    if (!m_ids.isEmpty())
        m_list->setCurrentCell(0, 0);
    // Called directly because no signal comes when the list is empty, or when row 0 was already
    // the current one; the details would otherwise still belong to the earlier proforma.
    showDetails();
}

// openList() puts the first row in front, then the earlier proforma is selected again by id, since
// its row may have moved. If it is gone, as after a deletion, the first row stays current.
void TvProformaInvoice::RefreshList()
{
    const qint64 id = CurrentProforma();
    openList();
    SelectProforma(id);
}

// Reads goods, payments, schedule and customers of the current proforma. With no current proforma
// each list is empty, so all the detail grids are cleared without querying the database.
void TvProformaInvoice::showDetails()
{
    const qint64 id = CurrentProforma();
    m_goodsRows = id > 0 ? ReadProformaGoods(m_db, id) : QList<TProformaGoodsRow>();
    const QList<TProformaGoodsRow> &goods = m_goodsRows;
    // Making the first product current must not call showGoodsRequests() yet: m_customerRows still
    // belongs to the previous proforma and is replaced further down.
    m_filling = true;
    m_goods->setRowCount(int(goods.size()));
    for (int r = 0; r < goods.size(); ++r)
        FillGridRow(m_goods, r, {goods[r].name, goods[r].articul, AmountText(goods[r].amount), MoneyText(goods[r].sum), MoneyText(goods[r].sumValut)});
    if (!goods.isEmpty())
        m_goods->setCurrentCell(0, 0);
    m_filling = false;
    const QList<TProformaPaymentRow> payments = id > 0 ? ReadProformaPayments(m_db, id) : QList<TProformaPaymentRow>();
    m_payments->setRowCount(int(payments.size()));
    for (int r = 0; r < payments.size(); ++r) {
        const TProformaPaymentRow &p = payments[r];
        FillGridRow(m_payments, r,
                    {p.payer, DayText(p.date), MoneyText(p.linked), p.codValut, QString::number(p.payment), QString::number(p.inum), p.snum});
    }
    // Stays true when there is no proforma, so the label is black then. ReadProformaSchedule() can
    // set it to false, which turns the schedule's label red at the end of this method.
    bool balanced = true;
    const QList<TScheduleRow> schedule = id > 0 ? ReadProformaSchedule(m_db, id, &balanced) : QList<TScheduleRow>();
    m_schedule->setRowCount(int(schedule.size()));
    for (int r = 0; r < schedule.size(); ++r) {
        const TScheduleRow &s = schedule[r];
        FillGridRow(m_schedule, r,
                    {DayText(s.date), MoneyText(s.sum), MoneyText(s.paid.paid),
                     s.paid.percent ? QString::number(*s.paid.percent) : QString()});
    }
    m_customerRows = id > 0 ? ReadProformaCustomers(m_db, id) : QList<TProformaCustomer>();
    m_filling = true;
    m_customers->setRowCount(int(m_customerRows.size()));
    for (int r = 0; r < m_customerRows.size(); ++r) {
        const TProformaCustomer &c = m_customerRows[r];
        FillGridRow(m_customers, r, {c.code, c.name, AmountText(c.amount), MoneyText(c.sumK), MoneyText(c.paid), MoneyText(c.Debt())});
    }
    if (!m_customerRows.isEmpty())
        m_customers->setCurrentCell(0, 0);
    m_filling = false;
    // Both calls wait until m_goodsRows and m_customerRows have been replaced, as
    // showGoodsRequests() combines the two lists.
    showCustomer();
    showGoodsRequests();
    QPalette palette = m_scheduleLabel->palette();
    palette.setColor(QPalette::WindowText, balanced ? QColor(Qt::black) : QColor(Qt::red));
    m_scheduleLabel->setPalette(palette);
}

void TvProformaInvoice::showCustomer()
{
    const int row = m_customers->currentRow();
    // Stands in when no customer is current: its empty lists clear both grids with no separate
    // branch. It has to outlive c, which is a reference and may refer to it.
    const TProformaCustomer none;
    const TProformaCustomer &c = row >= 0 && row < m_customerRows.size() ? m_customerRows[row] : none;
    m_customerPayments->setRowCount(int(c.payments.size()));
    for (int r = 0; r < c.payments.size(); ++r) {
        const TProformaPaymentRow &p = c.payments[r];
        FillGridRow(m_customerPayments, r,
                    {DayText(p.date), MoneyText(p.linked), p.codValut, QString::number(p.payment), QString::number(p.inum), p.snum});
    }
    m_customerGoods->setRowCount(int(c.goods.size()));
    for (int r = 0; r < c.goods.size(); ++r) {
        const TCustomerGoodsRow &g = c.goods[r];
        FillGridRow(m_customerGoods, r,
                    {g.articul, g.name, QString::number(g.offer), QString::number(g.order), AmountText(g.amount), MoneyText(g.sum),
                     MoneyText(g.sumValut)});
    }
}

// The requests behind the current product, summed by request.
void TvProformaInvoice::showGoodsRequests()
{
    // Works on the rows already kept by showDetails(), with no further query. Amounts are added
    // per customer and request: lines of 3 and 2 for request 12 and of 1 for request 15 give two
    // rows, 12 with 5 and 15 with 1. The map orders each customer's rows by request number, and a
    // request found under two customers appears once for each.
    const int row = m_goods->currentRow();
    const qint64 product = row >= 0 && row < m_goodsRows.size() ? m_goodsRows[row].productId : 0;
    QList<QStringList> cells;
    for (const TProformaCustomer &c : m_customerRows) {
        std::map<qint64, Fixed4> byRequest;
        for (const TCustomerGoodsRow &g : c.goods)
            if (g.productId == product)
                byRequest[g.offer] += g.amount;
        for (const auto &[offer, amount] : byRequest)
            cells << QStringList{c.code, c.name, QString::number(offer), AmountText(amount)};
    }
    m_goodsRequests->setRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        FillGridRow(m_goodsRequests, r, cells[r]);
}

// Leaves the decision to the database: a foreign key error means that linked records still hold
// the proforma, and the user is told it is tied to payments. After any error the list stays as it
// was; it is read again just after a successful deletion.
void TvProformaInvoice::DeleteProforma()
{
    const qint64 id = CurrentProforma();
    if (id <= 0)
        return;
    try {
        mrl::db::callProcedure(m_db, "scm_delete_proforma", {{"pf_id", id}});
    } catch (const mrl::db::SqlError &e) {
        // SqlError is handled ahead of the general mrl::Error because its kind decides which text
        // is shown.
        tvrx::ShowError(e.kind() == mrl::db::SqlError::Kind::ForeignKey ? QStringLiteral("Счет связан с платежами\r\nУдаление не возможно")
                                                                        : QStringLiteral("При удалении произошла ошибка"));
        return;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return;
    }
    RefreshList();
}

} // namespace orders
