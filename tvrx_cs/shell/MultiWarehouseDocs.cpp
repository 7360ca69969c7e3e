/*
 * Shows the multi-warehouse invoices and payments of one warehouse, and a list of warehouses, on
 * three tabs over the data sets of the module from GetViewScl. ShowMultiScladDocs tests the
 * warehouse and passes the two results through OpenMultiScladDocs to Start, which opens the
 * matching data sets. From then on m_warehouse, the two has-flags, m_listOpen and m_page hold the
 * state: the buttons and a double click change it, and pageChanging consults it before accepting a
 * tab. Start has to follow the constructor, which does not choose a warehouse.
 */
#include "tvrx_cs/shell/MultiWarehouseDocs.h"

#include "client/ConfigType.h"
#include "clientui/MessageDlg.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ViewScl.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "clientui/HelpTopics.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// The values are tab indexes, so they have to follow the order of the addTab calls in the
// constructor: 0, 1, 2.
enum Page { PageDocuments, PagePayments, PageWarehouses };

bool askYes(const QString &text)
{
    return MessageDlg(text, TMsgKind::Confirmation, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

mrl::ui::DataGrid *grid(QWidget *parent, mrl::data::DataSet &dataSet)
{
    auto *g = new mrl::ui::DataGrid(parent);
    g->setReadOnly(true);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setDataSet(&dataSet);
    return g;
}

} // namespace

TFrm_view::TFrm_view(QWidget *parent) : TMarelChild(parent), m_module(GetViewScl())
{
    InstallHelpKey(this, 10038);
    setObjectName(QStringLiteral("Frm_view"));
    setWindowTitle(QStringLiteral("Многоскладские докуметы "));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *body = new QWidget(this);
    Pages = new QTabWidget(body);
    Documents = grid(Pages, m_module->Q_Nakl());
    Payments = grid(Pages, m_module->Q_Plat());
    Warehouses = grid(Pages, m_module->Q_MULTI());
    Pages->addTab(Documents, QStringLiteral("Накладные"));
    Pages->addTab(Payments, QStringLiteral("Платежные документы"));
    Pages->addTab(Warehouses, QStringLiteral("Склады с МСД"));
    auto *recalc = new QPushButton(QStringLiteral("Пересчет"), body);
    auto *list = new QPushButton(QStringLiteral("Склады с МСД"), body);
    auto *exit = new QPushButton(QStringLiteral("Выход"), body);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(recalc);
    buttons->addWidget(list);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(Pages, 1);
    layout->addLayout(buttons);
    setWidget(body);
    resize(720, 420);
    connect(recalc, &QPushButton::clicked, this, &TFrm_view::BtnRecalcClick);
    connect(list, &QPushButton::clicked, this, &TFrm_view::BtnWarehousesClick);
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    // Connected after the tabs are added: the first addTab on an empty tab widget changes the
    // current page and would already call pageChanging.
    connect(Pages, &QTabWidget::currentChanged, this, &TFrm_view::pageChanging);
    connect(Warehouses, &QAbstractItemView::doubleClicked, this, &TFrm_view::WarehouseChosen);
}

TFrm_view::~TFrm_view()
{
    // Pairs with the GetViewScl call of the constructor; one release per window.
    ReleaseViewScl(m_module);
}

void TFrm_view::setCaption(const char *pattern)
{
    setWindowTitle(QString::fromUtf8(pattern).arg(m_warehouse));
}

void TFrm_view::Start(int warehouse, bool hasDocuments, bool hasPayments)
{
    m_warehouse = warehouse;
    m_hasDocuments = hasDocuments;
    m_hasPayments = hasPayments;
    setCaption("МногоСкладские Докуметы  (МСД) с товарами из склада %1");
    {
        // Without the blocker setCurrentIndex could call pageChanging, which refuses the
        // warehouses page while m_listOpen is false.
        const QSignalBlocker quiet(Pages);
        // Documents win over payments, and the warehouse list is the fallback: false and true give
        // page 1, false and false page 2.
        m_page = hasDocuments ? PageDocuments : !hasPayments ? PageWarehouses : PagePayments;
        Pages->setCurrentIndex(m_page);
    }
    if (hasDocuments)
        OpenMultiWarehouseDocs(*m_module, warehouse);
    if (hasPayments)
        OpenMultiWarehousePayments(*m_module, warehouse);
    if (!hasDocuments && !hasPayments
        && askYes(QStringLiteral("Показать склады с МногоСкладскими Документами  (МСД) ?")))
        BtnWarehousesClick();
}

// Asks the module again which kinds of documents m_warehouse has, where Start takes the answers
// from its caller; m_warehouse has to be set before the call.
void TFrm_view::reload()
{
    m_hasDocuments = m_module->InManyNakl(m_warehouse) != 0;
    m_hasPayments = m_module->InManyPlat(m_warehouse) != 0;
    {
        const QSignalBlocker quiet(Pages);
        m_page = m_hasDocuments ? PageDocuments : m_hasPayments ? PagePayments : PageWarehouses;
        Pages->setCurrentIndex(m_page);
    }
    if (m_hasDocuments)
        OpenMultiWarehouseDocs(*m_module, m_warehouse);
    if (m_hasPayments)
        OpenMultiWarehousePayments(*m_module, m_warehouse);
}

void TFrm_view::BtnRecalcClick()
{
    const int chosen = Config().GetWarehouseId(0);
    // A negative number counts as no choice. With 5 shown and 7 chosen the question appears; with
    // 5 chosen, or after a No, the data sets are opened again with the flags unchanged.
    if (chosen >= 0 && chosen != m_warehouse
        && askYes(QStringLiteral("Было изменение текущего склад. Произвести пересчет для нового склада ?"))) {
        m_warehouse = chosen;
        setCaption("МногоСкладские Докуметы  (МСД) с товарами из склада %1");
        reload();
        return;
    }
    if (m_hasDocuments)
        OpenMultiWarehouseDocs(*m_module, m_warehouse);
    if (m_hasPayments)
        OpenMultiWarehousePayments(*m_module, m_warehouse);
}

void TFrm_view::BtnWarehousesClick()
{
    // Lets pageChanging accept the warehouses tab from now on; nothing here resets it.
    m_listOpen = true;
    OpenMultiWarehouseList(*m_module);
    const QSignalBlocker quiet(Pages);
    m_page = PageWarehouses;
    Pages->setCurrentIndex(m_page);
}

void TFrm_view::WarehouseChosen()
{
    mrl::data::DataSet &list = m_module->Q_MULTI();
    if (list.isEmpty())
        return;
    m_warehouse = list.field(0).asInteger();
    if (askYes(QStringLiteral(" Произвести пересчет для склада %1 ?").arg(m_warehouse))) {
        setCaption("МногоСкладские докуметы  (МСД) с товарами из склада %1");
        reload();
    }
}

// currentChanged arrives after the switch, so a refused page is undone by going back to m_page,
// the last accepted one.
void TFrm_view::pageChanging(int page)
{
    const char *refusal = nullptr;
    if (page == PageDocuments && !m_hasDocuments)
        refusal = "Нет МногоСкладских накладных с товарами из данного склада ";
    else if (page == PagePayments && !m_hasPayments)
        refusal = "Нет МногоСкладских платежей с товарами из данного склада ";
    else if (page == PageWarehouses && !m_listOpen)
        refusal = "Для вычисления складов с товарами из МногоСкладских Документов  (МСД) нажмите кнопку "
                  "\"Склады с МДС\"";
    if (!refusal) {
        m_page = page;
        return;
    }
    {
        // Blocked so that going back does not call this method again; the tab is restored before
        // the message appears.
        const QSignalBlocker quiet(Pages);
        Pages->setCurrentIndex(m_page);
    }
    ShowError(QString::fromUtf8(refusal));
}

// The exit button also ends here through close(). An ignored event keeps the window; an accepted
// close deletes it, because of WA_DeleteOnClose.
void TFrm_view::closeEvent(QCloseEvent *event)
{
    if (!askYes(QStringLiteral("Закрыть окно ?"))) {
        event->ignore();
        return;
    }
    TMarelChild::closeEvent(event);
}

void OpenMultiScladDocs(int warehouse, bool hasDocuments, bool hasPayments)
{
    TForm512 *form = MainForm();
    if (!form)
        return;
    auto *window = qobject_cast<TFrm_view *>(form->ShowChildForm(QStringLiteral("TFrm_view")));
    if (window)
        window->Start(warehouse, hasDocuments, hasPayments);
}

void ShowMultiScladDocs(int warehouse)
{
    bool inDocs = false;
    bool inPayments = false;
    TestMultiWarehouseDocs(warehouse, inDocs, inPayments);
    if (!inDocs && !inPayments)
        ShowError(QStringLiteral("НЕТ МногоСкладских Документов (МСД) с товарами из склада %1").arg(warehouse));
    OpenMultiScladDocs(warehouse, inDocs, inPayments);
}

} // namespace tvrx
