/*
 * Turns the request lines of one product group into supplier orders. A modal dialog picks the
 * group and loads it into a data module, which then moves into a window showing products, their
 * request lines and their suppliers. The grids hold no data of their own: edits go to the module,
 * and the grids are refilled from it. Because refilling raises the same table signals as user
 * edits, one flag shared by both fill methods and the handlers tells them apart. Saving closes the
 * window only when it succeeds.
 */
#include "orders/BusOffer/OrvenixWindows.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace orvenix {
namespace {

// Clears just the edit flag, so the cell can still be selected. The product and line grids keep
// their default edit triggers, so this flag is what locks their cells.
QTableWidgetItem *readOnly(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Whole amounts get no decimals, others get four: 30000 units divide evenly by 10000 and take the
// short form, 25000 units do not. An unset amount gives an empty cell, which differs from a zero.
QString amountText(const std::optional<Fixed4> &v)
{
    return v ? v->toString(v->units() % 10000 == 0 ? 0 : 4) : QString();
}

// Column positions of the request line grid. The order must match its header labels, and the last
// value is the column count. Only AAmount and ANewAmount are filled with editable cells.
enum LineCol { AOffer, ACustomer, APlanStart, APlanEnd, AUrgency, ARequired, AAmount, ANewAmount, ALineColCount };

} // namespace
} // namespace orvenix

TfrmSelectProductTree::TfrmSelectProductTree(mrl::db::Database db, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор группы товара"));
    auto *layout = new QVBoxLayout(this);
    m_tree = new tvrx::TProductGroupTree(db, this);
    layout->addWidget(m_tree, 1);
    auto *buttons = new QHBoxLayout;
    m_next = new QPushButton(QStringLiteral("Далее"), this);
    // Stays disabled until a group is selected, so the handler below cannot run with a group that
    // was never set.
    m_next->setEnabled(false);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addStretch();
    buttons->addWidget(m_next);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_tree, &tvrx::TProductGroupTree::listSelected, this, [this](int list) {
        m_group = list;
        m_next->setEnabled(true);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_next, &QPushButton::clicked, this, [this] {
        // Without a handler the dialog simply accepts. A handler returning false keeps it open, so
        // another group can be tried.
        if (!OnNext || OnNext(m_group))
            accept();
    });
    resize(420, 520);
}

TAggOrders4::TAggOrders4(std::unique_ptr<TdmOrvenixAggOrders> dm, QWidget *parent) : QWidget(parent), m_dm(std::move(dm))
{
    using namespace orvenix;
    setObjectName(QStringLiteral("AggOrders4"));
    // The window owns the data module, so closing it also releases the loaded data.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Формирование заказов поставщикам"));
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    m_products = new QTableWidget(0, 7, split);
    m_products->setHorizontalHeaderLabels({QStringLiteral("Поставщик"), QStringLiteral("Артикул"), QStringLiteral("Название"),
                                           QStringLiteral("Требуется"), QStringLiteral("Цена"), QStringLiteral("Валюта"),
                                           QStringLiteral("Заказано")});
    m_products->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *lower = new QSplitter(Qt::Horizontal, split);
    m_lines = new QTableWidget(0, ALineColCount, lower);
    m_lines->setHorizontalHeaderLabels({QStringLiteral("№ заявки"), QStringLiteral("Пок-ль"), QStringLiteral("Начало пл."),
                                        QStringLiteral("Конец плю"), QStringLiteral("Срочность"), QStringLiteral("Требуется"),
                                        QStringLiteral("Кол-во"), QStringLiteral("Новый план")});
    m_suppliers = new QTableWidget(0, 3, lower);
    m_suppliers->setHorizontalHeaderLabels({QStringLiteral("Поставщик"), QStringLiteral("Цена"), QStringLiteral("Валюта")});
    m_suppliers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(split, 1);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Отмена"), this);
    auto *fresh = new QPushButton(QStringLiteral("Создать новые заказы"), this);
    auto *attach = new QPushButton(QStringLiteral("Добавлять в заказы"), this);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(fresh);
    buttons->addWidget(attach);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(fresh, &QPushButton::clicked, this, [this] { Save(false); });
    connect(attach, &QPushButton::clicked, this, [this] { Save(true); });
    // Moving between columns of the same row does not reload the lines, and row changes caused by
    // a refill are ignored.
    connect(m_products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!m_filling && row != previous)
            showLines();
    });
    connect(m_lines, &QTableWidget::cellChanged, this, &TAggOrders4::lineEdited);
    // Comes last because it fills all three grids, with the signals already connected.
    showProducts();
    resize(1000, 600);
}

void TAggOrders4::showProducts()
{
    m_filling = true;
    // Read before the grid is resized, so the selection survives the refill; no current row (-1)
    // becomes 0.
    const int current = std::max(m_products->currentRow(), 0);
    m_products->setRowCount(int(m_dm->Products().size()));
    for (int r = 0; r < m_dm->Products().size(); ++r) {
        const TOrvenixProduct &p = m_dm->Products()[r];
        // The supplier from the product's mappings; none to choose: read-only.
        auto *choice = new QComboBox(m_products);
        for (const TSupplierChoice &s : m_dm->Suppliers(r))
            choice->addItem(s.code);
        choice->setCurrentText(p.supplierCode);
        choice->setEnabled(choice->count() > 0);
        // Connected after the initial text is set, so filling the box does not count as a choice.
        // The captured r is both the grid row and the index into Products().
        connect(choice, &QComboBox::currentTextChanged, this, [this, r](const QString &code) {
            m_dm->ChooseSupplier(r, code);
            // Queued because the refill replaces this very combo box, which must not be destroyed
            // while it is still emitting its signal.
            QMetaObject::invokeMethod(this, [this] { showProducts(); }, Qt::QueuedConnection);
        });
        m_products->setCellWidget(r, 0, choice);
        const QString cells[] = {p.articul, p.name, orvenix::amountText(p.required), QString::number(p.price, 'f', 2), p.codValut,
                                 p.ordered.isZero() ? QString() : orvenix::amountText(p.ordered)};
        for (int c = 0; c < 6; ++c)
            m_products->setItem(r, c + 1, orvenix::readOnly(cells[c]));
    }
    // Clamped in case the list became shorter: a remembered row 4 with three products left selects
    // row 2.
    if (!m_dm->Products().isEmpty())
        m_products->setCurrentCell(std::min(current, int(m_dm->Products().size()) - 1), 1);
    m_filling = false;
    // Called explicitly, since the row change above was ignored while the flag was set. The flag
    // is cleared first because showLines sets and clears it itself.
    showLines();
}

void TAggOrders4::showLines()
{
    using namespace orvenix;
    m_filling = true;
    const int product = m_products->currentRow();
    // Maps each grid row to its index in Lines(), which lineEdited needs to find the edited line.
    // With no product selected it is empty, and so are both lower grids.
    m_shownLines = product >= 0 ? m_dm->LinesOf(product) : QList<int>();
    m_lines->setRowCount(int(m_shownLines.size()));
    for (int r = 0; r < m_shownLines.size(); ++r) {
        const TOrvenixRequestLine &l = m_dm->Lines()[m_shownLines[r]];
        m_lines->setItem(r, AOffer, readOnly(QString::number(l.offer)));
        m_lines->setItem(r, ACustomer, readOnly(l.customerCode));
        m_lines->setItem(r, APlanStart, readOnly(l.planStart.toString(QStringLiteral("dd.MM.yyyy"))));
        m_lines->setItem(r, APlanEnd, readOnly(l.planEnd.toString(QStringLiteral("dd.MM.yyyy"))));
        m_lines->setItem(r, AUrgency, readOnly(l.urgencyName));
        m_lines->setItem(r, ARequired, readOnly(amountText(l.required)));
        m_lines->setItem(r, AAmount, new QTableWidgetItem(amountText(l.amount)));
        m_lines->setItem(r, ANewAmount, new QTableWidgetItem(amountText(l.newAmount)));
    }
    m_suppliers->setRowCount(0);
    if (product >= 0)
        for (const TSupplierChoice &s : m_dm->Suppliers(product)) {
            const int r = m_suppliers->rowCount();
            m_suppliers->insertRow(r);
            m_suppliers->setItem(r, 0, readOnly(s.code));
            m_suppliers->setItem(r, 1, readOnly(QString::number(s.price, 'f', 2)));
            m_suppliers->setItem(r, 2, readOnly(s.codValut));
        }
    m_filling = false;
}

// Passes a user's edit to the data module. Quantity text goes there unparsed, while the new plan
// is parsed here.
void TAggOrders4::lineEdited(int row, int column)
{
    using namespace orvenix;
    if (m_filling || row < 0 || row >= m_shownLines.size())
        return;
    const QString text = m_lines->item(row, column)->text().trimmed();
    try {
        if (column == AAmount) {
            m_dm->SetQuantity(m_shownLines[row], text);
        } else if (column == ANewAmount) {
            // An empty cell clears the new plan instead of storing zero. Otherwise a comma counts
            // as the decimal point, so "2,5" is read as 2.5; zero is accepted, while negative or
            // unreadable text is refused.
            if (text.isEmpty())
                m_dm->SetNewAmount(m_shownLines[row], std::nullopt);
            else if (const auto v = Fixed4::parse(QString(text).replace(QLatin1Char(','), QLatin1Char('.'))); v && !(*v < Fixed4()))
                m_dm->SetNewAmount(m_shownLines[row], *v);
            else
                throw mrl::Error(QStringLiteral("'%1' - неверное значение для поля 'Новый план'").arg(text));
        }
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    // Runs after a refused edit too, so the rejected text is replaced by the stored value. It is
    // queued so that the cells are not replaced while the table is still reporting the change.
    QMetaObject::invokeMethod(this, [this] { showProducts(); }, Qt::QueuedConnection);
}

void TAggOrders4::Save(bool attach)
{
    try {
        m_dm->SaveOrders(attach);
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message()); // everything rolled back; the window stays
        return;
    }
    tvrx::ShowInfo(QStringLiteral("Заказы сформированы"));
    close();
}

void RunOrvenixAggregation(mrl::db::Database db, const std::function<void(QWidget *)> &show, QWidget *parent)
{
    auto dm = std::make_unique<TdmOrvenixAggOrders>(db);
    TfrmSelectProductTree choice(db, parent);
    // Captures locals by reference, which holds because it is called only while the modal dialog
    // runs, before dm is moved away. An error or an empty group returns false, and the same module
    // can then load another choice.
    choice.OnNext = [&](int group) {
        bool found = false;
        try {
            found = dm->LoadGroup(group);
        } catch (const mrl::Error &e) {
            tvrx::ShowError(e.message());
            return false;
        }
        if (!found)
            tvrx::ShowInfo(QStringLiteral("Нет заявок для обработкм"));
        return found;
    };
    // On cancel the module is freed on return. Otherwise the window takes it over and, having no
    // parent here, is handed to show and deletes itself on closing.
    if (tvrx::ExecModal(choice) == QDialog::Accepted)
        show(new TAggOrders4(std::move(dm)));
}

} // namespace orders
