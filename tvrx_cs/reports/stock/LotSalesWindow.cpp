/*
 * Shows either the sales of lots or their balances at a date in one grid, with the selected tab
 * deciding which. The tab is read afresh wherever it matters: in the columns, the layout and print
 * keys, the load options and the rule for bold rows. Changing the tab does not load anything; it
 * hides the grid, and the grid comes back in afterBuild. The options are restored in the
 * constructor and stored on closing.
 */
#include "tvrx_cs/reports/stock/LotSalesWindow.h"

#include "client/DBPool.h"
#include "client/SaveConfig.h"
#include "clientui/WindowFactory.h"

#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace tvrx {

namespace {

// One section holds the options of both tabs; it is separate from the layout keys, although one of
// them has the same text.
const QString kLotSalesSection = QStringLiteral("PartAnalyzeRest");

} // namespace

TSaleAnalyzePart::TSaleAnalyzePart(QWidget *parent) : TFilteredReportWindow(QStringLiteral("NSaleAnPart"), parent)
{
    setWindowTitle(QStringLiteral("Анализ продаж по партиям (по валюте)"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("RepTabControl"));
    m_tabs->addTab(QStringLiteral("Продажа"));
    m_tabs->addTab(QStringLiteral("Остатки"));
    if (auto *layout = qobject_cast<QVBoxLayout *>(widget()->layout()))
        layout->insertWidget(0, m_tabs);

    // The two option panels have their own radio buttons. Qt makes radio buttons exclusive among
    // those with the same parent, so the choice on one panel does not disturb the other.
    m_salePanel = new QWidget(this);
    m_salePanel->setObjectName(QStringLiteral("SalePanel"));
    auto *saleLayout = new QHBoxLayout(m_salePanel);
    saleLayout->setContentsMargins(0, 0, 0, 0);
    auto *actual = new QRadioButton(QStringLiteral("Фактические продажи"), m_salePanel);
    m_paid = new QRadioButton(QStringLiteral("Оплаченные продажи"), m_salePanel);
    m_paid->setObjectName(QStringLiteral("PaySaleRadio"));
    saleLayout->addWidget(actual);
    saleLayout->addWidget(m_paid);

    m_restPanel = new QWidget(this);
    m_restPanel->setObjectName(QStringLiteral("RestPanel"));
    auto *restLayout = new QHBoxLayout(m_restPanel);
    restLayout->setContentsMargins(0, 0, 0, 0);
    // This button serves as the date's label: it is checked here and buildRows does not read it.
    restLayout->addWidget(new QRadioButton(QStringLiteral("Остатки на дату"), m_restPanel));
    qobject_cast<QRadioButton *>(restLayout->itemAt(0)->widget())->setChecked(true);
    m_restDate = new QDateEdit(m_restPanel);
    m_restDate->setObjectName(QStringLiteral("RestDatePicker"));
    m_restDate->setCalendarPopup(true);
    m_restDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    restLayout->addWidget(m_restDate);

    auto *build = new QPushButton(QStringLiteral("Отчет"), this);
    build->setObjectName(QStringLiteral("BuildBtn"));
    connect(build, &QPushButton::clicked, this, [this] { BuildReport(); });
    // Positions 0, 1 and 2 put both option panels and the build button ahead of what the base
    // class has in its panel.
    panel()->insertWidget(0, m_salePanel);
    panel()->insertWidget(1, m_restPanel);
    panel()->insertWidget(2, build);

    m_ignoreExpiry = new QAction(QStringLiteral("Краткая уникальность Артикул + Партия"), this);
    m_ignoreExpiry->setObjectName(QStringLiteral("NoNeedSROK"));
    m_ignoreExpiry->setCheckable(true);
    settingsMenu()->addAction(m_ignoreExpiry);

    // With nothing stored, the window starts with today's date, actual sales and the expiry date
    // not ignored.
    const TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kLotSalesSection);
    m_restDate->setDate(cfg.ReadDate(QStringLiteral("RestDate"), QDate::currentDate()));
    (cfg.ReadBool(QStringLiteral("SalePay"), false) ? m_paid : actual)->setChecked(true);
    m_ignoreExpiry->setChecked(cfg.ReadBool(QStringLiteral("IsNoNeedSROK"), false));

    // The total row (no article) is bold.
    grid()->setItemDelegate(new TReportRowDelegate(
        table(),
        [this](QStyleOptionViewItem &opt, const QModelIndex &, int row) {
            // The two tabs name their article field differently, so the name is picked at painting
            // time and one delegate serves both. The test is for null: an empty but non-null
            // article does not make a row bold.
            const QString article = tab() == TLotSalesTab::Sale ? QStringLiteral("NAME_PREDM") : QStringLiteral("ARTICUL");
            if (table().rowView(row).value(article).isNull())
                opt.font.setBold(true);
        },
        grid()));
    // The direct call sets up the first tab, for which no change signal will come. It needs the
    // panels and the grid to exist, so it stands last.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { tabChanged(); });
    tabChanged();
}

TSaleAnalyzePart::~TSaleAnalyzePart() = default;

// An index other than 1, including -1 for no current tab, counts as the sales tab.
TLotSalesTab TSaleAnalyzePart::tab() const
{
    return m_tabs->currentIndex() == 1 ? TLotSalesTab::Rest : TLotSalesTab::Sale;
}

void TSaleAnalyzePart::tabChanged()
{
    m_salePanel->setVisible(tab() == TLotSalesTab::Sale);
    m_restPanel->setVisible(tab() == TLotSalesTab::Rest);
    // The other tab's rows are not this tab's report: hidden until the next build.
    grid()->setVisible(false);
}

// The tabs have different columns, so their layouts are kept under separate keys.
QString TSaleAnalyzePart::layoutKey() const
{
    return tab() == TLotSalesTab::Sale ? QStringLiteral("PartAnalyzeSale") : QStringLiteral("PartAnalyzeRest");
}

// The sales tab gives "Print:PartAnalyzeSale", so print settings are separate by tab too.
QString TSaleAnalyzePart::printKey() const
{
    return QStringLiteral("Print:") + layoutKey();
}

QList<TFilteredReportWindow::Column> TSaleAnalyzePart::columns() const
{
    using mrl::data::FieldType;
    QList<Column> out;
    for (const TLotSalesColumn &c : LotSalesColumns(tab())) {
        const QString field = QString::fromLatin1(c.field);
        // The number flag is tested first, then the three date names, and what remains is a
        // string. So SROK without the flag becomes a date with tag 0 and no set width, while
        // NAME_ARTIC becomes a string with width 36. A new date field must be added to this test
        // or it will be typed as a string.
        const FieldType type = c.number                         ? FieldType::Float
            : field == QStringLiteral("DATE_PREDM") || field == QStringLiteral("SROK") || field == QStringLiteral("DATE_PRIH")
            ? FieldType::Date
            : FieldType::String;
        // Quantities take the quantity format, prices and sums the currency one.
        const int tag = !c.number ? 0 : field.startsWith(QStringLiteral("KOLC")) || field == QStringLiteral("OSTATOK_D") ? 10 : 12;
        // Names are wide, codes narrow, so that a page holds a useful part of a row.
        const int width = type != FieldType::String                                              ? 0
            : field == QStringLiteral("NAME_ARTIC") || field == QStringLiteral("NAME_USER") ? 36
                                                                                              : 12;
        // Strings get a size of 100 characters; numbers and dates pass 0, having no length of
        // their own.
        out.append({{field, type, type == FieldType::String ? 100 : 0}, QString::fromUtf8(c.caption), tag, c.visible, width});
    }
    return out;
}

// The options of both tabs are filled in regardless of the current one, and o.tab tells the loader
// which report is wanted. The session object supplies the filter inputs and stays alive until the
// load returns. Errors are not caught here and pass to the caller.
QList<QVariantList> TSaleAnalyzePart::buildRows()
{
    const mrl::db::Database db = GetFreeDatabase();
    const TReportFilterSession session(db);
    TLotSalesOptions o;
    o.tab = tab();
    o.paidOnly = m_paid->isChecked();
    o.ignoreExpiry = m_ignoreExpiry->isChecked();
    o.restDate = m_restDate->date();
    return LoadLotSales(db, session.inputs, o);
}

// Undoes the hiding done by tabChanged, now that the rows belong to the current tab.
void TSaleAnalyzePart::afterBuild()
{
    grid()->setVisible(true);
}

// Writes the same three keys that the constructor reads, with the state the controls have at
// closing.
void TSaleAnalyzePart::closeEvent(QCloseEvent *event)
{
    TSaveConfig cfg = TSaveConfig::Create(DestWorkstation, kLotSalesSection);
    cfg.WriteDate(QStringLiteral("RestDate"), m_restDate->date());
    cfg.WriteBool(QStringLiteral("SalePay"), m_paid->isChecked());
    cfg.WriteBool(QStringLiteral("IsNoNeedSROK"), m_ignoreExpiry->isChecked());
    TFilteredReportWindow::closeEvent(event);
}

void RegisterLotSalesWindow()
{
    RegisterChildClass(TSaleAnalyzePart::staticMetaObject, [] { return new TSaleAnalyzePart; });
}

} // namespace tvrx
