#include "orders/BusOffer/AggregatedOrders.h"

#include "orders/BusOffer/DocumentRegister.h"
#include "orders/frame/EGrid.h"

#include "clientui/MessageDlg.h"
#include "clientui/ProductGroupTree.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

QTableWidget *readOnlyGrid(const QStringList &captions, QWidget *parent)
{
    QTableWidget *grid = TDocumentRegister::readOnlyGrid(captions, parent);
    grid->verticalHeader()->hide();
    return grid;
}

QTableWidgetItem *cell(const QString &text)
{
    return new QTableWidgetItem(text);
}

QString number(Fixed4 value, int decimals)
{
    return value.isZero() ? QString() : value.toString(decimals);
}

// A window colour value: 0xBBGGRR.
QColor windowColour(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

bool AskPlanningPeriod(QDate &first, QDate &last, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Формирование заказов"));
    auto *form = new QFormLayout(&dialog);
    auto *from = new QDateEdit(QDate::currentDate(), &dialog);
    auto *to = new QDateEdit(QDate::currentDate(), &dialog);
    for (QDateEdit *e : {from, to}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    form->addRow(QStringLiteral("Дата начала"), from);
    form->addRow(QStringLiteral("Дата конца"), to);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (tvrx::ExecModal(dialog) != QDialog::Accepted)
        return false;
    first = from->date();
    last = to->date();
    return true;
}

std::unique_ptr<TAggregatedOrders> TAggregatedOrders::CreateWithFactory(
    mrl::db::Database db, const std::function<std::unique_ptr<TPlannigOrdersDataFactory>()> &make, TChessboardDecimals decimals,
    QWidget *parent)
{
    const std::unique_ptr<TPlannigOrdersDataFactory> factory = make();
    if (!factory)
        return nullptr;
    auto plan = std::make_unique<TdmSupplierOrder>(db);
    plan->Fill(*factory);
    if (plan->Products().isEmpty()) {
        tvrx::ShowInfo(QStringLiteral("Нет товаров для заказа"));
        return nullptr;
    }
    return std::make_unique<TAggregatedOrders>(std::move(plan), decimals, parent);
}

TAggregatedOrders::TAggregatedOrders(std::unique_ptr<TdmSupplierOrder> plan, TChessboardDecimals decimals, QWidget *parent)
    : QWidget(parent), m_plan(std::move(plan)), m_decimals(decimals), m_fileName(m_plan->FileName())
{
    setWindowTitle(QStringLiteral("Заказ товаров по поставщикам"));
    m_plan->OnSaveError = [](const QString &message) { tvrx::ShowError(message); };
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    SaveFileAction = tools->addAction(QStringLiteral("Сохранить в файл"));
    SaveDbAction = tools->addAction(QStringLiteral("Сохранить в базу"));
    layout->addWidget(tools);
    Pages = new QTabWidget(this);
    layout->addWidget(Pages);

    auto *choose = new QSplitter(Qt::Vertical);
    auto *top = new QSplitter(Qt::Horizontal, choose);
    Groups = new tvrx::TProductGroupTree(m_plan->Connection(), top);
    Products = readOnlyGrid({QStringLiteral("Артикул"), QStringLiteral("Наименование"), QStringLiteral("Мин цена"),
                             QStringLiteral("Свободно"), QStringLiteral("Реком. к закупке"), QStringLiteral("Прош.пер."),
                             QStringLiteral("Позапрош.пер"), QStringLiteral("Посл.цена"), QStringLiteral("Посл.приход"),
                             QStringLiteral("Идент")},
                            top);
    top->setStretchFactor(1, 3);
    Chessboard = new TEGrid(choose);
    choose->setStretchFactor(1, 1);
    Pages->addTab(choose, QStringLiteral("Подбор товаров"));

    auto *view = new QSplitter(Qt::Vertical);
    Orders = readOnlyGrid({QStringLiteral("Идент"), QStringLiteral("Дата"), QStringLiteral("Поставщик"), QStringLiteral("Описание"),
                           QStringLiteral("Утвержден"), QStringLiteral("Код валюты")},
                          view);
    OrderLines = readOnlyGrid({QStringLiteral("Идент"), QStringLiteral("Дата доставки"), QStringLiteral("Кол-во"),
                               QStringLiteral("Сумма"), QStringLiteral("Вал.сумма"), QStringLiteral("Цена"), QStringLiteral("Жел. цена")},
                              view);
    Pages->addTab(view, QStringLiteral("Просмотр заказов"));

    fillProducts();
    connect(Products, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            productChanged();
    });
    connect(Groups, &tvrx::TProductGroupTree::listSelected, this, &TAggregatedOrders::FilterByGroup);
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) {
            PostGridTable(*Chessboard);
            fillOrders();
        }
    });
    connect(Orders, &QTableWidget::currentCellChanged, this, [this] { fillOrderLines(); });
    connect(SaveFileAction, &QAction::triggered, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Выбор файла"), m_fileName,
                                                          QStringLiteral("План заказов (*.mpl)"));
        if (!path.isEmpty())
            tvrx::RunShowingRefusal([&] { SaveToFile(path); });
    });
    connect(SaveDbAction, &QAction::triggered, this, [this] {
        if (SaveToDatabase()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
                sub->close();
            else
                close();
        }
    });
    Products->setCurrentCell(0, 1);
}

TAggregatedOrders::~TAggregatedOrders() = default;

void TAggregatedOrders::fillProducts()
{
    const QList<TPlanProduct> &products = m_plan->Products();
    Products->setRowCount(int(products.size()));
    for (int r = 0; r < products.size(); ++r) {
        const TPlanProduct &p = products[r];
        const QStringList texts{p.article,
                                p.name,
                                number(p.minPrice, m_decimals.money),
                                number(p.available, m_decimals.quantity),
                                number(p.suggestion, m_decimals.quantity),
                                number(p.lastSales, m_decimals.quantity),
                                number(p.salesBefore, m_decimals.quantity),
                                number(p.lastPrice, m_decimals.money),
                                p.lastDate.isValid() ? p.lastDate.toString(QStringLiteral("dd.MM.yyyy")) : QString(),
                                QString::number(p.id)};
        for (int c = 0; c < texts.size(); ++c) {
            QTableWidgetItem *item = cell(texts[c]);
            if (c < 2 && p.color != 0)
                item->setForeground(windowColour(p.color));
            // The minimum price against the last one: dearer red, equal blue, cheaper green.
            if (c == 2 && !p.minPrice.isZero())
                item->setBackground(p.minPrice > p.lastPrice    ? QColor(255, 190, 190)
                                    : p.minPrice == p.lastPrice ? QColor(190, 205, 255)
                                                                : QColor(190, 240, 190));
            Products->setItem(r, c, item);
        }
    }
    Products->resizeColumnsToContents();
}

void TAggregatedOrders::productChanged()
{
    const int row = Products->currentRow();
    if (row < 0 || row >= m_plan->Products().size())
        return;
    // The previous chessboard's values go back into the plan first.
    SetGridTable(*Chessboard, BuildPlanChessboard(*m_plan, row, m_decimals));
}

void TAggregatedOrders::FilterByGroup(int group)
{
    const QList<TPlanProduct> &products = m_plan->Products();
    for (int r = 0; r < products.size(); ++r) {
        const qint64 g = products[r].groupId;
        const bool shown = group == -1 || (group == -3 ? g != -2 : g == group);
        Products->setRowHidden(r, !shown);
    }
}

void TAggregatedOrders::fillOrders()
{
    const QList<TPlanOrder> &orders = m_plan->Orders();
    Orders->setRowCount(int(orders.size()));
    for (int r = 0; r < orders.size(); ++r) {
        const TPlanOrder &o = orders[r];
        const QStringList texts{o.id ? QString::number(o.id) : QString(), o.date.toString(QStringLiteral("dd.MM.yyyy")),
                                m_plan->SupplierName(o.supplier), o.description,
                                o.accepted ? QStringLiteral("Да") : QStringLiteral("Нет"), o.currency};
        for (int c = 0; c < texts.size(); ++c)
            Orders->setItem(r, c, cell(texts[c]));
    }
    Orders->resizeColumnsToContents();
    if (!orders.isEmpty() && Orders->currentRow() < 0)
        Orders->setCurrentCell(0, 0);
    fillOrderLines();
}

void TAggregatedOrders::fillOrderLines()
{
    OrderLines->setRowCount(0);
    const int row = Orders->currentRow();
    if (row < 0 || row >= m_plan->Orders().size())
        return;
    const qint32 link = m_plan->Orders()[row].link;
    for (const TPlanLine &l : m_plan->Lines()) {
        if (l.orderLink != link)
            continue;
        const int r = OrderLines->rowCount();
        OrderLines->insertRow(r);
        const QStringList texts{QString::number(l.productId),
                                l.deliveryDate.toString(QStringLiteral("dd.MM.yyyy")),
                                number(l.amount, m_decimals.quantity),
                                number(l.amount * l.desiredPrice, m_decimals.money),
                                number(l.amount * l.currencyPrice, m_decimals.money),
                                number(l.price, m_decimals.money),
                                number(l.desiredPrice, m_decimals.money)};
        for (int c = 0; c < texts.size(); ++c)
            OrderLines->setItem(r, c, cell(texts[c]));
    }
}

bool TAggregatedOrders::SaveToDatabase()
{
    try {
        PostGridTable(*Chessboard);
        m_plan->Save();
        if (Written)
            Written();
        return true;
    } catch (const mrl::Abort &) {
        return false;
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
        return false;
    }
}

void TAggregatedOrders::SaveToFile(const QString &path)
{
    PostGridTable(*Chessboard);
    m_plan->WriteFile(path);
    m_fileName = path;
}

} // namespace orders
