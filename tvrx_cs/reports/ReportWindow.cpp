/*
 * Runs the common life of a report window: the constructor sets up the grid, menus and buttons,
 * the first show starts the build, and closing may save the columns. BuildReport() gets the rows
 * from the subclass, refills m_table through fill(), lets the subclass adjust it in afterBuild(),
 * restores the saved layout and only then gives the table to the grid. Every build takes the grid
 * off the table first. The filter session, refresh action and cell delegate are helpers that other
 * report windows can use separately.
 */
#include "tvrx_cs/reports/ReportWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "clientui/GridColumns.h"
#include "clientui/GridLayout.h"
#include "clientui/GridPrint.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/NumberFormats.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/shell/MainWindow.h"
#include "tvrx_cs/shell/ProgramRights.h"

#include "platform/base/Errors.h"
#include "platform/data/DataSet.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace tvrx {

namespace {

// Does nothing without a main window or without such an item.
void tickReportItem(const QString &name, bool on)
{
    if (TForm512 *main = MainForm())
        if (QAction *item = main->menuItem(name))
            main->SetMenuItemChecked(item, on);
}

} // namespace

TReportFilterSession::TReportFilterSession(const mrl::db::Database &db)
{
    // The wrapper is kept in m_menu because inputs holds only a raw pointer to it. Without a main
    // window the pointer goes to the session's menu, which this object doesn't own.
    if (TForm512 *main = MainForm())
        m_menu = std::make_unique<TFormFilterMenu>(*main);
    inputs.dialect = &db.dialect();
    inputs.menu = m_menu ? m_menu.get() : static_cast<IFilterMenu *>(&SessionFilterMenu());
    inputs.values = &OtborValues();
    inputs.allWarehouses = Config().allWarehouses;
    inputs.warehouseIds = Config().warehouseIds;
    inputs.allowed = [](const QString &f) { return IsFunctionAllowed(f); };
}

TReportFilterSession::~TReportFilterSession() = default;

QAction *AddReportRefreshItem(QWidget *grid, const std::function<void()> &rebuild)
{
    auto *refresh = new QAction(QStringLiteral("Обновление отчета"), grid);
    refresh->setObjectName(QStringLiteral("N1"));
    refresh->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F10));
    refresh->setShortcutContext(Qt::WindowShortcut);
    // With the grid as context the connection ends when the grid is destroyed, so the callback
    // can't run after that.
    QObject::connect(refresh, &QAction::triggered, grid, rebuild);
    grid->addAction(refresh);
    return refresh;
}

bool ReportDateFilterSet()
{
    const QString item = QStringLiteral("N66");
    if (TForm512 *main = MainForm())
        return TFormFilterMenu(*main).IsEnabled(item);
    return SessionFilterMenu().IsEnabled(item);
}

TFilteredReportWindow::TFilteredReportWindow(const QString &menuItem, QWidget *parent)
    : TMarelSave(parent), m_menuItem(menuItem), m_table(std::make_unique<mrl::data::DataSet>())
{
    auto *body = new QWidget(this);
    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(true);
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The lambda defers the virtual call until the item is used, when the subclass is complete and
    // its own RefreshReport() is reached.
    AddReportRefreshItem(m_grid, [this] { RefreshReport(); });

    m_settingsMenu = new QMenu(this);
    m_settingsMenu->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *choose = m_settingsMenu->addAction(QStringLiteral("Настройка видимых колонок"));
    choose->setObjectName(QStringLiteral("N2"));
    connect(choose, &QAction::triggered, this, [this] { RunReporting([this] { chooseColumns(); }); });
    QAction *save = m_settingsMenu->addAction(QStringLiteral("Сохранить настройку колонок"));
    save->setObjectName(QStringLiteral("N3"));
    // layoutKey() is pure virtual and may not be called from this constructor; inside the lambda
    // it runs on the click.
    connect(save, &QAction::triggered, this, [this] { RunReporting([this] { SaveGridLayout(m_table.get(), layoutKey()); }); });

    auto *panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("Panel1"));
    m_panel = new QHBoxLayout(panel);
    m_print = new QPushButton(QStringLiteral("Печать"), panel);
    m_print->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_print, &QPushButton::clicked, this, [this] { RunReporting([this] { PrintReport(); }); });
    auto *settings = m_settings = new QPushButton(QStringLiteral("Настройка"), panel);
    settings->setObjectName(QStringLiteral("BitBtn3"));
    connect(settings, &QPushButton::clicked, this, [this] {
        // Opens above the window's right-bottom corner.
        const QPoint corner = mapToGlobal(QPoint(width() - 50, height() - 150));
        m_settingsMenu->popup(corner);
    });
    auto *exit = new QPushButton(QStringLiteral("Выход"), panel);
    exit->setObjectName(QStringLiteral("BitBtn2"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    m_panel->addWidget(m_print);
    m_panel->addWidget(settings);
    m_panel->addWidget(exit);
    m_panel->addStretch();

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid, 1);
    layout->addWidget(panel);
    setWidget(body);
    resize(1000, 560);
    tickReportItem(m_menuItem, true);
}

TFilteredReportWindow::~TFilteredReportWindow()
{
    // m_table is a member and is destroyed before the child widgets, so the grid has to let go of
    // it here or it would point to a deleted table.
    m_grid->setDataSet(nullptr);
    tickReportItem(m_menuItem, false);
}

QStringList TFilteredReportWindow::printHeader() const
{
    TForm512 *main = MainForm();
    return {main ? main->windowTitle() : QString()};
}

void TFilteredReportWindow::PrintReport()
{
    PrintDBGridByMenu(m_grid, printKey(), printTitle(), printHeader(), printFooter());
}

bool TFilteredReportWindow::chooseColumns()
{
    return ChooseDataSetColumns(*m_table, this) == 1;
}

void TFilteredReportWindow::closeEvent(QCloseEvent *event)
{
    // Saved before the base handles the close, while the table still has its columns.
    if (IsAutoSaveOn())
        RunReporting([this] { SaveGridLayout(m_table.get(), layoutKey()); });
    TMarelSave::closeEvent(event);
}

void TFilteredReportWindow::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    // The flag is set before the build, so hiding and showing the window again starts no second
    // one. The build waits for the show because the constructor can't reach the subclass's
    // buildRows().
    if (!m_built) {
        m_built = true;
        if (BuildsOnOpening())
            RefreshReport();
    }
}

std::shared_ptr<mrl::data::DataProvider> TFilteredReportWindow::memoryRows(const QList<QVariantList> &rows) const
{
    QList<mrl::data::ColumnInfo> infos;
    // Rows are matched to columns by position alone, so each row needs its values in the order of
    // columns().
    for (const Column &c : columns())
        infos.append(c.info);
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    for (const QVariantList &row : rows)
        provider->addRow(row);
    return provider;
}

QList<QVariantList> TFilteredReportWindow::buildRows()
{
    // Reached only when a subclass overrides neither this method nor buildProvider().
    throw mrl::InternalError(QStringLiteral("Окно отчета не строит строк"));
}

std::shared_ptr<mrl::data::DataProvider> TFilteredReportWindow::buildProvider()
{
    return memoryRows(buildRows());
}

void TFilteredReportWindow::fill(std::shared_ptr<mrl::data::DataProvider> provider)
{
    const QList<Column> cols = columns();
    // The fields are about to be cleared, so the grid is detached first; BuildReport() attaches it
    // again when the table is complete.
    m_grid->setDataSet(nullptr);
    m_table->close();
    m_table->clearFields();
    m_table->setObjectName(windowTitle());
    for (const Column &c : cols) {
        mrl::data::Field &f = m_table->addField(c.info.name, c.info.type, c.info.size);
        f.setDisplayLabel(c.label);
        f.setTag(c.tag);
        f.setVisible(c.visible);
        // Sums wide enough for their caption's first words.
        const int width = c.width > 0 ? c.width
            : c.info.type == mrl::data::FieldType::Float ? std::clamp(int(c.label.size()), 12, 22) : 0;
        // An explicit width wins. A Float column otherwise takes its label's length within 12 to
        // 22: "Количество" has 10 characters and gets 12, "Розничная ст-ть" has 15 and keeps 15.
        // Other types are left at the field's default.
        if (width > 0)
            f.setDisplayWidth(width);
    }
    m_table->setProvider(std::move(provider));
    m_table->setReadOnly(true);
    m_table->open();
    // Comes last, when the fields with their types and tags are in place.
    SetFloatDisplayFormats(*m_table);
}

void TFilteredReportWindow::BuildReport()
{
    mrl::ui::WaitCursor wait;
    std::shared_ptr<mrl::data::DataProvider> rows;
    try {
        // The new rows are fetched before the table is touched, so on failure the old contents are
        // still there to keep.
        rows = buildProvider();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // On the first build the table isn't open yet, so there is nothing to keep and the empty
        // table is shown instead.
        if (keepRowsOnError() && m_table->isActive()) {
            RunReporting([error] { std::rethrow_exception(error); });
            return;
        }
        // The table is emptied and attached before the error is reported, so the message never
        // stands over rows of an earlier build.
        fill(memoryRows({}));
        afterBuild();
        m_grid->setDataSet(m_table.get());
        RunReporting([error] { std::rethrow_exception(error); });
        return;
    }
    fill(std::move(rows));
    afterBuild();
    // After afterBuild(), so that the user's saved columns have the last word. It reports its own
    // errors, and a layout that can't be restored doesn't keep the rows from being shown.
    RunReporting([this] { RestoreGridLayout(m_table.get(), layoutKey()); });
    m_grid->setDataSet(m_table.get());
    m_table->first();
}

// The table is held by reference and must outlive the delegate.
TReportRowDelegate::TReportRowDelegate(const mrl::data::DataSet &table, Style style, QObject *parent)
    : QStyledItemDelegate(parent), m_table(table), m_style(std::move(style))
{
}

void TReportRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The grid may ask for a row the table doesn't have; such a cell is drawn without the style
    // callback, which could otherwise read past the end.
    if (index.row() < m_table.rowCount())
        m_style(opt, index, index.row());
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Drawn directly through the style, because QStyledItemDelegate::paint() would fill the option
    // again from the model and lose the changes made by m_style.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

} // namespace tvrx
