/*
 * Lets the user decide which supplier gets how much of each product the accepted requests need,
 * then turns the result into orders. RunRequestAggregation loads a TdmAggSupplierOrder and lends
 * it to the modal dialog, which keeps no amounts of its own: additions, edits and deletions go
 * straight into the module's supplier lines. Moving to another product refills the provider and
 * line grids. Rows of those two grids lead back to the data through m_providerIds and
 * m_shownLines, so each list has to be rebuilt together with its grid.
 */
#include "orders/BusOffer/AggregationWindow.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/db/Query.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

QTableWidget *grid(const QStringList &columns, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(columns.size()), parent);
    g->setHorizontalHeaderLabels(columns);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Adding Content to the layout moves it into the box, so the parent it was created with no longer
// counts.
QWidget *titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace

// The product grid is filled before the signals are connected, so filling it runs no slot. The
// module is held by reference and has to outlive the dialog; Saved may be empty.
TTfSupplierOrder3::TTfSupplierOrder3(TdmAggSupplierOrder &module, std::function<void()> saved, QWidget *parent)
    : QDialog(parent), m_module(module), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("TfSupplierOrder3"));
    setWindowTitle(QStringLiteral("Формирование заказа поставщику"));
    auto *layout = new QVBoxLayout(this);
    Products = grid({QStringLiteral("Артикул"), QStringLiteral("Название"), QStringLiteral("Требуется"), QStringLiteral("Заявки"),
                     QStringLiteral("Срочность")},
                    this);
    layout->addWidget(titled(QStringLiteral(" Товары для заказа"), Products, this), 1);
    auto *lower = new QHBoxLayout;
    Providers = grid({QStringLiteral("Поставщик"), QStringLiteral("Мин. партия"), QStringLiteral("Базовая цена"), QStringLiteral("Валюта"),
                      QStringLiteral("Кол в упаковке"), QStringLiteral("Задержка доставки"), QStringLiteral("Время в пути"),
                      QStringLiteral("Артикул поставщика")},
                     this);
    lower->addWidget(titled(QStringLiteral(" Поставщики выбранного товара"), Providers, this), 3);
    // titled() takes a single widget, so the line grid and its buttons are wrapped in one.
    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Lines = grid({QStringLiteral("Поставщик"), QStringLiteral("Количество")}, right);
    // grid() turns typing off; it is turned on again here because amounts are corrected in place.
    // showLines locks the supplier column cell by cell.
    Lines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    rightLayout->addWidget(Lines);
    auto *lineButtons = new QHBoxLayout;
    AddLine = new QPushButton(QStringLiteral("Добавить"), right);
    DeleteLine = new QPushButton(QStringLiteral("Удалить"), right);
    lineButtons->addWidget(AddLine);
    lineButtons->addWidget(DeleteLine);
    lineButtons->addStretch();
    rightLayout->addLayout(lineButtons);
    lower->addWidget(titled(QStringLiteral("Заказать у поставщика"), right, this), 2);
    layout->addLayout(lower, 1);
    Unrated = new QLabel(this);
    layout->addWidget(Unrated);
    if (!m_module.UnratedCurrencies().isEmpty())
        Unrated->setText(QStringLiteral("Нет котировки валюты %1: такие поставщики не предлагаются")
                             .arg(m_module.UnratedCurrencies().join(QStringLiteral(", "))));
    auto *buttons = new QHBoxLayout;
    Next = new QPushButton(QStringLiteral("Далее"), this);
    Next->setDefault(true);
    Close = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addStretch();
    buttons->addWidget(Next);
    buttons->addWidget(Close);
    layout->addLayout(buttons);

    Products->setRowCount(int(m_module.Products().size()));
    for (int r = 0; r < m_module.Products().size(); ++r) {
        const TAggProduct &p = m_module.Products().at(r);
        // The order of these cells has to match the captions Products was created with.
        const QStringList cells{p.articul, p.name, p.amount.toString(4), p.requests, p.urgency};
        for (int c = 0; c < cells.size(); ++c)
            Products->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    connect(Products, &QTableWidget::currentCellChanged, this, [this] {
        showProviders();
        showLines();
    });
    connect(Lines, &QTableWidget::cellChanged, this, &TTfSupplierOrder3::lineEdited);
    connect(AddLine, &QPushButton::clicked, this, &TTfSupplierOrder3::addLine);
    connect(DeleteLine, &QPushButton::clicked, this, &TTfSupplierOrder3::deleteLine);
    connect(Next, &QPushButton::clicked, this, &TTfSupplierOrder3::nextClicked);
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    // The grid has had no current cell until now, so this emits currentCellChanged and thereby
    // fills the two lower grids for the first product.
    if (Products->rowCount() > 0)
        Products->setCurrentCell(0, 0);
    resize(1000, 600);
}

// Gives 0 when no product row is current, so callers need no check of their own before comparing
// or querying.
qint64 TTfSupplierOrder3::currentProduct() const
{
    const int row = Products->currentRow();
    return row >= 0 && row < m_module.Products().size() ? m_module.Products().at(row).product : 0;
}

void TTfSupplierOrder3::showProviders()
{
    m_providerIds.clear();
    Providers->setRowCount(0);
    mrl::db::Query q(m_module.Database());
    // The LEFT JOIN keeps a supplier that has no _PARTNER row, with an empty name. The id as
    // second sort key gives suppliers of the same name a fixed order.
    q.exec(QStringLiteral("SELECT m.sam_prv_id, p.NAME_USER, m.sam_minpartia, m.sam_price, m.SAM_CODVAL, m.sam_pieceperpack,"
                          " m.sam_deliverydelay, m.sam_chaindelay, m.sam_artc FROM scm_artcmap m"
                          " JOIN scm_partner s ON s.par_id = m.sam_prv_id LEFT JOIN _PARTNER p ON p.N_USER = s.par_nuser"
                          " WHERE m.sam_pr_id = :p ORDER BY p.NAME_USER, m.sam_prv_id"),
           {{"p", currentProduct()}});
    while (q.next()) {
        const int r = Providers->rowCount();
        Providers->insertRow(r);
        m_providerIds << q.value(0).toLongLong();
        // Query column 0 is the id, kept in m_providerIds and not shown, so query column c goes to
        // grid column c - 1. SAM_CODVAL, query column 4, thus lands in grid column 3, where
        // addLine reads the currency for its message.
        for (int c = 1; c <= 8; ++c)
            Providers->setItem(r, c - 1, new QTableWidgetItem(q.value(c).toString()));
    }
    if (Providers->rowCount() > 0)
        Providers->setCurrentCell(0, 0);
}

void TTfSupplierOrder3::showLines()
{
    m_filling = true;
    m_shownLines.clear();
    Lines->setRowCount(0);
    const qint64 product = currentProduct();
    const QList<TAggSupplierLine> &lines = m_module.SupplierLines();
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).product != product)
            continue;
        const int r = Lines->rowCount();
        Lines->insertRow(r);
        m_shownLines << i;
        auto *name = new QTableWidgetItem(m_module.SupplierName(lines.at(i).supplier));
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        Lines->setItem(r, 0, name);
        Lines->setItem(r, 1, new QTableWidgetItem(lines.at(i).amount.toString(4)));
    }
    m_filling = false;
}

// The supplier chosen among the mappings, for what the product still needs.
void TTfSupplierOrder3::addLine()
{
    const int provider = Providers->currentRow();
    const int row = Products->currentRow();
    if (provider < 0 || provider >= m_providerIds.size() || row < 0)
        return;
    // What is still uncovered: 10 needed with lines of 4 and 3 leaves 3. When the lines already
    // cover the need or exceed it, as 12 against 10, the negative or zero rest is not passed on.
    Fixed4 rest = m_module.Products().at(row).amount;
    for (const TAggSupplierLine &l : m_module.SupplierLines())
        if (l.product == currentProduct())
            rest -= l.amount;
    const std::optional<TAggSupplierLine> line =
        m_module.SupplierLine(m_providerIds.at(provider), currentProduct(), rest.units() > 0 ? rest : Fixed4());
    if (!line) {
        tvrx::ShowError(QStringLiteral("Нет котировки валюты %1: у поставщика нет цены в рублях")
                            .arg(Providers->item(provider, 3)->text()));
        return;
    }
    m_module.SupplierLines() << *line;
    showLines();
}

void TTfSupplierOrder3::deleteLine()
{
    const int row = Lines->currentRow();
    if (row < 0 || row >= m_shownLines.size())
        return;
    // The removal shifts the indexes of all later module lines, so m_shownLines is stale until
    // showLines rebuilds it.
    m_module.SupplierLines().removeAt(m_shownLines.at(row));
    showLines();
}

// Only the amount column is taken. Text that does not parse, or a negative amount, leaves the
// module as it was, and showLines then puts the stored amount back; an accepted one is redrawn
// with four decimals.
void TTfSupplierOrder3::lineEdited(int row, int column)
{
    if (m_filling || column != 1 || row >= m_shownLines.size())
        return;
    const std::optional<Fixed4> amount = Fixed4::parse(Lines->item(row, 1)->text().trimmed());
    if (amount && amount->units() >= 0)
        m_module.SupplierLines()[m_shownLines.at(row)].amount = *amount;
    showLines();
}

void TTfSupplierOrder3::nextClicked()
{
    // The orders are prepared before the question because the question names their number.
    const int count = m_module.Distribute();
    // The order of the conditions matters: nothing is saved without prepared orders and the user's
    // OK, and m_saved runs only after SaveOrders has gone through and when a callback was given.
    if (count > 0
        && tvrx::MessageDlg(QStringLiteral("Подготовлено %1 заказов").arg(count), tvrx::TMsgKind::Confirmation,
                            QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok
        && tvrx::GuardedCall([&] { m_module.SaveOrders(); }) && m_saved)
        m_saved();
    accept();
}

// True means the window was shown, whatever the user did in it. A failed load returns false
// without the message about missing requests, which is kept for a load that worked but found
// nothing. The module is declared before the window, so it outlives the window's reference to it.
bool RunRequestAggregation(mrl::db::Database db, const QList<TOfferRow> &rows, std::function<void()> saved, QWidget *parent)
{
    TdmAggSupplierOrder module(db);
    bool loaded = false;
    if (!tvrx::GuardedCall([&] { loaded = module.LoadAcceptedRequests(rows); }))
        return false;
    if (!loaded) {
        tvrx::ShowInfo(QStringLiteral("Нет заявок для составления заказов"));
        return false;
    }
    TTfSupplierOrder3 window(module, std::move(saved), parent);
    tvrx::ExecModal(window);
    return true;
}

} // namespace orders
