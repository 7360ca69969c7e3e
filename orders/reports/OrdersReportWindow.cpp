/*
 * Shows the orders report in one grid and reads it again whenever a filter it watches changes. The
 * program-wide filters are shared into the window's own list next to a private one for accepted
 * orders, so the toolbar toggle takes the same path as a change made elsewhere: list handler, new
 * read, new caption. The constructor runs that path once by hand after subscribing, so the window
 * opens filled.
 */
#include "orders/reports/OrdersReportWindow.h"

#include "orders/reports/ReportGrid.h"

#include "clientui/ExcelExport.h"
#include "clientui/MessageDlg.h"
#include "platform/base/Errors.h"

#include <QAction>
#include <QCloseEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace orders {

TfRptTvr1::TfRptTvr1(mrl::db::Database db, TGlobalOtbors &otbors, QWidget *parent)
    : QWidget(parent), m_db(db), m_accepted(std::make_shared<TVarAccepted>())
{
    setObjectName(QStringLiteral("fRptTvr1"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_baseCaption = QStringLiteral("Отчет по заказам");
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QToolBar(this);
    bar->addAction(QStringLiteral("Обновить"), this, &TfRptTvr1::RefreshReport)->setShortcut(Qt::Key_F5);
    m_acceptedToggle = bar->addAction(QStringLiteral("Подтвержденные"));
    m_acceptedToggle->setCheckable(true);
    m_acceptedToggle->setToolTip(QStringLiteral("Отобрать только подтвержденные заказы"));
    connect(m_acceptedToggle, &QAction::toggled, this, [this](bool on) { m_accepted->SetActive(on); });
    bar->addAction(QStringLiteral("Печать"), this, [this] { PrintReport(); });
    layout->addWidget(bar);
    m_grid = new TReportGrid(QStringLiteral("TfRptTvr1SuoHeaders"), this);
    // Index of the last column, whose value 1 marks a subtotal or total row. The size check covers
    // shorter rows; an invalid colour leaves the row undecorated.
    const int totalled = int(ReadOrdersReportColumns().size()) - 1; // g_suo_id
    m_grid->RowColour = [totalled](const QVariantList &row) {
        return totalled < row.size() && row[totalled].toInt() == 1 ? QColor(Qt::darkGreen) : QColor();
    };
    layout->addWidget(m_grid, 1);

    for (const QUuid &id : OrdersReportFilterIds())
        if (auto var = otbors.Shared(id))
            m_filters.Add(var);
    m_filters.Add(m_accepted);
    // Each change is announced in two stages; acting on the second alone gives one read per
    // change.
    m_filterHandler = m_filters.AddChangeHandler([this](int stage, TVarList &) {
        if (stage == 1)
            filtersChanged();
    });
    filtersChanged();
    resize(1200, 600);
}

TfRptTvr1::~TfRptTvr1()
{
    // Unsubscribed before the members are destroyed, because the handler calls back into this
    // object.
    m_filters.RemoveChangeHandler(m_filterHandler);
}

void TfRptTvr1::closeEvent(QCloseEvent *event)
{
    m_grid->StoreLayout();
    event->accept();
}

void TfRptTvr1::RefreshReport()
{
    setEnabled(false);
    try {
        // The read finishes before Show starts, so a failing read never touches the grid. The
        // error ends here, and the window is enabled again either way.
        m_grid->Show(ReadOrdersReport(m_db, m_filters));
    } catch (const mrl::Error &e) {
        tvrx::ShowError(e.message());
    }
    setEnabled(true);
}

void TfRptTvr1::filtersChanged()
{
    RefreshReport();
    setWindowTitle((m_baseCaption + QLatin1Char(' ') + m_filters.GetText()).trimmed());
}

QString TfRptTvr1::PrintReport()
{
    return tvrx::ExportTableWidgetToExcel(m_grid, {windowTitle()});
}

} // namespace orders
