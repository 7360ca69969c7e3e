#include "orders/BusOffer/SupplierOrderRegisterWindow.h"

#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/db/ProcedureClient.h"
#include "platform/db/SqlError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orders {

using mrl::Fixed4;

namespace {

const QStringList kOrderColumns{"№ заказа", "Состояние", "Заказ. кол-во", "Утв. кол-во", "Доп.номер 1", "Дата", "Сумма", "Поставщик",
                                "Ожидание", "Валютная сумма", "Валюта", "Одобрено", "Описание", "Срочность", "Отметка",
                                "Доп.номер 2", "Менеджер"};
const QStringList kOrderLineColumns{"Артикул", "Наименование", "Кол-во", "Подтв-но", "План. дата дост.", "Сумма", "Вал.сумма",
                                    "Цена руб.", "Цена вал."};

QString yesNo(bool v)
{
    return v ? QStringLiteral("Да") : QStringLiteral("Нет");
}

QString unitPrice(Fixed4 sum, Fixed4 amount)
{
    return amount.isZero() ? QString() : sum.dividedBy(amount).value_or(Fixed4()).toString(4);
}

} // namespace

TViewSupplierOrder::TViewSupplierOrder(mrl::db::Database db, std::function<void()> changed, TMessageServer *messages,
                                       QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("ViewSupplierOrder"));
    setWindowTitle(QStringLiteral("Заказы поставщику"));
    if (m_messages)
        m_subscription = m_messages->AddReceiver(SupplierOrdersChanged, this);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    const auto button = [&](const char *caption, const std::function<void()> &slot) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    button("Удалить", [this] { DeleteOrder(); });
    button("Обновить", [this] { Refresh(); });
    button("Одобрить/Отклонить", [this] { ToggleAccepted(); });
    button("Отметить/снять отметку", [this] { ToggleMarked(); });
    OpenWaiting = button("Открыть заказ на ожидание", [this] { SetWaiting(true); });
    CloseWaiting = button("Закрыть заказ на ожидание", [this] { SetWaiting(false); });
    button("Установить срочность", [this] { SetOrderUrgency(); });
    tools->addStretch();
    layout->addLayout(tools);
    auto *split = new QSplitter(Qt::Vertical, this);
    const auto grid = [&](const QStringList &columns, QWidget *parent) {
        auto *g = new QTableWidget(0, int(columns.size()), parent);
        g->setHorizontalHeaderLabels(columns);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        return g;
    };
    List = grid(kOrderColumns, split);
    auto *bottom = new QWidget(split);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    Lines = grid(kOrderLineColumns, bottom);
    Lines->horizontalHeader()->setStretchLastSection(true);
    bottomLayout->addWidget(Lines);
    Reduce = new QPushButton(QStringLiteral("Уменьшить количество до подтвержденного"), bottom);
    connect(Reduce, &QPushButton::clicked, this, [this] { ReduceToAccepted(); });
    bottomLayout->addWidget(Reduce, 0, Qt::AlignLeft);
    layout->addWidget(split, 1);
    Status = new QLabel(this);
    Status->hide();
    layout->addWidget(Status);
    connect(List, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    resize(1100, 640);
    Refresh();
}

TViewSupplierOrder::~TViewSupplierOrder()
{
    if (m_messages && m_subscription)
        m_messages->RemoveReceiver(m_subscription);
}

qint64 TViewSupplierOrder::CurrentId() const
{
    const int row = List->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

void TViewSupplierOrder::SelectOrder(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).id == id)
            List->setCurrentCell(r, 0);
}

void TViewSupplierOrder::Refresh()
{
    const qint64 current = CurrentId();
    tvrx::GuardedCall([&] { m_rows = ReadSupplierOrders(m_db); });
    Status->hide();
    showRows();
    SelectOrder(current);
    if (CurrentId() == 0 && !m_rows.isEmpty())
        List->setCurrentCell(0, 0);
    showLines();
}

void TViewSupplierOrder::RefreshChanges(int mode)
{
    if (mode == 1) {
        Refresh();
        return;
    }
    Status->setText(QStringLiteral("В реестре были изменения"));
    Status->show();
}

// Black once all is confirmed; else red while waiting, green otherwise;
// marked orders on aqua.
void TViewSupplierOrder::showRows()
{
    m_filling = true;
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
    m_filling = false;
}

void TViewSupplierOrder::showLines()
{
    const int row = List->currentRow();
    const bool waiting = row >= 0 && row < m_rows.size() && m_rows.at(row).progress.waiting;
    OpenWaiting->setEnabled(row >= 0 && row < m_rows.size() && !waiting);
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
                                unitPrice(l.sum, l.amount),
                                unitPrice(l.sumValut, l.amount)};
        for (int c = 0; c < cells.size(); ++c)
            Lines->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

void TViewSupplierOrder::written()
{
    if (m_changed)
        m_changed();
}

void TViewSupplierOrder::setFlag(const char *flag, bool value)
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::GuardedCall([&] {
            mrl::db::callProcedure(m_db, QStringLiteral("SCM_SET_FLAG"),
                                   {{"table", QStringLiteral("SCM_supplier_order")}, {"id", id}, {"flag", QLatin1String(flag)}, {"value", value}});
        }))
        written();
    Refresh();
}

void TViewSupplierOrder::ToggleAccepted()
{
    const int row = List->currentRow();
    if (row >= 0 && row < m_rows.size())
        setFlag("accepted", !m_rows.at(row).accepted);
}

void TViewSupplierOrder::ToggleMarked()
{
    const int row = List->currentRow();
    if (row >= 0 && row < m_rows.size())
        setFlag("otmetka", !m_rows.at(row).marked);
}

void TViewSupplierOrder::SetWaiting(bool waiting)
{
    setFlag("waiting", waiting);
}

void TViewSupplierOrder::SetOrderUrgency()
{
    const int row = List->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    if (SetUrgency(m_db, TUrgencyDocument::SupplierOrder, m_rows.at(row).urgencyId.value_or(0), m_rows.at(row).id)) {
        written();
        Refresh();
    }
}

void TViewSupplierOrder::DeleteOrder()
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить заказ?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        mrl::db::callProcedure(m_db, QStringLiteral("scm_delete_supplier_order"), {{"suo_id", id}});
        written();
    } catch (const mrl::db::SqlError &e) {
        tvrx::ShowError(e.kind() == mrl::db::SqlError::Kind::ForeignKey
                            ? QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заказа невозможно")
                            : e.message());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Refresh();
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
