/*
 * Shows how well payment terms are kept, by manager and client, from one of two stored procedures
 * picked by the tab. Changing the tab or the depth rebuilds the report at once. buildRows records
 * the tab it builds for in m_builtTab, and columns() and layoutKey() read that member, so the
 * table's fields and its saved layout belong to the rows loaded. Subtotal rows come from the
 * procedure marked by nulls, and PaymentTermCaptions turns the marks into text.
 */
#include "tvrx_cs/reports/debts/PaymentTermsWindow.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/data/DataSet.h"
#include "platform/db/Db.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTabBar>

namespace tvrx {

namespace {

QString termSubtotal(const QVariant &name)
{
    return QStringLiteral("Итого по \"") + name.toString() + QLatin1Char('"');
}

} // namespace

// A detail row keeps both names. With a null document, manager M and client C, the client reads
// "Итого по "C"" and the manager stays M. If the client is null too, the client text is empty and
// the manager reads "Итого по "M"". The null manager is tested first, because the grand total
// would otherwise be captioned as a subtotal of an empty name.
TTermCaptions PaymentTermCaptions(const QVariant &document, const QVariant &manager, const QVariant &client)
{
    TTermCaptions c;
    c.client = document.isNull() && !client.isNull() ? termSubtotal(client) : client.toString();
    if (manager.isNull())
        c.manager = QStringLiteral("Итого по Всем менеджерам");
    else if (client.isNull())
        c.manager = termSubtotal(manager);
    else
        c.manager = manager.toString();
    return c;
}

TTombelo::TTombelo(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NTombelo"), parent)
{
    setWindowTitle(QStringLiteral("Отслеживание сроков оплаты по менеджерам и их клиентам"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(QStringLiteral("Оплаченные накладные и счета"));
    m_tabs->addTab(QStringLiteral("Неоплаченные отгруженные накладные"));
    m_depth = new QComboBox(this);
    m_depth->setObjectName(QStringLiteral("cbxRepDepth"));
    m_depth->addItems({QStringLiteral("Подробно (все накладные)"), QStringLiteral("Группируя по менеджеру и клиенту"),
                       QStringLiteral("Группируя по менеджеру")});
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    topLayout->addWidget(m_tabs, 1);
    topLayout->addWidget(m_depth);
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout()))
        body->insertWidget(0, top);
    // Connected only after the tabs and the items are added: adding the first of them changes the
    // current index, which would start a build inside the constructor.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { BuildReport(); });
    connect(m_depth, &QComboBox::currentIndexChanged, this, [this] { BuildReport(); });
}

void TTombelo::RefreshReport()
{
    // Resetting the depth would fire currentIndexChanged and build once through the connection,
    // then again through the call below. The blocker leaves one build, whether or not the index
    // changes.
    const QSignalBlocker quiet(m_depth);
    m_depth->setCurrentIndex(0);
    BuildReport();
}

QString TTombelo::layoutKey() const
{
    // Uses the tab that was built rather than the one selected, so each tab keeps its own column
    // layout and one is not saved under the other's key.
    return m_builtTab == 0 ? QStringLiteral("Tombeliotchet") : QStringLiteral("Tombeliotchet1");
}

QList<TFilteredReportWindow::Column> TTombelo::columns() const
{
    using mrl::data::FieldType;
    const bool paid = m_builtTab == 0;
    // Fields are matched to row values by position. The first five are those buildRows puts in
    // front: the three raw markers, hidden, and the two captions made from them. The rest follow
    // the procedure's own order from its fourth value.
    QList<Column> out = {
        {{QStringLiteral("unicum_num"), FieldType::Float}, QString(), 0, false},
        {{QStringLiteral("Manager"), FieldType::String, 30}, QString(), 0, false},
        {{QStringLiteral("FullName"), FieldType::String, 50}, QString(), 0, false},
        {{QStringLiteral("ManagerSmart"), FieldType::String, 40}, QStringLiteral("Менеджер"), 0, true, 30},
        {{QStringLiteral("FullNameSmart"), FieldType::String, 64}, QStringLiteral("Клиент"), 0, true, 40},
        {{QStringLiteral("N_PLAT_POR"), FieldType::Float}, QStringLiteral("Номер"), 0, true, 8},
        {{QStringLiteral("SUMTOTAL"), FieldType::Float}, paid ? QStringLiteral("Сумма") : QStringLiteral("Всего"), 11, paid},
        {{QStringLiteral("SUM_OK"), FieldType::Float}, QStringLiteral("В срок"), 11},
    };
    const char *const paidCaptions[] = {"Задержка менее 7 дней", "Задержка менее 14 дней", "Задержка менее 30 дней",
                                        "Задержка менее 45 дней", "Задержка более 45 дней"};
    const char *const unpaidCaptions[] = {"Задержка до 7 дней", "Задержка до 14 дней", "Задержка до 30 дней",
                                          "Задержка до 45 дней", "Задержка свыше 45 дней"};
    const char *const names[] = {"SUM7", "SUM14", "SUM30", "SUM45", "SUM99"};
    // The field names of the delay bands are the same on both tabs; only the captions differ, so
    // the position of each band is fixed.
    for (int i = 0; i < 5; ++i)
        out.append({{QLatin1String(names[i]), FieldType::Float},
                    QString::fromUtf8(paid ? paidCaptions[i] : unpaidCaptions[i]), 11});
    if (!paid)
        out.append({{QStringLiteral("TotalZad"), FieldType::Float}, QStringLiteral("Итого"), 11});
    return out;
}

QList<QVariantList> TTombelo::buildRows()
{
    // Has to be set before the procedure is chosen, and columns() depends on it too.
    m_builtTab = m_tabs->currentIndex();
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const IFilterMenu &menu = session.menu();
    const TOtborValues &v = *session.inputs.values;
    // Without a date filter no bound at all.
    const bool dates = menu.IsEnabled(QStringLiteral("N66"));
    // Each parameter is passed on every build, also when its filter is off. Chosen warehouses go
    // as one comma-separated string, so ids 3 and 7 become "3,7". The depth index is the report
    // type itself, 0 for all invoices up to 2 for managers only, so the order of the combo items
    // matters.
    const mrl::db::Params params{
        {QStringLiteral("StartDate"), dates ? QVariant(v.DateFrom) : QVariant()},
        {QStringLiteral("EndDate"), dates ? QVariant(v.DateTo) : QVariant()},
        {QStringLiteral("SCLAD_ID"), session.inputs.allWarehouses ? QString() : session.inputs.warehouseIds.join(QLatin1Char(','))},
        {QStringLiteral("Manager"), menu.IsChecked(QStringLiteral("N41")) ? v.InfoSource.trimmed() : QString()},
        {QStringLiteral("BRIEFORG"), menu.IsChecked(QStringLiteral("N38")) ? v.OrgCode.trimmed() : QString()},
        {QStringLiteral("RepType"), std::max(0, m_depth->currentIndex())}};
    const mrl::db::ProcResult r = mrl::db::callProcedure(
        db, m_builtTab == 0 ? QStringLiteral("R_TOMBELIOPLATA_SROK") : QStringLiteral("R_TOMBELIOPLATA_NON_SROK"), params);
    // A reference into r, which therefore has to stay alive until the loop ends.
    const mrl::db::ResultTable &t = r.resultSet();
    QList<QVariantList> out;
    for (const QVariantList &row : t.rows) {
        const TTermCaptions c = PaymentTermCaptions(row.value(0), row.value(1), row.value(2));
        // Two captions are inserted after the three markers, so a row grows by two values: 12 from
        // the procedure become 14, the number of fields on the unpaid tab.
        QVariantList shown{row.value(0), row.value(1), row.value(2), c.manager, c.client};
        for (int i = 3; i < int(row.size()); ++i)
            shown << row[i];
        out.append(shown);
    }
    return out;
}

void TTombelo::afterBuild()
{
    // At depth 2, grouping by manager only, there is no client to show and its column is hidden;
    // depths 0 and 1 show it. An inactive table is left alone.
    if (table().isActive())
        table().fieldByName(QStringLiteral("FullNameSmart")).setVisible(m_depth->currentIndex() < 2);
}

QStringList TTombelo::printHeader() const
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

} // namespace tvrx
