/*
 * Two production report windows share a base class that makes the buttons, chooses between
 * printing and export, and runs the first Build when the window is shown. Build gathers the rows
 * in lists, then refills in-memory data sets while the grids are detached; after a failed load the
 * report is empty. In the production report the components' data set is a detail of the goods'
 * one, so moving in the upper list changes the lower one. Printing walks that link to make one
 * flat list, while the export takes the two data sets themselves.
 */
#include "tvrx_cs/reports/stock/ProductionWindows.h"

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/model/ProductionReports.h"

#include "client/DBPool.h"
#include "clientui/GridExport.h"
#include "clientui/GridPrint.h"
#include "clientui/MessageDlg.h"
#include "clientui/WindowFactory.h"
#include "tvrx_cs/core/model/NumberFormats.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WaitCursor.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// Describes one column for productionFill. Row values are matched to columns by position, so the
// order of a table here and of the values appended in the code must change together.
struct ProductionColumn {
    const char *field, *caption;
    mrl::data::FieldType type;
    int tag; // display format by tag: 10 quantity, 11 rouble sum
};

using mrl::data::FieldType;

// The order follows goods.append in Build. The link to the components and the printing use these
// field names, so a rename must reach them too.
const ProductionColumn kGoodsColumns[] = {
    {"name_predm", "Артикул", FieldType::String, 0},      {"name_artic", "Наименование", FieldType::String, 0},
    {"kolvo", "Кол-во", FieldType::Float, 10},            {"sumu", "Уч.сумма,руб.", FieldType::Float, 11},
    {"avr_sum", "Ср. цена,руб.", FieldType::Float, 11},   {"summ", "Сумма откл.,руб.", FieldType::Float, 11},
};
// The first column carries the code of the good the component belongs to. It has no caption
// because productionFill hides it.
const ProductionColumn kComponentColumns[] = {
    {"product", "", FieldType::String, 0},                  {"name_predm", "Артикул", FieldType::String, 0},
    {"name_artic", "Наименование", FieldType::String, 0},   {"kolvo", "Кол-во факт.", FieldType::Float, 10},
    {"norm", "Кол-во норм", FieldType::Float, 10},          {"avr", "Ср. цена,руб.", FieldType::Float, 11},
    {"sumu", "Уч.сумма,руб.", FieldType::Float, 11},        {"otkl", "Сумма откл.,руб.", FieldType::Float, 11},
};
// The print: a good's row, then its components' rows with the code indented.
const ProductionColumn kPrintColumns[] = {
    {"name_predm", "Артикул", FieldType::String, 0},      {"name_artic", "Наименование", FieldType::String, 0},
    {"kolvo", "Кол-во факт.", FieldType::Float, 10},      {"norm", "Кол-во норм", FieldType::Float, 10},
    {"avr", "Ср. цена,руб.", FieldType::Float, 11},       {"sumu", "Уч.сумма,руб.", FieldType::Float, 11},
    {"otkl", "Сумма откл.,руб.", FieldType::Float, 11},
};
// The order follows the values appended in Tmaterial_move_::Build: name, code, opening quantity,
// receipts, issues, closing quantity.
const ProductionColumn kMaterialColumns[] = {
    {"name_artic", "Наименование материала", FieldType::String, 0}, {"artictovar", "Артикул", FieldType::String, 0},
    {"total_bef", "Нач.кол-во", FieldType::Float, 10},              {"income", "Приход, шт.", FieldType::Float, 10},
    {"outcome", "Расход, шт.", FieldType::Float, 10},               {"total", "Конечное кол-во", FieldType::Float, 10},
};

// Opens Table over Rows with Columns (a "product" column stays hidden: the detail's link).
template <size_t N>
void productionFill(mrl::data::DataSet &table, const ProductionColumn (&columns)[N], const QList<QVariantList> &rows)
{
    // The provider's columns and the table's fields are both made from the same entries, with
    // equal names, types and sizes, so that they agree when the table opens.
    QList<mrl::data::ColumnInfo> infos;
    for (const ProductionColumn &c : columns)
        infos.append({QString::fromLatin1(c.field), c.type, c.type == FieldType::String ? 200 : 0});
    auto provider = std::make_shared<mrl::data::MemoryProvider>(infos);
    for (const QVariantList &r : rows)
        provider->addRow(r);
    // The same table is filled again on each refresh, so it is closed and its old fields are
    // removed before new ones are added.
    table.close();
    table.clearFields();
    for (const ProductionColumn &c : columns) {
        mrl::data::Field &f = table.addField(QString::fromLatin1(c.field), c.type, c.type == FieldType::String ? 200 : 0);
        f.setDisplayLabel(QString::fromUtf8(c.caption));
        f.setTag(c.tag);
        // Names get a width of 40 and the other columns 14, whether text or numbers.
        f.setDisplayWidth(c.type == FieldType::String ? (qstrcmp(c.field, "name_artic") == 0 ? 40 : 14) : 14);
        f.setVisible(qstrcmp(c.field, "product") != 0);
    }
    table.setProvider(provider);
    table.setReadOnly(true);
    table.open();
    SetFloatDisplayFormats(table);
}

} // namespace

// The buttons belong to body at once, but the returned layout has no parent yet: the caller must
// add it to body's layout, which then owns it. The flag changes the order of the two buttons and
// nothing else.
QHBoxLayout *TProductionWindow::buttonPanel(QWidget *body, bool exitFirst)
{
    auto *panel = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("Печать"), body);
    m_print->setObjectName(QStringLiteral("BitBtn1"));
    connect(m_print, &QPushButton::clicked, this, [this] { RunReporting([this] { Print(); }); });
    auto *exit = new QPushButton(QStringLiteral("Выход"), body);
    exit->setObjectName(QStringLiteral("BitBtn2"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    panel->addWidget(exitFirst ? exit : m_print);
    panel->addWidget(exitFirst ? m_print : exit);
    panel->addStretch();
    return panel;
}

// A GridPrintMethod above 0 skips the question and goes straight to Excel; otherwise the user
// chooses, and GridPrintNone does nothing. The key contains the full class name, as in
// "Print:tvrx::Tproduce_otc_", so renaming a class changes its key. printGrid is called in the
// last branch alone, so an export does not prepare the print rows.
void TProductionWindow::Print()
{
    const int action = GridPrintMethod > 0 ? int(GridPrintExcel) : ChooseGridPrintAction();
    if (action == GridPrintExcel)
        Export();
    else if (action != GridPrintNone)
        RunGridPrintAction(action, printGrid(), QStringLiteral("Print:") + QString::fromLatin1(metaObject()->className()),
                           windowTitle());
}

// Build is overridden by the derived windows and so can't be called from this class's constructor.
// The flag is set before the call, so a show event that comes while Build is still running does
// not start a second one.
void TProductionWindow::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_built) {
        m_built = true;
        Build();
    }
}

Tproduce_otc_::Tproduce_otc_(QWidget *parent)
    : TProductionWindow(parent), m_goods(std::make_unique<mrl::data::DataSet>()),
      m_components(std::make_unique<mrl::data::DataSet>()), m_printRows(std::make_unique<mrl::data::DataSet>())
{
    setWindowTitle(QStringLiteral("Производственный отчет"));
    auto *body = new QWidget(this);
    auto *splitter = new QSplitter(Qt::Vertical, body);
    auto *upperBox = new QGroupBox(QStringLiteral("Готовые изделия"), splitter);
    m_upper = new mrl::ui::DataGrid(upperBox);
    m_upper->setObjectName(QStringLiteral("DBGrid1"));
    m_upper->setReadOnly(true);
    m_upper->setSelectionBehavior(QAbstractItemView::SelectRows);
    (new QVBoxLayout(upperBox))->addWidget(m_upper);
    auto *lowerBox = new QGroupBox(QStringLiteral("Комплектующие"), splitter);
    m_lower = new mrl::ui::DataGrid(lowerBox);
    m_lower->setObjectName(QStringLiteral("DBGrid2"));
    m_lower->setReadOnly(true);
    (new QVBoxLayout(lowerBox))->addWidget(m_lower);
    // never shown: it only lays out the print
    m_printGrid = new mrl::ui::DataGrid(body);
    m_printGrid->setObjectName(QStringLiteral("PrintGrid"));
    m_printGrid->hide();
    splitter->addWidget(upperBox);
    splitter->addWidget(lowerBox);

    auto *layout = new QVBoxLayout(body);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttonPanel(body, false));
    setWidget(body);
    resize(1000, 640);
    // The refresh item calls Build directly, without regard to the flag that limits showEvent to
    // one build.
    AddReportRefreshItem(m_upper, [this] { Build(); });
}

// The grids are child widgets and are destroyed by the QWidget destructor, after this class's data
// sets are gone. They must let go of them here, and the detail must let go of its master.
Tproduce_otc_::~Tproduce_otc_()
{
    m_upper->setDataSet(nullptr);
    m_lower->setDataSet(nullptr);
    m_printGrid->setDataSet(nullptr);
    m_components->setMaster(nullptr, {});
}

void Tproduce_otc_::Build()
{
    mrl::ui::WaitCursor wait;
    QList<QVariantList> goods, components;
    try {
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        // The two-level result is split into two flat lists. A component's row starts with its
        // good's code: a good "A1" with two components gives one row in goods and two in
        // components, both beginning with "A1".
        for (const TProducedGood &g : LoadProduction(db, session.inputs)) {
            goods.append({g.code, g.name, g.kolvo, g.sumu, g.avrSum, g.deviation});
            for (const TProductionComponent &c : g.components)
                components.append({g.code, c.code, c.name, c.kolvo, c.norm, c.avr, c.sumu, c.otkl});
        }
    } catch (...) {
        // A failure halfway through drops the rows gathered so far, so that a partial report is
        // not taken for a full one.
        goods.clear();
        components.clear();
        // The exception is kept and thrown again inside RunReporting, which lets the error be
        // reported there while the code below goes on to show the empty lists.
        const std::exception_ptr error = std::current_exception();
        RunReporting([error] { std::rethrow_exception(error); });
    }
    // The grids and the master link are taken off before the refill, because productionFill closes
    // the tables and removes the fields they refer to.
    m_upper->setDataSet(nullptr);
    m_lower->setDataSet(nullptr);
    m_components->setMaster(nullptr, {});
    productionFill(*m_goods, kGoodsColumns, goods);
    productionFill(*m_components, kComponentColumns, components);
    // The lower list shows the current good's components.
    m_components->setMaster(m_goods.get(), {QStringLiteral("name_predm")}, {QStringLiteral("product")});
    // The grids are attached after the link is made, so the lower one starts with the filtered
    // components.
    m_upper->setDataSet(m_goods.get());
    m_lower->setDataSet(m_components.get());
    // Puts the master on its first good, which also decides what the lower list shows.
    m_goods->first();
}

// Flattens both lists by moving through the real data sets, so a good with two components gives
// three rows. The returned grid stays owned by the window, and its rows are made anew on each
// call.
QTableView *Tproduce_otc_::printGrid()
{
    QList<QVariantList> rows;
    mrl::data::DataSet &goods = *m_goods, &components = *m_components;
    // The walk below moves the current good, so its code is remembered; it stays empty when the
    // table is closed or has no current row.
    const QString current = goods.isActive() && !goods.eof() ? goods.fieldByName(QStringLiteral("name_predm")).asString() : QString();
    const auto value = [](mrl::data::DataSet &t, const char *field) { return t.fieldByName(QLatin1String(field)).value(); };
    for (goods.first(); goods.isActive() && !goods.eof(); goods.next()) {
        // The good's values are put under the print columns by position: avr_sum goes under avr
        // and summ under otkl. The norm exists for components alone, so it is null here.
        rows.append({value(goods, "name_predm"), value(goods, "name_artic"), value(goods, "kolvo"), QVariant(),
                     value(goods, "avr_sum"), value(goods, "sumu"), value(goods, "summ")});
        // the detail follows the master's current row
        for (components.first(); components.isActive() && !components.eof(); components.next())
            rows.append({QStringLiteral("   ") + components.fieldByName(QStringLiteral("name_predm")).asString(),
                         value(components, "name_artic"), value(components, "kolvo"), value(components, "norm"),
                         value(components, "avr"), value(components, "sumu"), value(components, "otkl")});
    }
    // Brings the user back to the good that was current before printing, found by its code; the
    // lower list follows.
    if (goods.isActive() && !current.isEmpty())
        goods.locate(QStringLiteral("name_predm"), current);
    // The hidden grid is detached during the refill for the same reason as the visible ones in
    // Build.
    m_printGrid->setDataSet(nullptr);
    productionFill(*m_printRows, kPrintColumns, rows);
    m_printGrid->setDataSet(m_printRows.get());
    return m_printGrid;
}

void Tproduce_otc_::Export()
{
    ExportMasterDetailToExcel(windowTitle(), {}, ExportSource(*m_goods), ExportSource(*m_components), false);
}

Tmaterial_move_::Tmaterial_move_(QWidget *parent) : TProductionWindow(parent), m_materials(std::make_unique<mrl::data::DataSet>())
{
    setWindowTitle(QStringLiteral("Движение материалов в составе готовых изделий"));
    auto *body = new QWidget(this);
    m_grid = new mrl::ui::DataGrid(body);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setReadOnly(true);
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(m_grid, 1);
    // Here the exit button comes first, unlike in the production report.
    layout->addLayout(buttonPanel(body, true));
    setWidget(body);
    resize(900, 560);
    AddReportRefreshItem(m_grid, [this] { Build(); });
}

// The grid outlives m_materials during destruction, so it is detached first.
Tmaterial_move_::~Tmaterial_move_()
{
    m_grid->setDataSet(nullptr);
}

// Follows the same steps as the production report with a single list: load, clear on failure and
// report, then detach, refill and attach the grid.
void Tmaterial_move_::Build()
{
    mrl::ui::WaitCursor wait;
    QList<QVariantList> rows;
    try {
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        for (const TMaterialMovement &m : LoadMaterialMovement(db, session.inputs))
            rows.append({m.name, m.code, m.totalBefore, m.income, m.outcome, m.total});
    } catch (...) {
        rows.clear();
        const std::exception_ptr error = std::current_exception();
        RunReporting([error] { std::rethrow_exception(error); });
    }
    m_grid->setDataSet(nullptr);
    productionFill(*m_materials, kMaterialColumns, rows);
    m_grid->setDataSet(m_materials.get());
    m_materials->first();
}

// There is one flat list, so the visible grid is printed as it stands.
QTableView *Tmaterial_move_::printGrid()
{
    return m_grid;
}

void Tmaterial_move_::Export()
{
    ExportDataSetToExcel(QStringLiteral("Движение материалов в составе готовых изделий"), {}, ExportSource(*m_materials));
}

// The factories return windows without a parent; placing them is left to the code that asks for
// them.
void RegisterProductionWindows()
{
    RegisterChildClass(Tproduce_otc_::staticMetaObject, [] { return new Tproduce_otc_; });
    RegisterChildClass(Tmaterial_move_::staticMetaObject, [] { return new Tmaterial_move_; });
}

} // namespace tvrx
