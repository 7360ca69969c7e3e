/*
 * Builds one of four asset and debt tables for the selected tab and shows it in a grouping grid,
 * with a hidden flat grid over the same table for printing. BuildReport picks columns, rows and
 * grouping by tab index, fills m_table, then attaches both grids to it. The first showing of the
 * window starts the first build; after that the report button and tab changes start it. The tab
 * index is kept in the workstation settings between openings. Loading is finished before the
 * shared table is touched, so a failed load leaves the previous report standing.
 */
#include "tvrx_cs/reports/debts/LiquidAssetsWindow.h"

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/debts/GroupedReportGrid.h"
#include "tvrx_cs/reports/model/LiquidAssets.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/shell/MainWindow.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

const QString kLiquidSection = QStringLiteral("DebtRepForm");

} // namespace

// Only sets up the widgets and restores the tab; no report is loaded here. The first build waits
// for showEvent.
TDebtRepForm::TDebtRepForm(QWidget *parent) : TMarelSave(parent), m_table(std::make_unique<mrl::data::DataSet>())
{
    setWindowTitle(QStringLiteral("Ликвидные активы"));
    auto *body = new QWidget(this);
    m_tabs = new QTabBar(body);
    m_tabs->setObjectName(QStringLiteral("RepTabControl"));
    for (const char *tab : {"Наши долги", "Долги организаций", "Материальные остатки", "Ликвидные активы"})
        m_tabs->addTab(QString::fromUtf8(tab));
    m_grid = new TdxDBGridEx(body);
    m_grid->setObjectName(QStringLiteral("DebtGrid"));
    m_printGrid = new mrl::ui::DataGrid(body);
    m_printGrid->hide();

    auto *panel = new QHBoxLayout;
    const auto button = [&](const char *name, const char *caption) { return AddPanelButton(*panel, body, name, caption); };
    connect(button("RepButton", "Отчет"), &QPushButton::clicked, this, [this] { BuildReport(); });
    connect(button("Button1", "Раскрыть все"), &QPushButton::clicked, m_grid, &QTreeView::expandAll);
    connect(button("Button2", "Закрыть все"), &QPushButton::clicked, m_grid, &QTreeView::collapseAll);
    m_asShown = new QCheckBox(QStringLiteral("Печатать текущей формы"), body);
    m_asShown->setObjectName(QStringLiteral("CurFormCheckBox"));
    m_asShown->setChecked(true);
    panel->addWidget(m_asShown);
    // Printing and export go through RunReporting because they have no error handling of their
    // own, while BuildReport catches and reports its own errors and can be called directly.
    connect(button("PrintButton", "Печать"), &QPushButton::clicked, this, [this] { RunReporting([this] { PrintReport(); }); });
    connect(button("PrintBitBtn", "В Excel"), &QPushButton::clicked, this, [this] { RunReporting([this] { ExportToExcel(); }); });
    connect(button("CloseBitBtn", "Выход"), &QPushButton::clicked, this, &QWidget::close);
    panel->addStretch();

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    layout->addWidget(m_grid, 1);
    layout->addLayout(panel);
    setWidget(body);
    resize(900, 560);

    // The stored number is forced into the range of the four tabs: a saved 7 selects tab 3, a
    // saved -1 selects tab 0.
    const int page = TSaveConfig::Create(DestWorkstation, kLiquidSection).ReadInteger(QStringLiteral("RepPage"), 0);
    m_tabs->setCurrentIndex(std::clamp(page, 0, 3));
    // Connected after the tabs are added and the saved one is selected, so neither step triggers a
    // build. The m_built test also ignores tab changes made before the window is first shown.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (m_built)
            BuildReport();
    });
    TickReportMenuItem(QStringLiteral("NDebtRep"), true);
}

TDebtRepForm::~TDebtRepForm()
{
    // m_table is a member and dies before the child widgets, which the base class destroys later.
    // The print grid must let go of it first or it would keep a pointer to a deleted table.
    m_printGrid->setDataSet(nullptr);
    TickReportMenuItem(QStringLiteral("NDebtRep"), false);
}

void TDebtRepForm::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_built) {
        // Raised before the build, so a first build that fails is not repeated on the next show.
        // From here on tab changes rebuild too.
        m_built = true;
        BuildReport();
    }
}

void TDebtRepForm::closeEvent(QCloseEvent *event)
{
    TSaveConfig::Create(DestWorkstation, kLiquidSection).WriteInteger(QStringLiteral("RepPage"), m_tabs->currentIndex());
    TMarelSave::closeEvent(event);
}

void TDebtRepForm::BuildReport()
{
    using mrl::data::FieldType;
    mrl::ui::WaitCursor wait;
    const int tab = m_tabs->currentIndex();
    QList<TGroupedColumn> columns;
    QList<QVariantList> rows;
    QStringList groups;
    try {
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        const int digits = DecimalsSettings().Znak_drb;
        // Tabs 0 to 2 use this date from the filter, which may be absent. Tab 3 does not use it
        // and passes the current date to its calculation instead.
        const std::optional<QDate> date = LiquidAssetsReportDate(session.inputs);
        // The branches follow the order in which the constructor adds the tabs. In each one the
        // values of a row must stand in the same order as the columns, since rows carry no field
        // names.
        if (tab == 3) {
            columns = {{{QStringLiteral("NMMONTH"), FieldType::String, 10}, QStringLiteral("Месяц")},
                       {{QStringLiteral("SUM_R"), FieldType::Float}, QStringLiteral("Сумма руб."), 11, 16},
                       {{QStringLiteral("QUPERCENT"), FieldType::Float}, QStringLiteral("Прирост %"), 0, 12}};
            for (const TLiquidAssetsMonth &m : CalcLiquidAssets(db, session.inputs, digits, QDate::currentDate()))
                rows.append({m.month, m.sum, m.percent});
        } else if (tab == 2) {
            columns = {{{QStringLiteral("NAME_SCLAD"), FieldType::String, 60}, QStringLiteral("Склад"), 0, 24},
                       {{QStringLiteral("NGROUP_TVR"), FieldType::String, 30}, QStringLiteral("Группа товаров"), 0, 20},
                       {{QStringLiteral("SUM_OST"), FieldType::Float}, QStringLiteral("Сумма руб."), 11, 16}};
            for (const TAssetStockRow &r : LoadAssetStock(db, session.inputs, date, digits))
                rows.append({r.warehouse, r.group, r.sum});
            groups << QStringLiteral("NAME_SCLAD");
        } else {
            columns = {{{QStringLiteral("NAME_USER"), FieldType::String, 50}, QStringLiteral("Организация"), 0, 30},
                       {{QStringLiteral("N_USER"), FieldType::String, 8}, QStringLiteral("Кр. орг."), 0, 9},
                       {{QStringLiteral("GR_DESCR"), FieldType::String, 40}, QStringLiteral("Группа"), 0, 14},
                       {{QStringLiteral("SUM_DOLG"), FieldType::Float}, QStringLiteral("Сумма руб."), 11, 16}};
            // Tabs 0 and 1 share this branch and differ only in the flag: tab 0 passes true, tab 1
            // passes false.
            for (const TAssetDebtRow &r : LoadAssetDebts(db, session.inputs, tab == 0, date, digits))
                rows.append({r.name, r.code, r.group, r.sum});
            groups << QStringLiteral("GR_DESCR");
        }
    } catch (...) {
        // The exception is caught outside RunReporting and rethrown inside it, so it is reported
        // the same way as errors of the other commands. The return skips everything below, which
        // keeps m_table and the grids as they were.
        const std::exception_ptr error = std::current_exception();
        RunReporting([error] { std::rethrow_exception(error); });
        return;
    }
    // The print grid is detached while the table is refilled with possibly different fields, and
    // attached again once the table is complete.
    m_printGrid->setDataSet(nullptr);
    FillGroupedReportTable(*m_table, columns, rows, windowTitle() + QStringLiteral(": ") + m_tabs->tabText(tab));
    // Has to follow the fill, because the field is looked up by name in the new table. QUPERCENT
    // exists only in the column set of tab 3.
    if (tab == 3)
        m_table->fieldByName(QStringLiteral("QUPERCENT")).setDisplayFormat(QStringLiteral("0.00 %"));
    // Tab 3 has no grouping field, so groups is empty there and the last argument is false; the
    // other tabs pass one group field and true.
    ShowGroupedSums(*m_grid, *m_table, groups, tab != 3);
    m_printGrid->setDataSet(m_table.get());
}

QString TDebtRepForm::ExportToExcel()
{
    // The box is inverted here: ticked passes false, unticked passes true and brings in the rows
    // of collapsed groups.
    return ExportGroupedReport(*m_grid, windowTitle(), {}, !m_asShown->isChecked());
}

void TDebtRepForm::PrintReport()
{
    TForm512 *main = MainForm();
    PrintDBGrid(m_printGrid, QStringLiteral("Print:DebtRep"), windowTitle() + QStringLiteral(": ") + m_tabs->tabText(m_tabs->currentIndex()),
                      {main ? main->windowTitle() : QString()});
}

} // namespace tvrx
