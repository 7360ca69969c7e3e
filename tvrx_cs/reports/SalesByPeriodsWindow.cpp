/*
 * Shows sales folded into days, weeks, months, quarters or years. Changing the grouping or the
 * warehouse switch rebuilds the report through the base class, which takes rows from buildRows,
 * column definitions from columns and late visibility changes from afterBuild. Rows and columns
 * are matched by position, so both lists have to change together. The build also leaves its total
 * in m_total for the printed header. The two switches are read from the workstation settings in
 * the constructor and written back on closing.
 */
#include "tvrx_cs/reports/SalesByPeriodsWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "clientui/HelpTopics.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>

namespace tvrx {

namespace {

const QString kSalesSection = QStringLiteral("Realzdays");

} // namespace

Trelzdays::Trelzdays(QWidget *parent) : TFilteredReportWindow(QStringLiteral("Nrelzdays"), parent)
{
    InstallHelpKey(this, 10111);
    setWindowTitle(QStringLiteral("Реализация по дням"));
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("ComboBox1"));
    // The item's index is what grouping() converts and what is stored under PERIOD, so reordering
    // these items would change the meaning of saved settings.
    m_period->addItems({QStringLiteral("По дням"), QStringLiteral("По неделям"), QStringLiteral("По месяцам"),
                        QStringLiteral("По кварталам"), QStringLiteral("По годам")});
    panel()->insertWidget(2, m_period);
    m_byWarehouse = new QAction(QStringLiteral("Показывать по складам"), this);
    m_byWarehouse->setObjectName(QStringLiteral("NSCLAD"));
    m_byWarehouse->setCheckable(true);
    // Goes above the existing first item; with an empty menu value(0) is null and the action is
    // simply appended.
    settingsMenu()->insertAction(settingsMenu()->actions().value(0), m_byWarehouse);
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesSection);
    m_period->setCurrentIndex(int(SalesGroupingOf(cfg.ReadInteger(QStringLiteral("PERIOD"), 0))));
    m_byWarehouse->setChecked(cfg.ReadBool(QStringLiteral("NSCLAD"), false));
    // Connected after the saved values are set, otherwise restoring them would already start a
    // build inside the constructor.
    connect(m_period, &QComboBox::currentIndexChanged, this, [this] { BuildReport(); });
    connect(m_byWarehouse, &QAction::toggled, this, [this] { BuildReport(); });
}

Trelzdays::~Trelzdays() = default;

TSalesGrouping Trelzdays::grouping() const
{
    return SalesGroupingOf(m_period->currentIndex());
}

QList<TFilteredReportWindow::Column> Trelzdays::columns() const
{
    using mrl::data::FieldType;
    const bool byWarehouse = m_byWarehouse->isChecked();
    // Same order as the values appended in buildRows. The warehouse number stays a hidden column,
    // while the name column follows the switch.
    return {
        {{QStringLiteral("date_predm"), FieldType::Date}, QStringLiteral("Дата"), 0, true},
        {{QStringLiteral("datepart"), FieldType::Integer}, QStringLiteral("Период"), 0, true},
        {{QStringLiteral("Rash_opl"), FieldType::Float}, QStringLiteral("Расход,опл."), 11, true},
        {{QStringLiteral("vozvrat_prih"), FieldType::Float}, QStringLiteral("Возврат,прих."), 11, true},
        {{QStringLiteral("RealizNoVozvrat"), FieldType::Float}, QStringLiteral("Реализация без возврата"), 11, true},
        {{QStringLiteral("RealizNarastItog"), FieldType::Float}, QStringLiteral("Реализация нарастающим итогом"), 11, true},
        {{QStringLiteral("ID_SCLAD"), FieldType::Integer}, QStringLiteral("Номер склада"), -1, false},
        {{QStringLiteral("NAME_SCLAD"), FieldType::String, 50}, QStringLiteral("Имя склада"), byWarehouse ? 0 : -1, byWarehouse},
    };
}

QList<QVariantList> Trelzdays::buildRows()
{
    setWindowTitle(QStringLiteral("Реализация по ") + SalesGroupingWord(grouping()));
    m_total = 0;
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const QList<TSalesPeriodRow> periods
        = FoldSalesByPeriods(LoadSalesDays(db, session.inputs), grouping(), m_byWarehouse->isChecked());
    QList<QVariantList> rows;
    const bool days = grouping() == TSalesGrouping::Days;
    for (const TSalesPeriodRow &p : periods) {
        const QString warehouse = p.warehouse ? Config().GetWarehouseName(p.warehouse) : QString();
        // One of the first two cells is a filler: by day the date is set and the period is 0,
        // otherwise the date is null and the period number is set.
        rows.append({days ? QVariant(p.key.day) : QVariant(), days ? 0 : p.key.period, p.paidIssues, p.returns, p.net,
                     p.running, p.warehouse, warehouse});
        // Overwritten, not added up, because running is already cumulative: running values 100,
        // 250, 300 leave 300. Without rows it keeps the 0 set above.
        m_total = p.running;
    }
    return rows;
}

void Trelzdays::afterBuild()
{
    const bool days = grouping() == TSalesGrouping::Days;
    // Set after a build because the grouping can differ from the previous one; exactly one of the
    // two columns is visible.
    table().fieldByName(QStringLiteral("date_predm")).setVisible(days);
    mrl::data::Field &period = table().fieldByName(QStringLiteral("datepart"));
    period.setVisible(!days);
    period.setDisplayLabel(days ? QStringLiteral("Период") : SalesPeriodLabel(grouping()));
}

QStringList Trelzdays::printHeader() const
{
    QStringList header = TFilteredReportWindow::printHeader();
    header.append(QStringLiteral("Всего реализовано на сумму ") + QString::number(m_total));
    return header;
}

void Trelzdays::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kSalesSection);
    cfg.WriteInteger(QStringLiteral("PERIOD"), m_period->currentIndex());
    cfg.WriteBool(QStringLiteral("NSCLAD"), m_byWarehouse->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
