#include "orders/BusOffer/OfferRegisterWindow.h"

#include "orders/BusOffer/AggregationWindow.h"
#include "orders/BusOffer/UrgencyDialog.h"
#include "orders/otbor/model/GlobalOtbors.h"

#include "clientui/GuardedCall.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"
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

const QStringList kListColumns{"№ заявки", "Состояние", "Доп.номер 1", "Одобрен", "Дата", "Сумма", "Для кого", "Валюта",
                               "Вал сумма", "Описание", "Менеджер", "Срочность", "Отметка", "Доп.номер 2"};
const QStringList kLineColumns{"Артикул", "Название", "Количество", "План. дата доставки", "Сумма руб.", "Сумма вал.",
                               "Цена руб.", "Вал. цена"};

QString priceText(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QString();
}

} // namespace

TviewBusinesOffers::TviewBusinesOffers(mrl::db::Database db, std::function<void(qint64)> openEditor,
                                       std::function<void()> changed, TMessageServer *messages, QWidget *parent)
    : QWidget(parent), m_db(db), m_messages(messages), m_openEditor(std::move(openEditor)), m_changed(std::move(changed)),
      m_lines(db)
{
    if (m_messages)
        m_subscription = m_messages->AddReceiver(kOffersChangedEvent, this);
    setObjectName(QStringLiteral("viewBusinesOffers"));
    setWindowTitle(QStringLiteral("Заявки покупателя"));
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    const auto button = [&](const char *caption, void (TviewBusinesOffers::*slot)()) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    auto *add = new QPushButton(QStringLiteral("Новая"), this);
    connect(add, &QPushButton::clicked, this, [this] { m_openEditor(0); });
    tools->addWidget(add);
    auto *edit = new QPushButton(QStringLiteral("Редактировать"), this);
    connect(edit, &QPushButton::clicked, this, [this] {
        if (CurrentId() > 0)
            m_openEditor(CurrentId());
    });
    tools->addWidget(edit);
    button("Удалить", &TviewBusinesOffers::DeleteRequest);
    button("Обновить", &TviewBusinesOffers::Refresh);
    button("Одобрить/Отклонить", &TviewBusinesOffers::ToggleAccepted);
    button("Отметить/снять отметку", &TviewBusinesOffers::ToggleMarked);
    button("Установить срочность", &TviewBusinesOffers::SetRequestUrgency);
    button("Выбор поставщиков для заказов", &TviewBusinesOffers::AggregateRequests);
    tools->addStretch();
    layout->addLayout(tools);

    auto *split = new QSplitter(Qt::Vertical, this);
    List = new QTableWidget(0, int(kListColumns.size()), split);
    List->setHorizontalHeaderLabels(kListColumns);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *bottom = new QWidget(split);
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    Lines = new QTableWidget(0, int(kLineColumns.size()), bottom);
    Lines->setHorizontalHeaderLabels(kLineColumns);
    Lines->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lines->horizontalHeader()->setStretchLastSection(true);
    bottomLayout->addWidget(Lines);
    auto *deleteLine = new QPushButton(QStringLiteral("Удалить товар"), bottom);
    connect(deleteLine, &QPushButton::clicked, this, &TviewBusinesOffers::DeleteLine);
    bottomLayout->addWidget(deleteLine, 0, Qt::AlignLeft);
    layout->addWidget(split, 1);
    Status = new QLabel(this);
    Status->hide();
    layout->addWidget(Status);
    connect(List, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_filling)
            showLines();
    });
    connect(List, &QTableWidget::cellDoubleClicked, this, [this] {
        if (CurrentId() > 0)
            m_openEditor(CurrentId());
    });
    resize(1100, 640);
    Refresh();
}

TviewBusinesOffers::~TviewBusinesOffers()
{
    if (m_messages && m_subscription)
        m_messages->RemoveReceiver(m_subscription);
}

qint64 TviewBusinesOffers::CurrentId() const
{
    const int row = List->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

void TviewBusinesOffers::SelectRequest(qint64 id)
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).id == id)
            List->setCurrentCell(r, 0);
}

void TviewBusinesOffers::Refresh()
{
    const qint64 current = CurrentId();
    tvrx::GuardedCall([&] { m_rows = ReadOfferRegister(m_db); });
    Status->hide();
    showRows();
    SelectRequest(current);
    if (CurrentId() == 0 && !m_rows.isEmpty())
        List->setCurrentCell(0, 0);
    showLines();
}

void TviewBusinesOffers::RefreshChanges(int mode)
{
    if (mode == 1) {
        Refresh();
        return;
    }
    Status->setText(QStringLiteral("В реестре были изменения"));
    Status->show();
}

// Unapproved requests in red, marked ones on aqua.
void TviewBusinesOffers::showRows()
{
    m_filling = true;
    List->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const TOfferRow &o = m_rows.at(r);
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
    m_filling = false;
}

void TviewBusinesOffers::showLines()
{
    const qint64 id = CurrentId();
    if (!tvrx::GuardedCall([&] { m_lines.Load(id); }))
        m_lines.Load(0);
    Lines->setRowCount(int(m_lines.Lines().size()));
    for (int r = 0; r < m_lines.Lines().size(); ++r) {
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
}

void TviewBusinesOffers::setFlag(const char *flag, bool value)
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::GuardedCall([&] {
            mrl::db::callProcedure(m_db, QStringLiteral("SCM_SET_FLAG"),
                                   {{"table", QStringLiteral("scm_business_offer")}, {"id", id}, {"flag", QLatin1String(flag)}, {"value", value}});
        })
        && m_changed)
        m_changed();
    Refresh();
}

void TviewBusinesOffers::ToggleAccepted()
{
    const int row = List->currentRow();
    if (row >= 0 && row < m_rows.size())
        setFlag("accepted", !m_rows.at(row).accepted);
}

void TviewBusinesOffers::ToggleMarked()
{
    const int row = List->currentRow();
    if (row >= 0 && row < m_rows.size())
        setFlag("otmetka", !m_rows.at(row).marked);
}

void TviewBusinesOffers::SetRequestUrgency()
{
    const int row = List->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    if (SetUrgency(m_db, TUrgencyDocument::Request, m_rows.at(row).urgencyId.value_or(0), m_rows.at(row).id)) {
        if (m_changed)
            m_changed();
        Refresh();
    }
}

void TviewBusinesOffers::AggregateRequests()
{
    if (RunRequestAggregation(m_db, m_rows, m_changed, this))
        Refresh();
}

void TviewBusinesOffers::DeleteRequest()
{
    const qint64 id = CurrentId();
    if (id <= 0)
        return;
    if (tvrx::MessageDlg(QStringLiteral("Удалить заявку?"), tvrx::TMsgKind::Confirmation, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    try {
        mrl::db::callProcedure(m_db, QStringLiteral("scm_delete_business_offer"), {{"bof_id", id}});
        if (m_changed)
            m_changed();
    } catch (const mrl::db::SqlError &e) {
        tvrx::ShowError(e.kind() == mrl::db::SqlError::Kind::ForeignKey
                            ? QStringLiteral("Товар доставлен. Существуют приходные накладные\r\nУдаление заявки невозможно")
                            : e.message());
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    Refresh();
}

void TviewBusinesOffers::DeleteLine()
{
    const int row = Lines->currentRow();
    if (row < 0 || row >= m_lines.Lines().size())
        return;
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
    if (tvrx::GuardedCall([&] { m_lines.DeleteLine(row); }) && m_changed)
        m_changed();
    Refresh();
}

} // namespace orders
