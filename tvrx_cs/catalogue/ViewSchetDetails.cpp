/*
 * Displays the supply-chain state of one bill in two read-only grids, or a note when the document
 * does not qualify. The constructor sets up both queries and both pages without opening anything.
 * ShowDetails lets CheckSchetForChain decide, switches the page and has reopen run the two queries
 * with the same id. Grid layouts are restored at a query's first opening and saved when the window
 * closes.
 */
#include "tvrx_cs/catalogue/ViewSchetDetails.h"

#include "tvrx_cs/catalogue/model/BillChainQueries.h"

#include "platform/data/Field.h"
#include "platform/data/SqlDataSet.h"
#include "platform/ui/DataGrid.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kViewScmBillLayout = QStringLiteral("ViewSCM_1");
const QString kViewScmOrderLayout = QStringLiteral("ViewSCM_2");

} // namespace

TViewSchetDetails::TViewSchetDetails(QWidget *parent)
    : QDialog(parent), m_bill(std::make_unique<mrl::data::SqlDataSet>()),
      m_order(std::make_unique<mrl::data::SqlDataSet>())
{
    setObjectName(QStringLiteral("ViewSchetDetails"));
    setWindowTitle(QStringLiteral("Состояние счета в цепочке поставок"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_bill->setObjectName(QStringLiteral("QueryBill"));
    m_order->setObjectName(QStringLiteral("QueryOrder"));
    // The statements are set once; later openings change only the database and the parameters.
    m_bill->setSql(BillChainBillSql());
    m_order->setSql(BillChainOrderSql());

    m_stack = new QStackedWidget(this);
    auto *note = new QWidget(m_stack);
    auto *noteLayout = new QVBoxLayout(note);
    noteLayout->addStretch();
    for (const char *text : {"Источником информации является", "только неучитываемый счет"}) {
        auto *label = new QLabel(QString::fromUtf8(text), note);
        label->setAlignment(Qt::AlignCenter);
        noteLayout->addWidget(label);
    }
    noteLayout->addStretch();
    TabControl = new QTabWidget(m_stack);
    TabControl->setObjectName(QStringLiteral("TabControl1"));
    m_billGrid = new mrl::ui::DataGrid(TabControl);
    m_billGrid->setObjectName(QStringLiteral("DBGridSchet"));
    m_orderGrid = new mrl::ui::DataGrid(TabControl);
    m_orderGrid->setObjectName(QStringLiteral("DBGridOrder"));
    for (mrl::ui::DataGrid *grid : {m_billGrid, m_orderGrid})
        grid->setReadOnly(true);
    // The order of the tabs matters: the column command takes index 1 for the order query and any
    // other index for the bill.
    TabControl->addTab(m_billGrid, QStringLiteral("Состояние счета"));
    TabControl->addTab(m_orderGrid, QStringLiteral("Состояние заказа"));
    // The note becomes page 0 and the tabs page 1, the numbers that ShowDetails and ShowsTabs use.
    m_stack->addWidget(note);
    m_stack->addWidget(TabControl);

    auto *buttons = new QHBoxLayout;
    BtnForm = new QPushButton(QStringLiteral("Форма"), this);
    BtnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(BtnForm);
    buttons->addStretch();
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);
    // Goes through close(), so closeEvent runs and the layouts are saved.
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnForm, &QPushButton::clicked, this, [this] {
        QMenu menu(this);
        QAction *columns = menu.addAction(QStringLiteral("Настройка видимых колонок"));
        connect(columns, &QAction::triggered, this, [this] {
            // The query is picked when the command is triggered, so it belongs to the tab in
            // front. One that was never opened has no columns to choose from and is skipped.
            mrl::data::SqlDataSet &query = TabControl->currentIndex() == 1 ? *m_order : *m_bill;
            if (query.isActive())
                ChooseDataSetColumns(query, this);
        });
        menu.exec(QCursor::pos());
    });
    resize(760, 360);
    m_stack->setCurrentIndex(0);
}

TViewSchetDetails::~TViewSchetDetails() = default;

bool TViewSchetDetails::ShowsTabs() const
{
    return m_stack->currentIndex() == 1;
}

// Runs one of the two queries for a new id. Captions are applied at every opening, but the grid is
// attached and its layout restored only the first time; restoring again on each change of document
// would bring back the stored layout over the user's adjustments since then.
void TViewSchetDetails::reopen(mrl::data::SqlDataSet &query, qint64 id)
{
    // Has to be worked out before close and open, because after them the query has fields and no
    // longer looks new.
    const bool first = !query.isActive() && query.fields().isEmpty();
    query.close();
    // A database is fetched for each opening, after the close, so the query does not hold on to
    // the one it used before.
    query.setDatabase(GetFreeDatabase());
    const mrl::db::Params params = BillChainParams(id);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.open();
    // The fields follow the columns, which an empty answer may type otherwise.
    for (mrl::data::Field *f : query.fields()) {
        const QString caption = BillChainCaption(f->name());
        // An empty caption marks a column that is not meant for the user. Only hiding is forced
        // here; a captioned column keeps the visibility it has.
        if (caption.isEmpty())
            f->setVisible(false);
        else
            f->setDisplayLabel(caption);
    }
    if (!first)
        return;
    // Query and grid are paired by address, so reopen must be given m_bill or m_order themselves.
    mrl::ui::DataGrid *grid = &query == m_bill.get() ? m_billGrid : m_orderGrid;
    grid->setDataSet(&query);
    RestoreGridLayout(&query, &query == m_bill.get() ? kViewScmBillLayout : kViewScmOrderLayout);
}

void TViewSchetDetails::ShowDetails(qint64 documentId)
{
    const qint64 id = CheckSchetForChain(GetFreeDatabase(), documentId);
    // Zero counts as a valid id, only negative ones lead to the note. If the check returns 15,
    // both queries open with 15; if it returns -1, page 0 appears and the queries stay as they
    // were last opened, hidden behind it.
    m_stack->setCurrentIndex(id >= 0 ? 1 : 0);
    if (id < 0)
        return;
    reopen(*m_bill, id);
    reopen(*m_order, id);
}

void TViewSchetDetails::closeEvent(QCloseEvent *event)
{
    // A query that was never opened had no layout restored, and saving then could replace the
    // stored one with an empty one.
    if (m_bill->isActive())
        SaveGridLayout(m_bill.get(), kViewScmBillLayout);
    if (m_order->isActive())
        SaveGridLayout(m_order.get(), kViewScmOrderLayout);
    QDialog::closeEvent(event);
}

} // namespace tvrx
