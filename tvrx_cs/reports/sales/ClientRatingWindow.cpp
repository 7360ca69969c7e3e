/*
 * Shows a client rating and two comparisons with the year before in one grid, each tab with its
 * own rows, titles and layout key. The report button, the radio buttons and filter changes go
 * through UpdateCaption, which settles the basis, sets the window title and calls BuildReport.
 * columns() and buildRows() work for the selected tab, and afterBuild() then records it in
 * m_builtTab. Between a tab click and the next build the two differ, so code describing the rows
 * already in the table uses m_builtTab and code preparing a build uses currentTab(). The choices
 * are read in the constructor and written in closeEvent.
 */
#include "tvrx_cs/reports/sales/ClientRatingWindow.h"

#include "tvrx_cs/reports/model/ClientRating.h"
#include "tvrx_cs/reports/model/YearComparison.h"

#include "client/ConfigType.h"
#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "tvrx_cs/core/model/FilterMenu.h"
#include "tvrx_cs/core/model/OtborValues.h"
#include "tvrx_cs/core/model/OwnFirm.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <algorithm>

namespace tvrx {

namespace {

const QString kRatingSection = QStringLiteral("VTROTCHET");

// The main window's period items that name the compared periods.
QString ratingPeriodItem(const IFilterMenu &menu)
{
    // The order matters if several items are checked: the search below returns the first match,
    // trying these eight before N67 to N78.
    QStringList items = {QStringLiteral("N52"), QStringLiteral("N17"), QStringLiteral("N210"), QStringLiteral("N310"),
                         QStringLiteral("N410"), QStringLiteral("N55"), QStringLiteral("N56"), QStringLiteral("N94")};
    for (int m = 67; m <= 78; ++m)
        items << QStringLiteral("N%1").arg(m);
    for (const QString &item : items)
        if (menu.IsChecked(item))
            return item;
    // With no item checked the result is an empty string, which afterBuild passes on to
    // FormatComparedPeriods.
    return {};
}

QButtonGroup *ratingChoice(QWidget *owner, const QString &name, const QString &title, const QStringList &items,
                           QHBoxLayout *into)
{
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(name);
    auto *layout = new QHBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        // The button's id is its position in items. The rest of the class compares checkedId()
        // with 0, 1 and 2, so reordering the titles changes what a choice means.
        group->addButton(b, i);
        layout->addWidget(b);
    }
    into->addWidget(box);
    return group;
}

} // namespace

TVTROTCHET::TVTROTCHET(QWidget *parent) : TFilteredReportWindow(QStringLiteral("VTROTCHETREITING"), parent)
{
    setWindowTitle(QStringLiteral("Сравнительный анализ закупок по клиентам"));
    auto *top = new QWidget(this);
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 0);
    m_money = ratingChoice(this, QStringLiteral("RadioGroup1"), QStringLiteral("Отчет в"),
                           {QStringLiteral("рублях"), QStringLiteral("валюте")}, topLayout);
    m_basis = ratingChoice(this, QStringLiteral("RadioGroupopl"), QStringLiteral("По суммам "),
                           {QStringLiteral("оплаты"), QStringLiteral("отгрузки"), QStringLiteral("дооплат")}, topLayout);
    topLayout->addWidget(new QLabel(QStringLiteral("Коэффициент пересчета в валюту текущего года (пред.год/коэфф.)"), top));
    m_coefficient = new QLineEdit(top);
    m_coefficient->setObjectName(QStringLiteral("MaskEdit1"));
    topLayout->addWidget(m_coefficient);
    topLayout->addStretch(1);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->addTab(QStringLiteral("Рейтинг клиентов по обороту"));
    m_tabs->addTab(QStringLiteral("Обороты клиентов  в сравнении с пред.годом"));
    m_tabs->addTab(QStringLiteral("Обороты по товарам  в сравнении с пред.годом"));
    // Until the next build the grid shows nothing of another tab; its
    // place stays.
    QSizePolicy keep = grid()->sizePolicy();
    // A hidden widget normally gives up its space in the layout, which would make the window's
    // content jump at each tab click.
    keep.setRetainSizeWhenHidden(true);
    grid()->setSizePolicy(keep);
    // Connected after the tabs are added, because the first addTab changes the current index and
    // would hide the grid straight away. A tab click runs no query; printing is switched off along
    // with the grid because the table still holds the rows of the tab built before.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        grid()->hide();
        printButton()->setEnabled(false);
    });
    if (auto *body = qobject_cast<QBoxLayout *>(widget()->layout())) {
        // Both go in front of what the body already holds: the options first, then the tabs.
        body->insertWidget(0, top);
        body->insertWidget(1, m_tabs);
    }
    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("OKBtn"));
    connect(build, &QPushButton::clicked, this, [this] { UpdateCaption(); });
    panel()->insertWidget(0, build);

    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kRatingSection);
    // The stored flag is true for roubles, the reverse of the button ids, where 0 is roubles and 1
    // is currency.
    m_money->button(cfg.ReadBool(QStringLiteral("ROUBLVALUT"), true) ? 0 : 1)->setChecked(true);
    m_basis->button(cfg.ReadBool(QStringLiteral("opl_otgr"), true) ? 0 : 1)->setChecked(true);
    m_coefficient->setText(cfg.ReadString(QStringLiteral("MaskEdit1"), QStringLiteral("0.0")));
    // idClicked comes from the user's clicks, not from setChecked, so neither the restore above
    // nor the reset in UpdateCaption starts a build of its own.
    connect(m_money, &QButtonGroup::idClicked, this, [this] { UpdateCaption(); });
    connect(m_basis, &QButtonGroup::idClicked, this, [this] { UpdateCaption(); });

    // The closing rows of the turnover, and the totals, in bold.
    grid()->setItemDelegate(new TReportRowDelegate(
        table(),
        [this](QStyleOptionViewItem &opt, const QModelIndex &, int row) {
            // Goes by the built tab, since the rows being painted belong to it. The marked rows
            // are told by their text, which sits in NameOrg for the rating and in cName for the
            // comparisons; upper-casing lets "Итого" match "ИТОГО".
            const bool rating = m_builtTab == 0;
            const QString name = table().rowView(row).value(rating ? QStringLiteral("NameOrg") : QStringLiteral("cName")).toString();
            if (name.toUpper().contains(rating ? QStringLiteral("ОБОРОТ") : QStringLiteral("ИТОГО")))
                opt.font.setBold(true);
        },
        grid()));
    // There is nothing to print until afterBuild enables the button.
    printButton()->setEnabled(false);
}

TVTROTCHET::~TVTROTCHET() = default;

int TVTROTCHET::currentTab() const
{
    return m_tabs->currentIndex();
}

QString TVTROTCHET::layoutKey() const
{
    // Follows the rows shown, not the tab selected: after a build on tab 1 and a click on tab 2
    // the key is still "VTROTCHETCLIENT" until the next build.
    static const char *const keys[] = {"VTROTCHETREITING", "VTROTCHETCLIENT", "VTROTCHETTOVAR"};
    return QString::fromLatin1(keys[std::clamp(m_builtTab, 0, 2)]);
}

QString TVTROTCHET::printTitle() const
{
    return m_tabs->tabText(m_builtTab);
}

void TVTROTCHET::UpdateCaption()
{
    // Extra payments are a basis of the comparison by clients only.
    if (m_basis->checkedId() == 2 && currentTab() != 1)
        m_basis->button(0)->setChecked(true);
    QString caption = QStringLiteral("Сравнительный анализ закупок по клиентам");
    // Read after the reset above, so the title names the basis the build will use.
    const int basis = m_basis->checkedId();
    caption += basis == 1 ? QStringLiteral(" по отгрузке")
        : basis == 2      ? QStringLiteral(" по отгрузке+дооплате")
                          : QStringLiteral(" по оплате");
    if (m_money->checkedId() == 1)
        caption += QStringLiteral(" в валюте");
    setWindowTitle(caption);
    BuildReport();
}

QList<TFilteredReportWindow::Column> TVTROTCHET::columns() const
{
    using mrl::data::FieldType;
    // The tag marks the money columns as currency or rouble sums; the percentage columns go
    // without it.
    const int money = m_money->checkedId() == 1 ? mrl::data::FieldTag::CurrencySum : mrl::data::FieldTag::RoubleSum;
    // Tabs 1 and 2 share one set of fields and differ in the size and width of the name. As in the
    // rating below, the order must match the values appended in buildRows.
    if (currentTab() != 0) {
        const bool clients = currentTab() == 1;
        return {{{QStringLiteral("NN"), FieldType::Integer}, QStringLiteral(" "), 0, true, 5},
                {{QStringLiteral("cCode"), FieldType::String, 20}, QStringLiteral("Код"), 0, true, 20},
                {{QStringLiteral("cName"), FieldType::String, clients ? 50 : 200}, QStringLiteral("Наименование"), 0, true,
                 clients ? 40 : 50},
                // Wide enough for the compared periods' titles.
                {{QStringLiteral("SumCurr"), FieldType::Float}, QStringLiteral("Оборот тек."), money, true, 24},
                {{QStringLiteral("SumPrev"), FieldType::Float}, QStringLiteral("Оборот пред."), money, true, 24},
                {{QStringLiteral("DeltaProc"), FieldType::Float}, QStringLiteral("Прирост, %")},
                {{QStringLiteral("DeltaSum"), FieldType::Float}, QStringLiteral("Прирост оборота"), money}};
    }
    return {{{QStringLiteral("Mesto"), FieldType::String, 4}, QStringLiteral("Место"), 0, true, 6},
            {{QStringLiteral("Brieforg"), FieldType::String, 8}, QStringLiteral("Код покупателя"), 0, true, 10},
            {{QStringLiteral("NameOrg"), FieldType::String, 50}, QStringLiteral("Имя покупателя"), 0, true, 40},
            {{QStringLiteral("DateLastOborot"), FieldType::Date}, QStringLiteral("Дата послед.оборота")},
            {{QStringLiteral("Sum_Oborot"), FieldType::Float}, QStringLiteral("Сумма оборота"), money},
            {{QStringLiteral("dolaotbor"), FieldType::Float}, QStringLiteral("% оборота среди отобранных")},
            {{QStringLiteral("dolaall"), FieldType::Float}, QStringLiteral("% общего оборота")}};
}

void TVTROTCHET::afterBuild()
{
    // Set first, because the formatting below, the layout key, the print title and the bold rows
    // depend on which tab the table now holds.
    m_builtTab = currentTab();
    grid()->show();
    printButton()->setEnabled(true);
    if (m_builtTab == 0) {
        // These two fields exist in the rating alone, and the comparison fields used further down
        // do not exist there, hence the early return.
        for (const char *name : {"dolaotbor", "dolaall"})
            table().fieldByName(QLatin1String(name)).setDisplayFormat(QStringLiteral("0.00 %"));
        return;
    }
    // The separator rows carry 0 in NN, and "#" prints no digit for zero, so their number cell
    // stays blank.
    table().fieldByName(QStringLiteral("NN")).setDisplayFormat(QStringLiteral("#;;"));
    table().fieldByName(QStringLiteral("DeltaProc")).setDisplayFormat(QStringLiteral("0.00 %"));
    // Without a date filter there are no periods to name, and the two sums keep the general titles
    // given in columns().
    if (!ReportDateFilterSet())
        return;
    const mrl::db::Database db = GetFreeDatabase();
    // The session in buildRows is local to it, so another one is opened here to learn which period
    // item is checked.
    const TReportFilterSession session(db);
    const auto [current, previous] =
        FormatComparedPeriods(ratingPeriodItem(session.menu()), OtborValues().DateFrom, OtborValues().DateTo);
    // The titles can be set only now because they depend on the filter's dates, not just on the
    // tab.
    table().fieldByName(QStringLiteral("SumCurr")).setDisplayLabel(current);
    table().fieldByName(QStringLiteral("SumPrev")).setDisplayLabel(previous);
}

QList<QVariantList> TVTROTCHET::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    const bool currency = m_money->checkedId() == 1;
    const int basis = m_basis->checkedId();
    QList<QVariantList> out;
    if (currentTab() == 0) {
        // The rating knows two bases: id 1 is shipment and any other id counts as payment.
        // UpdateCaption has already moved id 2 back to 0 for this tab.
        const TClientRatingOptions options{.currency = currency, .payments = basis != 1};
        for (const TClientRatingRow &r : LoadClientRating(db, session.inputs, options))
            out.append({r.place, r.org, r.name, r.lastDate, r.sum, r.shareSelected, r.shareTotal});
        return out;
    }
    TYearComparisonSettings s;
    s.key = currentTab() == 1 ? TYearComparisonKey::Clients : TYearComparisonKey::Goods;
    // Id 1 gives Shipment, id 2 ExtraPayment, and 0 or no choice Payment, the same mapping as in
    // the window title.
    s.basis = basis == 1 ? TYearComparisonBasis::Shipment
        : basis == 2     ? TYearComparisonBasis::ExtraPayment
                         : TYearComparisonBasis::Payment;
    s.currency = currency;
    // Handed over as typed, without conversion here; the rating tab does not use it.
    s.coefficient = m_coefficient->text();
    // Both tests below matter: a row numbered 0 that has a name keeps its figures, and just a row
    // with neither gets empty values, which unlike 0 leave the cells blank.
    for (const TYearComparisonRow &r : LoadYearComparison(db, session.inputs, s)) {
        // The separator rows around the total show no figures.
        if (r.nn == 0 && r.name.isEmpty())
            out.append({0, QString(), QString(), QVariant(), QVariant(), QVariant(), QVariant()});
        else
            out.append({r.nn, r.code, r.name, r.current, r.previous, r.deltaPercent, r.deltaSum});
    }
    return out;
}

QStringList TVTROTCHET::printHeader() const
{
    return {OwnFirm().Name_User + QLatin1Char(' ') + Config().GetWarehouseNames()};
}

// The choices are written before the base class handles the event, so they are stored however it
// decides about closing.
void TVTROTCHET::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kRatingSection);
    cfg.WriteBool(QStringLiteral("ROUBLVALUT"), m_money->checkedId() != 1);
    // One flag cannot hold three choices: id 2 is written as true and comes back as payment. That
    // suits the next opening, which starts on the rating tab, where id 2 does not apply.
    cfg.WriteBool(QStringLiteral("opl_otgr"), m_basis->checkedId() != 1);
    cfg.WriteString(QStringLiteral("MaskEdit1"), m_coefficient->text());
    TFilteredReportWindow::closeEvent(event);
}

} // namespace tvrx
