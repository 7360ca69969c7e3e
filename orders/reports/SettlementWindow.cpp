/*
 * Shows the settlement as two grids, suppliers above and the current supplier's documents below,
 * both fed by m_report. A changed filter in m_filters leads to filtersChanged, which reloads
 * through RefreshReport and rewrites the title; a new current row leads only to showDetails, which
 * loads no list. Grid rows can be sorted, so rows are turned into table rows with TableRow before
 * m_report is asked for a supplier.
 */
#include "orders/reports/SettlementWindow.h"

#include "orders/reports/ReportGrid.h"

#include "clientui/ExcelExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orders {

TfrmRptPost1::TfrmRptPost1(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent)
    : QWidget(parent), m_db(db), m_report(db), m_accepted(std::make_shared<TUseAccepted>()),
      m_currency(std::make_shared<TSettlementCurrency>())
{
    setObjectName(QStringLiteral("frmRptPost1"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Расчет с поставщиками");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Обновить"), this, &TfrmRptPost1::RefreshReport)->setShortcut(Qt::Key_F5);
    m_acceptedToggle = bar->addAction(QStringLiteral("Отгрузка с учетом\r\nподтверждения"));
    m_acceptedToggle->setCheckable(true);
    // The toggle only switches the filter; reloading is left to the change handler on m_filters.
    connect(m_acceptedToggle, &QAction::toggled, this, [this](bool on) { m_accepted->SetActive(on); });
    bar->addWidget(new QLabel(QStringLiteral(" Валюта "), bar));
    m_currencyBox = new QComboBox(bar);
    bar->addWidget(m_currencyBox);
    auto *print = new QToolButton(bar);
    print->setText(QStringLiteral("Печать"));
    print->setPopupMode(QToolButton::InstantPopup);
    auto *printMenu = new QMenu(print);
    printMenu->addAction(QStringLiteral("Печать реестра"), this, [this] { PrintList(); });
    printMenu->addAction(QStringLiteral("Печать товаров"), this, [this] { PrintDetails(); });
    print->setMenu(printMenu);
    bar->addWidget(print);
    layout->addWidget(bar);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_list = new TReportGrid(QStringLiteral("TfrmRptPost1rtp1Headers"), split);
    m_list->MenuFields = {QStringLiteral("par_nuser"), QStringLiteral("name_user")};
    m_details = new TReportGrid(QStringLiteral("TfrmRptPost1rtp1Body"), split);
    m_details->MenuFields = {QStringLiteral("TypeDoc"), QStringLiteral("DateDoc"), QStringLiteral("NDoc"), QStringLiteral("iNum"),
                             QStringLiteral("sNum")};
    // The documents carry running balances, which would make no sense in another order, so this
    // grid's menu offers no sorting.
    m_details->MenuSorts = false;
    layout->addWidget(split, 1);
    // Moving between columns of one row keeps the same supplier, so only a change of row reads the
    // documents.
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (row != previous)
            showDetails();
    });

    try {
        // Filled before currentTextChanged is connected, so the first item becoming current does
        // not reach m_currency. On a database error the message is shown and the window still
        // opens.
        m_currencyBox->addItems(TSupplierSettlement::Currencies(m_db));
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    connect(m_currencyBox, &QComboBox::currentTextChanged, this, [this](const QString &code) { m_currency->SetCompareText(code); });

    // Without a payment date filter in otbors the window works with its own two filters.
    if (auto var = otbors.Shared(otbor::PFPlatDate))
        m_filters.Add(var);
    m_filters.Add(m_currency);
    m_filters.Add(m_accepted);
    // Added after the filters are in the list; the first load is the explicit filtersChanged call
    // below. Only stage 1 reloads, other stages are ignored.
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            filtersChanged();
    });
    filtersChanged();
    resize(1100, 700);
}

TfrmRptPost1::~TfrmRptPost1()
{
    // The handler captures this, so it is taken off while the window's members still exist.
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TfrmRptPost1::closeEvent(QCloseEvent *event)
{
    // Closing deletes the window (WA_DeleteOnClose), so the layouts are stored here, while both
    // grids are alive.
    m_list->StoreLayout();
    m_details->StoreLayout();
    event->accept();
}

void TfrmRptPost1::RefreshReport()
{
    // The supplier is remembered by id because its row number may differ after the reload.
    const qint64 current = m_report.SupplierAt(m_list->TableRow(m_list->currentRow()));
    setEnabled(false);
    try {
        m_report.Load(m_filters);
        // Show changes the current cell while it fills the grid; with signals on, each change
        // could run showDetails against a half-filled list.
        m_list->blockSignals(true);
        m_list->Show(m_report.List());
        m_list->blockSignals(false);
        if (!SelectSupplier(current) && m_list->rowCount() > 0)
            m_list->setCurrentCell(0, 0);
    } catch (const mrl::Error &e) {
        // Show may have thrown with the signals blocked; left so, the grid would stop reporting
        // row changes.
        m_list->blockSignals(false);
        tvrx::ShowError(e.message());
    }
    setEnabled(true);
    // Called explicitly, since a reload that ends on the same row number emits no row change
    // although the figures may be new.
    showDetails();
}

bool TfrmRptPost1::SelectSupplier(qint64 supplier)
{
    // A supplier of 0 means none and matches no row, so the caller falls back to the first row.
    for (int r = 0; r < m_list->rowCount(); ++r)
        if (supplier != 0 && m_report.SupplierAt(m_list->TableRow(r)) == supplier) {
            m_list->setCurrentCell(r, 0);
            return true;
        }
    return false;
}

void TfrmRptPost1::showDetails()
{
    m_details->Show(m_report.Details(m_report.SupplierAt(m_list->TableRow(m_list->currentRow()))));
}

void TfrmRptPost1::filtersChanged()
{
    RefreshReport();
    setWindowTitle((m_baseCaption + QLatin1Char(' ') + m_filters.GetText()).trimmed());
}

QString TfrmRptPost1::PrintList()
{
    return tvrx::ExportTableWidgetToExcel(m_list, {windowTitle()});
}

QString TfrmRptPost1::PrintDetails()
{
    return tvrx::ExportTableWidgetToExcel(m_details, {windowTitle()});
}

} // namespace orders
