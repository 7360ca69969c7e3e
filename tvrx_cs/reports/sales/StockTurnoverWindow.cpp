/*
 * Builds the stock analysis window, which turns the rows of LoadStockTurnover() into an in-memory
 * table shown in a grouping grid. The constructor restores the saved choices, the first show runs
 * BuildReport(), and closing saves the choices again. BuildReport() queries and refills the table,
 * while applyLevels() only regroups and shows or hides columns of what is already loaded. Both
 * work from m_groupFields, which also goes to the group panel, so grid and panel agree.
 */
#include "tvrx_cs/reports/sales/StockTurnoverWindow.h"

#include "tvrx_cs/reports/ReportWindow.h"
#include "tvrx_cs/reports/debts/GroupedReportGrid.h"
#include "tvrx_cs/reports/model/StockTurnover.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/GridGroupPanel.h"
#include "clientui/GridPrint.h"
#include "clientui/GroupingGrid.h"
#include "clientui/WindowFactory.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/WaitCursor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>

namespace tvrx {

namespace {

const QString kStockTurnoverSection = QStringLiteral("ManageZapasRep");

// The first string of each pair has two uses: as written it begins the settings keys, and in lower
// case it is the field name, so NGROUP_TV2 gives the key NGROUP_TV2_Visible and the field
// ngroup_tv2. The index is shared with m_levels.
const char *const kStockTurnoverLevels[6][2] = {{"NGROUP_TVR", "Группа"},      {"NGROUP_TV2", "Подгруппа 1"},
                                                {"NGROUP_TV3", "Подгруппа 2"}, {"NGROUP_TV4", "Подгруппа 3"},
                                                {"NGROUP_TV5", "Подгруппа 4"}, {"NGROUP_TV6", "Подгруппа 5"}};

} // namespace

TManageZapasRep::TManageZapasRep(QWidget *parent) : TMarelSave(parent), m_table(std::make_unique<mrl::data::DataSet>())
{
    setWindowTitle(QStringLiteral("Анализ запасов"));
    auto *body = new QWidget(this);
    m_grid = new TdxDBGridEx(body);
    m_grid->setObjectName(QStringLiteral("Grid"));
    auto *panel = new QHBoxLayout;
    m_byShipment = new QRadioButton(QStringLiteral("По отгрузке"), body);
    m_byShipment->setObjectName(QStringLiteral("RBShipment"));
    m_byPayment = new QRadioButton(QStringLiteral("По оплате"), body);
    m_byPayment->setObjectName(QStringLiteral("RBPayment"));
    auto *excludedLabel = new QLabel(QStringLiteral("Исключать вид документов"), body);
    m_excluded = new QLineEdit(body);
    m_excluded->setObjectName(QStringLiteral("EditExclude"));
    excludedLabel->setBuddy(m_excluded);
    m_stale = new QLabel(QStringLiteral("Обновите отчет"), body);
    m_stale->setObjectName(QStringLiteral("LabelRefresh"));
    m_stale->setStyleSheet(QStringLiteral("color: red"));
    m_stale->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{m_byShipment, m_byPayment, excludedLabel, m_excluded, m_stale})
        panel->addWidget(w);
    const auto button = [&](const char *name, const char *caption) { return AddPanelButton(*panel, body, name, caption); };
    connect(button("BtnReport", "Отчет"), &QPushButton::clicked, this, [this] { BuildReport(); });
    connect(button("BtnExpand", "Раскрыть все"), &QPushButton::clicked, m_grid, &QTreeView::expandAll);
    connect(button("BtnPrint", "Печать"), &QPushButton::clicked, this, [this] { RunReporting([this] { ExportReport(); }); });
    connect(button("BtnExit", "Выход"), &QPushButton::clicked, this, &QWidget::close);
    panel->addStretch();
    m_groupPanel = new TGridGroupPanel(m_grid, body);
    // The summed and averaged columns never group.
    m_groupPanel->setRefused({QStringLiteral("Razm_dohod"), QStringLiteral("Sum_Prodag"), QStringLiteral("KonOst"),
                              QStringLiteral("KonOstSum"), QStringLiteral("Sred_Ost"), QStringLiteral("Oborach"),
                              QStringLiteral("Val_Rentab"), QStringLiteral("Ind_Dohod"), QStringLiteral("Kol_Days")});
    // m_groupFields is searched with a case-sensitive contains(), so the names are lowered as they
    // come in. The panel's order is kept, since the grid is grouped by this list.
    connect(m_groupPanel, &TGridGroupPanel::groupsChanged, this, [this](const QStringList &fields) {
        m_groupFields.clear();
        for (const QString &f : fields)
            m_groupFields << f.toLower();
        applyLevels();
    });
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_groupPanel);
    layout->addWidget(m_grid, 1);
    layout->addLayout(panel);
    setWidget(body);
    resize(1000, 560);

    // The saved choices go into the widgets before their signals are connected, so restoring them
    // does not raise the stale label.
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kStockTurnoverSection);
    (cfg.ReadBool(QStringLiteral("ByPayment"), false) ? m_byPayment : m_byShipment)->setChecked(true);
    m_excluded->setText(cfg.ReadString(QStringLiteral("ExcludeOper"), QStringLiteral("Перемещение")));
    // A changed choice marks the report stale without rebuilding it.
    const auto stale = [this] { m_stale->show(); };
    // The two radio buttons share a parent and so exclude each other: picking either one toggles
    // this one, and one connection covers both.
    connect(m_byPayment, &QRadioButton::toggled, this, stale);
    // textEdited comes from the user's typing, not from setText().
    connect(m_excluded, &QLineEdit::textEdited, this, stale);
    // The grid's menu: the rebuild and the group columns shown.
    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    AddReportRefreshItem(m_grid, [this] { BuildReport(); });
    auto *levels = new QMenu(QStringLiteral("Группы и подгруппы"), m_grid);
    // A first start groups by NGROUP_TVR alone, as only l == 0 defaults to true, and shows all six
    // levels. Saved groups come back in menu order, because only a flag per level is stored.
    for (int l = 0; l < 6; ++l) {
        const QString name = QString::fromLatin1(kStockTurnoverLevels[l][0]);
        if (cfg.ReadBool(name + QStringLiteral("_Group"), l == 0))
            m_groupFields << name.toLower();
        m_levels[l] = levels->addAction(QString::fromUtf8(kStockTurnoverLevels[l][1]));
        m_levels[l]->setObjectName(name);
        m_levels[l]->setCheckable(true);
        m_levels[l]->setChecked(cfg.ReadBool(name + QStringLiteral("_Visible"), true));
        // A column that groups the grid cannot be hidden.
        m_levels[l]->setEnabled(!m_groupFields.contains(name.toLower()));
        // Connected after setChecked(): applyLevels() goes through all six items, and those of
        // later turns of the loop are still null here.
        connect(m_levels[l], &QAction::toggled, this, [this] { applyLevels(); });
    }
    m_grid->addAction(levels->menuAction());
    TickReportMenuItem(QStringLiteral("NManZapas"), true);
}

// Applies the level ticks and the grouping to the rows already loaded, without a query. Before the
// first build only the items are updated; BuildReport() then applies the same choices itself.
void TManageZapasRep::applyLevels()
{
    for (int l = 0; l < 6; ++l)
        m_levels[l]->setEnabled(!m_groupFields.contains(QString::fromLatin1(kStockTurnoverLevels[l][0]).toLower()));
    if (!m_table->isActive())
        return;
    for (int l = 0; l < 6; ++l) {
        const QString name = QString::fromLatin1(kStockTurnoverLevels[l][0]).toLower();
        m_table->fieldByName(name).setVisible(m_groupFields.contains(name) || m_levels[l]->isChecked());
    }
    m_grid->setSource(ExportSource(*m_table));
    m_grid->groupingModel()->setGroupFields(m_groupFields);
    m_groupPanel->setGroups(m_groupFields);
    m_grid->expandAll();
}

TManageZapasRep::~TManageZapasRep()
{
    TickReportMenuItem(QStringLiteral("NManZapas"), false);
}

// The report is built at the first show, not in the constructor, and later shows keep the rows.
// The flag is set before the build, so a show event that arrives while the build is still running
// cannot start a second one.
void TManageZapasRep::showEvent(QShowEvent *event)
{
    TMarelSave::showEvent(event);
    if (!m_built) {
        m_built = true;
        BuildReport();
    }
}

void TManageZapasRep::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kStockTurnoverSection);
    cfg.WriteBool(QStringLiteral("ByPayment"), m_byPayment->isChecked());
    cfg.WriteString(QStringLiteral("ExcludeOper"), m_excluded->text());
    // Only the six levels are stored, each as a flag. A grouping dragged into the order
    // ngroup_tv2, ngroup_tvr therefore reopens as ngroup_tvr, ngroup_tv2, and a grouping by
    // another column is not kept.
    for (int l = 0; l < 6; ++l) {
        const QString name = QString::fromLatin1(kStockTurnoverLevels[l][0]);
        cfg.WriteBool(name + QStringLiteral("_Visible"), m_levels[l]->isChecked());
        cfg.WriteBool(name + QStringLiteral("_Group"), m_groupFields.contains(name.toLower()));
    }
    TMarelSave::closeEvent(event);
}

// Loads first and touches the grid afterwards. An exception from the load is held back, the grid
// is rebuilt with its columns and no rows, and only then is the error reported.
void TManageZapasRep::BuildReport()
{
    using mrl::data::FieldType;
    mrl::ui::WaitCursor wait;
    QList<QVariantList> rows;
    std::exception_ptr error;
    try {
        // The connection and the filter session live only inside this block, so both are gone
        // before the grid is filled or a message shown.
        const mrl::db::Database db = GetFreeDatabase();
        const TReportFilterSession session(db);
        TStockTurnoverSettings s;
        s.byPayment = m_byPayment->isChecked();
        s.excludedKind = m_excluded->text();
        // The values are matched to the columns list below by position: r.closing is the twentieth
        // value and KonOst the twentieth column. A field added, dropped or moved here needs the
        // same change there.
        for (const TStockTurnoverRow &r : LoadStockTurnover(db, session.inputs, s))
            rows.append({r.article, r.name, r.groups[0], r.groups[1], r.groups[2], r.groups[3], r.groups[4], r.groups[5],
                         r.income, r.sales, r.percentAll, r.percentGroup, r.incomePercent, r.cost, r.soldQuantity,
                         r.saleDays, r.turnover, r.grossReturn, r.index, r.closing, r.closingValue, r.daysLeft,
                         r.averageStock});
    } catch (...) {
        error = std::current_exception();
        rows.clear();
    }
    const auto text = [](const char *name, const char *label, int size, bool visible = true) {
        return TGroupedColumn{{QString::fromLatin1(name), FieldType::String, size}, QString::fromUtf8(label), 0, 0, visible};
    };
    const auto number = [](const char *name, const char *label, int tag, bool visible = true) {
        return TGroupedColumn{{QString::fromLatin1(name), FieldType::Float}, QString::fromUtf8(label), tag, 12, visible};
    };
    // The six level fields are named in lower case like the entries of m_groupFields. Columns
    // given false are filled but hidden, and ProdDays is spelled out because number() makes Float
    // fields only.
    const QList<TGroupedColumn> columns = {
        text("name_predm", "Артикул", 20), text("name_artic", "Наименование", 200),
        text("ngroup_tvr", "Группа", 50), text("ngroup_tv2", "Подгруппа 1", 50), text("ngroup_tv3", "Подгруппа 2", 50),
        text("ngroup_tv4", "Подгруппа 3", 50), text("ngroup_tv5", "Подгруппа 4", 50), text("ngroup_tv6", "Подгруппа 5", 50),
        number("Razm_dohod", "Разм. дох.", 11), number("Sum_Prodag", "Сум. прод.", 11),
        number("PercAll", "% от всех", 0), number("PercGrp", "% от гр.", 0),
        number("Proc_Dohod", "% дохода", 0, false), number("Sebest_prod", "", 11, false),
        number("KolProd", "Кол. продаж", 10, false),
        {{QStringLiteral("ProdDays"), FieldType::Integer}, QStringLiteral("Дни продажи"), 0, 0, false},
        number("Oborach", "Товарооборачиваемость", 0), number("Val_Rentab", "Вал. рентаб.", 0),
        number("Ind_Dohod", "Индекс доходности", 0), number("KonOst", "Кон. ост.", 10),
        number("KonOstSum", "Сум. кон. ост.", 11), number("Kol_Days", "Ост. на дни", 0),
        number("Sred_Ost", "Сум. сред. ост.", 11),
    };
    FillGroupedReportTable(*m_table, columns, rows, windowTitle());
    for (const char *f : {"PercAll", "PercGrp", "Oborach"})
        m_table->fieldByName(QString::fromLatin1(f)).setDisplayFormat(QStringLiteral("0.00"));
    m_grid->setSource(ExportSource(*m_table));
    GridGroupingModel *model = m_grid->groupingModel();
    for (int l = 0; l < 6; ++l) {
        const QString name = QString::fromLatin1(kStockTurnoverLevels[l][0]).toLower();
        m_table->fieldByName(name).setVisible(m_groupFields.contains(name) || m_levels[l]->isChecked());
    }
    model->setGroupFields(groupColumns());
    m_groupPanel->setGroups(groupColumns());
    model->setShowFooter(true);
    model->setShowGroupFooters(false);
    // Done at the first build and not in the constructor, because the sums take their format from
    // the table's fields, which exist only after the fill. The flag keeps later builds from adding
    // the same group summaries again.
    if (!m_summaries) {
        m_summaries = true;
        for (const char *f : {"Razm_dohod", "Sum_Prodag", "KonOst", "KonOstSum", "Sred_Ost"}) {
            const QString name = QString::fromLatin1(f);
            const QString format = m_table->fieldByName(name).displayFormat();
            model->addGroupSummary({name, SummaryKind::Sum, format});
            model->setFooterSummary(name, SummaryKind::Sum, {}, format);
        }
        // The part after the semicolon is for negative values: the average of 4 and 5 shows as
        // Ср=4.50, that of -1 and -2 as Ср=-1.50.
        const QString average = QStringLiteral("Ср=0.00;Ср=-0.00");
        for (const char *f : {"Oborach", "Val_Rentab", "Ind_Dohod", "Kol_Days"}) {
            model->addGroupSummary({QString::fromLatin1(f), SummaryKind::Average, average});
            model->setFooterSummary(QString::fromLatin1(f), SummaryKind::Average, {}, average);
        }
    }
    model->rebuild();
    m_grid->setToolTip(GroupPanelHint());
    m_grid->expandAll();
    m_stale->hide();
    // The stored exception is thrown again inside RunReporting(), the wrapper the print button
    // uses too, once the grid is complete.
    if (error)
        RunReporting([error] { std::rethrow_exception(error); });
}

QString TManageZapasRep::ExportReport(bool collapsedToo)
{
    return ExportGroupedReport(*m_grid, windowTitle(), {}, collapsedToo);
}

// Gives the window factory a maker to call when the window is wanted.
void RegisterStockTurnoverWindow()
{
    RegisterChildClass(TManageZapasRep::staticMetaObject, [] { return new TManageZapasRep; });
}

} // namespace tvrx
